// The carts holding the recorder's song show the recording marker and lose their local copy.

#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "state_machine/fixture_machine_etats.h"
#include "state_machine/morceau_enregistre.h"
#include "wall/tuile_cartouche.h"

using namespace Machine;

namespace {

class MorceauEnregistreTest : public MachineEtatsTest {
protected:
    // A cart whose mailbox and row name the song, with a local copy.
    void CartouchePour(int c, const QString& code) {
        EcritLabelCartoucheCode(c, code);
        Ecrit(c, ColCart::Morceau, code);
        for (int col : {ColCart::ACopier, ColCart::FichierLocal, ColCart::DateLocal, ColCart::TailleLocal})
            Ecrit(c, col, "x");
    }
    bool CopieLocale(int c) const {
        for (int col : {ColCart::ACopier, ColCart::FichierLocal, ColCart::DateLocal, ColCart::TailleLocal})
            if (Cellule(c, col) != "x") return false;
        return true;
    }
    QString enregistreur;
};

TEST_F(MorceauEnregistreTest, LesCartouchesDuMorceauSontMarqueesEtPerdentLeurCopieLocale) {
    voisins.codeEnregistreur = [this] { return enregistreur; };
    CartouchePour(2, "00001111");
    CartouchePour(20, "00001111");
    CartouchePour(7, "00002222");
    Tuile(7).ShapeRecordCartouche.Visible = true;
    enregistreur = "00001111";
    Machine::AnalyseMorceauInRecorder(0);
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ(Tuile(c).ShapeRecordCartouche.Visible, c == 2 || c == 20) << c;
    EXPECT_TRUE(PanneauEnregistreur().ShapeRecordCartoucheIn.Visible);
    EXPECT_FALSE(CopieLocale(2));
    EXPECT_EQ(Cellule(20, ColCart::FichierLocal), "");
    EXPECT_TRUE(CopieLocale(7));
    EXPECT_EQ(Cellule(2, ColCart::RecEnCours), "1");

    // Recorder emptied: every marker goes, nothing more is emptied.
    enregistreur = "  ";
    Ecrit(2, ColCart::FichierLocal, "y");
    Machine::AnalyseMorceauInRecorder(0);
    for (int c = 0; c < 32; ++c)
        EXPECT_FALSE(Tuile(c).ShapeRecordCartouche.Visible) << c;
    EXPECT_FALSE(PanneauEnregistreur().ShapeRecordCartoucheIn.Visible);
    EXPECT_EQ(Cellule(2, ColCart::FichierLocal), "y");
}

TEST_F(MorceauEnregistreTest, UneCartoucheQuiSeChargeDuMorceauEnregistreEstMarqueeAussitot) {
    enregistreur = "00003333";
    voisins.codeEnregistreur = [this] { return enregistreur; };
    // The mailbox's handler ends with the analysis, whether or not the song could be read.
    EcritLabelCartoucheCode(11, "00003333");
    EXPECT_TRUE(Tuile(11).ShapeRecordCartouche.Visible);
}

} // namespace
