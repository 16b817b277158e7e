// The cue editor's waveform of an outside sound, "Toujours convertir" off: the levels of the Layer II
// copy the real converter made, against the peaks of the same file as ffmpeg decodes it, and the copy
// made once while its source does not change.

#include "audio/pipes_carte.h"
#include "carts/services_cartouches.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "fixture_editeur.h"
#include "foundation/seams_reels.h"
#include "support/doublures.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

// The real processes, the converter's runs counted.
class ProcessusCompte : public ProcessusSysteme {
public:
    int64_t LanceAvecErreurs(const QString& programme, const QStringList& arguments,
                             const QString& fichierErreurNatif) override {
        ++lances;
        return ProcessusSysteme::LanceAvecErreurs(programme, arguments, fichierErreurNatif);
    }
    int lances = 0;
};

// An 8 s stereo sound made by ffmpeg from an expression of t (seconds), into the native path.
bool GenereFfmpeg(const QString& expression, const QString& natif) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             QStringLiteral("aevalsrc=exprs=%1|%1:s=48000:d=8").arg(expression), natif});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           QFileInfo(natif).size() > 0;
}

// The level of each 1152-sample frame as ffmpeg decodes the file at the rate: the mean of the two
// sides' peaks, 0..100.
std::vector<int> NiveauxFfmpeg(const QString& natif, int rate) {
    const sons_test::Signal s = sons_test::DecodeFfmpeg(natif, rate);
    std::vector<int> niveaux;
    for (int64_t debut = 0; debut < s.frames(); debut += 1152) {
        const int64_t n = std::min<int64_t>(1152, s.frames() - debut);
        const float g = sons_test::Crete(s.samples, 2, debut, n, 0);
        const float d = sons_test::Crete(s.samples, 2, debut, n, 1);
        niveaux.push_back(int(std::lround((g + d) / 2.0 * 100.0)));
    }
    return niveaux;
}

struct Cas {
    const char* nom;
    const char* fichier;
    const char* expression;
    int frequence; // the pipe's rate, that of the copy
};
void PrintTo(const Cas& c, std::ostream* os) {
    *os << c.nom;
}

class NiveauxEditeur : public EditeurTest, public ::testing::WithParamInterface<Cas> {
protected:
    void SetUp() override {
        EditeurTest::SetUp();
        InstalleProcessus(&processus);
        ASSERT_FALSE(CheckToujoursConvertir);
    }
    void TearDown() override {
        InstalleProcessus(&Processus_());
        EditeurTest::TearDown();
    }
    // The sound made by ffmpeg under "C:\Sons\", its path text.
    QString Genere(const QString& nom, const QString& expression) {
        const QString texte = QStringLiteral("C:\\Sons\\") + nom;
        EXPECT_TRUE(GenereFfmpeg(expression, racine.Natif(texte))) << nom.toStdString();
        return texte;
    }
    ProcessusCompte processus;
};

constexpr const char* kTon = "0.5*sin(2*PI*440*t)";
constexpr const char* kSilenceTon = "if(lt(t\\,4)\\,0\\,0.5*sin(2*PI*440*t))";
constexpr const char* kRampe = "0.9*t/8*sin(2*PI*440*t)";

TEST_P(NiveauxEditeur, TheWaveformIsTheSoundsOwnLevels) {
    const Cas& c = GetParam();
    const QString son = Genere(QString::fromLatin1(c.fichier), QString::fromLatin1(c.expression));
    PCXPipeOut[0].Frequency = c.frequence;
    Cartouche(0, son, 8000);
    FrmStart& f = Ouvre(0);
    ASSERT_EQ(processus.lances, 1);
    const ModeleEditeur& m = f.Modele();
    ASSERT_TRUE(m.FichierSon.startsWith(QStringLiteral("C:\\Local\\P0\\"))) << m.FichierSon.toStdString();

    const std::vector<int> attendus = NiveauxFfmpeg(racine.Natif(son), c.frequence);
    ASSERT_GT(attendus.size(), 300u);
    ASSERT_NEAR(double(m.NbEchantillons), double(attendus.size()), 2.0);
    ASSERT_EQ(m.Energie.size(), size_t(m.NbEchantillons) + 1);
    // Frame by frame, a frame's level within 2 of ffmpeg's for that frame or a neighbour (the
    // decoders may start a few samples apart); silence is drawn as level 1.
    int ecarts = 0;
    for (int i = 0; i < m.NbEchantillons; ++i) {
        const int niveau = m.Energie[size_t(i) + 1];
        int meilleur = 1000;
        for (int j = std::max(0, i - 1); j <= std::min<int>(int(attendus.size()) - 1, i + 1); ++j)
            meilleur = std::min(meilleur, std::abs(niveau - std::max(1, attendus[size_t(j)])));
        if (meilleur > 2 && ++ecarts <= 5)
            ADD_FAILURE() << c.nom << ": frame " << i << " drawn at " << niveau << ", ffmpeg says "
                          << attendus[size_t(std::min<int>(i, int(attendus.size()) - 1))];
    }
    EXPECT_EQ(ecarts, 0);
}

INSTANTIATE_TEST_SUITE_P(Sons, NiveauxEditeur,
                         ::testing::Values(Cas{"Tone", "Ton.wav", kTon, 48000},
                                           Cas{"SilenceThenTone", "Silence.mp2", kSilenceTon, 48000},
                                           Cas{"Ramp", "Rampe.mp3", kRampe, 48000},
                                           Cas{"SilenceThenToneAt44100", "Silence.wav", kSilenceTon, 44100}),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

using CopieEditeur = NiveauxEditeur;

TEST_F(CopieEditeur, AnUnchangedSourceIsConvertedOnceAndANewerOneAgainWithItsNewLevels) {
    const QString son = Genere(QStringLiteral("Chanson.mp2"), QString::fromLatin1(kTon));
    Cartouche(0, son, 8000);
    Cartouche(1, SonCarte(QStringLiteral("Jingle.s48"), sons_test::Sinus(1000, 1.0)), 1000);
    Ouvre(0);
    ASSERT_EQ(processus.lances, 1);
    const QString copie = FenetreEditeur()->Modele().FichierSon;
    ASSERT_EQ(copie, "C:\\Local\\P0\\Chanson.mp2");
    const QByteArray premiere = racine.LitFichier(copie);
    Ouvre(1);
    Ouvre(0);
    EXPECT_EQ(processus.lances, 1) << "the copy of an unchanged source is used again";
    EXPECT_EQ(FenetreEditeur()->Modele().FichierSon, copie);
    EXPECT_EQ(racine.LitFichier(copie), premiere);
    EXPECT_NEAR(FenetreEditeur()->Modele().Energie[100], 50, 2);

    // The source replaced by a sound of the same length, written after the copy.
    ASSERT_TRUE(GenereFfmpeg(QString::fromLatin1(kSilenceTon), racine.Natif(son)));
    QFile source(racine.Natif(son));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    ASSERT_TRUE(source.setFileTime(QFileInfo(racine.Natif(copie)).lastModified().addSecs(60),
                                   QFileDevice::FileModificationTime));
    source.close();
    Ouvre(1);
    Ouvre(0);
    EXPECT_EQ(processus.lances, 2) << "a newer source is converted again";
    const ModeleEditeur& m = FenetreEditeur()->Modele();
    EXPECT_EQ(m.FichierSon, copie);
    ASSERT_GT(m.NbEchantillons, 300);
    EXPECT_LE(int(m.Energie[100]), 1) << "the new sound's silence, not the old copy's levels";
    EXPECT_NEAR(int(m.Energie[300]), 50, 2);
}

} // namespace
