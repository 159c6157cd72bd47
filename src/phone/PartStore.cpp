#include "phone/PartStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>
#include <limits>
#include <sstream>

#include "common/AtomicFile.h"
#include "common/FileIo.h"

namespace {

// One line a message:
//   S <sender> <wide> <reference> <count> <first seen> <flag> <number>:<stamp>:<text> ...
//   J <sender> <wide> <reference> <count> <until> <number>:<digest> ...
// Texts as hexadecimal digits ("-" for an empty one), so that no byte of a
// message can break a line.
constexpr char kMagic[] = "PloverParts 1";
constexpr size_t kMaxFileBytes = 8 * 1024 * 1024;
constexpr size_t kMaxFieldBytes = 4096;
constexpr int kFlagPushedOut = 1;
constexpr int kFlagOverflow = 2;

std::string Field(const std::string& bytes) { return bytes.empty() ? "-" : BytesToHex(bytes); }

bool FromField(const std::string& field, std::string& bytes) {
  if (field == "-") {
    bytes.clear();
    return true;
  }
  return field.size() <= 2 * kMaxFieldBytes && HexToBytes(field, bytes);
}

bool ToNumber(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Nineteen digits may pass the largest number.
    if (v > (std::numeric_limits<int64_t>::max() - (text[i] - '0')) / 10) return false;
    v = v * 10 + (text[i] - '0');
  }
  if (text[0] == '-') v = -v;
  if (v < low || v > high) return false;
  value = v;
  return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == separator) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char buffer[16384];
  bool ok = true;
  while (true) {
    size_t got = 0;
    if (ReadSome(fd, buffer, sizeof buffer, &got) != 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
    if (bytes.size() > kMaxFileBytes) {
      ok = false;
      break;
    }
  }
  CloseFile(fd);
  return ok;
}

int64_t SystemNow() { return QDateTime::currentSecsSinceEpoch(); }

}  // namespace

PartStore::PartStore(std::string path, int64_t waitSeconds, Clock clock, size_t maxParts)
    : path_(std::move(path)),
      waitSeconds_(std::max<int64_t>(waitSeconds, 0)),
      clock_(std::move(clock)),
      maxParts_(maxParts) {
  Load();
}

int64_t PartStore::Now() const { return clock_ ? clock_() : SystemNow(); }

std::string PartStore::Digest(const std::string& timeStamp, const std::string& text) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(timeStamp.data(), static_cast<qsizetype>(timeStamp.size())));
  hash.addData(QByteArrayView("\0", 1));
  hash.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return hash.result().toHex().left(16).toStdString();
}

PartStore::Kept PartStore::Keep(const MessagePart& part) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const int64_t now = Now();
  const Key key{part.sender, part.concat.wideReference, part.concat.reference, part.concat.count};
  const std::string digest = Digest(part.timeStamp, part.text);
  for (const Joined& j : state_.joined) {
    if (j.until <= now || !(j.key == key)) continue;
    const auto it = j.digests.find(part.concat.number);
    if (it != j.digests.end() && it->second == digest) return Kept::kRepeated;
  }
  const State before = state_;
  auto open = std::find_if(state_.sets.begin(), state_.sets.end(),
                           [&key](const Set& s) { return s.key == key && !s.pushedOut && !s.overflow; });
  if (open != state_.sets.end()) {
    const auto held = open->parts.find(part.concat.number);
    if (held == open->parts.end()) {
      open->parts[part.concat.number] = {part.timeStamp, part.text};
    } else if (Digest(held->second.timeStamp, held->second.text) == digest) {
      return Kept::kRepeated;
    } else {
      // The same number with other content: another message took up the
      // reference, and the one waiting will not be completed.
      open->pushedOut = true;
      open = state_.sets.end();
    }
  }
  if (open == state_.sets.end()) {
    Set set;
    set.key = key;
    set.firstSeen = now;
    set.parts[part.concat.number] = {part.timeStamp, part.text};
    state_.sets.push_back(std::move(set));
  }
  size_t held = 0;
  for (const Set& s : state_.sets) held += s.overflow ? 0 : s.parts.size();
  for (Set& s : state_.sets) {
    if (held <= maxParts_) break;
    if (s.overflow) continue;
    s.overflow = true;
    held -= s.parts.size();
  }
  if (!Save()) {
    state_ = before;
    return Kept::kNotSaved;
  }
  return Kept::kKept;
}

JoinedMessage PartStore::Join(const Set& set, int64_t now) {
  JoinedMessage m;
  m.sender = set.key.sender;
  m.count = set.key.count;
  m.waitedSeconds = now - set.firstSeen;
  const bool complete = set.parts.size() == static_cast<size_t>(set.key.count);
  if (complete) {
    m.why = JoinedMessage::Why::kComplete;
  } else if (set.pushedOut) {
    m.why = JoinedMessage::Why::kReferenceReused;
  } else if (set.overflow) {
    m.why = JoinedMessage::Why::kStoreFull;
  } else {
    m.why = JoinedMessage::Why::kOverdue;
  }
  for (int number = 1; number <= set.key.count; ++number) {
    const auto it = set.parts.find(number);
    if (it == set.parts.end()) {
      m.missing.push_back(number);
      continue;
    }
    if (m.timeStamp.empty()) m.timeStamp = it->second.timeStamp;
    m.text += it->second.text;
  }
  return m;
}

std::vector<JoinedMessage> PartStore::TakeReady() {
  const std::lock_guard<std::mutex> lock(mutex_);
  const int64_t now = Now();
  std::vector<JoinedMessage> ready;
  std::vector<Set> waiting;
  for (Set& set : state_.sets) {
    const bool complete = set.parts.size() == static_cast<size_t>(set.key.count);
    if (!complete && !set.pushedOut && !set.overflow && now - set.firstSeen < waitSeconds_) {
      waiting.push_back(std::move(set));
      continue;
    }
    ready.push_back(Join(set, now));
    Joined joined{set.key, now + waitSeconds_, {}};
    for (const auto& [number, p] : set.parts) joined.digests[number] = Digest(p.timeStamp, p.text);
    state_.joined.push_back(std::move(joined));
  }
  state_.sets = std::move(waiting);
  std::erase_if(state_.joined, [now](const Joined& j) { return j.until <= now; });
  // Handed on whether or not the file follows: at worst a restart hands the
  // message on once more.
  if (!ready.empty()) Save();
  return ready;
}

size_t PartStore::Waiting() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return state_.sets.size();
}

std::string PartStore::Encode() const {
  std::ostringstream out;
  out << kMagic << "\n";
  for (const Set& s : state_.sets) {
    const int flag = (s.pushedOut ? kFlagPushedOut : 0) | (s.overflow ? kFlagOverflow : 0);
    out << "S " << Field(s.key.sender) << ' ' << (s.key.wide ? 1 : 0) << ' ' << s.key.reference << ' ' << s.key.count
        << ' ' << s.firstSeen << ' ' << flag;
    for (const auto& [number, p] : s.parts) out << ' ' << number << ':' << Field(p.timeStamp) << ':' << Field(p.text);
    out << "\n";
  }
  for (const Joined& j : state_.joined) {
    out << "J " << Field(j.key.sender) << ' ' << (j.key.wide ? 1 : 0) << ' ' << j.key.reference << ' ' << j.key.count
        << ' ' << j.until;
    for (const auto& [number, digest] : j.digests) out << ' ' << number << ':' << digest;
    out << "\n";
  }
  return out.str();
}

void PartStore::Decode(const std::string& bytes, int64_t now) {
  State state;
  std::vector<std::string> lines = Split(bytes, '\n');
  if (lines.empty() || lines.front() != kMagic) return;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], ' ');
    if (f.size() < 6 || (f[0] != "S" && f[0] != "J")) continue;
    Key key;
    int64_t wide = 0, reference = 0, count = 0, time = 0;
    if (!FromField(f[1], key.sender) || !ToNumber(f[2], 0, 1, wide) || !ToNumber(f[4], 2, 255, count) ||
        !ToNumber(f[5], INT64_MIN / 2, INT64_MAX / 2, time) || !ToNumber(f[3], 0, wide ? 65535 : 255, reference)) {
      continue;
    }
    key.wide = wide == 1;
    key.reference = static_cast<int>(reference);
    key.count = static_cast<int>(count);
    bool good = true;
    if (f[0] == "S") {
      int64_t flag = 0;
      Set set;
      set.key = key;
      // A time beyond the clock (the clock was set back, or the file was
      // edited) counts from now, so that nothing waits for ever.
      set.firstSeen = std::min(time, now);
      good = f.size() >= 8 && ToNumber(f[6], 0, kFlagPushedOut | kFlagOverflow, flag);
      set.pushedOut = (flag & kFlagPushedOut) != 0;
      set.overflow = (flag & kFlagOverflow) != 0;
      for (size_t k = 7; good && k < f.size(); ++k) {
        const std::vector<std::string> p = Split(f[k], ':');
        int64_t number = 0;
        StoredPart part;
        good = p.size() == 3 && ToNumber(p[0], 1, count, number) && FromField(p[1], part.timeStamp) &&
               FromField(p[2], part.text) && set.parts.count(static_cast<int>(number)) == 0;
        if (good) set.parts[static_cast<int>(number)] = std::move(part);
      }
      if (good) state.sets.push_back(std::move(set));
    } else {
      Joined joined{key, std::min(time, now + waitSeconds_), {}};
      for (size_t k = 6; good && k < f.size(); ++k) {
        const std::vector<std::string> p = Split(f[k], ':');
        int64_t number = 0;
        good = p.size() == 2 && ToNumber(p[0], 1, count, number) && p[1].size() == 16;
        if (good) joined.digests[static_cast<int>(number)] = p[1];
      }
      if (good) state.joined.push_back(std::move(joined));
    }
  }
  state_ = std::move(state);
}

void PartStore::Load() {
  std::string bytes;
  if (ReadWhole(path_, bytes)) Decode(bytes, Now());
}

bool PartStore::Save() const { return WriteFileAtomically(path_, Encode()) == 0; }
