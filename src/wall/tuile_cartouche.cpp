/*
 * Holds the values behind the wall's tiles and the recorder panel, builds them from the design's
 * geometry, and passes change notices on to whoever shows them. Both tables are built on first use
 * and handed out by reference, so writers and the view work on the same objects. A writer changes
 * the fields first, then calls SignaleTuileModifiee. The notice goes straight to TuileModifiee, or
 * is noted while a RetenueTuiles lives and sent when the outermost one ends.
 */
#include "wall/tuile_cartouche.h"

#include "wall/retenue_tuiles.h"

#include <bitset>
#include <utility>

namespace {
constexpr uint32_t BlancTuile = 0xFFFFFF;
constexpr uint32_t Gris = 0x808080;
// Red sits in the low byte: 0x0000FF is pure red here, where Qt's own order would read it as blue.
constexpr uint32_t Rouge = 0x0000FF;

// Takes and returns a copy, so that a control can be hidden inside an initialiser list. Given {},
// it yields a hidden control of zero size.
ControleTuile CacheTuile(ControleTuile c) {
    c.Visible = false;
    return c;
}

// The eight option labels share this box. Columns lie 540 twips apart and rows 330, which leaves
// gaps of 15 and 30 around a box of 525 by 300.
ControleTuile Option(float left, float top, const QString& caption) {
    ControleTuile c(left, top, 525, 300, caption);
    c.Alignment = 2;
    c.FontBold = true;
    c.FontName = QStringLiteral("Arial Narrow");
    c.FontSize = 12;
    return c;
}
} // namespace

// The window's design: places and sizes of a tile at the design size of 5760 x 2145 twips.
TuileCartouche::TuileCartouche()
    : PictureCartouche(0, 0, 5760, 2145), ImageCartouche(0, 0, 5760, 2145),
      LabelCartoucheArtiste(60, 60, 1755, 735, QStringLiteral("Artiste de la cartouche")),
      LabelCartoucheTitre(60, 840, 5640, 495, QStringLiteral("Titre de la cartouche")),
      LabelCartoucheChrono(4050, 0, 1635, 855, QStringLiteral("00:00")),
      LabelIdCartouche(60, 1500, 0, 0, QStringLiteral("A1")),
      LabelStartCartouche(Option(1920, 120, QStringLiteral("Edit"))),
      LabelEjectCartouche(Option(2460, 120, QStringLiteral("Eject"))),
      LabelAutoArmerCartouche(Option(3000, 120, QStringLiteral("Auto"))),
      LabelIntroCartouche(Option(3540, 120, QStringLiteral("Intro"))),
      LabelLoopCartouche(Option(1920, 450, QStringLiteral("Loop"))),
      LabelHookCartouche(Option(2460, 450, QStringLiteral("Hook"))),
      LabelSoloCartouche(Option(3000, 450, QStringLiteral("Solo"))),
      LabelLinkCartouche(Option(3540, 450, QStringLiteral("Link"))), ImagePlayGris(0, 0, 615, 495),
      ImagePlayJaune(CacheTuile(ControleTuile(0, 0, 615, 495))),
      LabelNoCartoucheArmee(CacheTuile(ControleTuile(5040, 1590, 615, 315, QStringLiteral("00")))),
      ShapeProgressBarre(525, 1485, 4470, 525), PictureBMPCartouche(540, 1500, 4440, 495),
      PictureBMPCartoucheIntro(CacheTuile(ControleTuile(4500, 1500, 360, 495))),
      LineStartPosBMP(CacheTuile({})), LineIntroBMP(CacheTuile({})), LineEndPosBMP(CacheTuile({})),
      LineStartNextBMP(CacheTuile({})), PictureLevelFond(60, 1350, 4920, 70),
      PictureLevelBtn(1620, 1320, 240, 120),
      ShapeRecordCartouche(CacheTuile(ControleTuile(4080, 540, 135, 195))),
      LabelCartoucheLevel(CacheTuile(ControleTuile(0, 0, 0, 0, QStringLiteral("0")))) {
    const QString arial = QStringLiteral("Arial"), etroite = QStringLiteral("Arial Narrow");
    LabelCartoucheArtiste.FontName = arial;
    LabelCartoucheTitre.FontName = etroite;
    LabelCartoucheChrono.FontName = etroite;
    LabelIdCartouche.FontName = etroite;
    LabelNoCartoucheArmee.FontName = arial;
    LabelCartoucheArtiste.FontSize = 15.75f;
    LabelCartoucheTitre.FontSize = 18;
    LabelCartoucheChrono.FontSize = 36;
    LabelCartoucheChrono.Alignment = 1;
    LabelCartoucheChrono.ForeColor = BlancTuile;
    LabelIdCartouche.FontSize = 20.25f;
    LabelIdCartouche.FontBold = true;
    LabelIdCartouche.Alignment = 2;
    // The id's box is 0 by 0 in the design. The view takes the larger of the box and the caption's
    // own size, so the font set here decides the room it gets.
    LabelIdCartouche.AutoSize = true;
    LabelIdCartouche.ForeColor = 0x00FF00;
    LabelNoCartoucheArmee.FontSize = 15.75f;
    LabelNoCartoucheArmee.FontBold = true;
    LabelNoCartoucheArmee.Alignment = 2;
    ShapeProgressBarre.BorderColor = Gris;
    LineStartPosBMP.ForeColor = Rouge;
    LineIntroBMP.ForeColor = 0x00FF00;
    LineEndPosBMP.ForeColor = Rouge;
    LineStartNextBMP.ForeColor = 0xFF80FF;
    ShapeRecordCartouche.BackColor = Rouge;
}

// The artist and title lines start with a height but no width, and the view of the panel has to be
// given one before they can show text.
PanneauEnregistreurTuile::PanneauEnregistreurTuile()
    : LabelRecordArtiste(0, 0, 0, 375, QStringLiteral("Artiste")),
      LabelRecordTitre(0, 0, 0, 495, QStringLiteral("Titre")), LabelRecordChrono(0, 0, 780, 555),
      ShapeRecordCartoucheIn(CacheTuile(ControleTuile(0, 0, 135, 195))) {
    LabelRecordChrono.Caption = QStringLiteral("0:00");
    // The title and artist lines fit their texts from the wall's cart title and artist sizes down, in the
    // cart's own faces.
    LabelRecordTitre.FontName = QStringLiteral("Arial Narrow");
    LabelRecordTitre.FontSize = 18;
    LabelRecordArtiste.FontName = QStringLiteral("Arial");
    LabelRecordArtiste.FontSize = 12;
    LabelRecordChrono.FontName = QStringLiteral("Arial Narrow");
    LabelRecordChrono.FontSize = 14;
    // Loops over pointers: a list of the labels themselves would hold copies, and the members
    // would stay visible.
    for (ControleTuile* c :
         {&LabelRecordCode, &LabelRecordFichierSon, &LabelRecordFichierSonDirectX, &LabelRecordMaxDuration})
        c->Visible = false;
}

namespace {
std::array<TuileCartouche, NbTuiles> TuilesDeDepart() {
    std::array<TuileCartouche, NbTuiles> tuiles;
    // The id of a cart: its wall column's letter and its line, "A1" to "D8".
    for (int i = 0; i < NbTuiles; ++i)
        tuiles[static_cast<size_t>(i)].LabelIdCartouche.Caption =
            QString(QChar(65 + i / 8)) + QString::number(i % 8 + 1);
    return tuiles;
}

std::array<TuileCartouche, NbTuiles>& TableTuiles() {
    static std::array<TuileCartouche, NbTuiles> tuiles = TuilesDeDepart();
    return tuiles;
}

PanneauEnregistreurTuile& TablePanneau() {
    static PanneauEnregistreurTuile panneau;
    return panneau;
}
} // namespace

std::array<TuileCartouche, NbTuiles>& Tuiles() {
    return TableTuiles();
}

// The cast turns -1 into a huge number, so at() throws std::out_of_range for it just as for 32.
// The -1 that means the panel in a change notice is therefore no index here.
TuileCartouche& Tuile(int indexCartouche) {
    // An index outside the wall is a caller's fault; the error reporter of the caller takes it.
    return TableTuiles().at(static_cast<size_t>(indexCartouche));
}

PanneauEnregistreurTuile& PanneauEnregistreur() {
    return TablePanneau();
}

// Assigns into the existing objects, so references taken earlier stay valid but now show design
// values. Drawn images are dropped too. No notice is sent: a caller with a window open must signal
// the change itself.
void ReinitialiseTuiles() {
    TableTuiles() = TuilesDeDepart();
    TablePanneau() = PanneauEnregistreurTuile();
}

namespace {
struct Retenue {
    int profondeur = 0;
    std::bitset<NbTuiles> tuiles;
    bool panneau = false; // -1 (or an index outside the wall): the whole view
};
Retenue& LaRetenue() {
    static Retenue r;
    return r;
}
} // namespace

// Repeated notices for one tile collapse while held: 5, 5, -1, 5 ends as one call for 5 and one
// for -1. The range test also keeps bitset::set from throwing.
void SignaleTuileModifiee(int indexCartouche) {
    Retenue& r = LaRetenue();
    if (r.profondeur > 0) {
        if (indexCartouche >= 0 && indexCartouche < NbTuiles)
            r.tuiles.set(static_cast<size_t>(indexCartouche));
        else
            r.panneau = true;
        return;
    }
    // With no listener installed the notice is dropped; calling an empty std::function would
    // throw.
    if (TuileModifiee) TuileModifiee(indexCartouche);
}

// Holds nest: only the depth is counted, and all of them share the same notes.
RetenueTuiles::RetenueTuiles() {
    ++LaRetenue().profondeur;
}

RetenueTuiles::~RetenueTuiles() {
    Retenue& r = LaRetenue();
    if (--r.profondeur > 0) return;
    // The notes are emptied before any listener runs, so a hold opened by a listener starts clean.
    // It also comes before the listener test, so notes gathered with no view are not kept for a
    // later one.
    const std::bitset<NbTuiles> tuiles = std::exchange(r.tuiles, {});
    const bool panneau = std::exchange(r.panneau, false);
    if (!TuileModifiee) return;
    // The view gathers these into one paint at the next turn of the event loop.
    for (int i = 0; i < NbTuiles; ++i)
        if (tuiles.test(static_cast<size_t>(i))) TuileModifiee(i);
    if (panneau) TuileModifiee(-1);
}
