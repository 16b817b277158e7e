// The bank labels in the base's shared server file.

#include "fixture_setup.h"
#include "foundation/fichiers_ini.h"
#include "settings/tables_setup.h"
#include "support/doublures.h"

namespace {

const QString kServeur = kDossierConfig + "ZQ3_Rotalier_Serveur.Ini";

class Banques : public TestSetup {
protected:
    // The flag is up during the load, as in Charge, so that filling the labels does not raise
    // BanqueModifie.
    void ChargeBanques() {
        s().SetupEnChargement = true;
        s().InitSettingsBanque();
        s().SetupEnChargement = false;
    }
    // Saves the labels and loads them again into a fresh store.
    void SauveEtRecharge() {
        // A failed assertion here leaves this helper only; the calling test goes on.
        ASSERT_TRUE(s().SaveSettingsBanque());
        // The store is emptied so that the labels read next come from the file and not from
        // memory.
        RemiseAZeroSetup();
        ChargeBanques();
    }
    // Banks are numbered from 1 and the boxes from 0: bank 12 is box 11.
    QString Libelle(int banque) { return s().TexteLibBanque[banque - 1].Texte(); }
    ControleCombo& Liste() { return voisins.listes.banques; }
};

TEST_F(Banques, WithoutTheServerFileEveryBankHasItsDefaultName) {
    ChargeBanques();
    ASSERT_EQ(Liste().NbItems(), 90);
    EXPECT_EQ(Liste().Item(0), "Banque 01");
    EXPECT_EQ(Liste().Item(6), "Banque 07");
    EXPECT_EQ(Liste().Item(89), "Banque 90");
    EXPECT_EQ(Libelle(90), "Banque 90");
    EXPECT_EQ(Liste().ListIndex(), -1);
    EXPECT_FALSE(s().BanqueModifie);
}

TEST_F(Banques, AShortSeriesGivesItsBanksAndDefaultsForTheRest) {
    // A series is made of cells 25 characters wide, and the second one starts at bank 11.
    // "Matinal" and 18 blanks fill one cell exactly, so "Soir" falls to bank 12, and banks 13 to
    // 20 have no text.
    EcritureIni(kServeur, "Banque", "Serie_2", "Matinal" + QString(18, ' ') + "Soir");
    ChargeBanques();
    EXPECT_EQ(Libelle(11), "Matinal");
    EXPECT_EQ(Libelle(12), "Soir");
    for (int b = 13; b <= 20; ++b)
        EXPECT_EQ(Libelle(b), QStringLiteral("Banque %1").arg(b));
    EXPECT_EQ(Libelle(10), "Banque 10");
}

TEST_F(Banques, LabelsReadBackAsTheyWereSaved) {
    ChargeBanques();
    s().TexteLibBanque[0].DefinitTexte("A*B");
    // A label of 25 characters fills its cell, leaving no blank before the next one.
    s().TexteLibBanque[1].DefinitTexte(QString(25, 'X'));
    s().TexteLibBanque[2].DefinitTexte("   ");
    s().TexteLibBanque[9].DefinitTexte("Z");
    EXPECT_TRUE(s().BanqueModifie);
    ASSERT_TRUE(s().SaveSettingsBanque());
    // The main window's list at once: the labels as typed, trimmed, an emptied one as its default name.
    EXPECT_EQ(Liste().Item(0), "A*B");
    EXPECT_EQ(Liste().Item(1), QString(25, 'X'));
    EXPECT_EQ(Liste().Item(2), "Banque 03");
    EXPECT_EQ(Liste().Item(9), "Z");
    RemiseAZeroSetup();
    ChargeBanques();
    EXPECT_EQ(Libelle(1), "A B");
    EXPECT_EQ(Liste().Item(0), "A B") << "read back, the asterisk is a blank";
    EXPECT_EQ(Libelle(2), QString(25, 'X'));
    EXPECT_EQ(Libelle(3), "Banque 03");
    EXPECT_EQ(Libelle(10), "Z");
}

TEST_F(Banques, TheTrailingBlanksOfASeriesAreNotStored) {
    ChargeBanques();
    s().TexteLibBanque[9].DefinitTexte("Z");
    ASSERT_TRUE(s().SaveSettingsBanque());
    const QString serie = LectureIni(kServeur, "Banque", "Serie_1", {});
    // Nine full cells and one letter: 9 x 25 + 1 = 226. The 24 blanks after "Z" are dropped.
    EXPECT_EQ(serie.size(), 226);
    EXPECT_TRUE(serie.endsWith("Banque 09" + QString(16, ' ') + "Z"));
    EXPECT_FALSE(s().BanqueModifie);
}

// A series starting with blanks, or held between matching quotes, would lose them to the reader and
// move every label after the first.
struct CasSerie {
    // The first and tenth labels are the two ends of a series, where leading blanks and a matching
    // pair of quotes would sit.
    const char* premier;
    const char* dixieme;
    const char* premierRelu;
};

class SeriesProtegees : public Banques, public ::testing::WithParamInterface<CasSerie> {};

TEST_P(SeriesProtegees, KeepEveryLabelInItsCell) {
    ChargeBanques();
    s().TexteLibBanque[0].DefinitTexte(GetParam().premier);
    s().TexteLibBanque[1].DefinitTexte("Deux");
    s().TexteLibBanque[9].DefinitTexte(GetParam().dixieme);
    SauveEtRecharge();
    EXPECT_EQ(Libelle(1), GetParam().premierRelu);
    // The second bank gives a shift away: with one leading character lost, its cell would begin at
    // "eux".
    EXPECT_EQ(Libelle(2), "Deux");
    EXPECT_EQ(Libelle(3), "Banque 03");
    EXPECT_EQ(Libelle(10), QString::fromUtf8(GetParam().dixieme).trimmed());
}

INSTANTIATE_TEST_SUITE_P(Cas, SeriesProtegees,
                         ::testing::Values(CasSerie{"  Matin", "Dix", "Matin"},
                                           CasSerie{" ", "Dix", "Banque 01"},
                                           CasSerie{"'Jazz", "Blues'", "'Jazz"},
                                           CasSerie{"\"Pop", "Rock\"", "\"Pop"}));

TEST_F(Banques, TheSaveKeepsTheChosenBankWithoutReloadingTheWall) {
    ChargeBanques();
    Liste().DefinitListIndex(41);
    QList<bool> pendantMiseAJour;
    // This replaces the double's own callback. The save must select the bank again exactly once,
    // with ComboBanqueEnMAJ up, so that the click can be told from the operator's.
    Liste().SurClick = [&] { pendantMiseAJour << ComboBanqueEnMAJ; };
    s().TexteLibBanque[41].DefinitTexte("");
    ASSERT_TRUE(s().SaveSettingsBanque());
    EXPECT_EQ(Liste().ListIndex(), 41);
    EXPECT_EQ(pendantMiseAJour, QList<bool>{true});
    EXPECT_FALSE(ComboBanqueEnMAJ);
    EXPECT_EQ(Liste().Item(41), "Banque 42"); // what the next start will show
}

TEST_F(Banques, AFailedWriteKeepsTheLabelsMarked) {
    ChargeBanques();
    s().TexteLibBanque[3].DefinitTexte("Nuit");
    // The write to the server file is made to fail. The labels must stay marked, so that they are
    // still known to be unsaved, and the updating flag must not stay up.
    Fautes_().Ajoute(racine.Natif(kServeur), OperationFichier::Ecriture, 70);
    EXPECT_FALSE(s().SaveSettingsBanque());
    EXPECT_TRUE(s().BanqueModifie);
    EXPECT_FALSE(ComboBanqueEnMAJ);
}

} // namespace
