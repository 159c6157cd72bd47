#pragma once
// A main window in a staged working folder whose tile and address services are
// a recording server on 127.0.0.1, with helpers to run map builds to their end.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "map/RecordingServer.h"
#include "map/TilePictures.h"
#include "shell/SettingsRecord.h"
#include "support/TempWorkDir.h"
#include "support/WindowFixture.h"

class TForm1;

class MapViewTest : public ::testing::Test {
 protected:
  MapViewTest();
  ~MapViewTest() override;

  // Settings of a fresh installation with the satellite layer, the cache
  // option as given and a password (so the secret store is never asked).
  static TSettingsRecord Settings(bool useCache);
  // Stages the folder with both server lists naming this test's server, an
  // optional plover.ini, and builds the window.
  void Start(const TSettingsRecord& settings, const std::string& ini = std::string());
  TForm1& form();
  Session& session() { return window->program().session(); }

  // Coordinates in decimal notation, hemisphere letters from the signs.
  void SetPosition(const std::string& lat, const std::string& lon, bool north = true, bool east = true);
  // Clicks "Показать карту" and waits for every build to end.
  void BuildAndWait();
  // Serves the GUI thread until no build runs and what the builds handed
  // over has been shown; false after the deadline.
  bool WaitForBuilds(std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Serves the GUI thread, which builds wait on, until the server has count requests.
  bool WaitForRequests(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

  std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
  long Traffic();

  // One picture file of the cache or the installation, in one colour.
  void WriteTile(const std::string& relative, const QColor& colour, const char* format = "JPG");

  RecordingServer server;
  std::unique_ptr<TempWorkDir> work;
  std::unique_ptr<WindowFixture> window;
};

::testing::AssertionResult CellShows(TForm1& form, int cell, const QColor& colour);
