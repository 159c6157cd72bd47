// One fault of a tile server or proxy reads the same for a line in the
// original form and for a URL template, against real peers on 127.0.0.1: a
// closed port, the recording server (statuses, pictures, silence, a cut reply,
// a body too large), the recording server as a proxy that wants a password, a
// proxy that refuses to open a tunnel, and a server under a certificate
// nobody vouches for. The template's words name the source; the original
// form's never did.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/LegacyTileSource.h"
#include "map/RecordingServer.h"
#include "map/SourcePictures.h"
#include "map/TemplateTileSource.h"
#include "map/TileSourceLine.h"
#include "support/TempWorkDir.h"

using namespace std::chrono_literals;

namespace {

constexpr int32_t kX = 103503;
constexpr int32_t kY = 43131;
constexpr int32_t kLevel = 18;
constexpr char kLegacyPath[] = "/kh";
constexpr char kTemplatePath[] = "/17/103503/43131.png";
constexpr char kCount[] = "Карта: нет снимков в 9 из 9 клеток — ";

int ClosedPort() {
  RecordingServer gone;
  return gone.port();
}

// A proxy that answers every request, a tunnel's CONNECT too, with one status
// and closes the connection.
class RefusingProxy {
 public:
  explicit RefusingProxy(int status) : status_(status) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener_, 8) == 0 &&
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~RefusingProxy() {
    stopping_ = true;
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }
  // The first line of each request that came.
  std::vector<std::string> RequestLines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  void Serve() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 20) <= 0) continue;
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      std::string head;
      char buffer[1024];
      while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd reading{connection, POLLIN, 0};
        if (poll(&reading, 1, 2000) <= 0) break;
        const ssize_t n = read(connection, buffer, sizeof buffer);
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
      }
      {
        std::lock_guard lock(mutex_);
        lines_.push_back(head.substr(0, head.find("\r\n")));
      }
      const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                " Refused\r\nProxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n"
                                "Connection: close\r\n\r\n";
      send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(connection);
    }
  }

  const int status_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::thread thread_;
};

struct FaultRow {
  const char* name;
  std::string base;                    // where both sources send their requests
  int proxyPort;                       // a proxy on 127.0.0.1; 0: none
  std::optional<ScriptedReply> reply;  // the recording server's answer at both sources' paths
  CellFailureKind kind;
  const char* words;                    // what follows the dash; the template's begin with the source
  const char* templateWords = nullptr;  // when the template's differ beyond naming the source
};

TEST(SourceFailureWords, EachFaultReadsTheSameForTheOriginalFormAndATemplate) {
  TempWorkDir dir;
  std::filesystem::create_directories("sat/map");
  RecordingServer server;
  RecordingServer tls(RecordingServer::Scheme::kHttpsSelfSigned);
  tls.Script(kLegacyPath, {.body = FlatJpeg(qRgb(1, 2, 3))});
  tls.Script(kTemplatePath, {.body = FlatPng(qRgb(1, 2, 3))});
  RefusingProxy wantsPassword(407);
  RefusingProxy forbids(403);
  const int closed = ClosedPort();
  const std::string plain = server.base();
  const std::string elsewhere = "http://tiles.example.test";
  const std::string secureElsewhere = "https://tiles.example.test";

  const FaultRow rows[] = {
      {"server down",
       "http://127.0.0.1:" + std::to_string(closed),
       0,
       {},
       CellFailureKind::kNoConnection,
       "сервер недоступен (нет соединения с сервером)"},
      {"proxy down",
       elsewhere,
       closed,
       {},
       CellFailureKind::kProxyRefused,
       "прокси-сервер отказал (нет соединения с прокси-сервером)"},
      {"proxy wants a password", elsewhere, server.port(), ScriptedReply{.status = 407}, CellFailureKind::kProxyRefused,
       "прокси-сервер отказал (прокси-сервер требует пароль, ответ 407)"},
      {"proxy wants a password for the tunnel",
       secureElsewhere,
       wantsPassword.port(),
       {},
       CellFailureKind::kProxyRefused,
       "прокси-сервер отказал (прокси-сервер требует пароль, ответ 407)"},
      {"proxy will not open the tunnel",
       secureElsewhere,
       forbids.port(),
       {},
       CellFailureKind::kProxyRefused,
       "прокси-сервер отказал (прокси-сервер не открыл соединение с сервером, ответ 403)"},
      {"silent server", plain, 0, ScriptedReply{.body = "late", .delay = 3s}, CellFailureKind::kTimeOut,
       "истекло время ожидания (нет ответа от сервера 1 с)"},
      {"certificate nobody vouches for",
       tls.base(),
       0,
       {},
       CellFailureKind::kTls,
       "защищённое соединение не установлено (сертификат сервера не принят: SSL certificate problem: "},
      {"a plain server asked for TLS",
       "https://127.0.0.1:" + std::to_string(server.port()),
       0,
       {},
       CellFailureKind::kTls,
       "защищённое соединение не установлено (ошибка TLS: "},
      {"not found", plain, 0, ScriptedReply{.status = 404, .body = "none"}, CellFailureKind::kHttpStatus,
       "сервер ответил ошибкой HTTP 404"},
      {"redirect", plain, 0, ScriptedReply{.status = 302, .headers = {{"Location", "http://127.0.0.1:1/"}}},
       CellFailureKind::kRedirect, "сервер отсылает по другому адресу (ответ 302), туда Plover не ходит"},
      {"not a picture", plain, 0, ScriptedReply{.body = "<html>quota exceeded</html>"}, CellFailureKind::kNotAPicture,
       "ответ сервера не является снимком", "ответ сервера не является снимком (нужен JPEG или PNG до 4096 x 4096)"},
      {"too large", plain, 0, ScriptedReply{.body = std::string(HttpClient::kMaxBodyBytes + 1, 'x')},
       CellFailureKind::kTooLarge, "снимок слишком велик (ответ сервера больше 16 МБ)"},
      {"reply cut short", plain, 0,
       ScriptedReply{.body = std::string(1000, 'x'), .ending = ScriptedReply::Ending::kCloseEarly, .sentBytes = 10},
       CellFailureKind::kTransfer, "ответ сервера оборвался"},
  };
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.reply) {
      server.Script(kLegacyPath, *row.reply);
      server.Script(kTemplatePath, *row.reply);
    }
    const std::string proxyHost = row.proxyPort ? "127.0.0.1" : "";
    // A client of each row's own: a silent server must not hold the next row's connection.
    HttpClient http;
    http.SetStallLimit(1s);

    LegacyTileSource legacy(row.base + "/", LegacyRequestForm{true, 24, "", false, false}, http, proxyHost,
                            row.proxyPort);
    const TileReply original = legacy.Fetch(kX, kY, kLevel, {});
    ASSERT_FALSE(original.Ok());
    EXPECT_EQ(original.why.kind, row.kind);
    const std::string originalText = MapFailureText(9, original.why);
    EXPECT_EQ(originalText.rfind(Ru(kCount) + Ru(row.words), 0), 0u) << FromCp1251(originalText).toStdString();

    TemplateSourceSettings settings;
    settings.connection = TileConnection{&http, proxyHost, row.proxyPort, "Plover/test"};
    TemplateTileSource source(ParseTileSourceLine(Ru("Мои карты|") + row.base + "/{z}/{x}/{y}.png"), settings);
    const TileReply reply = source.Fetch(kX, kY, kLevel, {});
    ASSERT_FALSE(reply.Ok());
    EXPECT_EQ(reply.why.kind, row.kind);
    const std::string words = Ru(row.templateWords ? row.templateWords : row.words);
    const std::string text = MapFailureText(9, reply.why);
    EXPECT_EQ(text.rfind(Ru(kCount) + Ru("источник «Мои карты»: ") + words, 0), 0u) << FromCp1251(text).toStdString();
    EXPECT_EQ(reply.reason.rfind(Ru("Источник «Мои карты»: ") + words, 0), 0u)
        << FromCp1251(reply.reason).toStdString();
    // The whole sentence, whatever libcurl adds: one dash, one full stop at the end.
    EXPECT_EQ(text.back(), '.');
    EXPECT_EQ(text.find(Ru("— ")), text.rfind(Ru("— ")));
  }
  // The tunnel was asked for, so the proxy's refusal is what the rows above saw.
  ASSERT_FALSE(wantsPassword.RequestLines().empty());
  EXPECT_EQ(wantsPassword.RequestLines().front(), "CONNECT tiles.example.test:443 HTTP/1.1");
}

}  // namespace
