// The list of trackers: its operations and their refusals, and the list file,
// read whole, damaged, in the wrong code page or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QStringDecoder>
#include <functional>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "common/TrackerAddress.h"
#include "shell/TrackerList.h"
#include "shell/TrackerListModel.h"
#include "support/TempWorkDir.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
// The model returns its messages in code page 1251. They are converted to UTF-8 here so that they
// can be compared with the literals of this file and read in a failure report.
std::string Text(const std::string& cp1251) { return FromCp1251(cp1251).toStdString(); }

// Ids in row order. Ids stay with a tracker when it is moved or given another number, so this list
// shows the order by itself.
std::vector<std::string> Ids(const TrackerListModel& model) {
  std::vector<std::string> ids;
  for (const Tracker& t : model.Trackers()) ids.push_back(t.id);
  return ids;
}

// Each test gets an empty folder and a fresh model. The list file is given by a relative name, so
// it lands in that folder.
class TrackerListTest : public ::testing::Test {
 protected:
  TempWorkDir work;
  TrackerListModel model;
};

// --- Operations -----------------------------------------------------------------

TEST_F(TrackerListTest, StartsWithTheFirstTrackerAlone) {
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.At(0).id, kMainTrackerId);
  // This number stands for "no number entered"; the first tracker may carry it, while the tests
  // below show it refused for another.
  EXPECT_EQ(model.At(0).number, "80000000000");
  EXPECT_EQ(model.At(0).rgb, kMainTrackerColour);
  EXPECT_EQ(model.data(model.index(0)).toString(), U("Трекер"));
}

TEST_F(TrackerListTest, AddRefusesWhatCouldNotBeTold) {
  // These two trackers are what the later rows collide with. Numbers are compared by their last
  // ten digits, so "8 (916) 765-43-21" becomes 9167654321 and matches +79167654321.
  ASSERT_EQ(model.SetNumber(0, "+79161234567"), "");
  ASSERT_EQ(model.Add(U("Машина"), "+79167654321"), "");
  // A refusal is returned as text, and an empty string means success. The name "Кот" can be used
  // in row after row because a refused add leaves nothing behind. The length limit of a number
  // counts characters as written: the long one has 16 digits but 26 characters, over the limit of
  // 24.
  struct Case {
    const char* name;
    const char* number;
    const char* refusal;
  } cases[] = {
      {"", "+79031112233", "Введите имя трекера."},
      {"  ", "+79031112233", "Введите имя трекера."},
      {"12345678901234567890123456789012345678901", "+79031112233", "Имя трекера длиннее 40 знаков."},
      {"Кот\tРыжий", "+79031112233", "Имя трекера не может содержать табуляцию или перевод строки."},
      {"машина", "+79031112233", "Трекер с именем «Машина» уже есть в списке."},
      {"Кот", "", "В номере «» нет ни одной цифры."},
      {"Кот", "кот", "В номере «кот» допустимы только цифры, «+» в начале, пробелы, скобки и дефисы."},
      {"Кот", "+7903\"111", "В номере «+7903\"111» допустимы только цифры, «+» в начале, пробелы, скобки и дефисы."},
      {"Кот", "7+903", "В номере «7+903» допустимы только цифры, «+» в начале, пробелы, скобки и дефисы."},
      {"Кот", "( ) -", "В номере «( ) -» нет ни одной цифры."},
      {"Кот", "80000000000", "Номер 80000000000 означает «номер не введён»: введите номер трекера."},
      {"Кот", "+7 (903) 111-22-33-44-55-6", "Номер «+7 (903) 111-22-33-44-55-6» длиннее 24 знаков."},
      // One phone, however it is written.
      {"Кот", "8 (916) 765-43-21",
       "Номер «8 (916) 765-43-21» уже у трекера «Машина» (номера сравниваются по последним 10 цифрам: +7…, 8… и "
       "номер без кода — один номер)."},
      {"Кот", "9161234567",
       "Номер «9161234567» уже у трекера «Трекер» (номера сравниваются по последним 10 цифрам: +7…, 8… и номер без "
       "кода — один номер)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(model.Add(U(c.name), Ru(c.number))), c.refusal) << c.name << " " << c.number;
  }
  EXPECT_EQ(model.rowCount(), 2);
  // Starts at a value no row has, so the check below proves that Add filled it in. The name is
  // stored without its outer spaces.
  int row = -1;
  EXPECT_EQ(model.Add(U(" Кот "), "+7 (903) 111-22-33", &row), "");
  EXPECT_EQ(row, 2);
  EXPECT_EQ(model.At(2).name, U("Кот"));
}

TEST_F(TrackerListTest, EachNewTrackerTakesAColourNoOtherHas) {
  ASSERT_EQ(model.Add(U("Б"), "+79030000002"), "");
  // Moves the second tracker off its own colour and so frees palette entry 1. The next tracker
  // must take that entry, where a choice by list length would give entry 2 and repeat a colour.
  // The one after it finds 1 and 2 in use and gets 3.
  ASSERT_EQ(model.SetColour(1, TrackerPalette()[2]), "");
  ASSERT_EQ(model.Add(U("В"), "+79030000003"), "");
  EXPECT_EQ(model.At(2).rgb, TrackerPalette()[1]);
  ASSERT_EQ(model.Add(U("Г"), "+79030000004"), "");
  EXPECT_EQ(model.At(3).rgb, TrackerPalette()[3]);
}

TEST_F(TrackerListTest, TheFirstTrackerStaysFirstAndMayHaveNoNumber) {
  std::vector<std::string> shown;
  // Collects each number the model announces, in order, so that a refused number that was
  // announced anyway would show as an extra entry.
  QObject::connect(&model, &TrackerListModel::FirstNumberChanged, [&](const std::string& n) { shown.push_back(n); });
  ASSERT_EQ(model.Add(U("Машина"), "+79167654321"), "");
  EXPECT_EQ(model.SetNumber(0, "89161234567"), "");
  EXPECT_EQ(model.SetNumber(0, ""), "");
  EXPECT_EQ(model.SetNumber(0, "80000000000"), "");
  // The first tracker has a tighter limit than the others. This number has 14 characters with its
  // spaces, while +79161234567 has exactly 12 and would fit.
  EXPECT_EQ(Text(model.SetNumber(0, "+7 916 1234567")),
            "Номер «+7 916 1234567» длиннее 12 знаков: столько вмещает поле «Тел-н трекера:» на вкладке «Настройки».");
  EXPECT_EQ(Text(model.SetNumber(0, "+-")), "В номере «+-» нет ни одной цифры.");
  EXPECT_EQ(Text(model.SetNumber(1, "80000000000")),
            "Номер 80000000000 означает «номер не введён»: введите номер трекера.");
  // The settings' field shows what the list took, and only that.
  EXPECT_EQ(shown, (std::vector<std::string>{"89161234567", "", "80000000000"}));
  EXPECT_EQ(Text(model.Remove(0)),
            "Первый трекер удалить нельзя: его номер — в поле «Тел-н трекера:» на вкладке «Настройки».");
  EXPECT_EQ(Text(model.Move(1, 0)),
            "Первый трекер всегда стоит первым: его номер — в поле «Тел-н трекера:» на вкладке «Настройки».");
  // Moving the first tracker down and moving another above it are the same offence and get the
  // same message.
  EXPECT_EQ(Text(model.Move(0, 1)), Text(model.Move(1, 0)));
  // A new id is the letter t and the last ten digits of the number. Neither refusal above changed
  // the list.
  EXPECT_EQ(Ids(model), (std::vector<std::string>{kMainTrackerId, "t9167654321"}));
}

TEST_F(TrackerListTest, RenameRemoveAndMoveChangeTheListAndItsViews) {
  for (const char* n : {"+79030000001", "+79030000002", "+79030000003"}) {
    // The last digit of the number makes the name, giving T1, T2 and T3 in rows 1 to 3.
    ASSERT_EQ(model.Add(U("T") + QString::fromLatin1(n).right(1), n), "");
  }
  // The log records what views are told. It is connected after the trackers were added, and
  // refused calls must leave no entry in it.
  std::vector<std::string> seen;
  QObject::connect(&model, &QAbstractItemModel::rowsMoved, [&] { seen.push_back("moved"); });
  QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { seen.push_back("removed"); });
  QObject::connect(&model, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& at) { seen.push_back("changed " + std::to_string(at.row())); });

  // The second argument is the row the tracker ends up in: moving 1 to 3 turns the order 1, 2, 3
  // into 2, 3, 1. Qt's beginMoveRows counts differently for a downward move and needs one row
  // more, so the model has to convert.
  EXPECT_EQ(model.Move(1, 3), "");
  EXPECT_EQ(Ids(model), (std::vector<std::string>{kMainTrackerId, "t9030000002", "t9030000003", "t9030000001"}));
  EXPECT_EQ(model.Move(3, 1), "");
  EXPECT_EQ(Ids(model), (std::vector<std::string>{kMainTrackerId, "t9030000001", "t9030000002", "t9030000003"}));
  // Four rows are numbered 0 to 3, so 4 is already outside the list.
  EXPECT_EQ(Text(model.Move(1, 4)), "Такого трекера в списке нет.");

  EXPECT_EQ(model.Rename(2, U("Собака")), "");
  // Names are compared without regard to case, and the message quotes the name as the other
  // tracker has it.
  EXPECT_EQ(Text(model.Rename(3, U("собака"))), "Трекер с именем «Собака» уже есть в списке.");
  EXPECT_EQ(model.Rename(2, U("СОБАКА")), "");  // its own name, in other letters
  EXPECT_EQ(model.SetCommandFile(2, U("собака.txt")), "");
  EXPECT_EQ(Text(model.SetCommandFile(2, U("a\nb"))),
            "В имени файла команд не может быть табуляции или перевода строки.");
  // A tracker with a command file of its own uses that; an empty one falls back to the shared
  // toTracker.txt.
  EXPECT_EQ(CommandListPath(model.At(2)), "собака.txt");
  EXPECT_EQ(CommandListPath(model.At(1)), "toTracker.txt");

  EXPECT_EQ(model.Remove(2), "");
  EXPECT_EQ(model.RowOf("t9030000002"), -1);
  EXPECT_EQ(Text(model.Remove(9)), "Такого трекера в списке нет.");
  // The three changes are the two accepted renames and the command file. The refused rename, the
  // refused file name and the two calls with bad rows add nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"moved", "moved", "changed 2", "changed 2", "changed 2", "removed"}));

  // The addresses follow the row order and include the first tracker even without a real number,
  // so index 2 is the last tracker left after the removal.
  const std::vector<TrackerAddress> routed = model.Addresses();
  ASSERT_EQ(routed.size(), 3u);
  EXPECT_EQ(routed[2].id, "t9030000003");
  EXPECT_EQ(routed[2].number, "+79030000003");
}

TEST_F(TrackerListTest, ATrackerAddedAgainFindsItsOldIdAndANewOneNeverTakesAnother) {
  ASSERT_EQ(model.Add(U("Машина"), "+79167654321"), "");
  ASSERT_EQ(model.Remove(1), "");
  // Written with 8 instead of +7, the number still has the same last ten digits and so gives the
  // same id.
  ASSERT_EQ(model.Add(U("Машина"), "89167654321"), "");
  EXPECT_EQ(model.At(1).id, "t9167654321");
  // The number is mended; its history stays under the id.
  ASSERT_EQ(model.SetNumber(1, "+79167654322"), "");
  ASSERT_EQ(model.Add(U("Мотоцикл"), "+79167654321"), "");
  // The id of the mended tracker is still in use although its number has changed, so the newcomer
  // with the old number gets the suffix -2.
  EXPECT_EQ(Ids(model), (std::vector<std::string>{kMainTrackerId, "t9167654321", "t9167654321-2"}));
}

// TakeFirstNumber differs from SetNumber in that a clash with another tracker does not stop it.
// The returned text is then a warning, and the number is stored anyway.
TEST_F(TrackerListTest, ANumberFieldThatTakesAnotherTrackersNumberIsSaidSo) {
  ASSERT_EQ(model.Add(U("Машина"), "+79167654321"), "");
  EXPECT_EQ(model.TakeFirstNumber("89161234567"), "");
  EXPECT_EQ(Text(model.TakeFirstNumber("89167654321")),
            "Номер первого трекера совпадает с номером трекера «Машина»: пока это так, отчёты с этого номера "
            "считаются отчётами первого трекера.");
  // It is taken all the same, as the field always was.
  EXPECT_EQ(model.At(0).number, "89167654321");
}

// --- The list file --------------------------------------------------------------

TEST_F(TrackerListTest, SavedAndLoadedIsTheSameListWithTheFirstNumberInOptionsDat) {
  // Names with quotes, an ampersand and ё, a number with brackets and a changed colour are used so
  // that the comparison of the loaded list covers text that could be altered on the way.
  ASSERT_EQ(model.Rename(0, U("Машина")), "");
  ASSERT_EQ(model.SetCommandFile(0, U("машина.txt")), "");
  ASSERT_EQ(model.Add(U("Собака «Рекс» & ёж"), "+7 (916) 765-43-21"), "");
  ASSERT_EQ(model.Add(U("Лодка"), "89035550011"), "");
  ASSERT_EQ(model.SetColour(2, 0x12abef), "");
  ASSERT_EQ(model.SetNumber(0, "+79161234567"), "");
  ASSERT_EQ(model.Save(kTrackerListFile), "");

  const std::string bytes = work.read(kTrackerListFile);
  // The decoder keeps an error flag, so hasError has to be asked after decode. It shows that the
  // file is valid UTF-8 before its text is searched.
  QStringDecoder utf8(QStringConverter::Utf8);
  const QString text = utf8.decode(QByteArray::fromStdString(bytes));
  EXPECT_FALSE(utf8.hasError());
  EXPECT_TRUE(text.startsWith(u'#'));
  // A line holds id, name, number, colour and command file, separated by tabs. The number of the
  // first tracker is left empty, which gives two tabs in a row, and an empty last field still has
  // its tab.
  EXPECT_TRUE(text.contains(U("main\tМашина\t\t#0066ff\tмашина.txt\n")));
  EXPECT_TRUE(text.contains(U("t9035550011\tЛодка\t89035550011\t#12abef\t\n")));
  EXPECT_EQ(bytes.find("+79161234567"), std::string::npos);  // options.dat keeps it

  TrackerListModel loaded;
  // The first number is passed in by the caller and is written differently here, so the comparison
  // below can tell it from the number the saved model had.
  EXPECT_EQ(loaded.Load(kTrackerListFile, "89161234567"), "");
  std::vector<Tracker> expected = model.Trackers();
  expected[0].number = "89161234567";
  EXPECT_EQ(loaded.Trackers(), expected);
}

TEST_F(TrackerListTest, WithoutAFileTheFirstTrackerWorksAlone) {
  // A missing file is the normal first start and gives no message, and a later save is allowed to
  // create it.
  EXPECT_EQ(model.Load(kTrackerListFile, "+79161234567"), "");
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.At(0).number, "+79161234567");
  EXPECT_EQ(model.Save(kTrackerListFile), "");
  EXPECT_TRUE(work.exists(kTrackerListFile));
}

TEST_F(TrackerListTest, DamagedLinesAreKeptAsTheyAreAndTheRestWorks) {
  const std::string file =
      "# comment\n"
      "main\tМашина\t+70000000000\t#0066ff\t\n"           // 2: the file's number is not the first's
      "tdog\tСобака\t+79167654321\t#e6194b\tdog.txt\r\n"  // 3
      "tcat\tКошка\t+79031112233\n"                       // 4: fields missing
      "../x\tВор\t+79035550001\t#00ff00\t\n"              // 5: an id that would leave the folder
      "tdog\tЕщё\t+79035550002\t#00ff00\t\n"              // 6: the id again
      "tboat\tЛодка\t+79035550003\tblue\t\n"              // 7: no colour
      "tcow\tКорова\tнет\t#00ff00\t\n"                    // 8: no digit
      "tcar\tАвто\t8 916 765 43 21\t#00ff00\t\n"          // 9: the dog's number again
      "tfox\tсобака\t+79035550004\t#00ff00\t\n"           // 10: the dog's name again
      "\n"
      "tsame\tДвойник\t89161234567\t#00ff00\t\n"  // 12: the first tracker's number
      "tbee\tПчела\t+79035550005\t#F5820A\t\n";   // 13
  work.write(kTrackerListFile, file);
  const std::string problem = Text(model.Load(kTrackerListFile, "+79161234567"));
  EXPECT_EQ(problem,
            "Список трекеров trackers.txt: не прочитаны строки 4, 5, 6, 7, 8, 9, 10, 12 (строка 4: нужно 5 полей через "
            "табуляцию, а их 3). Они оставлены в файле как есть; остальные трекеры работают.");
  EXPECT_EQ(Ids(model), (std::vector<std::string>{kMainTrackerId, "tdog", "tbee"}));
  EXPECT_EQ(model.At(0).number, "+79161234567");
  EXPECT_EQ(model.At(0).name, U("Машина"));
  // The line of this tracker ends in CR LF, so the CR must not become part of the file name.
  EXPECT_EQ(model.At(1).commandFile, U("dog.txt"));
  EXPECT_EQ(model.At(2).rgb, 0xf5820au);

  // Saving loses none of it: the damaged lines come back as they were.
  ASSERT_EQ(model.Add(U("Ёж"), "+79035550006"), "");
  ASSERT_EQ(model.Save(kTrackerListFile), "");
  const std::string saved = work.read(kTrackerListFile);
  // Searched for as whole lines with their tabs and line ends, so a damaged line that was tidied
  // up on saving would fail.
  for (const char* kept : {"tcat\tКошка\t+79031112233\n", "../x\tВор\t+79035550001\t#00ff00\t\n",
                           "tdog\tЕщё\t+79035550002\t#00ff00\t\n", "tboat\tЛодка\t+79035550003\tblue\t\n",
                           "tcow\tКорова\tнет\t#00ff00\t\n", "tcar\tАвто\t8 916 765 43 21\t#00ff00\t\n",
                           "tfox\tсобака\t+79035550004\t#00ff00\t\n", "tsame\tДвойник\t89161234567\t#00ff00\t\n"}) {
    EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << saved;
  }
  TrackerListModel again;
  again.Load(kTrackerListFile, "+79161234567");
  // The added tracker is found beside the damaged lines, which again take no place in the list.
  EXPECT_EQ(Ids(again), (std::vector<std::string>{kMainTrackerId, "tdog", "tbee", "t9035550006"}));
}

// A line the first tracker would share its name with gives way to it, also
// when it stands before the first tracker's line, so that the list read
// from a saved file is the list that was saved.
TEST_F(TrackerListTest, TheFirstTrackerKeepsItsNameWhereverItsLineStands) {
  // In the first file the clashing line stands before the main line, so its name can be judged
  // only once the main line is known. The second file has no main line, and the default name
  // counts, again without regard to case.
  struct Case {
    const char* file;
    const char* firstName;
    std::vector<std::string> ids;
  } cases[] = {
      {"tw\tЧасы\t+79030000001\t#00ff00\t\nmain\tЧасы\t\t#0066ff\t\ntb\tЛодка\t+79030000002\t#00ff00\t\n",
       "Часы",
       {kMainTrackerId, "tb"}},
      {"tw\tтрекер\t+79030000001\t#00ff00\t\n", "Трекер", {kMainTrackerId}},
  };
  for (const Case& c : cases) {
    TempWorkDir fresh;
    fresh.write(kTrackerListFile, c.file);
    TrackerListModel list;
    // The dropped line is reported, so the result is not empty although the rest of the list was
    // read.
    EXPECT_NE(list.Load(kTrackerListFile, ""), "") << c.file;
    EXPECT_EQ(list.At(0).name, U(c.firstName)) << c.file;
    EXPECT_EQ(Ids(list), c.ids) << c.file;
    ASSERT_EQ(list.Save(kTrackerListFile), "");
    TrackerListModel again;
    again.Load(kTrackerListFile, "");
    // Whole trackers are compared, so a name, number or colour changed by the save would show as
    // well as a lost row.
    EXPECT_EQ(again.Trackers(), list.Trackers()) << c.file;
  }
}

TEST_F(TrackerListTest, AFileInCodePage1251IsReadAndSavedInUtf8) {
  // These bytes do not form valid UTF-8, which is how Load can tell the code page. The returned
  // text is a notice here, not a failure: both trackers are in the list.
  work.write(kTrackerListFile, Ru("main\tМашина\t\t#0066ff\t\nt1\tСобака\t+79167654321\t#e6194b\tсобака.txt\r\n"));
  EXPECT_EQ(Text(model.Load(kTrackerListFile, "")),
            "Список трекеров trackers.txt записан не в UTF-8: он прочитан как CP1251 и будет сохранён в UTF-8.");
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.At(1).name, U("Собака"));
  EXPECT_EQ(model.At(1).commandFile, U("собака.txt"));
  ASSERT_EQ(model.Save(kTrackerListFile), "");
  TrackerListModel again;
  // The empty result shows that the save converted the file, so the notice comes once.
  EXPECT_EQ(again.Load(kTrackerListFile, ""), "");
  EXPECT_EQ(again.Trackers(), model.Trackers());
}

// A file that cannot be read at all is never written over: saving would lose it.
TEST_F(TrackerListTest, AFileThatCannotBeReadIsLeftAlone) {
  // Each row prepares an unreadable list file in a new folder. The folder case puts a directory
  // under the file's name; the other exceeds the size limit by a single byte.
  struct Case {
    const char* name;
    std::function<void(const TempWorkDir&)> make;
    const char* problem;
  } cases[] = {
      {"Folder", [](const TempWorkDir&) { ASSERT_EQ(mkdir(kTrackerListFile, 0755), 0); },
       "Список трекеров не прочитан: Доступ запрещён: trackers.txt. Работает первый трекер (номер на вкладке "
       "«Настройки»); файл оставлен как есть и не будет перезаписан."},
      {"TooBig",
       [](const TempWorkDir& dir) { dir.write(kTrackerListFile, std::string(kMaxTrackerListBytes + 1, 'x')); },
       "Список трекеров не прочитан: файл trackers.txt больше 1 МБ, это не список трекеров. Работает первый трекер "
       "(номер на вкладке «Настройки»); файл оставлен как есть и не будет перезаписан."},
  };
  for (const Case& c : cases) {
    TempWorkDir fresh;
    c.make(fresh);
    TrackerListModel list;
    EXPECT_EQ(Text(list.Load(kTrackerListFile, "+79161234567")), c.problem) << c.name;
    EXPECT_EQ(list.rowCount(), 1) << c.name;
    EXPECT_EQ(list.At(0).number, "+79161234567") << c.name;
    // The list can still be changed in memory. The model remembers the failed load, and that is
    // what makes Save refuse below, although nothing is wrong with the new tracker.
    ASSERT_EQ(list.Add(U("Машина"), "+79167654321"), "") << c.name;
    EXPECT_EQ(Text(list.Save(kTrackerListFile)),
              "Список трекеров не сохранён: файл trackers.txt не удалось прочитать при запуске, и он оставлен как "
              "есть.")
        << c.name;
  }
}

TEST_F(TrackerListTest, ASaveThatFailsSaysWhy) {
  // A failed write comes back as text with its cause and the path, like the other refusals, and
  // not as an exception.
  EXPECT_EQ(Text(model.Save("missing/trackers.txt")),
            "Список трекеров не сохранён. Файл не найден: missing/trackers.txt.");
}

TEST(TrackerColour, IsWrittenAndReadAsHashAndSixDigits) {
  EXPECT_EQ(ColourText(0x0066ff), "#0066ff");
  EXPECT_EQ(ColourText(0), "#000000");
  // Starts at a value the parse must replace. Letters are read in either case, while ColourText
  // writes small ones padded to six digits.
  uint32_t rgb = 1;
  EXPECT_TRUE(ParseColourText("#A0b1C2", rgb));
  EXPECT_EQ(rgb, 0xa0b1c2u);
  for (const char* bad : {"", "#12345", "#1234567", "0066ff", "#00GG00", "red"}) {
    EXPECT_FALSE(ParseColourText(bad, rgb)) << bad;
  }
}

}  // namespace
