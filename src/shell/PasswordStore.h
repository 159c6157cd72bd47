#pragma once
// The address-service password kept in the desktop's secret store (Secret
// Service through qtkeychain) instead of options.dat.
//
// Each call runs one keychain job and waits for it in a local event loop that
// ignores user input, so it may be called from the GUI thread. A locked
// keyring can hold a job on an unlock dialog forever, so every call has a
// time-out; a job that times out is left to finish (and free itself) on its
// own. Needs a QCoreApplication.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QObject;

enum class PasswordStoreStatus {
  Ok,
  NotFound,  // Load or Remove: nothing stored under the key
  Failed,    // the store refused or is missing (no D-Bus session, no provider)
  TimedOut,  // no answer within the time-out
};

class PasswordStore {
 public:
  PasswordStore(std::string service = "Plover", std::string key = "address-service");

  // password is code page 1251.
  bool Save(const std::string& password, std::chrono::milliseconds timeout);
  // nullopt when nothing is stored or the store failed; LastStatus() tells which.
  std::optional<std::string> Load(std::chrono::milliseconds timeout);
  // True when the entry is gone afterwards, also when there was none.
  bool Remove(std::chrono::milliseconds timeout);

  // The same without waiting: the job runs on the event loop of the calling
  // thread and done is called there with the outcome (and the password, code
  // page 1251, when one was read), once, unless context has gone first. A job
  // with no answer by the time-out is given up: done gets TimedOut.
  using Done = std::function<void(PasswordStoreStatus status, const std::optional<std::string>& password)>;
  void LoadLater(std::chrono::milliseconds timeout, QObject* context, Done done);
  void SaveLater(const std::string& password, std::chrono::milliseconds timeout, QObject* context, Done done);

  // Outcome of the latest call, and the keychain's own error text for logs
  // (never contains the password).
  PasswordStoreStatus LastStatus() const { return status_; }
  const std::string& LastError() const { return error_; }

 private:
  std::string service_;
  std::string key_;
  PasswordStoreStatus status_ = PasswordStoreStatus::Ok;
  std::string error_;
};
