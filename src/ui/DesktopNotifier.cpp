/*
 * Sends each notification as an asynchronous D-Bus call and files the id from the reply under its
 * summary, where the next call with that summary looks it up. Without a bus connection nothing is
 * sent.
 */
#include "ui/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "common/Cp1251.h"

namespace {
constexpr int kServerDefaultTimeout = -1;
}  // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

void DesktopNotifier::Notify(const std::string& summary, const std::string& body) {
  if (!bus_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                     QString::fromLatin1(kService), QStringLiteral("Notify"));
  const auto shown = shown_.find(summary);
  // An id of 0 asks the service for a new notification instead of a replacement.
  const uint replaces = shown == shown_.end() ? 0 : shown->second;
  // Servers may read the body as markup.
  call << QStringLiteral("Plover") << replaces << QString() << FromCp1251(summary) << FromCp1251(body).toHtmlEscaped()
       << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("plover")}}
       << kServerDefaultTimeout;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, summary](QDBusPendingCallWatcher* done) {
    const QDBusPendingReply<uint> reply = *done;
    // An error reply, such as from a missing service, leaves the stored id as it was.
    if (reply.isValid()) shown_[summary] = reply.value();
    done->deleteLater();
  });
}
