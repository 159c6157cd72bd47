#pragma once
// The AT command interpreter of the simulated GSM modem: TS 27.005 text mode
// with two message memories, the short or the full (AT+CSDH=1) read header,
// and bodies in the default alphabet or in UCS2, and PDU mode (AT+CMGF=0),
// which a modem may be made to insist on. Messages may carry user data as
// the network delivers it, header and all: the parts of long messages. It
// turns received bytes into reply texts and knows nothing of the pty, timing
// or faults.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace modem_sim {

struct StoredSms {
  std::string sender;
  std::string time;  // yy/MM/dd,hh:mm:ss+zz
  std::string body;  // any bytes, lines separated by CR LF
  bool read = false;
  // The body holds the hexadecimal digits of a UCS2 text, as a modem in
  // text mode shows such a message (data coding scheme 8).
  bool ucs2 = false;
  // The user data as the network delivered it, when given: a part of a long
  // message. body then holds its octets in hexadecimal, as text mode shows a
  // body behind a user-data header.
  struct UserData {
    std::string octets;
    int length = 0;  // TP-UDL: septets for the 7-bit alphabet, else octets
    int dcs = 0;
    bool header = false;
  };
  std::optional<UserData> userData;
};

struct SentSms {
  std::string number;
  std::string text;
  std::string pdu;  // in PDU mode, the PDU as it came
};

enum class Memory { kSim, kPhone };

class ModemCore {
 public:
  static constexpr int kCapacity = 20;

  // Called for every message that left the modem.
  using SentHook = std::function<void(const SentSms&)>;
  void SetSentHook(SentHook hook) { sentHook_ = std::move(hook); }

  // Replies for every command completed by these bytes, in order. A reply
  // starts with the echo of its command when echo is on.
  std::vector<std::string> Feed(const std::string& bytes);

  // A fixed reply instead of the normal one for commands starting with prefix
  // (compared without case); an empty reply makes the modem ignore them.
  void SetReplyOverride(const std::string& prefix, const std::string& reply);
  void ClearReplyOverrides() { overrides_.clear(); }
  // When set, a message text is answered with this instead of being sent.
  void SetSendFailure(const std::string& reply) { sendFailure_ = reply; }
  void SetEcho(bool on) { echo_ = on; }
  // Whether the last AT+CNMI asked for +CMTI on every message stored.
  bool Announces() const { return announces_; }
  // A modem that knows PDU mode only: AT+CMGF=1 is an error.
  void SetTextModeRefused(bool on) { textModeRefused_ = on; }
  bool PduMode() const { return pduMode_; }

  // Stores into the first free cell; 0 when the memory is full.
  int Store(Memory memory, const StoredSms& sms);
  void StoreAt(Memory memory, int cell, const StoredSms& sms);
  std::optional<StoredSms> Cell(Memory memory, int cell) const;
  int Used(Memory memory) const;
  Memory ReadMemory() const { return readMemory_; }
  bool Echo() const { return echo_; }
  bool FullHeader() const { return fullHeader_; }

  const std::vector<SentSms>& Sent() const { return sent_; }
  const std::vector<std::string>& Commands() const { return commands_; }

 private:
  std::string Execute(const std::string& line);
  std::string CompleteText(const std::string& text);
  std::string Cpms(const std::string& args);
  std::string Cmgr(const std::string& args);
  std::string Csdh(const std::string& command);
  std::string Cmgd(const std::string& args);
  std::string Cmgs(const std::string& args);
  std::string Cnmi(const std::string& args);
  std::string CmgrPdu(StoredSms& sms, const std::string& status);
  std::string CompletePdu(const std::string& hex, const std::string& echo);
  std::map<int, StoredSms>& Cells(Memory memory) { return memories_[static_cast<int>(memory)]; }

  std::map<int, StoredSms> memories_[2];
  Memory readMemory_ = Memory::kSim;
  bool echo_ = true;
  bool pduMode_ = false;
  bool textModeRefused_ = false;
  size_t pendingLength_ = 0;
  bool fullHeader_ = false;
  bool announces_ = false;
  std::string line_;
  bool awaitingText_ = false;
  std::string pendingNumber_;
  int nextReference_ = 1;
  std::vector<std::pair<std::string, std::string>> overrides_;
  std::string sendFailure_;
  std::vector<SentSms> sent_;
  std::vector<std::string> commands_;
  SentHook sentHook_;
};

}  // namespace modem_sim
