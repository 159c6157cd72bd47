#include "app/TrackerState.h"

#include <cerrno>

#include "common/Cp1251.h"
#include "coords/CoordText.h"
#include "history/GpxTrack.h"
#include "history/ReportPoint.h"
#include "history/TrackLog.h"
#include "shell/FileError.h"

namespace {

std::string NotificationBody(const TrackPoint& point) {
  std::string body = GpxDegrees(point.lat) + ", " + GpxDegrees(point.lon);
  if (!point.note.empty()) body += ", " + point.note;
  return body;
}

}  // namespace

std::string TrackLogFailureText(int error, const std::string& path) {
  const std::string head = Ru("Не удалось записать журнал трека. ");
  if (error == EBADMSG) return head + Ru("Файл повреждён: ") + path + ".";
  return head + ErrorBoxText(FileError::FromErrno(error, path));
}

TrackerState::TrackerState(std::string trackLogFolder, int silenceMinutes, QObject* parent)
    : QObject(parent),
      trackLogFolder_(std::move(trackLogFolder)),
      clock_([] { return QDateTime::currentDateTimeUtc(); }),
      watch_(new ReportWatch([this] { return clock_(); }, silenceMinutes, this)) {
  connect(watch_, &ReportWatch::Notification, this, &TrackerState::Notification);
}

void TrackerState::SetClock(std::function<QDateTime()> clock) {
  clock_ = std::move(clock);
  watch_->CountSilenceFromNow();
}

std::function<void()> TrackerState::LogReport(const ShownReport& report) {
  double lat = 0;
  double lon = 0;
  if (!TryParseFloat(report.historyLat, lat) || !TryParseFloat(report.historyLon, lon)) return {};
  const int64_t received = clock_().toSecsSinceEpoch();
  const TrackPoint point =
      ReportTrackPoint(lat, lon, report.historyExtra, report.currentFix, report.smsTimeStamp, received);
  const TrackLog log(trackLogFolder_);
  const int error = log.Append(point);
  const std::string failure = error ? TrackLogFailureText(error, log.PathFor(*point.time)) : std::string();
  return [this, failure, point, received] {
    if (!failure.empty()) emit StatusShown(failure);
    watch_->Arrived(*point.time, received);
    emit Notification(Ru("Новый отчёт трекера"), NotificationBody(point));
  };
}
