// The settings window's "Enregistrer" in the running program on the demo station: what it tells the
// operator is what the disk holds. The save waits for its files' writes, done or failed, while the wall
// goes on: a file the disk refuses shows the box and keeps its change flag up, so that the question at
// the end still offers the save; a file written is on the disk when the save returns.

#include "compte_syncs.h"
#include "foundation/ecriture_differee.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/entretien_timer.h"
#include "main_window/station_chargement.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "support/fichiers_natifs.h"
#include "support/journaux_test.h"
#include "support/lignes_log.h"
#include "wall/colonne_gauche.h"

#include <QFileInfo>
#include <QPushButton>
#include <cerrno>
#include <optional>

namespace {

const QString kPort = QStringLiteral("Port_1=4109\r\n");
const QString kFlux = QStringLiteral("Libelle_3=Radio des Essais\r\n");

class EnregistrementReglages : public ChargementStationTest {
protected:
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
        ASSERT_TRUE(Charge());
        reglages = std::make_unique<FenetreSetup>(::Setup());
        Dialogues_().questions.clear();
    }
    void TearDown() override {
        EchoueSyncs({}, 0);
        RelacheSyncs();
        AttendEcrituresIni();
        reglages.reset();
        ChargementStationTest::TearDown();
    }

    // The temporary that the settings' writer writes and syncs beside the file before it takes the
    // file's place: ".<name>.<machine>-<process>.zq3tmp".
    std::string Temporaire(const QString& fichier) const {
        const QFileInfo f(racine.Natif(fichier));
        return QFile::encodeName(f.absolutePath() + QStringLiteral("/.") + f.fileName() + u'.').toStdString();
    }

    // The operator changes a setting of the main file, a colour's page and a web stream, and clicks
    // "Enregistrer".
    void ChangeEtEnregistre() {
        FrmSetup& s = ::Setup();
        s.TexteUDPPortSource[1].DefinitTexte(QStringLiteral("4109"));
        s.TexteFluxWebLibelle[3].DefinitTexte(QStringLiteral("Radio des Essais"));
        s.SetupModifie = s.LookModifie = s.FluxWebModifie = true;
        reglages->findChild<QPushButton*>(QStringLiteral("CommandSave"))->click();
    }

    QStringList Boites() const {
        QStringList b;
        for (const auto& q : Dialogues_().questions)
            if (q.genre == QStringLiteral("MsgBox")) b << q.texte;
        return b;
    }

    QString Contenu(const QString& fichier) const { return QString::fromLatin1(racine.LitFichier(fichier)); }

    std::unique_ptr<FenetreSetup> reglages;
};

// A file the disk refuses (its sync fails, as a full or failing disk makes it fail): the save says so
// for that file alone and keeps that file's flags up; once the disk takes it again, the next save writes
// it, shows nothing and lowers them.
struct CasRefus {
    const char* nom;
    const char* suffixe; // of the settings file the disk refuses
    bool boite;          // the save's box
    bool setup, look, flux;
};

class FichierRefuse : public EnregistrementReglages, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(FichierRefuse, TheSaveSaysWhatTheDiskRefusedAndKeepsItsFlagsUp) {
    const CasRefus& c = GetParam();
    const QString refuse = NomFichierSettings(QString::fromLatin1(c.suffixe));
    // The refusal is said where the box tells it: in the incidents, and in the log, whether its line is
    // still buffered or the main timer's tick wrote it to the day's file during the wait.
    const QString nonEcrit = QStringLiteral("Not written: ") + racine.Natif(refuse);
    const auto dit = [&] {
        return !TextesIncidents().filter(nonEcrit).isEmpty() && !LignesJournal().filter(nonEcrit).isEmpty();
    };
    std::optional<bool> ditALaBoite;
    Dialogues_().pendantQuestion = [&](const auto&) { ditALaBoite = dit(); };
    EchoueSyncs(Temporaire(refuse), ENOSPC);
    ChangeEtEnregistre();
    Dialogues_().pendantQuestion = nullptr;
    EXPECT_EQ(ditALaBoite, c.boite ? std::optional<bool>(true) : std::nullopt);
    FrmSetup& s = ::Setup();
    const QString boite =
        QString::fromUtf8("Les réglages n'ont pas pu être tous enregistrés dans le fichier\n") +
        NomFichierSettings() + QString::fromUtf8("\nIls restent à enregistrer.");
    EXPECT_EQ(Boites(), c.boite ? QStringList{boite} : QStringList{});
    EXPECT_EQ(s.SetupModifie, c.setup);
    EXPECT_EQ(s.LookModifie, c.look);
    EXPECT_EQ(s.FluxWebModifie, c.flux);
    // What the disk took is there when the save returns; what it refused is not.
    EXPECT_EQ(Contenu(NomFichierSettings()).contains(kPort), !c.setup);
    EXPECT_EQ(Contenu(NomFichierSettings(QStringLiteral("_FluxWeb"))).contains(kFlux), !c.flux);
    EXPECT_TRUE(dit());

    // The disk takes the file again: the same save writes it, says nothing and lowers the flags.
    EchoueSyncs({}, 0);
    Dialogues_().questions.clear();
    reglages->findChild<QPushButton*>(QStringLiteral("CommandSave"))->click();
    EXPECT_EQ(Boites(), QStringList{});
    EXPECT_FALSE(s.SetupModifie);
    EXPECT_FALSE(s.LookModifie);
    EXPECT_FALSE(s.FluxWebModifie);
    EXPECT_TRUE(Contenu(NomFichierSettings()).contains(kPort));
    EXPECT_TRUE(Contenu(NomFichierSettings(QStringLiteral("_FluxWeb"))).contains(kFlux));
}

INSTANTIATE_TEST_SUITE_P(Fichiers, FichierRefuse,
                         ::testing::Values(CasRefus{"main_file", "", true, true, true, false},
                                           CasRefus{"web_streams_file", "_FluxWeb", false, false, false,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.nom); });

// A disk that hangs on the main file's sync: the save waits for it without holding the wall, whose clock
// goes on ticking through the wait; once the sync is done, the save returns with every key on the disk,
// no box and the flag down.
TEST_F(EnregistrementReglages, TheWallsClockTicksWhileTheSaveWaitsForTheDisk) {
    FrmSetup& s = ::Setup();
    s.ListeComportement.DefinitSelectionne(9, true);
    s.ListeComportement.DefinitSelectionne(10, false);
    TimerMain_Timer();
    const QString heure = ColonneGauche().LabelHorloge.Caption;
    ASSERT_FALSE(heure.isEmpty());
    RetientSyncs(Temporaire(NomFichierSettings()));
    bool pendant = false;
    QString heurePendant;
    bool ecritPendant = true;
    // Two seconds of the wall's ticks into the wait, the disk is done.
    Horloge_().DeclencheA(200, [&] {
        pendant = true;
        heurePendant = ColonneGauche().LabelHorloge.Caption;
        // The bytes on the disk as they stand, without waiting for the writes.
        ecritPendant = Lit(racine.Natif(NomFichierSettings())).contains(kPort.toLatin1());
        RelacheSyncs();
    });
    ChangeEtEnregistre();
    Horloge_().DeclencheA(0, {});
    ASSERT_TRUE(pendant) << "the save did not wait for the disk";
    EXPECT_NE(heurePendant, heure) << "the wall's clock stood still while the save waited";
    EXPECT_FALSE(ecritPendant) << "the sync was held";
    EXPECT_TRUE(Contenu(NomFichierSettings()).contains(kPort));
    EXPECT_TRUE(Contenu(NomFichierSettings(QStringLiteral("_FluxWeb"))).contains(kFlux));
    EXPECT_EQ(Boites(), QStringList{});
    EXPECT_FALSE(s.SetupModifie);
    EXPECT_FALSE(s.LookModifie);
    EXPECT_FALSE(s.FluxWebModifie);
}

} // namespace
