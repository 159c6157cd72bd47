#include "ui/WindowMapBuild.h"

#include <memory>

#include "app/Program.h"
#include "ui/Form1.h"
#include "ui/WindowMapSink.h"

void StartMapBuild(TForm1& form) {
  MapBuilds& builds = form.program().session().Builds();
  auto sink = std::make_unique<WindowMapSink>(form, builds.Begin());
  if (!sink->ReadViewNow()) return;
  builds.Run(std::move(sink));
}
