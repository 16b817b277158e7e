// The song record's sound step killed at random moments: children (this test program started again)
// put one of two sounds in place of their song's sound over and over, and are killed after seeded
// delays. After every kill each song's sound is whole (its first sound or one of the two); after the
// next start's recovery it still is, and nothing of the writer's own is left beside it.

#include "carts/sons_en_place.h"
#include "editors/sauvegarde_morceau.h"
#include "fixtures/sons_test.h"
#include "foundation/etat_programme.h"
#include "support/enfants_tues.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QScopeGuard>
#include <unistd.h>

namespace {

constexpr int kTues = 100; // kills in all
constexpr int kVoies = 4;  // children killed in one round, each on its own song
const QString kDossier = QStringLiteral("C:\\Sons\\Musique\\");

QString Morceau(int voie) {
    return kDossier + QStringLiteral("0000100%1.s48").arg(voie);
}
QString Source(char lettre) {
    return QStringLiteral("C:\\Rec\\source_%1.wav").arg(QLatin1Char(lettre));
}

// The child: puts A and B in turn in place of its song's sound until it is killed.
TEST(RemplacementTueEnfant, Travaille) {
    const int voie = qEnvironmentVariableIntValue("ZQ3_REMPLACEMENT_TUE");
    if (voie == 0) GTEST_SKIP() << "run by the kill harness below";
    ASSERT_TRUE(EnfantAttendDepart());
    // A child whose test is gone (its parent ended) stops by itself.
    const pid_t parent = ::getppid();
    for (int i = 0; i < 100000 && ::getppid() == parent; ++i)
        ASSERT_TRUE(RemplaceSonMorceau(Source(i % 2 ? 'B' : 'A'), Morceau(voie)));
}

class RemplacementTue : public TestAvecRacine {
protected:
    // The writer's own files beside the songs' sounds.
    QStringList Restes() const {
        QStringList restes;
        for (const QString& nom : QDir(racine.Natif(kDossier)).entryList(QDir::Files | QDir::Hidden))
            if (!nom.startsWith(QStringLiteral("0000100")) || !nom.endsWith(QStringLiteral(".s48")))
                restes << nom;
        return restes;
    }
};

TEST_F(RemplacementTue, TheSongsSoundIsAlwaysWholeAndNothingOfTheWritersIsLeftAtTheNextStart) {
    // Two short sounds of different lengths, and a first sound unlike either.
    racine.CreeDossier(QStringLiteral("C:\\Rec\\"));
    ASSERT_TRUE(sons_test::EcritWav16(racine.Natif(Source('A')), sons_test::Sinus(440, 1.0)));
    ASSERT_TRUE(sons_test::EcritWav16(racine.Natif(Source('B')), sons_test::Sinus(880, 1.5)));
    const QByteArray a = racine.LitFichier(Source('A')), b = racine.LitFichier(Source('B'));
    const QByteArray premier = "first sound";
    racine.CreeDossier(kDossier);
    DossiersSonsStation[0][0][0] = kDossier;
    // One step's length here, over which the kills are spread.
    const auto debut = std::chrono::steady_clock::now();
    ASSERT_TRUE(RemplaceSonMorceau(Source('A'), Morceau(1)));
    const auto duree = std::max(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - debut),
        std::chrono::microseconds(500));
    ASSERT_EQ(racine.LitFichier(Morceau(1)), a);

    std::mt19937 alea(20261218);
    int interrompus = 0;
    const auto resume = qScopeGuard([&] {
        // How many kills left something of the writer's own: a figure for the delays, not a check.
        std::printf("%d kills in %d rounds: %d rounds left something beside the sounds\n", kTues,
                    kTues / kVoies, interrompus);
    });
    const QList<QByteArray> permis{premier, a, b};
    for (int tour = 0; tour < kTues / kVoies; ++tour) {
        std::vector<QProcessEnvironment> enfants;
        for (int voie = 1; voie <= kVoies; ++voie) {
            racine.EcritFichier(Morceau(voie), premier);
            QProcessEnvironment v;
            v.insert(QStringLiteral("ZQ3_REMPLACEMENT_TUE"), QString::number(voie));
            enfants.push_back(v);
        }
        TueEnfants(QStringLiteral("RemplacementTueEnfant.Travaille"), enfants, alea, EtendueAutourDe(duree));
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
