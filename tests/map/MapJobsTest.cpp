// The jobs of a map build: as many at once as the board allows, the others
// waiting for a thread, every result handed over whole, and the board's end
// waiting for all of them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "map/MapJobs.h"

namespace {

using namespace std::chrono_literals;

// Each of count jobs arrives and waits, a second at most, for all to be there.
class Meeting {
 public:
  explicit Meeting(int count) : count_(count) {}
  bool Arrive() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    all_.notify_all();
    return all_.wait_for(lock, 1s, [this] { return arrived_ >= count_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_;
  const int count_;
  int arrived_ = 0;
};

// Two tiles must be on their way at once even when the board's one thread has
// just finished a job and not yet gone back to wait for the next: a board that
// counted that thread as free for both would run them one after the other.
TEST(MapJobs, JobsUpToTheLimitRunAtOnce) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    MapJobs jobs(2);
    MapJobs::Job<int> first = jobs.Start<int>([] { return 1; });
    EXPECT_EQ(first.Take(), 1);
    Meeting meeting(2);
    MapJobs::Job<bool> a = jobs.Start<bool>([&] { return meeting.Arrive(); });
    MapJobs::Job<bool> b = jobs.Start<bool>([&] { return meeting.Arrive(); });
    EXPECT_TRUE(a.Take());
    EXPECT_TRUE(b.Take());
  }
}

TEST(MapJobs, JobsOverTheLimitWaitAndTheEndWaitsForAll) {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<int> finished{0};
  {
    MapJobs jobs(2);
    for (int i = 0; i < 6; ++i) {
      // Handles dropped at once: the board still runs the job and waits for it.
      jobs.Start<int>([&] {
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(20ms);
        --running;
        ++finished;
        return 0;
      });
    }
  }
  EXPECT_EQ(finished.load(), 6);
  EXPECT_EQ(most.load(), 2);
}

TEST(MapJobs, WaitUntilWakesWhenAJobEnds) {
  MapJobs jobs(2);
  MapJobs::Job<std::string> slow = jobs.Start<std::string>([] {
    std::this_thread::sleep_for(100ms);
    return std::string("slow");
  });
  MapJobs::Job<std::string> quick = jobs.Start<std::string>([] { return std::string("quick"); });
  jobs.WaitUntil([&] { return slow.Done() || quick.Done(); });
  EXPECT_TRUE(quick.Done());
  EXPECT_FALSE(slow.Done());
  EXPECT_EQ(quick.Take(), "quick");
  EXPECT_FALSE(quick.Started()) << "taken";
  EXPECT_EQ(slow.Take(), "slow");
  const MapJobs::Job<int> never;
  EXPECT_FALSE(never.Started());
  EXPECT_FALSE(never.Done());
}

}  // namespace
