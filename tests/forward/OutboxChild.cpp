// A program that queues reports in an outbox and then waits to be killed:
//   forward_outbox_child FOLDER URL COUNT
// It forwards to the OsmAnd server at URL from FOLDER/outbox.db, queues
// COUNT reports of one tracker (the i-th at time 1797419109 + i), prints
// "queued COUNT" and waits, sending what it can, until it is killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "forward/Outbox.h"

int main(int argc, char** argv) {
  if (argc != 4 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: forward_outbox_child FOLDER URL COUNT\n");
    return 2;
  }
  ForwardTargetConfig target;
  target.name = "traccar";
  target.kind = ForwardKind::kOsmAnd;
  target.url = argv[2];
  OutboxOptions options;
  options.backoff = {std::chrono::milliseconds(20), std::chrono::milliseconds(200), 0.25};
  Outbox outbox({target}, options);
  if (!outbox.OpenError().empty()) {
    std::fprintf(stderr, "%s\n", outbox.OpenError().c_str());
    return 1;
  }
  outbox.Start();
  const int count = std::atoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    const ForwardReport report =
        MakeForwardReport("+79161234567", 55.75 + i * 0.0001, 37.61, "012.5 km/h", true, "", 1797419109 + i);
    std::string why;
    if (!outbox.Enqueue(report, &why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return 1;
    }
  }
  std::printf("queued %d\n", count);
  std::fflush(stdout);
  for (;;) pause();
}
