// Swapping and moving carts on the demo station, and inserting an empty cart: the mailbox order, the
// refusals, what travels with a cart and is stored with the bank, and the shift over shown positions.

#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/verrous.h"
#include "mur_demo.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/appels_interaction.h"
#include "wall/installation_mur.h"
#include "wall/labels_options.h"
#include "wall/permutation_cartouches.h"
#include "wall/tuile_cartouche.h"

#include <QRegularExpression>

using namespace Mur;

namespace {

// The tests work on carts 0 and 9. With eight places a column, 9 = 8 x 1 + 1, the second place of
// the second column, which the bank's entries name CTABB, while cart 0 is CTAAA.
class Permutation : public MurDemo {
protected:
    void SetUp() override {
        MurDemo::SetUp();
        InstalleMur();
        InitCartouches();
        a = StationDemo::CodeMorceau(1, 1);
        b = StationDemo::CodeMorceau(2, 1);
    }
    // Loads through the code mailbox, as the wall does, and checks that the cart reaches state 1.
    // A failed ASSERT leaves only this helper, not the calling test.
    void Charge(int index, const QString& code) {
        EcritLabelCartoucheCode(index, code);
        ASSERT_EQ(Cellule(index, ColCart::Etat), "1") << index;
    }
    // Returns the first bank entry that begins with the key, or an empty string when the position
    // has none, which is how a test checks that an entry is gone.
    QString Entree(const QString& sousCle) {
        for (const QString& e : Banque())
            if (e.startsWith(sousCle)) return e;
        return {};
    }
    QString a, b;
};

TEST_F(Permutation, SwappingTwoLoadedCartsUnloadsAndLoadsInOrder) {
    Charge(0, a);
    Charge(9, b);
    // The two loads above were recorded too and would otherwise be counted with those of the swap.
    appels.clear();
    IntervertirCartouches(0, 9);
    // Each place is unloaded before it is loaded, and place 0 is finished before place 9 starts.
    // Other recorded calls are filtered out.
    EXPECT_EQ(appels.filter(QRegularExpression("^(Load|Unload) ")),
              QStringList({"Unload 0 -1", "Load 0 -1", "Unload 9 -1", "Load 9 -1"}));
    EXPECT_EQ(Cellule(0, ColCart::Morceau), b);
    EXPECT_EQ(Cellule(9, ColCart::Morceau), a);
    EXPECT_FALSE(PermutationEnCours);
}

TEST_F(Permutation, AMovedCartKeepsItsOptionsAndLevelInTheBankAndTakesThePositionsPipe) {
    Charge(0, a);
    LabelEjectCartouche_Click(0);
    LabelSoloCartouche_Click(0);
    // Overwriting the clicked option leaves an explicit "0" in the cell instead of an empty one.
    // The move must read that as off, both in the row and in the colour of the new label.
    Cellule(0, ColCart::Solo, "0");
    Cellule(0, ColCart::Level, "-6.5");
    IntervertirCartouches(0, 9);
    EXPECT_EQ(Cellule(0, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(9, ColCart::Morceau), a);
    EXPECT_EQ(Cellule(9, ColCart::Pipe), "1") << "the position keeps its pipe";
    EXPECT_EQ(Cellule(9, ColCart::Id), "9");
    EXPECT_EQ(Cellule(9, ColCart::Eject), "1");
    EXPECT_NE(Cellule(9, ColCart::Solo), "1") << "an option stored as 0 stays off";
    EXPECT_EQ(Tuile(9).LabelSoloCartouche.ForeColor, Off);
    EXPECT_EQ(Tuile(9).LabelEjectCartouche.ForeColor, On);
    // The entry joins key, song code and options. Eject is the only option that is on, and the
    // level -6.5 is written with two digits before the point, -06.5.
    EXPECT_TRUE(Entree("CTABB").startsWith("CTABB" + a + "|10000-06.5")) << Banque().join('\n').toStdString();
    EXPECT_TRUE(Entree("CTAAA").isEmpty());
}

TEST_F(Permutation, RefusalsNameTheCartAndChangeNothing) {
    // State 2 is an armed cart and 3 one on air; a refusal can come from either end, so the
    // message names the source as %1 or the target as %2. The editeur column is only a flag: any
    // text opens the editor on song b, the one in cart 9.
    const struct {
        int16_t source, cible;
        const char *etatSource, *etatCible, *editeur;
        const char* message;
    } cas[] = {
        {0, 9, "2", "1", "", "Cartouche armée (%1)"},
        {0, 9, "3", "1", "", "Cartouche ON AIR (%1)"},
        {0, 9, "1", "2", "", "Cartouche armée (%2)"},
        {0, 9, "1", "1", "B", "Cartouche en Pré-Ecoute (%2)"},
    };
    Charge(0, a);
    Charge(9, b);
    for (const auto& c : cas) {
        // The questions, both states and the editor are set afresh for each case, so that one
        // refusal cannot be caused or counted by the case before it.
        Dialogues_().questions.clear();
        Cellule(0, ColCart::Etat, c.etatSource);
        Cellule(9, ColCart::Etat, c.etatCible);
        FrmStartOuvert = *c.editeur != 0;
        FrmStart.LabelCodeMorceau = FrmStartOuvert ? b : QString();
        IntervertirCartouches(c.source, c.cible);
        // ASSERT stops the test here when no question was asked, before element 0 is read.
        ASSERT_EQ(Dialogues_().questions.size(), 1) << c.message;
        EXPECT_EQ(Dialogues_().questions[0].texte, QString::fromUtf8(c.message)
                                                       .replace("%1", Cellule(0, ColCart::Titre))
                                                       .replace("%2", Cellule(9, ColCart::Titre)));
        EXPECT_EQ(Dialogues_().questions[0].style, 65552);
        EXPECT_EQ(Cellule(0, ColCart::Morceau), a);
        EXPECT_EQ(Cellule(9, ColCart::Morceau), b);
    }
}

TEST_F(Permutation, NothingHappensOnItselfOnALockedBankOrBetweenTwoEmptyCarts) {
    // Three calls that must pass without a message: a cart on itself, two empty carts, and a swap
    // while the bank is locked. The last must still reset the drag source to -1, or the next drop
    // would start from a stale cart.
    Charge(0, a);
    IntervertirCartouches(0, 0);
    IntervertirCartouches(3, 4);
    VerrousBanques[0] = true;
    DragDropCartoucheSource = 0;
    IntervertirCartouches(0, 9);
    EXPECT_EQ(DragDropCartoucheSource, -1) << "the drag is forgotten";
    EXPECT_EQ(Cellule(0, ColCart::Morceau), a);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(Permutation, AnEditorOnAnEmptyCartDoesNotHoldAMove) {
    Charge(0, a);
    FrmStartOuvert = true;
    // The editor is open with no song code, and the target cart 9 has none either. Two empty codes
    // must not count as the same song, otherwise the move would be refused.
    FrmStart.LabelCodeMorceau.clear();
    IntervertirCartouches(0, 9);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(Cellule(9, ColCart::Morceau), a);
}

TEST_F(Permutation, AnOutsideSoundWritesItsNewPositionsEntries) {
    // A catalogue song's card file would load as that song: an outside sound is any other file.
    const QString fichier = StationDemo::DossierExterieurs + "Exterieur 1.wav";
    QString titre = "Titre ext", artiste = "Artiste ext";
    // The code is written to the mailbox and then to the row, together with the file's path, so
    // the row describes an outside sound before the move.
    EcritLabelCartoucheCode(0, "xxxxxxxx");
    Cellule(0, ColCart::Morceau, "xxxxxxxx");
    Cellule(0, ColCart::Fichier, fichier);
    Tuile(0).LabelCartoucheTitre.Caption = titre;
    Tuile(0).LabelCartoucheArtiste.Caption = artiste;
    IntervertirCartouches(0, 9);
    const QString ini = NomFichierSettings("_Sons_Exterieurs");
    EXPECT_EQ(Cellule(9, ColCart::Morceau), "xxxxxxxx");
    // The file, title and artist are looked up in the settings file under keys built from the new
    // position, so the move must write all three for CTABB. The bank entry begins with the
    // position and the code.
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABB", {}), fichier);
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABB_Titre", {}), titre);
    EXPECT_EQ(LectureIni(ini, "MURAB", "CTABB_Artiste", {}), artiste);
    EXPECT_TRUE(Entree("CTABB").startsWith("CTABBxxxxxxxx")) << Banque().join('\n').toStdString();
}

// ---- Insertion -------------------------------------------------------------------------------------

TEST_F(Permutation, InsertionShiftsUpToTheFirstEmptyShownCart) {
    // Only places 0 to 4 of each column are shown, so the place after 4 is 8. Place 8 is the first
    // empty one: b goes from 4 to 8, then a from 3 to 4, which frees 3.
    NbCartouchesParTranche = 5;
    Charge(3, a);
    Charge(4, b);
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    InsererCartoucheVide(3);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Voulez-vous insérer une cartouche vide ?");
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFF, 36);
    EXPECT_EQ(Cellule(3, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(4, ColCart::Morceau), a);
    EXPECT_EQ(Cellule(8, ColCart::Morceau), b) << "hidden lines 5 to 7 take no cart";
    EXPECT_EQ(Cellule(5, ColCart::Morceau), "");
}

TEST_F(Permutation, InsertionWithNoEmptyCartAfterIsRefused) {
    // One column of three leaves places 0 to 2, all loaded. Place 3 is empty but not shown, so it
    // cannot take the last cart and nothing moves.
    NbTranches = 1;
    NbCartouchesParTranche = 3;
    Charge(0, a);
    Charge(1, b);
    Charge(2, a);
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    InsererCartoucheVide(0);
    EXPECT_EQ(Cellule(0, ColCart::Morceau), a);
    EXPECT_EQ(Cellule(2, ColCart::Morceau), a);
}

TEST_F(Permutation, InsertionBeforeAnArmedCartEjectsTheInsertionPlace) {
    Charge(3, a);
    Charge(4, b);
    // The armed cart at 4 may not be moved, so no shift is possible. Place 3 is emptied on its own
    // and b stays where it is.
    Cellule(4, ColCart::Etat, "2");
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    InsererCartoucheVide(3);
    EXPECT_EQ(Cellule(3, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(4, ColCart::Morceau), b);
}

TEST_F(Permutation, InsertionNotConfirmedOrAtTheLastCartDoesNothing) {
    Charge(30, a);
    // The answers are used in order. The first insertion is declined and leaves cart 30 alone; the
    // second is accepted and moves it to 31, the wall's last place.
    Dialogues_().reponsesMsg = {ReponseMsg::Non, ReponseMsg::Oui};
    InsererCartoucheVide(30);
    EXPECT_EQ(Cellule(30, ColCart::Morceau), a);
    InsererCartoucheVide(30);
    EXPECT_EQ(Cellule(30, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(31, ColCart::Morceau), a);
}

} // namespace
