#pragma once
// The real program, a child process on the demo station laid out under the test's root, with its
// status peer on 127.0.0.3 (link 2 of the status messages) and its receive links off unless a test
// turns one on. Its log is read from the site's daily files; a child still running at the end is
// killed.

#include "main_window/station_chargement.h"
#include "network/pair_udp.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// Starts the real program as a child, offscreen, on the site root of the test's environment with `ajouts`
// over it: its output goes nowhere, its errors to the test's.
void LanceHorsEcran(QProcess& programme, const QProcessEnvironment& ajouts = {});

class ProgrammeEnfantTest : public ChargementStationTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the program, offscreen, with the test's environment and `env` over it.
    void Lance(const QProcessEnvironment& env = {});
    // Every daily log file of the site, in name order, as one text.
    QString Log() const;
    // The start is over once its last line is in the log file; the bound only ends a failing test.
    bool AttendFinDuDemarrage();
    bool Fini();
    // The carts of the status texts that announce them "Empty", in order; a text of another form is
    // added to `autres`.
    static QStringList CartesVides(const QStringList& textes, QStringList* autres);

    PairUdp statut{QStringLiteral("127.0.0.3")};
    QProcess programme;
};
