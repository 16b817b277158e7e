// The audio page's level sliders through the program's own start on the demo station: the settings
// window opened from its menu entry, a slider moved by the operator's keys, what then comes out of the
// offline device and what the settings file then holds; the record level moved during a recording.

#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "carts/tableur_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "fixtures/sons_test.h"
#include "foundation/chemins.h"
#include "foundation/ecriture_differee.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/enregistrement_carte_station.h"
#include "main_window/entretien_timer.h"
#include "main_window/menus_barre.h"
#include "page_audio_reglages.h"
#include "platform/audioengine/offline_device.h"
#include "recorder/panneau_enregistreur.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "state_machine/machine_etats.h"
#include "state_machine/voisins_machine.h"
#include "station_demo.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <cmath>

namespace {

// The offline device is the second of the list when real devices are off (the null device first).
constexpr int kHorsLigne = 1;
// B1, the demo bank's first jingle, on pipe 0 as the whole wall is.
constexpr int16_t kB1 = 8;

// The slider of that name on the settings window's page "Audio".
QSlider* CurseurDeLaPageAudio(const QString& nom) {
    FenetreSetup* fenetre = AfficheLaPageAudio();
    return fenetre ? fenetre->findChild<QSlider*>(nom) : nullptr;
}

// The operator takes the slider down to the level by the page-down key, ten dB a press.
void Descend(QSlider* curseur, int niveau) {
    while (curseur->value() > niveau)
        curseur->triggerAction(QAbstractSlider::SliderPageStepSub);
}

float Crete(const std::vector<float>& echantillons) {
    float crete = 0;
    for (float v : echantillons)
        crete = std::max(crete, std::abs(v));
    return crete;
}

struct CasNiveauSortie {
    const char* nom;
    const char* nature; // the pipe's back-end: "1" the player control, "2" the card
};

class NiveauSortieStation : public ChargementStationTest,
                            public ::testing::WithParamInterface<CasNiveauSortie> {
protected:
    NiveauSortieStation() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("2")};
        optionsMoteur.offlineChannels = 2;
    }
    void TearDown() override {
        reglages.reset();
        ChargementStationTest::TearDown();
    }
    // Pipe 0 on its back-end, on the offline device; then the program's start.
    void Demarre() {
        const QString fichier = NomFichierSettings();
        ASSERT_TRUE(EcritureIni(fichier, QStringLiteral("General_Out"), QStringLiteral("Pipe_0_Nature"),
                                QString::fromLatin1(GetParam().nature)));
        ASSERT_TRUE(EcritureIni(fichier, QStringLiteral("DirectX_Player_00"), QStringLiteral("Device"),
                                QString::number(kHorsLigne)));
        ASSERT_TRUE(EcritureIni(fichier, QStringLiteral("PeripheriquesAudio"), QStringLiteral("CartePaire_0"),
                                QString::number(kHorsLigne)));
        InstalleLeProgramme();
        reglages = ReglagesAvantChargement();
        ASSERT_TRUE(Charge());
        sortie = dynamic_cast<audioengine::OfflineDevice*>(services->Moteur().openedDevice(kHorsLigne).get());
        ASSERT_NE(sortie, nullptr);
        // The card pipes' start sound, played on the same device, over before any cart is heard.
        sortie->renderMs(3000);
        QApplication::processEvents();
        sortie->setRecording(true);
    }
    static QString Cellule(int cartouche, int colonne) {
        return Tableur().TextMatrix(TableurCartouches::Ligne(cartouche), colonne);
    }
    // B1's jingle, whose attack comes first, played from its start for a while (its start may come a
    // period or two into the render): the peak of what came out.
    float JoueB1() {
        sortie->clearRecording();
        Voisin<MachineEtats>().ClickBtnPlayGris(kB1);
        EXPECT_EQ(Cellule(kB1, ColCart::Etat), QStringLiteral("3")) << "on air";
        sortie->renderMs(500);
        const float crete = Crete(sortie->recordedMix());
        // Stopped, and left time to close, so that it starts again from its start.
        Voisin<MachineEtats>().ClickBtnPlayJaune(kB1);
        for (int i = 0; i < 30; ++i) {
            horloge.advanceMs(100);
            sortie->renderMs(100);
            QApplication::processEvents();
            TimerMain_Timer();
        }
        return crete;
    }

    std::unique_ptr<FenetreSetup> reglages;
    audioengine::OfflineDevice* sortie = nullptr;
};

// Pipe 0's analog slider taken down to -20 dB: B1, played again on that pipe, comes out 20 dB lower,
// its own level of -6 dB still on top of the pipe's; "Enregistrer" writes the new level.
TEST_P(NiveauSortieStation, ThePipesAnalogSliderLowersItsNextCartAndIsSaved) {
    ASSERT_NO_FATAL_FAILURE(Demarre());
    ASSERT_EQ(Cellule(kB1, ColCart::Pipe), QStringLiteral("0"));
    ASSERT_EQ(Cellule(kB1, ColCart::Morceau).trimmed(), QStringLiteral("JIN00001"));
    const float reference = JoueB1();
    ASSERT_GT(reference, 0.02f) << "B1 sounds at the pipe's and its own 0 dB";
    // The cart's own level, as its fader writes it.
    Voisin<MurMachine>().EcritLabelCartoucheLevel(kB1, QStringLiteral("-6"));
    QSlider* curseur = CurseurDeLaPageAudio(QStringLiteral("SliderAnalogLevelOut_0"));
    ASSERT_NE(curseur, nullptr);
    ASSERT_TRUE(curseur->isEnabled());
    Descend(curseur, -20);
    EXPECT_EQ(curseur->value(), -20);
    EXPECT_TRUE(::Setup().SetupModifie);
    const float attenue = JoueB1();
    EXPECT_NEAR(20 * std::log10(attenue / reference), -26.0, 0.5) << "the pipe's -20 dB and the cart's -6 dB";

    auto* enregistrer = reglages->findChild<QPushButton*>(QStringLiteral("CommandSave"));
    ASSERT_NE(enregistrer, nullptr);
    enregistrer->click();
    AttendEcrituresIni();
    EXPECT_EQ(LectureIni(NomFichierSettings(), QStringLiteral("LevelOut_00"), QStringLiteral("Analog"), {}),
              QStringLiteral("-20"));
}

INSTANTIATE_TEST_SUITE_P(, NiveauSortieStation,
                         ::testing::Values(CasNiveauSortie{"Player", "1"}, CasNiveauSortie{"Carte", "2"}),
                         [](const auto& info) { return std::string(info.param.nom); });

class NiveauEntreeStation : public EnregistrementCarteStationTest {
protected:
    NiveauEntreeStation() {
        // The songs with their sounds: the take takes the place of a real one.
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--sans-banque")};
    }
    void TearDown() override {
        reglages.reset();
        EnregistrementCarteStationTest::TearDown();
    }
    std::unique_ptr<FenetreSetup> reglages;
};

// RMS of one channel over a stretch of a second's frames.
double Efficace(const sons_test::Signal& s, double debut, double fin) {
    double somme = 0;
    int64_t n = 0;
    for (auto i = int64_t(debut * s.rate); i < int64_t(fin * s.rate) && i < s.frames(); ++i, ++n)
        somme += double(s.samples[size_t(2 * i)]) * s.samples[size_t(2 * i)];
    return n ? std::sqrt(somme / double(n)) : 0;
}

// The card's record pipe recording the null input's tone: the record level taken down to -20 dB in the
// middle of the take lowers what is recorded from then on.
TEST_F(NiveauEntreeStation, TheRecordSliderMovedDuringATakeLowersItsRest) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("In"), QStringLiteral("Nature"),
                            QStringLiteral("2")));
    InstalleLeProgramme();
    reglages = ReglagesAvantChargement();
    ASSERT_TRUE(Charge());
    ASSERT_NE(OutilsCarte(), nullptr);
    ASSERT_EQ(TypeEntreeRecorder[0], 2);
    EcritLabelRecordCode(StationDemo::CodeMorceau(0, 2));
    const QString natif =
        CheminNatif(PanneauEnregistreur().LabelRecordFichierSon.Caption).value_or(QString());
    ASSERT_FALSE(natif.isEmpty());
    QSlider* curseur = CurseurDeLaPageAudio(QStringLiteral("SliderAnalogLevelIn"));
    ASSERT_NE(curseur, nullptr);
    ASSERT_TRUE(curseur->isEnabled());
    ASSERT_EQ(curseur->value(), 0);

    Bouton(11);
    Bouton(14);
    ASSERT_TRUE(PCXPipeIn[0].RecordDemarre) << "recording";
    Passe(1000);
    Descend(curseur, -20);
    EXPECT_EQ(curseur->value(), -20);
    Passe(1000);
    Bouton(15);
    ASSERT_FALSE(PCXPipeIn[0].RecordEnCours) << "stopped";

    const sons_test::Signal take = sons_test::DecodeFfmpeg(natif);
    const double avant = Efficace(take, 0.2, 0.8), apres = Efficace(take, 1.2, 1.8);
    EXPECT_NEAR(avant, 0.5 / std::sqrt(2.0), 0.05) << "the tone at half scale before";
    EXPECT_NEAR(20 * std::log10(apres / avant), -20.0, 0.5) << "20 dB lower once the slider moved";
}

} // namespace
