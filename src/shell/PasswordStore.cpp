#include "shell/PasswordStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <type_traits>
#include <utility>

#include "common/Cp1251.h"

namespace {

struct JobResult {
  bool finished = false;
  PasswordStoreStatus status = PasswordStoreStatus::TimedOut;
  std::string error;
  QString text;
};

PasswordStoreStatus StatusOf(QKeychain::Error error) {
  switch (error) {
    case QKeychain::NoError:
      return PasswordStoreStatus::Ok;
    case QKeychain::EntryNotFound:
      return PasswordStoreStatus::NotFound;
    default:
      return PasswordStoreStatus::Failed;
  }
}

// Starts the job and waits for it until the time-out. The job frees itself when
// it finishes, also after we stopped waiting: the backend may still hold a
// pointer to it, so it must not be deleted early.
template <typename JobType>
JobResult RunJob(JobType* job, std::chrono::milliseconds timeout) {
  job->setAutoDelete(true);
  job->setInsecureFallback(false);  // never a plain-text copy in a settings file

  JobResult result;
  QEventLoop loop;
  // The loop is the context object: once this function returns, a late
  // finish reaches nothing of ours.
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
    result.finished = true;
    result.status = StatusOf(done->error());
    if (result.status != PasswordStoreStatus::Ok) result.error = done->errorString().toStdString();
    if constexpr (std::is_same_v<JobType, QKeychain::ReadPasswordJob>) {
      if (result.status == PasswordStoreStatus::Ok) result.text = static_cast<JobType*>(done)->textData();
    }
    loop.quit();
  });
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(timeout);
  job->start();
  // A backend may finish inside start(), and a quit before exec would be lost.
  // User input waits, so no other handler of the window runs in the middle of
  // the one that called us.
  if (!result.finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!result.finished) result.error = "no answer from the secret store";
  return result;
}

// Starts the job and calls done once it finishes or the time-out passes,
// whichever comes first, on the calling thread's event loop.
template <typename JobType>
void StartJob(JobType* job, std::chrono::milliseconds timeout, QObject* context, PasswordStore::Done done) {
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  auto answered = std::make_shared<bool>(false);
  auto shared = std::make_shared<PasswordStore::Done>(std::move(done));
  QObject::connect(job, &QKeychain::Job::finished, context, [answered, shared](QKeychain::Job* finished) {
    if (*answered) return;
    *answered = true;
    const PasswordStoreStatus status = StatusOf(finished->error());
    std::optional<std::string> text;
    if constexpr (std::is_same_v<JobType, QKeychain::ReadPasswordJob>) {
      if (status == PasswordStoreStatus::Ok) text = ToCp1251(static_cast<JobType*>(finished)->textData());
    }
    (*shared)(status, text);
  });
  QTimer::singleShot(timeout, context, [answered, shared] {
    if (*answered) return;
    *answered = true;
    (*shared)(PasswordStoreStatus::TimedOut, std::nullopt);
  });
  job->start();
}

}  // namespace

void PasswordStore::LoadLater(std::chrono::milliseconds timeout, QObject* context, Done done) {
  auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service_));
  job->setKey(QString::fromStdString(key_));
  StartJob(job, timeout, context, std::move(done));
}

void PasswordStore::SaveLater(const std::string& password, std::chrono::milliseconds timeout, QObject* context,
                              Done done) {
  auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service_));
  job->setKey(QString::fromStdString(key_));
  job->setTextData(FromCp1251(password));
  StartJob(job, timeout, context, std::move(done));
}

PasswordStore::PasswordStore(std::string service, std::string key)
    : service_(std::move(service)), key_(std::move(key)) {}

bool PasswordStore::Save(const std::string& password, std::chrono::milliseconds timeout) {
  auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service_));
  job->setKey(QString::fromStdString(key_));
  job->setTextData(FromCp1251(password));
  JobResult result = RunJob(job, timeout);
  status_ = result.status;
  error_ = std::move(result.error);
  return status_ == PasswordStoreStatus::Ok;
}

std::optional<std::string> PasswordStore::Load(std::chrono::milliseconds timeout) {
  auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service_));
  job->setKey(QString::fromStdString(key_));
  JobResult result = RunJob(job, timeout);
  status_ = result.status;
  error_ = std::move(result.error);
  if (status_ != PasswordStoreStatus::Ok) return std::nullopt;
  return ToCp1251(result.text);
}

bool PasswordStore::Remove(std::chrono::milliseconds timeout) {
  auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(service_));
  job->setKey(QString::fromStdString(key_));
  JobResult result = RunJob(job, timeout);
  status_ = result.status;
  error_ = std::move(result.error);
  return status_ == PasswordStoreStatus::Ok || status_ == PasswordStoreStatus::NotFound;
}
