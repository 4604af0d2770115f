#include "DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

} // namespace

bool ShowDesktopNotification(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/freedesktop/Notifications"), kService, QStringLiteral("Notify"));
    // The icon is installed under the desktop file's name.
    const QString id = QGuiApplication::desktopFileName();
    const QVariantMap hints{{QStringLiteral("desktop-entry"), id}};
    // app name, id to replace, icon, summary, body, actions, hints, time-out
    call << QGuiApplication::applicationDisplayName() << 0u << id << summary << body << QStringList() << hints
         << -1;
    // Not waited for, nor asked whether the service is there: a slow or
    // missing one must not hold the window, and its error reply is dropped.
    return bus.send(call);
}
