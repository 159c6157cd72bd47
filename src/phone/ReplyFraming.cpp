#include "phone/ReplyFraming.h"

#include <algorithm>
#include <cctype>

namespace {

const std::string kLineEnd = "\r\n";
constexpr char kHeader[] = "+CMGR:";
// A partial line this short at the end of idle bytes may still become an
// indication; a longer one is noise.
constexpr size_t kLongestPartialIndication = 64;

const char* const kUnsolicitedPrefixes[] = {
    "+CMTI:", "+CDSI:", "+CRING:", "+CLIP:", "+CREG:", "+CGREG:", "+CEREG:", "+CIEV:", "+CUSD:"};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool IsBlank(const std::string& bytes) { return bytes.find_first_not_of("\r\n") == std::string::npos; }

// Whether the line at pos is the message header: at the very start, or after
// a line end.
bool HeaderAt(const std::string& bytes, size_t pos) {
  return bytes.compare(pos, sizeof kHeader - 1, kHeader) == 0 && (pos == 0 || bytes[pos - 1] == '\n');
}

size_t FindHeader(const std::string& bytes) {
  for (size_t pos = bytes.find(kHeader); pos != std::string::npos; pos = bytes.find(kHeader, pos + 1)) {
    if (HeaderAt(bytes, pos)) return pos;
  }
  return std::string::npos;
}

using LineTest = bool (*)(const std::string&);

bool IsStrictIndication(const std::string& line) { return ParseNewMessageIndication(line).has_value(); }

// Takes out every whole line that passes test together with the CR LF on
// either side of it (a modem frames each unsolicited line so), beginning at
// from and before limit. A line at the very start may come without the CR LF
// in front.
void TakeOutLines(std::string& bytes, size_t from, size_t limit, LineTest test, std::vector<std::string>& taken) {
  if (from == 0) {
    size_t end = bytes.find(kLineEnd);
    while (end != std::string::npos && end < limit && end > 0 && test(bytes.substr(0, end))) {
      taken.push_back(bytes.substr(0, end));
      bytes.erase(0, end + 2);
      limit = limit == std::string::npos ? limit : limit - (end + 2);
      end = bytes.find(kLineEnd);
    }
  }
  size_t pos = from;
  while (true) {
    const size_t at = bytes.find(kLineEnd, pos);
    if (at == std::string::npos || at >= limit) return;
    const size_t lineStart = at + 2;
    const size_t lineEnd = bytes.find(kLineEnd, lineStart);
    if (lineEnd == std::string::npos) return;  // unfinished: it may still become one
    const std::string line = bytes.substr(lineStart, lineEnd - lineStart);
    if (!test(line)) {
      pos = lineStart;
      continue;
    }
    taken.push_back(line);
    const size_t removed = lineEnd + 2 - at;
    bytes.erase(at, removed);
    if (limit != std::string::npos) limit -= removed;
    pos = at;
  }
}

}  // namespace

bool IsFinalResultLine(const std::string& line) {
  return line == "OK" || line == "ERROR" || StartsWith(line, "+CMS ERROR:") || StartsWith(line, "+CME ERROR:");
}

std::string LastFinalResultLine(const std::string& reply) {
  std::string last;
  size_t pos = 0;
  for (size_t end; (end = reply.find(kLineEnd, pos)) != std::string::npos; pos = end + 2) {
    const std::string line = reply.substr(pos, end - pos);
    // A command's echo ends in a CR of its own: what follows it is a line too.
    const size_t cr = line.rfind('\r');
    const std::string afterEcho = cr == std::string::npos ? line : line.substr(cr + 1);
    if (IsFinalResultLine(line)) {
      last = line;
    } else if (IsFinalResultLine(afterEcho)) {
      last = afterEcho;
    }
  }
  return last;
}

ReplyEnd ReplyEndOf(const std::string& reply, ReplyShape shape) {
  if (!LastFinalResultLine(reply).empty()) return ReplyEnd::kFinalCode;
  if (shape == ReplyShape::kPromptOrFinalCode && (StartsWith(reply, ">") || reply.find("\r\n>") != std::string::npos)) {
    return ReplyEnd::kPrompt;
  }
  return ReplyEnd::kTimedOut;
}

std::optional<MessageIndication> ParseNewMessageIndication(const std::string& line) {
  static const std::string prefix = "+CMTI:";
  if (!StartsWith(line, prefix)) return std::nullopt;
  size_t i = prefix.size();
  while (i < line.size() && line[i] == ' ') ++i;
  if (i >= line.size() || line[i++] != '"') return std::nullopt;
  const size_t memoryStart = i;
  while (i < line.size() && std::isupper(static_cast<unsigned char>(line[i]))) ++i;
  const size_t memoryLength = i - memoryStart;
  if (memoryLength == 0 || memoryLength > 8 || i >= line.size() || line[i++] != '"') return std::nullopt;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i >= line.size() || line[i++] != ',') return std::nullopt;
  while (i < line.size() && line[i] == ' ') ++i;
  const size_t digitsStart = i;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  const size_t digits = i - digitsStart;
  if (digits == 0 || digits > 5 || i != line.size()) return std::nullopt;
  return MessageIndication{line.substr(memoryStart, memoryLength), std::stoi(line.substr(digitsStart, digits))};
}

bool IsUnsolicitedLine(const std::string& line) {
  if (line == "RING") return true;
  if (line.size() > 1 && line[0] == '^' && std::isupper(static_cast<unsigned char>(line[1]))) return true;
  for (const char* prefix : kUnsolicitedPrefixes) {
    if (StartsWith(line, prefix)) return true;
  }
  return false;
}

ReplyFramer::ReplyFramer(std::string echo, ReplyShape shape, bool echoRequired)
    : echo_(std::move(echo)), shape_(shape), echoRequired_(echoRequired && !echo_.empty()) {}

void ReplyFramer::Feed(const std::string& bytes) {
  buffer_ += bytes;
  Evaluate();
}

std::vector<std::string> ReplyFramer::TakeUnsolicited() {
  std::vector<std::string> taken;
  taken.swap(unsolicited_);
  return taken;
}

void ReplyFramer::StopRequiringEcho() {
  echoRequired_ = false;
  Evaluate();
}

void ReplyFramer::Evaluate() {
  // The echo, once whole, is the command's own bytes: nothing is taken out of it.
  TakeOutUnsolicited(std::max(frozen_, SawEcho() ? echo_.size() : 0));
  if (!SawEcho() && frozen_ == 0 && !echo_.empty()) {
    const size_t at = FindEcho();
    if (at != std::string::npos) {
      buffer_.erase(0, at);  // stale: it came before this command's own echo
      echoAt_ = 0;
    }
  }
  end_ = ReplyEnd::kTimedOut;
  body_ = false;
  if (echoRequired_ && !SawEcho()) return;
  FindEnd(SawEcho() ? echo_.size() : 0);
}

void ReplyFramer::TakeOutUnsolicited(size_t from) {
  TakeOutLines(buffer_, from, std::string::npos, IsStrictIndication, unsolicited_);
  TakeOutLines(buffer_, from, FindHeader(buffer_), IsUnsolicitedLine, unsolicited_);
}

size_t ReplyFramer::FindEcho() const {
  // A command line's echo ends in its CR and the reply's own CR LF follows;
  // the same characters ending in CR LF are a line of a message's text.
  const bool commandLine = echo_.back() == '\r';
  for (size_t at = buffer_.find(echo_); at != std::string::npos; at = buffer_.find(echo_, at + 1)) {
    const size_t after = at + echo_.size();
    if (!commandLine) return at;
    if (after == buffer_.size()) return std::string::npos;  // undecided until the next byte
    if (buffer_[after] == '\r') return at;
  }
  return std::string::npos;
}

void ReplyFramer::FindEnd(size_t from) {
  size_t pos = from;
  size_t lastFinalEnd = std::string::npos;
  for (size_t end; (end = buffer_.find(kLineEnd, pos)) != std::string::npos; pos = end + 2) {
    const std::string line = buffer_.substr(pos, end - pos);
    if (!body_ && StartsWith(line, kHeader)) {
      body_ = true;
    } else if (IsFinalResultLine(line)) {
      if (!body_) {
        end_ = ReplyEnd::kFinalCode;
        endAt_ = end + 2;
        return;
      }
      lastFinalEnd = end + 2;
    }
  }
  if (!body_) {
    if (shape_ == ReplyShape::kPromptOrFinalCode && buffer_.compare(pos, 1, ">") == 0) {
      end_ = ReplyEnd::kPrompt;
      endAt_ = buffer_.size();
    }
    return;
  }
  if (lastFinalEnd == std::string::npos) return;
  // After the message's last final line: nothing, blank lines, or
  // indications whole and unfinished are fine; anything else is more text.
  const std::string after = buffer_.substr(lastFinalEnd);
  size_t linePos = 0;
  for (size_t end; (end = after.find(kLineEnd, linePos)) != std::string::npos; linePos = end + 2) {
    const std::string line = after.substr(linePos, end - linePos);
    if (!line.empty() && !IsUnsolicitedLine(line)) return;
  }
  if (!IsBlank(after.substr(linePos))) return;
  end_ = ReplyEnd::kFinalCode;
  endAt_ = lastFinalEnd;
}

IdleBytes SortIdleBytes(std::string& bytes, int owed) {
  IdleBytes sorted;
  TakeOutLines(bytes, 0, std::string::npos, IsUnsolicitedLine, sorted.unsolicited);
  size_t consumed = 0;
  size_t pos = 0;
  for (size_t end; (end = bytes.find(kLineEnd, pos)) != std::string::npos; pos = end + 2) {
    const std::string line = bytes.substr(pos, end - pos);
    if (sorted.finalLines < owed) {
      // Part of a reply still owed; it is gone once its final line is.
      if (IsFinalResultLine(line)) {
        ++sorted.finalLines;
        consumed = end + 2;
      }
      continue;
    }
    if (!line.empty()) sorted.noise = true;
    consumed = end + 2;
  }
  if (sorted.finalLines >= owed && bytes.size() - pos > kLongestPartialIndication) {
    sorted.noise = true;
    consumed = bytes.size();
  }
  bytes.erase(0, consumed);
  return sorted;
}
