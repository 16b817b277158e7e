#include "support/processus_enfant.h"

#include <QCoreApplication>

int64_t LanceEnfant(ProcessusSysteme& processus, const QString& test,
                    const QMap<QByteArray, QByteArray>& variables) {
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
