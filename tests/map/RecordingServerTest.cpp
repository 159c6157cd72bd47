// The recording server's wait is what every threaded map test synchronises
// on: a wait that misses a request hangs those tests for their whole limit.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "map/HttpClient.h"
#include "map/RecordingServer.h"

using namespace std::chrono_literals;

namespace {

TEST(RecordingServer, WaitLooksAtWhatArrivedEvenWithoutTimeLeft) {
  RecordingServer server;
  EXPECT_FALSE(server.WaitForRequests(1, 0ms));
  HttpClient client;
  client.Get(server.base() + "/a", "", 0);

  EXPECT_TRUE(server.WaitForRequests(1, 0ms)) << "a zero limit still looks";
  EXPECT_TRUE(server.WaitForRequests(1, -5ms)) << "so does a deadline already behind";
  EXPECT_FALSE(server.WaitForRequests(2, 0ms));
}

TEST(RecordingServer, WaitEndsWhenTheAwaitedRequestArrives) {
  RecordingServer server;
  auto sent = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(100ms);
    HttpClient client;
    client.Get(server.base() + "/a", "", 0);
    client.Get(server.base() + "/b", "", 0);
  });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(server.WaitForRequests(2, 60s));
  // Loose: only a wait that sleeps through the arrival takes anywhere near the limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  sent.get();
  EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
