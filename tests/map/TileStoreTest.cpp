/*
 * Checks the path of a map tile from an HTTP reply to a file in the cache folder, and what is
 * reported along the way. The fixture joins a temporary working folder, a local server with
 * scripted replies and a real client, and a recorder counts the download hooks as they fire. Tests
 * script a reply, run one download against the shared stop flag, then compare the files on disk
 * with the recorded counts. Replies must be scripted before the download that asks for them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>

#include "map/HttpClient.h"
#include "map/RecordingServer.h"
#include "map/TileRequest.h"
#include "map/TileStore.h"
#include "support/TempWorkDir.h"

using namespace std::chrono_literals;

namespace {

// Counts regular files at any depth, so a stray temporary file shows up too. The folder must
// exist, because the directory iterator throws otherwise.
size_t FilesUnder(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

struct Recorder {
  int64_t traffic = 0;
  int trafficCalls = 0;
  int accepted = 0;
  // The hooks capture this recorder by pointer, so it must outlive each download that uses them.
  // Two sets of hooks from one recorder add to the same counts.
  TileDownloadHooks Hooks() {
    TileDownloadHooks hooks;
    hooks.addTraffic = [this](int64_t bytes) {
      traffic += bytes;
      ++trafficCalls;
    };
    hooks.bodyAccepted = [this] { ++accepted; };
    return hooks;
  }
};

class TileDownloadTest : public ::testing::Test {
 protected:
  TileDownloadTest() {
    // The placeholder goes first because create_directory makes a single level and needs sat to
    // exist. It is also the one file that FilesUnder("sat") finds when a download leaves nothing
    // behind.
    dir.write("sat/empty.jpg", "placeholder");
    std::filesystem::create_directory("sat/map");
  }
  TileDownload Request(const std::string& path, const std::string& cachePath) {
    // The last two fields are the proxy's host and port, as the proxy case further down fills
    // them.
    return TileDownload{server.base() + path, cachePath, "", 0};
  }

  TempWorkDir dir;
  RecordingServer server;
  HttpClient client;
  // Atomic because one test sets it while a download reads it on another thread.
  std::atomic<bool> stop{false};
  Recorder recorder;
};

ScriptedReply Body(std::string body, int status = 200) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

}  // namespace

TEST(TileStore, WritesWholeBodyButNeverCreatesFolders) {
  TempWorkDir dir;
  std::filesystem::create_directory("sat");
  // The explicit length of 15 keeps the zero byte and what follows it; without it the string would
  // end after 8 bytes.
  std::string body("\xFF\xD8 tile \0 bytes", 15);
  EXPECT_TRUE(StoreTile("sat/trs.jpg", body));
  EXPECT_EQ(dir.read("sat/trs.jpg"), body);
  // The second body is shorter than the first, so leftover bytes of the old file would show in the
  // comparison.
  EXPECT_TRUE(StoreTile("sat/trs.jpg", "newer"));
  EXPECT_EQ(dir.read("sat/trs.jpg"), "newer");
  EXPECT_FALSE(StoreTile("sat/map/18_1_2.png", "png"));
  EXPECT_FALSE(std::filesystem::exists("sat/map"));
  EXPECT_EQ(FilesUnder("sat"), 1u);

  EXPECT_TRUE(CachedTileExists("sat/trs.jpg"));
  EXPECT_FALSE(CachedTileExists("sat/none.jpg"));
  // A folder exists on disk but does not count as a cached tile.
  EXPECT_FALSE(CachedTileExists("sat"));
}

TEST_F(TileDownloadTest, StoresTheBodyUnderTheTileUserAgent) {
  std::string body("\x89PNG street tile", 16);
  // Replies are scripted by path alone; the query string of the request plays no part in the
  // match.
  server.Script("/mt", Body(body));
  std::string path = TileCachePath("map/18_103503_43131", ".png");
  dir.write(path, "an older copy");  // downloads overwrite what the cache holds
  EXPECT_TRUE(
      DownloadTileToCache(client, Request("/mt?v=w2.43&x=103503&y=43131&zoom=0", path), stop, recorder.Hooks()));
  EXPECT_EQ(dir.read("sat/map/18_103503_43131.png"), body);
  EXPECT_EQ(recorder.traffic, static_cast<int64_t>(body.size()));
  EXPECT_EQ(recorder.accepted, 1);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("user-agent"), kTileUserAgent);
  EXPECT_EQ(client.UserAgent(), kTileUserAgent) << "the tile user agent stays for later requests";
}

TEST_F(TileDownloadTest, FailedRepliesLeaveNoFileAndCountNothing) {
  server.Script("/missing", Body("no such tile", 404));
  server.Script("/moved", Body("moved", 302));
  ScriptedReply cut = Body(std::string(2000, 'c'));
  cut.ending = ScriptedReply::Ending::kCloseEarly;
  // Only 500 of the 2000 bytes are sent before the connection closes, so the client sees an
  // incomplete body despite status 200.
  cut.sentBytes = 500;
  server.Script("/cut", cut);
  for (const char* path : {"/missing", "/moved", "/cut"}) {
    EXPECT_FALSE(DownloadTileToCache(client, Request(path, "sat/t.jpg"), stop, recorder.Hooks())) << path;
  }
  EXPECT_EQ(recorder.trafficCalls, 0);
  EXPECT_EQ(recorder.accepted, 0);
  EXPECT_FALSE(dir.exists("sat/t.jpg"));
  EXPECT_EQ(FilesUnder("sat"), 1u);
}

TEST_F(TileDownloadTest, BodyThatArrivedBeforeAStopIsCountedButNotSaved) {
  server.Script("/kh", Body("whole tile"));
  stop = true;
  EXPECT_FALSE(DownloadTileToCache(client, Request("/kh?v=24&t=t", "sat/t.jpg"), stop, recorder.Hooks()));
  // All 10 bytes of "whole tile" are counted although the stop flag was set beforehand: traffic is
  // added before the flag prevents saving, and bodyAccepted comes after that point.
  EXPECT_EQ(recorder.traffic, 10);
  EXPECT_EQ(recorder.accepted, 0);
  EXPECT_FALSE(dir.exists("sat/t.jpg"));
}

TEST_F(TileDownloadTest, StopDuringTheTransferBreaksItOff) {
  ScriptedReply stalled = Body(std::string(4000, 's'));
  stalled.ending = ScriptedReply::Ending::kStall;
  stalled.sentBytes = 1000;
  server.Script("/kh", stalled);
  // The task uses the fixture by reference. A future from std::async waits for its task when
  // destroyed, so these references stay valid even if an assertion leaves the test early.
  auto pending = std::async(std::launch::async, [&] {
    return DownloadTileToCache(client, Request("/kh?v=24&t=t", "sat/t.jpg"), stop, recorder.Hooks());
  });
  // Waiting for the request makes sure the transfer is under way; the pause after it gives the
  // first 1000 bytes time to arrive.
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  std::this_thread::sleep_for(100ms);
  // The flag is set before the disconnect, so the download already finds it set when its broken
  // transfer returns.
  stop = true;
  client.Disconnect();
  // The bounded wait comes before get(), which would otherwise block for as long as the transfer
  // hangs.
  ASSERT_EQ(pending.wait_for(3s), std::future_status::ready);
  EXPECT_FALSE(pending.get());
  EXPECT_EQ(recorder.trafficCalls, 0);
  EXPECT_FALSE(dir.exists("sat/t.jpg"));
}

TEST_F(TileDownloadTest, RefusedBodyAndMissingFolderFail) {
  server.Script("/kh", Body("<html>quota exceeded</html>"));
  TileDownloadHooks hooks = recorder.Hooks();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // refuses HTML pages.
  hooks.accept = [](const std::string& body) { return body.rfind("<html>", 0) != 0; };
  EXPECT_FALSE(DownloadTileToCache(client, Request("/kh?v=24&t=t", "sat/t.jpg"), stop, hooks));
  EXPECT_FALSE(dir.exists("sat/t.jpg"));
  EXPECT_EQ(recorder.trafficCalls, 1) << "a refused body was still received";

  // The folder is still empty here, which std::filesystem::remove requires of a directory.
  std::filesystem::remove("sat/map");
  server.Script("/mt", Body("png"));
  EXPECT_FALSE(DownloadTileToCache(client, Request("/mt?x=1", "sat/map/3_1_1.png"), stop, recorder.Hooks()));
  EXPECT_FALSE(std::filesystem::exists("sat/map"));
  // The count rises from 1 to 2 because the body was received in full before storing it failed.
  EXPECT_EQ(recorder.trafficCalls, 2);
}

// The fault a cell's placeholder stands for, from each step that can fail; a
// stopped download is the user's own doing and says nothing.
TEST_F(TileDownloadTest, AFailedDownloadSaysWhyUnlessItWasStopped) {
  server.Script("/missing", Body("no such tile", 404));
  server.Script("/kh", Body("<html>quota exceeded</html>"));
  server.Script("/mt", Body("png"));
  std::filesystem::remove("sat/map");
  // A server that lives only inside this lambda yields a port number on which nothing listens once
  // it is gone. The server and proxy cases both use it.
  const int closed = [] {
    RecordingServer gone;
    return gone.port();
  }();
  struct Case {
    const char* name;
    TileDownload request;
    bool stopped;
    bool failed;
    CellFailureKind kind;
    long status;
  } const cases[] = {
      {"status", Request("/missing", "sat/t.jpg"), false, true, CellFailureKind::kHttpStatus, 404},
      {"refused body", Request("/kh?v=24&t=t", "sat/t.jpg"), false, true, CellFailureKind::kNotAPicture, 200},
      {"no cache folder", Request("/mt?x=1", "sat/map/3_1_1.png"), false, true, CellFailureKind::kNotCached, 0},
      {"server down", TileDownload{"http://127.0.0.1:" + std::to_string(closed) + "/kh", "sat/t.jpg", "", 0}, false,
       true, CellFailureKind::kNoConnection, 0},
      {"proxy down", TileDownload{server.base() + "/kh", "sat/t.jpg", "127.0.0.1", closed}, false, true,
       CellFailureKind::kProxyRefused, 0},
      {"stopped", Request("/missing", "sat/t.jpg"), true, false, CellFailureKind::kTransfer, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set afresh for each case, since the flag belongs to the fixture and keeps its value between
    // rounds.
    stop = c.stopped;
    std::vector<CellFailure> failures;
    TileDownloadHooks hooks = recorder.Hooks();
    hooks.accept = [](const std::string& body) { return body.rfind("<html>", 0) != 0; };
    hooks.failed = [&](const CellFailure& f) { failures.push_back(f); };
    EXPECT_FALSE(DownloadTileToCache(client, c.request, stop, hooks));
    // This must end the test on a mismatch, because the checks below index the first failure. The
    // stopped case expects an empty list, so its kind and status are never compared.
    ASSERT_EQ(failures.size(), c.failed ? 1u : 0u);
    if (!c.failed) continue;
    EXPECT_EQ(failures[0].kind, c.kind);
    EXPECT_EQ(failures[0].status, c.status);
  }
}
