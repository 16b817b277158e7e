// The look page: its defaults, its value forms, its flag and the order of its save.

#include "fixture_setup.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"

namespace {

// Loads the look page from the main settings file, with a default for each missing key, and saves
// it back as a complete, ordered set of keys. ChargeLook keeps SetupEnChargement raised during the
// load, and LookModifie is false afterwards. An edit then sets LookModifie, which only a
// successful save clears.
class Look : public TestSetup {
protected:
    void ChargeLook() {
        s().SetupEnChargement = true;
        s().InitSettingsLook();
        s().SetupEnChargement = false;
    }
};

TEST_F(Look, WithoutAFileEverySlotHasItsDefault) {
    ChargeLook();
    const std::pair<int, int32_t> attendus[] = {
        {100, 16777215}, {101, 0},        {102, 196610},  {103, 7504122}, {104, 34252}, {105, 11829830},
        {106, 4694913},  {107, 11726847}, {12, 13082737}, {13, 11829830}, {14, 0},      {19, 0},
        {20, 0},         {21, 65535},     {24, 255},      {25, 16748574}, {31, 0},      {35, 0},
        {37, 5994870},   {38, 4347733},   {39, 0}};
    for (const auto& [slot, couleur] : attendus)
        EXPECT_EQ(s().TexteCouleur[slot].Couleur(), couleur) << slot;
    // The same default as in the table, split into its three bytes, lowest first: 255 + 61184 +
    // 11665408 = 11726847.
    EXPECT_EQ(s().TexteCouleur[107].Couleur(), 255 + 256 * 239 + 65536 * 178);
    EXPECT_EQ(s().CheckBlocNote[0].Valeur(), 1);
    EXPECT_EQ(s().CheckBlocNote[1].Valeur(), 1);
    EXPECT_EQ(s().ComboTaillePolice.Texte(), "08");
    EXPECT_EQ(s().ComboTaillePoliceID.Texte(), "20");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s().CheckOngletsMenu[i].Valeur(), i >= 2 ? 1 : 0) << i;
    EXPECT_FALSE(s().LookModifie);
    // 108 and 99 lie just outside the slots 100 to 107; a slot without a default gives 0.
    EXPECT_EQ(FrmSetup::DefaultColor(108), 0);
    EXPECT_EQ(FrmSetup::DefaultColor(99), 0);
}

TEST_F(Look, AColourIsTheLeadingNumberOfItsText) {
    Ecrit("Couleur", "IdCart", "255abc");
    // "rouge" has no leading digits and so gives 0, where "255abc" gives 255.
    Ecrit("Couleur", "Lien", "rouge");
    // Taille holds an index in the combo, not a size: the default "08" is saved as 0. A 9
    // therefore selects nothing, and the list index is -1.
    Ecrit("Police", "Taille", "9");
    ChargeLook();
    EXPECT_EQ(s().TexteCouleur[19].Couleur(), 255);
    EXPECT_EQ(s().TexteCouleur[20].Couleur(), 0);
    EXPECT_EQ(s().ComboTaillePolice.ListIndex(), -1);
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("FrmSetup:InitSettingsLook"));
}

TEST_F(Look, ClicksAfterTheLoadMarkTheLookAndTheSaveWritesItWhole) {
    ChargeLook();
    s().CheckCouleurParNature.DefinitValeur(1);
    EXPECT_TRUE(s().LookModifie);
    // The look has its own flag, so changing it doesn't mark the general setup as modified.
    EXPECT_FALSE(s().SetupModifie);
    s().TexteCouleur[107].DefinitCouleur(42);
    EXPECT_TRUE(s().SaveSettingsLook());
    EXPECT_FALSE(s().LookModifie);

    QStringList cles;
    // Section headers contain no '=' and drop out, which leaves the keys in file order across all
    // sections. Reading the raw file rather than key by key is what lets the test check that
    // order.
    for (const QString& ligne : QString::fromLatin1(racine.LitFichier(FichierPrincipal())).split("\r\n"))
        if (ligne.contains('=')) cles << ligne;
    // Untouched values are written too. Only TV_Fond (slot 107, set to 42) and Nature_Use differ
    // from the defaults. The order isn't that of the slots: 107 comes first, then 102 to 106, then
    // 100 and 101.
    const QStringList attendues{"TV_Fond=42",
                                "TV_Texte=196610",
                                "TV_Titre_Mus=7504122",
                                "TV_Titre_Jin=34252",
                                "TV_Titre_Rub=11829830",
                                "TV_Titre_Inf=4694913",
                                "Selection_Texte=16777215",
                                "Selection_Fond=0",
                                "Cart_Recorder_Fond=13082737",
                                "Cart_Recorder_Titre=11829830",
                                "Cart_Recorder_Texte=0",
                                "IdCart=0",
                                "Lien=0",
                                "LienActif=65535",
                                "Cart_Planning_Texte=255",
                                "Spectre_General=16748574",
                                "BlocNote_Italique=1",
                                "BlocNote_Souligne=1",
                                "Nature_Use=1",
                                "Nature_Mus=0",
                                "Nature_Jin=0",
                                "Nature_Lin=0",
                                "Nature_Rub=0",
                                "Nature_Inf=0",
                                "Flux_Web_Fond=5994870",
                                "Flux_Web_Titre=4347733",
                                "Flux_Web_Texte=0",
                                "Taille=0",
                                "TailleID=5",
                                "0=0",
                                "1=0",
                                "2=1",
                                "3=1"};
    EXPECT_EQ(cles, attendues);

    // And it reads back the same.
    RemiseAZeroSetup();
    ChargeLook();
    // The default of this slot is 11726847, so 42 can only have come from the file.
    EXPECT_EQ(s().TexteCouleur[107].Couleur(), 42);
    EXPECT_EQ(s().CheckCouleurParNature.Valeur(), 1);
}

TEST_F(Look, ASaveThatCannotWriteKeepsTheLookMarked) {
    ChargeLook();
    // This edit raises the flag before the save, so the last check shows that a failed save keeps
    // it and the change can still be saved later.
    s().ComboTaillePoliceID.DefinitListIndex(2);
    // The fault is set on the native path of the main file and concerns writing only.
    Fautes_().Ajoute(racine.Natif(FichierPrincipal()), OperationFichier::Ecriture, 70);
    EXPECT_FALSE(s().SaveSettingsLook());
    EXPECT_TRUE(s().LookModifie);
}

} // namespace
