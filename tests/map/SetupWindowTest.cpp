// Setting up through the real window, against the recording server: the
// source lists open from the settings tab and what they save is what the next
// build asks for; «Проверить» asks for the centre tile of the view on show;
// the options apply at once and are saved; Enter in a coordinate field shows
// the map; the view shown at a close comes back at the next start from the
// cache alone; refused values of plover.ini and a plover.ini that cannot be
// written are said.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <functional>

#include "app/Program.h"
#include "common/SessionMemory.h"
#include "coords/CoordText.h"
#include "map/MapViewHarness.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/OptionsDialog.h"
#include "ui/SettingsTab.h"
#include "ui/SourceEditDialog.h"
#include "ui/SourceListDialog.h"
#include "ui/StatusBar.h"
#include "support/GuiWait.h"

namespace {

using namespace std::chrono_literals;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

const QColor kTemplateColour(40, 170, 90);
// The path carries 17 for a view at the program's level 18: the check's message below names scale
// 18 with the same cell, 103503, 43131.
constexpr char kCentrePath[] = "/17/103503/43131.png";

class SetupWindow : public MapViewTest {
 protected:
  // Starts the window and lets it run its first turn, where the start resumes the session.
  void StartAndResume(const TSettingsRecord& settings, const std::string& ini = std::string()) {
    Start(settings, ini);
    QApplication::processEvents();
  }
  std::string Status() { return form().StatusBar1->PanelText(kMessagePanel); }
  std::string Template() const { return server.base() + "/{z}/{x}/{y}.png"; }

  // The source list runs its editor through the same hook as the window's
  // dialogs; editor gets each editor, list the list before its buttons.
  void DriveSourceDialogs(std::function<int(SourceEditDialog&)> editor, std::function<void(SourceListDialog&)> list) {
    // Both callbacks are copied into the hook, which outlives this call. A click on the list's add
    // button opens the editor through the same hook, so the hook is entered again while the list's
    // callback is still running. The editor's callback returns the dialog code itself; for the
    // list it is the result its buttons left.
    window->runDialog = [editor, list](QDialog& dialog) {
      if (auto* e = qobject_cast<SourceEditDialog*>(&dialog)) return editor(*e);
      if (auto* l = qobject_cast<SourceListDialog*>(&dialog)) list(*l);
      return dialog.result();
    };
  }
  // Presses «Проверить» in the editor and waits for what it shows.
  static bool Check(SourceEditDialog& editor) {
    int shown = 0;
    // Connected before the click, so that an answer shown during the click itself is counted too.
    const QMetaObject::Connection c = QObject::connect(&editor, &SourceEditDialog::checkShown, [&] { ++shown; });
    Child<QPushButton>(editor, "CheckButton")->click();
    const bool done = Until([&] { return shown > 0; });
    // The slot refers to the local counter, so the connection has to end before this function
    // returns.
    QObject::disconnect(c);
    return done;
  }
};

TEST_F(SetupWindow, ASourceAddedFromTheSettingsTabIsSavedKeptOutOfTheChoiceAndShownWhenChosen) {
  server.Script(kCentrePath, {.body = Encoded(Solid(kTemplateColour), "PNG")});
  StartAndResume(Settings(true));
  QComboBox* box = form().settingsTab->ComboBox2;
  ASSERT_EQ(box->currentIndex(), 0);
  bool editorAccepted = false;
  DriveSourceDialogs(
      [&](SourceEditDialog& editor) {
        Child<QComboBox>(editor, "KindBox")->setCurrentIndex(0);
        Child<QLineEdit>(editor, "NameEdit")->setText(U("Местные"));
        Child<QLineEdit>(editor, "AddressEdit")->setText(QString::fromStdString(Template()));
        Child<QLineEdit>(editor, "AttributionEdit")->setText(U("© Местные участники"));
        // OK is not pressed here: its enabled state tells whether the editor takes the entries,
        // and the returned code stands for the press. It is kept in a variable so that the test
        // can assert it once the dialogs are gone.
        editorAccepted = Child<QPushButton>(editor, "OkButton")->isEnabled();
        return editorAccepted ? QDialog::Accepted : QDialog::Rejected;
      },
      [](SourceListDialog& list) {
        Child<QPushButton>(list, "AddButton")->click();
        Child<QPushButton>(list, "SaveButton")->click();
      });

  form().settingsTab->SatSourcesButton->click();

  EXPECT_EQ(window->dialogs, QStringList({"SourceListDialog", "SourceEditDialog"}));
  ASSERT_TRUE(editorAccepted);
  // The staged first line stays as it was and the new source follows as name, address and credit,
  // parted by bars and ended by CR LF.
  EXPECT_EQ(work->read("GoogleServers.txt"),
            server.base() + "/\r\n" + Ru("Местные|") + Template() + Ru("|© Местные участники") + "\r\n");
  ASSERT_EQ(box->count(), 2) << "the box holds the saved list";
  EXPECT_EQ(box->itemText(1), U("Местные"));
  EXPECT_EQ(box->currentIndex(), 0) << "the source chosen before stays chosen";
  BuildAndWait();
  // The saved source is in the list but not chosen, so the build must leave its server path alone.
  EXPECT_TRUE(RequestsTo(kCentrePath).empty());

  box->setCurrentIndex(1);
  BuildAndWait();
  // Once chosen, the source is asked for the centre tile exactly once, and the picture lands in
  // cell 5, the middle of the nine.
  EXPECT_EQ(RequestsTo(kCentrePath).size(), 1u);
  EXPECT_TRUE(CellShows(form(), 5, kTemplateColour));
}

TEST_F(SetupWindow, ACancelledListWritesNothing) {
  StartAndResume(Settings(true));
  const std::string before = work->read("MapServers.txt");
  // The row is removed in the dialog but the save button is not pressed, so both the file and the
  // tab's box must keep the source. The editor's callback is there only because the helper takes
  // two; the list of dialogs below shows that no editor opened.
  DriveSourceDialogs([](SourceEditDialog&) { return QDialog::Rejected; },
                     [](SourceListDialog& list) { Child<QPushButton>(list, "RemoveButton")->click(); });

  form().settingsTab->MapSourcesButton->click();

  EXPECT_EQ(window->dialogs, QStringList({"SourceListDialog"}));
  EXPECT_EQ(work->read("MapServers.txt"), before);
  EXPECT_EQ(form().settingsTab->ComboBox5->count(), 1);
}

// The check asks under the window's settings for the centre tile of the view
// on show, not of coordinates typed since, and its bytes count as traffic.
TEST_F(SetupWindow, CheckAsksForTheCentreTileOfTheShownViewAndCountsItsTraffic) {
  struct Case {
    const char* name;
    bool satelliteList;
    int kind;  // 0 a template, 2 a prefix in the original form
    std::string address;
    std::string path;  // what the check asks for
    ScriptedReply reply;
    const char* text;  // the start of what the check says
    bool picture;
  } const cases[] = {
      {"a template that answers", false, 0, Template(), kCentrePath, {.body = Encoded(Solid(kTemplateColour), "PNG")},
       "Снимок получен (масштаб 18, клетка 103503, 43131), с сервера.", true},
      {"a template that gives no picture", false, 0, Template(), kCentrePath, {.body = "<html>quota exceeded</html>"},
       "Источник «Проба»: ответ сервера не является снимком (нужен JPEG или PNG до 4096 x 4096).", false},
      {"the original satellite form with the tab's version", true, 2, server.base() + "/check/", "/check/kh",
       {.body = Encoded(Solid(kTemplateColour), "JPG"), .contentType = "image/jpeg"}, "Снимок получен", true},
  };
  StartAndResume(Settings(false));
  BuildAndWait();
  // Typed after the build: the view on show stays where it was.
  SetPosition("10.000000", "20.000000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // Tiles kept from the build or from an earlier case would answer the check without the server.
    // The error code form does not throw, and the result is not needed.
    std::filesystem::remove_all("sat/src", ignored);
    server.Script(c.path, c.reply);
    // The first two cases share one path, so requests and traffic are compared with their values
    // from before the check. The second case thus has to make a request of its own.
    const size_t asked = RequestsTo(c.path).size();
    const long trafficBefore = Traffic();
    QString said;
    bool pictureShown = false;
    DriveSourceDialogs(
        [&](SourceEditDialog& editor) {
          Child<QComboBox>(editor, "KindBox")->setCurrentIndex(c.kind);
          Child<QLineEdit>(editor, "NameEdit")->setText(U("Проба"));
          Child<QLineEdit>(editor, "AddressEdit")->setText(QString::fromStdString(c.address));
          // ASSERT_TRUE cannot stand here: it returns without a value, and this lambda returns an
          // int.
          EXPECT_TRUE(Check(editor));
          said = Child<QLabel>(editor, "CheckResult")->text();
          pictureShown = !Child<QLabel>(editor, "CheckPicture")->pixmap().isNull();
          // Refusing the editor keeps the checked source out of the list; the check has to work on
          // entries that are not saved yet.
          return QDialog::Rejected;
        },
        [](SourceListDialog& list) { Child<QPushButton>(list, "AddButton")->click(); });

    (c.satelliteList ? form().settingsTab->SatSourcesButton : form().settingsTab->MapSourcesButton)->click();

    // Only the start is compared: the third case gives just the first two words of its message.
    EXPECT_TRUE(said.startsWith(U(c.text))) << said.toStdString();
    EXPECT_EQ(pictureShown, c.picture);
    const std::vector<RecordedRequest> requests = RequestsTo(c.path);
    ASSERT_EQ(requests.size(), asked + 1);
    if (c.satelliteList) {
      // The key belongs to the centre of the view that was built. A check that followed the fields
      // would ask for the tile at 10, 20 instead.
      EXPECT_EQ(requests.back().target, "/check/kh?v=24&t=" + std::string(kCentreQuadKey));
    }
    // The body counts by its full length, also in the second case, where the bytes arrive but are
    // refused as a picture.
    EXPECT_EQ(Traffic(), trafficBefore + static_cast<long>(c.reply.body.size()));
  }
}

// Either address service, the contact of tile and address requests and the
// silence alarm act from the next build or tick on; the language waits for the
// next start. The file keeps what the dialog does not edit.
TEST_F(SetupWindow, OptionsApplyAtOnceAndAreSavedWithTheRestOfTheFileKept) {
  struct Case {
    const char* name;
    const char* choice;   // the address service's button
    const char* urlEdit;  // and its address
    std::string url;
    std::string asked;  // what a build asks of it
    std::string savedKey;
  } const cases[] = {
      {"the original form", "AddressOriginal", "AddressUrlEdit", server.base(), "/g/addr.pl",
       "AddressServiceBaseUrl=" + server.base()},
      {"a Nominatim service", "AddressNominatim", "NominatimUrlEdit", server.base() + "/nominatim/",
       "/nominatim/reverse", "NominatimBaseUrl=" + server.base() + "/nominatim/"},
  };
  server.Script("/g/addr.pl", {.body = Ru("ул. Ленина, 1"), .contentType = "text/plain; charset=windows-1251"});
  server.Script("/nominatim/reverse", {.body = R"({"display_name": "1, Lenina"})", .contentType = "application/json"});
  server.Script(kCentrePath, {.body = Encoded(Solid(kTemplateColour), "PNG")});
  TSettingsRecord settings = Settings(true);
  settings.AddressLookupOn = true;
  settings.TrackerPhone = "89001234567";
  settings.SatelliteLayerOn = false;
  settings.MapLayerOn = true;
  const std::string ini = "; kept by hand\n[General]\nDeveloperSiteAddress=https://plover.example.org/\n"
                          "Mine=1\n\n[Elsewhere]\nKey=value\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window goes before the folder it works in. The folder is released before the next is
    // made, because a plain assignment would construct the new one while the old one still exists.
    window.reset();
    work.reset();
    work = std::make_unique<TempWorkDir>();
    StageWorkFolder(*work, settings, server.base() + "/");
    work->write("MapServers.txt", Ru("Проба|") + Template() + "\r\n");
    // The comment, the key Mine and the section Elsewhere are nothing the dialog edits; they are
    // searched for again after the save.
    work->write("plover.ini", ini);
    window = std::make_unique<WindowFixture>();
    SetPosition(kExampleLat, kExampleLon);
    QApplication::processEvents();
    BuildAndWait();
    // This build ran before the options were changed. The lookup after the change is counted from
    // here, so requests of an earlier case or of this build do not pass for it.
    const size_t askedBefore = RequestsTo(c.asked).size();

    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    QDateTime now = start;
    // The clock reads now by reference, so assigning to it later moves the tracker's time without
    // any waiting.
    window->program().tracker().SetClock([&now] { return now; });
    window->runDialog = [&c](QDialog& dialog) {
      Child<QRadioButton>(dialog, c.choice)->setChecked(true);
      Child<QLineEdit>(dialog, c.urlEdit)->setText(QString::fromStdString(c.url));
      Child<QLineEdit>(dialog, "ContactEdit")->setText("mailto:owner@example.org");
      Child<QSpinBox>(dialog, "SilenceSpin")->setValue(30);
      {
        QComboBox* box = Child<QComboBox>(dialog, "LanguageBox");
        // Found by its data, not its caption, so the choice does not depend on how the language is
        // named in the box.
        box->setCurrentIndex(box->findData(QStringLiteral("en")));
      }
      Child<QPushButton>(dialog, "OkButton")->click();
      return dialog.result();
    };

    form().settingsTab->OptionsButton->click();

    EXPECT_EQ(window->dialogs, QStringList({"OptionsDialog"}));
    EXPECT_TRUE(window->errorBoxes.isEmpty()) << window->errorBoxes.join('\n').toStdString();
    EXPECT_EQ(Status(), Ru("Параметры сохранены в plover.ini и действуют сразу; язык сменится при следующем запуске "
                           "программы."));
    const std::string saved = work->read("plover.ini");
    // The last entry is passed as c_str() because the elements of a braced list in a range for
    // must share one type, here const char*. The search ignores order: it shows that each line is
    // present, not where it stands.
    for (const std::string line : {"; kept by hand", "DeveloperSiteAddress=https://plover.example.org/", "Mine=1",
                                   "[Elsewhere]", "Key=value", "TileContact=mailto:owner@example.org",
                                   "ReportSilenceMinutes=30", "Language=en", c.savedKey.c_str()}) {
      EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    }

    // The tile is asked for again rather than taken fresh from the cache.
    std::filesystem::remove_all("sat/src");
    const size_t tilesBefore = RequestsTo(kCentrePath).size();
    BuildAndWait();
    const std::vector<RecordedRequest> lookups = RequestsTo(c.asked);
    ASSERT_EQ(lookups.size(), askedBefore + 1) << "the address service asked from the next build on";
    const std::vector<RecordedRequest> tiles = RequestsTo(kCentrePath);
    // One new request after the cache folder was removed, and it is this request whose user-agent
    // must carry the new contact; the tiles fetched before the dialog went out without it.
    ASSERT_EQ(tiles.size(), tilesBefore + 1);
    EXPECT_NE(tiles.back().Header("user-agent").find("mailto:owner@example.org"), std::string::npos)
        << tiles.back().Header("user-agent");
    if (c.asked != "/g/addr.pl") {
      EXPECT_NE(lookups.back().Header("user-agent").find("mailto:owner@example.org"), std::string::npos)
          << "a new geocoder with the new contact: " << lookups.back().Header("user-agent");
    }

    // Both sides of the new 30 minute limit are tried: at 29 minutes a tick says nothing, at
    // exactly 30 it gives one notification. Tick is called directly, so no timer has to fire.
    now = start.addSecs(29 * 60);
    window->program().tracker().Watch().Tick();
    EXPECT_TRUE(window->notifications.isEmpty());
    now = start.addSecs(30 * 60);
    window->program().tracker().Watch().Tick();
    ASSERT_EQ(window->notifications.size(), 1) << "the silence alarm counts with the new length";
    EXPECT_TRUE(window->notifications[0].startsWith(U("Нет отчётов трекера")))
        << window->notifications[0].toStdString();
  }
}

TEST_F(SetupWindow, OptionsThatCannotBeSavedHoldForTheRunAndTheBoxNamesTheFile) {
  server.Script("/g/addr.pl", {.body = Ru("ул. Ленина, 1"), .contentType = "text/plain; charset=windows-1251"});
  TSettingsRecord settings = Settings(true);
  settings.AddressLookupOn = true;
  settings.TrackerPhone = "89001234567";
  StartAndResume(settings);
  // A folder of that name makes the file impossible to write. It is created only after the start,
  // so the start itself meets no obstacle.
  std::filesystem::create_directory("plover.ini");
  window->runDialog = [this](QDialog& dialog) {
    Child<QRadioButton>(dialog, "AddressOriginal")->setChecked(true);
    Child<QLineEdit>(dialog, "AddressUrlEdit")->setText(QString::fromStdString(server.base()));
    Child<QPushButton>(dialog, "OkButton")->click();
    return dialog.result();
  };

  form().settingsTab->OptionsButton->click();

  // Asserted, not just expected, because the next line takes the first element.
  ASSERT_EQ(window->errorBoxes.size(), 1);
  EXPECT_TRUE(window->errorBoxes[0].contains(QString::fromStdString(work->path() + "/plover.ini")))
      << window->errorBoxes[0].toStdString();
  EXPECT_EQ(Status(), Ru("Параметры действуют до закрытия программы."));
  BuildAndWait();
  // The dialog's address service was not saved, yet the next build asks it once: the options hold
  // in memory.
  EXPECT_EQ(RequestsTo("/g/addr.pl").size(), 1u);
}

TEST_F(SetupWindow, EnterInACoordinateFieldShowsTheMap) {
  StartAndResume(Settings(false));
  // Qt reports the main key and the keypad's key as different codes, so both are pressed in both
  // fields, which makes four builds.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    for (MaskEdit* field : {form().mapTab->MaskEdit1, form().mapTab->MaskEdit2}) {
      SCOPED_TRACE(field->objectName().toStdString() + (key == Qt::Key_Return ? " Return" : " Enter"));
      const size_t asked = RequestsTo("/kh").size();
      QTest::keyClick(field, key);
      ASSERT_TRUE(WaitForBuilds());
      // Counted from before the key press, since the rounds share one server: each adds the nine
      // tiles of a full view.
      EXPECT_EQ(RequestsTo("/kh").size(), asked + 9);
      EXPECT_EQ(session().origin.MapZoom, 18);
    }
  }
}

// The first run shows a view, then the user types another point and switches
// the notation without showing it; the next start shows the view that was on
// show, in the notation chosen, from the cache alone.
TEST_F(SetupWindow, TheViewShownAtCloseIsShownAgainFromTheCacheAtTheNextStart) {
  server.Script("/mt", {.body = Encoded(Solid(kTemplateColour), "PNG"), .contentType = "image/png"});
  TSettingsRecord settings = Settings(true);
  settings.SatelliteLayerOn = false;
  settings.MapLayerOn = true;
  settings.ZoomIndex = 3;  // "17"
  StartAndResume(settings);
  // The signs are given apart from the numbers: south and east here, which the remembered view
  // below holds as -33.9 and 151.2.
  SetPosition("33.900000", "151.200000", false, true);
  BuildAndWait();
  // The nine tiles of the first run are what the next start has to find in the cache.
  ASSERT_EQ(RequestsTo("/mt").size(), 9u);
  // From here on the fields differ from the view on show. Neither the point 10, 20 nor the other
  // zoom may reach the remembered view; the notation set below is to survive as a setting.
  SetPosition("10.000000", "20.000000");
  form().mapTab->ComboBox1->setCurrentIndex(0);
  TForm1::SetTicked(form().settingsTab->RadioButton2, true);
  ASSERT_TRUE(form().close());
  // The first window is gone before the file is read and the second window made, so nothing can be
  // carried over in memory.
  window.reset();

  const SessionMemory remembered = LoadSessionMemory();
  EXPECT_FALSE(remembered.phoneConnected);
  ASSERT_TRUE(remembered.view);
  EXPECT_DOUBLE_EQ(remembered.view->latitude, -33.9);
  EXPECT_DOUBLE_EQ(remembered.view->longitude, 151.2);
  EXPECT_EQ(remembered.view->level, 17);
  EXPECT_EQ(remembered.view->layer, ViewLayer::kStreetMap);

  const size_t before = server.Requests().size();
  window = std::make_unique<WindowFixture>();
  // No position is set and no build is asked for here: the new window has to start the build by
  // itself from what it remembers.
  ASSERT_TRUE(WaitForBuilds());

  EXPECT_EQ(server.Requests().size(), before) << "every tile came from the cache";
  MaskEdit* lat = form().mapTab->MaskEdit1;
  MaskEdit* lon = form().mapTab->MaskEdit2;
  // The fields show degrees and minutes: 0.9 of a degree is 54 minutes and 0.2 is 12. The signs
  // are not in the numbers but in the two letters checked next, south and east.
  EXPECT_EQ(NormalizeMaskedText(lat->MaskedText(), lat->EditMask()), "33 54.0000");
  EXPECT_EQ(NormalizeMaskedText(lon->MaskedText(), lon->EditMask()), "151 12.0000");
  EXPECT_EQ(form().mapTab->Edit3->text(), U("Ю"));
  EXPECT_EQ(form().mapTab->Edit4->text(), U("В"));
  EXPECT_EQ(form().mapTab->ComboBox1->currentText(), "17");
  EXPECT_TRUE(form().mapTab->RadioButton5->isChecked());
  // A start that builds nothing leaves the origin at 0, as the next test shows, so a value other
  // than 0 means that a view was built.
  EXPECT_NE(session().origin.MapOriginX, 0);
  for (int cell = 1; cell <= 9; ++cell) EXPECT_TRUE(CellShows(form(), cell, kTemplateColour));
  EXPECT_TRUE(window->errorBoxes.isEmpty()) << window->errorBoxes.join('\n').toStdString();
  // The layer the start ticked is no switch: a click on it changes nothing.
  form().mapTab->RadioButton5->click();
  EXPECT_TRUE(session().Builds().Idle());
}

TEST_F(SetupWindow, AStartWithoutARememberedViewBuildsNothing) {
  StartAndResume(Settings(false));
  ASSERT_TRUE(WaitForBuilds());
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(session().origin.MapOriginX, 0);
  // A close without a view leaves the one remembered before.
  SaveSessionMemory("plover.ini", {false, RememberedView{1.5, 2.5, 12, ViewLayer::kSatellite}});
  ASSERT_TRUE(form().FormClose());
  ASSERT_TRUE(LoadSessionMemory().view);
  EXPECT_EQ(LoadSessionMemory().view->level, 12);
}

TEST_F(SetupWindow, RefusedValuesOfPloverIniAreShownOnceTheWindowRuns) {
  // Start alone does not run the event loop, so the test can look before and after the first turn.
  Start(Settings(false), "[General]\nReportSilenceMinutes=soon\nLongSmsWaitHours=0\n");
  EXPECT_TRUE(window->errorBoxes.isEmpty()) << "not before the window runs";
  QApplication::processEvents();
  ASSERT_EQ(window->errorBoxes.size(), 1);
  // Both refusals come in one box, a line each, in the order of the file, and each names the value
  // that holds instead. The first is no number; the second is a number but lies below its minimum
  // of 1.
  EXPECT_EQ(window->errorBoxes[0],
            U("Значение ReportSilenceMinutes=soon в plover.ini не принято: нужно целое число от 0 до 525600. "
              "Действует 0.\n"
              "Значение LongSmsWaitHours=0 в plover.ini не принято: нужно целое число от 1 до 720. Действует 24."));
}

TEST_F(SetupWindow, AClosingSessionThatCannotBeRememberedNamesTheFileAndStillCloses) {
  StartAndResume(Settings(false));
  // As the folder blocks the file, the close cannot save the session. FormClose must still return
  // true, since a file that cannot be written may not keep the window open.
  std::filesystem::create_directory("plover.ini");
  EXPECT_TRUE(form().FormClose());
  ASSERT_EQ(window->errorBoxes.size(), 1);
  EXPECT_TRUE(window->errorBoxes[0].startsWith(U("Сеанс не запомнен. ")));
  EXPECT_TRUE(window->errorBoxes[0].contains(QString::fromStdString(work->path() + "/plover.ini")))
      << window->errorBoxes[0].toStdString();
  // The phone is already shutting down, so the close went past the failed save to its later steps.
  EXPECT_TRUE(window->program().phone().ShuttingDown()) << "the close went on";
}

}  // namespace
