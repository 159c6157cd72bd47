#include "app/TrackerState.h"

#include <QLocale>
#include <algorithm>
#include <cerrno>

#include "common/Cp1251.h"
#include "common/Mailbox.h"
#include "common/Tr.h"
#include "coords/CoordText.h"
#include "history/GpxRead.h"
#include "history/GpxTrack.h"
#include "history/HistoryFile.h"
#include "history/HistoryModel.h"
#include "history/ReportAge.h"
#include "history/ReportPoint.h"
#include "history/TrackLog.h"
#include "history/TrackTime.h"
#include "history/TrackerTracks.h"
#include "shell/FileError.h"
#include "shell/TrackerListModel.h"

namespace {

std::string NotificationBody(const TrackPoint& point) {
  std::string body = GpxDegrees(point.lat) + ", " + GpxDegrees(point.lon);
  if (!point.note.empty()) body += ", " + point.note;
  return body;
}

}  // namespace

std::string TrackLogFailureText(int error, const std::string& path) {
  if (error == EBADMSG)
    return WithArgs(TrCp("TrackerState", "Не удалось записать журнал трека. Файл повреждён: %1."), {path});
  //: %1 is the sentence of the file's error
  return WithArgs(TrCp("TrackerState", "Не удалось записать журнал трека. %1"),
                  {ErrorBoxText(FileError::FromErrno(error, path))});
}

std::string ReportTrackerId(const ShownReport& report) {
  return report.trackerId.empty() ? std::string(kMainTrackerId) : report.trackerId;
}

TrackerState::TrackerState(std::string historyRoot, int silenceMinutes, QObject* parent)
    : QObject(parent),
      root_(std::move(historyRoot)),
      clock_([] { return QDateTime::currentDateTimeUtc(); }),
      silenceMinutes_(silenceMinutes),
      list_(new TrackerListModel(this)),
      mailbox_(std::make_unique<Mailbox>(this)),
      startUtc_(clock_().toSecsSinceEpoch()) {
  // Connected before any window can be: the runs follow the list first, so a
  // window that follows it too finds every listed tracker's history.
  connect(list_, &QAbstractItemModel::modelReset, this, &TrackerState::SyncRuns);
  connect(list_, &QAbstractItemModel::layoutChanged, this, &TrackerState::SyncRuns);
  connect(list_, &QAbstractItemModel::rowsInserted, this, &TrackerState::SyncRuns);
  connect(list_, &QAbstractItemModel::rowsRemoved, this, &TrackerState::SyncRuns);
  SyncRuns();
}

TrackerState::~TrackerState() { Stop(); }

void TrackerState::Stop() {
  stopping_ = true;
  mailbox_->Close();
  readBack_.Join();
}

std::string TrackerState::TrackLogFolderOf(const std::string& id) const { return ::TrackLogFolderOf(root_, id); }

void TrackerState::SetClock(std::function<QDateTime()> clock) {
  clock_ = std::move(clock);
  startUtc_ = clock_().toSecsSinceEpoch();
  for (auto& [id, run] : runs_) run.watch->CountSilenceFromNow();
}

std::string TrackerState::LoadList(const std::string& path, const std::string& firstNumber) {
  return list_->Load(path, firstNumber);
}

std::string TrackerState::SaveList(const std::string& path) const { return list_->Save(path); }

void TrackerState::SyncRuns() {
  std::vector<std::string> ids;
  for (const Tracker& tracker : list_->Trackers()) ids.push_back(tracker.id);
  for (auto it = runs_.begin(); it != runs_.end();) {
    if (std::find(ids.begin(), ids.end(), it->first) != ids.end()) {
      ++it;
      continue;
    }
    // A window may still show it in this turn; its files stay on disk.
    it->second.history->deleteLater();
    it->second.watch->deleteLater();
    it = runs_.erase(it);
  }
  for (const std::string& id : ids) {
    if (runs_.count(id)) continue;
    Run run;
    run.history = new HistoryModel(this);
    run.watch = new ReportWatch([this] { return clock_(); }, silenceMinutes_, this);
    connect(run.watch, &ReportWatch::AgeTold, this, [this, id](const std::string& text) {
      const auto it = runs_.find(id);
      if (it == runs_.end()) return;
      it->second.age = text;
      emit AgeTold(id, text);
    });
    connect(run.watch, &ReportWatch::Notification, this,
            [this, id](const std::string& summary, const std::string& body) {
              emit Notification(Named(summary, id), body);
            });
    runs_.emplace(id, run);
  }
  std::lock_guard<std::mutex> lock(listedMutex_);
  listed_ = std::move(ids);
}

bool TrackerState::ListedNow(const std::string& id) const {
  std::lock_guard<std::mutex> lock(listedMutex_);
  return std::find(listed_.begin(), listed_.end(), id) != listed_.end();
}

void TrackerState::SetSilenceMinutes(int minutes) {
  silenceMinutes_ = minutes;
  for (auto& [id, run] : runs_) run.watch->SetSilenceMinutes(minutes);
}

ReportWatch* TrackerState::WatchOf(const std::string& id) const {
  const auto it = runs_.find(id.empty() ? std::string(kMainTrackerId) : id);
  return it == runs_.end() ? nullptr : it->second.watch;
}

HistoryModel* TrackerState::HistoryOf(const std::string& id) const {
  const auto it = runs_.find(id.empty() ? std::string(kMainTrackerId) : id);
  return it == runs_.end() ? nullptr : it->second.history;
}

std::string TrackerState::AgeOf(const std::string& id) const {
  const auto it = runs_.find(id.empty() ? std::string(kMainTrackerId) : id);
  return it == runs_.end() ? std::string() : it->second.age;
}

std::string TrackerState::Named(const std::string& summary, const std::string& id) const {
  const int row = list_->RowOf(id);
  if (list_->rowCount() < 2 || row < 0) return summary;
  //: a notification's title and the tracker's name
  return WithArgs(TrCp("TrackerState", "%1 «%2»"), {summary, ToCp1251(list_->At(row).name)});
}

std::function<void()> TrackerState::LogReport(const ShownReport& report) {
  const std::string id = ReportTrackerId(report);
  const int64_t received = clock_().toSecsSinceEpoch();
  const ReportTimes times = ReportTimesOf(SmsTimeStampUtc(report.smsTimeStamp), received);
  // A tracker removed while its report was on the way gets nothing more
  // written; the window says what became of the report.
  const bool listed = ListedNow(id);
  double lat = 0;
  double lon = 0;
  const bool located = TryParseFloat(report.historyLat, lat) && TryParseFloat(report.historyLon, lon);
  TrackPoint point;
  std::string failure;
  if (located) {
    point = ReportTrackPoint(lat, lon, report.historyExtra, report.currentFix, report.smsTimeStamp, received);
    // Filed by the time its age is told from: a network clock years off must
    // not put it in a day file that the next start never reads back.
    point.time = times.ageFromUtc;
  }
  if (located && listed) {
    const TrackLog log(TrackLogFolderOf(id));
    // The first tracker's log makes its own folder, as it always did; a
    // further tracker's needs the one above it too.
    int error = id == kMainTrackerId ? 0 : MakeTrackLogFolder(root_, id);
    if (error == 0) error = log.Append(point);
    if (error) failure = TrackLogFailureText(error, log.PathFor(*point.time));
  }
  const std::string toolTip = ReportTimesTooltip(times);
  return [this, id, listed, located, report, point, failure, times, toolTip] {
    HistoryModel* history = HistoryOf(id);
    if (!listed || history == nullptr) return;
    const QTime arrival = QDateTime::fromSecsSinceEpoch(times.receivedUtc).toLocalTime().time();
    history->Append(ComposeHistoryLine(report.historyLat, report.historyLon, report.historyExtra,
                                       HistoryTimeText(QLocale::system(), arrival)),
                    toolTip);
    if (!located) return;
    if (!failure.empty()) emit StatusShown(failure);
    WatchOf(id)->Arrived(times.ageFromUtc, times.receivedUtc);
    emit Notification(Named(TrCp("TrackerState", "Новый отчёт трекера"), id), NotificationBody(point));
  };
}

void TrackerState::ReadBackTracks(int days) {
  if (days <= 0 || stopping_) return;
  std::vector<TrackerTrackFolder> folders;
  for (const Tracker& tracker : list_->Trackers()) {
    const std::string folder = TrackLogFolderOf(tracker.id);
    if (!folder.empty()) folders.push_back({tracker.id, folder});
  }
  // Up to the start of the run: what came since is in the histories already.
  const int64_t until = startUtc_;
  const QLocale locale = QLocale::system();
  readBack_.Start([this, outlet = mailbox_->outlet(), folders, days, until, locale] {
    const std::vector<RecentTrack> tracks =
        ReadRecentTracks(folders, days, until, [this] { return !stopping_.load(); });
    auto lines = std::make_shared<std::vector<std::pair<std::string, HistoryLines>>>();
    std::string problems;
    for (const RecentTrack& track : tracks) {
      HistoryLines read;
      for (const TrackPoint& point : track.points) read.push_back(HistoryLineOfPoint(point, locale));
      lines->emplace_back(track.id, std::move(read));
      for (const std::string& problem : track.problems) problems += (problems.empty() ? "" : " ") + problem;
    }
    outlet.Post([this, lines, problems] {
      for (auto& [id, read] : *lines) {
        if (HistoryModel* history = HistoryOf(id)) history->Prepend(std::move(read));
      }
      if (!problems.empty()) emit StatusShown(problems);
    });
  });
}
