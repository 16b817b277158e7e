// The main timer's pass over the playing carts: card triggers fired on their tick, the end of a card
// cart chaining before it leaves the air, the chrono and title blink, and the delayed closes of faded
// player streams.

#include "audio/crochets_audio.h"
#include "audio/declencheurs.h"
#include "audio/flux_carte.h"
#include "audio/flux_libre.h"
#include "audio/lib_directx.h"
#include "audio/voisins_carte.h"
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "main_window/timer_cartouches.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "state_machine/declencheurs_cue.h"
#include "state_machine/fixture_suite.h"
#include "state_machine/machine_etats.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "wall/appels_interaction.h"
#include "wall/couleurs_mur.h"
#include "wall/etat_mur.h"
#include "wall/spectre_cartouche.h"
#include "wall/tuile_cartouche.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace K = ColCart;

namespace {

// A cart playing on stream 0 of card pipe 0.
class TimerCarteTest : public SuiteTest {
protected:
    void Demarre(const QMap<int, QString>& cellules, double secondes = 3.0) {
        Carte();
        const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.3f, secondes));
        Cartouche(1, 0, 0, 3, cellules);
        Tableur().DefinitTextMatrix(1, K::Fichier, son);
        bool enregistrement = false;
        int32_t fin = 0, fondu = 0, bd = 0, bf = 0, cd = 0, cf = 0;
        ASSERT_EQ(ZEDOvudaOutLoadSound(1, 0, 0, son, 0, 0, 0.0f, enregistrement, fin, fondu, bd, bf, cd, cf),
                  -1);
        ASSERT_EQ(ZEDOvudaOutPlaySound(0, 0, 0, 1, false), -1);
        ASSERT_EQ(Cel(1, K::Statut), QStringLiteral("3"));
        appels.clear();
        ListeLog().Vide();
    }
    // One tick of the main timer after `ms` of sound.
    void Tick(double ms = 100) {
        RendCarte(ms);
        TimerMainCartouches();
    }
    // Positions at which trigger events were logged.
    QList<int> Evenements(const QString& genre) {
        QList<int> p;
        const QRegularExpression re(QStringLiteral("^Trigger event at (-?\\d+) ms\\. \\(") + genre);
        for (const QString& l : TextesLog())
            if (auto m = re.match(l); m.hasMatch()) p << m.captured(1).toInt();
        return p;
    }
};

} // namespace

// On the first tick whose file position is within 110 ms of the trigger, never after it.
TEST_F(TimerCarteTest, UnDeclencheurCarteTombeAuPremierTickDansLaFenetre) {
    Demarre({{K::IntroPos, "1020"}, {K::EndPos, "2520"}, {K::Duree, "3000"}});
    Comportement(6, true); // the fade-out point leaves the cart playing
    for (int i = 0; i < 28; ++i)
        Tick();
    const QList<int> intro = Evenements(QStringLiteral("TRIGGER_POS_INTRO"));
    const QList<int> fondu = Evenements(QStringLiteral("TRIGGER_FADE_OUT"));
    ASSERT_EQ(intro.size(), 1);
    ASSERT_EQ(fondu.size(), 1);
    for (const auto& [vu, t] : {std::pair(intro[0], 1000), std::pair(fondu[0], 2500)}) {
        EXPECT_GE(vu, t - 110);
        EXPECT_LE(vu, t);
        EXPECT_LT(vu - 100, t - 110) << "the tick before was outside the window";
    }
    EXPECT_EQ(TableTriggers[0][0][0], 0);
    EXPECT_FALSE(TableTriggersActif[0][0][0]) << "a fired card trigger is no longer set";
}

TEST_F(TimerCarteTest, UnDeclencheurDuDebutAttendQueLaPositionSoitConnue) {
    Demarre({{K::IntroPos, "120"}, {K::Duree, "3000"}});
    Tick(0);
    EXPECT_EQ(TableTriggers[0][0][0], 100) << "kept while the card reports position 0";
    Tick();
    EXPECT_EQ(Evenements(QStringLiteral("TRIGGER_POS_INTRO")), QList<int>{100});
    EXPECT_TRUE(TextesLog().filter(QStringLiteral("Not used")).isEmpty());
}

TEST_F(TimerCarteTest, ALaFinUneCartoucheLieeEnchaineAvantDeQuitterLAntenne) {
    Demarre({{K::Link, "1"}, {K::Duree, "1000"}}, 1.0);
    Cartouche(2, 0, 1, 2);
    for (int i = 0; i < 15 && !appels.filter(QStringLiteral("Off(")).size(); ++i)
        Tick();
    ASSERT_GE(appels.size(), 2) << appels.join('\n').toStdString();
    EXPECT_EQ(appels[0], QStringLiteral("On(1,-1,-1,0,FrmMain:PlayNextCartouche/A)"));
    EXPECT_EQ(appels[1], QStringLiteral("Off(0,0,0,0,0,FrmMain:TimerMain_Timer)"));
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("Link with the next cartridge |Sub:FrmMain:TimerMain_Timer(TimerMain) (A)")));
}

TEST_F(TimerCarteTest, UnTickImbriqueNeSortPasDeuxFoisLaMemeCartouche) {
    Demarre({{K::Link, "1"}, {K::Duree, "1000"}}, 1.0);
    Cartouche(2, 0, 1, 2);
    // The next cart's start yields (its start spacing), and the heartbeat ticks inside the wait.
    espions.surOn = [this](int16_t c) {
        appels << QStringLiteral("On(%1)").arg(c);
        TimerMainCartouches();
    };
    for (int i = 0; i < 15 && !appels.filter(QStringLiteral("Off(")).size(); ++i)
        Tick();
    EXPECT_EQ(appels.filter(QStringLiteral("Off(0,")).size(), 1) << appels.join('\n').toStdString();
}

TEST_F(TimerCarteTest, LeChronoCompteJusquALaFinCorrigeeDuTempo) {
    Demarre({{K::EndPos, "12000"}, {K::Duree, "20000"}}, 20.0);
    RatioPitch[0] = 1.25f;
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_EQ(Tuile(0).LabelCartoucheChrono.Caption, QStringLiteral("0:08")) << "(12000 - 2000) / 1.25";
}

TEST_F(TimerCarteTest, LeTitreClignoteAvantLeDepartSuivantQuandIlResteMoinsQueJoue) {
    Demarre({{K::StartNext, "6000"}, {K::Duree, "20000"}}, 20.0);
    Comportement(5, true);
    QList<int> bascules;
    QString avant = Tuile(0).LabelCartoucheTitre.Tag;
    for (int i = 1; i <= 70; ++i) {
        Tick();
        const QString tag = Tuile(0).LabelCartoucheTitre.Tag;
        if (tag != avant) bascules << i * 100;
        avant = tag;
    }
    ASSERT_FALSE(bascules.isEmpty());
    EXPECT_GT(bascules.first(), 3000) << "only once less remains than has been played";
    EXPECT_EQ(bascules.first(), 3500) << "every fifth tick once in the warning";
    EXPECT_EQ(bascules[1] - bascules[0], 500);
    EXPECT_TRUE(bascules.contains(6100) && bascules.contains(6200)) << "every tick past the point";
}

namespace {

// Player streams faded out and waiting for their close.
class FermetureTest : public SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        Players();
        const QString son = Son(QStringLiteral("a.wav"), sons_test::Constant(0.3f, 3.0));
        Cartouche(1, 0, 1, 3, {{K::Duree, "3000"}});
        ASSERT_TRUE(DirectXOutLoadSound(1, 0, 1, son, 0, 0, 0.0f, 0));
        ASSERT_TRUE(DirectXOutPlaySound(0, 1, 0, 1, false));
        RendPlayers(100);
        ASSERT_TRUE(DirectXOutStopSound(0, 1, 500));
        appels.clear();
    }
};

} // namespace

TEST_F(FermetureTest, LaFermetureMarqueLaCartoucheJoueeUneFoisLeFonduPasse) {
    ASSERT_EQ(NbFermeturesEnAttente, 1);
    Horloge_().Avance(499);
    TimerMainCartouches();
    EXPECT_TRUE(appels.isEmpty());
    Horloge_().Avance(1);
    TimerMainCartouches();
    EXPECT_EQ(appels, (QStringList{QStringLiteral("LastOnAir(0)"), QStringLiteral("Etat(0,4)")}));
    EXPECT_EQ(NbFermeturesEnAttente, 0);
    EXPECT_EQ(TickFermetureStream[0][1], 0);
}

TEST_F(FermetureTest, UnFluxEnAttenteDeFermetureNEstPasLibre) {
    Cartouche(1, 0, -1, 1); // the cart finished by the player's stop event
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(RechercheStreamLibre(0, false), 1);
}

TEST_F(FermetureTest, UneCartoucheDUnAutrePassageNestPasTouchee) {
    Cartouche(1, 0, -1, 1);
    Cartouche(5, 0, 1, 2); // armed on that stream by another road
    Horloge_().Avance(600);
    Player(0).ClearJournal();
    TimerMainCartouches();
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_TRUE(Player(0).Journal().filter(QStringLiteral("CloseSound")).isEmpty());
    EXPECT_EQ(NbFermeturesEnAttente, 0);
}

TEST_F(FermetureTest, SansCompteRienNestFerme) {
    NbFermeturesEnAttente = 0;
    Horloge_().Avance(600);
    TimerMainCartouches();
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_GT(TickFermetureStream[0][1], 0) << "the stale mark stays";
}

namespace {

struct CasTempoCarte {
    double ratio;
    bool combine; // end point and start-next point under 128 ms apart: one combined trigger
};

class TempoCarteTest : public TimerCarteTest, public ::testing::WithParamInterface<CasTempoCarte> {
protected:
    int32_t Position() {
        const PCXPipeOutRecord& pipe = PCXPipeOut[0];
        std::array<char, soundcard::CardTools::kFileNameSize> nom{};
        int32_t p = 0, b = 0, inutile = 0;
        HandleZEDOvuda->TOOLStreamGetInfo(pipe.PipeHandle, 0, pipe.StreamHwnd[0], p, b, nom, inutile);
        return p;
    }
};

} // namespace

// With the tempo set before the start, each kind fires on the first tick whose file position is at
// or past its position less 110 ms, never after it; the card keeps file time, so the tempo only
// changes how far the file moves between two ticks.
TEST_P(TempoCarteTest, ChaqueDeclencheurTombeAuPremierTickDeSaFenetre) {
    const CasTempoCarte cas = GetParam();
    Comportement(4, true);
    Comportement(6, true);                       // the fade-out points leave the cart playing
    Cartouche(2, 0, 1, 2, {{K::FadeIn, "300"}}); // the next cart, armed on stream 1, fades in 300 ms
    Demarre({{K::IntroPos, "520"},
             {K::StartNext, cas.combine ? "2550" : "1500"},
             {K::EndPos, "2600"},
             {K::Duree, "3000"},
             {K::SendOn, "3"},
             {K::SendStart, "1020"},
             {K::Link, "1"},
             {K::Pitch, QString::number(int(cas.ratio * 1000000))}});
    ASSERT_FLOAT_EQ(RatioPitch[0], float(cas.ratio));
    QList<int32_t> ticks{0};
    for (int i = 0; i < 28; ++i) {
        Tick();
        ticks << Position();
    }
    const std::map<int, int32_t> positions =
        cas.combine ? std::map<int, int32_t>{{0, 500}, {3, 2580}, {4, 1000}, {5, 2280}}
                    : std::map<int, int32_t>{{0, 500}, {1, 1480}, {2, 2580}, {4, 1000}, {5, 1180}};
    for (const auto& [k, t] : positions) {
        const QList<int> vus =
            Evenements(QRegularExpression::escape(NomTrigger(int16_t(k)) + QLatin1Char(')')));
        ASSERT_EQ(vus.size(), 1) << "kind " << k;
        const qsizetype i = ticks.indexOf(vus[0]);
        ASSERT_GT(i, 0) << "kind " << k << " fired at a tick's position";
        EXPECT_GE(vus[0], t - 110) << "kind " << k;
        EXPECT_LE(vus[0], t) << "kind " << k;
        EXPECT_LT(ticks[i - 1], t - 110) << "kind " << k << ": the tick before was outside the window";
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, TempoCarteTest,
                         ::testing::Values(CasTempoCarte{1.0, false}, CasTempoCarte{0.9, false},
                                           CasTempoCarte{1.1, false}, CasTempoCarte{1.0, true},
                                           CasTempoCarte{0.9, true}, CasTempoCarte{1.1, true}),
                         [](const auto& i) {
                             return "Tempo" + std::to_string(int(i.param.ratio * 100)) +
                                    (i.param.combine ? "Combine" : "");
                         });

namespace {

constexpr uint32_t kJeu = 0x5B7976, kIntro = 0x425755;

// The cart's waveform and intro view given blank pictures, as a face drawn from its sound leaves them:
// `pixels` wide, the tile's width in twips to match.
void ImagesBlanches(int pixels) {
    TuileCartouche& t = Tuile(0);
    t.PictureBMPCartouche.Width = float(pixels * 15);
    for (ControleTuile* vue : {&t.PictureBMPCartouche, &t.PictureBMPCartoucheIntro}) {
        vue->Image = QImage(pixels, 8, QImage::Format_RGB32);
        vue->Image.fill(Qt::white);
    }
}

// The columns painted in the colour from the picture's left edge, read along its bottom row; -1 when
// a painted column lies past an unpainted one (a stretch skipped or painted out of place).
int PartiePeinte(const QImage& image, uint32_t couleur) {
    const QColor peinte = CouleurQt(couleur);
    const int bas = image.height() - 1;
    int n = 0;
    while (n < image.width() && image.pixelColor(n, bas) == peinte)
        ++n;
    for (int x = n; x < image.width(); ++x)
        if (image.pixelColor(x, bas) != Qt::white) return -1;
    return n;
}

} // namespace

// The played part is painted stretch by stretch from the left, the intro on its own view first in its
// colour, then the whole sound on the main view; what is painted is exactly the part played so far.
TEST_F(TimerCarteTest, LaPartieJoueeSePeintParTronconsDepuisLaGauche) {
    ImagesBlanches(600);
    Tuile(0).PictureBMPCartoucheIntro.Visible = false;
    Demarre({{K::IntroPos, "1000"}, {K::Duree, "3000"}});
    const QImage& vue = Tuile(0).PictureBMPCartouche.Image;
    const QImage& vueIntro = Tuile(0).PictureBMPCartoucheIntro.Image;
    Tick();
    EXPECT_TRUE(Tuile(0).PictureBMPCartoucheIntro.Visible);
    EXPECT_FALSE(Tuile(0).PictureBMPCartouche.Visible);
    int intro = 0, jeu = 0, ticksIntro = 0;
    for (int i = 0; i < 14; ++i) {
        const int avant = PartiePeinte(vueIntro, kIntro);
        Tick();
        const int apres = PartiePeinte(vueIntro, kIntro);
        ASSERT_GE(apres, avant) << "tick " << i;
        ticksIntro += apres > avant;
        if (Tuile(0).PictureBMPCartoucheIntro.Visible) {
            EXPECT_EQ(PartiePeinte(vue, kJeu), 0) << "the waveform waits for the end of the intro";
            EXPECT_EQ(apres, std::min(ProgressionAfficheeIntro[0], 600)) << "up to the next column to paint";
        }
        intro = apres;
        jeu = PartiePeinte(vue, kJeu);
    }
    EXPECT_FALSE(Tuile(0).PictureBMPCartoucheIntro.Visible);
    EXPECT_TRUE(Tuile(0).PictureBMPCartouche.Visible);
    EXPECT_GE(ticksIntro, 6) << "the intro view grows tick by tick, not at once";
    EXPECT_NEAR(intro, 600, 70) << "the intro view filled up to the intro point";
    EXPECT_NEAR(jeu, 600.0 * 1500 / 3000, 25) << "the main view up to the position (1.5 s)";
    EXPECT_EQ(ProgressionAffichee[0], jeu);
}

// A looping cart whose position goes back to the loop start has its face drawn again, and the
// painting starts over from the left.
TEST_F(TimerCarteTest, UneBoucleQuiRepartRedessineLaFace) {
    int faces = 0;
    // The face drawn again: its picture blank once more.
    CrochetsCartouches().AfficherSpectreSpecifique = [&](int16_t c, bool) {
        EXPECT_EQ(c, 0);
        ++faces;
        Tuile(0).PictureBMPCartouche.Image.fill(Qt::white);
    };
    ImagesBlanches(300);
    Demarre({{K::Loop, "1"}, {K::LoopStart, "0"}, {K::LoopEnd, "1000"}, {K::Duree, "3000"}});
    const QImage& vue = Tuile(0).PictureBMPCartouche.Image;
    for (int i = 0; i < 9; ++i)
        Tick();
    EXPECT_EQ(faces, 0);
    EXPECT_GT(PartiePeinte(vue, kJeu), 50);
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(faces, 1) << "once, when the position went back";
    EXPECT_GT(PartiePeinte(vue, kJeu), 0) << "painted again from the left";
}

// The face drawn again while the cart plays (a state change, an option, a new bank's look) shows
// no played part: the timer paints it again from the left, not from where it had got to.
TEST_F(TimerCarteTest, UneFaceRedessineeEnCoursDeJeuRepeintDepuisLaGauche) {
    ImagesBlanches(300);
    Demarre({{K::Duree, "3000"}});
    const QImage& vue = Tuile(0).PictureBMPCartouche.Image;
    for (int i = 0; i < 8; ++i)
        Tick();
    const int avant = PartiePeinte(vue, kJeu);
    ASSERT_GT(avant, 50);
    Mur::AfficherSpectreSpecifique(0, false);
    Tuile(0).PictureBMPCartouche.Image.fill(Qt::white); // the face's new picture
    Tick();
    EXPECT_GT(PartiePeinte(vue, kJeu), avant) << "the whole played part painted again, from the left";
}

// While its Link option shows on, the Link label's underline flips every fifth tick.
TEST_F(TimerCarteTest, LeLabelLinkClignoteToutesLesCinqTicks) {
    ::Setup().TexteCouleur[21].DefinitCouleur(0x00C000);
    const uint32_t couleurLink = 0x00C000;
    ControleTuile& link = Tuile(0).LabelLinkCartouche;
    link.ForeColor = couleurLink;
    Demarre({{K::Duree, "3000"}});
    QList<int> bascules;
    bool avant = link.FontUnderline;
    for (int i = 1; i <= 12; ++i) {
        Tick();
        if (link.FontUnderline != avant) bascules << i;
        avant = link.FontUnderline;
    }
    EXPECT_EQ(bascules, (QList<int>{5, 10}));
    link.ForeColor = couleurLink ^ 0xFFFFFFu; // Link off: the label stays as it is
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(link.FontUnderline, avant);
}

// A playing cart whose Link option is off loses its start-next-with-fade-in trigger.
TEST_F(TimerCarteTest, UneCartoucheNonLieePerdSonDeclencheurDeFonduEntrant) {
    Demarre({{K::Duree, "3000"}});
    TriggerAdd(0, 0, 5, 2500, true, 0);
    ListeLog().Vide();
    Tick();
    EXPECT_EQ(TableTriggers[0][0][5], 0);
    EXPECT_FALSE(TableTriggersActif[0][0][5]);
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("TRIGGER_START_NEXT_WITH_FADE_IN Removed |Sub:FrmMain:TimerMain_Timer")));
}

namespace {

struct CasTete {
    const char* nom;
    QMap<int, QString> cellules;
    bool autreCartouche; // the editor shows another cart
    // The play head from the duration D, the loop end, the hook end and the card's remaining time B.
    int32_t (*tete)(int32_t D, int32_t finBoucle, int32_t finCrochet, int32_t B);
};

const CasTete kTetes[] = {
    {"Simple", {}, false, [](int32_t, int32_t, int32_t, int32_t B) { return B; }},
    {"AutreCartouche",
     {{K::Loop, "1"}, {K::LoopEnd, "2000"}},
     true,
     [](int32_t, int32_t, int32_t, int32_t B) { return B; }},
    {"Boucle",
     {{K::Loop, "1"}, {K::LoopEnd, "2000"}},
     false,
     [](int32_t D, int32_t L, int32_t, int32_t B) { return D - L + B; }},
    {"Crochet",
     {{K::Hook, "1"}, {K::HookStart, "0"}, {K::HookEnd, "2000"}},
     false,
     [](int32_t D, int32_t, int32_t H, int32_t B) { return D - 512 - H + B; }},
    {"SortieDeBoucle",
     {{K::LoopOff, "1"}, {K::LoopEnd, "2000"}},
     false,
     [](int32_t D, int32_t L, int32_t, int32_t B) { return D - L + B; }},
    {"SortieDeBoucleDepassee",
     {{K::LoopOff, "1"}, {K::LoopEnd, "500"}},
     false,
     [](int32_t, int32_t, int32_t, int32_t B) { return B; }},
};

class TeteTest : public TimerCarteTest, public ::testing::WithParamInterface<CasTete> {};

} // namespace

// The cue editor opened on a playing card cart gets its play head on every tick.
TEST_P(TeteTest, LaTeteDeLEditeurSuitLeTempsRestant) {
    const CasTete cas = GetParam();
    QStringList tetes;
    CrochetsAudio().LabelTeteLecture = [&](const QString& t) { tetes << t; };
    // The cart the cue editor shows.
    Mur::FrmStart.LabelNocartouche = cas.autreCartouche ? QStringLiteral("7") : QStringLiteral("0");
    FrmStartOuvert = true;
    QMap<int, QString> cellules = cas.cellules;
    cellules[K::Id] = QStringLiteral("0");
    cellules[K::Fade] = QStringLiteral("1");
    cellules[K::Duree] = QStringLiteral("4000");
    Demarre(cellules, 4.0);
    for (int i = 0; i < 10; ++i)
        Tick();
    const PCXPipeOutRecord& pipe = PCXPipeOut[0];
    std::array<char, soundcard::CardTools::kFileNameSize> nom{};
    int32_t P = 0, B = 0, inutile = 0;
    HandleZEDOvuda->TOOLStreamGetInfo(pipe.PipeHandle, 0, pipe.StreamHwnd[0], P, B, nom, inutile);
    ASSERT_EQ(tetes.size(), 10);
    EXPECT_EQ(tetes.last().toInt(),
              cas.tete(4000, Cel(1, K::LoopEnd).toInt(), Cel(1, K::HookEnd).toInt(), B));
    Tableur().DefinitTextMatrix(1, K::Fade, QString()); // the editor was opened on another cart
    Tick();
    EXPECT_EQ(tetes.size(), 10);
    Mur::FrmStart = {};
}

INSTANTIATE_TEST_SUITE_P(Cas, TeteTest, ::testing::ValuesIn(kTetes),
                         [](const auto& i) { return std::string(i.param.nom); });

namespace {

struct CasFlash {
    const char* nom;
    QMap<int, QString> cellules;
    bool option;  // the behaviour option that makes titles blink
    int premiere; // ms of the first blink, 0 none in 7 s
};

// The warning is measured to the start-next point, else the end point, else the duration.
const CasFlash kFlashs[] = {
    {"DepartSuivant", {{K::StartNext, "6000"}, {K::EndPos, "6500"}, {K::Duree, "9000"}}, true, 3500},
    {"SinonLaFin", {{K::EndPos, "8000"}, {K::Duree, "9000"}}, true, 4500},
    {"SinonLaDuree", {{K::Duree, "10000"}}, true, 5500},
    {"SansLOption", {{K::StartNext, "6000"}, {K::Duree, "9000"}}, false, 0},
};

class FlashTest : public TimerCarteTest, public ::testing::WithParamInterface<CasFlash> {};

} // namespace

TEST_P(FlashTest, LeTitreClignoteAvantLePointQuiFaitFoi) {
    const CasFlash cas = GetParam();
    Demarre(cas.cellules, 10.0);
    Comportement(5, cas.option);
    int premiere = 0;
    for (int i = 1; i <= 70 && premiere == 0; ++i) {
        Tick();
        if (!Tuile(0).LabelCartoucheTitre.Tag.isEmpty()) premiere = i * 100;
    }
    EXPECT_EQ(premiere, cas.premiere);
    if (premiere) {
        EXPECT_EQ(Tuile(0).LabelCartoucheTitre.ForeColor, 0x00FFFFu) << "yellow";
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, FlashTest, ::testing::ValuesIn(kFlashs),
                         [](const auto& i) { return std::string(i.param.nom); });
