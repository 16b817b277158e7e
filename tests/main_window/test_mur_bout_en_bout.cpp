// A small wall played from end to end on each back-end, the program's whole cart machinery installed
// and the main timer running as the heartbeat of the fake clock: three carts of distinct tones are
// armed and the first started; its intro and start-next points fire, the second cart follows, the
// first fades out at its end point, the second plays to its end and hands over to the third, the
// second is ejected by its Eject option and the third armed again by its Auto option. The cart table,
// the status messages and the captured output (which tone sounds when) are checked.

#include "carts/tableur_cartouches.h"
#include "foundation/cession.h"
#include "main_window/timer_cartouches.h"
#include "settings/setup.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/fixture_antenne.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTonA = 400, kTonB = 600, kTonC = 900;

struct Back {
    const char* nom;
    int pipe; // as the fixture lays them out: 0 the card, 1 a player
};

class MurEntierTest : public AntenneTest, public ::testing::WithParamInterface<Back> {
protected:
    void SetUp() override {
        AntenneTest::SetUp();
        horloge.pasParCession = 10;
        EnregistreBattement([] { TimerMainCartouches(); }, IntervalleTimerMain);
        pipe = GetParam().pipe;
        a = 8 * pipe;
        b = a + 1;
        c = a + 2;
        tick0 = horloge.tick;
    }
    void TearDown() override {
        RetireBattement();
        AntenneTest::TearDown();
    }
    // The program lives for `ms`: events, audio and the main timer, 10 ms at a time.
    void Vit(int ms) {
        for (int t = 0; t < ms; t += 10)
            Cede();
    }
    void Clic(int cartouche) {
        int16_t zero = 0, flux = -1, ctrl = -1, forcer = 0;
        Machine::ClickBtnPlayGris(int16_t(cartouche), zero, flux, ctrl, forcer);
    }
    std::vector<float> Sortie() const { return pipe == kPipeCarte ? SortieCarte() : SortiePlayer(); }
    // Level of a tone over the 50 ms around a time of the left channel (Goertzel; 50 ms holds a whole
    // number of periods of each tone, so the others read close to 0); -1 past the end.
    double Niveau(const std::vector<float>& s, double centre, double frequence) const {
        const int64_t de = Trames(centre - 25), n = Trames(50);
        if (de < 0 || (de + n) * 2 > int64_t(s.size())) return -1;
        const double w = 2 * std::numbers::pi * frequence / 48000.0, k = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (int64_t i = de; i < de + n; ++i) {
            const double s0 = s[size_t(2 * i)] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / double(n);
    }
    // The tones heard at a time (ms of the output) at half their level or more, as "A", "AB" ...
    QString Tons(const std::vector<float>& s, double ms) const {
        QString r;
        for (const auto& [nom, f] : {std::pair('A', kTonA), std::pair('B', kTonB), std::pair('C', kTonC)})
            if (Niveau(s, ms, f) > 0.25) r += QLatin1Char(nom);
        return r;
    }
    // The first time (ms, from `de`, by 5 ms) at which the tones heard are exactly `tons`.
    double Quand(const std::vector<float>& s, const QString& tons, double de) const {
        for (double t = std::max(de, 25.0); Niveau(s, t, kTonA) >= 0; t += 5)
            if (Tons(s, t) == tons) return t;
        return -1;
    }
    QStringList Statuts(int cartouche) const {
        // The wall position names the cart in the status messages ("B1": column 2, line 1).
        const QString id = QChar(char16_t(u'A' + cartouche / 8)) + QString::number(cartouche % 8 + 1);
        QStringList r;
        for (const QString& a : Appels("SendUDPStatus"))
            if (a.startsWith("SendUDPStatus(" + id + ',')) r << a.section(',', 1).chopped(1);
        return r;
    }
    QString Etat(int cartouche) const {
        return Cellule(cartouche, ColCart::Etat) + ' ' + Cellule(cartouche, ColCart::LibEtat) + ' ' +
               Cellule(cartouche, ColCart::Statut) + ' ' + Cellule(cartouche, ColCart::LibStatut);
    }
    int pipe = 0, a = 0, b = 0, c = 0;
    int64_t tick0 = 0; // the fake clock when nothing was rendered yet
};

} // namespace

TEST_P(MurEntierTest, TroisCartouchesSEnchainentEtSeFontEntendreChacuneASonTour) {
    const bool carte = pipe == kPipeCarte;
    Charge(a, "00000001", Son("a.wav", sons_test::Sinus(kTonA, 3.0)), 3000);
    Charge(b, "00000002", Son("b.wav", sons_test::Sinus(kTonB, 2.0)), 2000);
    Charge(c, "00000003", Son("c.wav", sons_test::Sinus(kTonC, 1.0)), 1000);
    Ecrit(a, ColCart::IntroPos, "500");
    Ecrit(a, ColCart::StartNext, "1500");
    Ecrit(a, ColCart::EndPos, "2000");
    Ecrit(a, ColCart::FadeOut, "300");
    Ecrit(a, ColCart::Link, "1");
    Ecrit(b, ColCart::Link, "1");
    Ecrit(b, ColCart::Eject, "1");
    Ecrit(c, ColCart::Auto, "1");
    for (int k : {a, b, c})
        Clic(k);
    Vit(300); // the player's events arrive; the arming is older than the start spacing
    const QString arme = carte ? "2 Armé  " : "2 Armé 12 Stopped"; // the player says it loaded
    for (int k : {a, b, c})
        EXPECT_EQ(Etat(k), arme) << k;
    const QString flux = carte ? "3 Playing" : "13 Playing";

    const int64_t t0 = horloge.tick;
    Clic(a);
    EXPECT_EQ(Cellule(a, ColCart::Etat), "3");
    Vit(1000);
    EXPECT_EQ(Etat(a), "3 On Air " + flux);
    EXPECT_EQ(LogAvec("(TRIGGER_POS_INTRO)").size(), 1);
    EXPECT_EQ(Cellule(b, ColCart::Etat), "2");
    Vit(700); // past the start-next point
    EXPECT_EQ(Etat(b), "3 On Air " + flux);
    EXPECT_EQ(Etat(a), "3 On Air " + flux) << "still playing up to its end point";
    EXPECT_EQ(Cellule(a, ColCart::LinkOn), "1");
    EXPECT_EQ(LogAvec("Link with the next cartridge").size(), 1);
    Vit(1000); // past the fade-out
    EXPECT_EQ(Etat(a), "1 Chargé  ") << "the fade is over: the cart left the air";
    EXPECT_EQ(LogAvec("(TRIGGER_FADE_OUT)").size(), 1);
    EXPECT_EQ(Etat(b), "3 On Air " + flux);
    Vit(1500); // the second cart's end and the third's start
    EXPECT_EQ(Etat(c), "3 On Air " + flux);
    EXPECT_EQ(Appels("GestionBtn").filter(QStringLiteral("(%1,8)").arg(b)).size(), 1) << "ejected";
    EXPECT_EQ(Cellule(b, ColCart::Etat), "1");
    Vit(1800); // the third's end and its Auto re-arming after half a second
    EXPECT_EQ(Etat(c), arme) << "armed again by its Auto option";
    EXPECT_FALSE(Cellule(c, ColCart::Stream).isEmpty());
    EXPECT_EQ(Appels("SendUDPONAIR").last(), "SendUDPONAIR(OFF)");

    EXPECT_EQ(Statuts(a), (QStringList{"1", "2", "3", "1"}));
    EXPECT_EQ(Statuts(b), (QStringList{"1", "2", "3", "1"}));
    EXPECT_EQ(Statuts(c), (QStringList{"1", "2", "3", "1", "2"}));

    // What was heard, in ms from the first start (the output's frame 0 is the test's first render).
    const std::vector<float> s = Sortie();
    const double debut = Quand(s, "A", 0);
    ASSERT_GE(debut, 0);
    EXPECT_NEAR(debut, double(t0 - tick0), 10) << "the output starts at the first render";
    for (double t = 100; t < 1350; t += 50)
        EXPECT_EQ(Tons(s, debut + t), "A") << t;
    // The second cart joins at its start-next point: 1480 ms on the player, up to 110 ms earlier on the
    // card's tick.
    const double arriveeB = Quand(s, "AB", debut) - debut;
    EXPECT_GE(arriveeB, carte ? 1360 : 1440);
    EXPECT_LE(arriveeB, 1490);
    // The first fades out from its end point (1980 ms) over 300 ms.
    EXPECT_EQ(Tons(s, debut + 1900), "AB");
    const double seulB = Quand(s, "B", debut + 1900) - debut;
    EXPECT_GE(seulB, carte ? 1870 : 1970);
    EXPECT_LE(seulB, 2300);
    for (double t = 2350; t < arriveeB + 1900; t += 50)
        EXPECT_EQ(Tons(s, debut + t), "B") << t;
    // The second's whole sound, then the third's, with the hand-over within one tick.
    const double arriveeC = Quand(s, "C", debut + arriveeB + 1900) - debut;
    EXPECT_NEAR(arriveeC, arriveeB + 2000, carte ? 120 : 30);
    for (double t = arriveeC + 60; t < arriveeC + 900; t += 50)
        EXPECT_EQ(Tons(s, debut + t), "C") << t;
    EXPECT_EQ(Tons(s, debut + arriveeC + 1100), "") << "the third played once";
    EXPECT_EQ(Tons(s, debut + arriveeC + 1600), "") << "its re-arming plays nothing";
}

INSTANTIATE_TEST_SUITE_P(DeuxSorties, MurEntierTest, ::testing::Values(Back{"carte", 0}, Back{"player", 1}),
                         [](const auto& i) { return std::string(i.param.nom); });
