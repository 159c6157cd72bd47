#include "map/MapBuild.h"

#include <QProgressBar>
#include <algorithm>
#include <atomic>

#include "ui/Form1.h"
#include "ui/MapTab.h"

struct MapBuild::ProgressRelay {
  std::atomic<int64_t> latest{0};
  std::atomic<bool> pending{false};
};

MapBuild::MapBuild(TForm1& form)
    : form_(form),
      http_(form.http),
      generation_(form.mapBuildGeneration.fetch_add(1) + 1),
      relay_(std::make_shared<ProgressRelay>()) {
  // The superseded build may be waiting on a slow server; it must not hold
  // this one up. Between its transfers this breaks nothing.
  http_->Disconnect();
}

bool MapBuild::Current() const { return form_.mapBuildGeneration.load() == generation_ && !form_.bridge.IsClosed(); }

bool MapBuild::Stopped() const { return form_.runState.StopRequested.load() || !Current(); }

bool MapBuild::Ui(const std::function<void()>& fn) const {
  bool ran = false;
  // The number is compared on the GUI thread, where every control change
  // happens, so nothing of this build lands after a newer build has begun.
  const bool reached = form_.bridge.Run([&] {
    if (form_.mapBuildGeneration.load() != generation_) return;
    fn();
    ran = true;
  });
  return reached && ran;
}

HttpClient::Progress MapBuild::TransferProgress() const {
  TForm1* form = &form_;
  const uint64_t generation = generation_;
  std::shared_ptr<ProgressRelay> relay = relay_;
  return [form, generation, relay](int64_t bytes) {
    relay->latest.store(bytes);
    if (relay->pending.exchange(true)) return;
    // The bridge drops the update once the window is closing.
    form->bridge.Post([form, generation, relay] {
      relay->pending.store(false);
      if (form->mapBuildGeneration.load() != generation) return;
      QProgressBar* bar = form->mapTab->ProgressBar1;
      bar->setValue(static_cast<int>(std::clamp<int64_t>(relay->latest.load(), bar->minimum(), bar->maximum())));
    });
  };
}
