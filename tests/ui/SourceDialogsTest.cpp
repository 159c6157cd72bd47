// The tile source dialogs offscreen, as a user drives them: a source added
// through the editor lands in the list file as the bytes of today's format;
// «Проверить» shows the tile or the reason for each bad source, the tiles
// coming from the recording server; a list saved as UTF-8 shows readable
// names; the chosen line follows its line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "MbtilesWriter.h"
#include "common/Cp1251.h"
#include "common/Workers.h"
#include "map/HttpClient.h"
#include "map/RecordingServer.h"
#include "map/SourcePictures.h"
#include "support/GuiWait.h"
#include "support/TempWorkDir.h"
#include "ui/SourceEditDialog.h"
#include "ui/SourceListDialog.h"

namespace {

using namespace std::chrono_literals;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
std::string R(const char* utf8) { return Ru(utf8); }

constexpr char kCentrePath[] = "/17/103503/43131.png";
const QRgb kColour = qRgb(40, 170, 90);

struct Fields {
  int kind = 0;  // 0 template, 1 MBTiles file, 2 prefix in the original form
  QString name, address, attribution;
  bool limited = false;
  int from = 0, to = 30;
};

void Fill(SourceEditDialog& editor, const Fields& f) {
  Child<QComboBox>(editor, "KindBox")->setCurrentIndex(f.kind);
  Child<QLineEdit>(editor, "NameEdit")->setText(f.name);
  Child<QLineEdit>(editor, "AddressEdit")->setText(f.address);
  Child<QLineEdit>(editor, "AttributionEdit")->setText(f.attribution);
  Child<QCheckBox>(editor, "ZoomLimited")->setChecked(f.limited);
  Child<QSpinBox>(editor, "ZoomFrom")->setValue(f.from);
  Child<QSpinBox>(editor, "ZoomTo")->setValue(f.to);
}

class SourceDialogsTest : public ::testing::Test {
 protected:
  SourceCheckSetup Setup(bool satellite = false) {
    SourceCheckSetup setup;
    setup.inputs.satelliteLayer = satellite;
    setup.inputs.satelliteVersion = 24;
    setup.inputs.http = http;
    setup.inputs.tileContact = "mailto:maps@example.org";
    CentreTileOf(52.276246, 104.281969, 18, setup.inputs.x, setup.inputs.y);
    return setup;
  }
  // Presses «Проверить» and waits for the result on show.
  bool Check(SourceEditDialog& editor) {
    int shown = 0;
    const QMetaObject::Connection c = QObject::connect(&editor, &SourceEditDialog::checkShown, [&] { ++shown; });
    Child<QPushButton>(editor, "CheckButton")->click();
    const bool done = Until([&] { return shown > 0; });
    QObject::disconnect(c);
    return done;
  }
  std::string Base(const char* text) const {
    std::string out = text;
    if (size_t at = out.find("<base>"); at != std::string::npos) out.replace(at, 6, server.base());
    return out;
  }

  TempWorkDir work;
  RecordingServer server;
  std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
};

TEST_F(SourceDialogsTest, ATemplateSourceAddedThroughTheEditorIsWrittenInTodaysFormat) {
  work.write("MapServers.txt", "http://127.0.0.1:8088/map/\r\n");
  SourceListDialog dialog("MapServers.txt", U("карта"), 0, Setup());
  bool editorOk = false;
  dialog.runEditor = [&](SourceEditDialog& editor) {
    Fill(editor, {0, U("Спутник (тест)"), QString::fromStdString(Base("<base>/{z}/{x}/{y}.png")), U("© Тест"), true,
                  0, 19});
    editorOk = Child<QPushButton>(editor, "OkButton")->isEnabled();
    return editorOk;
  };
  int savedChoice = -2;
  QObject::connect(&dialog, &SourceListDialog::saved, [&](int chosen) { savedChoice = chosen; });

  Child<QPushButton>(dialog, "AddButton")->click();
  ASSERT_TRUE(editorOk);
  QListWidget* rows = Child<QListWidget>(dialog, "SourceList");
  ASSERT_EQ(rows->count(), 2);
  EXPECT_EQ(rows->item(1)->text(), U("Спутник (тест)"));
  EXPECT_EQ(rows->currentRow(), 1);
  Child<QPushButton>(dialog, "SaveButton")->click();

  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(savedChoice, 0);
  EXPECT_EQ(work.read("MapServers.txt"),
            "http://127.0.0.1:8088/map/\r\n" + R("Спутник (тест)|") + server.base() + "/{z}/{x}/{y}.png|" +
                R("© Тест|0-19") + "\r\n");
}

TEST_F(SourceDialogsTest, CheckShowsTheTileOrWhyThereIsNone) {
  work.write("text.mbtiles", "plain text, not an SQLite database: nothing of MBTiles in here");
  MbtilesContent content;
  content.tiles.push_back({17, 103503, 43131, FlatPng(kColour)});
  std::string why;
  ASSERT_TRUE(WriteMbtiles(work.path() + "/region.mbtiles", content, why)) << why;
  struct Case {
    const char* name;
    Fields fields;
    ScriptedReply reply;
    const char* text;  // the start of what the check says
    bool picture;
    bool okEnabled;  // the line may be kept
  } const cases[] = {
      {"a working template", {0, "Good", "<base>/{z}/{x}/{y}.png"}, {.body = FlatPng(kColour)},
       "Снимок получен (масштаб 18, клетка 103503, 43131), с сервера.", true, true},
      {"an MBTiles file", {1, "Offline", "region.mbtiles"}, {}, "Снимок получен (масштаб 18, клетка 103503, 43131), из файла.",
       true, true},
      {"unknown placeholder", {0, "Bad", "<base>/{z}/{x}/{w}.png"}, {}, "Строка не годится: неизвестная подстановка {w}",
       false, false},
      {"not http", {0, "Bad", "ftp://127.0.0.1/{z}/{x}/{y}.png"}, {}, "Строка не годится: адрес шаблона не начинается",
       false, false},
      {"missing file", {1, "Bad", "absent.mbtiles"}, {}, "Источник «Bad»: файл не найден", false,
       true},
      {"a file that is no MBTiles file", {1, "Bad", "text.mbtiles"}, {},
       "Источник «Bad»: файл не в формате MBTiles", false, true},
      {"not a picture", {0, "Bad", "<base>/{z}/{x}/{y}.png"}, {.body = "<html>quota exceeded</html>"},
       "Источник «Bad»: ответ сервера не является снимком (нужен JPEG или PNG до 4096 x 4096).", false, true},
      {"redirect", {0, "Bad", "<base>/{z}/{x}/{y}.png"},
       {.status = 302, .headers = {{"Location", "http://127.0.0.1:1/elsewhere"}}},
       "Источник «Bad»: сервер отсылает по другому адресу (ответ 302)", false, true},
      {"over 4096 pixels", {0, "Bad", "<base>/{z}/{x}/{y}.png"}, {.body = FlatPicture(qRgb(200, 0, 0), "PNG", 4097, 4)},
       "Источник «Bad»: ответ сервера не является снимком (нужен JPEG или PNG до 4096 x 4096).", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    std::filesystem::remove_all("sat", ignored);
    server.Script(kCentrePath, c.reply);
    SourceEditDialog editor(std::string(), Setup());
    Fields fields = c.fields;
    fields.address = QString::fromStdString(Base(fields.address.toUtf8().constData()));
    Fill(editor, fields);

    ASSERT_TRUE(Check(editor));

    const QString text = Child<QLabel>(editor, "CheckResult")->text();
    EXPECT_TRUE(text.startsWith(U(c.text))) << text.toStdString();
    const QPixmap picture = Child<QLabel>(editor, "CheckPicture")->pixmap();
    EXPECT_EQ(!picture.isNull(), c.picture);
    if (c.picture) {
      EXPECT_EQ(picture.toImage().pixelColor(2, 2), QColor(kColour));
    }
    EXPECT_EQ(Child<QPushButton>(editor, "OkButton")->isEnabled(), c.okEnabled);
    EXPECT_TRUE(Child<QPushButton>(editor, "CheckButton")->isEnabled());
  }
}

TEST_F(SourceDialogsTest, ARefusedTemplateCannotBeKeptAndSaysWhy) {
  work.write("GoogleServers.txt", "Bad|https://t.example/{z}/{x}/{w}.png\r\n");
  SourceListDialog dialog("GoogleServers.txt", U("спутник"), 0, Setup(true));
  QListWidget* rows = Child<QListWidget>(dialog, "SourceList");
  ASSERT_EQ(rows->count(), 1);
  EXPECT_EQ(rows->item(0)->text(), U("Bad  — выбран  — не годится: неизвестная подстановка {w}"));

  QString problem;
  bool okEnabled = true;
  auto look = [&](SourceEditDialog& editor) {
    problem = Child<QLabel>(editor, "ProblemLabel")->text();
    okEnabled = Child<QPushButton>(editor, "OkButton")->isEnabled();
    return !editor.Line().empty();
  };
  dialog.runEditor = look;
  Child<QPushButton>(dialog, "EditButton")->click();
  EXPECT_EQ(problem, U("Строка не годится: неизвестная подстановка {w}."));
  EXPECT_FALSE(okEnabled);

  // Taking it for a prefix instead does not slip it through either.
  dialog.runEditor = [&](SourceEditDialog& editor) {
    Child<QComboBox>(editor, "KindBox")->setCurrentIndex(2);
    return look(editor);
  };
  Child<QPushButton>(dialog, "EditButton")->click();
  EXPECT_TRUE(problem.contains(U("читается как шаблон"))) << problem.toStdString();
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(work.read("GoogleServers.txt"), "Bad|https://t.example/{z}/{x}/{w}.png\r\n");
}

TEST_F(SourceDialogsTest, CharactersOutsideTheListsCodingAreRefused) {
  SourceEditDialog editor(std::string(), Setup());
  Fill(editor, {0, U("Kart Ø"), U("https://t.example/{z}/{x}/{y}.png")});
  EXPECT_EQ(Child<QLabel>(editor, "ProblemLabel")->text(),
            U("Знак «Ø» нельзя записать в файл списка: список хранится в кодировке Windows-1251, в которой этого "
              "знака нет. Уберите его или замените."));
  EXPECT_FALSE(Child<QPushButton>(editor, "OkButton")->isEnabled());
  Child<QLineEdit>(editor, "NameEdit")->setText(U("Карта «Ё» №1"));
  EXPECT_TRUE(Child<QPushButton>(editor, "OkButton")->isEnabled());
  EXPECT_EQ(editor.Line(), R("Карта «Ё» №1|https://t.example/{z}/{x}/{y}.png"));
}

TEST_F(SourceDialogsTest, AnUnchangedLineKeepsItsBytesAndAChosenFileIsRelative) {
  const std::string line = "http://a.example/x| y ";  // a prefix with a bar and blanks, taken whole
  SourceEditDialog prefix(line, Setup());
  EXPECT_EQ(prefix.Line(), line);
  const std::string spaced = "Topo | https://t.example/{z}/{x}/{y}.png | T | 0-30";
  SourceEditDialog same(spaced, Setup());
  EXPECT_EQ(same.Line(), spaced) << "the same fields, so the line as it was";
  Child<QLineEdit>(same, "NameEdit")->setText("Topo2");
  EXPECT_EQ(same.Line(), "Topo2|https://t.example/{z}/{x}/{y}.png|T");

  SourceEditDialog file(std::string(), Setup());
  Child<QComboBox>(file, "KindBox")->setCurrentIndex(1);
  EXPECT_TRUE(Child<QPushButton>(file, "BrowseButton")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(prefix, "BrowseButton")->isEnabled());
  file.chooseMbtilesFile = [this] { return QString::fromStdString(work.path() + "/maps/region.mbtiles"); };
  Child<QPushButton>(file, "BrowseButton")->click();
  EXPECT_EQ(Child<QLineEdit>(file, "AddressEdit")->text(), QStringLiteral("maps/region.mbtiles"));
  EXPECT_EQ(file.Line(), "maps/region.mbtiles");
}

TEST_F(SourceDialogsTest, AListSavedAsUtf8ShowsReadableNamesAndIsSavedInCp1251) {
  const std::string utf8 = "\xD0\xA1\xD0\xBF\xD1\x83\xD1\x82\xD0\xBD\xD0\xB8\xD0\xBA (\xD1\x82\xD0\xB5\xD1\x81\xD1\x82)";
  work.write("GoogleServers.txt", "http://127.0.0.1:8088/sat/\n" + utf8 + "|https://t.example/{z}/{x}/{y}.png|\xC2\xA9 X\n");
  SourceListDialog dialog("GoogleServers.txt", U("спутник"), 1, Setup(true));
  EXPECT_TRUE(dialog.ReadAsUtf8());
  QListWidget* rows = Child<QListWidget>(dialog, "SourceList");
  ASSERT_EQ(rows->count(), 2);
  EXPECT_EQ(rows->item(1)->text(), U("Спутник (тест)  — выбран"));
  const QLabel* note = Child<QLabel>(dialog, "CodingNote");
  EXPECT_FALSE(note->isHidden());
  EXPECT_TRUE(note->text().startsWith(U("Файл GoogleServers.txt записан не в кодировке Windows-1251, а в UTF-8")))
      << note->text().toStdString();

  Child<QPushButton>(dialog, "SaveButton")->click();
  EXPECT_EQ(work.read("GoogleServers.txt"), "http://127.0.0.1:8088/sat/\r\n" + R("Спутник (тест)") +
                                                "|https://t.example/{z}/{x}/{y}.png|" + R("© X") + "\r\n");
}

TEST_F(SourceDialogsTest, TheChosenLineFollowsItsSourceToTheSavedFile) {
  work.write("MapServers.txt", "A|https://a.example/{q}.png\r\nB|https://b.example/{q}.png\r\nC|https://c.example/{q}.png\r\n");
  SourceListDialog dialog("MapServers.txt", U("карта"), 0, Setup());
  QListWidget* rows = Child<QListWidget>(dialog, "SourceList");
  int savedChoice = -2;
  QObject::connect(&dialog, &SourceListDialog::saved, [&](int chosen) { savedChoice = chosen; });
  rows->setCurrentRow(0);
  EXPECT_FALSE(Child<QPushButton>(dialog, "UpButton")->isEnabled());
  Child<QPushButton>(dialog, "DownButton")->click();
  Child<QPushButton>(dialog, "DownButton")->click();
  EXPECT_FALSE(Child<QPushButton>(dialog, "DownButton")->isEnabled());
  rows->setCurrentRow(0);
  Child<QPushButton>(dialog, "RemoveButton")->click();
  ASSERT_EQ(rows->count(), 2);
  EXPECT_EQ(rows->item(1)->text(), U("A  — выбран"));
  Child<QPushButton>(dialog, "SaveButton")->click();
  EXPECT_EQ(savedChoice, 1);
  EXPECT_EQ(dialog.ChosenLine(), 1);
  EXPECT_EQ(work.read("MapServers.txt"), "C|https://c.example/{q}.png\r\nA|https://a.example/{q}.png\r\n");
}

TEST_F(SourceDialogsTest, AListThatCannotBeWrittenIsNamedAndTheDialogStays) {
  work.write("lists/MapServers.txt", "A|https://a.example/{q}.png\r\n");
  SourceListDialog dialog("lists/MapServers.txt", U("карта"), 0, Setup());
  QStringList errors;
  dialog.showError = [&](const QString& text) { errors << text; };
  Child<QListWidget>(dialog, "SourceList")->setCurrentRow(0);
  Child<QPushButton>(dialog, "RemoveButton")->click();
  // The folder goes away under the dialog: the file can no longer be replaced.
  std::filesystem::remove_all("lists");
  Child<QPushButton>(dialog, "SaveButton")->click();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QString::fromStdString(work.path() + "/lists/MapServers.txt"))) << errors[0].toStdString();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

}  // namespace
