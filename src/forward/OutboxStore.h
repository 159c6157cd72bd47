#pragma once
// The outbox on disk: an SQLite database in WAL mode that holds every report
// not yet acknowledged by every target it is for, one row per target and
// report, in the order the reports came.
//
// Durability. A report is written with synchronous=FULL: the write-ahead
// log is on the disk when Add returns, so a report survives a crash, a
// kill -9 and a power cut. Acknowledgements are removed by the senders'
// connections with synchronous=NORMAL, which a crash or kill -9 cannot undo
// either; only a power cut can forget the last of them, and the report is
// then sent once more, which its stable id lets the target drop. Sending
// 10,000 queued reports thus costs no disk flush per report.
//
// Each connection is used from one thread at a time; several connections,
// in several threads, may share the file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forward/ForwardReport.h"

struct OutboxRow {
  int64_t seq = 0;  // increases with every row added
  std::string target;
  ForwardReport report;
};

class OutboxStore {
 public:
  enum class Durability { kFull, kNormal };

  // Opens or creates the file; nullptr with why (cp1251) when it cannot be
  // used. vfs names an SQLite VFS (tests); empty: the system's.
  static std::unique_ptr<OutboxStore> Open(const std::string& path, Durability durability, std::string& why,
                                           const std::string& vfs = {});
  ~OutboxStore();
  OutboxStore(const OutboxStore&) = delete;
  OutboxStore& operator=(const OutboxStore&) = delete;

  // The report for each target, in one transaction; a target that holds a
  // row with the same id already gets none. added[i] tells whether targets[i]
  // got a row. False with why when nothing was written.
  bool Add(const std::vector<std::string>& targets, const ForwardReport& report, std::vector<bool>& added,
           std::string& why);

  // Up to limit rows of target with seq above afterSeq, oldest first, leaving
  // out the trackers named in skipTrackers.
  bool Rows(const std::string& target, int64_t afterSeq, int limit, const std::vector<std::string>& skipTrackers,
            std::vector<OutboxRow>& rows, std::string& why);

  // The row is acknowledged; removing a row that is gone is no failure.
  bool Remove(int64_t seq, std::string& why);
  // The same for several rows, in one transaction: all or none.
  bool Remove(const std::vector<int64_t>& seqs, std::string& why);

  // How many rows wait for target; -1 when the count cannot be read.
  int64_t Count(const std::string& target);

  // A random id made when the file was created, kept with it: the MQTT
  // client ids of this installation come from it. Empty when it cannot be read.
  std::string InstallationId();

  // What the connection runs with, for tests: "wal", and 2 (FULL) or 1 (NORMAL).
  std::string JournalMode();
  int Synchronous();

 private:
  explicit OutboxStore(void* db) : db_(db) {}
  void* db_;  // sqlite3*
};

// The words for a failed SQLite call, cp1251: "диск переполнен", ...
std::string OutboxErrorText(int sqliteCode);
