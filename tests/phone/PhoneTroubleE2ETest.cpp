// What the window says when the phone's port, its SIM card or the modem
// itself stands in the way, and what it leaves of the link: the real window
// offscreen beside the simulated modem.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <climits>

#include "PhoneWindowFixture.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"

namespace {

constexpr char kAnswered[] = "Отклик от телефона: успешно. Подключились.";
const std::string kReconnect =
    " Чтобы подключиться снова, проверьте телефон и кабель и поставьте галочку «Подключиться к телефону».";

class PhoneTroubleTest : public PhoneWindowTest {
 protected:
  // Ticks the box and waits, serving the window, until the sequence is over.
  void TickTheBox() {
    form().mapTab->CheckBox2->click();
    WaitForWorkersToEnd();
  }

  // No link, and nothing waiting for one: the box is free to be ticked again.
  void ExpectNoLink() {
    EXPECT_FALSE(form().mapTab->CheckBox2->isChecked());
    EXPECT_TRUE(form().mapTab->CheckBox2->isEnabled());
    EXPECT_FALSE(phone().Connected());
    EXPECT_FALSE(form().Timer1->isActive());
    EXPECT_FALSE(PortIsOpen());
  }

  void ExpectConnected() {
    EXPECT_EQ(Status(), Ru(kAnswered));
    EXPECT_TRUE(form().mapTab->CheckBox2->isChecked());
    EXPECT_TRUE(phone().Connected());
    EXPECT_TRUE(PortIsOpen());
  }

  // How the status names an entry of the working folder: full path and target.
  std::string Entry(const std::string& name) {
    std::string shown = dir_.path() + "/" + name;
    char target[PATH_MAX];
    const ssize_t n = readlink(name.c_str(), target, sizeof target - 1);
    if (n > 0) shown += " -> " + std::string(target, static_cast<size_t>(n));
    return shown;
  }
};

// --- The port does not open --------------------------------------------------------
enum class PortTrouble { kMissing, kHeldByAnother, kNotASerialPort };

struct PortCase {
  const char* name;
  PortTrouble trouble;
  int portNumber;
  const char* reason;  // UTF-8
};

void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

class PortDoesNotOpen : public PhoneTroubleTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortDoesNotOpen, NamesTheDeviceAndTheReasonAndUnticksTheBox) {
  const PortCase& c = GetParam();
  const std::string entry = "COM" + std::to_string(c.portNumber);
  int holder = -1;
  switch (c.trouble) {
    case PortTrouble::kMissing:
      ASSERT_EQ(symlink("/nonexistent/tty", entry.c_str()), 0);
      break;
    case PortTrouble::kHeldByAnother:
      // Another program holds the modem's port, as ModemManager would.
      holder = open(entry.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(holder, 0);
      ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
      break;
    case PortTrouble::kNotASerialPort:
      dir_.write(entry, "not a device");
      break;
  }
  form().settingsTab->SpinEdit3->SetValue(c.portNumber);

  TickTheBox();

  EXPECT_EQ(Status(), Ru("Невозможно открыть порт телефона.") + " " + Entry(entry) + ": " + Ru(c.reason));
  ExpectNoLink();
  EXPECT_FALSE(window_->history().isVisible());
  EXPECT_TRUE(sim_.Commands().empty());

  if (holder >= 0) {
    // Once the other program lets go, ticking the box again connects.
    close(holder);
    TickTheBox();
    ExpectConnected();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortDoesNotOpen,
    ::testing::Values(
        PortCase{"NoSuchDevice", PortTrouble::kMissing, 7,
                 "нет такого устройства. Проверьте номер порта на вкладке «Настройки» и что телефон подключён."},
        PortCase{"HeldByAnotherProgram", PortTrouble::kHeldByAnother, 4,
                 "порт занят другой программой (например, ModemManager). Закройте её или запретите ей этот порт."},
        PortCase{"NotASerialPort", PortTrouble::kNotASerialPort, 7, "это не последовательный порт."}),
    [](const ::testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

// --- The SIM card waits for its PIN or PUK --------------------------------------------
constexpr char kPin[] = "2468";

// Answers the PIN dialog as soon as it shows: types pin and confirms, or
// cancels it when pin is null. Counts the dialogs seen and keeps what the
// message line said while the dialog was open.
class PinAnswerer {
 public:
  PinAnswerer(const char* pin, std::function<std::string()> status) : pin_(pin), status_(std::move(status)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }
  int shown = 0;
  bool okWaitedForFourDigits = false;
  std::string statusWhileAsked;

 private:
  void Answer() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->objectName() != "PinDialog") return;
    ++shown;
    statusWhileAsked = status_();
    auto* edit = dialog->findChild<QLineEdit*>("PinEdit");
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(buttons, nullptr);
    if (pin_ == nullptr) {
      buttons->button(QDialogButtonBox::Cancel)->click();
      return;
    }
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QTest::keyClicks(edit, QString::fromLatin1(pin_).left(3));
    okWaitedForFourDigits = !ok->isEnabled();
    // Letters are not taken.
    QTest::keyClicks(edit, "x");
    QTest::keyClicks(edit, QString::fromLatin1(pin_).mid(3));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    ok->click();
  }

  const char* pin_;
  std::function<std::string()> status_;
  QTimer timer_;
};

struct SimCase {
  const char* name;
  const char* cpinReply;
  const char* pinGiven;  // null: the dialog is cancelled
  bool dialog;
  const char* status;  // UTF-8; null: connected
};

void PrintTo(const SimCase& c, std::ostream* os) { *os << c.name; }

class SimCardAtConnect : public PhoneTroubleTest, public ::testing::WithParamInterface<SimCase> {};

TEST_P(SimCardAtConnect, IsOpenedWithThePinOrStopsTheConnect) {
  const SimCase& c = GetParam();
  sim_.SetReplyOverride("AT+CPIN?", c.cpinReply);
  sim_.SetReplyOverride("AT+CPIN=", "\r\nOK\r\n");
  PinAnswerer answerer(c.pinGiven, [this] { return Status(); });

  TickTheBox();

  EXPECT_EQ(answerer.shown, c.dialog ? 1 : 0);
  int pinCommands = 0;
  bool pinAsTyped = true;
  for (const std::string& command : sim_.Commands()) {
    if (command.rfind("AT+CPIN=", 0) != 0) continue;
    ++pinCommands;
    pinAsTyped = pinAsTyped && command == "AT+CPIN=\"" + std::string(kPin) + "\"";
  }
  EXPECT_EQ(pinCommands, c.pinGiven != nullptr && c.dialog ? 1 : 0);
  EXPECT_TRUE(pinAsTyped) << "the PIN sent is not the one typed";
  if (c.pinGiven != nullptr && c.dialog) {
    EXPECT_TRUE(answerer.okWaitedForFourDigits);
  }
  // Not connected yet while the card waits for its PIN.
  if (c.dialog) EXPECT_EQ(answerer.statusWhileAsked, Ru("Отклик от телефона: успешно."));
  if (c.status == nullptr) {
    ExpectConnected();
  } else {
    EXPECT_EQ(Status(), Ru(c.status));
    EXPECT_FALSE(phone().Connected());
    EXPECT_TRUE(form().mapTab->CheckBox2->isChecked());
  }
  // The PIN is kept nowhere the program writes.
  EXPECT_EQ(Status().find(kPin), std::string::npos);
  EXPECT_EQ(dir_.read("SMS.txt").find(kPin), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, SimCardAtConnect,
    ::testing::Values(
        SimCase{"Ready", "\r\n+CPIN: READY\r\n\r\nOK\r\n", kPin, false, nullptr},
        SimCase{"NoSimSupport", "\r\nERROR\r\n", kPin, false, nullptr},
        SimCase{"PinEntered", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", kPin, true, nullptr},
        SimCase{"PinDialogCancelled", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", nullptr, true,
                "PIN-код не введён. Подключение прервано."},
        SimCase{"WaitsForPuk", "\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n", kPin, false,
                "SIM-карта заблокирована и ждёт PUK-код. Подключение прервано: разблокируйте SIM-карту в телефоне "
                "PUK-кодом оператора."}),
    [](const ::testing::TestParamInfo<SimCase>& info) { return std::string(info.param.name); });

// --- The modem stops answering ------------------------------------------------------
enum class Stop { kSilence, kUnplugged };

struct LostCase {
  const char* name;
  Stop stop;
  const char* status;  // UTF-8
};

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class ModemStopsAnswering : public PhoneTroubleTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(ModemStopsAnswering, ThePassSaysSoLetsThePortGoAndUnticksTheBox) {
  const LostCase& c = GetParam();
  form().settingsTab->SpinEdit5->SetValue(2);
  ConnectDirectly();
  form().Timer1->start(60000);
  if (c.stop == Stop::kSilence) {
    sim_.SetSilent(true);
  } else {
    sim_.Vanish();
  }

  RunOnePass();

  EXPECT_EQ(Status(), Ru((std::string(c.status) + kReconnect).c_str()));
  ExpectNoLink();
  if (c.stop == Stop::kUnplugged) return;

  // As the sentence says: the phone answers again, and ticking the box connects.
  sim_.SetSilent(false);
  TickTheBox();
  ExpectConnected();
}

INSTANTIATE_TEST_SUITE_P(
    Modems, ModemStopsAnswering,
    ::testing::Values(LostCase{"Silent", Stop::kSilence,
                               "Невозможно определить кол-во СМС-ок. Телефон перестал отвечать, порт закрыт."},
                      LostCase{"Unplugged", Stop::kUnplugged,
                               "Невозможно определить кол-во СМС-ок. Устройство телефона отключилось, порт закрыт."}),
    [](const ::testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

}  // namespace
