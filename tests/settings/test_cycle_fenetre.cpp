// The settings window's life: hidden rather than closed, its buttons and keys, and its unload with the
// questions that offer to save.

#include "fixture_setup.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "settings/fenetre_setup.h"
#include "settings/tables_setup.h"
#include "support/doublures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Takes the settings window through its load, its unload, its hiding and its keys, and checks what
// is asked, saved and closed. The fixture runs Form_Load, then empties the journal and the queued
// answers, so that a test sees the effects of its own actions. A test changes controls or raises
// the changed flags, queues its answers in reponsesMsg before Form_Unload, and then reads back the
// questions, the ini files, the flags and the journal. This spy adds the device closings to that
// journal, where their order can be compared.
class GPIOFermeture : public GPIOEspion {
public:
    using GPIOEspion::GPIOEspion;
    void FermeConsoleRAMI() override { journal.Note("FermeConsoleRAMI"); }
    void ArreteScrutationCarteES() override { journal.Note("ArreteScrutationCarteES"); }
    void FermePiloteUniDAQ() override { journal.Note("FermePiloteUniDAQ"); }
    void FermePiloteP16R16() override { journal.Note("FermePiloteP16R16"); }
};

class CycleFenetre : public TestSetup {
protected:
    void SetUp() override {
        TestSetup::SetUp();
        // Must be written before Form_Load, which turns it into NoStationBase[0].
        Ecrit("General_Out", "NoStation", "2");
        InstalleVoisin<LiensGPIO>(&gpio);
        s().Form_Load();
        // The load may leave calls and answers behind; without this the exact comparison of the
        // journal would include them.
        voisins.journal.appels.clear();
        Dialogues_().reponsesMsg.clear();
    }
    void TearDown() override {
        // The shared spy goes back in before the fixture's own gpio member is destroyed, or the
        // installed link would point to a dead object.
        InstalleVoisin<LiensGPIO>(&voisins.gpio);
        TestSetup::TearDown();
    }
    QStringList Questions() const {
        QStringList q;
        for (const auto& question : Dialogues_().questions)
            q << question.texte;
        return q;
    }
    // Reads with a marker as the default, so a key that is present but empty still counts as
    // present.
    static bool FichierContient(const QString& section, const QString& cle) {
        return LectureIni(NomFichierSettings(), section, cle, QStringLiteral("<absent>")) !=
               QStringLiteral("<absent>");
    }

    // Notes into the same journal as the other neighbours, so one list shows the order of all
    // their calls.
    GPIOFermeture gpio{voisins.journal};
};

const QString kQuestionSetup = QString::fromUtf8("Voulez-vous enregistrer les données du Setup ?");
const QString kQuestionBanques = QString::fromUtf8("Voulez-vous enregistrer les données des Banques ?");

TEST_F(CycleFenetre, TheLoadEndsWithNothingChangedAndTheLogRunning) {
    EXPECT_FALSE(s().SetupModifie);
    EXPECT_FALSE(s().SetupEnChargement);
    EXPECT_TRUE(LogActif);
    EXPECT_TRUE(TraceGPIOAxia);
    EXPECT_EQ(NoStationBase[0], 2);
    EXPECT_EQ(s().Caption, "Options: ");
    // The list counts from 0 and the stations from 1: index 4 is station 5. Outside the load, the
    // same change also raises SetupModifie.
    s().ComboStation.DefinitListIndex(4);
    EXPECT_TRUE(s().SetupModifie);
    EXPECT_EQ(NoStationBase[0], 5);
}

TEST_F(CycleFenetre, WithNothingChangedTheUnloadAsksNothingAndClosesTheDevicesInOrder) {
    // Moving the slider raises no question, yet the unload writes its level to the "_FluxWeb"
    // file; the main settings file is left without its keys.
    s().SliderVolumeFluxWeb[0].DefinitValeur(72);
    s().Form_Unload();
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(voisins.journal.appels, (QStringList{"FermeConsoleRAMI", "ArreteScrutationCarteES",
                                                   "FermePiloteUniDAQ", "FermePiloteP16R16"}));
    EXPECT_EQ(LectureIni(NomFichierSettings("_FluxWeb"), "Flux", "Level_0", ""), "72");
    EXPECT_FALSE(FichierContient("General_Out", "NbTranches"));
    EXPECT_FALSE(LogActif);
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(CycleFenetre, NoToTheFirstQuestionLowersTheFlagsAndTheBankQuestionStillComes) {
    // Five flags are raised by hand; the sixth, BanqueModifie, follows from the change of the bank
    // label on the next line.
    s().SetupModifie = s().LookModifie = s().FluxWebModifie = s().ConvertModifie = s().RecorderModifie = true;
    s().TexteLibBanque[3].DefinitTexte("Nuit");
    // One answer per question, taken in the order in which they are asked.
    Dialogues_().reponsesMsg = {ReponseMsg::Non, ReponseMsg::Non};
    s().Form_Unload();
    EXPECT_EQ(Questions(), (QStringList{kQuestionSetup, kQuestionBanques}));
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    // The mask keeps the low byte of the style, where the buttons and the icon are, and ignores
    // higher bits.
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFF, BoutonsMsg::OuiNon + BoutonsMsg::Question);
    EXPECT_EQ(Dialogues_().questions[0].titre, "Options:");
    for (bool drapeau : {s().SetupModifie, s().LookModifie, s().FluxWebModifie, s().ConvertModifie,
                         s().RecorderModifie, s().BanqueModifie})
        EXPECT_FALSE(drapeau);
    EXPECT_FALSE(FichierContient("General_Out", "NbTranches"));
    EXPECT_FALSE(FichierContient("Couleur", "TV_Fond"));
    EXPECT_FALSE(racine.Existe(kDossierConfig + "ZQ3_Rotalier_Serveur.Ini"));
    EXPECT_FALSE(voisins.journal.appels.contains("SaveSettingsConvert"));
}

TEST_F(CycleFenetre, YesWithOnlyTheLookChangedSavesTheLookAlone) {
    s().TexteCouleur[21].DefinitCouleur(255);
    // Raised by hand so that the look is the sole change; the missing NbTranches key then proves
    // that the main save did not run.
    s().LookModifie = true;
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    s().Form_Unload();
    EXPECT_EQ(Questions(), QStringList{kQuestionSetup});
    EXPECT_EQ(LectureIni(NomFichierSettings(), "Couleur", "LienActif", ""), "255");
    EXPECT_FALSE(FichierContient("General_Out", "NbTranches"));
    EXPECT_FALSE(s().LookModifie);
}

TEST_F(CycleFenetre, YesWithSettingsAndBanksChangedSavesBothThroughTheMainSave) {
    s().ComboNbTranches.DefinitListIndex(1);
    s().TexteLibBanque[0].DefinitTexte("Matin");
    s().ConvertModifie = true;
    // Checks that the control changes alone raised both flags, since the rest of the test depends
    // on it.
    ASSERT_TRUE(s().SetupModifie && s().BanqueModifie);
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    s().Form_Unload();
    // The main save also writes the banks and lowers their flag, so the second question has no
    // reason to come.
    EXPECT_EQ(Questions(), QStringList{kQuestionSetup});
    EXPECT_EQ(LectureIni(NomFichierSettings(), "General_Out", "NbTranches", ""), "2");
    EXPECT_TRUE(
        LectureIni(kDossierConfig + "ZQ3_Rotalier_Serveur.Ini", "Banque", "Serie_1", "").startsWith("Matin"));
    EXPECT_EQ(voisins.journal.appels.count("SaveSettingsConvert"), 1);
    EXPECT_FALSE(s().BanqueModifie);
}

// The settings file on a full disk at the program's end: the save's failure is said on the standard
// error, where the run's output goes, and in the log.
TEST_F(CycleFenetre, AnUnloadThatCouldNotSaveSaysSoOnTheStandardError) {
    s().ComboNbTranches.DefinitListIndex(1);
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Non};
    const QString natif = racine.Natif(NomFichierSettings());
    // The fault is set on the native path of the main settings file and makes its writes fail with
    // a full disk. It is removed after the unload so that it cannot touch later file work.
    Fautes_().Ajoute(natif, OperationFichier::Ecriture, NumErreur::DisquePlein);
    testing::internal::CaptureStderr();
    s().Form_Unload();
    const QString erreur = QString::fromStdString(testing::internal::GetCapturedStderr());
    Fautes_().Vide();
    // The start of the text is compared, so nothing may be printed ahead of this message; the
    // file's name must follow in it.
    EXPECT_TRUE(erreur.startsWith("ZQ3_Rotalier: Settings not saved, the files could not be written: "))
        << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(NomFichierSettings())) << erreur.toStdString();
    EXPECT_FALSE(FichierContient("General_Out", "NbTranches"));
}

TEST_F(CycleFenetre, AnUnloadThatSavedSaysNothingOnTheStandardError) {
    s().ComboNbTranches.DefinitListIndex(1);
    // The second answer is there for a further question, should one come; the test does not check
    // whether it does.
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Non};
    testing::internal::CaptureStderr();
    s().Form_Unload();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(FichierContient("General_Out", "NbTranches"));
}

TEST_F(CycleFenetre, YesToTheBankQuestionAloneSavesTheBanks) {
    // Label 10 opens Serie_2, as label 0 opens Serie_1.
    s().TexteLibBanque[10].DefinitTexte("Soir");
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    s().Form_Unload();
    EXPECT_EQ(Questions(), QStringList{kQuestionBanques});
    EXPECT_TRUE(
        LectureIni(kDossierConfig + "ZQ3_Rotalier_Serveur.Ini", "Banque", "Serie_2", "").startsWith("Soir"));
    EXPECT_FALSE(FichierContient("General_Out", "NbTranches"));
}

TEST_F(CycleFenetre, TheCloseBoxHidesAndAnUnloadByCodeGoesOn) {
    FenetreSetup fenetre(s());
    fenetre.show();
    // True holds the unload back: reason 0, the close box, hides the window, while 1 and 2 return
    // false and let it go on.
    EXPECT_TRUE(s().Form_QueryUnload(0));
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_FALSE(s().Form_QueryUnload(1));
    EXPECT_FALSE(s().Form_QueryUnload(2));
    fenetre.show();
    fenetre.findChild<QPushButton*>("CommandFermer")->click();
    EXPECT_FALSE(fenetre.isVisible());
    // While the program closes, the swap does nothing.
    ApplicationEnFermeture = true;
    // The window is hidden at this point, so a swap that still worked would show it again.
    s().CommandFermer_Click();
    EXPECT_FALSE(fenetre.isVisible());
    // The flag is global and would otherwise stay raised for the tests that follow.
    ApplicationEnFermeture = false;
}

TEST_F(CycleFenetre, SaveButtonSavesEvenWithNothingChanged) {
    FenetreSetup fenetre(s());
    ASSERT_FALSE(s().SetupModifie);
    fenetre.findChild<QPushButton*>("CommandSave")->click();
    EXPECT_EQ(LectureIni(NomFichierSettings(), "General_Out", "NbCartouchesParTranche", ""), "8");
    EXPECT_FALSE(s().SetupModifie);
}

TEST_F(CycleFenetre, KeysGoToTheDispatcherAndStillReachTheControl) {
    QList<std::array<int, 3>> recues;
    // The handler captures a local list by reference, so it must be taken out before the test
    // returns.
    GestionClavier = [&](int touche, int shift, bool reseau) {
        recues.append({touche, shift, reseau ? 1 : 0});
        return true;
    };
    FenetreSetup fenetre(s());
    fenetre.show();
    // A widget gets the keyboard focus only in the active window, so this comes before setFocus.
    QApplication::setActiveWindow(&fenetre);
    auto* texte = fenetre.findChild<QLineEdit*>("TexteUDPSend_0");
    ASSERT_NE(texte, nullptr);
    texte->setFocus();
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, "B");
    QApplication::sendEvent(texte, &appui);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(texte, &f5);
    // Each entry is the key code, the shift bits and the network flag: B is 66 with Shift 1 + Ctrl
    // 2 = 3, and F5 is 116 with no modifier.
    EXPECT_EQ(recues, (QList<std::array<int, 3>>{{66, 3, 0}, {116, 0, 0}}));

    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(texte, &relache);
    EXPECT_TRUE(ToucheCtrl);
    EXPECT_TRUE(ToucheShift);
    EXPECT_FALSE(ToucheAlt);
    GestionClavier = nullptr;
    QApplication::setActiveWindow(nullptr);
}

TEST_F(CycleFenetre, KeyUpSetsTheHeldModifiersFromItsShiftBits) {
    // The bits are 1 for Shift, 2 for Ctrl and 4 for Alt. The second call passes 3 = 1 + 2 and
    // must also lower the Alt left by the first.
    s().Form_KeyUp(65, 4);
    EXPECT_FALSE(ToucheCtrl);
    EXPECT_TRUE(ToucheAlt);
    EXPECT_FALSE(ToucheShift);
    s().Form_KeyUp(65, 3);
    EXPECT_TRUE(ToucheCtrl);
    EXPECT_FALSE(ToucheAlt);
    EXPECT_TRUE(ToucheShift);
    // These are program-wide states, lowered so that no later test starts with a key held.
    ToucheCtrl = ToucheAlt = ToucheShift = false;
}

} // namespace
