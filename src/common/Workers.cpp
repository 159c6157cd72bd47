#include "common/Workers.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
// Never destroyed: a late worker may still finish, and take the lock, while
// the program exits and runs static destructors.
std::mutex& gMutex = *new std::mutex;
std::condition_variable& gCv = *new std::condition_variable;
int gRunning = 0;
}  // namespace

bool StartWorker(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    ++gRunning;
  }
  try {
    std::thread([fn = std::move(fn)]() {
      fn();
      std::lock_guard<std::mutex> lock(gMutex);
      --gRunning;
      gCv.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> lock(gMutex);
    --gRunning;
    return false;
  }
  return true;
}

int RunningWorkers() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gRunning;
}

bool WaitForWorkers(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(gMutex);
  return gCv.wait_for(lock, limit, [] { return gRunning == 0; });
}
