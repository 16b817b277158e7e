// The card's settings on the audio page through the program's own start on the demo station, whose
// pipes 0 and 1 are on the card (board 24 on every output): the PC codec boxes that the card's boards
// turn off, and the level sliders of the card pipes at the levels the pipes play at.

#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "foundation/ecriture_differee.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "lignes_demarrage.h"
#include "page_audio_reglages.h"
#include "settings/setup.h"
#include "station_chargement.h"
#include "support/doublures.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>

namespace {

class ReglagesCarteStation : public ChargementStationTest {
protected:
    void TearDown() override {
        reglages.reset();
        ChargementStationTest::TearDown();
    }
    void Demarre() {
        InstalleLeProgramme();
        reglages = ReglagesAvantChargement();
        ASSERT_TRUE(Charge());
    }
    static void Ecrit(const QString& section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
    }
    std::unique_ptr<FenetreSetup> reglages;
};

// Pipe 1's board decodes for itself: its box of the PC codecs is unticked on the window, so that ticking
// "MPEG Layer 3" for the outputs and re-initialising pipe 1 gives it no host format, and a save keeps
// the box unticked.
TEST_F(ReglagesCarteStation, TheBoardsOwnCodecsUntickThePCCodecBoxOnTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Ecrit(QStringLiteral("PCCodecs"), QStringLiteral("Use_1"), QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(Demarre());
    ASSERT_TRUE(PCXPipeOut[1].PipeAlloue);
    FenetreSetup* fenetre = AfficheLaPageAudio();
    ASSERT_NE(fenetre, nullptr);
    auto* codecs = fenetre->findChild<QCheckBox*>(QStringLiteral("CheckUsePCCodec_1"));
    ASSERT_NE(codecs, nullptr);
    EXPECT_FALSE(codecs->isChecked()) << "unticked at start";
    EXPECT_EQ(::Setup().CheckUsePCCodec[1].Valeur(), 0);

    auto* formats = fenetre->findChild<QListWidget*>(QStringLiteral("ListeFormats_1"));
    ASSERT_NE(formats, nullptr);
    ASSERT_EQ(formats->item(2)->text(), QStringLiteral("MPEG Layer 3"));
    formats->item(2)->setCheckState(Qt::Checked);
    ASSERT_TRUE(::Setup().ListeFormats[1].Selectionne(2));
    auto* reinit = fenetre->findChild<QPushButton*>(QStringLiteral("CommandReInitPipeOut_1"));
    ASSERT_NE(reinit, nullptr);
    ASSERT_TRUE(reinit->isEnabled());
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    reinit->click();
    QApplication::processEvents();
    ASSERT_TRUE(PCXPipeOut[1].PipeAlloue) << "allocated again";
    EXPECT_EQ(PCXPipeOut[1].HostFormat, 0);
    const QStringList hotes = LignesJournal().filter(QRegularExpression(QStringLiteral("^Host Format:")));
    ASSERT_FALSE(hotes.isEmpty());
    EXPECT_EQ(hotes.last().trimmed(), QStringLiteral("Host Format:")) << "no host decoding on pipe 1";
    EXPECT_FALSE(codecs->isChecked()) << "still unticked after the re-initialisation";

    auto* enregistrer = fenetre->findChild<QPushButton*>(QStringLiteral("CommandSave"));
    ASSERT_NE(enregistrer, nullptr);
    enregistrer->click();
    AttendEcrituresIni();
    EXPECT_EQ(LectureIni(NomFichierSettings(), QStringLiteral("PCCodecs"), QStringLiteral("Use_1"), {}),
              QStringLiteral("0"));
}

struct CasNiveauxCarte {
    const char* nom;
    const char* numerique; // the stored levels
    const char* analogique;
    int curseurNumerique; // what the sliders then show
    int curseurAnalogique;
    float joueNumerique; // the level the pipe plays at
    float joueAnalogique;
};

class NiveauxCarteStation : public ReglagesCarteStation,
                            public ::testing::WithParamInterface<CasNiveauxCarte> {};

// Stored levels beyond the card's limits: the card plays them at its limits, and the sliders of pipe 0
// and of the record input show those levels, or their nearest end where the slider cannot reach them.
TEST_P(NiveauxCarteStation, TheSlidersShowTheLevelsTheCardPlaysAt) {
    const CasNiveauxCarte& c = GetParam();
    ASSERT_TRUE(EnregistreurSurCarte());
    for (const QString& section : {QStringLiteral("LevelOut_00"), QStringLiteral("LevelIn_00")}) {
        ASSERT_NO_FATAL_FAILURE(Ecrit(section, QStringLiteral("Digital"), QString::fromLatin1(c.numerique)));
        ASSERT_NO_FATAL_FAILURE(Ecrit(section, QStringLiteral("Analog"), QString::fromLatin1(c.analogique)));
    }
    ASSERT_NO_FATAL_FAILURE(Demarre());
    ASSERT_TRUE(PCXPipeOut[0].PipeAlloue);
    ASSERT_TRUE(PCXPipeIn[0].PipeAlloue);
    const auto& sortie = NiveauxPipe[0].Sortie;
    EXPECT_FLOAT_EQ(sortie[NumeriqueGauche], c.joueNumerique);
    EXPECT_FLOAT_EQ(sortie[AnalogiqueGauche], c.joueAnalogique);
    FenetreSetup* fenetre = AfficheLaPageAudio();
    ASSERT_NE(fenetre, nullptr);
    auto valeur = [&](const char* nom) {
        auto* curseur = fenetre->findChild<QSlider*>(QString::fromLatin1(nom));
        return curseur ? curseur->value() : 9999;
    };
    EXPECT_EQ(valeur("SliderDigitalLevelOut_0"), c.curseurNumerique);
    EXPECT_EQ(valeur("SliderAnalogLevelOut_0"), c.curseurAnalogique);
    EXPECT_EQ(valeur("SliderDigitalLevelIn"), c.curseurNumerique);
    EXPECT_EQ(valeur("SliderAnalogLevelIn"), c.curseurAnalogique);
}

INSTANTIATE_TEST_SUITE_P(
    , NiveauxCarteStation,
    ::testing::Values(CasNiveauxCarte{"AuDessus", "25", "25", 18, 0, 18.1f, 0.0f},
                      CasNiveauxCarte{"EnDessous", "-300", "-300", -110, -100, -220.0f, -220.0f},
                      CasNiveauxCarte{"DansLesLimites", "-12.5", "-30", -12, -30, -12.5f, -30.0f}),
    [](const auto& info) { return std::string(info.param.nom); });

} // namespace
