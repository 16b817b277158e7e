// The save of the main settings file: what it writes, in which order and form, what it leaves as it
// is, and what a failed write does.

#include "fixture_setup.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "settings/lot_setup.h"
#include "settings/tables_setup.h"
#include "support/doublures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <functional>

namespace {

// Every member that the save writes, as "name=value" lines, for comparing two stores.
QStringList Photo(const FrmSetup& s, const AudioEspion& audio) {
    // The list is flat and in a fixed order, because the round-trip test compares two of them
    // position by position. Each line carries the member's name, so a mismatch shows which member
    // was lost. A member added to the save needs a line here and a value in ChangeTout, or the
    // round trip says nothing about it.
    QStringList l;
    auto n = [&](const QString& nom, const QString& valeur) { l << nom + '=' + valeur; };
    // The index is glued to the name without a separator, so a name that already ends in a number
    // needs its own: "CheckStream1_" with index 2 gives "CheckStream1_2=...". The generic
    // parameter lets one lambda serve arrays of different lengths.
    auto cases = [&](const QString& nom, const auto& tableau) {
        for (std::size_t i = 0; i < tableau.size(); ++i)
            n(nom + QString::number(i), QString::number(tableau[i].Valeur()));
    };
    // Combos are compared by selected position, with -1 for no selection, and not by displayed
    // text. The few whose text is what counts go through Texte() instead.
    auto combos = [&](const QString& nom, const auto& tableau) {
        for (std::size_t i = 0; i < tableau.size(); ++i)
            n(nom + QString::number(i), QString::number(tableau[i].ListIndex()));
    };
    auto textes = [&](const QString& nom, const auto& tableau) {
        for (std::size_t i = 0; i < tableau.size(); ++i)
            n(nom + QString::number(i), tableau[i].Texte());
    };
    n("ComboStation", QString::number(s.ComboStation.ListIndex()));
    combos("ComboNatureTranche", s.ComboNatureTranche);
    for (int p = 0; p < 4; ++p)
        cases(QStringLiteral("CheckStream%1_").arg(p), s.CheckStream[p]);
    combos("ComboPipeNbTranches", s.ComboPipeNbTranches);
    combos("ComboModeFonctionnement", s.ComboModeFonctionnement);
    cases("CheckContactSurOnAir", s.CheckContactSurOnAir);
    combos("ComboContactOnAir", s.ComboContactOnAir);
    n("ComboNbTranches", QString::number(s.ComboNbTranches.ListIndex()));
    n("ComboNbCartouchesParTranche", s.ComboNbCartouchesParTranche.Texte());
    cases("CheckSortieNumerique", s.CheckSortieNumerique);
    combos("ComboSortieNumeriqueFormat", s.ComboSortieNumeriqueFormat);
    combos("ComboSortieNumeriqueClock", s.ComboSortieNumeriqueClock);
    combos("ComboClockNoBoardOut", s.ComboClockNoBoardOut);
    combos("ComboClockUEROut", s.ComboClockUEROut);
    for (int i = 0; i < 14; ++i)
        n(QStringLiteral("ListeComportement%1").arg(i), QString::number(s.ListeComportement.Selectionne(i)));
    // The bound is 3 although the list has a fourth entry. That one is not kept by the save, as
    // the case fourth_log_option_not_kept shows, so including it would make the round trip fail.
    for (int i = 0; i < 3; ++i)
        n(QStringLiteral("ListeOptionsLog%1").arg(i), QString::number(s.ListeOptionsLog.Selectionne(i)));
    n("TexteLogNbMaxlignes", s.TexteLogNbMaxlignes.Texte());
    cases("CheckSoundCopy", s.CheckSoundCopy);
    n("TexteDureeMaxCopieLocal", s.TexteDureeMaxCopieLocal.Texte());
    textes("TexteDossiers", s.TexteDossiers);
    n("ComboModeLink", QString::number(s.ComboModeLink.ListIndex()));
    cases("CheckRefreshAuto", s.CheckRefreshAuto);
    textes("ComboRefreshAuto", s.ComboRefreshAuto);
    cases("CheckMAJVersion", s.CheckMAJVersion);
    n("ComboFormatVersion", QString::number(s.ComboFormatVersion.ListIndex()));
    combos("ComboForcerCarteOut", s.ComboForcerCarteOut);
    n("ComboForcerCarteIn", QString::number(s.ComboForcerCarteIn.ListIndex()));
    // Key -1 holds the input levels, saved in LevelIn_00, and keys 0 to 3 hold the output levels,
    // saved in LevelOut_00 to LevelOut_03. The map is read with value() because audio is const
    // here; an entry that is not there still gives a line.
    for (int p = -1; p < 4; ++p) {
        const NiveauxSetup v = audio.niveaux.value(p);
        n(QStringLiteral("Niveaux%1").arg(p), QStringLiteral("%1 %2").arg(v.numerique).arg(v.analogique));
    }
    // The number of lines follows the number of items in the two lists. This is one reason why the
    // round trip checks that both lists have the same size before it compares them.
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < s.ListeFormats[f].NbItems(); ++i)
            n(QStringLiteral("ListeFormats%1_%2").arg(f).arg(i),
              QString::number(s.ListeFormats[f].Selectionne(i)));
    cases("CheckUsePCCodec", s.CheckUsePCCodec);
    n("TexteTailleBuffer", s.TexteTailleBuffer.Texte());
    n("ComboTramesParPeriode", s.ComboTramesParPeriode.Texte());
    n("ComboNatureIn", QString::number(s.ComboNatureIn.ListIndex()));
    // The recorder settings are globals and not members of the form. They are photographed with
    // the rest because the same save writes them, and a test that wants a fresh start must clear
    // them itself.
    n("PCXRecorder", QString::number(PCXRecorder[0]));
    const EnregDirectXRecorder& r = DirectXRecorder[0];
    n("DirectXRecorder", QStringLiteral("%1 %2 %3 %4 %5 %6")
                             .arg(r.Device)
                             .arg(r.Channel)
                             .arg(r.Format)
                             .arg(r.Quality)
                             .arg(r.LibQuality)
                             .arg(r.Characteristic));
    n("CheckNumeriqueIn", QString::number(s.CheckNumeriqueIn.Valeur()));
    n("ComboDigitalInputSource", QString::number(s.ComboDigitalInputSource.ListIndex()));
    n("ComboEntreeeNumeriqueClock", QString::number(s.ComboEntreeeNumeriqueClock.ListIndex()));
    n("ComboClockNoBoardIn", QString::number(s.ComboClockNoBoardIn.ListIndex()));
    n("ComboClockUERIn", QString::number(s.ComboClockUERIn.ListIndex()));
    n("OptionPreEcoute", QString::number(s.OptionPreEcoute.Choisi()));
    // Entry 0 is the one written as PreEcoute/Pipe. Entry 1 is a device list that is empty unless
    // a test fills it, so it is left to the case player_device_saved_with_its_name.
    n("ComboPipePreEcoute0", QString::number(s.ComboPipePreEcoute[0].ListIndex()));
    cases("CheckInfosOnAirPulsaires", s.CheckInfosOnAirPulsaires);
    cases("CheckInfosOnAirPulsairesArchiver", s.CheckInfosOnAirPulsairesArchiver);
    n("ComboModeStart", QString::number(s.ComboModeStart.ListIndex()));
    n("OptionModeContact", QString::number(s.OptionModeContact.Choisi()));
    n("CheckP8R8Presente", QString::number(s.CheckP8R8Presente.Valeur()));
    cases("CheckComportement", s.CheckComportement);
    cases("CheckPeriphContactImpulsion", s.CheckPeriphContactImpulsion);
    combos("ComboPeriphGPIO", s.ComboPeriphGPIO);
    cases("CheckCtrl", s.CheckCtrl);
    cases("CheckAlt", s.CheckAlt);
    cases("CheckShift", s.CheckShift);
    combos("ComboClavier", s.ComboClavier);
    cases("CheckToutCtrl", s.CheckToutCtrl);
    cases("CheckToutAlt", s.CheckToutAlt);
    cases("CheckToutShift", s.CheckToutShift);
    combos("ComboToutClavier", s.ComboToutClavier);
    cases("CheckGPIOAxia", s.CheckGPIOAxia);
    textes("TexteGPIOAxia", s.TexteGPIOAxia);
    cases("CheckGPIOWheatstone", s.CheckGPIOWheatstone);
    textes("TexteGPIOWheatstone", s.TexteGPIOWheatstone);
    cases("CheckRAMICART", s.CheckRAMICART);
    textes("TexteRAMICartII", s.TexteRAMICartII);
    cases("CheckComportemenWindows", s.CheckComportemenWindows);
    n("TexteRebootTemporisation", s.TexteRebootTemporisation.Texte());
    textes("TexteServeurHeure", s.TexteServeurHeure);
    textes("TexteUDPIPCibleAvertir", s.TexteUDPIPCibleAvertir);
    textes("TexteUDPPortCibleAvertir", s.TexteUDPPortCibleAvertir);
    textes("TexteUDPIPSource", s.TexteUDPIPSource);
    textes("TexteUDPPortSource", s.TexteUDPPortSource);
    cases("CheckReseau", s.CheckReseau);
    textes("TexteUDPIPCible", s.TexteUDPIPCible);
    textes("TexteUDPPortCible", s.TexteUDPPortCible);
    textes("TexteUDPSend", s.TexteUDPSend);
    textes("TexteFTPServeur", s.TexteFTPServeur);
    textes("TexteFTPNoPort", s.TexteFTPNoPort);
    textes("TexteFTPUser", s.TexteFTPUser);
    textes("TexteFTPPW", s.TexteFTPPW);
    combos("ComboFTPCnx", s.ComboFTPCnx);
    textes("TexteFTPDossier", s.TexteFTPDossier);
    return l;
}

// Every saved member away from its default (each array element its own value where it can).
void ChangeTout(FrmSetup& s, AudioEspion& audio) {
    s.ComboStation.DefinitListIndex(6);
    for (int p = 0; p < 4; ++p) {
        // Nature 1 is needed for the rest of the loop to reach the file. With nature 2 the stream
        // keys are left as they were, and with nature 0 or -1 the column count is written as 0, so
        // the values set below would not come back.
        s.ComboNatureTranche[p].DefinitListIndex(1);
        // Neighbouring pipes get opposite patterns: pipe 0 has 0,1,0,1 and pipe 1 has 1,0,1,0. A
        // save that mixed up the pipe and stream indexes by one step would show, which a uniform
        // value would hide.
        for (int j = 0; j < 4; ++j)
            s.CheckStream[p][j].DefinitValeur((p + j) % 2);
        s.ComboPipeNbTranches[p].DefinitListIndex(p + 1);
        s.ComboModeFonctionnement[p].DefinitListIndex(p % 3);
        s.CheckContactSurOnAir[p].DefinitValeur(p % 2);
        s.ComboContactOnAir[p].DefinitListIndex(20 + p);
        s.CheckSortieNumerique[p].DefinitValeur((p + 1) % 2);
        s.ComboSortieNumeriqueFormat[p].DefinitListIndex(1);
        s.ComboSortieNumeriqueClock[p].DefinitListIndex(10 + p);
        s.ComboClockNoBoardOut[p].DefinitListIndex(p + 2);
        // Counts down from 7 to 4 while the board number above counts up from 2 to 5, so the two
        // neighbouring keys of one pipe cannot be exchanged unnoticed.
        s.ComboClockUEROut[p].DefinitListIndex(7 - p);
        s.ComboForcerCarteOut[p].DefinitListIndex(4 - p);
        // These boxes reach the file only while audio.enregistre is true, so the caller has to set
        // it before the save.
        s.CheckUsePCCodec[p].DefinitValeur(p % 2);
        s.CheckContactSurOnAir[p].DefinitValeur(1);
        s.CheckInfosOnAirPulsaires[p].DefinitValeur(p % 2);
        s.CheckInfosOnAirPulsairesArchiver[p].DefinitValeur((p + 1) % 2);
        s.TexteUDPIPSource[p].DefinitTexte(QStringLiteral("10.1.0.%1").arg(p));
        s.TexteUDPPortSource[p].DefinitTexte(QStringLiteral("20%1").arg(p));
        s.TexteFTPServeur[p].DefinitTexte(QStringLiteral("ftp%1.example").arg(p));
        s.TexteFTPNoPort[p].DefinitTexte(QStringLiteral("21%1").arg(p));
        s.TexteFTPUser[p].DefinitTexte(QStringLiteral("user%1").arg(p));
        // The file holds an encoded form of the password, so this value also checks that decoding
        // at load gives back the same text, space included.
        s.TexteFTPPW[p].DefinitTexte(QStringLiteral("secret %1").arg(p));
        s.ComboFTPCnx[p].DefinitListIndex(p % 2);
        s.TexteFTPDossier[p].DefinitTexte(QStringLiteral("/in/%1").arg(p));
        audio.devicesDirectX[p] = static_cast<int16_t>(p + 3);
        audio.devicesPCX[p] = static_cast<int16_t>(p + 5);
        // Each pipe gets its own pair, for example -5 and 16.1 for pipe 2. The fractional part
        // makes the value pass through the decimal text of TexteNiveauIni and back.
        audio.niveaux[p] = NiveauxSetup{-3.0f - p, 18.1f - p};
    }
    audio.niveaux[-1] = NiveauxSetup{-12.5f, 6.0f};
    s.ComboNbTranches.DefinitListIndex(2);
    s.ComboNbCartouchesParTranche.DefinitListIndex(4);
    // Selects items 0, 3, 6, 9 and 12 and clears the others explicitly, so the result does not
    // depend on which items the load had selected.
    for (int i = 0; i < 14; ++i)
        s.ListeComportement.DefinitSelectionne(i, i % 3 == 0);
    // Gives on, off, on for the three options that are saved. The fourth is not touched, since it
    // would not survive the save.
    for (int i = 0; i < 3; ++i)
        s.ListeOptionsLog.DefinitSelectionne(i, i != 1);
    s.TexteLogNbMaxlignes.DefinitTexte("350");
    s.CheckSoundCopy[0].DefinitValeur(0);
    s.TexteDureeMaxCopieLocal.DefinitTexte("420");
    for (int i = 0; i < 5; ++i)
        s.TexteDossiers[i].DefinitTexte(QStringLiteral("D:\\Dossier %1\\").arg(i));
    s.ComboModeLink.DefinitListIndex(1);
    s.CheckRefreshAuto[0].DefinitValeur(0);
    s.ComboRefreshAuto[1].DefinitTexte("17");
    s.ComboRefreshAuto[3].DefinitTexte("59");
    s.CheckMAJVersion[0].DefinitValeur(1);
    s.CheckMAJVersion[2].DefinitValeur(1);
    s.ComboFormatVersion.DefinitListIndex(4);
    s.ComboForcerCarteIn.DefinitListIndex(3);
    // The key test shows a default mask of 010000 for both lists. From there, list 0 becomes
    // 110000 and list 1 becomes 000001, so the two masks differ from the default and from each
    // other.
    s.ListeFormats[0].DefinitSelectionne(0, true);
    s.ListeFormats[1].DefinitSelectionne(5, true);
    s.ListeFormats[1].DefinitSelectionne(1, false);
    s.TexteTailleBuffer.DefinitTexte("750");
    s.ComboTramesParPeriode.DefinitTexte("512");
    s.ComboNatureIn.DefinitListIndex(2);
    PCXRecorder[0] = 3;
    // The six fields have six different values, so two fields swapped in the save or in the load
    // would change the line that Photo builds.
    DirectXRecorder[0] = EnregDirectXRecorder{2, 1, 4, 3, QStringLiteral("128 kbit/s"), 5};
    s.CheckNumeriqueIn.DefinitValeur(1);
    s.ComboDigitalInputSource.DefinitListIndex(3);
    s.ComboEntreeeNumeriqueClock.DefinitListIndex(12);
    s.ComboClockNoBoardIn.DefinitListIndex(6);
    s.ComboClockUERIn.DefinitListIndex(0);
    s.OptionPreEcoute.Definit(1);
    s.ComboPipePreEcoute[0].DefinitListIndex(2);
    s.ComboModeStart.DefinitListIndex(4);
    s.OptionModeContact.Definit(3);
    s.CheckP8R8Presente.DefinitValeur(1);
    s.CheckComportement[0].DefinitValeur(0);
    s.CheckComportement[1].DefinitValeur(1);
    s.CheckComportement[2].DefinitValeur(1);
    for (int i = 0; i < 6; ++i)
        s.CheckPeriphContactImpulsion[i].DefinitValeur(i % 2);
    // The first twelve combos take positions 0 to 4, the others 8 to 12. For example, k = 11 gives
    // 1, k = 12 gives 2 + 8 = 10 and k = 35 gives 0 + 8 = 8.
    for (int k = 0; k < 36; ++k)
        s.ComboPeriphGPIO[k].DefinitListIndex(k % 5 + (k >= 12 ? 8 : 0));
    // The three modifiers follow different periods, so shortcuts get varied combinations: c = 0
    // has Alt and Shift without Ctrl, c = 15 has all three. As 7 and 38 share no factor, the 32
    // key positions are all different; c = 6, for instance, gives 42 % 38 = 4.
    for (int c = 0; c < 32; ++c) {
        s.CheckCtrl[c].DefinitValeur(c % 2);
        s.CheckAlt[c].DefinitValeur(c % 3 == 0);
        s.CheckShift[c].DefinitValeur(c % 5 == 0);
        s.ComboClavier[c].DefinitListIndex((c * 7) % 38);
    }
    // Ctrl is on for both, while Alt and Shift are opposite between the two entries: entry 0 has
    // Shift without Alt, entry 1 has Alt without Shift.
    for (int i = 0; i < 2; ++i) {
        s.CheckToutCtrl[i].DefinitValeur(1);
        s.CheckToutAlt[i].DefinitValeur(i);
        s.CheckToutShift[i].DefinitValeur(1 - i);
        s.ComboToutClavier[i].DefinitListIndex(3 + i);
    }
    s.CheckGPIOAxia[0].DefinitValeur(1);
    s.TexteGPIOAxia[0].DefinitTexte("10.0.0.93");
    s.TexteGPIOAxia[1].DefinitTexte("9393");
    s.CheckGPIOWheatstone[0].DefinitValeur(1);
    s.TexteGPIOWheatstone[0].DefinitTexte("10.0.0.55");
    s.TexteGPIOWheatstone[1].DefinitTexte("5555");
    s.TexteRAMICartII[0].DefinitTexte("10.0.0.46");
    s.TexteRAMICartII[1].DefinitTexte("4688");
    // The console stays off: a ticked console forces starting without arming at the next load.
    s.TexteRebootTemporisation.DefinitTexte("2500");
    s.TexteServeurHeure[0].DefinitTexte("10.9.9.9");
    s.TexteServeurHeure[1].DefinitTexte("horloge.lan");
    s.TexteServeurHeure[2].DefinitTexte("1313");
    // Starts at 1, so entry 0 keeps the value it was loaded with. Entries 1 and 3 are ticked, 2
    // and 4 are cleared.
    for (int i = 1; i < 5; ++i)
        s.CheckComportemenWindows[i].DefinitValeur(i % 2);
    for (int i = 0; i < 8; ++i) {
        s.TexteUDPIPCibleAvertir[i].DefinitTexte(QStringLiteral("10.2.0.%1").arg(i));
        s.TexteUDPPortCibleAvertir[i].DefinitTexte(QStringLiteral("30%1").arg(i));
    }
    for (int i = 0; i < 6; ++i) {
        s.TexteUDPIPCible[i].DefinitTexte(QStringLiteral("10.3.0.%1").arg(i));
        // The last port is deliberately not a number. The save and the load must carry a port as
        // plain text, without checking or converting it, for this one to come back unchanged.
        s.TexteUDPPortCible[i].DefinitTexte(i == 5 ? QStringLiteral("pas un port")
                                                   : QStringLiteral("40%1").arg(i));
        // The angle brackets and the colon check that punctuation in a message passes through the
        // file as it is. Line breaks are another matter: they make the value unwritable.
        s.TexteUDPSend[i].DefinitTexte(QStringLiteral("<Data:%1>").arg(i));
    }
}

// Base of the save tests. Its helpers look at the file in three ways: Lit asks for one key through
// the ini reader, TexteSection gives the raw lines of a section so that order and form can be
// compared, and Sections gives the order of the headers.
class Enregistrement : public TestSetup {
protected:
    void SetUp() override {
        TestSetup::SetUp();
        // The Windows number decides whether the reboot keys are written: with 10 they are left
        // alone. Setting it to 0 here makes the tests independent of the machine and of what an
        // earlier test left in the global; a test that needs another value sets it before loading.
        VersionWindows = 0;
    }
    static QString Lit(const QString& section, const QString& cle) {
        // The marker returned as the default separates a key that is not in the file from one that
        // is present with an empty value. Several rules of the save depend on that difference,
        // such as the one for PostesAutorises.
        return LectureIni(FichierPrincipal(), section, cle, QStringLiteral("<absent>"));
    }
    // Latin-1 maps each byte to one character, so nothing is merged or rejected and the CR LF
    // pairs that the other helpers search for stay visible.
    QString Texte() const { return QString::fromLatin1(racine.LitFichier(FichierPrincipal())); }
    // The lines of one section, from its header to the blank line after it.
    QString TexteSection(const QString& section) const {
        const QString texte = Texte();
        // The closing bracket and the line end belong to the search, so asking for "DirectX" does
        // not stop at "[DirectX_Player_00]".
        const int debut = texte.indexOf('[' + section + "]\r\n");
        if (debut < 0) return {};
        const int fin = texte.indexOf("\r\n\r\n", debut);
        // Adding 2 keeps the line end of the last key and drops the blank line. With
        // "[Link]\r\nModeLink=0\r\n\r\n" at position 0, the search gives 18 and 20 characters are
        // returned. When no blank line follows, a length of -1 takes everything to the end of the
        // file.
        return texte.mid(debut, fin < 0 ? -1 : fin + 2 - debut);
    }
    QStringList Sections() const {
        QStringList sections;
        for (const QString& ligne : Texte().split("\r\n"))
            if (ligne.startsWith('[')) sections << ligne.mid(1, ligne.size() - 2);
        return sections;
    }
};

// Changes everything, saves, wipes the memory, loads again and compares. The wiping is what gives
// the test its meaning: whatever is found afterwards must have come from the file or from the
// defaults, and ChangeTout has moved away from the defaults.
TEST_F(Enregistrement, SaveThenLoadGivesBackEveryMemberTheSaveWrites) {
    // Stands for card tools that are ready. Without it the save leaves the PCCodecs section alone
    // and the codec boxes would not come back.
    voisins.audio.enregistre = true;
    s().Form_Load();
    ChangeTout(s(), voisins.audio);
    // Raised by hand so that the check after the save proves that a successful save lowers the
    // flag, whatever the setters above did to it.
    s().SetupModifie = true;
    const QStringList avant = Photo(s(), voisins.audio);
    s().SaveSettings();
    EXPECT_FALSE(s().SetupModifie);

    // The reset of the form does not reach the audio double's levels or, as far as this test
    // relies on it, the recorder globals. They are cleared one by one so that no old value can
    // pass for a loaded one.
    RemiseAZeroSetup();
    voisins.audio.niveaux.clear();
    PCXRecorder = {};
    DirectXRecorder = {};
    s().Form_Load();
    const QStringList apres = Photo(s(), voisins.audio);
    // Has to stop the test on a difference, because the loop below indexes the second list with
    // the size of the first.
    ASSERT_EQ(avant.size(), apres.size());
    // The lines are compared one at a time, so a failure names each member that differs instead of
    // printing two long lists.
    for (int i = 0; i < avant.size(); ++i)
        EXPECT_EQ(apres[i], avant[i]);
    // Covers both loads and the save: none of them may have left a line in the incident list, even
    // if the values came back right.
    EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << ListeIncidents().Items().join('\n').toStdString();
}

// Starts without any settings file, so the order of the headers is purely the order in which the
// save first writes to each section. A key added later to an existing section does not move its
// header.
TEST_F(Enregistrement, ANewFileHoldsTheSectionsInTheOrderOfFirstWriting) {
    voisins.audio.enregistre = true;
    // What counts here is that an entry exists, not its value. Without entries in the audio
    // double, the save writes no device and no level, and sections such as DirectX_Player_00 and
    // LevelOut_00 would be missing from the file.
    for (int p = 0; p < 4; ++p) {
        voisins.audio.devicesDirectX[p] = 0;
        voisins.audio.devicesPCX[p] = 0;
        voisins.audio.niveaux[p] = {};
    }
    voisins.audio.niveaux[-1] = {};
    Charge();
    s().SaveSettings();
    // The comparison is on the whole list, so a section that is missing, added or moved makes it
    // fail. A new section in the save has to be inserted here at the place of its first key.
    const QStringList attendues{"General_Out",
                                "DigitalOut",
                                "Peripheriques",
                                "SoundCopy",
                                "Link",
                                "Refresh_Auto",
                                "MAJ_Version",
                                "ZEDOvuda_Player_00",
                                "ZEDOvuda_Player_01",
                                "ZEDOvuda_Player_02",
                                "ZEDOvuda_Player_03",
                                "ZEDOvuda_Recorder_00",
                                "DirectX_Player_00",
                                "DirectX_Player_01",
                                "DirectX_Player_02",
                                "DirectX_Player_03",
                                "LevelOut_00",
                                "LevelOut_01",
                                "LevelOut_02",
                                "LevelOut_03",
                                "Formats",
                                "PCCodecs",
                                "DirectX",
                                "PeripheriquesAudio",
                                "In",
                                "DirectX_Recorder_00",
                                "LevelIn_00",
                                "DigitalIn",
                                "PreEcoute",
                                "InfosOnAIr",
                                "InfosOnAIrArchiver",
                                "Clavier",
                                "PeripheriquesGPIOAxia",
                                "PeripheriquesGPIOWheatstone",
                                "RAMICartridgeII",
                                "Windows",
                                "UDP_Avertir",
                                "UDP_IN",
                                "UDP_OUT",
                                "FTP_Manuel"};
    EXPECT_EQ(Sections(), attendues);
}

// Sets a few members to telling values, leaves the rest at their defaults, and compares raw text.
// Values read through the ini reader would hide the order of the keys and the way each one is
// written.
TEST_F(Enregistrement, EachSectionHoldsItsKeysInTheirOrderAndForms) {
    // Only pipe 0 and the input get levels, and only pipe 1 gets a device, so each kind of section
    // can be checked with a minimum of entries.
    voisins.audio.niveaux[0] = {-3.0f, 18.1f};
    voisins.audio.niveaux[-1] = {0.0f, -0.5f};
    voisins.audio.devicesDirectX[1] = 2;
    EcritPrincipal("[General_Out]\r\nNoStation=1\r\n");
    Charge();
    s().ComboNatureTranche[0].DefinitListIndex(1);
    // Pipe 1 is given no output and then two columns. The text expected further down has
    // Pipe_1_NbTranches=0: the nature wins over the column count.
    s().ComboNatureTranche[1].DefinitListIndex(0);
    s().ComboPipeNbTranches[1].DefinitListIndex(2);
    s().CheckStream[0][2].DefinitValeur(0);
    // Pipes 1 and 3 are unticked and the other two keep their default of 1. The save joins the
    // four boxes into one text, one digit per pipe, which gives 1010.
    s().CheckInfosOnAirPulsaires[1].DefinitValeur(0);
    s().CheckInfosOnAirPulsaires[3].DefinitValeur(0);
    s().CheckComportemenWindows[1].DefinitValeur(1);
    // Gives the shortcut Ctrl+Alt+A in entry 0 and Shift+F12 in entry 1. The Clavier check below
    // finds them packed as 110065 and 001123.
    s().CheckCtrl[0].DefinitValeur(1);
    s().CheckAlt[0].DefinitValeur(1);
    s().CheckShift[0].DefinitValeur(0);
    s().ComboClavier[0].DefinitTexte("A");
    s().CheckCtrl[1].DefinitValeur(0);
    s().CheckAlt[1].DefinitValeur(0);
    s().CheckShift[1].DefinitValeur(1);
    s().ComboClavier[1].DefinitTexte("F12");
    s().ComboToutClavier[0].DefinitTexte("F11");
    s().SaveSettings();

    const QString general = TexteSection("General_Out");
    // Natures are written for all pipes before the first stream key, so the file is grouped by
    // setting here and not by pipe. Pipe_0_Stream_2 is the box unticked above.
    EXPECT_TRUE(
        general.startsWith("[General_Out]\r\nNoStation=1\r\nPipe_0_Nature=1\r\nPipe_1_Nature=0\r\n"
                           "Pipe_2_Nature=1\r\nPipe_3_Nature=1\r\nPipe_0_Stream_0=1\r\nPipe_0_Stream_1=1\r\n"
                           "Pipe_0_Stream_2=0\r\nPipe_0_Stream_3=1\r\n"))
        << general.toStdString();
    EXPECT_TRUE(general.contains("Pipe_3_Stream_3=1\r\nPipe_0_NbTranches=0\r\nPipe_1_NbTranches=0\r\n"));
    // From the contact keys on, the grouping is the other way round: both keys of pipe 0 come
    // before those of pipe 1.
    EXPECT_TRUE(general.contains(
        "Pipe_0_Contact_Actif=0\r\nPipe_0_Contact_NoPeriph=0\r\nPipe_1_Contact_Actif=0\r\n"));
    // The log options are written as the words True and False, unlike the tick boxes of the other
    // sections, which are written as 1 and 0. An empty folder still gives its key, with nothing
    // after the sign.
    EXPECT_TRUE(general.contains("LogFile=False\r\nLogNbMaxLigBuffer=200\r\nCopieLocalDureeMax=600\r\n"
                                 "DossierSpecifiqueSons=\r\n"));
    EXPECT_TRUE(TexteSection("DigitalOut")
                    .startsWith("[DigitalOut]\r\nActive_0=0\r\nFormat_0=0\r\nClock_0=4\r\nNoBoard_0=0\r\n"
                                "NoInput_0=1\r\nActive_1=0\r\n"));
    EXPECT_EQ(TexteSection("Link"), "[Link]\r\nModeLink=0\r\n");
    // A refresh time that was never set is written as its two underscores and not left out, so the
    // four Timing keys are present in each case checked here.
    EXPECT_EQ(TexteSection("Refresh_Auto"),
              "[Refresh_Auto]\r\nRubrique=1\r\nInformation=1\r\nTiming_0=__\r\nTiming_1=__\r\nTiming_2=__\r\n"
              "Timing_3=__\r\n");
    EXPECT_EQ(TexteSection("MAJ_Version"),
              "[MAJ_Version]\r\nRubrique=0\r\nInformation=0\r\nMusique=0\r\nFormat=0\r\n");
    // No PCX device was given to the audio double, so the section holds the forced card alone,
    // without a Device key.
    EXPECT_EQ(TexteSection("ZEDOvuda_Player_00"), "[ZEDOvuda_Player_00]\r\nForcerCarte=0\r\n");
    // The device number is written without a DeviceName, because the pipe's device list was not
    // filled and position 2 names nothing in it.
    EXPECT_EQ(TexteSection("DirectX_Player_01"), "[DirectX_Player_01]\r\nDevice=2\r\n");
    // Levels use a point as decimal separator and drop useless zeros: -3.0 becomes -3 and 18.1
    // stays 18.1.
    EXPECT_EQ(TexteSection("LevelOut_00"), "[LevelOut_00]\r\nDigital=-3\r\nAnalog=18.1\r\n");
    EXPECT_EQ(TexteSection("LevelIn_00"), "[LevelIn_00]\r\nDigital=0\r\nAnalog=-0.5\r\n");
    // One digit for each of the six formats, in list order: a 1 in second place means that item 1
    // is selected.
    EXPECT_EQ(TexteSection("Formats"), "[Formats]\r\nIn=010000\r\nOut=010000\r\n");
    EXPECT_EQ(TexteSection("DirectX_Recorder_00"),
              "[DirectX_Recorder_00]\r\nDevice=0\r\nChannel=0\r\nFormat=1\r\nQuality=0\r\nLibQuality=\r\n"
              "Characteristic=0\r\n");
    EXPECT_EQ(TexteSection("DigitalIn"),
              "[DigitalIn]\r\nActive_00=0\r\nValue_00=0\r\nClock_00=4\r\nNoBoard_00=0\r\nNoInput_00=1\r\n");
    EXPECT_EQ(TexteSection("PreEcoute"), "[PreEcoute]\r\nValue=0\r\nPipe=0\r\n");
    EXPECT_EQ(TexteSection("InfosOnAIr"), "[InfosOnAIr]\r\nValue=1010\r\n");
    EXPECT_EQ(TexteSection("InfosOnAIrArchiver"), "[InfosOnAIrArchiver]\r\nValue=0000\r\n");
    // Each shortcut takes six digits without separator: Ctrl, Alt, Shift, then the key code on
    // three digits. So 110065 is Ctrl+Alt+A (65) and 001123 is Shift+F12 (123). The third group,
    // 110067, comes from a default that this test does not touch. The fixed width is what lets the
    // text be cut up again.
    EXPECT_TRUE(TexteSection("Clavier").startsWith("[Clavier]\r\nKeys=110065001123110067"));
    // The two general shortcuts have their own keys in the same six-digit form: F11 without
    // modifiers gives 000 and 122.
    EXPECT_TRUE(TexteSection("Clavier").endsWith("\r\nKeysAll_0=000122\r\nKeysAll_1=000123\r\n"));
    EXPECT_TRUE(
        TexteSection("Peripheriques")
            .startsWith("[Peripheriques]\r\nFaireTopage=1\r\nOptionModeStartStop=2\r\nOptionModeContact=0\r\n"
                        "CartePresente=0\r\nCheckComportement=1\r\nCheckPeriphContactImpulsionStart=0\r\n"));
    EXPECT_TRUE(TexteSection("Peripheriques")
                    .endsWith("ComboPeriphGPIO_35=0\r\nToujoursArmer=0\r\nEnterToPause=0\r\n"));
    EXPECT_EQ(TexteSection("RAMICartridgeII"),
              "[RAMICartridgeII]\r\nIpAddress=192.168.1.230\r\nIpPort=4687\r\nActif=0\r\n");
    EXPECT_EQ(
        TexteSection("Windows"),
        "[Windows]\r\nReboot=0\r\nRebootTempo=10000\r\nMAJTimingInternet=1\r\n"
        "MasquerIcone=0\r\nMasquerBarreTache=0\r\nModeVeille=0\r\nMAJTimingInternetAdresse=time.nist.gov\r\n"
        "MAJTimingInternetNom=time.nist.gov\r\nMAJTimingInternetPort=13\r\n");
    EXPECT_TRUE(TexteSection("UDP_IN").startsWith("[UDP_IN]\r\nIP_0="));
    EXPECT_TRUE(TexteSection("UDP_IN").contains("\r\nPort_0=96\r\nActif_0=0\r\nIP_1="));
    EXPECT_TRUE(
        TexteSection("UDP_OUT").startsWith("[UDP_OUT]\r\nIP_0=127.0.0.1\r\nPort_0=96\r\nChaine_0=\r\nIP_1="));
    // An empty password is written as an empty value, without the enc1: mark that a real one
    // receives.
    EXPECT_TRUE(TexteSection("FTP_Manuel")
                    .startsWith("[FTP_Manuel]\r\nServeur_0=\r\nNoPort_0=\r\nUser_0=\r\nPW_0=\r\nCnx_0=0\r\n"
                                "Dossier_0=\r\nServeur_1="));
}

// One member the save leaves out or changes on the way, with the keys it must give.
struct CasEcart {
    // Used as the name of the generated test, so it has to be unique in the list and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char* nom;
    QByteArray fichier; // the file before the load
    // Runs between the load and the save, so it works on loaded values and can replace them. It
    // receives the audio double as well, because devices and levels do not live in the form.
    std::function<void(FrmSetup&, AudioEspion&)> change;
    QList<std::array<QString, 3>> attendus; // section, key, value ("<absent>" for none)
};

void PrintTo(const CasEcart& c, std::ostream* os) {
    *os << c.nom;
}

class Ecart : public Enregistrement, public ::testing::WithParamInterface<CasEcart> {};

// The order matters: the file comes first because the load reads it, the change comes after the
// load so that it is not overwritten, and the keys are read from the file after the save and not
// from memory.
TEST_P(Ecart, GivesTheKeysOfItsRule) {
    const CasEcart& c = GetParam();
    EcritPrincipal(c.fichier);
    Charge();
    c.change(s(), voisins.audio);
    s().SaveSettings();
    for (const auto& [section, cle, valeur] : c.attendus)
        EXPECT_EQ(Lit(section, cle), valeur) << section.toStdString() << " " << cle.toStdString();
}

// Several cases start from a key already in the file. For those the point is which old values
// survive: a key that the save leaves alone keeps its text, while a key that it never had stays
// absent. Without a starting file, only the second could be seen. A station index of -1 is written
// as 0, since the file counts stations from 1.
INSTANTIATE_TEST_SUITE_P(
    Regles, Ecart,
    ::testing::Values(
        CasEcart{"fourth_log_option_not_kept",
                 {},
                 [](FrmSetup& s, AudioEspion&) {
                     // Selects the fourth option alone. If it were mistaken for one of the saved
                     // three, one of the keys would read True.
                     for (int i = 0; i < 4; ++i)
                         s.ListeOptionsLog.DefinitSelectionne(i, i == 3);
                 },
                 {{"General_Out", "DebugLog", "False"},
                  {"General_Out", "DebugLogEcr", "False"},
                  {"General_Out", "LogFile", "False"}}},
        CasEcart{"right_channel_levels_not_kept",
                 {},
                 [](FrmSetup&, AudioEspion& a) {
                     // Both numbers are exact in binary, so the expected text does not depend on
                     // rounding.
                     a.niveaux[2] = {-60.25f, 0.125f};
                 },
                 {{"LevelOut_02", "Digital", "-60.25"},
                  {"LevelOut_02", "Analog", "0.125"},
                  {"LevelOut_02", "DigitalRight", "<absent>"}}},
        CasEcart{
            "no_audio_setup_leaves_devices_and_levels",
            "[DirectX_Player_00]\r\nDevice=3\r\n[LevelOut_01]\r\nDigital=-7\r\n[PreEcoute]\r\nDevice=2\r\n",
            [](FrmSetup&, AudioEspion&) {},
            {{"DirectX_Player_00", "Device", "3"},
             {"LevelOut_01", "Digital", "-7"},
             {"ZEDOvuda_Player_00", "Device", "<absent>"},
             {"PreEcoute", "Device", "2"}}},
        CasEcart{"player_device_saved_with_its_name",
                 "[DirectX_Player_01]\r\nDevice=0\r\nDeviceName=ALSA: old card\r\n",
                 [](FrmSetup& s, AudioEspion& a) {
                     // Output type 1 is the kind whose devices are saved with their names. Both
                     // pipes get the same three-entry list, so a difference between their keys can
                     // only come from the chosen position.
                     for (int p : {0, 1}) {
                         a.typesSortie[p] = 1;
                         for (const char* d : {"ALSA: hw0", "JACK Audio Connection Kit: system", "Null"})
                             s.ComboPeripherique[size_t(p)].AjouteItem(QString::fromLatin1(d));
                     }
                     // Position 1 is the JACK entry, for a pipe with no name in the file. Position
                     // 2 on pipe 1 is "Null", which has to replace the old card's name already
                     // stored there.
                     a.devicesDirectX[0] = 1;
                     a.devicesDirectX[1] = 2;
                     // The prelisten device takes its number and its name from the selection of
                     // this combo, and not from the audio double: position 1 gives "ALSA: hw1".
                     s.ComboPipePreEcoute[1].AjouteItem(QStringLiteral("ALSA: hw0"));
                     s.ComboPipePreEcoute[1].AjouteItem(QStringLiteral("ALSA: hw1"));
                     s.ComboPipePreEcoute[1].DefinitListIndex(1);
                 },
                 {{"DirectX_Player_00", "Device", "1"},
                  {"DirectX_Player_00", "DeviceName", "JACK Audio Connection Kit: system"},
                  {"DirectX_Player_01", "Device", "2"},
                  {"DirectX_Player_01", "DeviceName", "Null"},
                  {"PreEcoute", "Device", "1"},
                  {"PreEcoute", "DeviceName", "ALSA: hw1"}}},
        // The card's devices in the pipe's list, or a position the list lacks: no name is written, and
        // one saved before stays as it was.
        CasEcart{"no_device_name_off_the_player_or_off_the_list",
                 "[DirectX_Player_02]\r\nDevice=0\r\nDeviceName=ALSA: hw0\r\n",
                 [](FrmSetup& s, AudioEspion& a) {
                     // With type 2 the position does exist in the list, so it is the type alone
                     // that prevents the name from being written.
                     a.typesSortie[1] = 2;
                     s.ComboPeripherique[1].AjouteItem(QStringLiteral("Card 1: out 1-2"));
                     a.devicesDirectX[1] = 0;
                     // Here the type is the right one, but position 4 lies beyond a list of one
                     // entry. The number is saved all the same and the stored name is left in
                     // place.
                     a.typesSortie[2] = 1;
                     s.ComboPeripherique[2].AjouteItem(QStringLiteral("ALSA: hw0"));
                     a.devicesDirectX[2] = 4;
                 },
                 {{"DirectX_Player_01", "Device", "0"},
                  {"DirectX_Player_01", "DeviceName", "<absent>"},
                  {"DirectX_Player_02", "Device", "4"},
                  {"DirectX_Player_02", "DeviceName", "ALSA: hw0"},
                  {"PreEcoute", "DeviceName", "<absent>"}}},
        CasEcart{"card_pipe_keeps_its_stream_keys",
                 "[General_Out]\r\nPipe_1_Nature=1\r\nPipe_1_Stream_2=0\r\n",
                 [](FrmSetup& s, AudioEspion&) {
                     // The box is ticked while the file says 0. As nature 2 does not write stream
                     // keys, the 0 must remain, and the other streams of the pipe must not appear.
                     s.ComboNatureTranche[1].DefinitListIndex(2);
                     s.CheckStream[1][2].DefinitValeur(1);
                 },
                 {{"General_Out", "Pipe_1_Nature", "2"},
                  {"General_Out", "Pipe_1_Stream_2", "0"},
                  {"General_Out", "Pipe_1_Stream_0", "<absent>"}}},
        CasEcart{"pipe_without_output_gives_no_columns",
                 {},
                 [](FrmSetup& s, AudioEspion&) {
                     // Pipe 2 has no output and pipe 3 no selection at all; both lose their column
                     // counts of 2 and 3. Pipe 0 keeps its loaded nature and its 2, which shows
                     // that the zero comes from the nature.
                     s.ComboNatureTranche[2].DefinitListIndex(0);
                     s.ComboPipeNbTranches[2].DefinitListIndex(2);
                     s.ComboNatureTranche[3].DefinitListIndex(-1);
                     s.ComboPipeNbTranches[3].DefinitListIndex(3);
                     s.ComboPipeNbTranches[0].DefinitListIndex(2);
                 },
                 {{"General_Out", "Pipe_2_NbTranches", "0"},
                  {"General_Out", "Pipe_3_NbTranches", "0"},
                  {"General_Out", "Pipe_3_Nature", "-1"},
                  {"General_Out", "Pipe_0_NbTranches", "2"}}},
        CasEcart{"codecs_left_while_the_card_tools_are_not_ready",
                 "[PCCodecs]\r\nUse_0=0\r\n",
                 [](FrmSetup& s, AudioEspion&) { s.CheckUsePCCodec[0].DefinitValeur(1); },
                 {{"PCCodecs", "Use_0", "0"}, {"PCCodecs", "Use_1", "<absent>"}}},
        CasEcart{"codecs_written_while_the_card_tools_are_ready",
                 "[PCCodecs]\r\nUse_0=1\r\n",
                 [](FrmSetup& s, AudioEspion& a) {
                     // With the card tools ready the same kind of change goes through: Use_0 turns
                     // from 1 to 0, and Use_3, which the file did not have, is written with its
                     // default of 1.
                     a.enregistre = true;
                     s.CheckUsePCCodec[0].DefinitValeur(0);
                 },
                 {{"PCCodecs", "Use_0", "0"}, {"PCCodecs", "Use_3", "1"}}},
        CasEcart{"option_groups_with_no_button_on_keep_their_keys",
                 "[Peripheriques]\r\nOptionModeContact=9\r\n[PreEcoute]\r\nValue=7\r\n",
                 [](FrmSetup& s, AudioEspion&) {
                     // The stored values name no button: the groups stay with none on.
                     s.ComboPipePreEcoute[0].DefinitListIndex(3);
                 },
                 {{"Peripheriques", "OptionModeContact", "9"},
                  {"PreEcoute", "Value", "7"},
                  {"PreEcoute", "Pipe", "3"}}},
        CasEcart{"no_station_writes_zero_and_reads_back_one",
                 {},
                 [](FrmSetup& s, AudioEspion&) { s.ComboStation.DefinitListIndex(-1); },
                 {{"General_Out", "NoStation", "0"}}},
        CasEcart{"prelisten_entry_four_is_not_kept",
                 {},
                 [](FrmSetup&, AudioEspion& a) {
                     // Entry 4 is the one after the four pipes. It gets a device of each sort and
                     // a level, and none of the three may create a section of its own.
                     a.devicesDirectX[4] = 1;
                     a.devicesPCX[4] = 1;
                     a.niveaux[4] = {1, 1};
                 },
                 {{"DirectX_Player_04", "Device", "<absent>"},
                  {"ZEDOvuda_Player_04", "Device", "<absent>"},
                  {"LevelOut_04", "Digital", "<absent>"}}},
        CasEcart{"menu_keys_and_old_section_are_left",
                 "[General]\r\nNoStation=4\r\nTranche_0_Pipe=0\r\n[General_Out]\r\nSendInfoONAIR=1\r\n"
                 "AfficherNiveaux=0\r\n",
                 [](FrmSetup&, AudioEspion&) {},
                 {{"General_Out", "SendInfoONAIR", "1"},
                  {"General_Out", "AfficherNiveaux", "0"},
                  {"General_Out", "NoStation", "4"},
                  {"General", "NoStation", "4"},
                  {"General", "Tranche_0_Pipe", "0"}}},
        CasEcart{"an_unreadable_password_is_written_back_as_stored",
                 "[FTP_Manuel]\r\nPW_1=enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n",
                 [](FrmSetup&, AudioEspion&) {},
                 {{"FTP_Manuel", "PW_1", "enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
                  {"FTP_Manuel", "PW_0", ""}}}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Enregistrement, OnWindowsEightToTenTheRebootKeysAreLeftAsTheyAre) {
    EcritPrincipal("[Windows]\r\nReboot=1\r\nRebootTempo=777\r\n");
    // Replaces the 0 of SetUp, and must come before the load so that load and save see the same
    // system.
    VersionWindows = 10;
    Charge();
    s().CheckComportemenWindows[4].DefinitValeur(1);
    s().SaveSettings();
    // The two reboot keys keep 1 and 777, where the key test, run with 0, finds the section's full
    // set rewritten. The other Windows keys are still saved, after the existing ones, and
    // ModeVeille shows the box ticked above.
    EXPECT_EQ(
        TexteSection("Windows"),
        "[Windows]\r\nReboot=1\r\nRebootTempo=777\r\nMAJTimingInternet=0\r\n"
        "MasquerIcone=0\r\nMasquerBarreTache=0\r\nModeVeille=1\r\nMAJTimingInternetAdresse=time.nist.gov\r\n"
        "MAJTimingInternetNom=time.nist.gov\r\nMAJTimingInternetPort=13\r\n");
}

TEST_F(Enregistrement, APasswordIsNeverWrittenInTheClear) {
    // A file may hold a password without the enc1: mark. The load has to accept it as it stands,
    // and the next save is what turns it into the encoded form, even if the user changed nothing.
    EcritPrincipal("[FTP_Manuel]\r\nPW_2=ancien clair\r\n");
    Charge();
    EXPECT_EQ(s().TexteFTPPW[2].Texte(), "ancien clair");
    s().TexteFTPPW[0].DefinitTexte("mot de passe");
    s().SaveSettings();
    // Looks through the whole file and not just at the password keys, so a copy left in another
    // section or under another key would be found too.
    EXPECT_FALSE(Texte().contains("mot de passe"));
    EXPECT_FALSE(Texte().contains("ancien clair"));
    EXPECT_TRUE(Lit("FTP_Manuel", "PW_0").startsWith("enc1:"));
    // Empties the form so that the two texts checked next can come only from decoding what the
    // save wrote.
    RemiseAZeroSetup();
    Charge();
    EXPECT_EQ(s().TexteFTPPW[0].Texte(), "mot de passe");
    EXPECT_EQ(s().TexteFTPPW[2].Texte(), "ancien clair");
}

TEST_F(Enregistrement, ALinksPeersAreWrittenOnceSetAndLeftOutWhileAbsent) {
    // Link 0 has no key, link 1 an empty one and link 2 a list, to cover the three states that a
    // load must tell apart. Whether the key exists is kept in PostesAutorisesDefinis, since the
    // text alone would be empty for both 0 and 1.
    EcritPrincipal("[UDP_IN]\r\nPostesAutorises_1=\r\nPostesAutorises_2=10.0.0.5, studio3\r\n");
    Charge();
    EXPECT_FALSE(s().PostesAutorisesDefinis[0]);
    EXPECT_TRUE(s().PostesAutorisesDefinis[1]) << "present, even empty";
    EXPECT_EQ(s().TexteUDPPostesAutorises[2].Texte(), "10.0.0.5, studio3");
    // Filling the field from the file must not count as a change by the user, or each load would
    // ask for a save.
    EXPECT_FALSE(s().SetupModifie);
    // Link 3 had no key. Giving it a text is enough to have it written from now on.
    s().TexteUDPPostesAutorises[3].DefinitTexte("10.0.0.9");
    s().SaveSettings();
    // The absent key must not turn into an empty one: the next load would then take the link's
    // list as defined.
    EXPECT_EQ(Lit("UDP_IN", "PostesAutorises_0"), "<absent>");
    EXPECT_EQ(Lit("UDP_IN", "PostesAutorises_1"), "");
    EXPECT_EQ(Lit("UDP_IN", "PostesAutorises_2"), "10.0.0.5, studio3");
    EXPECT_EQ(Lit("UDP_IN", "PostesAutorises_3"), "10.0.0.9");
}

TEST_F(Enregistrement, AFailedWriteKeepsTheFlagAndSaysSoOnce) {
    Charge();
    // The edit itself has to raise SetupModifie, which the ASSERT checks. Otherwise a flag found
    // up after the save would prove nothing.
    s().TexteUDPSend[0].DefinitTexte("a");
    s().LookModifie = true;
    ASSERT_TRUE(s().SetupModifie);
    // Makes writes to this one path fail. The path is given in native form, as the fault table
    // works below the layer that takes the settings path.
    Fautes_().Ajoute(racine.Natif(FichierPrincipal()), OperationFichier::Ecriture, 70);
    s().SaveSettings();
    EXPECT_TRUE(s().SetupModifie);
    // Two saves fail, the settings' and the look's, and yet one question is expected. The ASSERT
    // also protects the access to the first element below.
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_TRUE(Dialogues_().questions[0].texte.contains("ZQ3_Rotalier.Ini"));
    EXPECT_TRUE(ListeIncidents().Items().join('\n').contains("Err: SaveSettings:"));
    // The look's own save failed on the same file: its flag stays up too.
    EXPECT_TRUE(s().LookModifie);
}

// The failed save's box, as a message box lays it out: the settings file's path on a line of its own,
// whole, where it broke after its drive in the sentence ("C:" at the end of a line).
TEST_F(Enregistrement, TheFailedSavesBoxShowsThePathOnOneLine) {
    Charge();
    // Nothing was edited in this test, yet the save fails and shows its box: SaveSettings writes
    // without looking at SetupModifie first.
    Fautes_().Ajoute(racine.Natif(FichierPrincipal()), OperationFichier::Ecriture, 70);
    s().SaveSettings();
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    const QString texte = Dialogues_().questions[0].texte;
    EXPECT_EQ(texte, TexteReglagesNonEnregistres(FichierPrincipal()));
    const QStringList lignes = texte.split(u'\n');
    // The text is one sentence part, the path, then the rest, each on its own line. The check must
    // stop the test, because the next line reads element 1.
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes[1], FichierPrincipal());
    QMessageBox boite(QMessageBox::Warning, QStringLiteral("Setup"), texte, QMessageBox::Ok);
    // show() and not exec(), which would wait for a click that never comes. Handling the pending
    // events then gives the box its real layout and the label its final width.
    boite.show();
    QCoreApplication::processEvents();
    // This is the object name that Qt gives to the text label inside a message box. It is a detail
    // of Qt and not a promised interface, so the pointer is checked before use.
    const auto* libelle = boite.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(libelle, nullptr);
    const QFontMetrics fm(libelle->font());
    // A label at least as wide as the path in its own font has no need to wrap it. The height
    // confirms this: three lines fit under four line spacings, while one wrapped line would bring
    // a fourth.
    EXPECT_GE(libelle->width(), fm.horizontalAdvance(FichierPrincipal()));
    EXPECT_LT(libelle->heightForWidth(libelle->width()), 4 * fm.lineSpacing()) << "three lines, the path one";
}

TEST_F(Enregistrement, AValueThatCannotBeWrittenKeepsTheFlagAndTheOtherKeysAreWritten) {
    Charge();
    // Written as it is, this text would end its line and open a new section in the middle of
    // UDP_OUT. The save has to refuse the value, and the next message shows that it carries on
    // after the refusal.
    s().TexteUDPSend[1].DefinitTexte("ligne\r\n[Pirate]");
    s().TexteUDPSend[2].DefinitTexte("suite");
    s().SaveSettings();
    EXPECT_TRUE(s().SetupModifie);
    // The refused key is left out altogether; no shortened or escaped form takes its place.
    EXPECT_EQ(Lit("UDP_OUT", "Chaine_1"), "<absent>");
    EXPECT_EQ(Lit("UDP_OUT", "Chaine_2"), "suite");
    EXPECT_EQ(Lit("Pirate", "x"), "<absent>");
    EXPECT_EQ(Dialogues_().questions.size(), 1);
}

TEST_F(Enregistrement, PageSavesRunInOrderOnlyForRaisedFlagsAndTheBackupAlways) {
    Charge();
    s().TexteComputerNameAdresse[0].DefinitTexte("STUDIO2");
    s().TexteComputerNameAdresse[1].DefinitTexte("10.0.0.2");
    s().ConvertModifie = true;
    s().RecorderModifie = true;
    s().BanqueModifie = true;
    // Emptied after the load, so the journal holds nothing but the calls made by the save.
    voisins.journal.appels.clear();
    s().SaveSettings();
    // The order comes from the save and not from the order in which the flags were raised.
    // BanqueModifie leaves no trace in this journal, so its flag going down is the sign that its
    // save ran.
    EXPECT_EQ(voisins.journal.appels, (QStringList{"SaveSettingsConvert", "SaveSettingsRecorder"}));
    EXPECT_FALSE(s().ConvertModifie);
    EXPECT_FALSE(s().RecorderModifie);
    EXPECT_FALSE(s().BanqueModifie);
    EXPECT_TRUE(racine.Existe(kDossierConfig + "Bkp_STUDIO2_10_0_0_2\\ZQ3_Rotalier.Ini"));
    // The flag of this page was not raised, so its file must not exist. chopped(4) removes ".Ini"
    // before the suffix is added.
    EXPECT_FALSE(racine.Existe(FichierPrincipal().chopped(4) + "_FluxWeb.Ini"));

    voisins.journal.appels.clear();
    // From here the page saves report a failure. The recorder's flag went down in the first save,
    // so the converter is the one page called, and its flag has to stay up for a later attempt.
    voisins.pages.reussite = false;
    s().ConvertModifie = true;
    s().SaveSettings();
    EXPECT_EQ(voisins.journal.appels, QStringList{"SaveSettingsConvert"});
    EXPECT_TRUE(s().ConvertModifie);
}

TEST(TexteNiveauIni, KeepsSevenSignificantDigitsAndAPoint) {
    EXPECT_EQ(TexteNiveauIni(-3.0f), "-3");
    EXPECT_EQ(TexteNiveauIni(0.0f), "0");
    // Negative zero loses its sign, so a level of zero has a single form in the file.
    EXPECT_EQ(TexteNiveauIni(-0.0f), "0");
    // The nearest float to 18.1 is about 18.1000004. Seven significant digits round that back to
    // 18.1, where nine would write the error into the file.
    EXPECT_EQ(TexteNiveauIni(18.1f), "18.1");
    EXPECT_EQ(TexteNiveauIni(-100.0f), "-100");
    EXPECT_EQ(TexteNiveauIni(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(TexteNiveauIni(-12.34567f), "-12.34567");
    // The digits are counted from the first significant one and not after the point: with three
    // before it, four remain, and 123.456789 is rounded to 123.4568.
    EXPECT_EQ(TexteNiveauIni(123.456789f), "123.4568");
}

} // namespace
