/*
 * Turns the state machine's requests into changes on a cart's tile or the recorder panel, then
 * signals what must be repainted. A state change comes in two calls: AfficheTextesEtatCartouche
 * sets text colours and dragging, and AfficheEtatCartouche runs the border, the emptying, the play
 * images, the fader, the active parts and the background in that order. The order matters, because
 * later steps hide what earlier ones have shown. The remaining methods change one detail or pass
 * the call on to the wall's free functions.
 */
#include "wall/mur_machine.h"

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "settings/setup.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/voisins_machine.h"
#include "wall/appels_interaction.h"
#include "wall/face_cartouche.h"
#include "wall/gestion_boutons.h"
#include "wall/labels_options.h"
#include "wall/mur.h"
#include "wall/niveaux_cartouches.h"
#include "wall/souris_mur.h"
#include "wall/spectre_cartouche.h"
#include "wall/tuile_cartouche.h"

namespace {

// Red goes in the low byte and blue in the third, the order the controls' colours use here:
// Rgb(205, 92, 92) gives 0x5C5CCD, not 0xCD5C5C.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}
constexpr uint32_t Blanc = 0xFFFFFF;
constexpr uint32_t CouleurNote = Rgb(205, 92, 92);
// In that byte order 255 is pure red, and 8421504 below is 0x808080, a middle grey.
constexpr uint32_t BordFocus = 255;
constexpr uint32_t BordNormal = 8421504;
// The recorder panel's title takes this back colour when the panel is emptied.
constexpr uint32_t FondTitreEnregistreur = Rgb(70, 130, 180);

// Behaviour options read here.
constexpr int ItemVisualiserNote = 3;

QString CelluleMachine(int ligne, int colonne) {
    return Tableur().TextMatrix(ligne, colonne);
}

// Drops are taken on an empty tile only; an empty tile shows none of its cart's controls.
void PartiesActives(int16_t cartouche, int16_t etat) {
    // Must run after ImagesPlay: that step shows the grey play image for state 0 too, and this one
    // hides it again on an empty tile. The other way round, an empty tile would keep a play image.
    TuileCartouche& t = Tuile(cartouche);
    const bool vide = etat == 0;
    t.LabelIdCartouche.Enabled = !vide;
    t.LabelCartoucheArtiste.OLEDropMode = vide ? 1 : 0;
    if (vide) t.ImageCartouche.Enabled = true;
    // The artist label's mode is copied to the other four parts, so a drop is accepted or refused
    // alike wherever it lands on the tile.
    const int16_t depot = t.LabelCartoucheArtiste.OLEDropMode;
    for (ControleTuile* c :
         {&t.LabelCartoucheTitre, &t.PictureBMPCartouche, &t.ImageCartouche, &t.PictureCartouche})
        c->OLEDropMode = depot;
    const bool actif = t.LabelIdCartouche.Enabled;
    for (ControleTuile* c :
         {&t.LabelCartoucheChrono, &t.LabelStartCartouche, &t.LabelEjectCartouche, &t.LabelAutoArmerCartouche,
          &t.LabelIntroCartouche, &t.LabelSoloCartouche, &t.LabelLinkCartouche})
        c->Visible = actif;
    // These four are hidden for an empty cart but not shown again here for a loaded one. The play
    // images then keep what ImagesPlay chose for the state, and Loop and Hook keep the visibility
    // they had.
    if (!actif)
        for (ControleTuile* c :
             {&t.LabelLoopCartouche, &t.LabelHookCartouche, &t.ImagePlayGris, &t.ImagePlayJaune})
            c->Visible = false;
    t.LabelNoCartoucheArmee.Enabled = actif;
}

int16_t Focus() {
    return Voisin<FrmMainMur>().CartoucheFocusCourante();
}

} // namespace

// Virtual, and CouleursTextes goes through it for each artist and title colour, so a derived class
// can change the choice in this one place.
uint32_t MurPourMachine::CouleurArtisteTitre(const QString& codeMorceau, uint32_t defaut) {
    return Mur::CouleurArtisteTitre(codeMorceau, defaut);
}

// Base colours are written first and note colours over them. A cart whose note was removed, or
// whose option was switched off, thus loses the old note colour on the next call.
void MurPourMachine::CouleursTextes(int16_t cartouche, int ligne) {
    TuileCartouche& t = Tuile(cartouche);
    const QString code = CelluleMachine(ligne, ColCart::Morceau);
    t.LabelCartoucheArtiste.ForeColor = CouleurArtisteTitre(code, 0);
    t.LabelCartoucheTitre.ForeColor = CouleurArtisteTitre(code, 0);
    t.LabelCartoucheChrono.ForeColor = Blanc;
    if (!Setup().ListeComportement.Selectionne(ItemVisualiserNote)) return;
    // Just the exact text "1" counts as a note. Artist and title are tested apart, so one may be
    // marked without the other.
    if (CelluleMachine(ligne, ColCart::NoteArtiste) == QStringLiteral("1"))
        t.LabelCartoucheArtiste.ForeColor = CouleurArtisteTitre(code, CouleurNote);
    if (CelluleMachine(ligne, ColCart::NoteTitre) == QStringLiteral("1"))
        t.LabelCartoucheTitre.ForeColor = CouleurArtisteTitre(code, CouleurNote);
}

// Removes what the last cart left on the tile. Underline, pointer and tooltip go with the
// captions, otherwise an empty label would still react like a filled one. The face is hidden last,
// with Sens at false.
void MurPourMachine::VideFace(int16_t cartouche) {
    TuileCartouche& t = Tuile(cartouche);
    for (ControleTuile* l : {&t.LabelCartoucheArtiste, &t.LabelCartoucheTitre}) {
        l->Caption.clear();
        l->ToolTipText.clear();
        l->FontUnderline = false;
        l->MousePointer = 0;
    }
    t.LabelCartoucheChrono.Caption = QStringLiteral("0:00");
    AfficherSpectreSpecifique(cartouche, false);
}

// State 3 shows the yellow image and states 0, 1, 2 and 4 the grey one, never both. A state
// outside 0 to 4 leaves the images as they are.
void MurPourMachine::ImagesPlay(int16_t cartouche, int16_t etat) {
    TuileCartouche& t = Tuile(cartouche);
    switch (etat) {
    case 0:
    case 1:
    case 4:
    case 2:
        t.ImagePlayGris.Visible = true;
        // The number needs state 2 and the second entry of the link mode list: state 2 with entry
        // 0 shows the grey image alone.
        t.LabelNoCartoucheArmee.Visible = etat == 2 && Setup().ComboModeLink.ListIndex() == 1;
        t.ImagePlayJaune.Visible = false;
        if (etat == 1 || etat == 4) AfficherSpectreSpecifique(cartouche, true);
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

// The look steps of the state machine's GestionEtatCartouche, reported under its name.
void MurPourMachine::AfficheTextesEtatCartouche(int16_t NoCartouche, int16_t Etat) {
    // Steps 60 and 70 here and 90 to 140 in AfficheEtatCartouche form one numbering under one
    // procedure name, so a reported step points to a single place. New steps need a number not yet
    // used in either.
    Procedure p(QStringLiteral("FrmMain:GestionEtatCartouche"), Procedure::Trace::Aucune);
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    p.Etape(60, [&] { CouleursTextes(NoCartouche, ligne); });
    p.Etape(70, [&] {
        // States 2 and 3 give mode 0, states 0, 1 and 4 give mode 1; a state outside that range
        // keeps the mode it had.
        if (Etat == 2 || Etat == 3)
            Tuile(NoCartouche).LabelCartoucheArtiste.DragMode = 0;
        else if (Etat >= 0 && Etat <= 4)
            Tuile(NoCartouche).LabelCartoucheArtiste.DragMode = 1;
    });
}

// Assumes that the texts' colours were set by the call before. The tile is signalled once after
// the last step, so one repaint covers them all.
void MurPourMachine::AfficheEtatCartouche(int16_t NoCartouche, int16_t Etat, bool ChangerLook) {
    Procedure p(QStringLiteral("FrmMain:GestionEtatCartouche"), Procedure::Trace::Aucune);
    const Machine::LookEtat look = Machine::LookDeEtat(Etat);
    p.Etape(90, [&] {
        Tuile(NoCartouche).ShapeProgressBarre.BorderColor = NoCartouche == Focus() ? BordFocus : BordNormal;
    });
    // Comes before the play images and the active parts, so that the tile is already bare when its
    // controls are switched off.
    p.Etape(100, [&] {
        if (Etat == 0) VideFace(NoCartouche);
    });
    p.Etape(110, [&] { ImagesPlay(NoCartouche, Etat); });
    p.Etape(120, [&] { Mur::AfficherNiveauxCartouche(NoCartouche, Etat); });
    p.Etape(130, [&] { PartiesActives(NoCartouche, Etat); });
    p.Etape(140, [&] {
        // Without ChangerLook, or for a state whose look has no image, the picture and the back
        // colour stay. The steps above have been done in any case.
        if (!ChangerLook || look.image == 0) return;
        Tuile(NoCartouche).ImageCartouche.Picture = look.image;
        Tuile(NoCartouche).PictureBMPCartouche.BackColor = look.couleur;
        // The waveform is drawn after the back colour has changed, since it lies on that
        // background. An empty cart is left out: VideFace has hidden its face and this would bring
        // it back.
        if (Etat != 0) AfficherSpectreSpecifique(NoCartouche, true);
    });
    SignaleTuileModifiee(NoCartouche);
}

// Every cart load runs this for all 32 carts: only a cart whose marker really changes is repainted.
void MurPourMachine::MarqueEnregistrementCartouche(int16_t NoCartouche, bool visible) {
    auto& marque = Tuile(NoCartouche).ShapeRecordCartouche;
    const bool avant = marque.Visible;
    marque.Visible = visible;
    if (visible != avant) SignaleTuileModifiee(NoCartouche);
}

// The left column is laid out again only when the marker really changes.
void MurPourMachine::MarqueurEnregistreur() {
    // The panel's marker is on when at least one tile's marker is on. The tiles' markers must
    // therefore be updated first. It is cleared before the search, so the old value is kept aside
    // for the comparison.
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

// Signals -1 instead of a cart number, because the panel belongs to no tile.
void MurPourMachine::VideEnregistreur() {
    auto& panneau = PanneauEnregistreur();
    panneau.LabelRecordArtiste.Caption.clear();
    panneau.LabelRecordTitre.Caption.clear();
    panneau.LabelRecordChrono.Caption = QStringLiteral("0:00");
    panneau.LabelRecordTitre.BackColor = FondTitreEnregistreur;
    SignaleTuileModifiee(-1);
}

// The name is the one the layout wrote on the tile, such as B3 for cart 10, so it is available
// once the wall has been laid out.
QString MurPourMachine::LabelIdCartouche(int16_t NoCartouche) {
    return Tuile(NoCartouche).LabelIdCartouche.Caption;
}

// Changes the number's text only; ImagesPlay decides whether it is seen.
void MurPourMachine::NumeroteCartoucheArmee(int16_t NoCartouche, int numero) {
    Tuile(NoCartouche).LabelNoCartoucheArmee.Caption = QString::number(numero);
    SignaleTuileModifiee(NoCartouche);
}

void MurPourMachine::SouligneLienCartouche(int16_t NoCartouche, bool souligne) {
    Tuile(NoCartouche).LabelLinkCartouche.FontUnderline = souligne;
    SignaleTuileModifiee(NoCartouche);
}

// The answer is read from the label's colour, which serves as the record of the option. Painting
// this label in the active colour for another reason would make the option count as on.
bool MurPourMachine::LabelStartCartoucheActif(int16_t NoCartouche) {
    return Tuile(NoCartouche).LabelStartCartouche.ForeColor == CouleurOptionActive();
}

// Both controls get the text because the armed number is laid over the play image and would
// otherwise hide its tooltip.
void MurPourMachine::InfoBullePlay(int16_t NoCartouche, const QString& texte) {
    TuileCartouche& t = Tuile(NoCartouche);
    t.ImagePlayGris.ToolTipText = texte;
    t.LabelNoCartoucheArmee.ToolTipText = texte;
    SignaleTuileModifiee(NoCartouche);
}

// The leading :: is needed here and in the next method: the free function has the member's name,
// and without it the method would call itself.
void MurPourMachine::EcritLabelCartoucheLevel(int16_t NoCartouche, const QString& texte) {
    ::EcritLabelCartoucheLevel(NoCartouche, texte);
}
void MurPourMachine::LabelStartCartouche_Click(int16_t NoCartouche) {
    ::LabelStartCartouche_Click(NoCartouche);
}
void MurPourMachine::ImagePlayGris_Click(int16_t NoCartouche) {
    Mur::ImagePlayGris_Click(NoCartouche);
}
void MurPourMachine::AfficheDureeDeJeuCartouche(int16_t NoCartouche) {
    Mur::AfficheDureeDeJeuCartouche(NoCartouche);
}
void MurPourMachine::AfficherSpectreSpecifique(int16_t NoCartouche, bool Sens) {
    Mur::AfficherSpectreSpecifique(NoCartouche, Sens);
}
void MurPourMachine::GestionBtn(int16_t NoCartouche, int16_t code) {
    GestionBtnMur(NoCartouche, code);
}

// Built on the first call and then shared: all callers get the same object, which lives until the
// program ends.
MurPourMachine& ObjetMurPourMachine() {
    static MurPourMachine mur;
    return mur;
}
