#pragma once
// How long a target waits before it tries again: doubling from the first
// delay up to the cap, each wait shortened by a random part of the jitter so
// that the installations of a server that was down do not all come back in
// the same second. The cap is what a report may wait, at most, after its
// target is back; one connection attempt in 15 s costs a server nothing.
#include <chrono>

struct BackoffPolicy {
  std::chrono::milliseconds first{1000};
  std::chrono::milliseconds cap{15000};
  double jitter = 0.25;  // a wait is between (1 - jitter) and 1 times its full length
};

// The wait after the failures-th failure in a row (from 1); random is in [0, 1).
std::chrono::milliseconds RetryDelay(const BackoffPolicy& policy, int failures, double random);
