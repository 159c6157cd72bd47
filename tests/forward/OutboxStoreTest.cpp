// The outbox file: what it keeps, in which order, what it gives back, and
// what of it a power cut leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "ForwardTestSupport.h"
#include "PowerCutVfs.h"
#include "forward/OutboxStore.h"
#include "support/TempWorkDir.h"

namespace {

using Durability = OutboxStore::Durability;

std::unique_ptr<OutboxStore> OpenOrFail(const std::string& path, Durability durability, const std::string& vfs = {}) {
  std::string why;
  auto store = OutboxStore::Open(path, durability, why, vfs);
  // EXPECT only records the failure and the null pointer is still returned, so callers check the
  // result with ASSERT_TRUE before using it.
  EXPECT_TRUE(store) << why;
  return store;
}

std::vector<OutboxRow> AllRows(OutboxStore& store, const std::string& target,
                               const std::vector<std::string>& skip = {}) {
  std::vector<OutboxRow> rows;
  std::string why;
  // Rows gives the rows whose seq is above the second argument, so 0 starts at the oldest. The
  // limit of 1000 is far above the 20 reports the largest test here adds.
  EXPECT_TRUE(store.Rows(target, 0, 1000, skip, rows, why)) << why;
  return rows;
}

TEST(OutboxStore, KeepsEachReportPerTargetInOrderUntilRemoved) {
  TempWorkDir dir;
  auto store = OpenOrFail("outbox.db", Durability::kFull);
  ASSERT_TRUE(store);
  const ForwardReport a = TestReport("+79161234567", 55.753428, 37.612686, 100, 12.5, "012.5 km/h");
  // Takes the edge cases: negative latitude, no speed, text that is not valid UTF-8 and no current
  // fix.
  const ForwardReport b = TestReport("89160000000", -33.899994, 151.209297, 101, std::nullopt, "\xed\xe5\xf2", false);
  std::vector<bool> added;
  std::string why;
  ASSERT_TRUE(store->Add({"traccar", "home"}, a, added, why)) << why;
  // One flag for each target, in the order of the names passed in.
  EXPECT_EQ(added, (std::vector<bool>{true, true}));
  ASSERT_TRUE(store->Add({"traccar", "home"}, b, added, why)) << why;
  ASSERT_TRUE(store->Add({"traccar", "home"}, a, added, why)) << why;
  EXPECT_EQ(added, (std::vector<bool>{false, false})) << "a report already waiting is not queued twice";

  const std::vector<OutboxRow> rows = AllRows(*store, "traccar");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_LT(rows[0].seq, rows[1].seq);
  const ForwardReport& back = rows[1].report;
  EXPECT_EQ(back.id, b.id);
  EXPECT_EQ(back.tracker, b.tracker);
  EXPECT_EQ(back.lat, b.lat);
  EXPECT_EQ(back.lon, b.lon);
  EXPECT_EQ(back.time, b.time);
  // A missing speed comes back as missing and not as 0, which would be a tracker standing still.
  EXPECT_EQ(back.speedKmh, std::nullopt);
  EXPECT_FALSE(back.currentFix);
  EXPECT_EQ(back.extra, b.extra) << "code page 1251 bytes come back as they went";
  EXPECT_EQ(rows[0].report.speedKmh, 12.5);

  EXPECT_EQ(AllRows(*store, "traccar", {"+79161234567"}).size(), 1u) << "a tracker set aside is left out";
  std::vector<OutboxRow> after;
  // Reading on from the last seq seen gives only what came after it, so a queue can be read in
  // pieces without repeats.
  ASSERT_TRUE(store->Rows("traccar", rows[0].seq, 10, {}, after, why));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].seq, rows[1].seq);

  ASSERT_TRUE(store->Remove(rows[0].seq, why)) << why;
  EXPECT_TRUE(store->Remove(rows[0].seq, why)) << "removing twice is no failure";
  EXPECT_EQ(store->Count("traccar"), 1);
  EXPECT_EQ(store->Count("home"), 2) << "each target keeps its own rows";
  EXPECT_EQ(store->Count("gone"), 0);

  // A report acknowledged and removed may come again (read anew after a
  // restart): it is queued again, and the target drops it by its id.
  ASSERT_TRUE(store->Add({"traccar"}, a, added, why));
  EXPECT_EQ(added, (std::vector<bool>{true}));
}

TEST(OutboxStore, WritesReportsDurablyAndAcknowledgementsCheaply) {
  TempWorkDir dir;
  auto full = OpenOrFail("outbox.db", Durability::kFull);
  auto normal = OpenOrFail("outbox.db", Durability::kNormal);
  ASSERT_TRUE(full && normal);
  EXPECT_EQ(full->JournalMode(), "wal");
  // SQLite's numbers for the synchronous setting: 2 is FULL, 1 is NORMAL. The setting belongs to a
  // connection while WAL mode belongs to the file, so both stores can have the same file open and
  // still differ.
  EXPECT_EQ(full->Synchronous(), 2);
  EXPECT_EQ(normal->JournalMode(), "wal");
  EXPECT_EQ(normal->Synchronous(), 1);
}

TEST(OutboxStore, KeepsItsInstallationIdAcrossOpens) {
  TempWorkDir dir;
  std::string first;
  {
    // The block closes the store, so the second open has to read the id from the file.
    auto store = OpenOrFail("outbox.db", Durability::kFull);
    ASSERT_TRUE(store);
    first = store->InstallationId();
  }
  EXPECT_EQ(first.size(), 32u);
  auto again = OpenOrFail("outbox.db", Durability::kNormal);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->InstallationId(), first);
  // The new folder becomes the working directory, so the same relative name now means a new file.
  TempWorkDir other;
  auto elsewhere = OpenOrFail("outbox.db", Durability::kFull);
  ASSERT_TRUE(elsewhere);
  EXPECT_NE(elsewhere->InstallationId(), first);
}

TEST(OutboxStore, RefusesAFileItCannotUseWithAReason) {
  TempWorkDir dir;
  dir.write("outbox.db", std::string(4096, 'x'));
  std::string why;
  EXPECT_FALSE(OutboxStore::Open("outbox.db", Durability::kFull, why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(dir.read("outbox.db"), std::string(4096, 'x')) << "a file that is not ours is left as it was";

  // Emptied so that the reason of the first refusal cannot pass for one of the second.
  why.clear();
  std::filesystem::create_directory("folder");
  EXPECT_FALSE(OutboxStore::Open("folder", Durability::kFull, why));
  EXPECT_FALSE(why.empty());
}

// After a power cut the disk holds only what was synced. With FULL every
// report Add returned for is there; the NORMAL row shows that the fixture
// does lose what was never synced, so the FULL row means something.
struct CutRow {
  const char* name;
  Durability durability;
  bool allSurvive;
};

class PowerCut : public testing::TestWithParam<CutRow> {};

TEST_P(PowerCut, LeavesEveryReportThatWasAdded) {
  TempWorkDir dir;
  // The saved images are found by comparing the start of their full paths with this text, so it
  // must be absolute and free of symbolic links. The closing slash keeps a neighbour whose name
  // merely begins alike from matching.
  const std::string folder = std::filesystem::canonical(dir.path()).string() + "/";
  std::vector<std::string> ids;
  auto store = OpenOrFail(folder + "outbox.db", GetParam().durability, PowerCutVfsName());
  ASSERT_TRUE(store);
  for (int i = 0; i < 20; ++i) {
    const ForwardReport r = TestReport("+79161234567", 55 + i * 0.001, 37.6, 1000 + i);
    std::vector<bool> added;
    std::string why;
    ASSERT_TRUE(store->Add({"traccar"}, r, added, why)) << why;
    ids.push_back(r.id);
  }
  // The power goes before the connection is closed.
  CopyWhatSurvivesAPowerCut(folder, folder + "after/");
  // Closing the last connection of a WAL database copies the log into the main file and syncs it.
  // Done before the copy, it would save the very reports the NORMAL row has to lose.
  store.reset();

  // Opened through the ordinary file layer: SQLite recovers from the copied files as it would
  // after a real restart.
  auto after = OpenOrFail(folder + "after/outbox.db", Durability::kFull);
  ASSERT_TRUE(after);
  std::vector<std::string> left;
  for (const OutboxRow& row : AllRows(*after, "traccar")) left.push_back(row.report.id);
  if (GetParam().allSurvive) {
    // Compares the order too, so the surviving reports must still stand in the queue as they were
    // added.
    EXPECT_EQ(left, ids);
  } else {
    // NORMAL does not sync the log at each commit, so fewer than the 20 added reports may be left;
    // how many is not fixed.
    EXPECT_LT(left.size(), ids.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Durability, PowerCut,
                         testing::Values(CutRow{"Full", Durability::kFull, true},
                                         CutRow{"NormalLosesWhatWasNotSynced", Durability::kNormal, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
