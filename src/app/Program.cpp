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
      forwarding_(std::make_unique<Forwarding>(options.forwardingIni, std::chrono::milliseconds(3000),
                                               std::move(options.outbox))),
      phone_(std::make_unique<PhoneService>(
          WithConfig(std::move(options.phone), session_.Config(), options.phoneModesGiven))) {
  // On the phone service's thread, before the window sees the report: the
  // track log, then the outbox, which keeps it for the targets.
  phone_->SetReportStage([tracker = tracker_.get(), forwarding = forwarding_.get()](const ShownReport& report) {
    std::function<void()> then = tracker->LogReport(report);
    std::string why;
    if (!forwarding->Enqueue(report, tracker->Now().toSecsSinceEpoch(), &why)) {
      return std::function<void()>([then, tracker, why] {
        if (then) then();
        emit tracker->StatusShown(why);
      });
    }
    return then;
  });
}

Program::~Program() { Stop(); }

bool Program::Stop(std::chrono::milliseconds limit) {
  phone_->Shutdown();
  session_.Builds().EndAll();
  const bool ended = phone_->Join(limit) && session_.Builds().Join(limit);
  // Nothing more is queued once the phone service has ended.
  if (ended) forwarding_->Stop();
  // Reading tracks back touches files only: it ends at its next file.
  tracker_->Stop();
  return ended;
}

bool Program::Idle() { return phone_->Idle() && session_.Builds().Idle() && tracker_->Idle(); }
