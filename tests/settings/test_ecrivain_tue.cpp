// A writer killed at random moments: child processes (this test program started again, each as an
// instance of the program with its own settings files in the shared settings folder) move the
// positions out of the main settings file, write keys one at a time or in a batch, or back the
// settings up, and the test kills them (SIGKILL) after random delays, with a fixed seed. After each
// kill every file is whole (exactly its old or its new content); the next start (the settings window's
// set-up, which sets and clears the settings folder, then the first window placed) completes, and
// nothing of the writers' own (temporaries, locks) is left in the folders.

#include "fixture_setup.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "platform/profile/whole_file.h"
#include "support/enfants_tues.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kTues = 100; // kills per mode
constexpr int kVoies = 4;  // children killed in one round, instances 1 to kVoies
const QString kSection = QStringLiteral("Boucle");
const QString kPoste = QStringLiteral("STUDIO9");
const QString kAdresse = QStringLiteral("10.0.0.9");
const QString kDossierSettings = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Rotalier\\");
const QString kBkp = kDossierConfig + QStringLiteral("Bkp_STUDIO9_10_0_0_9\\");

// A main settings file: sections of keys, and in an older version's the windows' positions among them.
QByteArray Principal(bool avecPositions) {
    QByteArray texte = "; Velmora\r\n";
    for (int s = 0; s < 12; ++s) {
        texte += "[Section" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 12; ++k)
            texte += "Cle" + QByteArray::number(k) + "=valeur " + QByteArray::number(s * 100 + k) + "\r\n";
        if (s == 5 && avecPositions) {
            texte += "[FrmPos]\r\n";
            for (int w = 0; w < 10; ++w)
                texte += "Frm_" + QByteArray::number(w) + "_Left=" + QByteArray::number(w * 150) +
                         "\r\nFrm_" + QByteArray::number(w) + "_Top=" + QByteArray::number(w * 90) + "\r\n";
        }
    }
    return texte;
}

QList<CleIni> Lot(const QString& valeur) {
    QList<CleIni> cles;
    for (int k = 0; k < 20; ++k)
        cles << CleIni{kSection, QStringLiteral("Lot%1").arg(k), valeur + QString::number(k)};
    return cles;
}

// A settings file's name for an instance.
QString NomPour(int instance, const QString& suffixe = {}) {
    const int avant = NumeroInstance;
    NumeroInstance = instance;
    const QString nom = NomFichierSettings(suffixe);
    NumeroInstance = avant;
    return nom;
}

void PlaceUneFenetre() {
    QWidget fenetre;
    fenetre.setObjectName(QStringLiteral("Frm_0"));
    PositionFeuille(&fenetre);
}

// One write of a mode, with the value A or B.
void EcritUneFois(const QString& mode, const QString& valeur) {
    const QString principal = NomFichierSettings();
    if (mode == u"lot")
        EcritureIniLot(principal, Lot(valeur));
    else
        EcritureIni(principal, kSection, QStringLiteral("K"), valeur);
    if (mode == u"sauvegarde") Setup().SaveSettingsBkp();
}

// The child: set up as its instance, it says it is ready, waits for the word on its input, then does
// its work (the move once, the writes over and over) until it is killed.
TEST(EcrivainTueEnfant, Travaille) {
    const QString mode = qEnvironmentVariable("ZQ3_ECRIVAIN_TUE");
    if (mode.isEmpty()) GTEST_SKIP() << "run by the kill harness below";
    NumeroInstance = qEnvironmentVariableIntValue("ZQ3_ECRIVAIN_INSTANCE");
    DossierSettings();
    DossiersConfigStation[0] = kDossierConfig;
    ::Setup().TexteComputerNameAdresse[0].DefinitTexte(kPoste);
    ::Setup().TexteComputerNameAdresse[1].DefinitTexte(kAdresse);
    ASSERT_TRUE(EnfantAttendDepart());
    if (mode == u"deplacement") return PlaceUneFenetre();
    // A child whose test is gone (its parent ended) stops by itself.
    const pid_t parent = ::getppid();
    for (int i = 0; i < 1000000 && ::getppid() == parent; ++i)
        EcritUneFois(mode, i % 2 ? QStringLiteral("B") : QStringLiteral("A"));
}

// The files a mode may leave, each with the contents it may hold (nothing: absent).
using Etats = QMap<QString, QList<std::optional<QByteArray>>>;

class EcrivainTue : public TestSetup {
protected:
    void SetUp() override {
        TestSetup::SetUp();
        s().TexteComputerNameAdresse[0].DefinitTexte(kPoste);
        s().TexteComputerNameAdresse[1].DefinitTexte(kAdresse);
    }

    std::optional<QByteArray> Contenu(const QString& chemin) const {
        if (!racine.Existe(chemin)) return std::nullopt;
        return racine.LitFichier(chemin);
    }

    // One child per instance, all begun at once, each killed after its delay.
    void TueEnfants(const QString& mode, std::mt19937& alea, std::chrono::microseconds duree) {
        std::vector<QProcessEnvironment> enfants;
        for (int voie = 1; voie <= kVoies; ++voie) {
            QProcessEnvironment v;
            v.insert("ZQ3_ECRIVAIN_TUE", mode);
            v.insert("ZQ3_ECRIVAIN_INSTANCE", QString::number(voie));
            v.insert("VELMORA_ROOT", racine.Racine());
            enfants.push_back(v);
        }
        ::TueEnfants(QStringLiteral("EcrivainTueEnfant.Travaille"), enfants, alea, EtendueAutourDe(duree));
    }

    // Every file whole: one of the states allowed.
    void VerifieEntiers(const Etats& etats, int tue, const char* quand) const {
        for (auto it = etats.cbegin(); it != etats.cend(); ++it) {
            const auto lu = Contenu(it.key());
            EXPECT_TRUE(it.value().contains(lu))
                << quand << ", round " << tue << ": " << it.key().toStdString() << " holds "
                << (lu ? lu->right(300).toStdString() : std::string("<absent>"));
        }
    }

    // The next start of each instance: the settings window's set-up (which sets the settings folder,
    // clears what killed writers left, and ends a move cut short), then the first window placed.
    void ProchainsDemarrages() {
        for (int voie = 1; voie <= kVoies; ++voie) {
            NumeroInstance = voie;
            DossierDesSettings.clear();
            DeplacementPositionsTente = false;
            s().InitGeneral();
            PlaceUneFenetre();
        }
        NumeroInstance = 0;
    }

    // The writers' own files (temporaries, locks, the move's "_Tmp") in the folders.
    int ResteDesEcrivains() const {
        int n = 0;
        for (const QString& dossier : {racine.Natif(kDossierSettings), racine.Natif(kBkp), racine.Racine()})
            for (const QString& nom : QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System))
                n += profile::IsTemporaryName(nom) || profile::IsLockName(nom) || nom.endsWith("_Tmp.Ini");
        return n;
    }

    // Nothing of the writers' own is left in the folders, and nothing went wrong.
    void VerifieRienDerriere(int tue) const {
        EXPECT_EQ(ResteDesEcrivains(), 0) << "round " << tue;
        EXPECT_TRUE(ListeIncidents().Items().isEmpty())
            << "round " << tue << ": " << ListeIncidents().Items().join('\n').toStdString();
    }

    // Runs the kills of a mode: the files hold one of their states after each kill, and their final
    // state (when given) after the next start.
    void Harnais(const QString& mode, const Etats& etats, const Etats& finaux,
                 std::chrono::microseconds duree, const std::function<void()>& prepare = {}) {
        std::mt19937 alea(20261217);
        int laisses = 0;
        const auto resume = qScopeGuard([&] {
            // How many kills caught a writer in the middle: a figure for tuning the delays, not a check.
            std::printf("%s: %d kills, %d files of the writers' own left behind\n", qPrintable(mode), kTues,
                        laisses);
        });
        for (int tour = 0; tour < kTues / kVoies; ++tour) {
            if (prepare) prepare();
            TueEnfants(mode, alea, duree);
            if (HasFatalFailure()) return;
            VerifieEntiers(etats, tour, "after the kill");
            laisses += ResteDesEcrivains();
            ProchainsDemarrages();
            VerifieEntiers(finaux.isEmpty() ? etats : finaux, tour, "after the next start");
            VerifieRienDerriere(tour);
            ListeIncidents().Vide();
            if (HasFailure()) return;
        }
    }

    // How long the work takes here, in this process: the kills are spread over it.
    static std::chrono::microseconds Duree(const std::function<void()>& travail, int fois) {
        const auto debut = std::chrono::steady_clock::now();
        for (int i = 0; i < fois; ++i)
            travail();
        const auto d =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - debut);
        return std::max(d / fois, std::chrono::microseconds(500));
    }
};

TEST_F(EcrivainTue, TheMoveOfThePositions) {
    const QByteArray ancien = Principal(true);
    const auto prepare = [&] {
        for (int voie = 1; voie <= kVoies; ++voie) {
            racine.EcritFichier(NomPour(voie), ancien);
            QFile::remove(racine.Natif(NomPour(voie, "_Positions")));
            QFile::remove(racine.Natif(NomPour(voie, "_Tmp")));
        }
    };
    // The outcome of a move that nothing stopped, as this very process makes it (instance 1).
    prepare();
    const auto duree = Duree(
        [&] {
            NumeroInstance = 1;
            DeplacementPositionsTente = false;
            PlaceUneFenetre();
            NumeroInstance = 0;
        },
        1);
    const QByteArray nouveau = racine.LitFichier(NomPour(1));
    const QByteArray deplacees = racine.LitFichier(NomPour(1, "_Positions"));
    ASSERT_FALSE(nouveau.contains("[FrmPos]"));
    ASSERT_TRUE(deplacees.startsWith("[FrmPos]\r\nFrm_0_Left=0\r\n"));
    ASSERT_FALSE(racine.Existe(NomPour(1, "_Tmp")));

    Etats etats, finaux;
    for (int voie = 1; voie <= kVoies; ++voie) {
        etats[NomPour(voie)] = {ancien, nouveau};
        etats[NomPour(voie, "_Positions")] = {std::nullopt, deplacees};
        etats[NomPour(voie, "_Tmp")] = {std::nullopt, nouveau};
        finaux[NomPour(voie)] = {nouveau};
        finaux[NomPour(voie, "_Positions")] = {deplacees};
        finaux[NomPour(voie, "_Tmp")] = {std::nullopt};
    }
    Harnais(QStringLiteral("deplacement"), etats, finaux, duree, prepare);
}

// The two states of each instance's main file that a writer alternating A and B leaves, as this
// process's own writes make them; the writes' length.
std::chrono::microseconds DeuxEtatsParInstance(const RacineTemporaire& racine, const QString& mode,
                                               Etats& etats) {
    std::chrono::microseconds duree{0};
    for (int voie = 1; voie <= kVoies; ++voie) {
        NumeroInstance = voie;
        racine.EcritFichier(NomFichierSettings(), Principal(false));
        EcritUneFois(mode, QStringLiteral("B"));
        const QByteArray b = racine.LitFichier(NomFichierSettings());
        const auto debut = std::chrono::steady_clock::now();
        EcritUneFois(mode, QStringLiteral("A"));
        duree = std::max(duree, std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - debut));
        etats[NomFichierSettings()] = {racine.LitFichier(NomFichierSettings()), b};
    }
    NumeroInstance = 0;
    return std::max(duree, std::chrono::microseconds(500));
}

TEST_F(EcrivainTue, SingleKeyWrites) {
    Etats etats;
    const auto duree = DeuxEtatsParInstance(racine, QStringLiteral("cle"), etats);
    Harnais(QStringLiteral("cle"), etats, {}, duree);
}

TEST_F(EcrivainTue, BatchWrites) {
    Etats etats;
    const auto duree = DeuxEtatsParInstance(racine, QStringLiteral("lot"), etats);
    Harnais(QStringLiteral("lot"), etats, {}, duree);
}

TEST_F(EcrivainTue, ASettingsBackup) {
    const QByteArray flux = "[Flux]\r\nActif=1\r\n";
    racine.EcritFichier(NomPour(0, "_FluxWeb"), flux);
    Etats sources;
    const auto duree = DeuxEtatsParInstance(racine, QStringLiteral("sauvegarde"), sources);
    // Every instance's backup copies the whole folder: each copy holds one of its source's states.
    Etats etats = sources;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        etats[kBkp + it.key().mid(it.key().lastIndexOf(u'\\') + 1)] = it.value();
    etats[kBkp + QStringLiteral("ZQ3_Rotalier_FluxWeb.Ini")] = {flux};
    Harnais(QStringLiteral("sauvegarde"), etats, {}, duree);
}

} // namespace
