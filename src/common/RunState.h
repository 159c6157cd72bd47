#pragma once
// Flags and the map origin that the window thread shares with worker threads.
// Each is read and written atomically and needs no lock.
#include <atomic>
#include <cstdint>

struct RunState {
  std::atomic<bool> StopRequested{false};
  std::atomic<bool> PhoneConnected{false};
  std::atomic<bool> PollBusy{false};
  // The window is closing: a pass stops before its next exchange with the
  // phone, so the close waits only for the one in flight.
  std::atomic<bool> LinkClosing{false};
};

// World pixel of the top-left corner of the 3 x 3 view and its zoom level.
// MapOriginX == 0 means no view has been shown yet.
struct MapOrigin {
  std::atomic<int32_t> MapOriginX{0};
  std::atomic<int32_t> MapOriginY{0};
  std::atomic<int32_t> MapZoom{0};
};
