#pragma once
// A map build without a window: the recording sink, a staged working folder
// with the background and the placeholder, and a recording server on
// 127.0.0.1 as tile and address service.
#include <gtest/gtest.h>

#include <QColor>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "map/HttpClient.h"
#include "map/RecordingMapSink.h"
#include "map/RecordingServer.h"
#include "map/TilePictures.h"
#include "support/TempWorkDir.h"

inline const QColor kBackgroundColour(Qt::darkGreen);
inline const QColor kPlaceholderColour(Qt::gray);

class MapEngineTest : public ::testing::Test {
 protected:
  // The example point at level 18, the satellite layer with the cache option,
  // both tile services on the server, no address service.
  MapEngineTest();

  // One whole build, without the pause before the final marker.
  void Build();
  // The nine satellite tiles around the centre in the cache, cell k in colours[k - 1].
  void CacheView(const QColor* colours);
  // An address service on the server that the sink's inputs allow asking.
  void ConfigureAddressService();
  // A reply of 100 KB that comes at 100 bytes a second, just above the
  // client's rate floor: it would take a quarter of an hour.
  static ScriptedReply AboveTheRateFloor();
  // Calls hook at the occurrence-th call of the sink whose line starts with prefix.
  void At(const std::string& prefix, int occurrence, std::function<void()> hook);
  // Tile files in the cache (the placeholder is none), and their removal.
  int CachedTiles() const;
  void EmptyCache();
  // The request lines' targets, in the order they arrived.
  std::vector<std::string> Targets() const;
  ::testing::AssertionResult CellShows(int cell, const QColor& colour) const;

  RecordingServer server;
  TempWorkDir work;
  HttpClient http;
  std::atomic<bool> stopRequested{false};
  RecordingMapSink sink;
};
