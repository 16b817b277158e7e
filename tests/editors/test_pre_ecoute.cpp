// The cue editor's pre-listen on the offline device: on the pre-listen player and on a card pipe of
// the simulated card, each button plays its range (read back from the samples, whose values tell the
// file frame they come from), the 100 ms timer ends it by its rules with the fake clock stepping, the
// play head follows, and a stop never touches a stream that the pre-listen did not take.

#include "audio/allocation_carte.h"
#include "audio/carte_etat.h"
#include "audio/crochets_audio.h"
#include "audio/flux_carte.h"
#include "audio/lecteurs.h"
#include "audio/pipes_carte.h"
#include "audio/releve_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "fixture_editeur.h"
#include "main_window/gestion_clavier.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/player/amp3dj.h"
#include "platform/soundcard/sim_card_tools.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "wall/appels_interaction.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

using sons_test::IndexDe;

namespace {

constexpr int32_t L = 10000;

class PreEcoute : public EditeurTest {
protected:
    void SetUp() override {
        EditeurTest::SetUp();
        CrochetsAudio().NbLignes = [] { return std::max(0, Tableur().Rows() - 1); };
        CrochetsAudio().Cellule = [](int lig, int col) { return Tableur().TextMatrix(lig, col); };
        CrochetsAudio().EcritCellule = [](int lig, int col, const QString& t) {
            Tableur().DefinitTextMatrix(lig, col, t);
        };
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.decoderThreads = 1;
        o.clock = &horlogeMoteur;
        engine = std::make_unique<audioengine::Engine>(o);
        device = std::make_shared<audioengine::OfflineDevice>(*engine, 128);
        device->setRecording(true);
        Amp3dj::SetReportedVersion(7.0f);
        VersionControleDirectX = 7.0f;
        CreeLecteurs(*engine);
        for (int16_t i = 0; i < NbLecteurs; ++i) {
            ASSERT_GT(
                Amp3dj1(i)->InitDJSystemOn(i == IndexPreEcoute ? NbFluxPreEcoute : NbFluxPlayer, device), 0);
            DirectXPlayer[size_t(i)].Initialise = true;
            TypeSortiePipe[size_t(i)] = 1;
            ReglagesPlayers.ComboNatureTranche[size_t(std::min<int>(i, 3))] = 1;
        }
        ReglagesPlayers.OptionPreEcoute = 2;
        son = Son(QStringLiteral("Index.wav"), sons_test::SignalIndex(48000 * 10));
        Cartouche(0, son, L);
    }
    void TearDown() override {
        DechargeEditeur();
        Libere();
        HandleZEDOvuda = nullptr;
        carte.reset();
        LibereLecteurs();
        device.reset();
        engine.reset();
        Amp3dj::SetReportedVersion(7.0f);
        EditeurTest::TearDown();
    }
    void Cue(int colonne, int32_t valeur) { Cellule(0, colonne, QString::number(valeur)); }
    // The end as button 1 plays it: from 1000 (5 s before the start next) to 9000 (the fade out's end).
    void Fin() {
        Cue(ColCart::StartNext, 6000);
        Cue(ColCart::EndPos, 8000);
        Cue(ColCart::FadeOut, 1000);
    }
    // A simulated card registered, its pipe 0 allocated: the cart's pipe plays on the card.
    void SurCarte(soundcard::CardProfile profil = soundcard::defaultCardProfile()) {
        carte = std::make_unique<soundcard::SimCardTools>(*engine, std::move(profil));
        carte->setJournalEnabled(true);
        HandleZEDOvuda = carte.get();
        carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
        ZEDOvudaDisponible = true;
        InitToolsFait = true;
        PCXHardwareConfig();
        ASSERT_EQ(Carte.NbMonoOutput, 8);
        AllocatePipeOut(0, 0);
        ASSERT_TRUE(PCXPipeOut[0].PipeAlloue);
        TypeSortiePipe[0] = 2;
        ReglagesPlayers.ComboNatureTranche[0] = 2;
        ReglagesPlayers.OptionPreEcoute = 0;
    }
    // One tick of the pre-listen: 100 ms of sound, of the clock and of the timer.
    void Tick(FrmStart& f) {
        if (carte)
            carte->Render(100);
        else
            device->renderMs(100);
        Horloge_().Avance(100);
        QCoreApplication::processEvents();
        f.TimerPreEcoute_Timer();
    }
    std::vector<float> SortiePreEcoute() const { return device->recorded(Amp3dj1(IndexPreEcoute)->Output()); }
    std::vector<float> SortieCarte() const {
        return carte->Device().recorded(carte->output(PCXPipeOut[0].PipeHandle));
    }
    // The file frames heard, in order (left channel, silence left out).
    static std::vector<int64_t> Trames(const std::vector<float>& s) {
        std::vector<int64_t> t;
        for (size_t i = 0; i < s.size(); i += 2)
            if (s[i] != 0.0f) t.push_back(IndexDe(s[i]));
        return t;
    }
    QString TeteLecture() const { return Mur::FrmStart.LabelTeteLecture; }
    QStringList Appels(const QString& operation) const {
        return carte->journal().filter(
            QRegularExpression(QStringLiteral("^") + operation + QStringLiteral("\\(")));
    }
    int32_t Masque(int16_t flux) const { return PCXPipeOut[0].StreamHwnd[size_t(flux)]; }

    audioengine::ManualClock horlogeMoteur;
    std::unique_ptr<audioengine::Engine> engine;
    std::shared_ptr<audioengine::OfflineDevice> device;
    std::unique_ptr<soundcard::SimCardTools> carte;
    QString son;
};

TEST_F(PreEcoute, TheStartPlaysFromTheStartCueOrFromTheDoubleClickedTime) {
    Cue(ColCart::StartPos, 1000);
    FrmStart& f = Ouvre(0);
    f.PlaySong(0, -1);
    EXPECT_TRUE(f.StopMontre(0));
    EXPECT_TRUE(f.TimerPreEcoute()->isActive());
    EXPECT_EQ(LabelNoPipePreEcoute, "4");
    EXPECT_EQ(LabelNoStreamPreEcoute, "0");
    device->renderMs(300);
    std::vector<int64_t> t = Trames(SortiePreEcoute());
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), 48000);
    f.StopSong();
    EXPECT_FALSE(f.StopMontre(0));
    EXPECT_FALSE(f.TimerPreEcoute()->isActive());
    EXPECT_EQ(LabelNoPipePreEcoute, "");
    EXPECT_EQ(LabelNoStreamPreEcoute, "");
    EXPECT_EQ(TextesLog().filter("StopSound: Start |Sub: FrmStart:ImagePlayJaune_Click").size(), 1);
    EXPECT_EQ(TextesLog().filter("StopSound: End |Sub: FrmStart:ImagePlayJaune_Click").size(), 1);

    device->clearRecording();
    device->renderMs(300); // the stop's fade-out
    device->clearRecording();
    f.PictureBMPTravail_MouseDown(0, BoutonSouris::Gauche, 0, 210, 100);
    f.PictureBMPTravail_MouseUp(0, BoutonSouris::Gauche, 0, 210, 100);
    f.PictureBMPTravail_DblClick(0);
    device->renderMs(300);
    t = Trames(SortiePreEcoute());
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), 120000) << "210 px at 0.084 px/ms is 2500 ms";
}

TEST_F(PreEcoute, TheEndStopsOnThePlayerAtTheEndPositionAndThePlayHeadFollows) {
    Fin();
    FrmStart& f = Ouvre(0);
    f.PlaySong(1, -1);
    EXPECT_EQ(f.Modele().PositionArretEcoute, 8000);
    Tick(f);
    const int32_t reste = TeteLecture().toInt();
    EXPECT_NEAR(L - reste, 1100, 30) << "played from 5 s before the start next";
    EXPECT_TRUE(f.Modele().LineTeteLecture.Visible);
    EXPECT_EQ(f.Modele().LineTeteLecture.X, int(std::lround(0.084 * (L - reste))));
    int ticks = 1;
    while (f.StopMontre(1) && ticks < 200) {
        Tick(f);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 69, 1) << "stopped 20 ms before the end position";
    EXPECT_EQ(TeteLecture(), "") << "the stop after the tick's write hides the play head";
    EXPECT_FALSE(f.Modele().LineTeteLecture.Visible);
}

TEST_F(PreEcoute, TheHookStopsAtItsEndOnThePlayerAndLeavesThePlayHeadWhereItEnded) {
    Cue(ColCart::HookStart, 3000);
    Cue(ColCart::HookEnd, 4000);
    Cellule(0, ColCart::HookOk, "1");
    FrmStart& f = Ouvre(0);
    ASSERT_TRUE(f.CheckHook()->isChecked());
    f.PlaySong(2, -1);
    device->renderMs(200);
    // After its 96 ms fade in, the hook plays from its start.
    const std::vector<int64_t> t = Trames(SortiePreEcoute());
    ASSERT_GT(t.size(), 5000u);
    EXPECT_NEAR(t[5000], 144000 + 5000, 2);
    int ticks = 0;
    while (f.StopMontre(2) && ticks < 100) {
        Tick(f);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 9, 1) << "200 ms rendered before, then ticks of 100 ms to the hook's end";
    EXPECT_NE(TeteLecture(), "");
    EXPECT_TRUE(f.Modele().LineTeteLecture.Visible);
    EXPECT_GE(f.Modele().LineTeteLecture.X, 336) << "at the hook's end";
    EXPECT_LE(f.Modele().LineTeteLecture.X, 345);
}

TEST_F(PreEcoute, TheLoopPlaysItsRangeOverAndOverOnThePlayer) {
    Cue(ColCart::LoopStart, 2000);
    Cue(ColCart::LoopEnd, 2500);
    FrmStart& f = Ouvre(0);
    f.PlaySong(2, -1);
    device->renderMs(1600);
    const std::vector<int64_t> t = Trames(SortiePreEcoute());
    ASSERT_GT(t.size(), 48000u);
    int retours = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        EXPECT_GE(t[i], 96000);
        EXPECT_LT(t[i], 120000);
        retours += t[i] < t[i - 1];
    }
    EXPECT_EQ(retours, 3);
}

TEST_F(PreEcoute, TheMainWindowsSpaceTogglesTheStartOnly) {
    FrmStart& f = Ouvre(0);
    f.PlaySong(1, -1);
    ASSERT_TRUE(f.StopMontre(1));
    int16_t code = 32, utilisees = 0;
    FrmMain::GestionClavier(code, 0, utilisees, 0);
    EXPECT_EQ(utilisees, -1);
    EXPECT_FALSE(f.StopMontre(1)) << "the end's pre-listen stops";
    EXPECT_TRUE(f.StopMontre(0)) << "and the start plays";
    FrmMain::GestionClavier(code, 0, utilisees, 0);
    EXPECT_FALSE(f.StopMontre(0));
    EXPECT_EQ(TextesLog().filter("Keyboard: vbKeySpace").size(), 2);
}

TEST_F(PreEcoute, AnEmptyCartOrACartOnAirIsRefusedAndARunningPreListenGoesOn) {
    FrmStart& f = Ouvre(0);
    f.PlaySong(0, -1);
    for (const auto& [etat, message] : {std::pair{"0", "Impossible d'écouter: Cartouche vide"},
                                        std::pair{"3", "Impossible d'écouter: Cartouche ON AIR"}}) {
        Cellule(0, ColCart::Etat, etat);
        Dialogues_().questions.clear();
        f.PlaySong(1, -1);
        ASSERT_EQ(Dialogues_().questions.size(), 1);
        EXPECT_EQ(Dialogues_().questions[0].texte, QString::fromUtf8(message));
        EXPECT_EQ(Dialogues_().questions[0].titre, f.windowTitle());
        EXPECT_TRUE(f.StopMontre(0));
        EXPECT_FALSE(f.StopMontre(1));
        EXPECT_TRUE(f.TimerPreEcoute()->isActive());
    }
    for (const char* etat : {"1", "2", "4"}) {
        Cellule(0, ColCart::Etat, etat);
        f.PlaySong(1, -1);
        EXPECT_TRUE(f.StopMontre(1)) << etat;
    }
    f.StopSong();
    Dialogues_().questions.clear();
    f.Modele().LongueurSon = 0;
    f.PlaySong(0, -1);
    EXPECT_FALSE(f.StopMontre(0));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(PreEcoute, OnTheCardEachButtonLoadsExactlyItsRangeAndOnlyTheLoopLoops) {
    SurCarte();
    Cue(ColCart::StartPos, 500);
    Cue(ColCart::FadeIn, 300);
    Fin();
    Cue(ColCart::LoopStart, 2000);
    Cue(ColCart::LoopEnd, 3000);
    Cue(ColCart::HookStart, 4000);
    Cue(ColCart::HookEnd, 5000);
    Cellule(0, ColCart::Loop, "1"); // the cart's own Loop option: the pre-listen does not follow it
    Cellule(0, ColCart::Level, "-6");
    FrmStart& f = Ouvre(0);
    const QString natif = racine.Natif(son);
    const struct {
        int16_t bouton;
        bool crochet;
        const char* plage; // start, loop start, end, loop, fade in, fade out
    } cas[] = {{0, false, "500, 0, 0, 0, 300, 0"},
               {1, false, "1000, 0, 9000, 0, 200, 1000"},
               {2, true, "4000, 0, 5512, 0, 96, 512"},
               {2, false, "500, 2000, 3000, -1, 300, 0"}};
    for (const auto& c : cas) {
        f.CheckHook()->setChecked(c.crochet);
        carte->clearJournal();
        f.PlaySong(c.bouton, -1);
        ASSERT_TRUE(f.TimerPreEcoute()->isActive()) << c.bouton;
        const int16_t flux = f.Modele().NoStreamEcoute;
        EXPECT_EQ(LabelNoPipePreEcoute, "0");
        EXPECT_EQ(LabelNoStreamPreEcoute, QString::number(flux));
        EXPECT_EQ(Appels("TOOLPlayFile"),
                  QStringList({QStringLiteral("TOOLPlayFile(%1, %2, %3, 1, 0, 0, 0, 10, %4, -6, 0)")
                                   .arg(PCXPipeOut[0].PipeHandle)
                                   .arg(Masque(flux))
                                   .arg(natif, QString::fromLatin1(c.plage))}))
            << c.bouton;
        EXPECT_EQ(Appels("TOOLStreamStart"), QStringList({QStringLiteral("TOOLStreamStart(%1, 0, %2)")
                                                              .arg(PCXPipeOut[0].PipeHandle)
                                                              .arg(Masque(flux))}));
        f.StopSong();
        EXPECT_EQ(Appels("TOOLStreamSetDigitalLevel").last(),
                  QStringLiteral("TOOLStreamSetDigitalLevel(%1, %2, -110)")
                      .arg(PCXPipeOut[0].PipeHandle)
                      .arg(Masque(flux)));
        EXPECT_EQ(
            Appels("TOOLStreamStop").last(),
            QStringLiteral("TOOLStreamStop(%1, 0, %2, 200)").arg(PCXPipeOut[0].PipeHandle).arg(Masque(flux)));
    }
}

TEST_F(PreEcoute, OnTheCardTheEndStopsWithTheStreamAndTheLoopsPlayHeadFollowsTheLoop) {
    SurCarte();
    Fin();
    Cue(ColCart::LoopStart, 2000);
    Cue(ColCart::LoopEnd, 3000);
    FrmStart& f = Ouvre(0);
    f.PlaySong(1, -1);
    EXPECT_EQ(f.Modele().DureeApresFinEcoute, 1000);
    Tick(f);
    EXPECT_NEAR(f.Modele().LineTeteLecture.X, std::lround(0.084 * 1100), 2);
    int ticks = 1;
    while (f.StopMontre(1) && ticks < 200) {
        Tick(f);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 80, 2) << "to the end of the fade out";
    EXPECT_EQ(f.Modele().DureeApresFinEcoute, 0) << "the stop resets it";

    // The loop: the play head is the loop's end less the card's time left.
    f.PlaySong(2, -1);
    for (int i = 0; i < 25; ++i)
        Tick(f);
    ASSERT_TRUE(f.StopMontre(2));
    const int32_t x = f.Modele().LineTeteLecture.X;
    EXPECT_GE(x, f.Modele().LineLoopStart.X);
    EXPECT_LE(x, f.Modele().LineLoopEnd.X);
    const int32_t reste = TeteLecture().toInt();
    EXPECT_GE(reste, L - 3000);
    EXPECT_LE(reste, L - 2000);
    for (int i = 0; i < 20; ++i)
        Tick(f);
    EXPECT_TRUE(f.StopMontre(2)) << "a loop never ends by itself";
}

TEST_F(PreEcoute, TheLcmBoardsStopWithoutTheLevelStep) {
    soundcard::CardProfile lcm = soundcard::defaultCardProfile();
    lcm.output.boardType = 31;
    SurCarte(lcm);
    ASSERT_EQ(Carte.BoardInfoOut[1].BoardType, 31);
    FrmStart& f = Ouvre(0);
    f.PlaySong(0, -1);
    f.StopSong();
    EXPECT_TRUE(Appels("TOOLStreamSetDigitalLevel").isEmpty());
    EXPECT_EQ(Appels("TOOLStreamStop").size(), 1);
}

TEST_F(PreEcoute, AStartThatFoundNoFreeStreamThenAStopLeavesEveryCartsStreamPlaying) {
    SurCarte();
    FrmStart& f = Ouvre(0);
    f.PlaySong(0, -1);
    const int16_t pris = f.Modele().NoStreamEcoute;
    f.StopSong();
    // A cart takes the stream the pre-listen gave back and plays; every other stream is held too.
    const QString autre = Son(QStringLiteral("Cartouche.wav"), sons_test::Constant(0.5f, 10.0));
    Cellule(5, ColCart::Pipe, "0");
    Cellule(5, ColCart::Stream, QString::number(pris));
    bool enregistrement = false;
    int32_t fin = 0, fondu = 0, a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(ZEDOvudaOutLoadSound(6, 0, pris, autre, 0, 0, 0.0f, enregistrement, fin, fondu, a, b, c, d),
              -1);
    ASSERT_NE(HandleZEDOvuda->TOOLStreamStart(PCXPipeOut[0].PipeHandle, 0, Masque(pris)), 0);
    int ligne = 7;
    for (int s = 0; s < PCXPipeOut[0].NbMaxStream; ++s) {
        if (s == pris) continue;
        Tableur().DefinitTextMatrix(ligne, ColCart::Pipe, "0");
        Tableur().DefinitTextMatrix(ligne++, ColCart::Stream, QString::number(s));
    }
    carte->clearJournal();
    Dialogues_().questions.clear();
    f.PlaySong(0, -1);
    EXPECT_TRUE(f.StopMontre(0)) << "the start failed with its stop image shown";
    EXPECT_FALSE(f.TimerPreEcoute()->isActive());
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Aucun stream de libre");
    f.StopSong();
    EXPECT_TRUE(Appels("TOOLStreamStop").isEmpty());
    EXPECT_TRUE(Appels("TOOLStreamSetDigitalLevel").isEmpty());
    carte->Render(200);
    int16_t statut = 0;
    HandleZEDOvuda->TOOLStreamGetStatus(PCXPipeOut[0].PipeHandle, 0, Masque(pris), statut);
    EXPECT_EQ(statut, 3) << "the cart's stream plays on";
}

} // namespace
