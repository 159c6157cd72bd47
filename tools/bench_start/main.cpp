// plover-bench-start [runs]
//
// Starts a virtual display, then, runs times each and alternately, Plover in
// a working folder staged from data/ as ./run.sh stages it, and a bare Qt
// window; each time from the fork to the map notification of the process's
// first top-level window. Prints the medians, their ratio and the machine's
// load. The session bus is left out of both, as it is on a desktop without
// one: a keyring that takes its time is read after the window shows anyway.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "plover-bench-start: %s\n", why.c_str());
  std::exit(1);
}

// Xvfb on a display it picks itself and names on a pipe.
struct VirtualDisplay {
  pid_t pid = 0;
  std::string name;
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) Fail("no pipe");
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) Fail("Xvfb did not start");
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char buffer[32] = {};
    pollfd wanted{fds[0], POLLIN, 0};
    if (poll(&wanted, 1, 10000) != 1 || read(fds[0], buffer, sizeof buffer - 1) <= 0) Fail("Xvfb named no display");
    close(fds[0]);
    name = ":" + std::string(buffer).substr(0, std::string(buffer).find('\n'));
  }
  ~VirtualDisplay() {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};

// data/ copied as ./run.sh copies it; git's placeholders stay behind.
void StageInstallation(const fs::path& folder) {
  const fs::path data = PLOVER_DATA_DIR;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
    const fs::path to = folder / fs::relative(entry.path(), data);
    if (entry.is_directory()) {
      fs::create_directories(to);
    } else if (entry.path().filename() != ".keep" && entry.path().filename() != ".gitattributes") {
      fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    }
  }
}

long PidOf(Display* display, Window window) {
  const Atom wmPid = XInternAtom(display, "_NET_WM_PID", True);
  if (wmPid == None) return -1;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left, &data) ==
          Success &&
      data && items == 1 && format == 32) {
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

// Seconds from the fork of program to the map of its first top-level window.
double TimeToWindow(Display* display, const std::string& displayName, const std::string& program,
                    const fs::path& folder) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);  // what came before this start is not its window
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kept = *e;
    if (kept.rfind("DISPLAY=", 0) == 0 || kept.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
        kept.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) {
      continue;
    }
    env.push_back(kept);
  }
  env.push_back("DISPLAY=" + displayName);
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const auto start = Clock::now();
  if (posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) Fail("could not start " + path);
  posix_spawn_file_actions_destroy(&actions);
  fs::current_path(previous);
  double seconds = -1;
  const auto limit = start + std::chrono::seconds(30);
  while (seconds < 0 && Clock::now() < limit) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && PidOf(display, event.xmap.window) == child) {
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        break;
      }
    }
    if (seconds >= 0) break;
    pollfd wanted{ConnectionNumber(display), POLLIN, 0};
    poll(&wanted, 1, 5);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (seconds < 0) Fail(path + " showed no window within 30 s");
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::string loadBefore = Load();
  VirtualDisplay screen;
  Display* display = XOpenDisplay(screen.name.c_str());
  if (!display) Fail("cannot open display " + screen.name);
  const fs::path root = fs::temp_directory_path() / ("plover-bench-start-" + std::to_string(getpid()));
  std::vector<double> plover, bare;
  for (int i = 0; i < runs + 1; ++i) {
    // Each start in a folder of its own, fresh from data/, as a first start is.
    const fs::path folder = root / std::to_string(i);
    StageInstallation(folder);
    const double p = TimeToWindow(display, screen.name, PLOVER_PROGRAM, folder);
    const double b = TimeToWindow(display, screen.name, PLOVER_BARE_WINDOW, folder);
    if (i == 0) continue;  // the first of each warms the file cache and the fonts
    plover.push_back(p);
    bare.push_back(b);
  }
  XCloseDisplay(display);
  fs::remove_all(root);
  const double pm = Median(plover), bm = Median(bare);
  std::printf("%d starts of each on a virtual display, medians; load before %s, after %s\n", runs, loadBefore.c_str(),
              Load().c_str());
  std::printf("%-34s %8.1f ms\n", "Plover, start to window mapped", pm * 1000);
  std::printf("%-34s %8.1f ms\n", "bare Qt window, the same", bm * 1000);
  std::printf("Plover / bare window: %.2f\n", pm / bm);
  return 0;
}
