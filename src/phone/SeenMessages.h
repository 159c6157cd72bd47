#pragma once
// The messages the polling passes of this run have logged. A message whose delete failed stays in
// the phone and is read again by a later pass; that read must neither log it again nor show it
// twice. A message is known by its sender, time stamp and body as the phone hands them over.
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "phone/SMSUnit.h"

class SeenMessages {
 public:
  enum class State {
    kNew,      // not logged in this run
    kLogged,   // logged; its delete failed, so it has not been handled yet
    kHandled,  // logged, deleted and handled: a read of it again only deletes it
  };

  State StateOf(const ReadSmsResult& sms) const;
  void MarkLogged(const ReadSmsResult& sms);
  void MarkHandled(const ReadSmsResult& sms);

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  static Key KeyOf(const ReadSmsResult& sms) { return {sms.sender, sms.timeStamp, sms.body}; }

  // Passes never overlap, but each runs on a thread of its own.
  mutable std::mutex mutex_;
  std::set<Key> logged_;
  std::set<Key> handled_;
};
