/*
 * Reads forwarding targets from the "Forward." groups of an ini file and fetches their passwords
 * from the password store. LoadForwardConfig() opens one group at a time and hands it to the
 * reader for its type; a target joins the list only if that reader accepts it, and otherwise a
 * text in problems says why. FillForwardPasswords() is a second step on the loaded config, because
 * it may have to wait for the store. Problems of both steps gather in the same list.
 */
#include "forward/ForwardConfig.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QUrl>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "shell/PasswordStore.h"

namespace {

constexpr char kPrefix[] = "Forward.";
constexpr int kOsmAndPort = 5055;
constexpr int kMqttPort = 1883;
constexpr int kMqttTlsPort = 8883;

// A value with a comma comes back from QSettings as a list.
QString Text(const QSettings& ini, const char* key) {
  const QVariant value = ini.value(key);
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(",").trimmed();
  return value.toString().trimmed();
}

// The code limit of 128 is needed because isLetterOrNumber() also accepts Cyrillic and other
// letters. The accepted name later becomes part of the password store key.
bool NameIsPlain(const QString& name) {
  if (name.isEmpty() || name.size() > 40) return false;
  for (QChar c : name) {
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '-' && c != '_') return false;
  }
  return true;
}

// true/false, yes/no, on/off, 1/0; nothing else is taken as either.
bool ReadFlag(const QString& text, bool& flag) {
  const QString t = text.toLower();
  if (t == "true" || t == "yes" || t == "on" || t == "1") {
    flag = true;
    return true;
  }
  if (t == "false" || t == "no" || t == "off" || t == "0") {
    flag = false;
    return true;
  }
  return false;
}

// Reads keys relative to the group the caller has opened on the shared QSettings, and writes into
// the caller's problems list, so both must outlive it. Flag() and Port() return false only after
// they have recorded a problem, so a caller can simply give up.
class Section {
 public:
  Section(QSettings& ini, std::string name, std::vector<std::string>& problems)
      : ini_(ini), name_(std::move(name)), problems_(problems) {}

  void Problem(const std::string& why) {
    //: %1 names the forwarding target in plover.ini, %2 what is wrong with it
    problems_.push_back(WithArgs(TrCp("ForwardConfig", "Пересылка «%1»: %2"), {name_, why}));
  }

  bool Flag(const char* key, bool& flag) {
    const QString text = Text(ini_, key);
    // A missing or empty key is no error: flag keeps the value the caller put there, which is how
    // defaults work.
    if (text.isEmpty()) return true;
    if (ReadFlag(text, flag)) return true;
    Problem(WithArgs(TrCp("ForwardConfig", "%1 должно быть true или false, а не «%2»; цель не используется."),
                     {key, ToCp1251(text)}));
    return false;
  }

  bool Port(const char* key, int& port) {
    const QString text = Text(ini_, key);
    if (text.isEmpty()) return true;
    bool whole = false;
    const int value = text.toInt(&whole);
    // The whole text must be a number from 1 to 65535; "1883x" or "0" is refused and port keeps
    // its earlier value.
    if (whole && value > 0 && value < 65536) {
      port = value;
      return true;
    }
    Problem(WithArgs(TrCp("ForwardConfig", "%1 — не номер порта: «%2»; цель не используется."), {key, ToCp1251(text)}));
    return false;
  }

 private:
  QSettings& ini_;
  std::string name_;
  std::vector<std::string>& problems_;
};

bool ReadOsmAnd(QSettings& ini, Section& section, ForwardTargetConfig& target) {
  const QString text = Text(ini, "Url");
  QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (text.isEmpty() || !url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    section.Problem(
        TrCp("ForwardConfig", "Url должен быть адресом http:// или https:// сервера; цель не используется."));
    return false;
  }
  // A login in the address would put a secret into plover.ini and into every request line.
  if (!url.userInfo().isEmpty()) {
    section.Problem(TrCp("ForwardConfig", "в Url не должно быть имени пользователя и пароля; цель не используется."));
    return false;
  }
  if (url.port() == -1 && scheme == "http") url.setPort(kOsmAndPort);
  if (url.path().isEmpty()) url.setPath("/");
  target.url = url.toString(QUrl::FullyEncoded).toStdString();
  return true;
}

bool ReadMqtt(QSettings& ini, Section& section, ForwardTargetConfig& target) {
  target.host = ToCp1251(Text(ini, "Host"));
  if (target.host.empty()) {
    section.Problem(TrCp("ForwardConfig", "не задан Host брокера; цель не используется."));
    return false;
  }
  if (!section.Flag("Tls", target.tls) || !section.Flag("Retain", target.retain)) return false;
  // Tls has to be read before this, since it selects the default port; a Port key then overrides
  // either default.
  target.port = target.tls ? kMqttTlsPort : kMqttPort;
  if (!section.Port("Port", target.port)) return false;
  target.caFile = ToCp1251(Text(ini, "CaFile"));
  if (!target.tls && !target.caFile.empty()) {
    section.Problem(
        TrCp("ForwardConfig", "CaFile задан при Tls=false; цель не используется, пока не ясно, нужен ли TLS."));
    return false;
  }
  target.user = ToCp1251(Text(ini, "User"));
  target.topicUser = ToCp1251(Text(ini, "TopicUser"));
  // The topic user falls back to the login, and without a login to "plover", so it is never empty
  // after this.
  if (target.topicUser.empty()) target.topicUser = target.user.empty() ? "plover" : target.user;
  target.tid = ToCp1251(Text(ini, "Tid"));
  target.clientId = ToCp1251(Text(ini, "ClientId"));
  const QString protocol = Text(ini, "Protocol");
  if (protocol == "3.1.1") {
    // Version 3.1.1 is protocol level 4 on the wire. An empty value or "5" leaves the default of
    // the config type in place.
    target.protocol = 4;
  } else if (!protocol.isEmpty() && protocol != "5") {
    section.Problem(TrCp("ForwardConfig", "Protocol должен быть 5 или 3.1.1; цель не используется."));
    return false;
  }
  return true;
}

}  // namespace

std::string ForwardTargetConfig::Address() const {
  if (kind == ForwardKind::kMqtt) return host + ":" + std::to_string(port);
  const QUrl parsed(QString::fromStdString(url));
  // The port argument is only the fallback for a URL that names none, so the address shown always
  // has a port.
  const int shown = parsed.port(parsed.scheme() == "https" ? 443 : 80);
  return ToCp1251(parsed.host()) + ":" + std::to_string(shown);
}

std::string ForwardTargetConfig::KindName() const { return kind == ForwardKind::kMqtt ? "MQTT" : "OsmAnd"; }

ForwardConfig LoadForwardConfig(const std::string& path) {
  ForwardConfig config;
  const QString file = QString::fromLocal8Bit(path.c_str());
  // A file that does not exist means no targets and is not reported as a problem.
  if (!QFileInfo::exists(file)) return config;
  QSettings ini(file, QSettings::IniFormat);
  for (const QString& group : ini.childGroups()) {
    if (!group.startsWith(kPrefix)) continue;
    // sizeof counts the terminating zero, hence the minus one: eight characters go and
    // "Forward.home" gives "home".
    const QString name = group.mid(static_cast<int>(sizeof kPrefix - 1));
    Section section(ini, ToCp1251(name), config.problems);
    // Checked before beginGroup(), so the continue leaves no group open.
    if (!NameIsPlain(name)) {
      section.Problem(TrCp("ForwardConfig",
                           "имя цели может состоять только из латинских букв, цифр, «-» и «_»; цель не используется."));
      continue;
    }
    ini.beginGroup(group);
    ForwardTargetConfig target;
    target.name = name.toStdString();
    const QString type = Text(ini, "Type").toLower();
    bool ok = false;
    if (type == "osmand") {
      target.kind = ForwardKind::kOsmAnd;
      ok = ReadOsmAnd(ini, section, target);
    } else if (type == "mqtt") {
      target.kind = ForwardKind::kMqtt;
      ok = ReadMqtt(ini, section, target);
      // A password in the file is reported without its value being read; the target itself is
      // still used.
      if (ok && ini.contains("Password")) {
        section.Problem(TrCp("ForwardConfig", "пароль в plover.ini не читается: он хранится в связке ключей."));
      }
    } else {
      section.Problem(TrCp("ForwardConfig", "Type должен быть osmand или mqtt; цель не используется."));
    }
    // Reached for refused targets too; otherwise the next beginGroup() would nest inside this
    // group and find none of its keys.
    ini.endGroup();
    if (ok) config.targets.push_back(std::move(target));
  }
  return config;
}

// Target "home" is kept under "forward-home", so renaming a target's group makes its password be
// looked up under a new key.
std::string ForwardPasswordKey(const std::string& targetName) { return "forward-" + targetName; }

void FillForwardPasswords(ForwardConfig& config, std::chrono::milliseconds timeout) {
  for (ForwardTargetConfig& target : config.targets) {
    // Without a user name there is no login, so the store is not asked and no problem is reported.
    if (target.kind != ForwardKind::kMqtt || target.user.empty()) continue;
    PasswordStore store("Plover", ForwardPasswordKey(target.name));
    // Each target gets the full timeout anew, so several unanswered requests can add up to a
    // multiple of it.
    std::optional<std::string> password = store.Load(timeout);
    if (password) {
      target.password = std::move(*password);
      continue;
    }
    std::string why;
    switch (store.LastStatus()) {
      case PasswordStoreStatus::NotFound:
        why = WithArgs(TrCp("ForwardConfig", "в связке ключей нет пароля для пользователя %1."), {target.user});
        break;
      case PasswordStoreStatus::TimedOut:
        why = TrCp("ForwardConfig", "связка ключей не ответила; пароль не получен.");
        break;
      default:
        why = TrCp("ForwardConfig", "связка ключей недоступна; пароль не получен.");
        break;
    }
    // The target stays in the list without a password; only the problem text tells the user.
    config.problems.push_back(WithArgs(TrCp("ForwardConfig", "Пересылка «%1»: %2"), {target.name, why}));
  }
}
