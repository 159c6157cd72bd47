#pragma once
// Desktop notifications through the freedesktop.org notification service on
// D-Bus. Nothing is shown, and nothing waits, when there is no bus or no
// service: a notification is a courtesy, never a condition.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <map>
#include <string>

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  static constexpr char kService[] = "org.freedesktop.Notifications";
  static constexpr char kPath[] = "/org/freedesktop/Notifications";

  explicit DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

  // Sends summary and body (code page 1251) and returns at once. Once the
  // service has answered, the next notification with the same summary
  // replaces this one, so a tracker that reports every minute leaves one
  // notification on the screen, not a pile.
  void Notify(const std::string& summary, const std::string& body);

 private:
  QDBusConnection bus_;
  std::map<std::string, uint> shown_;  // summary -> the service's id
};
