#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "common/ScreenText.h"
#include "coords/CoordText.h"
#include "history/GpxReaders.h"
#include "support/DesignFiles.h"
#include "support/TempWorkDir.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// A history file that is still being written: the first part is there at
// once, the rest only after Finish. Reading it blocks in between, as a file
// on a slow disk or share would.
class SlowFile {
 public:
  // The writer opens its end openAfter after the start: a reader may come first.
  SlowFile(std::string path, std::string first, std::string rest,
           std::chrono::milliseconds openAfter = std::chrono::milliseconds(0))
      : path_(std::move(path)) {
    if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    writer_ = std::thread([this, first = std::move(first), rest = std::move(rest), openAfter] {
      std::this_thread::sleep_for(openAfter);
      // A reader that gave up makes the last write fail; it must not end the test process.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      std::ofstream out(path_, std::ios::binary);  // returns once a reader has opened it
      opened_ = true;
      out << first << std::flush;
      // Given up after a while, so that a reader that never returns cannot hang the test.
      release_.get_future().wait_for(std::chrono::seconds(15));
      out << rest << std::flush;
    });
  }
  ~SlowFile() {
    Finish();
    // A reader that never came: one that takes the bytes lets the writer end.
    const int reader = opened_ ? -1 : open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    writer_.join();
    if (reader >= 0) close(reader);
  }
  const std::string& path() const { return path_; }
  void Finish() {
    if (!released_) release_.set_value();
    released_ = true;
  }

 private:
  std::string path_;
  std::promise<void> release_;
  // Plain bool, as the writer thread does not touch it; the signal between the threads is the
  // promise.
  bool released_ = false;
  // Set by the writer and read by the destructor, hence atomic.
  std::atomic<bool> opened_{false};
  std::thread writer_;
};

// The peak in kilobytes, as Linux reports it. It does not fall when memory is freed, so the
// difference of two readings shows how far the steps between them raised it.
long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class Form2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    work = std::make_unique<TempWorkDir>();
    StageDesignFiles(*work);
    program = std::make_unique<Program>();
    form1 = std::make_unique<TForm1>(*program);
    form1->hooks().showErrorBox = [this](const QString& text) { errors.push_back(text.toStdString()); };
    form1->hooks().shellOpen = [](const QString&, bool) {};
    form2 = std::make_unique<TForm2>(program->tracker().TrackLogFolder());
    form1->AttachHistoryWindow(form2.get());
    form2->showErrorBox = [this](const QString& text) { errors.push_back(text.toStdString()); };
    form2->runSaveDialog = [this](const FileDialogRequest& r) {
      requests.push_back(r);
      return chosen;
    };
    form2->runOpenDialog = form2->runSaveDialog;
    form1->hooks().notify = [](const std::string&, const std::string&) {};
    form2->openExternally = [this](const QString& uri) { openedElsewhere << uri; };
    form2->runMenu = [](QMenu&, const QPoint&) -> QAction* { return nullptr; };
  }
  void TearDown() override {
    form2.reset();
    form1.reset();
    // A double-click started a map build: it ends and is joined here.
    program.reset();
    work.reset();
  }

  // Replaces the list. Lines go in as they are, without the time of day that AddHistoryLine
  // appends.
  void AddLines(const Lines& lines) {
    form2->ListBox1->clear();
    for (const std::string& line : lines) form2->ListBox1->AddLine(line);
  }
  void DoubleClickRow(int row) {
    HistoryList* list = form2->ListBox1;
    // The row needs a rectangle on screen, so callers show the window first.
    const QRect rect = list->visualRect(list->RowIndex(row));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Serves the window until the file being loaded is in the list.
  static bool WaitForLoad(TForm2& form) {
    QElapsedTimer waited;
    waited.start();
    while (form.Loading() && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // False when the time ran out with the load still running.
    return !form.Loading();
  }
  // ASSERT_TRUE leaves just this helper: after a timeout the failure is recorded and the calling
  // test goes on.
  void Load(const std::string& file) {
    chosen = QString::fromStdString(file);
    QTest::mouseClick(form2->Button4, Qt::LeftButton);
    ASSERT_TRUE(WaitForLoad(*form2));
  }
  // "С В": the hemisphere letters of latitude and longitude, in UTF-8.
  std::string Letters() const {
    return (form1->mapTab->Edit3->text() + ' ' + form1->mapTab->Edit4->text()).toStdString();
  }
  void SetLetters(const char* utf8) {
    // Expects two letters with one blank between them; a text without the blank would leave no
    // second element.
    const QStringList letters = QString::fromUtf8(utf8).split(' ');
    form1->mapTab->Edit3->setText(letters[0]);
    form1->mapTab->Edit4->setText(letters[1]);
  }
  std::string Lat() const { return form1->mapTab->MaskEdit1->text().toStdString(); }
  std::string Lon() const { return form1->mapTab->MaskEdit2->text().toStdString(); }

  std::unique_ptr<TempWorkDir> work;
  std::unique_ptr<Program> program;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TForm2> form2;
  QString chosen;
  std::vector<FileDialogRequest> requests;
  std::vector<std::string> errors;
  QStringList openedElsewhere;
};

TEST_F(Form2Test, HasItsDesignLayout) {
  EXPECT_EQ(form2->windowTitle(), QString::fromUtf8("История полученных координат"));
  EXPECT_FALSE(form2->isVisible());
  EXPECT_EQ(form2->pos(), QPoint(751, 102));
  EXPECT_EQ(form2->size(), QSize(272, 469));
  EXPECT_FALSE(form2->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form2->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form2->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(form2->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
  struct Row {
    QPushButton* button;
    QRect place;
    const char* text;
  } rows[] = {{form2->Button1, {16, 16, 113, 25}, "Закрыть"},
              {form2->Button2, {136, 16, 115, 25}, "Очистить"},
              {form2->Button3, {16, 48, 113, 25}, "Сохранить"},
              {form2->Button4, {136, 48, 115, 25}, "Загрузить"}};
  for (const Row& r : rows) {
    EXPECT_EQ(r.button->geometry(), r.place) << r.text;
    EXPECT_EQ(r.button->text(), QString::fromUtf8(r.text));
  }
  form2->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
  EXPECT_EQ(form2->GroupBox1->height(), 82);
  EXPECT_EQ(form2->GroupBox1->width(), form2->width());
  // QRect::bottom is y + height - 1, so the last pixel row of the window is height - 1, and the
  // list has to end right above the group box.
  EXPECT_EQ(form2->GroupBox1->geometry().bottom(), form2->height() - 1);
  EXPECT_EQ(form2->ListBox1->geometry().bottom() + 1, form2->GroupBox1->y());
  form2->AddHistoryLine("1", "2", "");
  EXPECT_EQ(form2->ListBox1->visualRect(form2->ListBox1->RowIndex(0)).height(), 13);
}

TEST_F(Form2Test, LinesFromAWorkerArriveInOrderWithTheTimeOfDay) {
  constexpr int kCount = 40;
  std::thread worker([this]() {
    for (int i = 0; i < kCount; ++i) form2->AddHistoryLine(std::to_string(i), "104.281969", i % 2 ? "" : "5 km/h");
  });
  worker.join();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form2->ListBox1->count() >= kCount; }, 5000));
  ASSERT_EQ(form2->ListBox1->count(), kCount);
  const Lines lines = form2->Lines();
  const QRegularExpression time(QStringLiteral(R"(^\d{1,2}[:.]\d{2}[:.]\d{2}( ?[AaPp]\.?[Mm]\.?)?$)"));
  for (int i = 0; i < kCount; ++i) {
    const std::string head = std::to_string(i) + " 104.281969 (" + (i % 2 ? "" : "5 km/h") + ") ";
    ASSERT_EQ(lines[i].substr(0, head.size()), head) << lines[i];
    EXPECT_TRUE(time.match(QString::fromStdString(lines[i].substr(head.size()))).hasMatch()) << lines[i];
  }
}

TEST_F(Form2Test, AddingKeepsTheSelection) {
  AddLines({"a 1 x", "b 2 x", "c 3 x"});
  form2->ListBox1->setCurrentRow(1);
  form2->AddHistoryLine("d", "4", "");
  EXPECT_EQ(form2->ListBox1->count(), 4);
  // Looked up anew, as the selected line may be in another row after the insertion.
  const int selected = form2->ListBox1->SelectedRow();
  ASSERT_GE(selected, 0);
  EXPECT_EQ(form2->ListBox1->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(form2->ListBox1->Text(selected), "b 2 x");
}

TEST_F(Form2Test, ClearAndCloseButtons) {
  form2->show();
  AddLines({"a 1 x", "b 2 x"});
  QTest::mouseClick(form2->Button1, Qt::LeftButton);
  EXPECT_FALSE(form2->isVisible());
  EXPECT_EQ(form2->ListBox1->count(), 2) << "hiding keeps the list";
  QTest::mouseClick(form2->Button2, Qt::LeftButton);
  EXPECT_EQ(form2->ListBox1->count(), 0);
}

TEST_F(Form2Test, SavedHistoryLoadsBackTheSame) {
  const Lines lines = {"52.276246 104.281969 () 14:05:09", "", "\xC0\xE1\xE2 1 (\xE3)", " 1 2"};
  AddLines(lines);
  chosen = QString::fromStdString(work->path() + "/saved.txt");
  QTest::mouseClick(form2->Button3, Qt::LeftButton);
  EXPECT_EQ(work->read("saved.txt"), "52.276246 104.281969 () 14:05:09\r\n\r\n\xC0\xE1\xE2 1 (\xE3)\r\n 1 2\r\n");

  form2->ListBox1->clear();
  Load(work->path() + "/saved.txt");
  EXPECT_EQ(form2->Lines(), lines);
  EXPECT_TRUE(errors.empty());

  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].title, QString::fromUtf8("Сохранить историю получения координат"));
  EXPECT_EQ(requests[1].title, QString::fromUtf8("Загрузить историю получения координат"));
  for (const FileDialogRequest& r : requests) {
    EXPECT_EQ(r.directory, "history");
    EXPECT_EQ(r.defaultSuffix, "txt");
  }
  // Both offer GPX beside the text form.
  for (const FileDialogRequest& r : requests) {
    EXPECT_EQ(r.filters, (QStringList{"*.txt (*.txt)", "GPX (*.gpx)", "*.* (*)"}));
    EXPECT_EQ(r.filterSuffixes, (QStringList{"txt", "gpx", "txt"}));
  }
}

TEST_F(Form2Test, SavingAnEmptyListGivesAnEmptyFileAndLoadingItAnEmptyList) {
  chosen = QString::fromStdString(work->path() + "/empty.txt");
  QTest::mouseClick(form2->Button3, Qt::LeftButton);
  EXPECT_TRUE(work->exists("empty.txt"));
  EXPECT_EQ(work->read("empty.txt"), "");
  // An old line in the list shows that loading an empty file replaces the contents.
  AddLines({"x 1 y"});
  Load(work->path() + "/empty.txt");
  EXPECT_EQ(form2->ListBox1->count(), 0);
}

// A report can carry any byte, and any length of text: a saved history loads
// back whole, shows a zero byte as a mark and a long line by its start, and
// saves again as the same bytes.
TEST_F(Form2Test, AnyBytesLoadWholeAndSaveBackTheSame) {
  const std::string longLine = "1 2 (" + std::string(2 * 1024 * 1024, 'z') + ") 3:00:00";
  // The s suffix gives the string its length from the literal; without it the first zero byte
  // would end the text. The bytes make five lines, the third being a lone zero byte.
  const std::string bytes = "52.1 104.2 (a\0b) 1:02:03\r\n\x98 2 (\xC0)\r\n\0\r\n"s + longLine + "\r\nlast 1 x\r\n";
  work->write("in.txt", bytes);
  Load(work->path() + "/in.txt");
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(form2->ListBox1->count(), 5);
  EXPECT_EQ(form2->ListBox1->Text(0), QString::fromUtf8("52.1 104.2 (a\u2400b) 1:02:03"));
  EXPECT_EQ(form2->ListBox1->Text(2), QString::fromUtf8("\u2400"));
  EXPECT_EQ(form2->ListBox1->Text(3), FromCp1251(longLine.substr(0, kScreenTextChars)) + QChar(0x2026));
  EXPECT_EQ(form2->ListBox1->Text(4), "last 1 x");
  EXPECT_EQ(form2->Lines()[3], longLine);

  chosen = QString::fromStdString(work->path() + "/out.txt");
  QTest::mouseClick(form2->Button3, Qt::LeftButton);
  EXPECT_EQ(work->read("out.txt"), bytes);
}

TEST_F(Form2Test, AReportWithALongTextShowsItsStartAndKeepsEveryByte) {
  const std::string extra(1024 * 1024, 'e');
  form2->AddHistoryLine("1.5", "2.5", extra);
  ASSERT_EQ(form2->ListBox1->count(), 1);
  const QString shown = form2->ListBox1->Text(0);
  EXPECT_EQ(shown.size(), static_cast<qsizetype>(kScreenTextChars) + 1);
  EXPECT_TRUE(shown.startsWith("1.5 2.5 (eee")) << shown.left(20).toStdString();
  EXPECT_EQ(shown.back(), QChar(0x2026));
  const std::string head = "1.5 2.5 (" + extra + ") ";
  EXPECT_EQ(form2->Lines().at(0).substr(0, head.size()), head);
}

// "Загрузить" returns at once, also for a file that takes long to read; the
// list changes only when the whole file is in, and a report that arrives
// meanwhile is shown at once and kept after the loaded lines.
TEST_F(Form2Test, AFileSlowToReadLeavesTheWindowWorking) {
  AddLines({"old 1 x"});
  // The first part stops inside a line, so the reader has to join the pieces: b 2 ( and ) 2:00:00
  // make one entry.
  SlowFile file(work->path() + "/slow.txt", "a 1 (first) 1:00:00\r\nb 2 (", ") 2:00:00\r\n");
  chosen = QString::fromStdString(file.path());
  QTest::mouseClick(form2->Button4, Qt::LeftButton);
  EXPECT_TRUE(form2->Loading());
  EXPECT_EQ(form2->Lines(), Lines{"old 1 x"});
  form2->AddHistoryLine("c", "3", "");
  EXPECT_EQ(form2->ListBox1->count(), 2);

  file.Finish();
  ASSERT_TRUE(WaitForLoad(*form2));
  const Lines lines = form2->Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a 1 (first) 1:00:00");
  EXPECT_EQ(lines[1], "b 2 () 2:00:00");
  EXPECT_EQ(lines[2].substr(0, 7), "c 3 () ");
  EXPECT_TRUE(errors.empty());
}

// A pipe read before anyone writes to it reads as ended at once; the load
// waits for its writer instead of loading nothing.
TEST_F(Form2Test, APipeWhoseWriterComesLateIsWaitedFor) {
  SlowFile file(work->path() + "/late.txt", "a 1 (first) 1:00:00\r\n", "", std::chrono::milliseconds(300));
  file.Finish();
  chosen = QString::fromStdString(file.path());
  QTest::mouseClick(form2->Button4, Qt::LeftButton);
  ASSERT_TRUE(WaitForLoad(*form2));
  EXPECT_EQ(form2->Lines(), Lines{"a 1 (first) 1:00:00"});
  EXPECT_TRUE(errors.empty());
}

// A load that runs is replaced by a new one, or ended by "Очистить": none of
// its lines ever reach the list, also when its file is read to the end later.
TEST_F(Form2Test, ALoadThatRunsIsReplacedOrCleared) {
  work->write("other.txt", "new 1 x\r\n");
  struct Case {
    const char* name;
    std::function<void()> interrupt;
    Lines after;
  } cases[] = {
      {"another load", [this] { Load(work->path() + "/other.txt"); }, {"new 1 x"}},
      {"clear", [this] { QTest::mouseClick(form2->Button2, Qt::LeftButton); }, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddLines({"old 1 x"});
    SlowFile file(work->path() + "/slow" + std::to_string(++n) + ".txt", "slow 1 x\r\n", "slow 2 x\r\n");
    chosen = QString::fromStdString(file.path());
    QTest::mouseClick(form2->Button4, Qt::LeftButton);
    ASSERT_TRUE(form2->Loading());
    c.interrupt();
    EXPECT_FALSE(form2->Loading());
    EXPECT_EQ(form2->Lines(), c.after);

    file.Finish();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form2->LoadThreadsRunning() == 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(form2->Lines(), c.after);
    EXPECT_TRUE(errors.empty());
  }
}

// A history of most of a million lines takes memory of the order of its file,
// not many times that.
TEST_F(Form2Test, ABigFileLoadsWithinASmallMultipleOfItsSize) {
  const std::string line = "52.276246 104.281969 (Speed: 5 km/h) 14:05:09\r\n";
  constexpr int kLines = 700000;
  {
    std::ofstream out(work->path() + "/big.txt", std::ios::binary);
    for (int i = 0; i < kLines; ++i) out << line;
  }
  const long fileKb = static_cast<long>(line.size()) * kLines / 1024;
  form2->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
  const long peakBefore = PeakResidentKb();
  Load(work->path() + "/big.txt");
  QCoreApplication::processEvents();
  ASSERT_EQ(form2->ListBox1->count(), kLines);
  EXPECT_EQ(form2->ListBox1->Line(kLines - 1), line.substr(0, line.size() - 2));
// gcc names a sanitizer build with a macro, clang with a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLOVER_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__) || defined(PLOVER_SANITIZED_BUILD)
  // The sanitizers shadow the bytes and keep freed blocks aside: the bound is not theirs to meet.
#else
  EXPECT_LT(PeakResidentKb() - peakBefore, 3 * fileKb);
#endif
}

TEST_F(Form2Test, FailedFileStepsReportAndRestoreTheWorkingDirectory) {
  const std::string elsewhere = work->path() + "/elsewhere";
  std::filesystem::create_directory(elsewhere);
  // A directory with a file's name: the path exists but is no file to read or write.
  std::filesystem::create_directory(work->path() + "/folder.txt");
  const QString workDir = QDir::currentPath();
  // A dialog that moves the working directory, as some platforms' dialogs do.
  auto movingDialog = [&](const FileDialogRequest&) {
    QDir::setCurrent(QString::fromStdString(elsewhere));
    return chosen;
  };
  form2->runSaveDialog = movingDialog;
  form2->runOpenDialog = movingDialog;
  AddLines({"a 1 x"});

  struct Case {
    QPushButton* button;
    std::string file;
    std::string message;
  } cases[] = {
      {form2->Button3, work->path() + "/missing/h.txt", "Cannot create file " + work->path() + "/missing/h.txt."},
      {form2->Button3, work->path() + "/folder.txt", "Cannot create file " + work->path() + "/folder.txt."},
      {form2->Button4, work->path() + "/absent.txt", "Cannot open file " + work->path() + "/absent.txt."},
      {form2->Button4, work->path() + "/folder.txt", "Cannot open file " + work->path() + "/folder.txt."},
  };
  for (const Case& c : cases) {
    errors.clear();
    chosen = QString::fromStdString(c.file);
    QTest::mouseClick(c.button, Qt::LeftButton);
    // Checked straight after the click, without waiting for a load, and compared whole, so exactly
    // one message must have come.
    EXPECT_EQ(errors, Lines{c.message});
    EXPECT_EQ(QDir::currentPath(), workDir) << c.file;
    EXPECT_EQ(form2->Lines(), Lines{"a 1 x"}) << c.file;
  }

  // A cancelled dialog does nothing but still leaves the working directory as it was.
  errors.clear();
  chosen.clear();
  QTest::mouseClick(form2->Button3, Qt::LeftButton);
  QTest::mouseClick(form2->Button4, Qt::LeftButton);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(QDir::currentPath(), workDir);
  EXPECT_EQ(form2->Lines(), Lines{"a 1 x"});
}

TEST_F(Form2Test, DoubleClickShowsTheLinesPositionInDecimalNotation) {
  struct Case {
    bool degMinFirst;  // the user had chosen degrees and minutes before
    const char* line;
    const char* lat;
    const char* lon;
    // Used by the cases that name no letters: the pair has to come out unchanged.
    const char* lettersBefore = "Ю З";  // UTF-8, latitude and longitude
    const char* lettersAfter = "Ю З";
  } cases[] = {
      // A line without signs may have been written before hemispheres were
      // known: the letters stay as the user set them.
      {false, "52.276246 104.281969 () 14:05:09", "52.276246", "104.281969"},
      {true, "52.276246 104.281969 () 14:05:09", "52.276246", "104.281969"},
      {false, " 104.500000 () 1:00:00", "00.000000", "104.500000"},
      // A signed line knows both hemispheres.
      {false, "-33.899994 151.209297 (000.0 km/h) 14:05:09", "33.899994", "151.209297", "С З", "Ю В"},
      {false, "51.507778 -0.127758 () 14:05:09", "51.507778", "000.127758", "Ю В", "С З"},
      {true, "-22.905000 -43.210000 () 14:05:09", "22.905000", "043.210000", "С В", "Ю З"},
  };
  form2->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TForm1::SetTicked(form1->settingsTab->RadioButton1, true);
    // Values found in none of the cases, so a double-click without effect is noticed.
    form1->mapTab->MaskEdit1->SetMaskedText("11.111111");
    form1->mapTab->MaskEdit2->SetMaskedText("22.222222");
    SetLetters(c.lettersBefore);
    if (c.degMinFirst) TForm1::SetTicked(form1->settingsTab->RadioButton2, true);
    // The line under test is the second, so taking the first row by mistake would show.
    AddLines({"first 1 2", c.line});
    DoubleClickRow(1);
    EXPECT_TRUE(form1->settingsTab->RadioButton1->isChecked());
    EXPECT_EQ(form1->mapTab->MaskEdit1->EditMask(), kLatMaskDeg);
    // The sign goes into the letter, and the field holds the absolute value: -0.127758 becomes
    // 000.127758 with З. An empty latitude piece reads as 00.000000.
    EXPECT_EQ(Lat(), c.lat);
    EXPECT_EQ(Lon(), c.lon);
    EXPECT_EQ(Letters(), c.lettersAfter);
  }
}

TEST_F(Form2Test, DoubleClickWithoutTwoBlanksOrWithoutSelectionDoesNothing) {
  form2->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
  TForm1::SetTicked(form1->settingsTab->RadioButton2, true);
  // In degrees and minutes, so a switch to decimal notation would change this text.
  form1->mapTab->MaskEdit1->SetMaskedText("52 16.5748");
  for (const char* line : {"52.1 104.2", "", "abc"}) {
    AddLines({line});
    DoubleClickRow(0);
    EXPECT_TRUE(form1->settingsTab->RadioButton2->isChecked()) << line;
    EXPECT_EQ(Lat(), "52 16.5748") << line;
  }
  // This line has both blanks, so the missing selection is the one reason left. The handler is
  // called directly because a real double-click would select the row.
  AddLines({"52.1 104.2 ()"});
  form2->ListBox1->clearSelection();
  form2->ListBox1DblClick();
  EXPECT_TRUE(form1->settingsTab->RadioButton2->isChecked());
}

TEST_F(Form2Test, HistoryButtonShowsTheWindowInDecimalNotationOnlyWhenHidden) {
  form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
  form2->AddHistoryLine("1.5", "2.5", "");  // arrives while hidden
  TForm1::SetTicked(form1->settingsTab->RadioButton2, true);
  QTest::mouseClick(form1->mapTab->Button5, Qt::LeftButton);
  EXPECT_TRUE(form2->isVisible());
  EXPECT_TRUE(form1->settingsTab->RadioButton1->isChecked());
  EXPECT_EQ(form2->ListBox1->count(), 1);

  // Pressed again while open: the notation the user picked meanwhile stays.
  TForm1::SetTicked(form1->settingsTab->RadioButton3, true);
  const std::string lat = Lat();
  QTest::mouseClick(form1->mapTab->Button5, Qt::LeftButton);
  EXPECT_TRUE(form1->settingsTab->RadioButton3->isChecked());
  EXPECT_EQ(Lat(), lat);

  // Shown again where it was left.
  form2->move(300, 200);
  const QPoint left = form2->pos();
  form2->hide();
  QTest::mouseClick(form1->mapTab->Button5, Qt::LeftButton);
  EXPECT_EQ(form2->pos(), left);
}

TEST_F(Form2Test, ShowAndRaiseKeepsTheNotation) {
  TForm1::SetTicked(form1->settingsTab->RadioButton3, true);
  form2->ShowAndRaise();
  EXPECT_TRUE(form2->isVisible());
  form2->ShowAndRaise();
  EXPECT_TRUE(form2->isVisible());
  EXPECT_TRUE(form1->settingsTab->RadioButton3->isChecked());
}

TEST_F(Form2Test, SavesTheListAsGpxWithTheTimesTheTrackLogKnows) {
  // The report arrives three minutes after its network time stamp, which is
  // therefore believed.
  program->tracker().SetClock(
      [] { return QDateTime::fromString(QStringLiteral("2026-12-16T11:08:30Z"), Qt::ISODate); });
  // A report as the program handles it: its entry in the track log, then
  // its line in the history, with the time it arrived.
  ShownReport report;
  report.historyLat = "52.276246";
  report.historyLon = "104.281969";
  report.historyExtra = "012.5 km/h,Last";
  report.currentFix = false;
  report.smsTimeStamp = "26/12/16,14:05:09+12";
  const std::function<void()> then = program->tracker().LogReport(report);
  ASSERT_TRUE(then);
  then();
  ASSERT_EQ(form2->ListBox1->count(), 1);
  // Lines of a loaded file, which the log does not know.
  form2->ListBox1->AddLine("55.753428 37.612686 () 9:00:00");
  form2->ListBox1->AddLine("no position here");
  for (const char* name : {"saved.gpx", "SAVED.GPX"}) {
    chosen = QString::fromStdString(work->path() + "/" + name);
    QTest::mouseClick(form2->Button3, Qt::LeftButton);
    std::vector<BabelPoint> read;
    std::string error;
    ASSERT_TRUE(ReadWithGpsbabel(chosen.toStdString(), read, error)) << error;
    ASSERT_EQ(read.size(), 2u) << name;
    EXPECT_NEAR(read[0].lat, 52.276246, 1e-9);
    EXPECT_NEAR(read[0].lon, 104.281969, 1e-9);
    EXPECT_EQ(read[0].date, "2026/12/16");
    EXPECT_EQ(read[0].time, "11:05:09") << "the network's time stamp, in UTC";
    EXPECT_EQ(read[0].fix, "none");
    EXPECT_NEAR(read[1].lat, 55.753428, 1e-9);
    EXPECT_EQ(read[1].time, "");
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(Form2Test, ALinesMenuOpensItsPositionInAnotherProgram) {
  form2->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
  AddLines({"52.276246 104.281969 () 14:05:09", "no position here", "-33.5 -70.25 (x) 1:00:00"});
  struct Menu {
    QStringList texts;
    bool enabled = false;
  };
  std::vector<Menu> menus;
  form2->runMenu = [&](QMenu& menu, const QPoint&) -> QAction* {
    Menu seen;
    for (QAction* action : menu.actions()) seen.texts << action->text();
    // value(0) gives null for an empty menu, which then counts as disabled.
    QAction* first = menu.actions().value(0);
    seen.enabled = first && first->isEnabled();
    menus.push_back(seen);
    // The first entry is chosen if it can be; a disabled one is not.
    return seen.enabled ? first : nullptr;
  };
  auto rightClick = [this](QPoint at) {
    // Sent straight to the viewport, with the matching global position, as a right click there
    // would arrive.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, form2->ListBox1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form2->ListBox1->viewport(), &event);
  };
  struct Case {
    int row;
    bool enabled;
    // Latitude and longitude keep the digits of the line, sign included; a line without a position
    // opens nothing.
    QStringList opened;
  } const cases[] = {
      {0, true, {"geo:52.276246,104.281969"}},
      {1, false, {}},
      {2, true, {"geo:-33.5,-70.25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    menus.clear();
    openedElsewhere.clear();
    rightClick(form2->ListBox1->visualRect(form2->ListBox1->RowIndex(c.row)).center());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].texts, QStringList{QString::fromUtf8("Открыть в другой программе")});
    EXPECT_EQ(menus[0].enabled, c.enabled);
    EXPECT_EQ(openedElsewhere, c.opened);
  }
  // Below the last line there is no line to act on.
  menus.clear();
  rightClick(QPoint(5, form2->ListBox1->viewport()->height() - 2));
  EXPECT_TRUE(menus.empty());
  // Row 7 lies past the three lines and must be refused.
  EXPECT_FALSE(form2->OpenLineElsewhere(7));
}

}  // namespace
