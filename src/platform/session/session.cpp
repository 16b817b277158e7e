#include "platform/session/session.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace session {

Answer RequestReboot() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return {false, QStringLiteral("No system bus: ") + bus.lastError().message()};
    QDBusInterface logind(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!logind.isValid())
        return {false, logind.lastError().name() + QStringLiteral(": ") + logind.lastError().message()};
    const QDBusReply<void> reply = logind.call(QStringLiteral("Reboot"), false);
    if (!reply.isValid())
        return {false, reply.error().name() + QStringLiteral(": ") + reply.error().message()};
    return {true, {}};
}

} // namespace session
