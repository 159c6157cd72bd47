#include "app/Program.h"

#include <QDir>

namespace {
std::string DefaultTrackLogFolder() {
  return QDir::current().absoluteFilePath(QStringLiteral("history")).toStdString();
}
}  // namespace

Program::Program(ProgramOptions options)
    : tracker_(std::make_unique<TrackerState>(
          options.trackLogFolder.empty() ? DefaultTrackLogFolder() : options.trackLogFolder,
          session_.Config().ReportSilenceMinutes)),
      phone_(std::make_unique<PhoneService>(std::move(options.phone))) {
  phone_->SetReportStage([tracker = tracker_.get()](const ShownReport& report) { return tracker->LogReport(report); });
}

Program::~Program() { Stop(); }

bool Program::Stop(std::chrono::milliseconds limit) {
  phone_->Shutdown();
  session_.Builds().EndAll();
  const bool ended = phone_->Join(limit) && session_.Builds().Join(limit);
  // Reading tracks back touches files only: it ends at its next file.
  tracker_->Stop();
  return ended;
}

bool Program::Idle() { return phone_->Idle() && session_.Builds().Idle() && tracker_->Idle(); }
