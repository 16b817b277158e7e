/*
 * Drives the program on a real X11 screen as a user would, by finding its windows and sending them
 * keys through the xdotool command. Windows are known by their id as text, and the helpers poll
 * the window list and the log with a time limit instead of relying on one look. Lance comes first,
 * then Principale to wait for the start, then the keys, and Fin to collect the exit code.
 */
#include "main_window/programme_x11.h"

#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "network/pair_udp.h"
#include "support/doublures.h"
#include "support/journaux_test.h"

#include <QStandardPaths>
#include <algorithm>

void ProgrammeSousX11::SetUp() {
    if (!EnfantSousX11()) GTEST_SKIP() << "run on its own X11 screen by its parent test";
    // GoogleTest runs TearDown after a skipped SetUp too; enfant is still false then, and TearDown
    // leaves alone a base fixture that was not set up.
    enfant = true;
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        << "scripts/installe.sh installs xdotool";
    ChargementStationTest::SetUp();
    gestionnaire = std::make_unique<GestionnaireFenetresX11>();
    ASSERT_TRUE(gestionnaire->Pret()) << "openbox manages the screen";
    // The ports of the network links stay closed: nothing here needs them.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), "UDP_IN", QStringLiteral("Actif_%1").arg(i), "0"));
}

void ProgrammeSousX11::TearDown() {
    if (!enfant) return;
    if (programme.state() != QProcess::NotRunning) {
        programme.kill();
        programme.waitForFinished(60000);
    }
    gestionnaire.reset();
    ChargementStationTest::TearDown();
}

// No environment is given, so the child inherits the test's, DISPLAY included, and opens on the
// same screen.
void ProgrammeSousX11::Lance(QProcess& copie, bool erreursLues) {
    if (!erreursLues) copie.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copie.setStandardOutputFile(QProcess::nullDevice());
    copie.start(QStringLiteral(ZQ3_ROTALIER), {});
    ASSERT_TRUE(copie.waitForStarted(60000));
}

QString ProgrammeSousX11::Log() const {
    return JournauxSous(racine.Racine());
}

bool ProgrammeSousX11::AttendLog(const QString& texte) {
    return Jusqua([&] { return Log().contains(texte); }, 120000);
}

std::optional<QString> ProgrammeSousX11::Xdotool(const QStringList& arguments) {
    QProcess x;
    x.start(QStringLiteral("xdotool"), arguments);
    // Failure gives no value, while a command that succeeds without output gives an empty string.
    // Callers that send keys test for the value, not for its text.
    if (!x.waitForFinished(60000) || x.exitStatus() != QProcess::NormalExit || x.exitCode() != 0)
        return std::nullopt;
    return QString::fromLatin1(x.readAllStandardOutput()).trimmed();
}

// A failed search counts as no window. Without SkipEmptyParts an empty answer would split into one
// empty string and be counted as a window.
QStringList ProgrammeSousX11::Fenetres(const QProcess& copie) {
    // Both conditions: xdotool takes any one of them by default.
    return Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(copie.processId()), "--name",
                    "Rotalier"})
        .value_or(QString())
        .split(u'\n', Qt::SkipEmptyParts);
}

QString ProgrammeSousX11::AttendBoite(const QProcess& copie, int nombre) {
    QString boite;
    Jusqua(
        [&] {
            const QStringList f = Fenetres(copie);
            if (f.size() < nombre) return false;
            // The ids are compared as numbers: as text, 9999999 would come after 10000000. The
            // size test above keeps the list from being empty here, provided nombre is at least 1.
            boite = *std::max_element(f.begin(), f.end(), [](const QString& a, const QString& b) {
                return a.toULongLong() < b.toULongLong();
            });
            return true;
        },
        120000);
    return boite;
}

bool ProgrammeSousX11::RepondBoite(const QString& touche) {
    const QString boite = AttendBoite(programme, 2);
    if (boite.isEmpty()) return false;
    // A key that reaches the box before the window manager has given it the focus is lost, and on a
    // busy machine that happens: the key is pressed again while the box is still there.
    for (int essai = 0; essai < 10; ++essai) {
        if (!Fenetres().contains(boite)) return true;
        // The box may close between the listing and this call, which then fails. It gets two
        // seconds to leave the list, and the check at the top of the loop settles the matter.
        if (!Xdotool({"windowactivate", "--sync", boite})) {
            Jusqua([&] { return !Fenetres().contains(boite); }, 2000);
            continue;
        }
        if (!Xdotool({"key", "--clearmodifiers", touche})) return false;
        if (Jusqua([&] { return !Fenetres().contains(boite); }, 15000)) return true;
    }
    return false;
}

bool ProgrammeSousX11::QuitteParOui() {
    for (int essai = 0; essai < 5; ++essai) {
        if (!Xdotool({"key", "--clearmodifiers", "alt+F4"})) return false;
        const QString boite = AttendBoite(programme, 2);
        if (boite.isEmpty()) return false;
        if (Xdotool({"windowactivate", "--sync", boite}))
            Xdotool({"key", "--clearmodifiers", "shift+Tab", "Return"});
        // The box closes on either answer, so its going proves nothing and the result is ignored.
        // The log line decides: without it within ten seconds, the question is asked again.
        Jusqua([&] { return !Fenetres().contains(boite); }, 15000);
        if (Jusqua([&] { return Log().contains(QStringLiteral("Application closed by human action")); },
                   10000))
            return true;
    }
    return false;
}

QString ProgrammeSousX11::Principale() {
    if (!AttendLog(QStringLiteral("Form_Load: End"))) return {};
    QString principale;
    Jusqua(
        [&] {
            const QStringList f = Fenetres();
            // While a box is up the list holds two windows, so the main window is taken once it
            // stands alone.
            if (f.size() == 1) principale = f.first();
            return !principale.isEmpty();
        },
        120000);
    if (!principale.isEmpty()) Xdotool({"windowactivate", "--sync", principale});
    return principale;
}

int ProgrammeSousX11::Fin() {
    // Exit codes on Linux run from 0 to 255, so -1 cannot be mistaken for one.
    if (!programme.waitForFinished(120000)) return -1;
    return programme.exitStatus() == QProcess::NormalExit ? programme.exitCode() : -1;
}
