// A misbehaving tile server (or proxy) under real map builds of the real
// window: after every fault each cell shows the placeholder, no file in the
// tile cache is cut short or holds something other than its layer's picture,
// a tile cached earlier survives, and the next build against a good server
// fills all nine cells.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <set>

#include "map/HttpClient.h"
#include "map/MapViewHarness.h"
#include "map/ProgressiveJpeg.h"
#include "map/TileDecoder.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"

namespace {

namespace fs = std::filesystem;

const QColor kTileColour(200, 40, 160);
const QColor kSeededColour(Qt::blue);
const QColor kPlaceholderColour(Qt::gray);
constexpr char kSatelliteCentre[] = "sat/trsqtrtrqqqsttsrss.jpg";
constexpr char kStreetMapCentre[] = "sat/map/18_103503_43131.png";

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string BigEndian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A well-formed PNG start that declares a 20000 x 20000 RGB picture: decoding
// it in full would take 1.6 GB.
std::string HugePng() {
  const std::string header = BigEndian(20000) + BigEndian(20000) + std::string("\x08\x02\x00\x00\x00", 5);
  // A zlib stream of a few empty rows, so the image data is well-formed as far as it goes.
  const std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", idat) + Chunk("IEND", "");
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

ScriptedReply Reply(int status, const std::string& body, const char* contentType = "application/octet-stream") {
  ScriptedReply reply;
  reply.status = status;
  reply.body = body;
  reply.contentType = contentType;
  return reply;
}

// kSlowReply: the reply, with the window's client giving up after a second
// below its minimum rate instead of the usual fifteen.
enum class Fault { kReply, kStallThenStop, kProxyRefuses, kSlowReply };

struct TileFaultRow {
  const char* name;
  bool satellite;  // else the street-map layer
  bool useCache;
  bool seeded;  // the centre tile is in the cache from an earlier build
  Fault fault;
  ScriptedReply reply;
};

void PrintTo(const TileFaultRow& row, std::ostream* os) { *os << row.name; }

class TileFaultSuite : public MapViewTest, public ::testing::WithParamInterface<TileFaultRow> {
 protected:
  std::string Path(const TileFaultRow& row) const { return row.satellite ? "/kh" : "/mt"; }
  std::string Centre(const TileFaultRow& row) const { return row.satellite ? kSatelliteCentre : kStreetMapCentre; }
  std::string Good(const TileFaultRow& row, const QColor& colour) const {
    return Encoded(Solid(colour), row.satellite ? "JPG" : "PNG");
  }

  // Every file under sat/, relative to the working folder; each picture file
  // is checked to decode, whole, as the picture its name promises.
  std::set<std::string> CacheFiles() {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(work->path()) / "sat")) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = fs::relative(entry.path(), work->path()).string();
      files.insert(relative);
      const fs::path extension = entry.path().extension();
      if (extension != ".jpg" && extension != ".png") continue;
      QImage picture;
      const bool decodes = extension == ".png" ? DecodePngFile(entry.path().string(), picture)
                                               : DecodeJpegFile(entry.path().string(), picture);
      EXPECT_TRUE(decodes) << relative << " is in the cache but is no picture of its kind";
      EXPECT_EQ(picture.size(), QSize(256, 256)) << relative;
    }
    return files;
  }
};

TEST_P(TileFaultSuite, CellsShowThePlaceholderAndTheCacheStaysSound) {
  const TileFaultRow& row = GetParam();
  TSettingsRecord settings = Settings(row.useCache);
  if (row.fault == Fault::kProxyRefuses) {
    settings.ProxyIp = "127.0.0.1";
    settings.ProxyPort = ClosedPort();
  }
  Start(settings);
  TForm1::SetTicked(form().mapTab->RadioButton4, row.satellite);
  TForm1::SetTicked(form().mapTab->RadioButton5, !row.satellite);
  if (row.seeded) work->write(Centre(row), Good(row, kSeededColour));
  if (row.fault != Fault::kProxyRefuses) server.Script(Path(row), row.reply);
  for (int k = 1; k <= 9; ++k) form().mapTab->Cell(k)->SetImage(Solid(Qt::yellow));
  const std::set<std::string> before = CacheFiles();
  const long peakBefore = PeakResidentKb();

  if (row.fault == Fault::kSlowReply) session().Http().SetStallLimit(std::chrono::seconds(1));
  if (row.fault == Fault::kStallThenStop) {
    form().Button1Click();
    ASSERT_TRUE(WaitForRequests(1));
    form().Button2Click();
    ASSERT_TRUE(WaitForBuilds(std::chrono::seconds(10)));
    EXPECT_TRUE(CellShows(form(), 5, kPlaceholderColour));
  } else if (row.fault == Fault::kSlowReply) {
    // Every tile of the build trickles until the client gives up on it.
    form().Button1Click();
    ASSERT_TRUE(WaitForBuilds(std::chrono::seconds(90)));
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(form(), k, kPlaceholderColour));
  } else {
    BuildAndWait();
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(form(), k, kPlaceholderColour));
  }
  // No picture was ever decoded in full: 20000 x 20000 would be 1.6 GB.
  EXPECT_LT(PeakResidentKb() - peakBefore, 400L * 1024);

  EXPECT_EQ(CacheFiles(), before) << "a failed transfer left a file behind";
  if (row.seeded) {
    EXPECT_EQ(work->read(Centre(row)), Good(row, kSeededColour)) << "the earlier tile was touched";
  }

  // The same view against a good server.
  if (row.fault == Fault::kProxyRefuses) form().settingsTab->Edit1->clear();
  server.Script(Path(row), Reply(200, Good(row, kTileColour)));
  BuildAndWait();
  // (A tile seeded with the cache off is fetched again, so every cell shows the new one.)
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(form(), k, kTileColour));
  EXPECT_EQ(CacheFiles().size(), before.size() + 9 - (row.seeded ? 1 : 0)) << "nine tiles were cached";
}

ScriptedReply Status(int status) { return Reply(status, "<html>no tile</html>", "text/html"); }

// The whole length announced, half of it sent, then the connection closed
// (kCloseEarly) or left open without another byte (kStall).
ScriptedReply Broken(bool satellite, ScriptedReply::Ending ending) {
  ScriptedReply reply = Reply(200, Encoded(Solid(kTileColour), satellite ? "JPG" : "PNG"));
  reply.ending = ending;
  reply.sentBytes = reply.body.size() / 2;
  return reply;
}

ScriptedReply Redirect() {
  ScriptedReply reply = Reply(302, "moved");
  reply.headers = {{"Location", "http://127.0.0.1:1/kh"}};
  return reply;
}

// The whole length announced, then a byte every 200 ms: far below any usable rate.
ScriptedReply Trickle(bool satellite) {
  ScriptedReply reply = Broken(satellite, ScriptedReply::Ending::kTrickle);
  reply.sentBytes = 0;
  reply.trickleInterval = std::chrono::milliseconds(200);
  return reply;
}

const ScriptedReply kNotAnImage = Reply(200, "<html>quota exceeded</html>", "text/html");
const ScriptedReply kHugePng = Reply(200, HugePng(), "image/png");
// A valid progressive JPEG with 704 scans, each costing a pass over the picture.
const ScriptedReply kManyScanJpeg = Reply(200, ManyScanJpeg(10), "image/jpeg");

INSTANTIATE_TEST_SUITE_P(
    Faults, TileFaultSuite,
    ::testing::Values(TileFaultRow{"NotFound", true, true, false, Fault::kReply, Status(404)},
                      TileFaultRow{"NotFoundOverACachedTile", false, false, true, Fault::kReply, Status(404)},
                      TileFaultRow{"Redirect", true, true, false, Fault::kReply, Redirect()},
                      TileFaultRow{"ServerError", false, true, false, Fault::kReply, Status(500)},
                      TileFaultRow{"ServerErrorOverACachedTile", true, false, true, Fault::kReply, Status(500)},
                      TileFaultRow{"CutShort", true, true, false, Fault::kReply,
                                   Broken(true, ScriptedReply::Ending::kCloseEarly)},
                      TileFaultRow{"CutShortOverACachedTile", false, false, true, Fault::kReply,
                                   Broken(false, ScriptedReply::Ending::kCloseEarly)},
                      TileFaultRow{"StalledThenStopped", true, false, true, Fault::kStallThenStop,
                                   Broken(true, ScriptedReply::Ending::kStall)},
                      TileFaultRow{"NotAnImage", true, true, false, Fault::kReply, kNotAnImage},
                      TileFaultRow{"NotAnImageOverACachedTile", false, false, true, Fault::kReply, kNotAnImage},
                      TileFaultRow{"HugePng", false, true, false, Fault::kReply, kHugePng},
                      TileFaultRow{"HugePngOverACachedTile", false, false, true, Fault::kReply, kHugePng},
                      TileFaultRow{"ProxyRefuses", true, true, false, Fault::kProxyRefuses, {}},
                      TileFaultRow{"ProxyRefusesOverACachedTile", false, false, true, Fault::kProxyRefuses, {}},
                      TileFaultRow{"Trickle", true, true, false, Fault::kSlowReply, Trickle(true)},
                      TileFaultRow{"TrickleOverACachedTile", false, false, true, Fault::kSlowReply, Trickle(false)},
                      TileFaultRow{"ManyScanJpeg", true, true, false, Fault::kReply, kManyScanJpeg},
                      TileFaultRow{"ManyScanJpegOverACachedTile", true, false, true, Fault::kReply, kManyScanJpeg}),
    [](const ::testing::TestParamInfo<TileFaultRow>& info) { return std::string(info.param.name); });

}  // namespace
