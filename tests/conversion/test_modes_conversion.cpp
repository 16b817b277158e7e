// What the converter puts in place is readable as any other file of its folder: whatever mode its
// temporary had, a new target gets 0666 less the umask, and a replaced one keeps its own mode. For the
// card file of an import or a recording and for an export, each under a common and a stricter umask.

#include "conversion/convertisseur_son.h"
#include "conversion/ligne_commande.h"
#include "export_ffmpeg.h"
#include "fixtures/sons_test.h"
#include "foundation/convertisseur.h"
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/modes_fichiers.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

enum class Ecrivain { Carte, Export };

struct CasMode {
    Ecrivain ecrivain;
    mode_t umask;
    int existant; // the target's mode before, -1 when there is none
    mode_t attendu;
};

class ModesConversion : public TestAvecRacine, public ::testing::WithParamInterface<CasMode> {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InstalleProcessus(&reel);
        racine.CreeDossier(QStringLiteral("C:\\Sons"));
        racine.CreeDossier(QStringLiteral("C:\\Local"));
        ASSERT_TRUE(
            sons_test::EcritWavFlottant(racine.Natif(source), sons_test::Sinus(440, 0.5, 0.5, 48000)));
    }
    void TearDown() override {
        InstalleProcessus(&Processus_());
        TestAvecRacine::TearDown();
    }
    bool Convertit(Ecrivain e, const QString& cible) {
        if (e == Ecrivain::Carte) return ConvertitEnMp2(source, cible, 48000, true, QStringLiteral("Essai"));
        return ExporteParFfmpeg(source, cible, "0", "5");
    }
    ProcessusSysteme reel;
    const QString source = QStringLiteral("C:\\Sons\\Source.wav");
};

TEST_P(ModesConversion, TheFinishedFileHasTheModeOfAnOrdinaryNewFileOrKeepsTheReplacedOnes) {
    const CasMode c = GetParam();
    const QString cible = c.ecrivain == Ecrivain::Carte ? QStringLiteral("C:\\Local\\Copie.mp2")
                                                        : QStringLiteral("C:\\Local\\Export.wav");
    const QString natif = racine.Natif(cible);
    if (c.existant >= 0) {
        racine.EcritFichier(cible, "ancien");
        ASSERT_EQ(::chmod(QFile::encodeName(natif).constData(), mode_t(c.existant)), 0);
    }
    const Umask u(c.umask);
    ASSERT_TRUE(Convertit(c.ecrivain, cible)) << TextesLog().join('\n').toStdString();
    EXPECT_EQ(ModeFichier(natif), int(c.attendu)) << std::oct << ModeFichier(natif);
    EXPECT_NE(racine.LitFichier(cible), "ancien");
    EXPECT_EQ(QDir(racine.Natif("C:\\Local")).entryList(QDir::Files | QDir::Hidden),
              QStringList(QFileInfo(natif).fileName()));
}

INSTANTIATE_TEST_SUITE_P(
    Ecrivains, ModesConversion,
    ::testing::Values(CasMode{Ecrivain::Carte, 022, -1, 0644}, CasMode{Ecrivain::Carte, 077, -1, 0600},
                      CasMode{Ecrivain::Carte, 027, -1, 0640}, CasMode{Ecrivain::Carte, 022, 0640, 0640},
                      CasMode{Ecrivain::Export, 022, -1, 0644}, CasMode{Ecrivain::Export, 077, -1, 0600},
                      CasMode{Ecrivain::Export, 027, -1, 0640}, CasMode{Ecrivain::Export, 077, 0664, 0664}));

} // namespace
