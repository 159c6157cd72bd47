// The engines' texts with the English translation installed, as an English
// desktop has them: what the user reads is English, what goes into SMS.txt
// and the history is the same Russian bytes as without it. Each case runs
// twice, first without a translator (today's Russian), then with it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QTranslator>
#include <cerrno>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "coords/CoordFieldCheck.h"
#include "coords/CoordText.h"
#include "forward/ForwardState.h"
#include "forward/OsmAndSender.h"
#include "history/HistoryFile.h"
#include "map/TileCellFailure.h"
#include "phone/FakeModemPort.h"
#include "phone/PhoneLink.h"
#include "phone/PollingPass.h"
#include "phone/RecordingPollSink.h"
#include "phone/TrackerSend.h"
#include "support/TempWorkDir.h"

namespace {

using Texts = std::vector<std::string>;

// UTF-8 as the engines hold it, code page 1251: the English of the
// translation uses “ ” and —, which the code page holds.
std::string Cp(const char* utf8) { return ToCp1251(QString::fromUtf8(utf8)); }
Texts Cp(const std::vector<const char*>& utf8) {
  Texts texts;
  for (const char* text : utf8) texts.push_back(Cp(text));
  return texts;
}

class EnglishTexts : public ::testing::Test {
 protected:
  void TearDown() override { QCoreApplication::removeTranslator(&translator_); }

  void English() {
    ASSERT_TRUE(translator_.load(QStringLiteral(":/i18n/plover_engines_en.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator_));
  }

 private:
  QTranslator translator_;
};

// --- The connect sequence -----------------------------------------------------
enum class Phone { kTakesAll, kSilent, kNoTextMode, kNoMode, kPortMissing };

Texts ConnectShows(Phone phone) {
  FakeModemPort port;
  port.open = false;
  port.opens = phone != Phone::kPortMissing;
  port.openFailure = {"/dev/ttyS3", ENOENT};
  port.Answer("AT", phone == Phone::kSilent ? "" : kOkReply);
  port.Answer("AT+CMGF=1", phone == Phone::kNoTextMode || phone == Phone::kNoMode ? "\r\nERROR\r\n" : kOkReply);
  port.Answer("AT+CMGF=0", phone == Phone::kNoMode ? "\r\nERROR\r\n" : kOkReply);
  port.Answer("AT+CSDH", kOkReply);
  port.Answer("AT+CSMP", kOkReply);
  port.Answer("AT+CNMI", kOkReply);
  Texts shown;
  SetUpLink(
      port, 4, 9600, [&shown](const std::string& text) { shown.push_back(text); }, {},
      LinkPacing{{}, 0, true, LinkPacing::Modes::kTextOrPdu});
  return shown;
}

TEST_F(EnglishTexts, TheConnectSequenceSpeaksEnglish) {
  struct Case {
    const char* name;
    Phone phone;
    std::vector<const char*> russian, english;
  } const cases[] = {
      {"connects",
       Phone::kTakesAll,
       {"Подключились к порту телефона.", "Отклик от телефона: успешно.", "Отклик от телефона: успешно. Подключились."},
       {"Connected to the phone's port.", "Phone's answer: OK.", "Phone's answer: OK. Connected."}},
      {"silent phone",
       Phone::kSilent,
       {"Подключились к порту телефона.", "Отклик от телефона: отсутствует."},
       {"Connected to the phone's port.", "Phone's answer: none."}},
      {"PDU mode only",
       Phone::kNoTextMode,
       {"Подключились к порту телефона.", "Отклик от телефона: успешно.", "Отклик от телефона: успешно. Подключились.",
        "Телефон не принял текстовый режим SMS: SMS читаются и отправляются в режиме PDU."},
       {"Connected to the phone's port.", "Phone's answer: OK.", "Phone's answer: OK. Connected.",
        "The phone did not accept the SMS text mode: SMS are read and sent in PDU mode."}},
      {"no SMS mode",
       Phone::kNoMode,
       {"Подключились к порту телефона.", "Отклик от телефона: успешно.", "Невозможно установить текстовый режим SMS."},
       {"Connected to the phone's port.", "Phone's answer: OK.", "Cannot set the SMS text mode."}},
      {"port missing",
       Phone::kPortMissing,
       {"Невозможно открыть порт телефона. /dev/ttyS3: нет такого устройства. Проверьте номер порта на вкладке "
        "«Настройки» и что телефон подключён."},
       {"Cannot open the phone's port. /dev/ttyS3: no such device. Check the port number on the Settings tab and "
        "that the phone is connected."}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConnectShows(c.phone), Cp(c.russian)) << c.name;
  ASSERT_NO_FATAL_FAILURE(English());
  for (const Case& c : cases) EXPECT_EQ(ConnectShows(c.phone), Cp(c.english)) << c.name;
}

// --- Map failures, coordinate fields, forwarding --------------------------------
struct Said {
  const char* name;
  std::function<std::string()> text;
  const char* russian;
  const char* english;
};

void ExpectSaid(const std::vector<Said>& cases, bool english) {
  for (const Said& c : cases) EXPECT_EQ(c.text(), Cp(english ? c.english : c.russian)) << c.name;
}

CoordFields Fields(const char* lat, const char* latLetter, const char* latMask = kLatMaskDeg) {
  return {lat, latMask, "104.281969", kLonMaskDeg, Ru(latLetter), Ru("В")};
}

TEST_F(EnglishTexts, MapFailuresCoordinateNotesAndForwardingSpeakEnglish) {
  const CellFailure down{CellFailureKind::kNoConnection, 0, {}, "OSM"};
  const CellFailure status{CellFailureKind::kHttpStatus, 503, {}, {}};
  const CellFailure slow{CellFailureKind::kTimeOut, 0, {}, {}};
  ForwardTargetState state{"traccar", "OsmAnd", "10.0.0.5:5055", ForwardLink::kDown, false, 3, 0, {}, 4000};
  const auto forwarding = [&state] {
    // What a server that cannot be reached leaves as the target's error (CURLE_COULDNT_CONNECT).
    state.lastError = OsmAndOutcomeOf(7, 0, {}, "123", 10000).why;
    return ForwardStateText(state);
  };
  const std::vector<Said> cases = {
      // Russian inflects by the count's last digits, English by the count.
      {"9 cells", [&] { return MapFailureText(3, 9, down); },
       "Карта: нет снимков в 3 из 9 клеток — источник «OSM»: сервер недоступен.",
       "Map: no tiles in 3 of 9 cells — source “OSM”: the server cannot be reached."},
      {"1 cell", [&] { return MapFailureText(1, 1, status); },
       "Карта: нет снимков в 1 из 1 клетки — сервер ответил ошибкой HTTP 503.",
       "Map: no tiles in 1 of 1 cell — the server answered with HTTP error 503."},
      {"21 cells", [&] { return MapFailureText(2, 21, slow); },
       "Карта: нет снимков в 2 из 21 клетки — истекло время ожидания.",
       "Map: no tiles in 2 of 21 cells — the wait timed out."},
      {"cache write", [] { return FailureWhy(CacheWriteFailure(EIO)); },
       "снимок не записан в кэш (ошибка записи, код 5)", "the tile was not written to the cache (write error, code 5)"},
      {"hemisphere", [] { return CheckCoordFields(Fields("52.276246", "Q")).text; },
       "Полушарие широты «Q» не понятно: пишите С или Ю (N или S). Карта не построена.",
       "Latitude hemisphere “Q” is not understood: write N or S. The map was not built."},
      {"empty field", [] { return CheckCoordFields(Fields("  .      ", "С", "!99.999999;1;_")).text; },
       "Поле широты пусто: карта показана для широты 0.",
       "The latitude field is empty: the map is shown for latitude 0."},
      {"forwarding", forwarding,
       "traccar (OsmAnd, 10.0.0.5:5055): нет связи, в очереди 3; ошибка: сервер недоступен: соединение не "
       "установлено; повтор через 4 с",
       "traccar (OsmAnd, 10.0.0.5:5055): no connection, 3 queued; error: the server cannot be reached: no connection "
       "was made; retry in 4 s"},
  };
  ExpectSaid(cases, false);
  ASSERT_NO_FATAL_FAILURE(English());
  ExpectSaid(cases, true);
}

// --- What goes into files ---------------------------------------------------------
constexpr char kTracker[] = "+79161234567";

// A report's history line, as the track's history file gets it.
class HistorySink : public pass_tables::RecordingPollSink {
 public:
  Texts historyLines;
  Texts statuses;
  bool ShowReport(const ShownReport& report) override {
    historyLines.push_back(ComposeHistoryLine(report.historyLat, report.historyLon, report.historyExtra, "14:22:33"));
    statuses.push_back(report.status);
    return pass_tables::RecordingPollSink::ShowReport(report);
  }
  bool ShowStatus(const std::string& text) override {
    statuses.push_back(text);
    return pass_tables::RecordingPollSink::ShowStatus(text);
  }
};

struct Outcome {
  std::string smsLog;
  Texts historyLines;
  Texts shown;
};

// A pass over three cells (a report without a fix, a reply past the read
// limit, a message from someone else), then a command sent to the tracker.
Outcome PassAndSend() {
  using namespace pass_tables;
  TempWorkDir dir;
  FakeModemPort port;
  HistorySink sink;
  sink.settings = {2, 3, kTracker};
  port.Answer("AT+CPMS", CpmsReply(3, 10));
  port.Answer("AT+CMGD", kOkReply);
  port.Answer("AT+CMGR=1", ReadReply(From(kTracker, "http://maps.google.com/maps?q=V22.538503,114.017054")));
  port.Answer("AT+CMGR=2",
              "\r\n+CMGR: \"REC UNREAD\",\"+79990000000\",,\"24/03/05,14:22:33+12\"\r\n" + std::string(1000, 'a'));
  for (int i = 0; i < 20; ++i) port.morePieces.push_back(std::string(1000, 'b'));
  port.Answer("AT+CMGR=3", ReadReply(From("+79990000000", "Hello")));
  PassControl control;
  SeenMessages seen;
  PollOptions options;
  options.smsLogPath = dir.path() + "/SMS.txt";
  options.atWaitMs = 0;
  RunPollingPass(port, control, sink, seen, options);

  port.Answer("AT+CMGS", "\r\n> ");
  port.Answer("WHERE", "\r\n+CMGS: 7\r\n" + kOkReply);
  SendOptions send;
  send.smsLogPath = options.smsLogPath;
  send.atWaitMs = 0;
  send.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 22, 33)); };
  SendTrackerCommand(
      port, {kTracker, "WHERE"}, [&sink](const std::string& text) { sink.statuses.push_back(text); }, send);
  return {dir.read("SMS.txt"), sink.historyLines, sink.statuses};
}

TEST_F(EnglishTexts, WhatGoesIntoFilesStaysRussian) {
  const Outcome russian = PassAndSend();
  ASSERT_NO_FATAL_FAILURE(English());
  const Outcome english = PassAndSend();

  EXPECT_EQ(english.smsLog, russian.smsLog);
  EXPECT_EQ(english.historyLines, russian.historyLines);
  // The file texts hold the Russian words they always have.
  EXPECT_NE(russian.smsLog.find(Cp("\r\nОбрезано: ответ телефона длиннее 16 КБ, записано только его начало (")),
            std::string::npos);
  EXPECT_NE(russian.smsLog.find(Cp("WHERE - успешно отправлено на номер +79161234567 в ")), std::string::npos);
  ASSERT_EQ(russian.historyLines.size(), 1u);
  EXPECT_NE(russian.historyLines[0].find(Cp("нет GPS-фикса")), std::string::npos) << russian.historyLines[0];

  EXPECT_EQ(russian.shown,
            Cp({"http://maps.google.com/maps?q=V22.538503,114.017054 (нет GPS-фикса)",
                "SMS в ячейке 2: ответ телефона длиннее 16 КБ, в журнал SMS.txt записано только его начало. SMS "
                "удалено из телефона.",
                "Удалено: Hello", "СМС успешно отправлено."}));
  EXPECT_EQ(english.shown,
            Cp({"http://maps.google.com/maps?q=V22.538503,114.017054 (no GPS fix)",
                "SMS in cell 2: the phone's reply is longer than 16 KB; only its beginning was written to the SMS.txt "
                "log. The SMS was deleted from the phone.",
                "Deleted: Hello", "SMS sent."}));
}

}  // namespace
