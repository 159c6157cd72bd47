#pragma once
// The computer's time zone (TZ) as a test sets it, for the lifetime of the object.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ComputerTimeZone {
 public:
  explicit ComputerTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ComputerTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ComputerTimeZone(const ComputerTimeZone&) = delete;
  ComputerTimeZone& operator=(const ComputerTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};
