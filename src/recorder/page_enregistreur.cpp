/*
 * Moves the recorder's settings between a page of the settings window and three sections of the
 * settings file. Loading gives each control its stored value or a default, then corrects a stored
 * trigger and overwrite mode that cannot work together. Saving goes the other way: it collects the
 * controls' values in one list and hands that list over in a single write. In between, handlers
 * tied to the controls enable what fits the current choice and raise the shared changed flag,
 * which saving lowers again.
 */
#include "recorder/page_enregistreur.h"

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/vb.h"
#include "settings/setup.h"

namespace {

// The key Condition stands in both Depart and Ecrasement, so only the section keeps the start
// condition and the overwrite mode apart.
const QString Format = QStringLiteral("Recorder_ZEDOvuda_RecordFormat");
const QString Depart = QStringLiteral("Recorder_ZEDOvuda_StartCondition");
const QString Ecrasement = QStringLiteral("Recorder_ZEDOvuda_OverWrite");

// A control filled while the window loads must not count as a user's change, hence the test on
// SetupEnChargement.
void Marque() {
    FrmSetup& s = Setup();
    if (!s.SetupEnChargement) s.RecorderModifie = true;
}

QString Lit(const QString& section, const QString& cle, const QString& defaut) {
    return LectureIni(NomFichierSettings(), section, cle, defaut);
}

int16_t Indice(const QString& texte) {
    return int16_t(Val(texte));
}

// Replace group: overwrite options 3 and 4 with their boxes and labels; threshold group: the two
// lists, the two durations and their labels.
void ActiveGroupes(bool manuel) {
    // The two groups are exact opposites: a manual start opens the replace controls and closes the
    // threshold ones, and a threshold start does the reverse.
    FrmSetup& s = Setup();
    for (int i : {3, 4})
        s.OptionRecorderOverWrite.DefinitActiveElement(i, manuel);
    for (Controle* c :
         {static_cast<Controle*>(&s.TexteRecorderStartPos), static_cast<Controle*>(&s.TexteRecorderEndPos),
          static_cast<Controle*>(&s.TexteRecorderStartPosCut)})
        c->DefinitActive(manuel);
    for (int i = 4; i <= 6; ++i)
        s.Label5[size_t(i)].DefinitActive(manuel);
    // This list mixes combo boxes and text boxes; the casts to the common base give it the single
    // element type a braced range needs.
    for (Controle* c : {static_cast<Controle*>(&s.ComboRecorderStartConditionSeuilStart),
                        static_cast<Controle*>(&s.ComboRecorderStartConditionSeuilEnd),
                        static_cast<Controle*>(&s.TexteRecorderStartConditionStartDuration),
                        static_cast<Controle*>(&s.TexteRecorderStartConditionEndDuration)})
        c->DefinitActive(!manuel);
    for (int i = 7; i <= 10; ++i)
        s.Label5[size_t(i)].DefinitActive(!manuel);
}

} // namespace

void ComboRecordFormatCompression_Click() {
    Procedure p(QStringLiteral("FrmSetup:ComboRecordFormatCompression_Click"));
    FrmSetup& s = Setup();
    const int index = s.ComboRecordFormatCompression.ListIndex();
    // An index outside 0 and 1, such as no selection, leaves the dependent controls as they were,
    // yet still counts as a change.
    if (index == 0 || index == 1) {
        const bool mpeg = index == 0;
        p.Etape(10, [&] {
            s.Label5[1].DefinitActive(mpeg);
            s.Label5[2].Definit(mpeg ? QStringLiteral("KBits/s") : QStringLiteral("Bits"),
                                s.Label5[2].Couleur());
            s.ComboRecordFormatLayer.DefinitActive(mpeg);
            // The list is refilled with one value, 256 for MPEG or 16 otherwise, and must be
            // filled before entry 0 can be selected.
            Remplit(s.ComboRecordFormatBitRate, {mpeg ? QStringLiteral("256") : QStringLiteral("16")});
            s.ComboRecordFormatBitRate.DefinitListIndex(0);
        });
    }
    Marque();
}

void ComboRecorderStartConditionOnStart_Click() {
    Procedure p(QStringLiteral("FrmSetup:ComboRecorderStartConditionOnStart_Click"));
    FrmSetup& s = Setup();
    // Entry 0 is the manual start; every other index, even -1 for no selection, is handled as a
    // threshold start.
    const bool manuel = s.ComboRecorderStartConditionOnStart.ListIndex() == 0;
    p.Etape(10, [&] { ActiveGroupes(manuel); });
    p.Etape(20, [&] {
        // A replace mode cannot follow a threshold start: the page offers erasing instead.
        const int choisi = s.OptionRecorderOverWrite.Choisi();
        if (!manuel && (choisi == 3 || choisi == 4)) s.OptionRecorderOverWrite.Definit(1);
    });
    Marque();
}

void InitSettingsRecorder() {
    Procedure p(QStringLiteral("FrmSetup:InitSettingsRecorder"));
    FrmSetup& s = Setup();
    // Compression stands first because its click handler refills the bit rate list and selects
    // entry 0: were that handler to run after BitRate was set, the stored bit rate would be lost.
    const std::pair<const char*, ControleCombo*> formats[] = {
        {"Compression", &s.ComboRecordFormatCompression},
        {"Layer", &s.ComboRecordFormatLayer},
        {"BitRate", &s.ComboRecordFormatBitRate},
        {"Frequency", &s.ComboRecordFormatFrequence}};
    int ligne = 10;
    // The steps are numbered 10 to 13 here, below the fixed 20 that follows; a longer table must
    // not run into it.
    for (const auto& [cle, combo] : formats)
        p.Etape(ligne++, [&, cle = cle, combo = combo] {
            combo->DefinitListIndex(Indice(Lit(Format, QString::fromLatin1(cle), QStringLiteral("0"))));
        });
    p.Etape(20, [&] {
        s.OptionRecorderStartCondition.Definit(
            Indice(Lit(Depart, QStringLiteral("Condition"), QStringLiteral("1"))));
    });
    const std::pair<const char*, ControleCombo*> seuils[] = {
        {"Declenchement", &s.ComboRecorderStartConditionOnStart},
        {"StartThreshold", &s.ComboRecorderStartConditionSeuilStart},
        {"EndThreshold", &s.ComboRecorderStartConditionSeuilEnd}};
    ligne = 30;
    for (const auto& [cle, combo] : seuils) {
        // Without stored keys the trigger falls to 0, the manual start, while both threshold lists
        // select their second entry.
        const QString defaut =
            combo == &s.ComboRecorderStartConditionOnStart ? QStringLiteral("0") : QStringLiteral("1");
        p.Etape(ligne++, [&, cle = cle, combo = combo] {
            combo->DefinitListIndex(Indice(Lit(Depart, QString::fromLatin1(cle), defaut)));
        });
    }
    p.Etape(40, [&] {
        s.TexteRecorderStartConditionStartDuration.DefinitTexte(
            Lit(Depart, QStringLiteral("StartDuration"), QStringLiteral("0")));
    });
    p.Etape(41, [&] {
        s.TexteRecorderStartConditionEndDuration.DefinitTexte(
            Lit(Depart, QStringLiteral("EndDuration"), QStringLiteral("0")));
    });
    p.Etape(50, [&] {
        s.OptionRecorderOverWrite.Definit(
            Indice(Lit(Ecrasement, QStringLiteral("Condition"), QStringLiteral("1"))));
    });
    // A replace mode stored with the threshold start would be used though the page disables it.
    p.Etape(55, [&] {
        // Needs both the trigger from the steps at 30 and the mode from step 50, so it has to come
        // after them. Example: trigger 1 with stored mode 4 loads as mode 1, while mode 2 stays.
        const int choisi = s.OptionRecorderOverWrite.Choisi();
        if (s.ComboRecorderStartConditionOnStart.ListIndex() != 0 && (choisi == 3 || choisi == 4))
            s.OptionRecorderOverWrite.Definit(1);
    });
    const std::pair<const char*, ControleTexte*> positions[] = {{"StartPos", &s.TexteRecorderStartPos},
                                                                {"EndPos", &s.TexteRecorderEndPos},
                                                                {"StartPosCut", &s.TexteRecorderStartPosCut}};
    ligne = 60;
    // The positions are kept in the start condition's section although they serve the overwrite
    // modes; SaveSettingsRecorder uses the same section, and the two must stay in step.
    for (const auto& [cle, texte] : positions)
        p.Etape(ligne++, [&, cle = cle, texte = texte] {
            texte->DefinitTexte(Lit(Depart, QString::fromLatin1(cle), QStringLiteral("0")));
        });
}

bool SaveSettingsRecorder() {
    Procedure p(QStringLiteral("FrmSetup:SaveSettingsRecorder"));
    FrmSetup& s = Setup();
    QList<CleIni> cles;
    // Lists are saved by position, not by wording, so inserting or reordering entries would change
    // what existing settings files mean.
    auto indice = [](const ControleCombo& c) { return QString::number(c.ListIndex()); };
    p.Etape(10, [&] {
        cles << CleIni{Format, QStringLiteral("Compression"), indice(s.ComboRecordFormatCompression)}
             << CleIni{Format, QStringLiteral("Layer"), indice(s.ComboRecordFormatLayer)}
             << CleIni{Format, QStringLiteral("BitRate"), indice(s.ComboRecordFormatBitRate)}
             << CleIni{Format, QStringLiteral("Frequency"), indice(s.ComboRecordFormatFrequence)};
        // With no option chosen Choisi is negative; the key is then left out of the batch rather
        // than written as a negative index.
        if (s.OptionRecorderStartCondition.Choisi() >= 0)
            cles << CleIni{Depart, QStringLiteral("Condition"),
                           QString::number(s.OptionRecorderStartCondition.Choisi())};
        cles << CleIni{Depart, QStringLiteral("Declenchement"), indice(s.ComboRecorderStartConditionOnStart)}
             << CleIni{Depart, QStringLiteral("StartThreshold"),
                       indice(s.ComboRecorderStartConditionSeuilStart)}
             << CleIni{Depart, QStringLiteral("EndThreshold"), indice(s.ComboRecorderStartConditionSeuilEnd)}
             << CleIni{Depart, QStringLiteral("StartDuration"),
                       s.TexteRecorderStartConditionStartDuration.Texte()}
             << CleIni{Depart, QStringLiteral("EndDuration"),
                       s.TexteRecorderStartConditionEndDuration.Texte()};
        if (s.OptionRecorderOverWrite.Choisi() >= 0)
            cles << CleIni{Ecrasement, QStringLiteral("Condition"),
                           QString::number(s.OptionRecorderOverWrite.Choisi())};
        cles << CleIni{Depart, QStringLiteral("StartPos"), s.TexteRecorderStartPos.Texte()}
             << CleIni{Depart, QStringLiteral("EndPos"), s.TexteRecorderEndPos.Texte()}
             << CleIni{Depart, QStringLiteral("StartPosCut"), s.TexteRecorderStartPosCut.Texte()};
    });
    bool ecrit = false;
    p.Etape(20, [&] { ecrit = EcritureIniLot(NomFichierSettings(), cles); });
    s.RecorderModifie = false;
    return ecrit;
}

void BranchePageEnregistreur() {
    FrmSetup& s = Setup();
    s.ComboRecordFormatCompression.SurClick = ComboRecordFormatCompression_Click;
    s.ComboRecorderStartConditionOnStart.SurClick = ComboRecorderStartConditionOnStart_Click;
    // No other control on the page is adjusted from these lists, so they only raise the changed
    // flag.
    for (ControleCombo* c :
         {&s.ComboRecorderStartConditionSeuilEnd, &s.ComboRecorderStartConditionSeuilStart,
          &s.ComboRecordFormatBitRate, &s.ComboRecordFormatFrequence, &s.ComboRecordFormatLayer})
        c->SurClick = Marque;
    s.OptionRecorderOverWrite.SurClick = [](int) { Marque(); };
    s.OptionRecorderStartCondition.SurClick = [](int) { Marque(); };
    for (ControleTexte* t :
         {&s.TexteRecorderEndPos, &s.TexteRecorderStartConditionEndDuration,
          &s.TexteRecorderStartConditionStartDuration, &s.TexteRecorderStartPos, &s.TexteRecorderStartPosCut})
        t->SurChange = Marque;
}
