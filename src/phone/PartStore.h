#pragma once
// The parts of long messages that wait for the rest of their message. A
// part is deleted from the phone once it is logged, and the next part may
// come minutes later, in another pass, or after a restart: so every part is
// kept in a file of the working directory before its copy in the phone goes.
//
// A message is known by its sender, its reference (8- or 16-bit) and its
// count of parts. It is joined, in the order of its part numbers, once every
// part has come, or handed on with what came when a part is still missing
// after the wait (24 hours unless plover.ini says otherwise), when another
// message takes up its reference, or when the store is full.
//
// The passes never overlap, but each runs on a thread of its own: every call
// takes the store's lock.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "phone/UserData.h"

inline constexpr char kPartStoreFile[] = "SMSParts.txt";

struct MessagePart {
  std::string sender;
  Concatenation concat;
  std::string timeStamp;
  std::string text;  // code page 1251
};

struct JoinedMessage {
  enum class Why {
    kComplete,
    kOverdue,          // a part did not come within the wait
    kReferenceReused,  // a part with the same number came with other content
    kStoreFull,
  };
  Why why = Why::kComplete;
  std::string sender;
  // The first part's stamp, or the earliest one that came.
  std::string timeStamp;
  int count = 0;
  std::vector<int> missing;   // part numbers that never came, in order
  std::string text;           // the parts that came, in order
  int64_t waitedSeconds = 0;  // since its first part came
};

class PartStore {
 public:
  using Clock = std::function<int64_t()>;  // seconds since 1970, UTC
  static constexpr int64_t kDefaultWaitSeconds = 24 * 3600;
  // More than any tracker sends in a day; beyond it the oldest message is
  // handed on with what came, so that a flood of stray parts cannot grow the
  // file without bound.
  static constexpr size_t kMaxParts = 1000;

  // Reads the file when there is one; lines it cannot read are left out.
  explicit PartStore(std::string path = kPartStoreFile, int64_t waitSeconds = kDefaultWaitSeconds, Clock clock = {},
                     size_t maxParts = kMaxParts);
  PartStore(const PartStore&) = delete;
  PartStore& operator=(const PartStore&) = delete;

  enum class Kept {
    kKept,      // in the file now
    kRepeated,  // the same part came before (it is in the file, or its message was joined already)
    kNotSaved,  // the file could not be written: the part is not kept
  };
  Kept Keep(const MessagePart& part);

  // The messages ready to be handled, oldest first, each once: complete ones,
  // overdue ones, and those another message pushed out.
  std::vector<JoinedMessage> TakeReady();

  // How many messages wait for a part.
  size_t Waiting() const;

 private:
  struct Key {
    std::string sender;
    bool wide = false;
    int reference = 0;
    int count = 0;
    auto operator<=>(const Key&) const = default;
  };
  struct StoredPart {
    std::string timeStamp;
    std::string text;
  };
  struct Set {
    Key key;
    int64_t firstSeen = 0;
    bool pushedOut = false;  // by a part that reused its reference
    bool overflow = false;
    std::map<int, StoredPart> parts;
  };
  // A message joined within the wait, so that a part of it that comes again
  // opens no new message: its parts by number, each as a digest.
  struct Joined {
    Key key;
    int64_t until = 0;
    std::map<int, std::string> digests;
  };
  struct State {
    std::vector<Set> sets;
    std::vector<Joined> joined;
  };

  static std::string Digest(const std::string& timeStamp, const std::string& text);
  int64_t Now() const;
  void Load();
  bool Save() const;
  std::string Encode() const;
  void Decode(const std::string& bytes, int64_t now);
  static JoinedMessage Join(const Set& set, int64_t now);

  const std::string path_;
  const int64_t waitSeconds_;
  const Clock clock_;
  const size_t maxParts_;
  mutable std::mutex mutex_;
  State state_;
};
