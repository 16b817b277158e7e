/*
 * Applies a cart's new state to its row in the cart table and to its tile on the wall.
 * GestionEtatCartouche is the way in: a negative cart number empties the recorder panel, states 99
 * and -99 only set or clear the recording marker, and other values go through the ordered steps
 * for texts, drag, status, armed queue, images and look. The steps share the table's row and the
 * tile, and some rely on what an earlier one wrote. GestionEtatCartoucheLastOnAir uses the same
 * path to bring a pipe's carts from state 4 back to 1.
 */
#include "main_window/etats_cartouche.h"

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "main_window/appels_machine_etats.h"
#include "main_window/armement.h"
#include "main_window/cellules_cartouche.h"
#include "main_window/etat_fenetre_principale.h"
#include "settings/setup.h"
#include "wall/tuile_cartouche.h"

namespace FrmMain {

namespace {

// Red sits in the low byte: Rgb(205, 92, 92) gives 0x5C5CCD. By the same order BordFocus, 255, is
// pure red, and BordNormal is the grey 0x808080.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}
constexpr uint32_t Blanc = 0xFFFFFF;
constexpr uint32_t CouleurNote = Rgb(205, 92, 92);
constexpr uint32_t BordFocus = 255;
constexpr uint32_t BordNormal = 8421504;
// The recorder panel's title takes this back colour when the panel is emptied.
constexpr uint32_t FondTitreEnregistreur = Rgb(70, 130, 180);

// Behaviour options read here.
constexpr int ItemVisualiserNote = 3;

// Without the hook the given default is the colour; with it, the hook decides from the cart's code
// and that default.
uint32_t CouleurTexte(const QString& code, uint32_t defaut) {
    return CouleurArtisteTitre ? CouleurArtisteTitre(code, defaut) : defaut;
}

void Spectre(int16_t cartouche, bool avecSpectre) {
    if (AfficherSpectreSpecifique) AfficherSpectreSpecifique(cartouche, avecSpectre);
}

// The recorder panel's marker: shown while any cart shows its own. The left column is laid out again
// only when the marker really changes: every cart load runs this for all 32 carts.
void MarqueurEnregistreur() {
    auto& marque = PanneauEnregistreur().ShapeRecordCartoucheIn;
    const bool avant = marque.Visible;
    marque.Visible = false;
    for (const TuileCartouche& t : Tuiles())
        if (t.ShapeRecordCartouche.Visible) {
            marque.Visible = true;
            break;
        }
    if (marque.Visible != avant) SignaleTuileModifiee(-1);
}

void VideEnregistreur() {
    auto& panneau = PanneauEnregistreur();
    panneau.LabelRecordArtiste.Caption.clear();
    panneau.LabelRecordTitre.Caption.clear();
    panneau.LabelRecordChrono.Caption = QStringLiteral("0:00");
    panneau.LabelRecordTitre.BackColor = FondTitreEnregistreur;
    SignaleTuileModifiee(-1);
}

// Every cart load runs this for all 32 carts: only a cart whose marker really changes is repainted.
void MarqueurCartouche(int16_t cartouche, bool visible) {
    auto& marque = Tuile(cartouche).ShapeRecordCartouche;
    const bool avant = marque.Visible;
    marque.Visible = visible;
    // The cell is written even when the marker does not change; only the repaint depends on a
    // change.
    Ecrit(TableurCartouches::Ligne(cartouche), ColCart::RecEnCours,
          visible ? QStringLiteral("1") : QString());
    if (visible != avant) SignaleTuileModifiee(cartouche);
}

// Standard colours are put back first, so a note removed, or the option switched off, leaves no
// old note colour behind. The note colour then goes to the artist and the title separately, each
// by its own cell.
void CouleursTextes(int16_t cartouche, int ligne) {
    TuileCartouche& t = Tuile(cartouche);
    const QString code = Cellule(ligne, ColCart::Morceau);
    t.LabelCartoucheArtiste.ForeColor = CouleurTexte(code, 0);
    t.LabelCartoucheTitre.ForeColor = CouleurTexte(code, 0);
    t.LabelCartoucheChrono.ForeColor = Blanc;
    if (!Setup().ListeComportement.Selectionne(ItemVisualiserNote)) return;
    if (Cellule(ligne, ColCart::NoteArtiste) == QStringLiteral("1"))
        t.LabelCartoucheArtiste.ForeColor = CouleurTexte(code, CouleurNote);
    if (Cellule(ligne, ColCart::NoteTitre) == QStringLiteral("1"))
        t.LabelCartoucheTitre.ForeColor = CouleurTexte(code, CouleurNote);
}

void StatutUDP(int ligne, int16_t etat) {
    // The old state must be read before the cell is overwritten below, or no change would be seen.
    // A call that repeats the same state sends nothing.
    if (static_cast<int16_t>(Val(Cellule(ligne, ColCart::Etat))) != etat && SendUDPStatus) {
        // Wall column 1 gives the letter A (64 + 1), so column 2, row 5 is sent as "B5".
        const QString id = QString(QChar(64 + static_cast<int>(Val(Cellule(ligne, ColCart::ColonneMur))))) +
                           Cellule(ligne, ColCart::LigneMur);
        SendUDPStatus(id, etat);
    }
    Ecrit(ligne, ColCart::Etat, QString::number(etat));
}

// Only armed carts stand in a pipe's armed queue: any other state (unloaded, ejected, loaded again,
// started) takes the cart out, so that a chain in armed order never starts it.
void QuitteListeArmement(int16_t cartouche, int ligne, int16_t etat) {
    // State 2 keeps its place in the queue, and values outside 0 to 4 leave the queue alone.
    if (etat == 2 || etat < 0 || etat > 4) return;
    const auto pipe = static_cast<int16_t>(Val(Cellule(ligne, ColCart::Pipe)));
    if (pipe < 0 || pipe >= static_cast<int16_t>(ComboListeArmement.size())) return;
    // The removal is asked for only when the cart is really in this pipe's queue, as this runs on
    // ordinary state changes too.
    if (ComboListeArmement[static_cast<size_t>(pipe)].contains(QString::number(cartouche)))
        GestionListeArmement(pipe, cartouche, false);
}

void VideFace(int16_t cartouche) {
    TuileCartouche& t = Tuile(cartouche);
    for (ControleTuile* l : {&t.LabelCartoucheArtiste, &t.LabelCartoucheTitre}) {
        l->Caption.clear();
        l->ToolTipText.clear();
        l->FontUnderline = false;
        l->MousePointer = 0;
    }
    t.LabelCartoucheChrono.Caption = QStringLiteral("0:00");
    Spectre(cartouche, false);
}

void ImagesPlay(int16_t cartouche, int16_t etat) {
    TuileCartouche& t = Tuile(cartouche);
    switch (etat) {
    case 0:
    case 1:
    case 4:
    case 2:
        t.ImagePlayGris.Visible = true;
        // The armed number shows in state 2 only, and only when the link mode's list stands at
        // index 1.
        t.LabelNoCartoucheArmee.Visible = etat == 2 && Setup().ComboModeLink.ListIndex() == 1;
        t.ImagePlayJaune.Visible = false;
        if (etat == 1 || etat == 4) Spectre(cartouche, true);
        break;
    case 3:
        t.ImagePlayGris.Visible = false;
        t.LabelNoCartoucheArmee.Visible = false;
        t.ImagePlayJaune.Visible = true;
        break;
    default:
        break;
    }
}

// Drops are taken on an empty tile only; an empty tile shows none of its cart's controls.
void PartiesActives(int16_t cartouche, int16_t etat) {
    TuileCartouche& t = Tuile(cartouche);
    const bool vide = etat == 0;
    t.LabelIdCartouche.Enabled = !vide;
    t.LabelCartoucheArtiste.OLEDropMode = vide ? 1 : 0;
    // Only ever switched on here: a loaded tile keeps the setting it had.
    if (vide) t.ImageCartouche.Enabled = true;
    const int16_t depot = t.LabelCartoucheArtiste.OLEDropMode;
    for (ControleTuile* c :
         {&t.LabelCartoucheTitre, &t.PictureBMPCartouche, &t.ImageCartouche, &t.PictureCartouche})
        c->OLEDropMode = depot;
    const bool actif = t.LabelIdCartouche.Enabled;
    for (ControleTuile* c :
         {&t.LabelCartoucheChrono, &t.LabelStartCartouche, &t.LabelEjectCartouche, &t.LabelAutoArmerCartouche,
          &t.LabelIntroCartouche, &t.LabelSoloCartouche, &t.LabelLinkCartouche})
        c->Visible = actif;
    // A loaded tile's loop, hook and play images are left as they are, because other code decides
    // which of them show; ImagesPlay has just set the two play images.
    if (!actif)
        for (ControleTuile* c :
             {&t.LabelLoopCartouche, &t.LabelHookCartouche, &t.ImagePlayGris, &t.ImagePlayJaune})
            c->Visible = false;
    t.LabelNoCartoucheArmee.Enabled = actif;
}

} // namespace

// Gives the image number and back colour of states 0 to 4. Any other state gets image 0, which
// GestionEtatCartouche takes as no look to apply.
LookEtat LookDeEtat(int16_t Etat) {
    switch (Etat) {
    case 0:
        return {1, 1};
    case 1:
        return {2, Rgb(149, 177, 58)};
    case 2:
        return {3, Rgb(186, 106, 48)};
    case 3:
        return {4, Rgb(49, 159, 187)};
    case 4:
        return {5, Rgb(172, 163, 86)};
    default:
        return {0, 0};
    }
}

void GestionEtatCartouche(int16_t NoCartouche, int16_t Etat, bool ChangerLook) {
    Procedure p(QStringLiteral("FrmMain:GestionEtatCartouche"), Procedure::Trace::Aucune);
    const QString entree =
        QStringLiteral("FrmMain:GestionEtatCartouche: NoCart:%1 Etat: %2").arg(NoCartouche).arg(Etat);
    if (TraceProcLog) TraceLogDebug(entree);
    if (TraceProcEcran) DebugEcr(entree);
    if (ApplicationEnFermeture) return;
    if (NoCartouche < 0) {
        p.Etape(30, [&] { VideEnregistreur(); });
        p.Etape(150, [&] { MarqueurEnregistreur(); });
        return;
    }
    // The marker is independent of the cart's state, so these two values return before anything is
    // written to the state cell.
    if (Etat == 99 || Etat == -99) {
        p.Etape(40, [&] { MarqueurCartouche(NoCartouche, Etat == 99); });
        p.Etape(150, [&] { MarqueurEnregistreur(); });
        return;
    }
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    const LookEtat look = LookDeEtat(Etat);
    p.Etape(50, [&] {
        if (Etat < 0 || Etat > 4) return;
        Ecrit(ligne, ColCart::LibEtat, LibelleEtatCartouche(Etat));
        // States 0, 1 and 2 also clear the contact cell; 3 and 4 keep what it holds.
        if (Etat <= 2) Ecrit(ligne, ColCart::Contact, QString());
    });
    p.Etape(60, [&] { CouleursTextes(NoCartouche, ligne); });
    p.Etape(70, [&] {
        // States 2 and 3 switch the artist label's drag mode off; 0, 1 and 4 switch it on. Another
        // value leaves it unchanged.
        if (Etat == 2 || Etat == 3)
            Tuile(NoCartouche).LabelCartoucheArtiste.DragMode = 0;
        else if (Etat >= 0 && Etat <= 4)
            Tuile(NoCartouche).LabelCartoucheArtiste.DragMode = 1;
    });
    p.Etape(80, [&] { StatutUDP(ligne, Etat); });
    p.Etape(85, [&] { QuitteListeArmement(NoCartouche, ligne, Etat); });
    p.Etape(90, [&] {
        Tuile(NoCartouche).ShapeProgressBarre.BorderColor =
            NoCartouche == CartoucheFocus ? BordFocus : BordNormal;
    });
    p.Etape(100, [&] {
        if (Etat == 0) VideFace(NoCartouche);
    });
    // Must come before step 130: for state 0 it shows the grey play image, which PartiesActives
    // then hides with the rest of the empty tile's controls.
    p.Etape(110, [&] { ImagesPlay(NoCartouche, Etat); });
    p.Etape(120, [&] {
        if (AfficherNiveauxCartouche) AfficherNiveauxCartouche(NoCartouche, Etat);
    });
    p.Etape(130, [&] { PartiesActives(NoCartouche, Etat); });
    p.Etape(140, [&] {
        // The look is left alone when the caller did not ask for it, when the program is about to
        // quit, or when the state has none.
        if (!ChangerLook || QuitterDemande || look.image == 0) return;
        Tuile(NoCartouche).ImageCartouche.Picture = look.image;
        Tuile(NoCartouche).PictureBMPCartouche.BackColor = look.couleur;
        // For states 2 and 3 this is the only step that asks for the spectrum, so without
        // ChangerLook it is not asked for; ImagesPlay asks for it in states 1 and 4 whatever the
        // look.
        if (Etat != 0) Spectre(NoCartouche, true);
    });
    SignaleTuileModifiee(NoCartouche);
    p.Etape(150, [&] { MarqueurEnregistreur(); });
}

void GestionEtatCartoucheLastOnAir(int16_t NoPipe) {
    Procedure p(QStringLiteral("FrmMain:GestionEtatCartoucheLastOnAir"));
    p.Etape(10, [&] {
        const QString pipe = QString::number(NoPipe);
        TableurCartouches& t = Tableur();
        for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
            const QString p7 = t.TextMatrix(ligne, ColCart::Pipe);
            // Row 1 is cart 0, hence the -1. Carts of the pipe in other states are passed over.
            if (p7 == pipe && static_cast<int>(t.Nombre(ligne, ColCart::Etat)) == 4)
                GestionEtatCartouche(static_cast<int16_t>(ligne - 1), 1, true);
            // The scan ends at the first row whose pipe text sorts after the wanted one, so it
            // counts on the table's rows standing in pipe order.
            if (p7 > pipe) break;
        }
    });
}

} // namespace FrmMain
