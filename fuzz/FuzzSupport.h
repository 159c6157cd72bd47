#pragma once
// Small helpers shared by the fuzzers: cutting one input into several texts,
// a scratch file for readers that take a path, and a check that aborts so
// libFuzzer keeps the input that broke an invariant.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

// Reads the input as texts separated by NUL bytes; the last one takes the rest.
class FuzzParts {
 public:
  FuzzParts(const uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  std::string Next() {
    std::size_t end = rest_.find('\0');
    std::string part(rest_.substr(0, end));
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return part;
  }
  std::string Rest() {
    std::string part(rest_);
    rest_ = {};
    return part;
  }
  bool Empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// A file of this process's own in the temporary folder, removed at exit.
const std::string& ScratchFilePath();
void WriteScratchFile(const uint8_t* data, std::size_t size);
