/*
 * Tests the program's start: reading the command line, checking for required components and
 * formatting a timing label. The command line cases run through one parameterized test, which
 * compares the instance number, the standby flag, the log lines and the time passed on the test
 * clock with a table. The component tests replace two hooks, the check and the browser opening,
 * then run Form_Initialize against queued dialog answers. The hooks and answers must therefore be
 * in place before that call.
 */
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "main_window/demarrage.h"
#include "main_window/lignes_demarrage.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

namespace {

struct CasLigne {
    const char* ligne;
    int instance;
    // Zero differs from -1: "/Wait=abc" still logs a duration of 0.
    int attente; // -1: no "WaitDuration" line
    bool veille;
};

class LigneCommande : public TestAvecRacine, public ::testing::WithParamInterface<CasLigne> {};

TEST_P(LigneCommande, KeysAnywhereAnyCaseFirstOccurrence) {
    LogActif = true;
    const CasLigne& c = GetParam();
    const uint32_t debut = Horloge_().tick;
    // Starts as the opposite of the expected value, so the test fails if the parser leaves the
    // flag unwritten.
    bool veille = !c.veille;
    AnalyseChaineCommand(QString::fromUtf8(c.ligne), veille);
    EXPECT_EQ(NumeroInstance, c.instance);
    EXPECT_EQ(veille, c.veille);
    // QStringList::value gives an empty string past the end, so a missing log line fails its
    // comparison instead of reading out of range.
    const QStringList lues = TextesLogDemarrage();
    EXPECT_EQ(lues.value(0), QStringLiteral("Command Line: '") + QString::fromUtf8(c.ligne) + u'\'');
    EXPECT_EQ(lues.value(1), QStringLiteral("Instance: ") + QString::number(c.instance));
    if (c.attente < 0) {
        EXPECT_TRUE(LignesCommencant(QStringLiteral("WaitDuration")).isEmpty());
        EXPECT_EQ(Horloge_().tick, debut);
    } else {
        EXPECT_EQ(lues.value(2), QStringLiteral("WaitDuration: ") + QString::number(c.attente));
        const int64_t ecoule = int64_t(Horloge_().tick) - debut;
        EXPECT_GE(ecoule, c.attente);
        // The 20 tick margin allows for a wait that advances in steps: 5000 may end anywhere from
        // 5000 to 5019.
        EXPECT_LT(ecoule, c.attente + 20) << "the wait ends once the delay has passed";
    }
}

// Instance numbers are held between 1 and 10: an empty value or 0 gives 1, and 25 gives 10.
// Without an instance key the number is 0. "/Instance=" wins over "/I=" even when it comes second,
// so "/I=4 /Instance=2" gives 2. Keys need no space between them. A wait of 99999999999, too big
// for 32 bits, is neither logged nor waited for.
INSTANTIATE_TEST_SUITE_P(
    Cas, LigneCommande,
    ::testing::Values(CasLigne{"/instance=3", 3, -1, false}, CasLigne{"/Instance=", 1, -1, false},
                      CasLigne{"/INSTANCE=0", 1, -1, false}, CasLigne{"/Instance=25", 10, -1, false},
                      CasLigne{"/Instance= 7x", 7, -1, false}, CasLigne{"/I=4 /Instance=2", 2, -1, false},
                      CasLigne{"/i=4", 4, -1, false}, CasLigne{"/Wait=abc", 0, 0, false},
                      CasLigne{"/Wait=5000", 0, 5000, false}, CasLigne{"/Veille=0", 0, -1, false},
                      CasLigne{"/veille=1/I=2/WAIT=300", 2, 300, true}, CasLigne{"x /Veille=1", 0, -1, true},
                      CasLigne{"/Wait=99999999999", 0, -1, false}));

class ComposantsTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        VerificationComposants = [] { return QStringList{QStringLiteral("ffmpeg")}; };
        // Records the address and reports success without starting a browser. The lambda holds
        // this fixture, so it must not be called once the test object is gone.
        OuvreAdresseWeb = [this](const QUrl& url) {
            ouvertes << url.toString();
            return true;
        };
    }
    void TearDown() override {
        ReinitialiseDemarrage();
        TestAvecRacine::TearDown();
    }
    QStringList ouvertes;
};

TEST_F(ComposantsTest, AMissingComponentIsToldAndItsAddressOfferedInTheBrowser) {
    // Answers in the order the boxes appear: OK for the error, then Oui for the download question.
    Dialogues_().reponsesMsg = {ReponseMsg::OK, ReponseMsg::Oui};
    Form_Initialize();
    EXPECT_TRUE(ComposantsManquants);
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    const auto& erreur = Dialogues_().questions[0];
    EXPECT_EQ(erreur.titre, QStringLiteral("Installation des composants Velmora"));
    EXPECT_EQ(
        erreur.texte,
        QStringLiteral("Cette mise-à-jour nécessite l'installation de la version 3.47.030 des composants "
                       "Velmora\r\n\r\nVeuillez faire d'abord cette installation et relancer ensuite le "
                       "programme\r\n\r\nFichier pour faire cette installation:\r\n\r\n      "
                       "https://www.quenbrel.fr/velmora/composants/"))
        << "the box leaves out the closing line breaks";
    const auto& question = Dialogues_().questions[1];
    EXPECT_EQ(question.titre, QStringLiteral("Installation des composants Velmora"));
    EXPECT_EQ(question.texte, QStringLiteral("Voulez-vous télécharger le fichier et faire l'installation ?"));
    // Comparing the whole list also proves that the address was opened just once.
    EXPECT_EQ(ouvertes, QStringList{QStringLiteral("https://www.quenbrel.fr/velmora/composants/")});
    EXPECT_TRUE(Processus_().lances.isEmpty()) << "the program runs nothing itself";
}

TEST_F(ComposantsTest, NoOpensNothingAndOnlyHttpsIsEverOpened) {
    Dialogues_().reponsesMsg = {ReponseMsg::OK, ReponseMsg::Non};
    Form_Initialize();
    EXPECT_TRUE(ouvertes.isEmpty());

    const char* const refusees[] = {"http://exemple.fr/x.exe", "file:///bin/sh", "javascript:alert(1)", ""};
    for (const char* adresse : refusees) {
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("Composants"),
                                QStringLiteral("AdresseInstallation"), QString::fromUtf8(adresse)));
        // Answers Oui again on each pass, so a refusal by the operator cannot be what keeps the
        // browser closed.
        Dialogues_().reponsesMsg = {ReponseMsg::OK, ReponseMsg::Oui};
        Form_Initialize();
        EXPECT_TRUE(ouvertes.isEmpty()) << adresse;
    }
}

TEST_F(ComposantsTest, WithEveryComponentPresentNothingIsAsked) {
    // Replaces the fixture's check, which reports ffmpeg missing.
    VerificationComposants = [] { return QStringList{}; };
    Form_Initialize();
    EXPECT_FALSE(ComposantsManquants);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST(TimingDemarrage, TheLabelIsPaddedTo44) {
    const int64_t depart = GetTickCount64() - 0;
    const QString texte = TexteTiming(QStringLiteral("FrmSetup"), depart);
    // The label takes 22 characters, so 22 spaces follow it before the duration, whose value
    // varies and is left unchecked.
    EXPECT_EQ(texte.left(44), QStringLiteral("InitGeneral: FrmSetup:").leftJustified(44, u' '));
    EXPECT_TRUE(texte.endsWith(QStringLiteral(" ms")));
}

} // namespace
