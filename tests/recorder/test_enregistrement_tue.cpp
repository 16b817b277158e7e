// A card recording into a song's own sound killed at random moments: children (this test program
// started again, each with the simulated card on the engine's offline clock) record a tone into their
// song over and over, and are killed after seeded delays. After every kill each song's sound is whole
// (its first sound or a finished recording); after the next start's recovery it still is, and nothing
// of the recorder's own is left beside it.

#include "audio/allocation_carte.h"
#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "carte_record_test.h"
#include "carts/sons_en_place.h"
#include "fixtures/sons_test.h"
#include "foundation/etat_programme.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "recorder/carte_enregistreur.h"
#include "recorder/nom_fichier.h"
#include "recorder/page_enregistreur.h"
#include "settings/setup.h"
#include "support/enfants_tues.h"
#include "support/racine_temporaire.h"
#include "wall/tuile_cartouche.h"

#include <QDir>
#include <QScopeGuard>
#include <unistd.h>

namespace {

constexpr int kTues = 100; // kills in all
constexpr int kVoies = 4;  // children killed in one round, each on its own song
const QString kDossier = QStringLiteral("C:\\Sons\\Musique\\");

QString Morceau(int voie) {
    return kDossier + QStringLiteral("0000200%1.s48").arg(voie);
}

// The card's record pipe on the engine's offline clock, its input a tone the recording is handed.
class Enregistreur {
public:
    Enregistreur() {
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.clock = &horloge;
        engine = std::make_unique<audioengine::Engine>(o);
        carte = CarteRecordTest(*engine, entree);
        AllocatePipeIn(0, 0);
        TypeEntreeRecorder[0] = 2;
        ::Setup().SetupEnChargement = true;
        InitSettingsRecorder(); // the page's defaults: MPEG Layer 2
        ::Setup().SetupEnChargement = false;
        ::Setup().OptionRecorderOverWrite.Definit(1); // the card erases the song's sound
    }
    ~Enregistreur() {
        AbandonneEnregistrementAcote(QStringLiteral("test ended"));
        HandleZEDOvuda = nullptr;
        carte.reset();
        engine.reset();
    }
    // One recording of the tone into the song, as the wall's record, release and stop make it.
    bool Enregistre(const QString& morceau, int numero, double amplitude) {
        PanneauEnregistreurTuile& panneau = PanneauEnregistreur();
        panneau.LabelRecordCode.Caption = QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));
        panneau.LabelRecordFichierSon.Caption = morceau;
        QString fichier;
        if (!PCXPipeIn[0].PipeAlloue || !ZEDOvudaInSetRecordFormat(0, 0) ||
            !DetermineNomDuFichierAEnregistrer(0, fichier) || !ZEDOvudaInRecordFile(0, 0, fichier) ||
            !ZEDOvudaInPipeStart(0) || !ZEDOvudaInStreamStart(0, 0))
            return false;
        PCXPipeIn[0].RecordDemarre = true;
        const auto s = sons_test::Sinus(1000, 0.3, amplitude);
        entree.insert(entree.end(), s.samples.begin(), s.samples.end());
        carte->pumpRecording();
        const bool arrete = ZEDOvudaInStopPipe(0);
        const bool place = PCXPipeIn[0].RecordDemarre;
        PCXPipeIn[0].RecordDemarre = false;
        return arrete && place;
    }

    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<soundcard::SimCardTools> carte;
    std::vector<float> entree;
};

// The child: records into its song until it is killed.
TEST(EnregistrementTueEnfant, Travaille) {
    const int voie = qEnvironmentVariableIntValue("ZQ3_ENREGISTREMENT_TUE");
    if (voie == 0) GTEST_SKIP() << "run by the kill harness below";
    Enregistreur enregistreur;
    ASSERT_TRUE(EnfantAttendDepart());
    // A child whose test is gone (its parent ended) stops by itself.
    const pid_t parent = ::getppid();
    for (int i = 0; i < 100000 && ::getppid() == parent; ++i)
        ASSERT_TRUE(enregistreur.Enregistre(Morceau(voie), 20000 + voie, 0.5));
}

class EnregistrementTue : public TestAvecRacine {
protected:
    // The recorder's own files beside the songs' sounds.
    QStringList Restes() const {
        QStringList restes;
        for (const QString& nom : QDir(racine.Natif(kDossier)).entryList(QDir::Files | QDir::Hidden))
            if (!nom.startsWith(QStringLiteral("0000200")) || !nom.endsWith(QStringLiteral(".s48")))
                restes << nom;
        return restes;
    }
};

TEST_F(EnregistrementTue, TheSongsSoundIsAlwaysWholeAndNothingOfTheRecordersIsLeftAtTheNextStart) {
    racine.CreeDossier(kDossier);
    DossiersSonsStation[0][0][0] = kDossier;
    QByteArray premier, enregistre;
    std::chrono::microseconds duree{0};
    {
        // The song's first sound, and a recording as the children make it, made here by the same
        // recorder; one recording's length, over which the kills are spread.
        Enregistreur enregistreur;
        ASSERT_TRUE(enregistreur.Enregistre(Morceau(1), 20001, 0.2));
        premier = racine.LitFichier(Morceau(1));
        const auto debut = std::chrono::steady_clock::now();
        ASSERT_TRUE(enregistreur.Enregistre(Morceau(1), 20001, 0.5));
        duree = std::max(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - debut),
            std::chrono::microseconds(500));
        enregistre = racine.LitFichier(Morceau(1));
    }
    ASSERT_FALSE(premier.isEmpty());
    ASSERT_FALSE(enregistre.isEmpty());
    ASSERT_NE(premier, enregistre);
    ASSERT_EQ(Restes(), QStringList());

    std::mt19937 alea(20261218);
    int interrompus = 0;
    const auto resume = qScopeGuard([&] {
        // How many kills left something of the recorder's own: a figure for the delays, not a check.
        std::printf("%d kills in %d rounds: %d rounds left something beside the sounds\n", kTues,
                    kTues / kVoies, interrompus);
    });
    const QList<QByteArray> permis{premier, enregistre};
    for (int tour = 0; tour < kTues / kVoies; ++tour) {
        std::vector<QProcessEnvironment> enfants;
        for (int voie = 1; voie <= kVoies; ++voie) {
            racine.EcritFichier(Morceau(voie), premier);
            QProcessEnvironment v;
            v.insert(QStringLiteral("ZQ3_ENREGISTREMENT_TUE"), QString::number(voie));
            enfants.push_back(v);
        }
        TueEnfants(QStringLiteral("EnregistrementTueEnfant.Travaille"), enfants, alea,
                   EtendueAutourDe(duree));
        if (HasFatalFailure()) return;
        for (int voie = 1; voie <= kVoies; ++voie)
            EXPECT_TRUE(racine.Existe(Morceau(voie)) && permis.contains(racine.LitFichier(Morceau(voie))))
                << "after the kill, round " << tour << ", song " << voie;
        interrompus += !Restes().isEmpty();
        // The next start.
        RepriseSonsMorceaux();
        for (int voie = 1; voie <= kVoies; ++voie)
            EXPECT_TRUE(racine.Existe(Morceau(voie)) && permis.contains(racine.LitFichier(Morceau(voie))))
                << "after the next start, round " << tour << ", song " << voie;
        EXPECT_EQ(Restes(), QStringList()) << "round " << tour;
        if (HasFailure()) return;
    }
}

} // namespace
