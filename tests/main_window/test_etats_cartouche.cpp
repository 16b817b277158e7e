// A cart's state applied to the cart table, its tile and the status peers; the played mark kept on
// the cart of each pipe that left the air last; the carts of the song being recorded.

#include "audio/voisins_carte.h"
#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "settings/setup.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/fixture_machine_etats.h"
#include "station/etat_fenetre_principale.h"
#include "wall/tuile_cartouche.h"

using namespace Machine;

namespace {

// One row per state: what the cart table's columns and the tile must show once that state is
// applied. A colour is a single integer with its first component in the low byte, so 186 + 106 *
// 256 + 48 * 65536 makes 3173050; drag is the DragMode expected on the artist label.
struct CasEtat {
    int16_t etat;
    const char16_t* libelle;
    int16_t image;
    uint32_t couleur;
    bool contactVide; // column 19 emptied
    int16_t drag;
    bool gris, jaune;
    const char* statut; // the status word the peers get for the number
};

class EtatParCas : public MachineEtatsTest, public ::testing::WithParamInterface<CasEtat> {};

// Each case starts from a loaded cart, so row 1 applies the state the cart already has while the
// other rows are real changes. The same state is then applied a second time, to separate what is
// redone on each call from what is sent on a change only.
TEST_P(EtatParCas, LeTableurLaTuileEtLesPairsSuiventLEtat) {
    const CasEtat c = GetParam();
    Charge(9, "00012345");
    // A contact is written first, so that an empty cell afterwards proves the state cleared it;
    // states 3 and 4 must leave the "1" in place.
    Ecrit(9, ColCart::Contact, "1");
    // Drops the calls recorded while loading, otherwise they would be counted with those of the
    // state under test.
    appels.clear();
    Machine::GestionEtatCartouche(9, c.etat, true);

    EXPECT_EQ(Cellule(9, ColCart::Etat), QString::number(c.etat));
    EXPECT_EQ(Cellule(9, ColCart::LibEtat), QString::fromUtf16(c.libelle));
    EXPECT_EQ(Cellule(9, ColCart::Contact), c.contactVide ? "" : "1");
    const TuileCartouche& t = Tuile(9);
    EXPECT_EQ(t.ImageCartouche.Picture, c.image);
    EXPECT_EQ(t.PictureBMPCartouche.BackColor, c.couleur);
    EXPECT_EQ(t.LabelCartoucheArtiste.DragMode, c.drag);
    EXPECT_EQ(t.ImagePlayGris.Visible, c.gris);
    EXPECT_EQ(t.ImagePlayJaune.Visible, c.jaune);
    EXPECT_EQ(t.LabelIdCartouche.Enabled, c.etat != 0);
    // Drop mode 1 belongs to the empty state alone, on the label and the picture alike; any loaded
    // tile has 0.
    EXPECT_EQ(t.LabelCartoucheArtiste.OLEDropMode, c.etat == 0 ? 1 : 0);
    EXPECT_EQ(t.PictureCartouche.OLEDropMode, c.etat == 0 ? 1 : 0);
    EXPECT_EQ(t.LabelEjectCartouche.Visible, c.etat != 0);
    // Loaded before: a change of state is told once, the same state again is not.
    const QStringList attendu =
        c.etat == 1 ? QStringList{} : QStringList{QStringLiteral("SendUDPStatus(B2,%1)").arg(c.etat)};
    // The peers know the cart by its pipe's letter and its place counted from 1: pipe 1 starts at
    // cart 8, so cart 9 is B2.
    EXPECT_EQ(Appels("SendUDPStatus"), attendu);
    appels.clear();
    Machine::GestionEtatCartouche(9, c.etat, true);
    EXPECT_TRUE(Appels("SendUDPStatus").isEmpty());
    EXPECT_EQ(Cellule(9, ColCart::LibEtat), QString::fromUtf16(c.libelle));
}

// The yellow play image goes with state 3 only, the grey one with 1, 2 and 4, and the empty state
// shows neither. Dragging is off (0) in states 2 and 3, and the contact survives in 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Etats, EtatParCas,
    ::testing::Values(CasEtat{0, u"", 1, 1, true, 1, false, false, "Empty"},
                      CasEtat{1, u"Chargé", 2, 3846549, true, 1, true, false, "Loaded"},
                      CasEtat{2, u"Armé", 3, 186 + 106 * 256 + 48 * 65536, true, 0, true, false, "Locked"},
                      CasEtat{3, u"On Air", 4, 49 + 159 * 256 + 187 * 65536, false, 0, false, true,
                              "Playing"},
                      CasEtat{4, u"Joué", 5, 172 + 163 * 256 + 86 * 65536, false, 1, true, false, "Loaded"}));

// Cart 3 was never loaded here, so state 0 is no change worth telling the peers, unlike row 0 of
// the cases above, which empties a loaded cart and sends. The face is still wiped: texts, tooltip,
// underline and chrono.
TEST_F(MachineEtatsTest, UnPremierEtatVideNEnvoieRienEtVideLaFace) {
    QStringList faces;
    voisins.surSpectre = [&](int c, bool avec) { faces << QStringLiteral("%1:%2").arg(c).arg(avec); };
    Tuile(3).LabelCartoucheArtiste.Caption = "Artiste";
    Tuile(3).LabelCartoucheTitre.ToolTipText = "Note";
    Tuile(3).LabelCartoucheTitre.FontUnderline = true;
    Machine::GestionEtatCartouche(3, 0, true);
    EXPECT_TRUE(Appels("SendUDPStatus").isEmpty());
    EXPECT_EQ(Cellule(3, ColCart::Etat), "0");
    EXPECT_EQ(Tuile(3).LabelCartoucheArtiste.Caption, "");
    EXPECT_EQ(Tuile(3).LabelCartoucheTitre.ToolTipText, "");
    EXPECT_FALSE(Tuile(3).LabelCartoucheTitre.FontUnderline);
    EXPECT_EQ(Tuile(3).LabelCartoucheChrono.Caption, "0:00");
    // One call of the hook, for cart 3 with its flag false, which arg() prints as 0.
    EXPECT_EQ(faces, QStringList{"3:0"});
    // Hidden with the disabled id: the play images, Loop and Hook.
    EXPECT_FALSE(Tuile(3).ImagePlayGris.Visible);
    EXPECT_FALSE(Tuile(3).LabelLoopCartouche.Visible);
}

TEST_F(MachineEtatsTest, LeNumeroDOrdreNApparaitQuEnModeOrdreDArmement) {
    Charge(0, "00000001");
    for (int mode : {0, 1}) {
        ::Setup().ComboModeLink.DefinitListIndex(mode);
        // On the second pass the cart is already in state 2, so this also shows that applying an
        // unchanged state refreshes the number's visibility.
        Machine::GestionEtatCartouche(0, 2, true);
        EXPECT_EQ(Tuile(0).LabelNoCartoucheArmee.Visible, mode == 1) << mode;
    }
}

TEST_F(MachineEtatsTest, UneDemandeDeQuitterGardeLAspectMaisChangeLEtat) {
    Charge(1, "00000001");
    QuitterDemande = true;
    // The quit request holds back only the cart picture: it stays at 2, the loaded one, where
    // state 3 would give 4. The label and the yellow play image still follow the new state.
    Machine::GestionEtatCartouche(1, 3, true);
    EXPECT_EQ(Cellule(1, ColCart::LibEtat), "On Air");
    EXPECT_TRUE(Tuile(1).ImagePlayJaune.Visible);
    EXPECT_EQ(Tuile(1).ImageCartouche.Picture, 2);
    // Without ChangerLook either.
    QuitterDemande = false;
    // The quit flag is down again, so only the false third argument can keep the picture at 2
    // instead of the 5 of state 4.
    Machine::GestionEtatCartouche(1, 4, false);
    EXPECT_EQ(Tuile(1).ImageCartouche.Picture, 2);
    EXPECT_EQ(Cellule(1, ColCart::Etat), "4");
}

TEST_F(MachineEtatsTest, CouleursDesTextesDuFocusEtDesNotes) {
    voisins.couleurNature = [](const QString& code, uint32_t defaut) {
        // One code gets a colour of its own and the others keep the default passed in, so 777 can
        // reach cart 4's title but not cart 2's.
        return code == "JIN00001" ? 777u : defaut;
    };
    Charge(2, "00000002");
    Charge(4, "JIN00001");
    Ecrit(2, ColCart::NoteArtiste, "1");
    // A "0" counts as no note: the title stays at colour 0 while the artist, whose note is "1",
    // turns to 6053069.
    Ecrit(2, ColCart::NoteTitre, "0");
    // Has to be set before the states are applied, since the border of the progress bar is checked
    // as those calls leave it: 255 on cart 2, 8421504 on cart 4.
    CartoucheFocus = 2;
    ::Setup().ListeComportement.AjouteItem("ForcerArmer");
    // Fills the list up so that index 3 exists when it is selected below.
    for (int i = 1; i < 14; ++i)
        ::Setup().ListeComportement.AjouteItem(QString::number(i));
    ::Setup().ListeComportement.DefinitSelectionne(3, true);
    Machine::GestionEtatCartouche(2, 1, true);
    Machine::GestionEtatCartouche(4, 1, true);
    EXPECT_EQ(Tuile(2).LabelCartoucheArtiste.ForeColor, 6053069u);
    EXPECT_EQ(Tuile(2).LabelCartoucheTitre.ForeColor, 0u);
    EXPECT_EQ(Tuile(2).LabelCartoucheChrono.ForeColor, 0xFFFFFFu);
    EXPECT_EQ(Tuile(4).LabelCartoucheTitre.ForeColor, 777u);
    EXPECT_EQ(Tuile(2).ShapeProgressBarre.BorderColor, 255u);
    EXPECT_EQ(Tuile(4).ShapeProgressBarre.BorderColor, 8421504u);
}

// 99 and -99 are not states but switches for the recording mark. They set or clear the RecEnCours
// column and show or hide the shape on both the tile and the recorder panel. The contact tells the
// two paths apart: a real state 1 would have emptied it.
TEST_F(MachineEtatsTest, LeMarqueurDEnregistrementNeToucheNiLEtatNiLeContact) {
    Charge(5, "00000005");
    Ecrit(5, ColCart::Contact, "1");
    Machine::GestionEtatCartouche(5, 99, true);
    EXPECT_TRUE(Tuile(5).ShapeRecordCartouche.Visible);
    EXPECT_TRUE(PanneauEnregistreur().ShapeRecordCartoucheIn.Visible);
    EXPECT_EQ(Cellule(5, ColCart::RecEnCours), "1");
    EXPECT_EQ(Cellule(5, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(5, ColCart::Contact), "1");
    Machine::GestionEtatCartouche(5, -99, true);
    EXPECT_FALSE(Tuile(5).ShapeRecordCartouche.Visible);
    EXPECT_FALSE(PanneauEnregistreur().ShapeRecordCartoucheIn.Visible);
    EXPECT_EQ(Cellule(5, ColCart::RecEnCours), "");
}

// A negative number has no tile; it stands for the recorder panel, whose chrono goes back to
// "0:00" rather than to an empty text.
TEST_F(MachineEtatsTest, UnNumeroNegatifVideLePanneauEnregistreur) {
    PanneauEnregistreur().LabelRecordArtiste.Caption = "A";
    PanneauEnregistreur().LabelRecordTitre.Caption = "T";
    PanneauEnregistreur().LabelRecordChrono.Caption = "1:00";
    Machine::GestionEtatCartouche(-1, 0, true);
    EXPECT_EQ(PanneauEnregistreur().LabelRecordArtiste.Caption, "");
    EXPECT_EQ(PanneauEnregistreur().LabelRecordTitre.Caption, "");
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, "0:00");
}

TEST_F(MachineEtatsTest, SeuleLaDerniereCartoucheJoueeDuPipeResteJouee) {
    // Pipe 1 holds carts 8 to 15; carts of pipes 0 and 2 are played too.
    for (int c : {3, 9, 12, 17}) {
        // The cart number padded to eight digits serves as song code, so cart 12 gets "00000012".
        Charge(c, QStringLiteral("%1").arg(c, 8, 10, QLatin1Char('0')));
        Machine::GestionEtatCartouche(int16_t(c), 4, true);
    }
    appels.clear();
    // Works on one pipe at a time: carts 9 and 12 return from state 4 to 1, while 3 (pipe 0) and
    // 17 (pipe 2) keep theirs.
    GestionEtatCartoucheLastOnAir(1);
    EXPECT_EQ(Cellule(9, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(12, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(3, ColCart::Etat), "4");
    EXPECT_EQ(Cellule(17, ColCart::Etat), "4");
    // Played and loaded are the same word for the peers, but the number changed.
    EXPECT_EQ(Appels("SendUDPStatus"), (QStringList{"SendUDPStatus(B2,1)", "SendUDPStatus(B5,1)"}));
    appels.clear();
    // With no cart of the pipe left in state 4, a repeated call must change nothing and therefore
    // record no call at all.
    GestionEtatCartoucheLastOnAir(1);
    EXPECT_TRUE(appels.isEmpty());
}

// Goes through the installed hooks rather than the state machine itself: a state given by the
// table's hook, then one by the audio neighbour, must both end up in the same cart's label.
TEST_F(MachineEtatsTest, LInstallationBrancheLesCrochetsDuTableurEtDesMoteurs) {
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(6), ColCart::Morceau, "00000006");
    AppliqueEtatCartouche(6, 2);
    EXPECT_EQ(Cellule(6, ColCart::LibEtat), QString::fromUtf8("Armé"));
    EXPECT_EQ(Tuile(6).ImageCartouche.Picture, 3);
    Voisin<MachineAudio>().GestionEtatCartouche(6, 3, true);
    EXPECT_EQ(Cellule(6, ColCart::LibEtat), "On Air");
    EXPECT_NE(VoisinInstalle<MachineCartouches>(), nullptr);
    EXPECT_NE(VoisinInstalle<MachineCartouches>(), nullptr);
    EXPECT_NE(VoisinInstalle<MachineAudio>(), nullptr) << "the off-air and the stop of the other carts";
    // The back-ends read and write the cart table itself.
    Voisin<CartouchesAudio>().EcritCellule(7, ColCart::Titre, "T");
    EXPECT_EQ(Voisin<CartouchesAudio>().Cellule(7, ColCart::Titre), "T");
    // The neighbour's first argument is a table row, not a cart number: what it wrote at 7 is read
    // back here as cart 6.
    EXPECT_EQ(Cellule(6, ColCart::Titre), "T");
}

// The status peers are told once the tile's texts show the new state (their colours, the artist
// label's drag mode) and before its play images and fader follow it.
TEST_F(MachineEtatsTest, TheStatusIsSentBetweenTheTextsLookAndThePlayImages) {
    Charge(9, "00012345");
    struct Vu {
        int16_t etat, drag;
        uint32_t chrono;
        bool jaune;
    };
    QList<Vu> vus;
    // Photographs the tile at the very moment of the send, the only way to see the order of the
    // steps inside a single call.
    voisins.surStatut = [&](const QString&, int16_t etat) {
        const TuileCartouche& t = Tuile(9);
        vus.append({etat, t.LabelCartoucheArtiste.DragMode, t.LabelCartoucheChrono.ForeColor,
                    t.ImagePlayJaune.Visible});
    };
    // Starts from a colour other than white, so the white seen at the first send can only come
    // from that same call.
    Tuile(9).LabelCartoucheChrono.ForeColor = 0;
    Machine::GestionEtatCartouche(9, 2, true);
    Machine::GestionEtatCartouche(9, 3, true);
    Machine::GestionEtatCartouche(9, 1, true);
    // The hook refers to the local list, which ends with this test body while voisins belongs to
    // the fixture, so it is taken down first.
    voisins.surStatut = nullptr;
    // Stops here on any other count, because the loop below indexes two tables of exactly three
    // entries.
    ASSERT_EQ(vus.size(), 3);
    const int16_t drags[] = {0, 0, 1};
    // Sent for state 3, the image is still hidden as state 2 left it; sent for state 1, it is
    // still shown from state 3.
    const bool jaunes[] = {false, false, true}; // the play image still as the previous state left it
    for (qsizetype i = 0; i < vus.size(); ++i) {
        EXPECT_EQ(vus[i].drag, drags[i]) << "state " << vus[i].etat;
        EXPECT_EQ(vus[i].chrono, 0xFFFFFFu) << "the chrono already white, state " << vus[i].etat;
        EXPECT_EQ(vus[i].jaune, jaunes[i]) << "state " << vus[i].etat;
    }
}

} // namespace
