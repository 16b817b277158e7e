// The button dispatcher: option toggles kept with their label colours, the cue editor opened on one
// cart, the eject with its local copy, and the play images.

#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/etat_programme.h"
#include "mur_demo.h"
#include "settings/setup.h"
#include "support/lignes_log.h"
#include "wall/appels_interaction.h"

using namespace Mur;
#include "wall/crochets_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/installation_mur.h"
#include "wall/tuile_cartouche.h"

#include <QFile>

namespace {

// Drives the button dispatcher, GestionBtnMur, with a cart number and a button code, then checks
// the three places where its effects show: the tile's labels, the cart's grid cells and the list
// of calls recorded in appels. Option buttons flip a label colour and a column together, while
// edit, eject and play codes also reach the editor, the mailbox or other subsystems through hooks.
// Where the order of those calls matters, the whole list is compared. This struct ties an option's
// code to its label, held as a member pointer so that one test body serves any tile, and to its
// column.
struct CasOption {
    int16_t code;
    ControleTuile TuileCartouche::*label;
    int colonne;
};

// Runs the same two tests for each option code listed in the instantiation below.
class Bascules : public MurSansBase, public ::testing::WithParamInterface<CasOption> {};

// The behaviour setting is switched on for the sake of the Auto option, which without it only
// disables its label. The state lives in the label's colour, so the label is set to Off first to
// give the toggle a known start.
TEST_P(Bascules, TwoTogglesBringBackColumnAndColour) {
    const CasOption& c = GetParam();
    ::Setup().CheckComportement[1].DefinitValeur(1);
    (Tuile(3).*c.label).ForeColor = Off;
    GestionBtnMur(3, c.code);
    EXPECT_EQ((Tuile(3).*c.label).ForeColor, On);
    EXPECT_EQ(Cellule(3, c.colonne), "1");
    GestionBtnMur(3, c.code);
    EXPECT_EQ((Tuile(3).*c.label).ForeColor, Off);
    EXPECT_EQ(Cellule(3, c.colonne), "");
    EXPECT_EQ(Cellule(2, c.colonne), "") << "no other cart changes";
}

// The cell already holds "1" while the label has neither colour. Had the cell decided, the press
// would have switched the option off; it comes out on, so the colour alone is what the toggle
// reads.
TEST_P(Bascules, ALabelOfAnotherColourReadsAsOff) {
    const CasOption& c = GetParam();
    ::Setup().CheckComportement[1].DefinitValeur(1);
    (Tuile(4).*c.label).ForeColor = 0x123456;
    Cellule(4, c.colonne, "1");
    GestionBtnMur(4, c.code);
    EXPECT_EQ((Tuile(4).*c.label).ForeColor, On);
    EXPECT_EQ(Cellule(4, c.colonne), "1");
}

// The codes are written as plain numbers, so a renumbering of the button codes fails here even if
// the named constants still agree with each other.
INSTANTIATE_TEST_SUITE_P(
    Options, Bascules,
    ::testing::Values(CasOption{2, &TuileCartouche::LabelEjectCartouche, ColCart::Eject},
                      CasOption{3, &TuileCartouche::LabelAutoArmerCartouche, ColCart::Auto},
                      CasOption{4, &TuileCartouche::LabelLoopCartouche, ColCart::Loop},
                      CasOption{5, &TuileCartouche::LabelHookCartouche, ColCart::Hook},
                      CasOption{6, &TuileCartouche::LabelSoloCartouche, ColCart::Solo},
                      CasOption{7, &TuileCartouche::LabelLinkCartouche, ColCart::Link},
                      CasOption{25, &TuileCartouche::LabelIntroCartouche, ColCart::Intro}));

// The mark is written again between the two presses, because the first one has just cleared it and
// the second must be seen to leave it alone.
TEST_F(MurSansBase, LoopOnClearsTheLoopOffMarkAndLoopOffKeepsIt) {
    Tuile(0).LabelLoopCartouche.ForeColor = Off;
    Cellule(0, ColCart::LoopOff, "1");
    GestionBtnMur(0, CodeBtn::Loop);
    EXPECT_EQ(Cellule(0, ColCart::LoopOff), "");
    Cellule(0, ColCart::LoopOff, "1");
    GestionBtnMur(0, CodeBtn::Loop);
    EXPECT_EQ(Cellule(0, ColCart::LoopOff), "1");
}

TEST_F(MurSansBase, LinkOffClearsTheChainMarksAndTheUnderlineLinkOnWritesOnlyItsColumn) {
    Tuile(1).LabelLinkCartouche.ForeColor = On;
    Tuile(1).LabelLinkCartouche.FontUnderline = true;
    Cellule(1, ColCart::LinkOn, "1");
    Cellule(1, ColCart::TimingAnalyse, "1234");
    GestionBtnMur(1, CodeBtn::Link);
    EXPECT_FALSE(Tuile(1).LabelLinkCartouche.FontUnderline);
    // The three cells are joined, so the result is empty only if each of them is.
    EXPECT_EQ(Cellule(1, ColCart::Link) + Cellule(1, ColCart::LinkOn) + Cellule(1, ColCart::TimingAnalyse),
              "");
    // The chain mark is put back to show that switching the link on does not clear it the way
    // switching off does.
    Cellule(1, ColCart::LinkOn, "1");
    GestionBtnMur(1, CodeBtn::Link);
    EXPECT_EQ(Cellule(1, ColCart::Link), "1");
    EXPECT_EQ(Cellule(1, ColCart::LinkOn), "1");
}

// With the setting off, the press leaves colour and cell as they were, even though they disagree
// here. Once the setting is on, the same press enables the label again and toggles it as usual.
TEST_F(MurSansBase, AutoWithoutAlwaysArmedOnlyDisablesItsLabel) {
    Tuile(2).LabelAutoArmerCartouche.ForeColor = Off;
    Cellule(2, ColCart::Auto, "1");
    GestionBtnMur(2, CodeBtn::Auto);
    EXPECT_FALSE(Tuile(2).LabelAutoArmerCartouche.Enabled);
    EXPECT_EQ(Tuile(2).LabelAutoArmerCartouche.ForeColor, Off);
    EXPECT_EQ(Cellule(2, ColCart::Auto), "1");
    ::Setup().CheckComportement[1].DefinitValeur(1);
    GestionBtnMur(2, CodeBtn::Auto);
    EXPECT_TRUE(Tuile(2).LabelAutoArmerCartouche.Enabled);
    EXPECT_EQ(Tuile(2).LabelAutoArmerCartouche.ForeColor, On);
}

// Carts run from 0 to 31, so 32 is the first number out of range. The closing flag is tested with
// a valid cart and valid codes, which leaves the flag as the only reason for nothing to happen.
TEST_F(MurSansBase, OutOfRangeCartsAndCodesAndClosingChangeNothing) {
    for (int16_t code : {0, 16, 26, -1, 99}) {
        GestionBtnMur(3, code);
        GestionBtnMur(32, CodeBtn::Eject);
    }
    ApplicationEnFermeture = true;
    GestionBtnMur(3, CodeBtn::Eject);
    GestionBtnMur(3, CodeBtn::Edit);
    ApplicationEnFermeture = false;
    for (int i = 0; i < 32; ++i)
        for (int c : {ColCart::Fade, ColCart::Eject, ColCart::Solo})
            EXPECT_EQ(Cellule(i, c), "") << i << " " << c;
    EXPECT_TRUE(appels.isEmpty()) << appels.join(',').toStdString();
}

TEST_F(MurSansBase, EditMarksOneCartAndWritesTheEditorLabelsInOrder) {
    // The editor is loaded beforehand and the record emptied, so a second load would show up as an
    // extra entry in the list compared below.
    Voisin<EditeurMur>().ChargeFrmStart();
    appels.clear();
    // Cart 2 begins as the edited one, so the loop also shows that the mark and the lit start
    // label move to cart 5 instead of being added there.
    Cellule(2, ColCart::Fade, "1");
    Tuile(2).LabelStartCartouche.ForeColor = On;
    Tuile(5).LabelCartoucheArtiste.Caption = "Artiste";
    Tuile(5).LabelCartoucheTitre.Caption = "Titre";
    StationCourante = 0;
    GestionBtnMur(5, CodeBtn::Edit);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(Cellule(i, ColCart::Fade), i == 5 ? "1" : "") << i;
        EXPECT_EQ(Tuile(i).LabelStartCartouche.ForeColor, i == 5 ? On : Off) << i;
    }
    EXPECT_EQ(appels, QStringList({"Caption=Artiste - Titre", "LabelNoPipe=0", "LabelNocartouche=5",
                                   "LabelCodeMorceau=", "LabelTeteLecture="}))
        << "the editor is not loaded a second time";
    // With the editor closed, loading has to come before the labels are written, hence the check
    // on the first call.
    FrmStartOuvert = false;
    appels.clear();
    GestionBtnMur(6, CodeBtn::Edit);
    EXPECT_EQ(appels.first(), "charge");
}

// Both codes swap the two images and hide the armed number. Only the idle one also asks for the
// cart's face to be redrawn, which is the single call expected at the end.
TEST_F(MurSansBase, PlayImagesLitAndIdle) {
    Tuile(7).LabelNoCartoucheArmee.Visible = true;
    GestionBtnMur(7, CodeBtn::PlayJaune);
    EXPECT_TRUE(Tuile(7).ImagePlayJaune.Visible);
    EXPECT_FALSE(Tuile(7).ImagePlayGris.Visible);
    EXPECT_FALSE(Tuile(7).LabelNoCartoucheArmee.Visible);
    EXPECT_TRUE(appels.isEmpty());
    Tuile(7).LabelNoCartoucheArmee.Visible = true;
    GestionBtnMur(7, CodeBtn::PlayGris);
    EXPECT_FALSE(Tuile(7).ImagePlayJaune.Visible);
    EXPECT_TRUE(Tuile(7).ImagePlayGris.Visible);
    EXPECT_FALSE(Tuile(7).LabelNoCartoucheArmee.Visible);
    EXPECT_EQ(appels, QStringList({"face 7 1"}));
}

// Codes 11 and 15 to 18 go to the recorder, 19 and 24 to the web stream, with the cart and the
// code passed on unchanged.
TEST_F(MurSansBase, RecorderAndWebStreamCodesGoToTheirSubsystems) {
    QStringList codes;
    CrochetsMur().CodesEnregistreurTransport = [&](int16_t i, int16_t c) {
        codes << QStringLiteral("R%1:%2").arg(i).arg(c);
    };
    CrochetsMur().CodesFluxWeb = [&](int16_t i, int16_t c) {
        codes << QStringLiteral("W%1:%2").arg(i).arg(c);
    };
    for (int16_t c : {11, 15, 16, 17, 18, 19, 24})
        GestionBtnMur(0, c);
    EXPECT_EQ(codes, QStringList({"R0:11", "R0:15", "R0:16", "R0:17", "R0:18", "W0:19", "W0:24"}));
}

// The press goes through the carts' own entry point rather than the dispatcher, so it has an
// effect only if InstalleMur has connected the two.
TEST_F(MurSansBase, TheInstallerPutsTheDispatcherBehindTheCartsHook) {
    InstalleMur();
    Tuile(9).LabelHookCartouche.ForeColor = Off;
    ActionBoutonCartouche(9, CodeBtn::Hook);
    EXPECT_EQ(Tuile(9).LabelHookCartouche.ForeColor, On);
    EXPECT_EQ(Cellule(9, ColCart::Hook), "1");
}

// ---- Eject ---------------------------------------------------------------------------------------

TEST_F(MurDemo, EjectingAnEmptyCartStillUnloadsAndTellsTheSlaves) {
    // The ejected cart holds the focus, so the eject must also release it, which leaves -1.
    focus = 3;
    GestionBtnMur(3, CodeBtn::Ejecter);
    // The first and last entries differ only in a capital letter and are two separate calls. The
    // comparison is case-sensitive and depends on their order.
    EXPECT_EQ(appels, QStringList({"Unload 3 -1", "focus 3", "UnLoad 3 -1"}))
        << "the mailbox's own unload ran through \"*\"";
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(LabelCartoucheCode(3), "");
}

// The editor's cart number is kept as the text of a label. When it matches, the editor is unloaded
// before anything else is done for the eject.
TEST_F(MurDemo, EjectClosesTheEditorOnlyWhenItEditsThisCart) {
    FrmStartOuvert = true;
    FrmStart.LabelNocartouche = "4";
    GestionBtnMur(3, CodeBtn::Ejecter);
    EXPECT_FALSE(appels.contains("decharge"));
    appels.clear();
    GestionBtnMur(4, CodeBtn::Ejecter);
    EXPECT_EQ(appels.first(), "decharge");
}

// One placing of a cart's sound file, with whether ejecting the cart should delete it.
struct CasCopie {
    const char* nom;
    const char* dossierFichier; // where the sound lies
    bool lien;                  // the local folder's file is a link to a file elsewhere
    bool supprime;
};

class CopiesLocales : public MurDemo, public ::testing::WithParamInterface<CasCopie> {};

TEST_P(CopiesLocales, OnlyTheLocalFolderLosesTheFileAndItsCache) {
    const CasCopie& c = GetParam();
    LogActif = true;
    DossierSonLocal[1] = "C:\\Local\\";
    const QString dossier = QString::fromUtf8(c.dossierFichier);
    const QString fichier = dossier + "Son.wav", cache = dossier + "Son.gpx";
    // Written in every case, not just for the link, so the later check that it survives applies to
    // all of them.
    racine.EcritFichier("C:\\Ailleurs\\Vrai.wav", "RIFF");
    if (c.lien) {
        racine.CreeDossier(dossier);
        ASSERT_TRUE(QFile::link(racine.Natif("C:\\Ailleurs\\Vrai.wav"), racine.Natif(fichier)));
    } else {
        racine.EcritFichier(fichier, "RIFF");
    }
    // The cache has the sound's base name with another extension and lies in the same folder; it
    // must share the sound's fate.
    racine.EcritFichier(cache, "GPX");
    EcritLabelCartoucheCode(9, "xxxxxxxx");
    Cellule(9, ColCart::Fichier, fichier);
    GestionBtnMur(9, CodeBtn::Ejecter);
    // exists() follows a link and is false when the target is gone, so isSymLink() is asked too:
    // the path counts as removed only when the link itself has disappeared.
    EXPECT_EQ(QFileInfo(racine.Natif(fichier)).exists() || QFileInfo(racine.Natif(fichier)).isSymLink(),
              !c.supprime);
    EXPECT_EQ(racine.Existe(cache), !c.supprime);
    EXPECT_TRUE(racine.Existe("C:\\Ailleurs\\Vrai.wav")) << "a link is never followed";
    EXPECT_EQ(TextesLog().filter("Delete (J): " + fichier).size(), c.supprime ? 1 : 0);
    EXPECT_EQ(TextesLog().filter("Delete (K): " + cache).size(), c.supprime ? 1 : 0);
    // The cart is emptied whether or not its file was deleted.
    EXPECT_EQ(Cellule(9, ColCart::Morceau), "");
}

// "casse" differs from the local folder only in its capitals and is kept: the folder is compared
// case-sensitively. "lien" loses the link while the file it points to stays. The names become the
// test suffixes, so each must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Ejections, CopiesLocales,
                         ::testing::Values(CasCopie{"local", "C:\\Local\\", false, true},
                                           CasCopie{"serveur", "C:\\Serveur\\Sons\\", false, false},
                                           CasCopie{"casse", "C:\\LOCAL\\", false, false},
                                           CasCopie{"lien", "C:\\Local\\", true, true}),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
