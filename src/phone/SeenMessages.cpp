/*
 * Tracks each message as new, logged or handled through two key sets guarded by one mutex.
 */
#include "phone/SeenMessages.h"

SeenMessages::State SeenMessages::StateOf(const ReadSmsResult& sms) const {
  const Key key = KeyOf(sms);
  const std::lock_guard<std::mutex> lock(mutex_);
  if (handled_.count(key) != 0) return State::kHandled;
  return logged_.count(key) != 0 ? State::kLogged : State::kNew;
}

void SeenMessages::MarkLogged(const ReadSmsResult& sms) {
  const std::lock_guard<std::mutex> lock(mutex_);
  logged_.insert(KeyOf(sms));
}

void SeenMessages::MarkHandled(const ReadSmsResult& sms) {
  const Key key = KeyOf(sms);
  const std::lock_guard<std::mutex> lock(mutex_);
  // One lock spans both steps; otherwise StateOf could report the key as new in between.
  logged_.erase(key);
  handled_.insert(key);
}
