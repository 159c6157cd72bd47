// The Forward.* sections of plover.ini as a user may have written them: any
// bytes. Whatever becomes a target is one the senders can use as it stands:
// a plain name, an http or https address without a login, a broker with a
// host and a port, TLS not half switched off, and never a password.
#include "FuzzSupport.h"
#include "forward/ForwardConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WriteScratchFile(data, size);
  const ForwardConfig config = LoadForwardConfig(ScratchFilePath());
  for (const std::string& problem : config.problems) FUZZ_CHECK(!problem.empty());
  for (const ForwardTargetConfig& t : config.targets) {
    FUZZ_CHECK(!t.name.empty() && t.name.size() <= 40);
    FUZZ_CHECK(t.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") ==
               std::string::npos);
    FUZZ_CHECK(t.password.empty());
    if (t.kind == ForwardKind::kOsmAnd) {
      FUZZ_CHECK(t.url.rfind("http://", 0) == 0 || t.url.rfind("https://", 0) == 0);
      const size_t start = t.url.find("//") + 2;
      const size_t end = t.url.find('/', start);
      const std::string authority = t.url.substr(start, end == std::string::npos ? end : end - start);
      FUZZ_CHECK(authority.find('@') == std::string::npos);
      FUZZ_CHECK(!t.Address().empty());
    } else {
      FUZZ_CHECK(!t.host.empty());
      FUZZ_CHECK(t.port > 0 && t.port < 65536);
      FUZZ_CHECK(t.tls || t.caFile.empty());
      FUZZ_CHECK(!t.topicUser.empty());
      FUZZ_CHECK(t.protocol == 4 || t.protocol == 5);
    }
  }
  return 0;
}
