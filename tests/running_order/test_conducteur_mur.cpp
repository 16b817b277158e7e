// The running order on the demo wall: lines pressed in the running-order window's grid and dragged
// onto carts through the wall's drag seam and a drop on the wall view, and the transfer of lines into
// carts, each cart loaded through its real mailbox from the demo station's catalogue.

#include "base_conducteur.h"
#include "carts/boite_code_cartouche.h"
#include "carts/crochets_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "crochets_mur.h"
#include "evenements_test.h"
#include "foundation/verrous.h"
#include "mur_demo.h"
#include "running_order/frm_conducteur.h"
#include "running_order/frm_conducteur_transfert.h"
#include "running_order/installation_conducteur.h"
#include "running_order/tableur_conducteur.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "wall/appels_interaction.h"
#include "wall/banques_mur.h"
#include "wall/evenements_mur.h"
#include "wall/glisser_deposer.h"
#include "wall/installation_mur.h"
#include "wall/labels_options.h"

#include <QDrag>

using namespace evenements_test;
namespace G = ColGrilleConducteur;

namespace {

// The clock is set to this fixed noon and the lines' times count from it, so the lines' times and
// keys come out the same on every run.
const QDateTime Midi(QDate(2024, 12, 15), QTime(12, 0, 0));

QString Musique(int rang) {
    return StationDemo::CodeMorceau(0, rang);
}

// Fixture that joins a wall view to an installed running order. A test enters lines, opens the
// window, then either drags a grid row onto a cart or runs the transfer, and reads the result back
// from the carts' cells and the grid. The window, the bank locks, the drag hook and the transfer
// flag live outside the fixture, which is why TearDown puts them back by hand.
class ConducteurMurDemo : public MurDemo {
protected:
    void SetUp() override {
        MurDemo::SetUp();
        // The wall answers the carts as in the program: an unload switches the tile's options off.
        InstalleMur();
        PoseTuiles();
        // A press or a drag left over from an earlier test would otherwise count as the start of
        // the next one.
        Mur::OubliePression();
        Mur::OublieGlisser();
        // Five controls of each tile are opened to drops, not just the title on which the drags
        // here end.
        for (int i = 0; i < NbTuiles; ++i)
            for (ControleTuile* c :
                 {&Tuile(i).LabelCartoucheArtiste, &Tuile(i).LabelCartoucheTitre,
                  &Tuile(i).PictureBMPCartouche, &Tuile(i).ImageCartouche, &Tuile(i).PictureCartouche})
                c->OLEDropMode = 1;
        // Whatever sound is asked about, the hook gives the same duration as its result and the
        // same frequency through its reference parameter, so a load does not depend on a real
        // sound file.
        CrochetsCartouches().VerificationDureeSon = [](const QString&, int32_t& frequence) {
            frequence = 44100;
            return int32_t(1000);
        };
        Horloge_().pasParCession = 0;
        // The first line is at 12:01, so at this time the lines entered by Lignes are still to
        // come.
        Horloge_().maintenant = Midi;
        conducteur = InstalleConducteur();
        Conducteur::InitGeneralTableurConducteur();
    }
    // Undoes SetUp roughly backwards: the two windows close while the running order is still
    // installed, the running order goes before the wall, and the base comes last.
    void TearDown() override {
        // The hook set by Glisse holds a pointer to this fixture, so it must not outlive it.
        Mur::ExecuteGlisser = nullptr;
        Conducteur::TransfertConducteurEnCours = false;
        FermeTransfertConducteur();
        Conducteur::DechargeFrmConducteur();
        // A locked bank would make the next test's loads and drops fail.
        VerrousBanques = {};
        conducteur.reset();
        DesinstalleMur();
        MurDemo::TearDown();
    }

    // Lines one minute apart from 12:01; a blank code makes an event line.
    static void Lignes(const QStringList& codes) {
        // codes[k] ends up on grid row k + 1, since row 0 is the header: the first code is timed
        // 12:01 and stands on row 1, the second is timed 12:02 and stands on row 2.
        for (int k = 0; k < codes.size(); ++k) {
            LigneConducteur l;
            l.timing = Midi.addSecs(60 * (k + 1));
            if (codes[k].isEmpty()) {
                l.genre = QStringLiteral("Evt");
                l.titre = QStringLiteral("Top horaire");
            } else {
                l.cle4 = codes[k];
            }
            AjouteLigneConducteur(l);
        }
    }
    // Needs an open window: the pointer is used unchecked, so ConducteurAfficher has to come
    // before this and before T.
    static QTableWidget& Grille_() { return *Conducteur::FenetreConducteur()->MSFlexGrid1; }
    // A cell without an item reads as an empty text, the same as a blank cell.
    static QString T(int r, int c) { return Grille_().item(r, c) ? Grille_().item(r, c)->text() : QString(); }
    // Locks the bank the wall is showing at the moment of the call. Carts that a test fills
    // beforehand must be loaded first.
    static void VerrouilleBanque() { VerrousBanques[static_cast<size_t>(Mur::IndexBanqueListe())] = true; }

    // Grid row r pressed with the left button and dragged onto the title of cart i.
    void Glisse(int r, int i) {
        // The mouse events go to the viewport, not to the table itself, and visualItemRect gives
        // its position in the viewport's coordinates.
        QWidget* vp = Grille_().viewport();
        const QPointF point = Grille_().visualItemRect(Grille_().item(r, G::Texte)).center();
        // The hook receives the drag in place of a real drag loop, and hands its data straight to
        // the wall view. It must be set before the mouse moves, because the drop happens inside
        // that move.
        Mur::ExecuteGlisser = [this, i](QDrag& drag) {
            EXPECT_FALSE(drag.pixmap().isNull()) << "the drag shows its icon";
            // The namespace is spelled out because this method's own name hides the function of
            // the same name in evenements_test.
            evenements_test::Glisse(vue, *drag.mimeData(), {Centre(i, &TuileCartouche::LabelCartoucheTitre)});
        };
        Souris(*vp, QEvent::MouseButtonPress, point, Qt::LeftButton);
        // The 30 pixel move with the button still down is what turns the press into a drag; no
        // release is sent.
        Souris(*vp, QEvent::MouseMove, point + QPointF(30, 0), Qt::LeftButton);
    }

    VueMur vue;
    // Created in SetUp once the wall is in place and released in TearDown before the wall is
    // removed.
    std::unique_ptr<InstallationConducteur> conducteur;
};

// ---- dragged lines ----

class GlisserLigne : public ConducteurMurDemo {
protected:
    // Leaves the window open with a song on row 1 and another on row 2; row 3 has no line. The
    // fatal checks stop a test here if the window or its rows are not as the drags expect.
    void SetUp() override {
        ConducteurMurDemo::SetUp();
        Lignes({Musique(1), Musique(2)});
        Conducteur::ConducteurAfficher(false);
        ASSERT_TRUE(Conducteur::ConducteurAffiche());
        ASSERT_EQ(T(1, G::Code), Musique(1));
    }
};

TEST_F(GlisserLigne, ALineDroppedOnAnEmptyCartLoadsItsSongAndTiesTheCartToIt) {
    // Read before the drag, so that the cart is compared with the key the line had when it was
    // pressed.
    const QString cle = T(2, G::Cle);
    ASSERT_EQ(cle.size(), 19);
    Glisse(2, 1);
    EXPECT_EQ(Cellule(1, ColCart::Morceau), Musique(2));
    EXPECT_EQ(Cellule(1, ColCart::Etat), "1");
    EXPECT_EQ(Cellule(1, ColCart::CleConducteur), cle);
    // The drag's values are forgotten at its end.
    EXPECT_TRUE(Mur::DragDropCodeConducteur.isEmpty());
    EXPECT_TRUE(Mur::DragDropCleConducteur.isEmpty());
}

// The tie is kept with the bank: the wall switched to another bank and back brings the cart with its
// song and the line's key.
TEST_F(GlisserLigne, TheTieOfADroppedLineComesBackWithItsBank) {
    const QString cle = T(2, G::Cle);
    Glisse(2, 1);
    ASSERT_EQ(Cellule(1, ColCart::CleConducteur), cle);
    int16_t banque = 1;
    // The hook reads the local variable by reference, so assigning banque changes the wall's
    // answer; the wall takes it up at the next ComboBanque_Click.
    CrochetsMur().IndexListeBanques = [&] { return banque; };
    ComboBanque_Click();
    // The cart must first be seen empty, otherwise the values found after the return could simply
    // never have left.
    ASSERT_EQ(Cellule(1, ColCart::Morceau), "") << "another bank on the wall";
    banque = 0;
    ComboBanque_Click();
    EXPECT_EQ(Cellule(1, ColCart::Morceau), Musique(2));
    EXPECT_EQ(Cellule(1, ColCart::CleConducteur), cle) << "still tied to its line";
}

TEST_F(GlisserLigne, ALineDroppedOnACartHoldingAnotherSongChangesNothing) {
    EcritLabelCartoucheCode(1, Musique(3));
    ASSERT_EQ(Cellule(1, ColCart::Morceau), Musique(3));
    // Written after the song is loaded, so the load cannot replace it. If the refused drop touched
    // the key, this marker would be gone.
    Cellule(1, ColCart::CleConducteur, QStringLiteral("ancienne"));
    Glisse(1, 1);
    EXPECT_EQ(Cellule(1, ColCart::Morceau), Musique(3));
    EXPECT_EQ(Cellule(1, ColCart::CleConducteur), "ancienne");
}

TEST_F(GlisserLigne, ALockedBankRefusesTheDropWithItsMessage) {
    // Locked after the window is open: the drag still starts from the grid and it is the drop that
    // is refused.
    VerrouilleBanque();
    Glisse(1, 1);
    EXPECT_EQ(Cellule(1, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(1, ColCart::CleConducteur), "");
    // A fatal check, because first() on an empty list is not allowed.
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions.first().texte, "Banque verrouillée");
}

TEST_F(GlisserLigne, ALineWithABlankKeyLoadsItsSongAndLeavesTheCartsKey) {
    // Nineteen blanks, the length of a real key: the key is present but says nothing. The song
    // still loads, while the cart keeps the key it had.
    Grille_().item(1, G::Cle)->setText(QString(19, u' '));
    Cellule(2, ColCart::CleConducteur, QStringLiteral("ancienne"));
    Glisse(1, 2);
    EXPECT_EQ(Cellule(2, ColCart::Morceau), Musique(1));
    EXPECT_EQ(Cellule(2, ColCart::CleConducteur), "ancienne");
}

TEST_F(GlisserLigne, APressOnTheHeaderRowOrALineWithoutSongDragsNothing) {
    // Nothing is expected to call the hook, so a drag from either row fails the test at once.
    Mur::ExecuteGlisser = [](QDrag&) { ADD_FAILURE() << "no drag starts"; };
    QWidget* vp = Grille_().viewport();
    // Row 0 is the header and row 3 the first row after the two lines.
    for (int r : {0, 3}) {
        const QPointF point = Grille_().visualItemRect(Grille_().item(r, G::Timing)).center();
        Souris(*vp, QEvent::MouseButtonPress, point, Qt::LeftButton);
        Souris(*vp, QEvent::MouseMove, point + QPointF(30, 0), Qt::LeftButton);
        // The release ends the first press, so that it is not still pending when row 3 is pressed.
        Souris(*vp, QEvent::MouseButtonRelease, point + QPointF(30, 0), Qt::LeftButton);
    }
    EXPECT_EQ(Cellule(1, ColCart::Morceau), "");
}

// Builds the drag's data by hand instead of pressing the grid, so the check on the receiving side
// is tested alone. The window stays open because the key is read from row 1.
class CodeRefuse : public GlisserLigne, public ::testing::WithParamInterface<const char*> {};

// Another program's drag of a running-order line: a code that names no catalogue song (an outside
// sound's, the unload mark) loads nothing and is logged.
TEST_P(CodeRefuse, ADroppedTextThatIsNotASongCodeIsRefused) {
    LogActif = true;
    // Emptied first, so that the count of one at the end concerns this drop.
    ListeLog().Vide();
    const QString code = QString::fromUtf8(GetParam());
    QMimeData donnees;
    // The data under this type is the code, a line break and the line's key, in UTF-8.
    donnees.setData(Mur::TypeGlisser::Conducteur, (code + QStringLiteral("\n") + T(1, G::Cle)).toUtf8());
    evenements_test::Glisse(vue, donnees, {Centre(1, &TuileCartouche::LabelCartoucheTitre)});
    EXPECT_EQ(Cellule(1, ColCart::Morceau), "");
    EXPECT_EQ(Cellule(1, ColCart::CleConducteur), "");
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Drop: not a song code: ") + code).size(), 1);
    LogActif = false;
}

INSTANTIATE_TEST_SUITE_P(Cas, CodeRefuse, ::testing::Values("xxxxxxxx", "*"));

// ---- the transfer ----

struct CasTransfert {
    // Also becomes the test's name, so it must be unique and made of letters, digits or
    // underscores. The cases fill the fields by position: a new field belongs at the end, with a
    // default.
    const char* nom;
    QStringList lignes;    // codes; "" an event line
    bool linkDisc = false; // "Linker les éléments discontinus"
    bool onAir = true;     // "Arrêter le transfert à la première cartouche ON AIR"
    int carteAntenne = -1; // a cart on air before the transfer
    bool optionsDejaMises = false;
    // When set, codes, link and eject are left empty and not compared; the carts are checked
    // against their content before the transfer.
    bool verrou = false;
    QStringList codes;      // carts 0 to 3 after the transfer
    QString link, eject;    // carts 0 to 3, "1" on
    QString marques;        // column 1 of the lines, "." for blank
    int debut = 0, fin = 3; // "Cartouche de début", "Cartouche de fin"
};

// GoogleTest finds this function by its name and uses it to show a failing case by its name rather
// than as raw bytes.
void PrintTo(const CasTransfert& c, std::ostream* os) {
    *os << c.nom;
}

// The codes must differ, since the test finds a cart's line again by its code. S5 also fills the
// cart on air, and the cases with such a cart keep it out of their lines.
const QString S1 = StationDemo::CodeMorceau(0, 1), S2 = StationDemo::CodeMorceau(0, 2),
              S3 = StationDemo::CodeMorceau(0, 3), S4 = StationDemo::CodeMorceau(1, 1),
              S5 = StationDemo::CodeMorceau(1, 2);

class Transfert : public ConducteurMurDemo, public ::testing::WithParamInterface<CasTransfert> {};

// The order of the steps counts: lines and the cart on air come first, then the windows, the
// settings and the options, then the snapshot of the carts, and the lock last, since it would stop
// the loads made in preparation.
TEST_P(Transfert, TheLinesGoIntoTheCartsWithTheirOptions) {
    const CasTransfert& c = GetParam();
    Lignes(c.lignes);
    if (c.carteAntenne >= 0) {
        EcritLabelCartoucheCode(c.carteAntenne, S5);
        // State "3" makes the cart count as on air. It is written after the load, which sets a
        // state of its own.
        Cellule(c.carteAntenne, ColCart::Etat, QStringLiteral("3"));
    }
    Conducteur::ConducteurAfficher(false);
    OuvreTransfertConducteur();
    FrmConducteurTransfert& f = *FenetreTransfertConducteur();
    f.ComboTimingConducteur->setCurrentIndex(0);
    // The combo's index is the cart's number: 0 and 3 cover the four carts checked below.
    f.ComboCartouche[0]->setCurrentIndex(c.debut);
    f.ComboCartouche[1]->setCurrentIndex(c.fin);
    f.CheckLinkerElementsDiscontinus->setChecked(c.linkDisc);
    f.CheckOnAir->setChecked(c.onAir);
    // Options the operator switched on through their labels on the empty carts: the load keeps them.
    if (c.optionsDejaMises)
        for (int16_t i = 0; i < 4; ++i) {
            // The click is skipped where the option is already on, so the carts enter the transfer
            // with both options on.
            if (!Tableur().Drapeau(TableurCartouches::Ligne(i), ColCart::Link)) LabelLinkCartouche_Click(i);
            if (!Tableur().Drapeau(TableurCartouches::Ligne(i), ColCart::Eject)) LabelEjectCartouche_Click(i);
        }
    QStringList avant;
    for (int i = 0; i < 4; ++i)
        avant << Cellule(i, ColCart::Morceau);
    if (c.verrou) VerrouilleBanque();
    // Drops the messages of the preparation; the locked case counts those of the transfer alone.
    Dialogues_().questions.clear();
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    f.CommandTranfert_Click();

    EXPECT_FALSE(Conducteur::TransfertConducteurEnCours);
    QStringList codes;
    QString link, eject, marques;
    // One character per cart, in order: "1101" means that cart 2 alone has the option off.
    for (int i = 0; i < 4; ++i) {
        codes << Cellule(i, ColCart::Morceau);
        link += Tableur().Drapeau(TableurCartouches::Ligne(i), ColCart::Link) ? u'1' : u'0';
        eject += Tableur().Drapeau(TableurCartouches::Ligne(i), ColCart::Eject) ? u'1' : u'0';
    }
    for (int r = 1; r <= c.lignes.size(); ++r)
        marques += T(r, G::Marque).isEmpty() ? QStringLiteral(".") : T(r, G::Marque);
    if (c.verrou) {
        EXPECT_EQ(codes, avant);
        ASSERT_EQ(Dialogues_().questions.size(), 2); // the confirmation, then the one refusal
        EXPECT_EQ(Dialogues_().questions.last().texte, "Banque verrouillée");
    } else {
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(link, c.link);
        EXPECT_EQ(eject, c.eject);
    }
    EXPECT_EQ(marques, c.marques);
    // Each transferred cart is tied to its own line.
    for (int i = 0; i < 4 && !c.verrou; ++i) {
        // indexOf gives -1 for a song that is in no line, so r becomes 0 and the cart is skipped.
        // An empty cart may match an event line, but that line's mark is not "T".
        const int r = c.lignes.indexOf(Cellule(i, ColCart::Morceau)) + 1;
        if (i != c.carteAntenne && r > 0 && T(r, G::Marque) == u"T") {
            EXPECT_EQ(Cellule(i, ColCart::CleConducteur), T(r, G::Cle)) << "cart " << i;
        }
    }
}

// In the first case the event on row 4 follows S3, so cart 2 stays unlinked ("1101"); S4 takes
// cart 3, and S5 finds no cart and keeps a blank mark ("TTT.T."). With cart 1 on air, stopping
// leaves S1 alone transferred, while passing over it puts S2 in cart 2 and S3 in cart 3, and S4 is
// left out.
INSTANTIATE_TEST_SUITE_P(
    Cas, Transfert,
    ::testing::Values(CasTransfert{"discontinuousLeftUnlinked",
                                   {S1, S2, S3, "", S4, S5},
                                   false,
                                   true,
                                   -1,
                                   false,
                                   false,
                                   {S1, S2, S3, S4},
                                   "1101",
                                   "1111",
                                   "TTT.T."},
                      CasTransfert{"discontinuousLinked",
                                   {S1, S2, S3, "", S4, S5},
                                   true,
                                   true,
                                   -1,
                                   false,
                                   false,
                                   {S1, S2, S3, S4},
                                   "1111",
                                   "1111",
                                   "TTT.T."},
                      CasTransfert{"optionsAlreadyOnStayOn",
                                   {S1, S2, S3, "", S4, S5},
                                   false,
                                   true,
                                   -1,
                                   true,
                                   false,
                                   {S1, S2, S3, S4},
                                   "1111",
                                   "1111",
                                   "TTT.T."},
                      CasTransfert{"onAirCartStopsTheTransfer",
                                   {S1, S2, S3, S4},
                                   false,
                                   true,
                                   1,
                                   false,
                                   false,
                                   {S1, S5, "", ""},
                                   "1000",
                                   "1000",
                                   "T..."},
                      CasTransfert{"onAirCartPassedOver",
                                   {S1, S2, S3, S4},
                                   false,
                                   false,
                                   1,
                                   false,
                                   false,
                                   {S1, S5, S2, S3},
                                   "1011",
                                   "1011",
                                   "TTT."},
                      CasTransfert{
                          "lockedBank", {S1, S2, S3, S4}, false, true, -1, false, true, {}, {}, {}, "...."},
                      // The start cart after the end cart: no cart between them, none is filled.
                      CasTransfert{"startAfterEnd",
                                   {S1, S2, S3, S4},
                                   false,
                                   true,
                                   -1,
                                   false,
                                   false,
                                   {"", "", "", ""},
                                   "0000",
                                   "0000",
                                   "....",
                                   3,
                                   1}),
    [](const auto& info) { return std::string(info.param.nom); });

} // namespace
