/*
 * Asks systemd-logind over the system bus to restart the machine or to lock the session, and gives
 * a refusal back as text. Both requests go through CallManager; locking first asks it for the
 * session's object and then calls Lock on that object. The calls wait for their replies, which
 * holds up the calling thread.
 */
#include "platform/session/session.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <optional>

namespace session {

namespace {

template <class R> QString Error(const R& r) {
    return r.name() + QStringLiteral(": ") + r.message();
}

// Calls one method of logind's manager; the refusal's text, or nothing.
template <class... A>
std::optional<QString> CallManager(const QString& method, QDBusMessage* answer, A... args) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return QStringLiteral("No system bus: ") + bus.lastError().message();
    QDBusInterface logind(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!logind.isValid()) return Error(logind.lastError());
    const QDBusMessage reply = logind.call(method, args...);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    // Written only on success, so a caller must test the returned error before using the answer.
    if (answer) *answer = reply;
    return std::nullopt;
}

} // namespace

Answer RequestReboot() {
    if (const auto error = CallManager(QStringLiteral("Reboot"), nullptr, false)) return {false, *error};
    // Accepted means that logind answered without an error, not that the restart has begun.
    return {true, {}};
}

Answer LockSession() {
    QDBusMessage reply;
    // The process id is narrowed because Qt derives the D-Bus type from the C++ type, and
    // GetSessionByPID takes an unsigned 32-bit number.
    if (const auto error = CallManager(QStringLiteral("GetSessionByPID"), &reply,
                                       quint32(QCoreApplication::applicationPid())))
        return {false, *error};
    const auto path = reply.arguments().value(0).value<QDBusObjectPath>();
    QDBusInterface session(QStringLiteral("org.freedesktop.login1"), path.path(),
                           QStringLiteral("org.freedesktop.login1.Session"), QDBusConnection::systemBus());
    if (!session.isValid()) return {false, Error(session.lastError())};
    const QDBusMessage locked = session.call(QStringLiteral("Lock"));
    if (locked.type() == QDBusMessage::ErrorMessage)
        return {false, locked.errorName() + QStringLiteral(": ") + locked.errorMessage()};
    return {true, {}};
}

} // namespace session
