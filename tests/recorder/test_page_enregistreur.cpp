// The card recorder's settings page: loaded from settings files with no key, every key, and indexes out
// of range; kept consistent by its compression and trigger handlers; marked as changed only outside the
// window's load; saved and read back by Python's configparser.

#include "foundation/chemins.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "mur_demo.h"
#include "recorder/installation_enregistreur.h"
#include "recorder/page_enregistreur.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"
#include "support/ini_python.h"

#include <QJsonObject>

namespace {

// Checks the card recorder's settings in both directions, from the INI file to the page's controls
// and back. The controls live in the shared ::Setup() form, while the load and the save are
// reached through Voisin<EnregistreurSetup>(). A test writes keys with Ecrit, loads with Charge
// and compares the whole page as the one string built by Page. SetupEnChargement tells a change
// made by the load from a user's change, and RecorderModifie remembers the latter until a save
// clears it.
const QString Format = QStringLiteral("Recorder_ZEDOvuda_RecordFormat");
const QString Depart = QStringLiteral("Recorder_ZEDOvuda_StartCondition");
const QString Ecrasement = QStringLiteral("Recorder_ZEDOvuda_OverWrite");

class PageEnregistreur : public MurSansBase {
protected:
    void SetUp() override {
        MurSansBase::SetUp();
        // The test of indexes out of range counts log lines, so logging has to be on before the
        // page is loaded.
        LogActif = true;
        InstalleEnregistreur();
        DossierSettings();
    }
    // ASSERT_TRUE returns only from this helper. A failed write marks the test as failed, but the
    // calling test carries on with its next line.
    static void Ecrit(const QString& section, const QString& cle, const QString& valeur) {
        ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
    }
    // The page as the settings window loads it.
    static void Charge() {
        FrmSetup& s = ::Setup();
        // The flag must be up for the whole load, since filling the controls would otherwise mark
        // the page as changed. It must come down afterwards so that later edits do count.
        s.SetupEnChargement = true;
        Voisin<EnregistreurSetup>().InitSettingsRecorder();
        s.SetupEnChargement = false;
    }
    // Joins the page's fields with '|' in a fixed order, which the expected strings must follow.
    // Combos give their text and option groups the number chosen, with -1 when none is.
    static QString Page() {
        const FrmSetup& s = ::Setup();
        return QStringList{s.ComboRecordFormatCompression.Texte(),
                           s.ComboRecordFormatLayer.Texte(),
                           s.ComboRecordFormatBitRate.Texte(),
                           s.ComboRecordFormatFrequence.Texte(),
                           QString::number(s.OptionRecorderStartCondition.Choisi()),
                           s.ComboRecorderStartConditionOnStart.Texte(),
                           s.ComboRecorderStartConditionSeuilStart.Texte(),
                           s.ComboRecorderStartConditionSeuilEnd.Texte(),
                           s.TexteRecorderStartConditionStartDuration.Texte(),
                           s.TexteRecorderStartConditionEndDuration.Texte(),
                           QString::number(s.OptionRecorderOverWrite.Choisi()),
                           s.TexteRecorderStartPos.Texte(),
                           s.TexteRecorderEndPos.Texte(),
                           s.TexteRecorderStartPosCut.Texte()}
            .join(u'|');
    }
};

TEST_F(PageEnregistreur, AFileWithoutKeysGivesThePagesDefaults) {
    Charge();
    EXPECT_EQ(Page(), QString::fromUtf8("MPEG|Layer 2|256|48000|1|Manuel|-50|-50|0|0|1|0|0|0"));
    EXPECT_FALSE(::Setup().RecorderModifie) << "the load marks nothing";
    EXPECT_TRUE(::Setup().ComboRecordFormatLayer.Active());
    EXPECT_EQ(::Setup().Label5[2].Texte(), "KBits/s");
    EXPECT_FALSE(::Setup().ComboRecorderStartConditionSeuilStart.Active()) << "Manuel: no threshold";
    EXPECT_TRUE(::Setup().TexteRecorderStartPos.Active());
}

TEST_F(PageEnregistreur, EveryKeyIsLoadedAndTheTriggerRuleHoldsAfterTheLoad) {
    // The thresholds are list indexes: 3 reads as -70 and 0 as -40, where the default -50 is index
    // 1. Durations and positions are plain text, so "abc" and "-5" come through the load
    // unchanged.
    const std::pair<const char*, const char*> depart[] = {
        {"Condition", "2"},    {"Declenchement", "1"},   {"StartThreshold", "3"},
        {"EndThreshold", "0"}, {"StartDuration", "500"}, {"EndDuration", "abc"},
        {"StartPos", "100"},   {"EndPos", "-5"},         {"StartPosCut", "7"}};
    for (auto [cle, valeur] : depart)
        Ecrit(Depart, QString::fromLatin1(cle), QString::fromLatin1(valeur));
    // Compression 1 is loaded together with a bit rate index of 0, which in the linear list is the
    // single entry 16. Frequency index 1 is 44100.
    for (auto [cle, valeur] :
         {std::pair{"Compression", "1"}, {"Layer", "1"}, {"BitRate", "0"}, {"Frequency", "1"}})
        Ecrit(Format, QString::fromLatin1(cle), QString::fromLatin1(valeur));
    // Mode 3 exists, but Declenchement 1 above selects the automatic start, which excludes it. The
    // loaded page must therefore show 1.
    Ecrit(Ecrasement, QStringLiteral("Condition"), QStringLiteral("3"));
    Charge();
    // A replace mode cannot go with the threshold start: the load gives erasing, as the handler would.
    EXPECT_EQ(Page(),
              QString::fromUtf8("Linéaire|Layer 3|16|44100|2|Automatique|-70|-40|500|abc|1|100|-5|7"));
    EXPECT_FALSE(::Setup().ComboRecordFormatLayer.Active()) << "linear: no layer";
    EXPECT_EQ(::Setup().Label5[2].Texte(), "Bits");
    EXPECT_FALSE(::Setup().OptionRecorderOverWrite.ActiveElement(3));
    EXPECT_TRUE(::Setup().ComboRecorderStartConditionSeuilStart.Active());
    EXPECT_FALSE(::Setup().RecorderModifie);
}

TEST_F(PageEnregistreur, IndexesOutOfRangeAreLoggedAndLeaveTheControlAsItWas) {
    // Three keys, each outside its control's range: 7, 9 and -4. The controls have had no
    // selection yet, so being left as they were means -1.
    Ecrit(Format, QStringLiteral("Layer"), QStringLiteral("7"));
    Ecrit(Depart, QStringLiteral("Condition"), QStringLiteral("9"));
    Ecrit(Ecrasement, QStringLiteral("Condition"), QStringLiteral("-4"));
    Charge();
    EXPECT_EQ(::Setup().ComboRecordFormatLayer.ListIndex(), -1);
    EXPECT_EQ(::Setup().OptionRecorderStartCondition.Choisi(), -1);
    EXPECT_EQ(::Setup().OptionRecorderOverWrite.Choisi(), -1);
    // One log line for each refused key, and none for the keys that are simply absent and take
    // their defaults.
    EXPECT_EQ(ListeLog().Items().filter("FrmSetup:InitSettingsRecorder").size(), 3);
    EXPECT_EQ(::Setup().ComboRecordFormatFrequence.Texte(), "48000") << "the load goes on";
}

TEST_F(PageEnregistreur, TheHandlersKeepThePageConsistentAndMarkItChanged) {
    // The load comes first because it fills the lists and leaves RecorderModifie down. The changes
    // after it are made outside a load, so their handlers mark the page.
    Charge();
    FrmSetup& s = ::Setup();
    s.OptionRecorderOverWrite.Definit(4);
    EXPECT_TRUE(s.RecorderModifie);
    // Lowered by hand so that the check after the trigger's change proves that this change raises
    // the flag too.
    s.RecorderModifie = false;
    s.ComboRecorderStartConditionOnStart.DefinitListIndex(1);
    EXPECT_EQ(s.OptionRecorderOverWrite.Choisi(), 1) << "a replace mode gives way to erasing";
    EXPECT_FALSE(s.OptionRecorderOverWrite.ActiveElement(4));
    EXPECT_TRUE(s.RecorderModifie);
    s.ComboRecordFormatCompression.DefinitListIndex(1);
    // Linear sound replaces the list of bit rates with the single entry 16 and selects it. Going
    // back to MPEG must refill the list and select 256, the same rate as the load's default.
    EXPECT_EQ(s.ComboRecordFormatBitRate.Items(), QStringList{"16"});
    EXPECT_EQ(s.ComboRecordFormatBitRate.ListIndex(), 0);
    s.ComboRecordFormatCompression.DefinitListIndex(0);
    EXPECT_EQ(s.ComboRecordFormatBitRate.Texte(), "256");
    EXPECT_FALSE(s.SetupModifie) << "the page has its own flag";
}

TEST_F(PageEnregistreur, TheSaveIsReadBackByConfigparser) {
    Charge();
    FrmSetup& s = ::Setup();
    s.ComboRecordFormatCompression.DefinitListIndex(1);
    s.TexteRecorderStartConditionStartDuration.DefinitTexte(QStringLiteral("250"));
    s.OptionRecorderStartCondition.Definit(0);
    // Clears the selection, to show that an empty list selection is written as -1 and is not
    // skipped.
    s.ComboRecordFormatFrequence.DefinitListIndex(-1);
    ASSERT_TRUE(s.RecorderModifie);
    EXPECT_TRUE(Voisin<EnregistreurSetup>().SaveSettingsRecorder());
    EXPECT_FALSE(s.RecorderModifie);
    // A second, independent parser reads the file from its native path, so an error shared by the
    // program's own INI writer and reader would still show.
    const QJsonObject lu = LuParConfigparser(CheminNatif(NomFichierSettings()).value_or(QString()));
    const QJsonObject format = lu.value(Format).toObject(), depart = lu.value(Depart).toObject();
    EXPECT_EQ(format.value("Compression").toString(), "1");
    EXPECT_EQ(format.value("BitRate").toString(), "0");
    EXPECT_EQ(format.value("Frequency").toString(), "-1") << "nothing selected";
    EXPECT_EQ(depart.value("Condition").toString(), "0");
    EXPECT_EQ(depart.value("StartDuration").toString(), "250");
    // What is saved is the position in the list, not the text: 1 stands for the threshold -50.
    EXPECT_EQ(depart.value("StartThreshold").toString(), "1");
    EXPECT_EQ(depart.value("StartPosCut").toString(), "0");
    EXPECT_EQ(lu.value(Ecrasement).toObject().value("Condition").toString(), "1");
}

TEST_F(PageEnregistreur, NothingSelectedIsSavedAsMinusOneAndNoOptionKey) {
    // A value already in the file tells a key that is left alone from one that is overwritten: it
    // must still be 3 after the save.
    Ecrit(Ecrasement, QStringLiteral("Condition"), QStringLiteral("3"));
    // The store as created: no list item and no option chosen.
    EXPECT_TRUE(Voisin<EnregistreurSetup>().SaveSettingsRecorder());
    EXPECT_EQ(LectureIni(NomFichierSettings(), Format, QStringLiteral("Layer"), {}), "-1");
    EXPECT_EQ(LectureIni(NomFichierSettings(), Depart, QStringLiteral("Condition"), QStringLiteral("<none>")),
              "<none>");
    EXPECT_EQ(LectureIni(NomFichierSettings(), Ecrasement, QStringLiteral("Condition"), {}), "3");
}

} // namespace
