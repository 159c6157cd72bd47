/*
 * Takes one tracker report through three stages: the time and log folder are fetched through the
 * form's bridge, the point is built and appended to the log outside it, and a second bridge call
 * updates the window and notifies.
 */
#include "ui/TrackReport.h"

#include <cerrno>

#include "common/Cp1251.h"
#include "history/GpxTrack.h"
#include "history/ReportPoint.h"
#include "history/TrackLog.h"
#include "shell/FileError.h"
#include "ui/Form1.h"
#include "ui/ReportWatch.h"
#include "ui/StatusBar.h"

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

bool ShowTrackReport(TForm1& form, double lat, double lon, const std::string& extra, bool valid,
                     const std::string& smsTimeStamp) {
  int64_t received = 0;
  std::string folder;
  // The lambda fills locals by reference and they are used right afterwards, so Run must have
  // finished when it returns true. On false nothing is logged or shown.
  if (!form.bridge.Run([&] {
        received = form.clock().toSecsSinceEpoch();
        folder = form.trackLogFolder;
      })) {
    return false;
  }
  const TrackPoint point = ReportTrackPoint(lat, lon, extra, valid, smsTimeStamp, received);
  const TrackLog log(folder);
  const int error = log.Append(point);
  // A failed append only adds a message: the age, the silence and the notification still follow.
  // False here can mean the point is logged but was not shown.
  return form.bridge.Run([&] {
    if (error) form.StatusBar1->SetPanelText(kMessagePanel, TrackLogFailureText(error, log.PathFor(*point.time)));
    form.reportWatch->Arrived(*point.time, received);
    if (form.notify) form.notify(Ru("Новый отчёт трекера"), NotificationBody(point));
  });
}
