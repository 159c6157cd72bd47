#pragma once
// One map build as its steps see it: the window, the HTTP client, the zoom
// level and the build's number. A newer build supersedes an older one; from
// then on the older one changes no control and sends no further request.
#include <cstdint>
#include <functional>
#include <memory>

#include "map/HttpClient.h"

class TForm1;

class MapBuild {
 public:
  // Takes the next build number and breaks off the transfer of the build
  // this one supersedes.
  explicit MapBuild(TForm1& form);
  MapBuild(const MapBuild&) = delete;
  MapBuild& operator=(const MapBuild&) = delete;

  TForm1& Form() const { return form_; }
  HttpClient& Http() const { return *http_; }
  int32_t Level() const { return level_; }
  void SetLevel(int32_t level) { level_ = level; }

  // True while no newer build has started and the window is open.
  bool Current() const;
  // The check between tiles: "Стоп" was pressed or the build is no longer current.
  bool Stopped() const;
  // Runs fn on the GUI thread and waits for it, unless the build is no longer
  // current by then; false when fn did not run.
  bool Ui(const std::function<void()>& fn) const;
  // Moves ProgressBar1 with the byte count of a transfer. Updates are posted,
  // not waited for, with at most one of them waiting at a time.
  HttpClient::Progress TransferProgress() const;

 private:
  struct ProgressRelay;

  TForm1& form_;
  std::shared_ptr<HttpClient> http_;
  uint64_t generation_;
  int32_t level_ = 0;
  std::shared_ptr<ProgressRelay> relay_;
};
