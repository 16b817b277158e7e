// The settings window's "Convert" tab on temporary settings files: its load with every default, the
// options and sliders it refuses, its save of the twelve keys, the flags its changes raise, and the
// converter's version or the effects disabled, shown in the real window.

#include "carts/services_cartouches.h"
#include "conversion/installation_conversion.h"
#include "conversion/reglages_conversion.h"
#include "fixture_setup.h"
#include "foundation/convertisseur.h"
#include "foundation/fichiers_ini.h"
#include "settings/fenetre_setup.h"
#include "settings/voisins_setup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

namespace {

// Runs the real settings window against temporary settings files and checks what its conversion
// tab loads, shows and saves. A test stores keys with Ecrit, calls Ouvre to build the window and
// load the page, then finds controls by object name and compares them, or reads the file back with
// Lit. The values also live in shared objects outside the window, such as
// ReglagesConversionCourants, so a change to a control shows there before any save. Since those
// objects outlast a window, TearDown resets them, and a test that opens twice carries them over.
class PageConvert : public TestSetup {
protected:
    // The base fixture is set up first, then the conversion service that Ouvre reaches through
    // Voisin.
    void SetUp() override {
        TestSetup::SetUp();
        InstalleConversion();
    }
    void TearDown() override {
        // The window goes first, while the service and settings it works with are still in place.
        // The shared values are then put back to their defaults so the next test does not inherit
        // them, and the base fixture is taken down last.
        fenetre.reset();
        InstalleVoisin<ConversionSetup>(nullptr);
        ReglagesConversionCourants() = {};
        EtatPageConvertCourant() = {};
        CheckToujoursConvertir = false;
        TestSetup::TearDown();
    }
    // The window, then its load as the settings window runs it.
    void Ouvre() {
        // A second call in the same test replaces the window but leaves the shared settings as
        // they are.
        fenetre = std::make_unique<FenetreSetup>(s());
        // While this flag is up, changes to the controls do not mark the page as modified. It must
        // come down after the load, or later clicks would go unnoticed.
        s().SetupEnChargement = true;
        Voisin<ConversionSetup>().InitSettingsConvert();
        Voisin<ConversionSetup>().InitRegister();
        s().SetupEnChargement = false;
    }
    template <class W> W* Controle(const char* nom) const {
        // The search needs both the object name and the widget type to match. A miss is reported
        // with its name, but the null pointer is still returned, and callers use it at once.
        W* w = fenetre->findChild<W*>(QString::fromLatin1(nom));
        EXPECT_NE(w, nullptr) << nom;
        return w;
    }
    static QString Lit(const char* section, const char* cle) {
        // The fallback text differs from the values the tests expect, so a key that was never
        // written cannot pass for one saved with an empty or default value.
        return LectureIni(FichierPrincipal(), QString::fromLatin1(section), QString::fromLatin1(cle),
                          QStringLiteral("(none)"));
    }
    std::unique_ptr<FenetreSetup> fenetre;
};

TEST_F(PageConvert, AnEmptyFileLoadsTheDefaultsIntoTheTabOfTheWindow) {
    // Points the converter at a path with nothing there, so the version label keeps its design
    // text.
    CheminConvertisseurReglage = QStringLiteral("C:\\Outils\\absent");
    Ouvre();
    QTabWidget* onglets = fenetre->Onglets();
    EXPECT_EQ(onglets->tabText(onglets->count() - 1), "Convert");
    EXPECT_FALSE(Controle<QCheckBox>("CheckToujoursConvertir")->isChecked());
    EXPECT_FALSE(Controle<QCheckBox>("CheckEffectActif_0")->isChecked());
    EXPECT_FALSE(Controle<QCheckBox>("CheckEffectActif_1")->isChecked());
    EXPECT_EQ(Controle<QLineEdit>("TexteEffetCutSeuil_0")->text(), "-50");
    EXPECT_EQ(Controle<QLineEdit>("TexteEffetCutSeuil_1")->text(), "100");
    EXPECT_TRUE(Controle<QRadioButton>("OptionEffetTrim_0")->isChecked());
    EXPECT_TRUE(Controle<QRadioButton>("OptionEffetNormalise_0")->isChecked());
    EXPECT_EQ(Controle<QSlider>("SliderEffetNormalisation_0")->value(), 0);
    EXPECT_EQ(Controle<QSlider>("SliderEffetNormalisation_0")->minimum(), -40);
    EXPECT_EQ(Controle<QSlider>("SliderEffetNormalisation_1")->maximum(), 12);
    EXPECT_EQ(Controle<QSlider>("SliderEffetNormalisation_1")->pageStep(), 5);
    EXPECT_EQ(Controle<QLineEdit>("TexteEffetNormalisationMax")->text(), "8");
    EXPECT_EQ(Controle<QLabel>("LabelConvertVersion_1")->text(), "9") << "no converter: as designed";
    EXPECT_TRUE(Controle<QTabWidget>("SSTab4")->isEnabled());
    EXPECT_FALSE(s().ConvertModifie);
}

TEST_F(PageConvert, StoredValuesSelectTheirOptionsAndRefusedOnesAreReportedAndSkipped) {
    // Mixes accepted and refused values in one load. The thresholds are kept as raw text, while
    // option numbers, slider values and check boxes are read as numbers, so "-6x" survives and
    // "abc" leaves its slider at 0.
    Ecrit("Convert", "ToujoursConvertir", "1");
    Ecrit("Effet_Cut", "Silence", "1");
    Ecrit("Effet_Cut", "SeuildB", "-6x");
    Ecrit("Effet_Normalisation", "Nature", "3");
    Ecrit("Effet_Normalisation", "ValeurDesiree", "5");
    Ecrit("Effet_Normalisation", "ValeurFixe", "abc");
    Ecrit("Effet_Normalisation", "Active", "0.6");
    Ouvre();
    EXPECT_TRUE(CheckToujoursConvertir) << "the box is the carts' one value";
    EXPECT_TRUE(Controle<QCheckBox>("CheckToujoursConvertir")->isChecked());
    EXPECT_TRUE(Controle<QRadioButton>("OptionEffetTrim_1")->isChecked());
    EXPECT_TRUE(Controle<QRadioButton>("OptionEffetNormalise_3")->isChecked());
    EXPECT_EQ(Controle<QLineEdit>("TexteEffetCutSeuil_0")->text(), "-6x") << "the text as stored";
    EXPECT_EQ(Controle<QSlider>("SliderEffetNormalisation_0")->value(), 0) << "5 is out of -40 to 0";
    EXPECT_EQ(Controle<QSlider>("SliderEffetNormalisation_1")->value(), 0);
    EXPECT_TRUE(Controle<QCheckBox>("CheckEffectActif_1")->isChecked()) << "0.6 rounds to 1";
    EXPECT_EQ(ReglagesConversionCourants().nature, 3);

    // The shared settings are not reset between the two openings, so the 1 from the first load is
    // what a refused 4 leaves in place.
    Ecrit("Effet_Cut", "Silence", "4");
    Ouvre();
    EXPECT_FALSE(Controle<QRadioButton>("OptionEffetTrim_0")->isChecked());
    EXPECT_TRUE(Controle<QRadioButton>("OptionEffetTrim_1")->isChecked()) << "4 is refused: as it was";
}

TEST_F(PageConvert, AClickMarksThePageAndTheSaveWritesTheTwelveKeysLeavingAGroupWithNoSelection) {
    // Stored so that the save can be seen to leave it alone: the mode is cleared further down, and
    // the file must still hold 2 afterwards.
    Ecrit("Effet_Normalisation", "Nature", "2");
    Ouvre();
    EXPECT_FALSE(s().ConvertModifie);
    Controle<QCheckBox>("CheckEffectActif_0")->click();
    EXPECT_TRUE(s().ConvertModifie);
    EXPECT_FALSE(s().SetupModifie) << "the page's own flag, not the general one";
    EXPECT_EQ(ReglagesConversionCourants().cutActif, 1) << "changes take effect at once";
    Controle<QRadioButton>("OptionEffetTrim_1")->click();
    // Setting the value in code is enough here, because a slider emits valueChanged for that as
    // well as for a drag.
    Controle<QSlider>("SliderEffetNormalisation_1")->setValue(-7);
    Controle<QLineEdit>("TexteEffetNormalisationMax")->setText("10");
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the test emits
    // the signal itself.
    Controle<QLineEdit>("TexteEffetNormalisationMax")->textEdited("10");
    ReglagesConversionCourants().nature = -1; // no mode selected
    // A successful save also clears the page's flag, which the next line checks.
    EXPECT_TRUE(Voisin<ConversionSetup>().SaveSettingsConvert());
    EXPECT_FALSE(s().ConvertModifie);
    // Keys missing from the file beforehand are expected too: the thresholds -50 and 100 are the
    // load's defaults, written out although nobody touched them. Nature is the exception, still
    // the 2 stored at the start.
    const struct {
        const char *section, *cle, *valeur;
    } attendu[] = {{"Convert", "ToujoursConvertir", "0"},
                   {"Effet_Cut", "Active", "1"},
                   {"Effet_Cut", "Debut", "0"},
                   {"Effet_Cut", "Fin", "0"},
                   {"Effet_Cut", "SeuildB", "-50"},
                   {"Effet_Cut", "SeuilDuree", "100"},
                   {"Effet_Cut", "Silence", "1"},
                   {"Effet_Normalisation", "Active", "0"},
                   {"Effet_Normalisation", "Nature", "2"},
                   {"Effet_Normalisation", "ValeurDesiree", "0"},
                   {"Effet_Normalisation", "ValeurFixe", "-7"},
                   {"Effet_Normalisation", "ValeurMax", "10"}};
    for (const auto& a : attendu)
        EXPECT_EQ(Lit(a.section, a.cle), QString::fromLatin1(a.valeur)) << a.section << "/" << a.cle;

    // A change made while the window loads marks nothing.
    s().SetupEnChargement = true;
    // The click does toggle the box; just the marking is held back by the flag.
    Controle<QCheckBox>("CheckEffetCutFin")->click();
    s().SetupEnChargement = false;
    EXPECT_FALSE(s().ConvertModifie);
}

TEST_F(PageConvert, TheConverterFoundShowsItsVersionOrDisablesTheEffects) {
    // The command-line form: ffmpeg's own first line.
    Ouvre();
    EXPECT_TRUE(Controle<QLabel>("LabelConvertVersion_1")->text().startsWith("ffmpeg version"));
    EXPECT_TRUE(Controle<QTabWidget>("SSTab4")->isEnabled());
    // The automation form alone: no effects, the label as designed.
    EtatPageConvertCourant() = {};
    CheminConvertisseurReglage = QStringLiteral("C:\\Outils\\absent");
    ConvertisseurAutomationPresent = true;
    Ouvre();
    EXPECT_EQ(Controle<QLabel>("LabelConvertVersion_1")->text(), "9");
    // Disabled because the automation form is the one converter found. With no converter at all,
    // as in the first test, the same tab stays enabled.
    EXPECT_FALSE(Controle<QTabWidget>("SSTab4")->isEnabled());
}

} // namespace
