// The audio set-up at start from settings files of each station shape: all card, all player, mixed,
// deferred activation; the start sound present and missing; the player's bind and its retry.

#include "audio/carte_etat.h"
#include "audio/crochets_audio.h"
#include "audio/init_carte.h"
#include "audio/init_lecteurs.h"
#include "audio/lecteurs.h"
#include "audio/peripheriques_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "fixture_mise_en_place.h"
#include "foundation/log_lignes.h"
#include "platform/audioengine/offline_device.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "support/doublures.h"

namespace {

// Writes a station's settings, runs the audio set-up on them with Charge, then checks the pipe
// tables, the controls of the settings window, the log and the calls recorded by the card and the
// players. Natures gives the back-end of the four pipes, 2 for the card and 1 for a player. It
// comes before Charge, as do the other settings and the injected failures, because the set-up
// meets them while it runs. Tests that expect card output pipes also call SonInit first. Two plain
// tests at the side check the device marks and the forced card's channel without a station.
bool LogContientMiseEnPlace(const QString& texte) {
    for (const QString& l : ListeLog().Items())
        if (l.contains(texte)) return true;
    return false;
}

// Counts lines, not occurrences: contains gives true or false, added as 1 or 0, so a line holding
// the text twice counts once.
int NombreLignes(const QString& texte) {
    int n = 0;
    for (const QString& l : ListeLog().Items())
        n += l.contains(texte);
    return n;
}

} // namespace

TEST_F(MiseEnPlaceTest, ToutSurLaCarteChaquePipeEstAlloueEtJoueLeSonDeDemarrage) {
    Natures({"2", "2", "2", "2"});
    // The start sound must exist before Charge: without it no output pipe is allocated, as the
    // next test shows.
    SonInit();
    Charge();
    EXPECT_TRUE(ZEDOvudaDisponible);
    EXPECT_EQ(Appels("TOOLAllocatePipeEx").size(), 4);
    const QStringList sons = Appels("TOOLPlayFile");
    ASSERT_EQ(sons.size(), 4);
    EXPECT_TRUE(sons[0].contains(QStringLiteral("ZQ3_Init.s48, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0")))
        << sons[0].toStdString();
    EXPECT_EQ(Appels("TOOLPipeStart").size(), 4);
    EXPECT_EQ(NombreLignes(QStringLiteral("Pipe Playback initialization")), 4);
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_TRUE(PCXPipeOut[p].PipeAlloue) << p;
        EXPECT_EQ(PCXPipeOut[p].Frequency, 48000) << p;
        EXPECT_EQ(TypeSortiePipe[p], 2) << p;
        EXPECT_EQ(::Setup().ComboPeripherique[p].NbItems(), 4) << "one entry per stereo pair";
        EXPECT_FALSE(DirectXPlayer[p].Initialise);
    }
    EXPECT_EQ(::Setup().ComboSortieNumeriqueClock[2].NbItems(), 19);
    EXPECT_EQ(::Setup().ComboSortieNumeriqueClock[2].Texte(), QStringLiteral("No Clock"));
    EXPECT_EQ(::Setup().ComboDigitalInputSource.NbItems(), 5);
    // The start sound plays on pipe 0 as soon as the pipe started.
    carte->Render(100);
    const auto sortie = carte->Device().recorded(carte->output(PCXPipeOut[0].PipeHandle));
    // The recording interleaves two channels, so the number of frames to scan is half the number
    // of samples.
    EXPECT_GT(sons_test::Crete(sortie, 2, 0, int64_t(sortie.size() / 2)), 0.1f);
}

TEST_F(MiseEnPlaceTest, SansSonDeDemarrageAucunPipeDeSortieNEstAlloueEtLeMessageLeDit) {
    Natures({"2", "2", "2", "2"});
    Charge();
    EXPECT_TRUE(ZEDOvudaDisponible);
    EXPECT_TRUE(Appels("TOOLAllocatePipeEx").isEmpty());
    // One box in all, although the four pipes are on the card and each goes without its sound.
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte,
              QStringLiteral("Fichier 'C:\\Quenbrel\\Velmora\\ZQ3_Init.s48' non trouvé"));
    // The mask keeps the icon part of the message box style: 16 is the critical icon, where 48
    // would be the exclamation.
    EXPECT_EQ(Dialogues_().questions[0].style & 0xF0, 16);
    for (size_t p = 0; p < 4; ++p)
        EXPECT_FALSE(PCXPipeOut[p].PipeAlloue);
}

TEST_F(MiseEnPlaceTest, ToutSurLeLecteurLaCarteNEstJamaisEnregistreeEtChaqueLecteurSeLieASonPeripherique) {
    Natures({"1", "1", "1", "1"});
    // Each player is given the offline device, whose output the test can render and read back. The
    // number is written as text and must be in the file before Charge binds the players.
    for (int p = 0; p < 4; ++p)
        Ecrit(QStringLiteral("DirectX_Player_0%1").arg(p), QStringLiteral("Device"),
              QString::number(kHorsLigne));
    Charge();
    EXPECT_FALSE(ZEDOvudaDisponible);
    EXPECT_TRUE(carte->journal().isEmpty()) << "the card library is never registered";
    for (int16_t p = 0; p < 4; ++p) {
        EXPECT_EQ(TypeSortiePipe[size_t(p)], 1);
        EXPECT_TRUE(DirectXPlayer[size_t(p)].Initialise);
        EXPECT_EQ(DirectXPlayer[size_t(p)].NbPeripheriques, 2);
        EXPECT_EQ(::Setup().ComboPeripherique[size_t(p)].ListIndex(), kHorsLigne);
        EXPECT_TRUE(Amp3dj1(p)->Journal().contains(QStringLiteral("InitDJSystem(4, 0, 1, 1, 1, 1)")))
            << Amp3dj1(p)->Journal().join(" | ").toStdString();
    }
    EXPECT_EQ(::Setup().ComboPeripherique[0].Item(0), QStringLiteral("Null device (no sound card)"));
    EXPECT_EQ(::Setup().ComboPeripherique[0].Item(1), QStringLiteral("Offline device"));
    EXPECT_TRUE(LogContientMiseEnPlace(QStringLiteral("InitDJSystem: 4 Selected Device: 1")));
    EXPECT_TRUE(LogContientMiseEnPlace(QStringLiteral("Device #01: Offline device")));
    // Pre-listen on device 0 (the setting's default): the null device.
    EXPECT_TRUE(PreEcouteDisponible);
    // A sound on pipe 2's player comes out of the offline device.
    const QString son = QDir(racine.Racine()).filePath("t.wav");
    ASSERT_TRUE(sons_test::EcritWavFlottant(son, sons_test::Constant(0.5f, 1)));
    ASSERT_EQ(Amp3dj1(2)->LoadSoundFast(0, son), 0);
    ASSERT_EQ(Amp3dj1(2)->PlaySound(0), 0);
    // The cast gives null if the opened device is of another kind, hence the check before use. The
    // pointer taken with get() owns nothing.
    auto* d = dynamic_cast<audioengine::OfflineDevice*>(engine->openedDevice(kHorsLigne).get());
    ASSERT_NE(d, nullptr);
    // Recording is switched on before rendering, so that the 100 ms rendered next are kept for the
    // check.
    d->setRecording(true);
    d->renderMs(100);
    const auto gauche = d->recordedChannel(0);
    ASSERT_FALSE(gauche.empty());
    // The sound is a constant 0.5, so one sample from the middle, away from both ends, is enough
    // to show that it comes out at its own level.
    EXPECT_NEAR(gauche[gauche.size() / 2], 0.5f, 1e-3);
}

TEST_F(MiseEnPlaceTest, UneStationMixteGardeLesNumerosDePipeEtLesDeuxMoteurs) {
    Natures({"2", "1", "2", "1"});
    Ecrit("DirectX_Player_01", "Device", "5"); // beyond the list: the last device
    // Below the list, where pipe 1's number is above it. With the two devices 0 and 1, 5 becomes 1
    // and -3 becomes 0.
    Ecrit("DirectX_Player_03", "Device", "-3");
    SonInit();
    Charge();
    EXPECT_EQ(TypeSortiePipe[0], 2);
    EXPECT_EQ(TypeSortiePipe[1], 1);
    EXPECT_EQ(TypeSortiePipe[2], 2);
    EXPECT_EQ(TypeSortiePipe[3], 1);
    EXPECT_TRUE(PCXPipeOut[0].PipeAlloue);
    EXPECT_FALSE(PCXPipeOut[1].PipeAlloue);
    EXPECT_TRUE(PCXPipeOut[2].PipeAlloue);
    EXPECT_FALSE(PCXPipeOut[3].PipeAlloue);
    EXPECT_EQ(Appels("TOOLPipeStart").size(), 2);
    EXPECT_EQ(DirectXPlayer[1].NoPeripherique, 1);
    EXPECT_EQ(DirectXPlayer[3].NoPeripherique, 0);
    EXPECT_TRUE(DirectXPlayer[1].Initialise);
    EXPECT_FALSE(::Setup().SliderDigitalLevelOut[1].Active()) << "card-only controls off on a player pipe";
    EXPECT_TRUE(::Setup().SliderDigitalLevelOut[0].Active());
}

TEST_F(MiseEnPlaceTest, AvecLActivationDiffereeRienNEstLieAvantLaPremiereUtilisation) {
    Natures({"1", "1", "1", "1"});
    Ecrit("General_Out", "DirectXActivationDifferee", "1");
    Charge();
    EXPECT_TRUE(::Setup().ListeComportement.Selectionne(7));
    EXPECT_EQ(NombreLignes(QStringLiteral("File: ")), 4) << "only the version step, for each pipe";
    for (int16_t p = 0; p < 4; ++p) {
        // Type 0 means the pipe is not set up yet. It stays so after the load, although the
        // settings name a player for each pipe.
        EXPECT_EQ(TypeSortiePipe[size_t(p)], 0);
        EXPECT_FALSE(Amp3dj1(p)->Journal().join(" ").contains(QStringLiteral("InitDJSystem")));
    }
    EXPECT_FALSE(PreEcouteDisponible);
    // The first use of pipe 1 sets it up, forced.
    Voisin<ServicesAudio>().InitDirectXOut(1, true);
    Voisin<ServicesAudio>().InitGeneralDirectX(true);
    Voisin<ServicesAudio>().InitDirectXPreEcoute(true);
    EXPECT_EQ(TypeSortiePipe[1], 1);
    EXPECT_TRUE(DirectXPlayer[1].Initialise);
    EXPECT_TRUE(PreEcouteDisponible);
}

TEST_F(MiseEnPlaceTest, UnPremierEchecDeLiaisonEssaieEncoreSixSecondesApresLeDebut) {
    Natures({"1", "0", "0", "0"});
    Amp3dj1(0)->InjectFailure(QStringLiteral("InitDJSystem"), -1);
    // Read before Charge, since the wait between the two tries takes place inside it. The clock is
    // the test's own, so its advance measures the wait.
    const int64_t avant = Horloge_().tick;
    Charge();
    EXPECT_TRUE(DirectXPlayer[0].Initialise);
    EXPECT_GE(int64_t(Horloge_().tick) - avant, AttenteNouvelEssaiInitMs) << "the wait let the clock run";
    EXPECT_TRUE(LogContientMiseEnPlace(QStringLiteral(
        "Err: Init Sound Card. New try in few seconds: Selected Device: 0 (Null device (no sound card))")));
    EXPECT_TRUE(LogContientMiseEnPlace(QStringLiteral("Err: Init Sound Card. New try 26")));
    EXPECT_TRUE(LogContientMiseEnPlace(QStringLiteral("InitDJSystem: 4 Selected Device: 0")));
    // A failure followed by a successful retry leaves the device usable: it must not be marked, or
    // other pipes would be refused it.
    EXPECT_FALSE(PeripheriqueMarqueIndisponible(0));
}

TEST_F(MiseEnPlaceTest, DeuxEchecsSansPiloteMarquentLePeripheriqueQuiEstEnsuiteRefuseSansEssai) {
    Natures({"1", "1", "0", "0"});
    // The failure is injected into pipe 0's player alone. Pipe 1's player could bind, so its
    // refusal below comes from the mark left on device 0.
    Amp3dj1(0)->InjectFailure(QStringLiteral("InitDJSystem"), -22, 3);
    Charge();
    EXPECT_FALSE(DirectXPlayer[0].Initialise);
    EXPECT_TRUE(PeripheriqueMarqueIndisponible(0));
    // Pipe 1 wants the same device: refused before any bind.
    EXPECT_FALSE(DirectXPlayer[1].Initialise);
    EXPECT_FALSE(Amp3dj1(1)->Journal().join(" ").contains(QStringLiteral("InitDJSystem")));
    EXPECT_TRUE(LogContientMiseEnPlace(QStringLiteral("Device 0 unavailable (InitDirectXOut)")));
}

TEST(MarquesPeripheriques, AucunIndiceHorsDeZeroATrenteEtUnNEstMarque) {
    // The marks are a global table and this test has no fixture to reset them, so it starts by
    // clearing them.
    PeripheriqueIndisponible = {};
    for (int d : {-1, 32, 40, 1000})
        MarquePeripheriqueIndisponible(d);
    // The whole table is read, not just the refused numbers: an index folded back into 0 to 31
    // would mark 0 for 32 or 8 for 40, and would show here.
    for (bool b : PeripheriqueIndisponible)
        EXPECT_FALSE(b);
    EXPECT_FALSE(PeripheriqueMarqueIndisponible(40));
    // 31 is the last index that can be marked, the neighbour of the refused 32.
    MarquePeripheriqueIndisponible(31);
    EXPECT_TRUE(PeripheriqueMarqueIndisponible(31));
}

TEST(CanalForce, LaCarteForceeDonneSonPremierCanal) {
    // Cards 1 to 4 give channel 2n - 1, so card 3 gives 5. Card 0 gives channel 0, and so do the
    // numbers outside that range, -1, 5 and 7.
    const std::pair<int16_t, int16_t> cas[] = {{0, 0}, {1, 1}, {2, 3},  {3, 5},
                                               {4, 7}, {5, 0}, {-1, 0}, {7, 0}};
    for (auto [carte, canal] : cas)
        EXPECT_EQ(InitGeneralZEDOvudaDetermineCanal(carte), canal) << carte;
}

TEST_F(MiseEnPlaceTest, LesValeursHorsDeLeurListeSontSignaleesEtRemplaceesParLeurDefaut) {
    Natures({"2", "2", "2", "2"});
    SonInit();
    // The clock list has 19 entries, so 25 is outside it; likewise 9 is outside the 5 input
    // sources. For the forced card, 3 is accepted and 7 refused.
    Ecrit("DigitalOut", "Clock_2", "25");
    Ecrit("DigitalIn", "Value_00", "9");
    Ecrit("ZEDOvuda_Player_01", "ForcerCarte", "3");
    Ecrit("ZEDOvuda_Player_02", "ForcerCarte", "7");
    Ecrit("LevelOut_00", "Analog", "-12.5");
    Charge();
    FrmSetup& s = ::Setup();
    EXPECT_EQ(s.ComboSortieNumeriqueClock[2].Texte(), QStringLiteral("No Clock"));
    EXPECT_EQ(s.ComboDigitalInputSource.Texte(), QStringLiteral("Data: entrée analogique"));
    EXPECT_EQ(s.ComboForcerCarteOut[1].Texte(), QStringLiteral("3"));
    EXPECT_EQ(s.ComboForcerCarteOut[2].Texte(), QStringLiteral("0"));
    const QStringList allocations = Appels("TOOLAllocatePipeEx");
    ASSERT_EQ(allocations.size(), 4);
    // The second argument is the first channel of the forced card: card 3 gives 5. Pipe 2 below,
    // whose 7 was refused, is allocated from channel 0.
    EXPECT_TRUE(allocations[1].startsWith(QStringLiteral("TOOLAllocatePipeEx(2, 5,")))
        << allocations[1].toStdString();
    EXPECT_TRUE(allocations[2].startsWith(QStringLiteral("TOOLAllocatePipeEx(2, 0,")))
        << allocations[2].toStdString();
    EXPECT_FLOAT_EQ(NiveauxPipe[0].Sortie[AnalogiqueGauche], -12.5f);
    EXPECT_FLOAT_EQ(NiveauxPipe[0].Sortie[AnalogiqueDroite], -12.5f);
    // The slider shows a whole number while the level table keeps the half: -12.5 in the file
    // stays -12.5 on both sides and reads -12 here.
    EXPECT_EQ(s.SliderAnalogLevelOut[0].Valeur(), -12);
    // Each refused value is reported once, by the card's set-up that reads it for its pipe.
    const QStringList refus = ListeIncidents().Items().filter(QStringLiteral("Err:380"));
    // The three are clock 25, input source 9 and forced card 7. The accepted card 3 and the level
    // -12.5 add none.
    EXPECT_EQ(refus.size(), 3) << refus.join(u'\n').toStdString();
    EXPECT_EQ(refus.filter(QStringLiteral("Source:FrmSetup:InitGeneralZEDOvuda")).size(), 3);
}

TEST_F(MiseEnPlaceTest, SansLaCarteLesNiveauxSontLusEtLesControlesDeLaCarteEteints) {
    Natures({"2", "2", "1", "1"});
    // Pipes 0 and 1 ask for the card, but its library fails to load. The flag is set before
    // Charge, which is where the load is tried.
    ChargementBibliothequeEchoue = true;
    Ecrit("LevelOut_03", "Analog", "-7");
    Ecrit("LevelIn_00", "Digital", "4");
    Charge();
    EXPECT_FALSE(ZEDOvudaDisponible);
    // Pipe 3 is a player and pipe 0 a card pipe that could not start: both still get the levels
    // written in the file.
    EXPECT_FLOAT_EQ(NiveauxPipe[3].Sortie[AnalogiqueGauche], -7.0f);
    EXPECT_FLOAT_EQ(NiveauxPipe[0].Entree[NumeriqueDroite], 4.0f);
    EXPECT_FALSE(::Setup().CheckNumeriqueIn.Active());
    EXPECT_FALSE(::Setup().CheckUsePCCodec[0].Active());
    EXPECT_FALSE(::Setup().ComboSortieNumeriqueClock[3].Active());
    EXPECT_TRUE(Appels("TOOLAllocatePipeEx").isEmpty());
}

TEST_F(MiseEnPlaceTest, SansAucunPipeSurLaCarteLesNiveauxSontLusParLeChargement) {
    Natures({"1", "1", "1", "1"});
    Ecrit("LevelOut_01", "Analog", "-3");
    Charge();
    // With no pipe on the card, the levels still have to be read. The single Analog value fills
    // both sides, and the right one is checked here.
    EXPECT_FLOAT_EQ(NiveauxPipe[1].Sortie[AnalogiqueDroite], -3.0f);
    EXPECT_EQ(::Setup().SliderAnalogLevelOut[1].Valeur(), -3) << "the bind shows the level";
}
