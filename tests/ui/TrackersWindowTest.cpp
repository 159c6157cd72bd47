// Several trackers through both windows offscreen, without a phone: the list
// file at start and close and through its dialog, the number field in step
// with the first tracker, the controls that show with a second tracker, what
// a report of each does to the window (pinned or not, or of a tracker that
// left the list), the history window's choice of tracker, files loaded into
// it, and each tracker drawn on the map in its colour.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "history/HistoryModel.h"
#include "map/TileGeometry.h"
#include "shell/TrackerListModel.h"
#include "support/TempWorkDir.h"
#include "support/WindowFixture.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"
#include "ui/TrackerListDialog.h"

namespace {

using Texts = std::vector<std::string>;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr char kCar[] = "+79161234567";
constexpr char kDog[] = "+79161234568";
// The list file of a first tracker named "Машина" and a dog with commands of its own.
const std::string kTwoTrackers = "main\tМашина\t\t#0066ff\t\nt9161234568\tСобака\t+79161234568\t#e6194b\tdog.txt\n";

class TrackersWindowTest : public ::testing::Test {
 protected:
  // The folder staged, with trackers.txt as given (none when empty), and the windows built.
  void Start(const std::string& trackerList, const std::string& firstNumber = kCar) {
    window.reset();
    TSettingsRecord settings = DesignSettings();
    settings.TrackerPhone = firstNumber;
    StageWorkFolder(work, settings, "http://127.0.0.1:9/sat/");
    if (!trackerList.empty()) work.write("trackers.txt", trackerList);
    work.write("dog.txt", "DOGWHERE\r\nBEEP\r\n");
    window = std::make_unique<WindowFixture>();
    Serve();
  }
  void TearDown() override { window.reset(); }

  TForm1& form() { return window->form(); }
  TForm2& history() { return window->history(); }
  TrackerState& trackers() { return window->program().tracker(); }
  TrackerListModel& list() { return trackers().List(); }
  std::string Status() { return form().StatusBar1->PanelText(kMessagePanel); }
  void Serve() { ASSERT_TRUE(window->WaitUntilIdle(std::chrono::seconds(30))); }

  // A report as the phone service hands it over: logged on its thread, then
  // shown, then what the logging returned.
  void Arrive(const std::string& trackerId, const char* lat, const char* lon, const std::string& text) {
    ShownReport report;
    report.lat = report.historyLat = lat;
    report.lon = report.historyLon = lon;
    report.status = text;
    report.trackerId = trackerId;
    const std::function<void()> then = trackers().LogReport(report);
    Show(report, then);
  }
  void Show(const ShownReport& report, const std::function<void()>& then) {
    emit window->program().phone().ReportShown(report);
    if (then) then();
    Serve();
  }
  std::string Field(MaskEdit* edit) { return edit->MaskedText(); }

  TempWorkDir work;
  std::unique_ptr<WindowFixture> window;
};

TEST_F(TrackersWindowTest, ASecondTrackerBringsItsControlsWhereNothingElseIs) {
  Start("");
  EXPECT_EQ(list().rowCount(), 1);
  EXPECT_TRUE(form().mapTab->TrackerBox->isHidden());
  EXPECT_TRUE(form().mapTab->PinButton->isHidden());
  EXPECT_TRUE(history().TrackerBox->isHidden());
  EXPECT_FALSE(form().settingsTab->TrackerListButton->isHidden());

  Start(kTwoTrackers);
  ASSERT_EQ(list().rowCount(), 2);
  EXPECT_EQ(list().At(0).name, U("Машина"));
  EXPECT_EQ(list().At(0).number, kCar) << "the first tracker's number is options.dat's";
  EXPECT_FALSE(form().mapTab->TrackerBox->isHidden());
  EXPECT_FALSE(form().mapTab->PinButton->isHidden());
  EXPECT_FALSE(history().TrackerBox->isHidden());
  EXPECT_EQ(form().mapTab->TrackerBox->currentText(), U("Машина"));

  // Each new control covers no other control of its group, as the window is shown.
  form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
  for (QWidget* added : std::vector<QWidget*>{form().mapTab->TrackerBox, form().mapTab->PinButton,
                                              form().settingsTab->TrackerListButton}) {
    SCOPED_TRACE(added->objectName().toStdString());
    QWidget* group = added->parentWidget();
    EXPECT_TRUE(group->rect().contains(added->geometry()))
        << group->width() << "x" << group->height() << " " << added->x() << "," << added->y() << " " << added->width()
        << "x" << added->height();
    for (QWidget* other : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (other == added || other->isHidden()) continue;
      // A label takes the size of its caption.
      const QRect place = qobject_cast<QLabel*>(other) ? QRect(other->pos(), other->sizeHint()) : other->geometry();
      EXPECT_FALSE(place.intersects(added->geometry())) << other->objectName().toStdString() << " " << place.x() << ","
                                                        << place.y() << " " << place.width() << "x" << place.height();
    }
  }
}

TEST_F(TrackersWindowTest, TheDialogChangesTheListWhichIsSavedAsItClosesAndKeptInStepWithTheNumberField) {
  Start("");
  std::function<void(TrackerListDialog&)> inDialog;
  form().hooks().runTrackerList = [&](TrackerListDialog& dialog) { inDialog(dialog); };
  inDialog = [](TrackerListDialog& dialog) {
    dialog.NameEdit->setText(U("Собака"));
    dialog.NumberEdit->setText(QString::fromLatin1(kDog));
    dialog.AddClick();
    // A number with no digit, and the first tracker's number again: refused, the list as it was.
    dialog.NameEdit->setText(U("Лодка"));
    for (const char* number : {"нет", "89161234567"}) {
      dialog.NumberEdit->setText(U(number));
      dialog.AddClick();
      EXPECT_FALSE(dialog.ProblemLabel->text().isEmpty()) << number;
    }
  };
  QTest::mouseClick(form().settingsTab->TrackerListButton, Qt::LeftButton);
  ASSERT_EQ(list().rowCount(), 2);
  EXPECT_EQ(list().At(1).name, U("Собака"));
  ASSERT_TRUE(work.exists("trackers.txt")) << "saved as the dialog closed";
  EXPECT_NE(work.read("trackers.txt").find("\t" + std::string(kDog) + "\t"), std::string::npos);
  EXPECT_FALSE(form().mapTab->TrackerBox->isHidden());

  // The first tracker's number changed in the dialog goes to the number field.
  inDialog = [](TrackerListDialog& dialog) {
    dialog.SelectRow(0);
    dialog.NumberEdit->setText(QString::fromLatin1("+79035550011"));
    dialog.ChangeClick();
  };
  QTest::mouseClick(form().settingsTab->TrackerListButton, Qt::LeftButton);
  EXPECT_EQ(form().settingsTab->Edit6->text(), QString::fromLatin1("+79035550011"));

  // The field given the dog's number says what that means; the field keeps it.
  form().settingsTab->Edit6->setText(QString::fromLatin1("89161234568"));
  emit form().settingsTab->Edit6->editingFinished();
  EXPECT_EQ(FromCp1251(Status()), U("Номер первого трекера совпадает с номером трекера «Собака»: пока это так, "
                                    "отчёты с этого номера считаются отчётами первого трекера."));
  EXPECT_EQ(list().At(0).number, "89161234568");

  // The first tracker's number lives in options.dat alone.
  ASSERT_TRUE(form().close());
  EXPECT_EQ(work.read("trackers.txt").find("89161234568"), std::string::npos);
}

TEST_F(TrackersWindowTest, AListFileThatCannotBeReadWholeIsSaidAndLosesNothing) {
  struct Case {
    const char* name;
    std::string file;
    const char* says;  // the start of the sentence
  } const cases[] = {
      {"a damaged line", kTwoTrackers + "broken line without tabs\n", "Список трекеров "},
      {"two trackers with one number", kTwoTrackers + "t2\tЛодка\t89161234568\t#3cb44b\t\n", "Список трекеров "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.file);
    EXPECT_EQ(list().rowCount(), 2) << "the lines that can be read";
    EXPECT_TRUE(FromCp1251(Status()).startsWith(U(c.says))) << FromCp1251(Status()).toStdString();
    // Closed unchanged: the file stays as the user left it.
    ASSERT_TRUE(form().close());
    EXPECT_EQ(work.read("trackers.txt"), c.file);
  }
  // One that cannot be read at all is never written over, also after a change.
  QFile::remove(QString::fromStdString(work.path() + "/trackers.txt"));
  work.write("trackers.txt/inside", "");
  Start("");
  EXPECT_TRUE(FromCp1251(Status()).startsWith(U("Список трекеров не прочитан"))) << FromCp1251(Status()).toStdString();
  form().hooks().runTrackerList = [](TrackerListDialog& dialog) {
    dialog.NameEdit->setText(U("Собака"));
    dialog.NumberEdit->setText(QString::fromLatin1(kDog));
    dialog.AddClick();
  };
  QTest::mouseClick(form().settingsTab->TrackerListButton, Qt::LeftButton);
  EXPECT_TRUE(FromCp1251(Status()).startsWith(U("Список трекеров не сохранён"))) << FromCp1251(Status()).toStdString();
  EXPECT_TRUE(work.exists("trackers.txt/inside"));
}

TEST_F(TrackersWindowTest, EachReportGoesToItsTrackerAndThePinKeepsTheMapOnTheChosenOne) {
  Start(kTwoTrackers);
  const std::string dog = list().At(1).id;
  Arrive("main", "55.753428", "37.621000", "car report");
  EXPECT_EQ(FromCp1251(Status()), U("«Машина»: car report")) << "with several trackers the line says whose";
  EXPECT_EQ(Field(form().mapTab->MaskEdit1), "55.753428");
  Arrive(dog, "59.941667", "30.310000", "dog report");
  EXPECT_EQ(Field(form().mapTab->MaskEdit1), "59.941667") << "unpinned, the map follows every report";
  EXPECT_EQ(trackers().History().rowCount(), 1);
  EXPECT_EQ(trackers().HistoryOf(dog)->rowCount(), 1);

  // Pinned to the dog: the car's report is listed and said, and the view stays.
  form().mapTab->TrackerBox->setCurrentIndex(1);
  form().mapTab->PinButton->setChecked(true);
  Arrive("main", "55.700000", "37.600000", "car again");
  EXPECT_EQ(FromCp1251(Status()), U("«Машина»: car again"));
  EXPECT_EQ(Field(form().mapTab->MaskEdit1), "59.941667");
  EXPECT_EQ(trackers().History().rowCount(), 2);
  Arrive(dog, "59.951234", "30.300000", "dog again");
  EXPECT_EQ(Field(form().mapTab->MaskEdit1), "59.951234");

  // The dog leaves the list while its report is on the way.
  ShownReport late;
  late.lat = late.historyLat = "59.960000";
  late.lon = late.historyLon = "30.290000";
  late.status = "dog late";
  late.trackerId = dog;
  const std::function<void()> then = trackers().LogReport(late);
  ASSERT_EQ(list().Remove(1), "");
  Show(late, then);
  EXPECT_EQ(FromCp1251(Status()), U("Удалено: dog late"));
  EXPECT_EQ(Field(form().mapTab->MaskEdit1), "59.951234");
  EXPECT_EQ(trackers().History().rowCount(), 2);
  EXPECT_TRUE(form().mapTab->TrackerBox->isHidden());
}

TEST_F(TrackersWindowTest, CommandsFollowTheChosenTrackersOwnList) {
  Start(kTwoTrackers);
  QComboBox* commands = form().mapTab->ComboBox3;
  auto items = [commands] {
    QStringList texts;
    for (int i = 0; i < commands->count(); ++i) texts << commands->itemText(i);
    return texts;
  };
  commands->setEditText(QString::fromLatin1("TYPED"));
  EXPECT_EQ(items(), (QStringList{"WHERE", "STATUS"}));
  form().mapTab->TrackerBox->setCurrentIndex(1);
  EXPECT_EQ(items(), (QStringList{"DOGWHERE", "BEEP"}));
  EXPECT_EQ(commands->currentText(), QString::fromLatin1("TYPED")) << "the text stays as typed";
  form().mapTab->TrackerBox->setCurrentIndex(0);
  EXPECT_EQ(items(), (QStringList{"WHERE", "STATUS"}));

  // A list file that is not there: no commands of another tracker, and a sentence.
  QFile::remove(QString::fromStdString(work.path() + "/dog.txt"));
  form().mapTab->TrackerBox->setCurrentIndex(1);
  EXPECT_TRUE(items().isEmpty());
  EXPECT_TRUE(FromCp1251(Status()).startsWith(U("Не удалось прочитать список команд трекера «Собака»")))
      << FromCp1251(Status()).toStdString();
}

TEST_F(TrackersWindowTest, TheHistoryWindowShowsSavesAndLoadsTheChosenTrackersLines) {
  Start(kTwoTrackers);
  const std::string dog = list().At(1).id;
  Arrive("main", "55.753428", "37.621000", "car");
  Arrive(dog, "59.941667", "30.310000", "dog");
  EXPECT_EQ(history().Lines().size(), 1u);
  EXPECT_EQ(history().Lines()[0].substr(0, 20), "55.753428 37.621000 ");
  history().TrackerBox->setCurrentIndex(1);
  ASSERT_EQ(history().Lines().size(), 1u);
  EXPECT_EQ(history().Lines()[0].substr(0, 20), "59.941667 30.310000 ");
  EXPECT_FALSE(history().ListBox1->model()->index(0, 0).data(Qt::ToolTipRole).toString().isEmpty())
      << "both times of the report in its line's tool tip";
  EXPECT_TRUE(history().windowTitle().contains(U("последний отчёт"))) << history().windowTitle().toStdString();

  // Saved: the dog's line alone, in the history file's own form.
  QString chosen = QString::fromStdString(work.path() + "/dog-history.txt");
  history().runSaveDialog = [&](const FileDialogRequest&) { return chosen; };
  history().runOpenDialog = history().runSaveDialog;
  QTest::mouseClick(history().Button3, Qt::LeftButton);
  EXPECT_EQ(work.read("dog-history.txt"), history().Lines()[0] + "\r\n");

  // A GPX file loads into the dog's history, as lines; the car's stays.
  work.write("walk.gpx",
             "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"x\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
             "<trk><trkseg><trkpt lat=\"59.1\" lon=\"30.2\"/><trkpt lat=\"59.2\" lon=\"30.3\"/></trkseg></trk></gpx>");
  chosen = QString::fromStdString(work.path() + "/walk.gpx");
  QTest::mouseClick(history().Button4, Qt::LeftButton);
  QElapsedTimer waited;
  waited.start();
  while (history().Loading() && waited.elapsed() < 30000) QCoreApplication::processEvents();
  EXPECT_EQ(history().Lines(), (Texts{"59.100000 30.200000 () ", "59.200000 30.300000 () "}));
  EXPECT_EQ(trackers().History().rowCount(), 1);
  EXPECT_TRUE(window->errorBoxes.isEmpty()) << window->errorBoxes.join('\n').toStdString();
}

TEST_F(TrackersWindowTest, AGpxFileThatIsNoXmlOrTooBigIsRefusedAndTheListStays) {
  Start("");
  Arrive("main", "55.753428", "37.621000", "car");
  work.write("lines.gpx", "55.1 37.1 () 10:00:00\r\n");
  {
    const int fd = open((work.path() + "/huge.gpx").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "<gpx>", 5), 5);
    ASSERT_EQ(ftruncate(fd, int64_t{1} << 30), 0);
    close(fd);
  }
  const Texts before = history().Lines();
  for (const char* name : {"lines.gpx", "huge.gpx"}) {
    SCOPED_TRACE(name);
    window->errorBoxes.clear();
    history().runOpenDialog = [&](const FileDialogRequest&) {
      return QString::fromStdString(work.path() + "/" + name);
    };
    QElapsedTimer clicked;
    clicked.start();
    QTest::mouseClick(history().Button4, Qt::LeftButton);
    EXPECT_LT(clicked.elapsed(), 1000) << "the window goes on at once";
    while (history().Loading() && clicked.elapsed() < 30000) QCoreApplication::processEvents();
    ASSERT_EQ(window->errorBoxes.size(), 1);
    EXPECT_TRUE(window->errorBoxes[0].startsWith(U("Не удалось загрузить файл GPX ")))
        << window->errorBoxes[0].toStdString();
    EXPECT_TRUE(window->errorBoxes[0].endsWith(U("Список истории не изменён."))) << window->errorBoxes[0].toStdString();
    EXPECT_EQ(history().Lines(), before);
  }
}

TEST_F(TrackersWindowTest, EachTrackerIsDrawnInItsColourWithItsName) {
  Start(kTwoTrackers);
  const std::string dog = list().At(1).id;
  // A view around both, as a build would have set it up.
  MapOrigin& origin = window->program().session().origin;
  LatLonToTile(16, 55.7540, 37.6200, origin);
  auto inView = [&origin](double lat, double lon) {
    MapOrigin scratch;
    const TilePosition p = LatLonToTile(origin.MapZoom, lat, lon, scratch);
    return QPoint(p.PixelX - origin.MapOriginX, p.PixelY - origin.MapOriginY);
  };
  trackers().History().Append("55.753000 37.618000 () 10:00:00");
  trackers().History().Append("55.754000 37.620000 () 10:01:00");
  trackers().HistoryOf(dog)->Append("55.755000 37.623000 () 10:02:00");
  Serve();
  const QImage& overlay = form().mapTab->PaintBox1->Image();
  EXPECT_EQ(overlay.pixel(inView(55.754, 37.620)), qRgb(0x00, 0x66, 0xff));
  EXPECT_EQ(overlay.pixel(inView(55.755, 37.623)), qRgb(0xe6, 0x19, 0x4b));
  // The name stands to the right of the marker, dark on white.
  const QPoint dogAt = inView(55.755, 37.623);
  int dark = 0;
  for (int x = dogAt.x() + 12; x < dogAt.x() + 60; ++x) {
    for (int y = dogAt.y() - 6; y <= dogAt.y() + 6; ++y) dark += qGray(overlay.pixel(x, y)) < 96 ? 1 : 0;
  }
  EXPECT_GT(dark, 10);

  // A new colour is drawn at once.
  ASSERT_EQ(list().SetColour(1, 0x3cb44b), "");
  Serve();
  EXPECT_EQ(form().mapTab->PaintBox1->Image().pixel(dogAt), qRgb(0x3c, 0xb4, 0x4b));
}

}  // namespace
