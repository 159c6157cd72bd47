#include "app/Program.h"

#include <QDir>

namespace {
std::string DefaultTrackLogFolder() {
  return QDir::current().absoluteFilePath(QStringLiteral("history")).toStdString();
}
}  // namespace

namespace {
// What plover.ini says of the phone link, where a test has not said otherwise.
PhoneService::Options WithConfig(PhoneService::Options options, const AppConfig& config, bool modesGiven) {
  if (!modesGiven) {
    options.pacing.modes = config.SmsPduMode ? LinkPacing::Modes::kPduOnly : LinkPacing::Modes::kTextOrPdu;
  }
  options.longMessageWaitSeconds = int64_t{config.LongSmsWaitHours} * 3600;
  return options;
}
}  // namespace

Program::Program(ProgramOptions options)
    : tracker_(std::make_unique<TrackerState>(
          options.trackLogFolder.empty() ? DefaultTrackLogFolder() : options.trackLogFolder,
          session_.Config().ReportSilenceMinutes)),
      phone_(std::make_unique<PhoneService>(
          WithConfig(std::move(options.phone), session_.Config(), options.phoneModesGiven))) {
  phone_->SetReportStage([tracker = tracker_.get()](const ShownReport& report) { return tracker->LogReport(report); });
}

Program::~Program() { Stop(); }

bool Program::Stop(std::chrono::milliseconds limit) {
  phone_->Shutdown();
  session_.Builds().EndAll();
  return phone_->Join(limit) && session_.Builds().Join(limit);
}

bool Program::Idle() { return phone_->Idle() && session_.Builds().Idle(); }
