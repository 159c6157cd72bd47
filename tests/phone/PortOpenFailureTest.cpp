// The sentence shown when the phone's port does not open: the device tried
// and the reason, for each errno the open, the lock and the exclusive mode give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "common/Cp1251.h"
#include "phone/PortOpenFailure.h"
#include "support/TempWorkDir.h"

namespace {

constexpr char kCannotOpen[] = "Невозможно открыть порт телефона.";
constexpr char kNoDevice[] =
    "нет такого устройства. Проверьте номер порта на вкладке «Настройки» и что телефон подключён.";
constexpr char kNoPermission[] =
    "нет прав на доступ к нему. Добавьте себя в группу dialout и войдите в систему заново "
    "(вкладка «Помощь», раздел «Права доступа»).";
constexpr char kBusy[] =
    "порт занят другой программой (например, ModemManager). Закройте её или запретите ей этот порт.";

struct FailureCase {
  const char* name;
  int error;
  const char* reason;  // UTF-8
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PortOpenFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PortOpenFailures, NameTheDeviceAndTheReason) {
  const FailureCase& c = GetParam();
  EXPECT_EQ(PortOpenFailureText({"/dev/ttyS3", c.error}), Ru(kCannotOpen) + " /dev/ttyS3: " + Ru(c.reason));
}

INSTANTIATE_TEST_SUITE_P(Errors, PortOpenFailures,
                         ::testing::Values(FailureCase{"NoSuchFile", ENOENT, kNoDevice},
                                           FailureCase{"NoSuchDevice", ENODEV, kNoDevice},
                                           FailureCase{"NoDeviceBehindTheNode", ENXIO, kNoDevice},
                                           FailureCase{"NotADirectoryOnThePath", ENOTDIR, kNoDevice},
                                           FailureCase{"PermissionDenied", EACCES, kNoPermission},
                                           FailureCase{"NotPermitted", EPERM, kNoPermission},
                                           // TIOCEXCL of another opener.
                                           FailureCase{"ExclusiveElsewhere", EBUSY, kBusy},
                                           // The lock of another opener.
                                           FailureCase{"LockedElsewhere", EWOULDBLOCK, kBusy},
                                           FailureCase{"NotASerialPort", ENOTTY, "это не последовательный порт."},
                                           FailureCase{"AnythingElse", EIO, "ошибка системы 5."}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PortOpenFailureText, WithNothingKnownIsTheSentenceAlone) {
  EXPECT_EQ(PortOpenFailureText({}), Ru(kCannotOpen));
  EXPECT_EQ(PortOpenFailureText({"/dev/ttyS3", 0}), Ru(kCannotOpen));
}

// An entry of the working directory is shown with its full path and, for a
// link, with the device it points to.
TEST(ShownDevice, GivesAnEntryOfTheWorkingDirectoryInFull) {
  TempWorkDir dir;  // the working directory while it lives
  ASSERT_EQ(symlink("/dev/ttyUSB0", (dir.path() + "/COM4").c_str()), 0);

  EXPECT_EQ(ShownDevice("COM4"), dir.path() + "/COM4 -> /dev/ttyUSB0");
  EXPECT_EQ(ShownDevice("COM5"), dir.path() + "/COM5");
  EXPECT_EQ(ShownDevice("/dev/ttyS0"), "/dev/ttyS0");
}

}  // namespace
