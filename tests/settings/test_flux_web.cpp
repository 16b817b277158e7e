// The web-stream page: its file, the main window's list, and the volume slider.

#include "fixture_setup.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "support/lignes_log.h"

namespace {

// Loads ten web streams from the page's own settings file, then checks what reaches the main
// window's list, the file on save and the player when the volume slider moves. The load runs with
// SetupEnChargement raised and leaves FluxWebModifie false; later edits set that flag and a
// successful save clears it. The doubles in voisins journal their calls as text, in order, so a
// test empties the journal after its preparation and compares what follows.
class FluxWeb : public TestSetup {
protected:
    static QString Fichier() { return NomFichierSettings("_FluxWeb"); }
    void ChargeFluxWeb() {
        s().SetupEnChargement = true;
        s().InitSettingsFluxWeb();
        s().SetupEnChargement = false;
    }
    ControleCombo& Liste() { return voisins.listes.fluxWeb; }
};

TEST_F(FluxWeb, TheMainListAlwaysHoldsTenStreams) {
    EcritureIni(Fichier(), "Flux", "Libelle_3", "Radio Trois");
    // The address is read from the key spelled with three s. Adresse_4 on the next line is
    // ignored, which is why address 4 is expected empty below.
    EcritureIni(Fichier(), "Flux", "Adessse_3", "http://flux.lan/trois");
    EcritureIni(Fichier(), "Flux", "Adresse_4", "http://flux.lan/mal-ecrit");
    EcritureIni(Fichier(), "Flux", "Idx_0", "3");
    EcritureIni(Fichier(), "Flux", "Pipe_0", "2");
    ChargeFluxWeb();
    ASSERT_EQ(Liste().NbItems(), 10);
    EXPECT_EQ(Liste().Item(3), "Radio Trois");
    // Streams without a label still take an item, so the list index equals the stream number:
    // Libelle_3 lands at index 3 and Idx_0=3 selects it.
    for (int i : {0, 1, 2, 4, 9})
        EXPECT_TRUE(Liste().Item(i).isEmpty()) << i;
    EXPECT_EQ(s().TexteFluxWebAdresse[3].Texte(), "http://flux.lan/trois");
    EXPECT_TRUE(s().TexteFluxWebAdresse[4].Texte().isEmpty());
    EXPECT_EQ(Liste().ListIndex(), 3);
    EXPECT_EQ(s().ComboFluxWebNoPipe.ListIndex(), 2);
    EXPECT_EQ(voisins.journal.appels, QStringList{"ComboFluxWeb_Click(3)"});
    EXPECT_FALSE(s().FluxWebModifie);
}

TEST_F(FluxWeb, TheSaveWritesTheAddressKeyAsSpelledAndChoosesNoStream) {
    ChargeFluxWeb();
    s().TexteFluxWebLibelle[1].DefinitTexte("Info");
    s().TexteFluxWebAdresse[1].DefinitTexte("http://flux.lan/info");
    s().CheckFluxWebActif.DefinitValeur(1);
    s().ComboFluxWebNoPipe.DefinitListIndex(3);
    EXPECT_TRUE(s().FluxWebModifie);
    voisins.journal.appels.clear();
    EXPECT_TRUE(s().SaveSettingsFluxWeb());
    EXPECT_FALSE(s().FluxWebModifie);
    EXPECT_EQ(LectureIni(Fichier(), "Flux", "Adessse_1", "?"), "http://flux.lan/info");
    // "?" is the default given for an absent key, so this proves that no second key with the other
    // spelling is written.
    EXPECT_EQ(LectureIni(Fichier(), "Flux", "Adresse_1", "?"), "?");
    EXPECT_EQ(LectureIni(Fichier(), "Flux", "Actif", "?"), "1");
    EXPECT_EQ(LectureIni(Fichier(), "Flux", "Pipe_0", "?"), "3");
    EXPECT_EQ(Liste().Item(1), "Info");
    // The save refills the list and leaves it without a selection, and no click reaches the
    // journal.
    EXPECT_EQ(Liste().ListIndex(), -1);
    EXPECT_TRUE(voisins.journal.appels.isEmpty()); // the playing stream is left alone
}

class Volume : public FluxWeb {
protected:
    void SetUp() override {
        FluxWeb::SetUp();
        ChargeFluxWeb();
        s().CheckFluxWebActif.DefinitValeur(1);
        s().ComboFluxWebNoPipe.DefinitListIndex(1);
        voisins.audio.typesSortie[1] = 1;
        voisins.journal.appels.clear();
        LogActif = true;
    }
};

TEST_F(Volume, TheSliderSetsThePlayingStreamsVolume) {
    s().SliderVolumeFluxWeb[0].DefinitValeur(45);
    EXPECT_EQ(voisins.journal.appels,
              (QStringList{"RechercheStreamLibre(1,1)", "StreamVolumeSet(1,2,45,1)"}));
    EXPECT_EQ(ListeLog().Items().last().mid(12), " : :1:2:Analog Level set to: 45");
    EXPECT_EQ(s().SliderVolumeFluxWeb[0].Texte(), "45");
}

TEST_F(Volume, ARefusedVolumeIsReportedAsThePlayersError) {
    voisins.audio.resultatVolume = 7;
    s().SliderVolumeFluxWeb[0].DefinitValeur(50);
    EXPECT_EQ(voisins.journal.appels.last(),
              "AfficherErreurRURidaza(7,1,2,StreamVolumeSet,FrmSetup:SliderVolumeFluxWeb_Scroll)");
    // The slider's text changes only once the volume is accepted. Here the player answers 7, so 50
    // is never shown.
    EXPECT_TRUE(s().SliderVolumeFluxWeb[0].Texte().isEmpty());
}

TEST_F(Volume, NothingHappensWhenOffOnTheCardOrWithoutAStream) {
    s().CheckFluxWebActif.DefinitValeur(0);
    s().SliderVolumeFluxWeb[0].DefinitValeur(10);
    s().CheckFluxWebActif.DefinitValeur(1);
    voisins.audio.typesSortie[1] = 2;
    s().SliderVolumeFluxWeb[0].DefinitValeur(11);
    voisins.audio.typesSortie[1] = 1;
    voisins.audio.streamFluxWeb = -1;
    s().SliderVolumeFluxWeb[0].DefinitValeur(12);
    // The first two moves stop before the search: page off, then output type 2 instead of 1. The
    // third gets as far as the search, receives -1 and sets no volume, hence a single entry.
    EXPECT_EQ(voisins.journal.appels, QStringList{"RechercheStreamLibre(1,1)"});
    EXPECT_TRUE(s().SliderVolumeFluxWeb[0].Texte().isEmpty());
}

} // namespace
