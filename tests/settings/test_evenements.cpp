// The general and behaviour pages' actions, as the operator sets the controls after the load.

#include "fixture_setup.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "settings/tables_setup.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

namespace {

// Sets the general, behaviour, look, web stream and bank controls after a load and checks what
// their handlers leave behind. A control changed through its Definit... method runs its handler as
// an operator's change would, while the buttons' click methods are called directly. The effects
// are read in four places: the pages' changed flags, the other controls, the start-up entry on
// disk, and the journal in which the test doubles note the calls they receive. The journal is
// emptied after the load, so the lists compared in the tests hold the test's own calls, in order.
class Evenements : public TestSetup {
protected:
    void SetUp() override {
        TestSetup::SetUp();
        Charge();
        voisins.journal.appels.clear();
    }
};

// One row of the buffer size test: the text typed, and the text the box must hold once its handler
// has corrected it.
struct CasTampon {
    const char* tape;
    const char* attendu;
};

class TamponLog : public Evenements, public ::testing::WithParamInterface<CasTampon> {};

TEST_P(TamponLog, TheBufferSizeStaysWithinOneAndAThousand) {
    s().TexteLogNbMaxlignes.DefinitTexte(GetParam().tape);
    EXPECT_EQ(s().TexteLogNbMaxlignes.Texte(), GetParam().attendu);
    EXPECT_EQ(TexteLimiteLog(), GetParam().attendu); // the log reads its limit from the box
    EXPECT_TRUE(s().SetupModifie);
}

// Both bounds and one value between them. Text that gives no number ends at the minimum as "0"
// does, so "" and "abc" become "1", while "5000" is cut to "1000".
INSTANTIATE_TEST_SUITE_P(Textes, TamponLog,
                         ::testing::Values(CasTampon{"0", "1"}, CasTampon{"", "1"}, CasTampon{"abc", "1"},
                                           CasTampon{"5000", "1000"}, CasTampon{"250", "250"},
                                           CasTampon{"1000", "1000"}));

TEST_F(Evenements, TheScreenTraceOpensAndClosesTheMonitoringWindow) {
    s().ListeOptionsLog.DefinitSelectionne(1, true);
    EXPECT_TRUE(TraceProcEcran);
    s().ListeOptionsLog.DefinitSelectionne(1, false);
    EXPECT_FALSE(TraceProcEcran);
    EXPECT_EQ(voisins.journal.appels, (QStringList{"AfficheMoniteur(1)", "AfficheMoniteur(0)"}));
    EXPECT_TRUE(s().SetupModifie);
}

TEST_F(Evenements, TheFileCheckOptionSetsNoFlagAndTheAxiaOptionItsOwn) {
    // Raised beforehand, so that finding it lowered after the click on item 2 proves the handler
    // wrote it and did not merely leave it alone.
    TraceGPIOAxia = true;
    s().ListeOptionsLog.DefinitSelectionne(2, true);
    EXPECT_FALSE(TraceProcLog);
    EXPECT_FALSE(TraceProcEcran);
    EXPECT_FALSE(TraceGPIOAxia); // any click sets the Axia trace to its item
    s().ListeOptionsLog.DefinitSelectionne(3, true);
    EXPECT_TRUE(TraceGPIOAxia);
    s().ListeOptionsLog.DefinitSelectionne(0, true);
    EXPECT_TRUE(TraceProcLog);
}

TEST_F(Evenements, StartingWithoutArmingLocksTheConflictingControls) {
    // Box 0 is cleared first so that box 1 and the Alt box can hold ticks; ticking box 0
    // afterwards then has something to clear as well as to lock.
    s().CheckComportement[0].DefinitValeur(0);
    s().CheckComportement[1].DefinitValeur(1);
    s().CheckToutAlt[1].DefinitValeur(1);
    s().CheckComportement[0].DefinitValeur(1);
    EXPECT_EQ(s().CheckComportement[1].Valeur(), 0);
    EXPECT_FALSE(s().CheckComportement[1].Active());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s().CheckToutAlt[i].Valeur(), 0);
        EXPECT_FALSE(s().CheckToutCtrl[i].Active());
        EXPECT_FALSE(s().CheckToutAlt[i].Active());
        EXPECT_FALSE(s().CheckToutShift[i].Active());
        EXPECT_FALSE(s().ComboToutClavier[i].Active());
    }
    s().CheckComportement[0].DefinitValeur(0);
    EXPECT_TRUE(s().CheckComportement[1].Active());
    EXPECT_TRUE(s().ComboToutClavier[1].Active());
    // Unlocking does not restore what the lock cleared: the Alt tick set above stays lost, whereas
    // the key list kept its "F12" throughout.
    EXPECT_EQ(s().CheckToutAlt[1].Valeur(), 0);
    EXPECT_EQ(s().ComboToutClavier[1].Texte(), "F12");
}

TEST_F(Evenements, TheTaskbarBoxHidesAndShowsTheTaskbar) {
    // Only a tick hides the taskbar. The grey state, 2, shows it just as 0 does, hence the
    // arguments 0, 1, 1 for the values 1, 2, 0.
    s().CheckComportemenWindows[3].DefinitValeur(1);
    s().CheckComportemenWindows[3].DefinitValeur(2);
    s().CheckComportemenWindows[3].DefinitValeur(0);
    EXPECT_EQ(voisins.journal.appels,
              (QStringList{"AfficherBarreDeTache(0)", "AfficherBarreDeTache(1)", "AfficherBarreDeTache(1)"}));
    EXPECT_TRUE(s().SetupModifie);
}

// The start-up entry in the desktop's autostart folder, under the test's root.
const QString kEntreeDemarrage = QStringLiteral("C:\\xdg\\autostart\\Velmora - Rotalier.desktop");

TEST_F(Evenements, TheStartUpBoxWritesAndDeletesTheEntryWithItsDelay) {
    // The delay is held between 1000 and 120000 when the entry is written: 500 gives /Wait=1000,
    // and 200000 further down gives /Wait=120000. The newline in the searched text makes sure no
    // further digit follows.
    s().TexteRebootTemporisation.DefinitTexte("500");
    s().CheckComportemenWindows[0].DefinitValeur(1);
    ASSERT_TRUE(racine.Existe(kEntreeDemarrage));
    EXPECT_TRUE(QString::fromUtf8(racine.LitFichier(kEntreeDemarrage)).contains(" /Wait=1000\n"));
    s().TexteRebootTemporisation.DefinitTexte("200000");
    // Box 0 is still ticked, so this tick writes the entry again and picks up the new delay.
    s().CheckComportemenWindows[4].DefinitValeur(1); // the stand-by box follows box 0
    EXPECT_TRUE(QString::fromUtf8(racine.LitFichier(kEntreeDemarrage)).contains(" /Wait=120000\n"));
    s().CheckComportemenWindows[0].DefinitValeur(0);
    EXPECT_FALSE(racine.Existe(kEntreeDemarrage));
    EXPECT_TRUE(s().SetupModifie);
}

// An entry that cannot be written is reported, and the box does not stay ticked.
TEST_F(Evenements, AStartUpEntryThatCannotBeWrittenIsReportedAndTheBoxUnticked) {
    // The folder exists beforehand, so what fails is the write of the entry itself, through the
    // fault added for its path.
    racine.CreeDossier("C:\\xdg\\autostart");
    Fautes_().Ajoute(racine.Natif(kEntreeDemarrage), OperationFichier::Ecriture, 70);
    s().CheckComportemenWindows[0].DefinitValeur(1);
    Fautes_().Vide();
    EXPECT_FALSE(racine.Existe(kEntreeDemarrage));
    EXPECT_EQ(s().CheckComportemenWindows[0].Valeur(), 0);
    // Exactly one incident: clearing the box after the failure must not add a second report.
    EXPECT_EQ(TextesIncidents().filter(">Lib_Systeme:CreateShortCutStartUp").size(), 1)
        << TextesIncidents().join('\n').toStdString();
}

TEST_F(Evenements, TheStandByBoxDeletesTheEntryWhileBoxZeroIsUnticked) {
    s().CheckComportemenWindows[0].DefinitValeur(1);
    ASSERT_TRUE(racine.Existe(kEntreeDemarrage));
    s().CheckComportemenWindows[0].DefinitValeur(2); // grey: the entry is left alone
    EXPECT_TRUE(racine.Existe(kEntreeDemarrage));
    s().CheckComportemenWindows[4].DefinitValeur(1);
    EXPECT_TRUE(racine.Existe(kEntreeDemarrage));
    // Both boxes go back to 0 and the entry is put back by hand, so only the stand-by tick that
    // follows can account for its deletion.
    s().CheckComportemenWindows[0].DefinitValeur(0);
    s().CheckComportemenWindows[4].DefinitValeur(0);
    racine.EcritFichier(kEntreeDemarrage, "[Desktop Entry]\n");
    s().CheckComportemenWindows[4].DefinitValeur(1); // ticking stand-by deletes an entry left behind
    EXPECT_FALSE(racine.Existe(kEntreeDemarrage));
}

TEST_F(Evenements, TheFolderButtonTakesThePickedFolderAndGivingUpChangesNothing) {
    s().TexteDossiers[1].DefinitTexte("C:\\Logs\\");
    // Lowered after the text is set, so the flag seen after giving up tells of the button alone.
    s().SetupModifie = false;
    // An empty optional plays the operator closing the folder dialogue without choosing.
    Dialogues_().reponsesTexte.push_back(std::nullopt);
    s().CommandDossier_Click(1);
    EXPECT_EQ(s().TexteDossiers[1].Texte(), "C:\\Logs\\");
    EXPECT_FALSE(s().SetupModifie);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].genre, "ChoixDossier");

    Dialogues_().reponsesTexte.push_back(QStringLiteral("C:\\Histo\\Pub"));
    s().CommandDossier_Click(3);
    // The picked folder gains a closing backslash before it goes into the box.
    EXPECT_EQ(s().TexteDossiers[3].Texte(), "C:\\Histo\\Pub\\");
    EXPECT_TRUE(s().SetupModifie);
}

TEST_F(Evenements, TheColourButtonPutsTheChosenColourInItsSlot) {
    s().InitSettingsLook();
    s().LookModifie = false;
    voisins.couleur.reponse = std::nullopt;
    s().BtnCouleur_Click(21);
    EXPECT_EQ(s().TexteCouleur[21].Couleur(), 65535);
    // Giving up still marks the look as changed, the slot keeping its colour as plain RGB.
    EXPECT_TRUE(s().LookModifie);
    s().LookModifie = false;
    // A slot holding -1 has no plain RGB value: the picker is offered 0, and giving up leaves that
    // 0 in the slot.
    s().TexteCouleur[20].DefinitCouleur(-1);
    s().BtnCouleur_Click(20);
    EXPECT_EQ(s().TexteCouleur[20].Couleur(), 0);
    voisins.couleur.reponse = 0x123456;
    s().BtnCouleur_Click(21);
    EXPECT_EQ(s().TexteCouleur[21].Couleur(), 0x123456);
    EXPECT_TRUE(s().LookModifie);
    // The picker is handed the slot's colour each time. Slot 21 offers 65535 twice because the
    // first call was given up and left it unchanged.
    EXPECT_EQ(voisins.journal.appels,
              (QStringList{"ChoisitCouleur(65535)", "ChoisitCouleur(0)", "ChoisitCouleur(65535)"}));
}

TEST_F(Evenements, TheResetPutsEveryDefaultColourAndBothFontSizesBack) {
    s().InitSettingsLook();
    // 7 differs from the default expected below for each of these slots, so a slot the reset
    // missed would show.
    for (int n : {12, 25, 39, 100, 107})
        s().TexteCouleur[n].DefinitCouleur(7);
    s().ComboTaillePolice.DefinitListIndex(3);
    s().ComboTaillePoliceID.DefinitListIndex(1);
    s().CheckBlocNote[0].DefinitValeur(0);
    s().CheckBlocNote[1].DefinitValeur(0);
    s().LookModifie = false;
    s().CommandRAZCouleurs_Click();
    EXPECT_EQ(s().CheckBlocNote[0].Valeur(), 1);
    EXPECT_EQ(s().CheckBlocNote[1].Valeur(), 1);
    // Red is the low byte of these colours, so 0x00FFFF is yellow and 0x0000FF is red.
    EXPECT_EQ(s().TexteCouleur[21].Couleur(), 0x00FFFF);
    EXPECT_EQ(s().TexteCouleur[24].Couleur(), 0x0000FF);
    EXPECT_EQ(s().TexteCouleur[12].Couleur(), 13082737);
    EXPECT_EQ(s().TexteCouleur[25].Couleur(), 16748574);
    EXPECT_EQ(s().TexteCouleur[39].Couleur(), 0);
    EXPECT_EQ(s().TexteCouleur[100].Couleur(), 16777215);
    EXPECT_EQ(s().TexteCouleur[107].Couleur(), 11726847);
    EXPECT_EQ(s().ComboTaillePolice.Texte(), "08");
    EXPECT_EQ(s().ComboTaillePoliceID.Texte(), "20");
    EXPECT_TRUE(s().LookModifie);
}

TEST_F(Evenements, TheStationChoiceBecomesSlotZerosStation) {
    // The list counts from 0 and the stations from 1, so index 6 is station 7.
    s().ComboStation.DefinitListIndex(6);
    EXPECT_EQ(NoStationBase[0], 7);
    EXPECT_TRUE(s().SetupModifie);
}

TEST_F(Evenements, TheCartsPerColumnChoiceOnlyMarksTheSettingsAndIsTraced) {
    // Tracing is on and the log emptied before the choice, so the single line counted below comes
    // from it.
    LogActif = TraceProcLog = true;
    ListeLog().Vide();
    s().ComboNbCartouchesParTranche.DefinitTexte("5");
    EXPECT_TRUE(s().SetupModifie);
    EXPECT_EQ(ProceduresTracees({QStringLiteral("FrmSetup:ComboNbCartouchesParTranche_Click")}).size(), 1);
    EXPECT_TRUE(voisins.journal.appels.isEmpty());
}

TEST_F(Evenements, PlainSettingsOnlyMarkTheirPage) {
    // The settings page comes first, while the look flag is still down; the check that it stays
    // down would fail after the next change.
    s().CheckSoundCopy[0].DefinitValeur(0);
    EXPECT_TRUE(s().SetupModifie);
    EXPECT_FALSE(s().LookModifie);
    s().CheckCouleurParNature.DefinitValeur(1);
    EXPECT_TRUE(s().LookModifie);
    s().TexteFluxWebAdresse[4].DefinitTexte("http://flux.lan/radio");
    EXPECT_TRUE(s().FluxWebModifie);
    s().TexteLibBanque[5].DefinitTexte("Matin");
    EXPECT_TRUE(s().BanqueModifie);
    EXPECT_TRUE(voisins.journal.appels.isEmpty());
}

} // namespace

namespace {

// The pipe's "Options..." turns the operating-mode window to the rows of the pipe's mode.
TEST_F(Evenements, TheOptionsButtonOpensTheOperatingModeWindowOnThePipesRows) {
    // The window receives the pipe's mode less one: modes 0, 1 and 2 ask for -1, 0 and 1.
    for (int mode = 0; mode < 3; ++mode) {
        s().ComboModeFonctionnement[3].DefinitListIndex(mode);
        s().CmdModeFonctionnementSettings_Click(3);
    }
    // Filtered by name, so other calls noted while the mode list changes do not upset the
    // comparison.
    EXPECT_EQ(voisins.journal.appels.filter("AfficheModeFonctionnement"),
              (QStringList{"AfficheModeFonctionnement(-1)", "AfficheModeFonctionnement(0)",
                           "AfficheModeFonctionnement(1)"}));
}

} // namespace
