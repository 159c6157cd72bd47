/*
 * Computes a retry wait by capped doubling, then cuts it by a random share.
 */
#include "forward/Backoff.h"

#include <algorithm>

std::chrono::milliseconds RetryDelay(const BackoffPolicy& policy, int failures, double random) {
  const long long cap = std::max<long long>(policy.cap.count(), 0);
  long long full = std::min(std::max<long long>(policy.first.count(), 0), cap);
  // Doubling stops at the cap, so a long outage never overflows.
  for (int i = 1; i < failures && full < cap; ++i) full = std::min(full * 2, cap);
  const double jitter = std::clamp(policy.jitter, 0.0, 1.0);
  // Jitter 0.25 and random 0.5 give 0.875, so 8000 ms becomes 7000.
  const double share = 1.0 - jitter * std::clamp(random, 0.0, 1.0);
  return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(full) * share));
}
