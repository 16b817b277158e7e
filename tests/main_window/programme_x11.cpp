#include "main_window/programme_x11.h"

#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "network/pair_udp.h"
#include "support/journaux_test.h"

#include <QStandardPaths>
#include <algorithm>

void ProgrammeX11Test::SetUp() {
    if (!EnfantSousX11()) GTEST_SKIP() << "run on its own X11 screen by this program's X11 parent test";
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

void ProgrammeX11Test::TearDown() {
    if (!enfant) return;
    if (programme.state() != QProcess::NotRunning) {
        programme.kill();
        programme.waitForFinished(60000);
    }
    gestionnaire.reset();
    ChargementStationTest::TearDown();
}

void ProgrammeX11Test::Lance() {
    programme.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programme.setStandardOutputFile(QProcess::nullDevice());
    programme.start(QStringLiteral(ZQ3_ROTALIER), {});
    ASSERT_TRUE(programme.waitForStarted(60000));
}

QString ProgrammeX11Test::Log() const {
    return JournauxSous(racine.Racine());
}

bool ProgrammeX11Test::AttendLog(const QString& texte) {
    return Jusqua([&] { return Log().contains(texte); }, 120000);
}

std::optional<QString> ProgrammeX11Test::Xdotool(const QStringList& arguments) {
    QProcess x;
    x.start(QStringLiteral("xdotool"), arguments);
    if (!x.waitForFinished(60000) || x.exitStatus() != QProcess::NormalExit || x.exitCode() != 0)
        return std::nullopt;
    return QString::fromLatin1(x.readAllStandardOutput()).trimmed();
}

QStringList ProgrammeX11Test::Fenetres() const {
    return Xdotool({"search", "--onlyvisible", "--pid", QString::number(programme.processId()), "--name",
                    "Rotalier"})
        .value_or(QString())
        .split(u'\n', Qt::SkipEmptyParts);
}

bool ProgrammeX11Test::RepondBoite(const QString& touche) {
    QString boite;
    if (!Jusqua(
            [&] {
                const QStringList f = Fenetres();
                if (f.size() < 2) return false;
                boite = *std::max_element(f.begin(), f.end(), [](const QString& a, const QString& b) {
                    return a.toULongLong() < b.toULongLong();
                });
                return true;
            },
            120000))
        return false;
    // A key that reaches the box before the window manager has given it the focus is lost, and on a
    // busy machine that happens: the key is pressed again while the box is still there.
    for (int essai = 0; essai < 10; ++essai) {
        if (!Fenetres().contains(boite)) return true;
        if (!Xdotool({"windowactivate", "--sync", boite})) {
            Jusqua([&] { return !Fenetres().contains(boite); }, 2000);
            continue;
        }
        if (!Xdotool({"key", "--clearmodifiers", touche})) return false;
        if (Jusqua([&] { return !Fenetres().contains(boite); }, 15000)) return true;
    }
    return false;
}

QString ProgrammeX11Test::Principale() {
    if (!AttendLog(QStringLiteral("Form_Load: End"))) return {};
    QString principale;
    Jusqua(
        [&] {
            const QStringList f = Fenetres();
            if (f.size() == 1) principale = f.first();
            return !principale.isEmpty();
        },
        120000);
    if (!principale.isEmpty()) Xdotool({"windowactivate", "--sync", principale});
    return principale;
}

int ProgrammeX11Test::Fin() {
    if (!programme.waitForFinished(120000)) return -1;
    return programme.exitStatus() == QProcess::NormalExit ? programme.exitCode() : -1;
}
