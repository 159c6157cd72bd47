// Ticking and unticking the connect box against the simulated modem.
#include <unistd.h>

#include <QTimer>

#include "PhoneWindowFixture.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"

namespace {

enum class Phone { kMissing, kSilent, kRefusesTextMode, kRefusesDeliveryReports, kGood };

struct ConnectCase {
  const char* name;
  Phone phone;
  const char* finalStatus;  // UTF-8; the folder's path follows it for a port that did not open
  bool polls;
  bool portStaysOpen;
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class ConnectTest : public PhoneWindowTest, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectTest, EndsInTheStateItsLastStepLeaves) {
  const ConnectCase& c = GetParam();
  switch (c.phone) {
    case Phone::kMissing:
      // A link whose device has gone: the configured port exists in name only.
      ASSERT_EQ(symlink("/nonexistent/tty", (dir_.path() + "/COM7").c_str()), 0);
      form().settingsTab->SpinEdit3->SetValue(7);
      break;
    case Phone::kSilent:
      sim_.SetSilent(true);
      break;
    case Phone::kRefusesTextMode:
      sim_.SetReplyOverride("AT+CMGF", "\r\nERROR\r\n");
      break;
    case Phone::kRefusesDeliveryReports:
      sim_.SetReplyOverride("AT+CSMP", "\r\nERROR\r\n");
      break;
    case Phone::kGood:
      break;
  }
  form().settingsTab->SpinEdit5->SetValue(1);
  // The sequence runs beside the window: a moment into it, the window
  // handles its events, with the box taking no clicks until the end.
  bool answeredMeanwhile = false;
  bool boxLockedMeanwhile = false;
  QTimer::singleShot(300, &form(), [&] {
    answeredMeanwhile = !phone().Idle();
    boxLockedMeanwhile = !form().mapTab->CheckBox2->isEnabled();
  });

  form().mapTab->CheckBox2->click();
  WaitForWorkersToEnd();

  if (c.phone != Phone::kMissing) {
    EXPECT_TRUE(answeredMeanwhile);
    EXPECT_TRUE(boxLockedMeanwhile);
  }
  EXPECT_TRUE(form().mapTab->CheckBox2->isEnabled());
  if (c.phone == Phone::kMissing) {
    // The box is unticked: no port is open, and ticking it again tries anew.
    EXPECT_EQ(Status(), Ru(c.finalStatus) + " " + dir_.path() + "/COM7 -> /nonexistent/tty: " +
                            Ru("нет такого устройства. Проверьте номер порта на вкладке «Настройки» и что телефон "
                               "подключён."));
    EXPECT_FALSE(form().mapTab->CheckBox2->isChecked());
    EXPECT_FALSE(phone().Connected());
    EXPECT_FALSE(form().Timer1->isActive());
    EXPECT_FALSE(window_->history().isVisible());
    EXPECT_FALSE(PortIsOpen());
    return;
  }
  EXPECT_EQ(Status(), Ru(c.finalStatus));
  EXPECT_TRUE(form().mapTab->CheckBox2->isChecked());
  EXPECT_EQ(phone().Connected(), c.polls);
  EXPECT_EQ(form().Timer1->isActive(), c.polls);
  EXPECT_EQ(window_->history().isVisible(), c.polls);
  EXPECT_EQ(PortIsOpen(), c.portStaysOpen);

  if (c.polls) {
    EXPECT_EQ(sim_.Commands(), (std::vector<std::string>{"AT", "AT+CPIN?", "AT+CMGF=1", "AT+CSDH=1",
                                                         "AT+CSMP=49,167,0,0", "AT+CNMI=2,1,0,0,0"}));
    // The timer's own ticks run passes: the phone's memory is selected and
    // the tick's time shows.
    form().Timer1->setInterval(50);
    ASSERT_TRUE(WaitForCommand("AT+CPMS=\"ME\""));
    form().Timer1->setInterval(60000);
    WaitForWorkersToEnd();
    EXPECT_FALSE(form().StatusBar1->PanelText(kTickPanel).empty());
    // The phone was asked to announce new messages: one it stores is read
    // at once, with no tick.
    sim_.Store(modem_sim::Memory::kPhone, {"+79990000000", "24/03/05,14:22:33+12", "Announced"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Status() == Ru("Удалено: Announced"); }, 10000));
    WaitForWorkersToEnd();
  }

  // Unticked the way an accessibility tool toggles it: a state change without a click.
  form().mapTab->CheckBox2->toggle();
  WaitForWorkersToEnd();

  EXPECT_FALSE(form().mapTab->CheckBox2->isChecked());
  EXPECT_EQ(Status(), Ru("Отключились от телефона."));
  EXPECT_FALSE(phone().Connected());
  EXPECT_FALSE(form().Timer1->isActive());
  EXPECT_FALSE(PortIsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Phones, ConnectTest,
    ::testing::Values(ConnectCase{"MissingPort", Phone::kMissing, "Невозможно открыть порт телефона.", false, false},
                      ConnectCase{"NoAnswerToAt", Phone::kSilent, "Отклик от телефона: отсутствует.", false, true},
                      ConnectCase{"RefusesTextMode", Phone::kRefusesTextMode,
                                  "Невозможно установить текстовый режим SMS.", false, true},
                      ConnectCase{"RefusesDeliveryReports", Phone::kRefusesDeliveryReports,
                                  "Невозможно сконфигурировать получение отчетов о доставке СМС.", true, true},
                      ConnectCase{"GoodPhone", Phone::kGood, "Отклик от телефона: успешно. Подключились.", true, true}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

}  // namespace
