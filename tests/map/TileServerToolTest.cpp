#include <gtest/gtest.h>

#include <QProcess>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/TileDecoder.h"
#include "map/TileRequest.h"

namespace {

class TileServerProcess {
 public:
  TileServerProcess() {
    process_.start(PLOVER_TILE_SERVER_PATH, {"--port", "0"});
    if (!process_.waitForStarted(5000)) return;
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    QByteArray line = process_.readLine().trimmed();
    if (line.startsWith("listening ")) port_ = line.mid(10).toInt();
  }
  ~TileServerProcess() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  QProcess process_;
  int port_ = 0;
};

}  // namespace

TEST(TileServerTool, AnswersBothTileFormsAndTheAddressService) {
  TileServerProcess server;
  ASSERT_GT(server.port(), 0) << "no \"listening <port>\" line";
  HttpClient client;
  QImage image;

  HttpResult sat = client.Get(SatelliteTileUrl(server.base() + "/any/prefix/", 24, "trsqtrtrqqqsttsrss"), "", 0);
  ASSERT_TRUE(sat.ok);
  EXPECT_TRUE(DecodeJpeg(sat.body, image));
  EXPECT_EQ(image.size(), QSize(256, 256));

  HttpResult map = client.Get(StreetMapTileUrl(server.base() + "/", "2.43", 103503, 43131, 18), "", 0);
  ASSERT_TRUE(map.ok);
  EXPECT_TRUE(DecodePng(map.body, image));

  HttpResult address = client.Get(AddressUrl(server.base(), "52.276246", "104.281969", "89001234567", "pw"), "", 0);
  ASSERT_TRUE(address.ok);
  QString text = FromCp1251(address.body);
  EXPECT_TRUE(text.startsWith(QString::fromUtf8("Россия"))) << address.body;
  EXPECT_TRUE(text.contains("52.276246")) << address.body;

  EXPECT_EQ(client.Get(server.base() + "/kh?v=24&t=xyz", "", 0).status, 404);
  EXPECT_EQ(client.Get(server.base() + "/mt?v=w1&x=1", "", 0).status, 404);
}

TEST(TileServerTool, ServesAsTheFarEndOfAProxy) {
  TileServerProcess server;
  ASSERT_GT(server.port(), 0);
  HttpClient client;
  HttpResult sat = client.Get("http://tiles.example.test/kh?v=24&t=trs", "127.0.0.1", server.port());
  ASSERT_TRUE(sat.ok);
  QImage image;
  EXPECT_TRUE(DecodeJpeg(sat.body, image));
}
