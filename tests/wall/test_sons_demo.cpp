// The demo station's sounds as the wall draws them: their waveform caches have real, moving levels, and
// each song's cue points (as a cart loads them) fall where its sound changes: a soft intro, a louder
// body, a fade to silence; a jingle's attack and tail; a news bed's loop over its steady body.

#include "carts/tableur_cartouches.h"
#include "carts/tableur_ptx.h"
#include "foundation/etat_programme.h"
#include "station_demo.h"
#include "support/racine_temporaire.h"
#include "wall/cache_energie.h"

#include <algorithm>
#include <set>

namespace {

using namespace StationDemo;

constexpr int32_t Duree = 12000;
constexpr int32_t MsParNiveau = 24; // ms of sound a level stands for

class SonsDemo : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        OptionsStationDemo options;
        options.morceauxParNature = 1;
        options.secondesSon = Duree / 1000.0;
        options.outilCreeBase = QStringLiteral(ZQ3_CREE_BASE);
        QStringList journal, erreurs;
        ASSERT_TRUE(CreeStationDemo(options, journal, erreurs)) << erreurs.join('\n').toStdString();
        for (int n = 0; n < 5; ++n)
            DossiersSonsStation[0][static_cast<size_t>(n)][0] = DossierNature(n);
        InitGeneralTableurCartouches();
        ReinitialiseCacheEnergie();
    }

    // The song's levels from its waveform cache (index 0 unused), and its cues as a cart loads them.
    void Charge(int nature) {
        const QString code = CodeMorceau(nature, 1);
        int32_t n = 0;
        bool abandon = false;
        niveaux.clear();
        EnergieLit(n, DossierNature(nature) + code + ".s48", Duree, niveaux, abandon);
        ASSERT_FALSE(abandon);
        ASSERT_EQ(n, Duree / MsParNiveau);
        ASSERT_EQ(niveaux.size(), static_cast<size_t>(n) + 1);
        TableurUpdatePtx(1, code, {}, Duree, false, 0);
    }

    static int32_t Cue(int colonne) { return Tableur().TextMatrix(1, colonne).toInt(); }

    // The mean level of the frames wholly within [debut, fin) ms.
    double Moyenne(int32_t debut, int32_t fin) const {
        double somme = 0;
        int compte = 0;
        for (size_t k = 1; k < niveaux.size(); ++k) {
            const auto t = static_cast<int32_t>(k - 1) * MsParNiveau;
            if (t >= debut && t + MsParNiveau <= fin) {
                somme += niveaux[k];
                ++compte;
            }
        }
        EXPECT_GT(compte, 0) << debut << ".." << fin;
        return compte ? somme / compte : 0;
    }

    std::vector<uint8_t> niveaux;
};

TEST_F(SonsDemo, EverySoundsWaveformMovesWithRealLevels) {
    for (int nature = 0; nature < 5; ++nature) {
        SCOPED_TRACE(nature);
        Charge(nature);
        const std::set<uint8_t> distincts(niveaux.begin() + 1, niveaux.end());
        EXPECT_GE(distincts.size(), 10u) << "a waveform, not a flat band";
        EXPECT_GE(*distincts.rbegin(), 35) << "loud enough to be seen and heard";
        EXPECT_LE(niveaux.back(), 5) << "it ends in silence";
    }
}

TEST_F(SonsDemo, ASongsIntroBodyAndEndingAreWhereItsCuePointsSay) {
    for (int nature : {0, 3}) { // a song and a feature
        SCOPED_TRACE(nature);
        Charge(nature);
        const int32_t intro = Cue(ColCart::IntroPos), fin = Cue(ColCart::EndPos),
                      fondu = Cue(ColCart::FadeOut), suivant = Cue(ColCart::StartNext);
        ASSERT_GT(intro, 600);
        ASSERT_GT(fin, intro + 2000);
        ASSERT_GT(fondu, 500);
        ASSERT_LE(fin + fondu, Duree);
        // The intro is soft; the body starts at the intro mark.
        const double avantIntro = Moyenne(intro - 500, intro), apresIntro = Moyenne(intro, intro + 500);
        EXPECT_GT(avantIntro, 5) << "the intro is heard";
        EXPECT_GT(apresIntro, 1.5 * avantIntro) << "the body starts at the intro mark";
        const double corps = Moyenne(intro, fin);
        EXPECT_GT(corps, 25);
        // The body holds until the end mark, then the sound fades to silence.
        EXPECT_GT(Moyenne(fin - 500, fin), 0.7 * corps);
        const double premiereMoitie = Moyenne(fin, fin + fondu / 2),
                     secondeMoitie = Moyenne(fin + fondu / 2, Duree);
        EXPECT_LT(premiereMoitie, Moyenne(fin - 500, fin));
        EXPECT_LT(secondeMoitie, 0.6 * premiereMoitie) << "the fade goes down";
        EXPECT_LT(Moyenne(Duree - 200, Duree), 10) << "down to silence";
        EXPECT_GE(suivant, fin) << "the next item starts within the fade";
        EXPECT_LT(suivant, Duree);
    }
}

TEST_F(SonsDemo, AJingleHasAnAttackAndATail) {
    Charge(1);
    const int32_t intro = Cue(ColCart::IntroPos), fin = Cue(ColCart::EndPos);
    ASSERT_GT(intro, 200);
    ASSERT_GT(fin, intro);
    const double attaque = Moyenne(0, 200), corps = Moyenne(intro, fin);
    EXPECT_GT(attaque, 45) << "it starts loud at once";
    EXPECT_GT(attaque, 1.3 * corps);
    EXPECT_GT(corps, 20);
    EXPECT_LT(Moyenne(fin + (Duree - fin) / 2, Duree), 0.5 * corps) << "its tail dies away";
    EXPECT_EQ(Cue(ColCart::StartNext), fin) << "the next item starts on the tail";
}

TEST_F(SonsDemo, ANewsBedLoopsOverItsSteadyBody) {
    Charge(4);
    EXPECT_EQ(Tableur().TextMatrix(1, ColCart::LoopOk), "1");
    const int32_t debut = Cue(ColCart::LoopStart), fin = Cue(ColCart::LoopEnd);
    ASSERT_GT(debut, 0);
    ASSERT_GE(fin - debut, 4000);
    EXPECT_EQ(Cue(ColCart::IntroPos), debut) << "the bed is up once its fade-in is over";
    EXPECT_EQ(Cue(ColCart::EndPos), fin);
    EXPECT_LT(Moyenne(0, debut / 2), Moyenne(debut, debut + 500)) << "it fades in before the loop";
    // The loop's last bar sounds as its first: going back to the start is not heard.
    const double premiere = Moyenne(debut, debut + 2000), derniere = Moyenne(fin - 2000, fin);
    EXPECT_GT(premiere, 15);
    EXPECT_NEAR(premiere, derniere, 3);
    EXPECT_LT(Moyenne(Duree - 300, Duree), 0.5 * premiere) << "its tail after the loop";
}

} // namespace
