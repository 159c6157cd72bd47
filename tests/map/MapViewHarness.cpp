/*
 * Drives the real main window against the local server for tests of what the user sees. Start
 * stages the folder, builds the window and sets the example position; a test then clicks through
 * the form and waits. Builds depend on the GUI thread, which is also the test's thread, so waiting
 * has to keep serving events instead of just blocking. Start must come before any helper that uses
 * the form.
 */
#include "map/MapViewHarness.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <cstdlib>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/StatusBar.h"

MapViewTest::MapViewTest() : work(std::make_unique<TempWorkDir>()) {}

MapViewTest::~MapViewTest() {
  // A build a failed test left waiting on a stalled reply ends at once.
  if (window) window->program().session().Builds().EndAll();
  // The window goes before its working folder, and the server, a plain member, outlives both.
  window.reset();
  work.reset();
}

TSettingsRecord MapViewTest::Settings(bool useCache) {
  TSettingsRecord r = DesignSettings();
  r.UseCache = useCache;
  r.Password = "secret";
  r.SatVersion = 24;
  r.MapVersion = "2.87";
  return r;
}

void MapViewTest::Start(const TSettingsRecord& settings, const std::string& ini) {
  StageWorkFolder(*work, settings, server.base() + "/");
  if (!ini.empty()) work->write("plover.ini", ini);
  // The folder and plover.ini are complete before the window exists. To start again, a test resets
  // window first, or the new one would be built while the old still lives.
  window = std::make_unique<WindowFixture>();
  SetPosition(kExampleLat, kExampleLon);
}

TForm1& MapViewTest::form() { return window->form(); }

void MapViewTest::SetPosition(const std::string& lat, const std::string& lon, bool north, bool east) {
  form().mapTab->MaskEdit1->SetMaskedText(lat);
  form().mapTab->MaskEdit2->SetMaskedText(lon);
  // These are Cyrillic letters: the С for north is not a Latin C.
  form().mapTab->Edit3->setText(north ? QString::fromUtf8("С") : QString::fromUtf8("Ю"));
  form().mapTab->Edit4->setText(east ? QString::fromUtf8("В") : QString::fromUtf8("З"));
}

void MapViewTest::BuildAndWait() {
  form().Button1Click();
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(WaitForBuilds());
}

bool MapViewTest::WaitForBuilds(std::chrono::milliseconds limit) { return window->WaitUntilIdle(limit); }

bool MapViewTest::WaitForRequests(size_t count, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // This short wait keeps the loop from spinning, yet returns to the event queue within about 5
    // ms.
    if (server.WaitForRequests(count, std::chrono::milliseconds(5))) return true;
  }
  return false;
}

std::vector<RecordedRequest> MapViewTest::RequestsTo(const std::string& path) const {
  std::vector<RecordedRequest> out;
  for (const auto& r : server.Requests()) {
    // Without a query find gives npos and the whole target is kept.
    const std::string target = r.target.substr(0, r.target.find('?'));
    if (target.size() >= path.size() && target.compare(target.size() - path.size(), path.size(), path) == 0)
      out.push_back(r);
  }
  return out;
}

// Reads the panel's leading number; text without one gives 0.
long MapViewTest::Traffic() { return std::atol(form().StatusBar1->PanelText(kTrafficPanel).c_str()); }

void MapViewTest::WriteTile(const std::string& relative, const QColor& colour, const char* format) {
  work->write(relative, Encoded(Solid(colour), format));
}

::testing::AssertionResult CellShows(TForm1& form, int cell, const QColor& colour) {
  // Away from the middle, where the first marker of the centre cell was.
  const QColor at = form.mapTab->Cell(cell)->Image().pixelColor(10, 240);
  if (Near(at, colour)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cell " << cell << " shows " << at.name().toStdString() << ", expected "
                                       << colour.name().toStdString();
}
