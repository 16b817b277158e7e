/*
 * Starts this same program as a child limited to one test, passing it variables through the
 * parent's own environment, which is changed for the launch and then restored. A second helper
 * yields the id of a process that has already ended.
 */
#include "support/processus_enfant.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

int64_t LanceEnfant(ProcessusSysteme& processus, const QString& test,
                    const QMap<QByteArray, QByteArray>& variables) {
    // An empty optional marks a variable that was not set: it is unset again afterwards, not left
    // empty.
    QMap<QByteArray, std::optional<QByteArray>> anciennes;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        anciennes.insert(it.key(), qEnvironmentVariableIsSet(it.key().constData())
                                       ? std::optional<QByteArray>(qgetenv(it.key().constData()))
                                       : std::nullopt);
        qputenv(it.key().constData(), it.value());
    }
    const int64_t id = processus.Lance(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--gtest_filter=") + test}, QString());
    for (auto it = anciennes.cbegin(); it != anciennes.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
    return id;
}

int64_t ProcessusTermine() {
    QProcess p;
    p.start(QStringLiteral("/bin/true"), {});
    EXPECT_TRUE(p.waitForStarted(30000));
    // Read before the wait for the end, after which processId() gives 0.
    const int64_t pid = p.processId();
    EXPECT_TRUE(p.waitForFinished(30000));
    return pid;
}
