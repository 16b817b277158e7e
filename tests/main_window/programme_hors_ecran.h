#pragma once
// The real program started as a child, off-screen, on the site root of the test's environment: its
// output goes nowhere, its errors to the test's.

#include <QProcess>
#include <QString>

inline void LanceHorsEcran(QProcess& programme, const QString& executable) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programme.setProcessEnvironment(env);
    programme.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programme.setStandardOutputFile(QProcess::nullDevice());
    programme.start(executable, {});
}
