/*
 * Starts the program as a child process on a station laid out on disk and watches it from outside,
 * through its log files and the status texts it sends. SetUp writes the settings, LanceHorsEcran
 * waits until they are on the disk and then starts the child, and AttendFinDuDemarrage polls the
 * log for the last line of the start. A test's own settings go between SetUp and Lance, since the
 * child may already have read the file later on.
 */
#include "main_window/programme_enfant.h"

#include "foundation/ecriture_differee.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "platform/profile/write_behind.h"
#include "support/doublures.h"
#include "support/journaux_test.h"

#include <QRegularExpression>

void ProgrammeEnfantTest::SetUp() {
    ChargementStationTest::SetUp();
    racine.EcritFichier("Lecteurs.ini", "[Reseau]\r\nAdresseLocale=127.0.0.1\r\n");
    const QString settings = NomFichierSettings();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(EcritureIni(settings, "UDP_IN", QStringLiteral("Actif_%1").arg(i), "0"));
    // Port_2 takes the port of the test's own socket, so what the child sends on link 2 arrives in
    // statut.
    ASSERT_TRUE(EcritureIni(settings, "UDP_OUT", "IP_2", "127.0.0.3"));
    ASSERT_TRUE(EcritureIni(settings, "UDP_OUT", "Port_2", statut.PortTexte()));
    ASSERT_TRUE(statut.Lie());
}

void ProgrammeEnfantTest::TearDown() {
    if (programme.state() != QProcess::NotRunning) {
        programme.kill();
        programme.waitForFinished(60000);
    }
    ChargementStationTest::TearDown();
}

void LanceHorsEcran(QProcess& programme, const QProcessEnvironment& ajouts) {
    // The program reads the settings the test wrote, not what was left of them behind.
    AttendEcrituresIni();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Inserted last, so a test's entry replaces one of the same name: its QT_QPA_PLATFORM would
    // win over offscreen.
    for (const QString& nom : ajouts.keys())
        env.insert(nom, ajouts.value(nom));
    programme.setProcessEnvironment(env);
    programme.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programme.setStandardOutputFile(QProcess::nullDevice());
    // The settings the test wrote go behind it: on the disk before the program, another process, reads
    // them.
    profile::WaitForWrites();
    programme.start(QStringLiteral(ZQ3_ROTALIER), {});
}

void ProgrammeEnfantTest::Lance(const QProcessEnvironment& ajouts) {
    LanceHorsEcran(programme, ajouts);
    ASSERT_TRUE(programme.waitForStarted(60000));
}

QString ProgrammeEnfantTest::Log() const {
    return JournauxSous(racine.Racine());
}

bool ProgrammeEnfantTest::AttendFinDuDemarrage() {
    return Jusqua([&] { return Log().contains(QStringLiteral("Form_Load: End")); }, 120000);
}

bool ProgrammeEnfantTest::Fini() {
    return programme.waitForFinished(120000);
}

QStringList ProgrammeEnfantTest::CartesVides(const QStringList& textes, QStringList* autres) {
    static const QRegularExpression vide(QStringLiteral("^<Cart:([A-Z][0-9]+)><Status:Empty>$"));
    QStringList cartes;
    for (const QString& t : textes) {
        const auto m = vide.match(t);
        // A text announcing cart B12 as Empty yields B12. The pattern is anchored at both ends, so
        // one with further text after the status goes to autres, or is dropped when autres is
        // null.
        if (m.hasMatch())
            cartes << m.captured(1);
        else if (autres)
            *autres << t;
    }
    return cartes;
}
