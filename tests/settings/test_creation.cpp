// The settings window's set-up before the load: the per-cart key rows, the lists, the station names,
// the configuration folders of the station slots and the three settings it reads itself.

#include "fixture_setup.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "support/lignes_log.h"

namespace {

// Builds the settings window's controls and runs its set-up without the full load, then checks the
// lists, key rows, station slots and stored settings that come out. Prepare is the one place where
// the set-up runs, so a test writes its keys, folder slots or neighbour lists first and looks at
// the controls afterwards. Formats reuses the same fixture to run one check over several stored
// texts. Selected2Value is a plain static function and is tested without any window.
class Creation : public TestSetup {
protected:
    void Prepare() {
        // Both calls run with the flag raised, the state of a window being loaded; it is lowered
        // before the test looks at the results.
        s().SetupEnChargement = true;
        s().CreationDesObjets();
        s().InitGeneral();
        s().SetupEnChargement = false;
    }
    // Gives the chosen texts in list order, not in order of selection, and an empty list when
    // nothing is chosen.
    QStringList Selection(const ControleListe& liste) {
        QStringList choisis;
        for (int i = 0; i < liste.NbItems(); ++i)
            if (liste.Selectionne(i)) choisis << liste.Item(i);
        return choisis;
    }
};

TEST_F(Creation, TheListsHoldTheirItems) {
    Prepare();
    EXPECT_EQ(s().ComboPeriphGPIO[0].NbItems(), 17);
    // One entry comes before the numbered inputs, so the number is one behind the position: 16
    // holds "Input 15".
    EXPECT_EQ(s().ComboPeriphGPIO[11].Item(16), "Input 15");
    EXPECT_EQ(s().ComboPeriphGPIO[12].NbItems(), 41);
    // Five connections per port follow one leading entry: port 2, connection 1 is at 1 + 1*5 + 0 =
    // 6, and port 8, connection 5 at 1 + 7*5 + 4 = 40.
    EXPECT_EQ(s().ComboPeriphGPIO[12].Item(6), "Prt: 2 Cnx: 1");
    EXPECT_EQ(s().ComboPeriphGPIO[23].Item(40), "Prt: 8 Cnx: 5");
    EXPECT_EQ(s().ComboPeriphGPIO[24].NbItems(), 129);
    EXPECT_EQ(s().ComboPeriphGPIO[35].Item(128), "SLIO: 128");
    EXPECT_EQ(s().ComboRefreshAuto[3].NbItems(), 61);
    EXPECT_EQ(s().ComboRefreshAuto[3].Item(0), "__");
    EXPECT_EQ(s().ComboRefreshAuto[3].Item(60), "59");
    for (const ControleCombo& c : s().ComboClavier) {
        // The letters fill 0 to 25 and the function keys 26 to 37, hence 38 entries.
        ASSERT_EQ(c.NbItems(), 38);
        EXPECT_EQ(c.Item(25), "Z");
        EXPECT_EQ(c.Item(37), "F12");
    }
    EXPECT_EQ(s().ComboToutClavier[1].NbItems(), 38);
    EXPECT_EQ(s().ListeComportement.NbItems(), 14);
    EXPECT_EQ(s().ListeComportement.Item(11),
              QString::fromUtf8("Recherche de titre: Faire une recherche de type ''contient''"));
    EXPECT_EQ(s().ListeFormats[1].Item(3), QString::fromUtf8("Linéaire  8 bits"));
    EXPECT_EQ(s().ComboModeStart.NbItems(), 6);
    EXPECT_EQ(s().ComboModeLink.Item(1), "Ordre d'armement");
    for (const ControleCombo& c : s().ComboModeFonctionnement)
        EXPECT_EQ(c.Texte(), "Normal");
    EXPECT_EQ(s().ComboForcerCarteOut[3].ListIndex(), 0);
    EXPECT_EQ(s().ComboForcerCarteIn.ListIndex(), 0);
}

TEST_F(Creation, AllThirtyTwoKeyRowsExistInTheirPlaces) {
    Prepare();
    // Eight carts to a letter: index 9 is 9 / 8 = 1, "B", and 9 % 8 + 1 = 2.
    EXPECT_EQ(s().LabelIdCartouche[0], "A1");
    EXPECT_EQ(s().LabelIdCartouche[9], "B2");
    EXPECT_EQ(s().LabelIdCartouche[31], "D8");
    // The expected sums give the offsets: the key sits 2220 to the right of the row's origin, and
    // the vertical offset is negative, -60.
    const PlaceRaccourci d8 = OrigineRaccourci(31);
    EXPECT_EQ(d8.gauche, 9180);
    EXPECT_EQ(d8.haut, 2820);
    EXPECT_EQ(d8.gauche + DecalageTouche, 11400);
    EXPECT_EQ(d8.haut + DecalageHautRaccourci, 2760);
}

TEST_F(Creation, UnnamedStationsTakeTheCataloguesName) {
    // The key counts from 1 with three digits, so Station_002 names item 1.
    racine.EcritFichier(kDossierConfig + "QB_SYS.ini", "[Div_Radio]\r\nStation_002=Studio Nord\r\n");
    Prepare();
    ASSERT_EQ(s().ComboStation.NbItems(), 10);
    EXPECT_EQ(s().ComboStation.Item(0), "Station 001");
    EXPECT_EQ(s().ComboStation.Item(1), "Studio Nord");
    EXPECT_EQ(s().ComboStation.Item(9), "Station 010");
}

TEST_F(Creation, SlotZeroIsTheBaseInUseAndOneBaseFillsTheEmptySlots) {
    // Slot 0 is filled but gets replaced; slot 1 is null and slot 3 holds one space, and both
    // count as empty. Slot 2 keeps its own folder.
    DossiersConfigStation = {QStringLiteral("C:\\Ancien\\"), {}, QStringLiteral("C:\\Autre\\"), {" "}};
    Prepare();
    EXPECT_EQ(DossiersConfigStation[0], kDossierConfig);
    EXPECT_EQ(DossiersConfigStation[1], kDossierConfig);
    EXPECT_EQ(DossiersConfigStation[2], "C:\\Autre\\");
    EXPECT_EQ(DossiersConfigStation[3], kDossierConfig);
}

TEST_F(Creation, WithTwoBasesAnEmptySlotStaysEmpty) {
    // With NbBase at 2 the filling of empty slots stops, while slot 0 still takes the base in use.
    EcritureIni(kFichierSite, "Site", "NbBase", "2");
    DossiersConfigStation = {};
    Prepare();
    EXPECT_EQ(DossiersConfigStation[0], kDossierConfig);
    EXPECT_EQ(DossiersConfigStation[2], QString());
}

struct CasFormats {
    // Null means the key is not written at all, which differs from a key written with an empty
    // text.
    const char* texte;
    QStringList choisis;
    int rapports;
};
class Formats : public Creation, public ::testing::WithParamInterface<CasFormats> {};

TEST_P(Formats, EachOneSelectsTheFormatAtItsPosition) {
    if (GetParam().texte) Ecrit("Formats", "In", GetParam().texte);
    Prepare();
    EXPECT_EQ(Selection(s().ListeFormats[0]), GetParam().choisis);
    // Only the "In" key is written, so the second list must keep its default whatever the case.
    EXPECT_EQ(Selection(s().ListeFormats[1]), QStringList{"MPEG Layer 2"});
    const QStringList incidents = TextesIncidents();
    EXPECT_EQ(incidents.size(), GetParam().rapports);
    for (const QString& l : incidents)
        EXPECT_TRUE(l.contains("Source:FrmSetup:InitGeneral:")) << l.toStdString();
}
// A '1' at position n selects item n: "111" takes the first three. An absent key gives Layer 2, an
// empty one gives nothing, and the '1' at position 6 selects nothing and leaves one report.
INSTANTIATE_TEST_SUITE_P(Textes, Formats,
                         ::testing::Values(CasFormats{nullptr, {"MPEG Layer 2"}, 0},
                                           CasFormats{
                                               "111", {"MPEG Layer 1", "MPEG Layer 2", "MPEG Layer 3"}, 0},
                                           CasFormats{"", {}, 0}, CasFormats{"0000001", {}, 1}));

TEST_F(Creation, TheCodecsAndTheBufferSizeTakeTheirKeys) {
    Prepare();
    for (const ControleCase& c : s().CheckUsePCCodec)
        EXPECT_EQ(c.Valeur(), 1);
    EXPECT_EQ(s().TexteTailleBuffer.Texte(), "500");

    RemiseAZeroSetup();
    // Only codec 2 has a key in this second run, so codec 3 shows that the default of 1 applies
    // key by key.
    Ecrit("PCCodecs", "Use_2", "0");
    Ecrit("DirectX", "BufferSize", "750");
    Prepare();
    EXPECT_EQ(s().CheckUsePCCodec[2].Valeur(), 0);
    EXPECT_EQ(s().CheckUsePCCodec[3].Valeur(), 1);
    EXPECT_EQ(s().TexteTailleBuffer.Texte(), "750");
}

TEST_F(Creation, TheMainBankListIsEmptiedForTheLabels) {
    // Filled beforehand, as a list that was empty from the start would prove nothing.
    voisins.listes.banques.AjouteItem("ancienne");
    Prepare();
    EXPECT_EQ(voisins.listes.banques.NbItems(), 0);
}

TEST(Selected2Value, OnlyTheTrueStateGivesOne) {
    // True is -1 here; the test is for that value and not for non-zero, so 1 gives 0.
    EXPECT_EQ(FrmSetup::Selected2Value(-1), 1);
    EXPECT_EQ(FrmSetup::Selected2Value(0), 0);
    EXPECT_EQ(FrmSetup::Selected2Value(1), 0);
}

} // namespace
