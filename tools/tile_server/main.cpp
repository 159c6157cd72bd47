// plover-tile-server --port N [--bind 127.0.0.1] [--max-age SECONDS] [--log FILE]
//
// Answers the satellite request ".../kh?v=..&t=<quadtree key>" with a JPEG,
// the street-map request ".../mt?v=w..&x=..&y=..&zoom=.." with a PNG, both at
// any path prefix, and "/g/addr.pl?B=..&L=.." with an address text in code
// page 1251. Prints "listening <port>" once it accepts connections.
//
// Template paths (TemplatePath.h) are answered as a public tile service
// answers them: with an ETag, a Last-Modified date and "Cache-Control:
// max-age=<--max-age, default 86400>", and with 304 and no body to a request
// whose If-None-Match holds the tile's tag, or, without If-None-Match, whose
// If-Modified-Since repeats the date. --log appends every request line and its
// headers to FILE, a blank line after each, so a test or a person can see what
// a client sent.
#include <httplib.h>

#include <QGuiApplication>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "TemplatePath.h"
#include "TileArt.h"
#include "common/Cp1251.h"
#include "common/Mailbox.h"

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool ParseInt(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  value = v;
  return true;
}

bool ParseDouble(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// Fonts and painting belong to the application's thread; the server's
// threads hand the drawing over and wait for it. A job goes through a queue
// under a mutex of our own, and the wake-up through the application thread's
// mailbox, whose hand-over a race checker can see.
struct DrawJob {
  TileId tile;
  bool satellite = false;
  std::promise<std::string> drawn;
};

std::mutex drawMutex;
std::deque<std::shared_ptr<DrawJob>> drawQueue;
bool drawingClosed = false;
// The application thread's mailbox, set before the server listens.
std::optional<Mailbox::Outlet> appThread;

std::shared_ptr<DrawJob> NextDrawJob() {
  std::lock_guard<std::mutex> lock(drawMutex);
  if (drawQueue.empty()) return nullptr;
  std::shared_ptr<DrawJob> job = drawQueue.front();
  drawQueue.pop_front();
  return job;
}

void DrawQueuedTiles() {
  while (std::shared_ptr<DrawJob> job = NextDrawJob())
    job->drawn.set_value(EncodeImage(DrawTile(job->tile, job->satellite), job->satellite ? "JPG" : "PNG"));
}

// Jobs left when the application ends lose their promise, so their threads answer 500 instead of waiting.
void CloseDrawing() {
  std::lock_guard<std::mutex> lock(drawMutex);
  drawingClosed = true;
  drawQueue.clear();
}

std::string DrawOnAppThread(const TileId& tile, bool satellite) {
  std::future<std::string> bytes;
  {
    auto job = std::make_shared<DrawJob>();
    job->tile = tile;
    job->satellite = satellite;
    bytes = job->drawn.get_future();
    std::lock_guard<std::mutex> lock(drawMutex);
    if (drawingClosed) return {};
    drawQueue.push_back(std::move(job));
  }
  appThread->Post(&DrawQueuedTiles);
  try {
    return bytes.get();
  } catch (const std::future_error&) {
    return {};  // the application ended before drawing: the caller answers 500
  }
}

// Every tile drawn by this server is the same at every start, so fixed validators are true ones.
constexpr char kLastModified[] = "Mon, 01 Jan 2024 00:00:00 GMT";
int64_t maxAgeSeconds = 86400;

std::string TagOf(const TemplateTileRequest& request) {
  return "\"" + std::to_string(request.tile.level - 1) + "-" + std::to_string(request.tile.x) + "-" +
         std::to_string(request.tile.y) + (request.jpeg ? "-jpg" : "-png") + "\"";
}

// "\"a\", W/\"b\"" holds "\"b\"": a weak tag is as good as a strong one for a picture that never changes.
bool TagListHolds(const std::string& list, const std::string& tag) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string item = list.substr(start, comma - start);
    const size_t first = item.find_first_not_of(' ');
    item = first == std::string::npos ? std::string() : item.substr(first, item.find_last_not_of(' ') - first + 1);
    if (item.rfind("W/", 0) == 0) item = item.substr(2);
    if (item == tag || item == "*") return true;
    start = comma + 1;
  }
  return false;
}

bool NotModified(const httplib::Request& request, const std::string& tag) {
  if (request.has_header("If-None-Match")) return TagListHolds(request.get_header_value("If-None-Match"), tag);
  return request.get_header_value("If-Modified-Since") == kLastModified;
}

void AnswerTemplate(const httplib::Request& request, const TemplateTileRequest& tile, httplib::Response& response) {
  const std::string tag = TagOf(tile);
  response.set_header("ETag", tag);
  response.set_header("Last-Modified", kLastModified);
  response.set_header("Cache-Control", "max-age=" + std::to_string(maxAgeSeconds));
  if (NotModified(request, tag)) {
    response.status = 304;
    return;
  }
  std::string bytes = DrawOnAppThread(tile.tile, tile.jpeg);
  if (bytes.empty()) {
    response.status = 500;
    return;
  }
  response.set_content(bytes, tile.jpeg ? "image/jpeg" : "image/png");
}

std::mutex logMutex;
std::FILE* requestLog = nullptr;

void LogRequest(const httplib::Request& request, const httplib::Response&) {
  std::lock_guard lock(logMutex);
  if (!requestLog) return;
  std::string entry = request.method + " " + request.target + "\n";
  for (const auto& [name, value] : request.headers) {
    // httplib adds these itself; they were never on the wire.
    if (name == "LOCAL_ADDR" || name == "LOCAL_PORT" || name == "REMOTE_ADDR" || name == "REMOTE_PORT") continue;
    entry += name + ": " + value + "\n";
  }
  entry += "\n";
  std::fwrite(entry.data(), 1, entry.size(), requestLog);
  std::fflush(requestLog);
}

std::string AddressText(const httplib::Request& request) {
  double lat = 0, lon = 0;
  if (!ParseDouble(request.get_param_value("B"), lat) || !ParseDouble(request.get_param_value("L"), lon)) {
    return ToCp1251(QString::fromUtf8("Адрес не определён"));
  }
  int house = static_cast<int>(std::fabs(lat * 1000 + lon * 100)) % 200 + 1;
  return ToCp1251(QString::fromUtf8("Россия, г. Тестовск, ул. Меридианная, д. %1 (%2, %3)")
                      .arg(house)
                      .arg(lat, 0, 'f', 6)
                      .arg(lon, 0, 'f', 6));
}

void Answer(const httplib::Request& request, httplib::Response& response) {
  // Through a proxy the path is the whole absolute address; the endings still tell the forms apart.
  const std::string& path = request.path;
  if (EndsWith(path, "/g/addr.pl")) {
    response.set_content(AddressText(request), "text/plain; charset=windows-1251");
    return;
  }
  if (std::optional<TemplateTileRequest> tile = TileFromTemplatePath(path)) {
    AnswerTemplate(request, *tile, response);
    return;
  }
  std::optional<TileId> tile;
  bool satellite = EndsWith(path, "/kh") || path == "kh";
  if (satellite) {
    tile = TileFromQuadKey(request.get_param_value("t"));
  } else if (EndsWith(path, "/mt") || path == "mt") {
    int64_t x = 0, y = 0, zoom = 0;
    if (ParseInt(request.get_param_value("x"), x) && ParseInt(request.get_param_value("y"), y) &&
        ParseInt(request.get_param_value("zoom"), zoom) && zoom >= -2 && zoom <= 17) {
      tile = TileFromStreetMap(x, y, static_cast<int>(zoom));
    }
  }
  if (!tile) {
    response.status = 404;
    response.set_content("no such tile\n", "text/plain");
    return;
  }
  std::string bytes = DrawOnAppThread(*tile, satellite);
  if (bytes.empty()) {
    response.status = 500;
    return;
  }
  response.set_content(bytes, satellite ? "image/jpeg" : "image/png");
}

int Usage() {
  std::fprintf(stderr, "usage: plover-tile-server --port N [--bind 127.0.0.1] [--max-age SECONDS] [--log FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t port = -1;
  std::string bind = "127.0.0.1";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!ParseInt(argv[++i], port) || port < 0 || port > 65535) return Usage();
    } else if (arg == "--bind" && i + 1 < argc) {
      bind = argv[++i];
    } else if (arg == "--max-age" && i + 1 < argc) {
      if (!ParseInt(argv[++i], maxAgeSeconds) || maxAgeSeconds < 0) return Usage();
    } else if (arg == "--log" && i + 1 < argc) {
      requestLog = std::fopen(argv[++i], "a");
      if (!requestLog) {
        std::fprintf(stderr, "cannot open %s\n", argv[i]);
        return 1;
      }
    } else {
      return Usage();
    }
  }
  if (port < 0) return Usage();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  Mailbox mailbox(&app);
  appThread = mailbox.outlet();

  httplib::Server server;
  server.Get(".*", Answer);
  server.set_logger(LogRequest);
  server.set_tcp_nodelay(true);  // else every kept-alive reply waits for a delayed acknowledgement
  int bound = port == 0 ? server.bind_to_any_port(bind)
                        : (server.bind_to_port(bind, static_cast<int>(port)) ? static_cast<int>(port) : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "cannot listen on %s:%lld\n", bind.c_str(), static_cast<long long>(port));
    return 1;
  }
  std::thread listener([&] {
    server.listen_after_bind();
    appThread->Post([] { QCoreApplication::quit(); });
  });
  std::printf("listening %d\n", bound);
  std::fflush(stdout);
  int rc = app.exec();
  CloseDrawing();
  server.stop();
  listener.join();
  return rc;
}
