/*
 * Works out the wall's geometry from the window's size and places the shown tiles' controls by it.
 * AfficherMur runs the left column, then AfficherMurColonneCartouches, then redraws the cart faces
 * at their new size. The wall is solved from the outside in: the incident band takes its height
 * first, TailleTuile shares the rest out into LargeurCartouche and HauteurCartouche, and an
 * Echelle made from those two scales the design positions. A first pass fits texts and options, a
 * second places the play row, waveform, fader and cart name. PlaceChronoCartouche reuses the tile
 * size the last layout left behind.
 */
#include "wall/mur.h"

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "wall/colonne_gauche.h"
#include "wall/dessin_energie.h"
#include "wall/etat_mur.h"
#include "wall/face_cartouche.h"
#include "wall/mesure_texte.h"
#include "wall/niveaux_cartouches.h"
#include "wall/spectre_cartouche.h"

#include <array>

namespace Mur {

namespace {
// Positions in the passes below are written for a tile of this size and multiplied by sx or sy: on
// a tile 2880 wide sx is 0.5, so a width of 1755 becomes 877.5.
constexpr float LargeurDessin = 5760, HauteurDessin = 2145;
// The chrono's design height: each layout fits it from there, so that it grows back on a wider tile.
constexpr float HauteurChronoDessin = 855;

// What the passes share for one layout. sx and sy are factors, while playLeft and playTop are
// final positions inside the tile and must not be scaled again. EchelleTuiles fills the factors
// alone; the wall's layout sets the rest before its first pass.
struct Echelle {
    float sx = 1, sy = 1;
    bool gras = true;
    int32_t playLeft = 0, playTop = 0;
};

// The layouts trace their entry to the log only.
void TraceEntreeLog(const char* nom) {
    if (TraceProcLog) TraceLogDebug(QString::fromLatin1(nom));
}

// The order is a contract: Legendes pairs captions with labels by index, and PlaceOptions takes
// the column from k % 4 and the row from k < 4. Moving an entry moves its label on the tile and
// gives it another caption.
std::array<ControleTuile*, 8> Options(TuileCartouche& t) {
    return {&t.LabelStartCartouche, &t.LabelEjectCartouche, &t.LabelAutoArmerCartouche,
            &t.LabelIntroCartouche, &t.LabelLoopCartouche,  &t.LabelHookCartouche,
            &t.LabelSoloCartouche,  &t.LabelLinkCartouche};
}

void Legendes(TuileCartouche& t, const std::array<const char*, 8>& textes) {
    const auto options = Options(t);
    for (size_t k = 0; k < options.size(); ++k)
        options[k]->Caption = QString::fromUtf8(textes[k]);
}

// Returns the height the incident list takes from the wall, 0 when its tab is not "ON". The list's
// Left must be set before the call, since its width is counted from there.
int32_t BandeIncidents() {
    FenetrePrincipaleMur& f = FenetreMur();
    ControleTuile& liste = f.ListeIncidents;
    if (f.TagOngletData[2] != QLatin1String("ON")) {
        liste.Visible = false;
        return 0;
    }
    // The band is 30 less than the list's own height: a list of 1230 takes 1200 from the tiles,
    // and its top stands 1200 plus the frame margin above the window's bottom.
    const auto bande = static_cast<int32_t>(ArrondiEntier(liste.Height - 30));
    liste.Top = f.Height - static_cast<float>(bande + f.MargeCadreFenetre);
    liste.Width = f.Width - liste.Left - 120;
    liste.Visible = true;
    f.ListeIncidentsDevant = true;
    return bande;
}

// Shares the room beside the menu and above the band equally between columns and rows. With a
// window of 24000, a menu of 3000, a splitter of 60 and the margin of 460, 20480 remain, so four
// columns get 5120 each. A count of zero skips the division and leaves the whole room to one tile.
void TailleTuile(int32_t bande) {
    const FenetrePrincipaleMur& f = FenetreMur();
    const int32_t marge = VersionWindows >= 7 && VersionWindows <= 11 ? 460 : 120;
    auto largeur = static_cast<int32_t>(
        ArrondiEntier(f.Width - (f.PictureSeparateur.Width + static_cast<float>(f.LargeurMenu)) - marge));
    if (NbTranches > 0)
        largeur = static_cast<int32_t>(ArrondiEntier(static_cast<double>(largeur) / NbTranches));
    // A window narrower than its menu and margins would give a negative width; 0 is kept instead,
    // which PlaceChronoCartouche takes as no layout yet.
    LargeurCartouche = std::max(0, largeur);
    auto hauteur =
        static_cast<int32_t>(ArrondiEntier(f.Height - static_cast<float>(f.MargeCadreFenetre + bande) + 120));
    if (NbCartouchesParTranche > 0)
        hauteur = static_cast<int32_t>(ArrondiEntier(static_cast<double>(hauteur) / NbCartouchesParTranche));
    HauteurCartouche = std::max(0, hauteur);
}

// The option labels' size is decided on Eject; when "Eject" takes more than 90 % of its label the
// tile gets the short captions (once a layout) and the size is found again on "Ej.".
float TailleOptions(TuileCartouche& t, const Echelle& e) {
    // The loop runs twice at most: the short captions set "Ed." on the Start label, and the test
    // below returns on that. Eject is given its real width before each fit, because the fit and
    // the 90 % test both depend on it.
    ControleTuile& eject = t.LabelEjectCartouche;
    for (;;) {
        eject.Alignment = 2;
        eject.AutoSize = false;
        eject.FontBold = e.gras;
        eject.Left = e.sx * 2460;
        eject.Top = e.sy * 100;
        eject.Width = e.sx * 525;
        const float taille = DetermineFontSize(12, 8, eject.Caption, eject, 0.96f, 0);
        // With sx at 0.5 the label is 262.5 wide, so a text measured above 236.25 brings the short
        // captions. The width is read from the measuring label right after the fit, before another
        // text is measured.
        if (!(eject.Width * 0.9f < LabelTestLngTexte().Width) ||
            t.LabelStartCartouche.Caption == QLatin1String("Ed."))
            return taille;
        Legendes(t, {"Ed.", "Ej.", "Au.", "In.", "Lo.", "Ho.", "So.", "Li."});
        Cede();
    }
}

// Gives the eight labels one common size in two rows of four. Columns stand 540 apart for labels
// 525 wide, which leaves a gap of 15 at design scale. Index 6, Solo, falls in column 2 of the
// second row: left 3000, top 430.
void PlaceOptions(TuileCartouche& t, const Echelle& e, float taille) {
    static constexpr float Gauches[] = {1920, 2460, 3000, 3540};
    const auto options = Options(t);
    for (size_t k = 0; k < options.size(); ++k) {
        ControleTuile& o = *options[k];
        o.Alignment = 2;
        if (&o != &t.LabelSoloCartouche) o.AutoSize = false;
        o.FontBold = e.gras;
        o.FontSize = taille;
        o.Left = e.sx * Gauches[k % 4];
        o.Top = e.sy * (k < 4 ? 100.0f : 430.0f);
        o.Width = e.sx * 525;
    }
}

// Needs the artist label already placed, since its bottom edge decides how far the chrono is
// raised. Top and Height are set afresh on each call, so repeated calls do not add up their
// shifts.
void PlaceChrono(TuileCartouche& t, const Echelle& e) {
    ControleTuile& chrono = t.LabelCartoucheChrono;
    chrono.Alignment = 1;
    chrono.AutoSize = false;
    chrono.Top = 0;
    chrono.Width = e.sx * 1635;
    chrono.Height = e.sy * HauteurChronoDessin;
    chrono.FontSize = DetermineFontSize(36, 16, chrono.Caption, chrono, 0.96f, 0);
    // The box shrinks from the room offered to the height of the text just measured. The overhang
    // below is taken from this height, not from the design height.
    chrono.Height = LabelTestLngTexte().Height;
    chrono.Left = static_cast<float>(LargeurCartouche) - chrono.Width;
    const ControleTuile& artiste = t.LabelCartoucheArtiste;
    const float basArtiste = artiste.Top + artiste.Height, basChrono = chrono.Top + chrono.Height;
    // At design scale the artist ends at 60 + 735 = 795. A chrono text 855 high passes it by 60
    // and is raised to -30; one that ends above the artist's bottom stays at 0.
    if (basArtiste < basChrono) {
        const auto decalage = static_cast<float>(ArrondiEntier(basChrono - basArtiste));
        chrono.Top -= decalage / 2;
    }
}

// The scale of the tiles against the design tile.
Echelle EchelleTuiles() {
    Echelle e;
    e.sx = static_cast<float>(static_cast<double>(LargeurCartouche) / LargeurDessin);
    e.sy = static_cast<float>(static_cast<double>(HauteurCartouche) / HauteurDessin);
    return e;
}

// Sets what follows from the tile's size and the play row's top alone. The artist comes before the
// chrono, which is aligned on it, and the cart's name is written here because the second pass
// measures it.
void PremierePasse(Procedure& p, TuileCartouche& t, int16_t i, const Echelle& e) {
    ControleTuile& artiste = t.LabelCartoucheArtiste;
    artiste.Left = e.sx * 60;
    artiste.Top = e.sy * 60;
    artiste.Width = e.sx * 1755;
    artiste.Height = e.sy * 735;
    Essaie([&] {
        artiste.FontSize = DetermineFontSize(TailleMaxPoliceArtiste, TailleMinPoliceArtiste, artiste.Caption,
                                             artiste, 1.5f, 0);
    });
    ControleTuile& titre = t.LabelCartoucheTitre;
    titre.Left = e.sx * 60;
    titre.Top = e.sy * 840;
    titre.Width = e.sx * 5640;
    titre.Height = e.sy * 495;
    // The box height of 495 scales with the tile, but the fader sits at a fixed distance above the
    // play row, so the fit also gets the room really left down to the fader.
    const int32_t limite = LimiteHauteurTitre(static_cast<float>(e.playTop), titre.Top);
    Essaie([&] {
        titre.FontSize = DetermineFontSize(TailleMaxPoliceTitre, TailleMinPoliceTitre, titre.Caption, titre,
                                           0.96f, limite);
    });
    // The full captions come back at each layout. Without this a tile once shortened would keep
    // "Ed." after growing, as TailleOptions stops at that caption and never restores the long
    // ones.
    Legendes(t, {"Edit", "Eject", "Auto", "Intro", "Loop", "Hook", "Solo", "Link"});
    // Static, so that a fit which throws before the assignment leaves the last size found, or 12
    // before the first, for PlaceOptions to use.
    static float tailleOptions = 12;
    Essaie([&] { tailleOptions = TailleOptions(t, e); });
    PlaceOptions(t, e, tailleOptions);
    Essaie([&] { PlaceChrono(t, e); });
    t.ShapeRecordCartouche.Left = e.sx * 4080;
    t.ShapeRecordCartouche.Top = e.sy * 540;
    p.Etape(90, [&] { AffichePointeurs(i); });
    const auto bas = static_cast<float>(HauteurPixels(t.PictureBMPCartouche));
    for (ControleTuile* l : {&t.LineStartPosBMP, &t.LineIntroBMP, &t.LineEndPosBMP, &t.LineStartNextBMP}) {
        l->Y1 = 0;
        l->Y2 = bas;
    }
    CaleIntroSurOnde(t);
    // A letter for each group of eight and a number from 1 to 8 inside it: tile 0 is A1, tile 10
    // is B3 (10 / 8 = 1, 10 % 8 + 1 = 3).
    t.LabelIdCartouche.Caption = QString(QChar(65 + i / 8)) + QString::number(i % 8 + 1);
}

// Builds the play row from right to left, starting at the play image. The bar fills the space up
// to it, the waveform and the fader take their place from the bar, and the name is centred in the
// strip on the bar's left.
void SecondePasse(Procedure& p, TuileCartouche& t, int16_t i, const Echelle& e) {
    for (ControleTuile* image : {&t.ImagePlayGris, &t.ImagePlayJaune}) {
        image->Left = static_cast<float>(e.playLeft);
        image->Top = static_cast<float>(e.playTop);
    }
    t.LabelNoCartoucheArmee.Left = static_cast<float>(e.playLeft);
    t.LabelNoCartoucheArmee.Top = static_cast<float>(e.playTop + 90);
    ControleTuile& barre = t.ShapeProgressBarre;
    barre.Left = 525;
    barre.Top = static_cast<float>(e.playTop);
    // The bar starts at 525 and stops 60 before the play image: with playLeft at 4430 it is 3845
    // wide. A tile too narrow for it gives 0 rather than a negative width.
    barre.Width = static_cast<float>(std::max<int64_t>(0, ArrondiEntier(e.playLeft - barre.Left - 60)));
    barre.Height = t.ImagePlayGris.Height;
    const auto largeurOnde = static_cast<float>(std::max<int64_t>(0, ArrondiEntier(barre.Width - 30)));
    // Both waveform pictures get the same rectangle, so that they cover each other exactly. It is
    // inset by 10 and 30 smaller than the bar, which leaves the bar's border visible around it.
    for (ControleTuile* onde : {&t.PictureBMPCartouche, &t.PictureBMPCartoucheIntro}) {
        onde->Left = barre.Left + 10;
        onde->Top = barre.Top + 10;
        onde->Width = largeurOnde;
        onde->Height = barre.Height - 30;
    }
    t.PictureLevelFond.Left = barre.Left;
    t.PictureLevelFond.Top = barre.Top - static_cast<float>(EcartPisteNiveau);
    t.PictureLevelFond.Width = barre.Width;
    t.PictureLevelBtn.Top = t.PictureLevelFond.Top;
    // LeveldB2Pos reads the track's Left and Width, so the track must be placed first or the knob
    // would be set by the previous layout's track.
    p.Etape(150, [&] {
        t.PictureLevelBtn.Left =
            static_cast<float>(::LeveldB2Pos(i, static_cast<float>(Val(t.LabelCartoucheLevel.Caption))));
    });
    ControleTuile& id = t.LabelIdCartouche;
    id.Alignment = 2;
    p.Etape(160, [&] {
        id.FontSize = static_cast<float>(Val(Setup().ComboTaillePoliceID.Texte()));
        // A measurer set in MesureurTexte takes precedence over the real measure. The font size
        // must be set before, as it is part of what is measured.
        const TailleTexte taille = MesureurTexte
                                       ? MesureurTexte(id.FontName, id.FontSize, id.FontBold, id.Caption)
                                       : MesureTexteReelle(id.FontName, id.FontSize, id.FontBold, id.Caption);
        id.Width = taille.Width;
        id.Height = taille.Height;
    });
    // Centred in the strip of 525: a name 225 wide starts at 262.5 - 112.5 = 150. One as wide as
    // the strip would start at 0 and is held at 15.
    id.Left = static_cast<float>(std::max<int64_t>(15, ArrondiEntier(barre.Left / 2 - id.Width / 2)));
    id.Top = barre.Height / 2 + barre.Top - id.Height / 2;
}
} // namespace

void AfficherMur() {
    if (FenetreMur().Minimisee) return;
    Procedure p(QStringLiteral("FrmMain:AfficherMur"), Procedure::Trace::Aucune);
    TraceEntreeLog("FrmMain:AfficherMur");
    const int32_t largeurMenu = FenetreMur().LargeurMenu;
    p.Etape(40, [&] { AfficherMurColonneGauche(largeurMenu); });
    p.Etape(50, [&] { AfficherMurColonneCartouches(largeurMenu + 30); });
    // Grid rows start after the fixed ones and row r holds cart r - 1. The faces come after the
    // layout because they are drawn into pictures that have just changed size.
    for (int r = Tableur().FixedRows(); r < Tableur().Rows(); ++r)
        p.Etape(60, [&] { AfficherSpectreSpecifique(static_cast<int16_t>(r - 1), true); });
    ControleTuile& separateur = FenetreMur().PictureSeparateur;
    separateur.Left = static_cast<float>(largeurMenu);
    separateur.Top = 0;
    separateur.Height = FenetreMur().Height;
    SignaleTuileModifiee(-1);
}

void AfficherMurColonneCartouches(int32_t gauche) {
    Procedure p(QStringLiteral("FrmMain:AfficherMurColonneCartouches"), Procedure::Trace::Aucune);
    TraceEntreeLog("FrmMain:AfficherMurColonneCartouches");
    if (ApplicationEnFermeture) return;
    // Set before BandeIncidents, which works out the list's width from this Left.
    FenetreMur().ListeIncidents.Left = static_cast<float>(gauche);
    const int32_t bande = BandeIncidents();
    TailleTuile(bande);
    Echelle e = EchelleTuiles();
    e.gras = e.sx >= 1;
    TailleMaxPoliceArtiste = 14;
    TailleMaxPoliceTitre = 24;
    // The play image sits 90 from the tile's right and bottom edges. Tile 0's image gives the size
    // for the whole wall: 5120 wide with an image of 600 puts it at 4430.
    e.playLeft = static_cast<int32_t>(ArrondiEntier(LargeurCartouche - Tuile(0).ImagePlayGris.Width - 90));
    e.playTop = static_cast<int32_t>(ArrondiEntier(HauteurCartouche - Tuile(0).ImagePlayGris.Height - 90));

    float x = static_cast<float>(gauche);
    for (int c = 0; c < NbTranches && c < 4; ++c) {
        float haut = 30;
        for (int l = 0; l < 8; ++l) {
            // Tiles are numbered down each column: column 2, row 3 is tile 19. A column keeps its
            // eight numbers even when fewer rows are shown, so hiding rows does not renumber the
            // carts.
            const auto i = static_cast<int16_t>(8 * c + l);
            TuileCartouche& t = Tuile(i);
            if (l > NbCartouchesParTranche - 1) {
                t.PictureCartouche.Visible = false;
                continue;
            }
            ControleTuile& cadre = t.PictureCartouche;
            cadre.Left = x;
            cadre.Top = haut;
            cadre.Width = static_cast<float>(LargeurCartouche);
            cadre.Height = static_cast<float>(HauteurCartouche);
            // Called after the frame has its new size, which the background picture copies.
            PictureCartouche_Resize(i);
            PremierePasse(p, t, i, e);
            cadre.Visible = true;
            // Each tile overlaps the one above by 15: a first tile at 30 with a height of 2000
            // puts the next at 2015.
            haut = static_cast<float>(ArrondiEntier(cadre.Height + haut - 15));
        }
        x += static_cast<float>(LargeurCartouche);
    }
    // The same bounds as above, so hidden tiles are left out. Cart names and scale are settled by
    // now.
    for (int c = 0; c < NbTranches && c < 4; ++c)
        for (int l = 0; l < 8 && l <= NbCartouchesParTranche - 1; ++l)
            SecondePasse(p, Tuile(8 * c + l), static_cast<int16_t>(8 * c + l), e);
    // The faces' fonts at every size a fit of a cart's title or artist may try, and those of its
    // duration and armed number at the size the layout gave them, asked for with the layout and loaded
    // once the wall is drawn: the first cart loaded or armed once the window shows is shown as fast as
    // the next.
    p.Etape(170, [] {
        const TuileCartouche& t = Tuile(0);
        PrechargePolices(t.LabelCartoucheTitre, TailleMaxPoliceTitre, TailleMinPoliceTitre);
        PrechargePolices(t.LabelCartoucheArtiste, TailleMaxPoliceArtiste, TailleMinPoliceArtiste);
        for (const ControleTuile* l : {&t.LabelCartoucheChrono, &t.LabelNoCartoucheArmee})
            PrechargePolices(*l, l->FontSize, l->FontSize, true);
    });
}

// An index outside the wall is ignored. The picture copies the frame's size, so the frame must be
// sized first.
void PictureCartouche_Resize(int16_t Index) {
    if (Index < 0 || Index >= NbTuiles) return;
    TuileCartouche& t = Tuile(Index);
    t.ImageCartouche.Top = 0;
    t.ImageCartouche.Left = 0;
    t.ImageCartouche.Height = t.PictureCartouche.Height;
    t.ImageCartouche.Width = t.PictureCartouche.Width;
}

void MenuFlottant() {
    AfficherMurColonneGauche(FenetreMur().LargeurMenu);
}

void AfficherNiveaux() {
    Procedure p(QStringLiteral("FrmMain:AfficherNiveaux"), Procedure::Trace::Aucune);
    // A cart whose row falls outside the grid's data rows is passed over, and its fader stays as
    // it was.
    for (int i = 0; i < NbTuiles; ++i) {
        const int ligne = TableurCartouches::Ligne(i);
        if (ligne < Tableur().FixedRows() || ligne > Tableur().Rows() - 1) continue;
        p.Etape(10, [&] {
            AfficherNiveauxCartouche(static_cast<int16_t>(i),
                                     static_cast<int16_t>(Tableur().Nombre(ligne, ColCart::Etat)));
        });
    }
}

// The fader needs both a cart that is not empty and NiveauxVisibles. Track and knob change
// together, and the tile is signalled even if nothing changed.
void AfficherNiveauxCartouche(int16_t cartouche, int16_t etat) {
    Procedure p(QStringLiteral("FrmMain:AfficherNiveauxCartouche"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        TuileCartouche& t = Tuile(cartouche);
        const bool visible = etat != 0 && NiveauxVisibles;
        t.PictureLevelFond.Visible = visible;
        t.PictureLevelBtn.Visible = visible;
        SignaleTuileModifiee(cartouche);
    });
}

// Refits one chrono when its caption changes, without a new layout. The play position of this
// Echelle stays at 0, which does no harm as PlaceChrono reads the two factors only.
void PlaceChronoCartouche(int16_t cartouche) {
    // Before the first layout the tiles have no size to fit in.
    if (LargeurCartouche <= 0 || HauteurCartouche <= 0) return;
    PlaceChrono(Tuile(cartouche), EchelleTuiles());
}

// With the play row at 1500 and the title at 840, the fader starts at 1410 and the title may take
// 570. A title starting below the fader gives 0.
int32_t LimiteHauteurTitre(float playTop, float haut) {
    const float fader = playTop - static_cast<float>(EcartPisteNiveau);
    return std::max<int32_t>(0, static_cast<int32_t>(ArrondiEntier(fader - haut)));
}

} // namespace Mur
