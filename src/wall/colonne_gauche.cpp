/*
 * Lays the left column out from top to bottom for one width, changing only plain tile values.
 * AfficherMurColonneGauche first adds up the heights of the panels that are showing, gives what is
 * left of the window to the lists, then runs the sections in screen order. Each section starts at
 * the running position y and hands on the y where the next one begins, so the order of the steps
 * is the order on screen. The tiles live in the one ColonneGauche() object, except some of the
 * recorder's parts, which belong to PanneauEnregistreur(). A panel that is not showing has its
 * parts moved far off to the left and takes no height.
 */
#include "wall/colonne_gauche.h"

#include "audio/flux_web.h"
#include "audio/tables_players.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "wall/degrade.h"
#include "wall/etat_mur.h"
#include "wall/mesure_texte.h"
#include "wall/voisins_mur.h"

#include <QPointF>
#include <algorithm>
#include <cmath>

namespace {
// Left given to the parts of a panel that is not showing. Hiding by position leaves Visible alone,
// so a lit recorder image keeps its own shown or hidden state while the panel is away.
constexpr float Cache = -10000;
// Each height is used twice: in the sum that sets the lists' room and in the step of y past the
// panel. Both must use the same constant, or the lists and panels would overlap or leave a gap.
constexpr int32_t HauteurFluxWeb = 1575, HauteurRecorder = 1500, HauteurHistorique = 2210;
// The recorder's two captions under its meter, at their design sizes.
constexpr float LargeurEject = 360, LargeurZQ3 = 330, HauteurLegende = 195;
// The combo row's least widths: the title search box "Musique 2" and a few letters more (90 pixels), the
// bank list "Banque 01" (95) and the nature selector "Musique" (80), each beside its arrow.
constexpr float LargeurMinRecherche = 1350, LargeurMinBanque = 1425, LargeurMinNature = 1200;
// Behaviour options read here.
constexpr int OptionActivationDifferee = 7, OptionMenuFlottant = 10;

ControleTuile C(float l, float t, float w, float h, const QString& texte = {}) {
    return ControleTuile(l, t, w, h, texte);
}

// Rounds to a whole number of twips. The position handed from section to section is an integer, so
// fractions do not add up down the column.
int32_t Pres(double v) {
    return static_cast<int32_t>(ArrondiEntier(v));
}

// A tab is on only when its tag is exactly "ON". Indexes follow PictureOngletData: 0 web stream, 1
// recorder, 2 incidents, 3 history.
bool Onglet(int i) {
    return FenetreMur().TagOngletData[static_cast<size_t>(i)] == QLatin1String("ON");
}

bool Offert(int i) {
    return Setup().CheckOngletsMenu[static_cast<size_t>(i)].Cochee();
}

// A tab that the setup does not offer cannot be clicked, so its panel then counts as switched on
// and PanneauWeb.Visible alone decides. The recorder follows the same rule with RecorderVisible.
bool FluxWebAffiche() {
    return (Onglet(0) || !Offert(0)) && PanneauWeb.Visible;
}
bool RecorderAffiche() {
    return (Onglet(1) || !Offert(1)) && RecorderVisible;
}
// Unlike the two panels above, history has no fallback for a tab that is not offered: its tag must
// be "ON".
bool HistoriqueAffiche() {
    return Onglet(3) && HistoriqueVisible;
}

// Returns the y where the strip below begins. With a floating menu that is 0, and the bar's labels
// and clock keep their last places, since the bar itself is hidden.
int32_t BarreHaut(ColonneGaucheMur& g, bool flottant, int32_t largeur) {
    ControleTuile& barre = g.PictureMenuHaut;
    if (flottant) {
        barre.Visible = false;
        return 0;
    }
    barre.Visible = true;
    barre.AutoRedraw = true;
    barre.Left = 0;
    barre.Top = 0;
    barre.Width = static_cast<float>(largeur);
    PeindreDegrade(barre, 0xC0C0C0, 0x808080, 270);
    barre.AutoRedraw = false;
    if (LargeurEcranPixels <= 1024) {
        for (ControleTuile& l : g.LabelMenu01)
            l.FontSize = 8;
        g.LabelHorloge.FontSize = 12;
    }
    for (size_t k = 0; k < g.LabelMenu01.size(); ++k) {
        ControleTuile& l = g.LabelMenu01[k];
        l.Top = barre.Top + 60;
        // Each label starts 120 twips after the end of the one before, so the loop must run
        // upwards. With the constructor's widths the four start at 60, 660, 1740 and 2580.
        l.Left = k == 0 ? barre.Left + 60 : g.LabelMenu01[k - 1].Left + g.LabelMenu01[k - 1].Width + 120;
    }
    g.LabelHorloge.Top = barre.Top + 30;
    g.LabelHorloge.Left = barre.Left + barre.Width - g.LabelHorloge.Width - 60;
    return Pres(barre.Top + barre.Height);
}

// Tabs line up from right to left on the lower row, then go on on the upper row.
void Onglets(ColonneGaucheMur& g) {
    const ControleTuile& bande = g.PictureMenu;
    const ControleTuile& bouton = g.ImageBtnMenuDonnees.back();
    // First twip the tabs may use, 30 past the last data button: 1140 + 1035 + 30 = 2205 with the
    // constructor's values.
    const int32_t finMenu = Pres(bouton.Left + bouton.Width + 30);
    int offerts = 0, places = 0;
    for (int i = 0; i < 4; ++i)
        offerts += Offert(i) ? 1 : 0;
    // x is the right edge of the next tab. The lower row starts 240 twips short of the strip's
    // end; if the first tab would then cover the buttons, the start moves right until that tab
    // begins at finMenu, but not past the strip. At width 3400, x = 3160 would put the tab at
    // 2125, so x becomes 3240 and the tab lands at 2205. At width 3000, x stops at 3000 and the
    // tab at 1965 still covers a button.
    int32_t x = Pres(bande.Width - 240);
    if (static_cast<float>(x) - g.PictureOngletData[0].Width < static_cast<float>(finMenu)) {
        x = Pres(g.PictureOngletData[0].Width + static_cast<float>(finMenu));
        if (bande.Width < static_cast<float>(x)) x = Pres(bande.Width);
    }
    float rangee = 300;
    for (int i = 0; i < 4; ++i) {
        ControleTuile& onglet = g.PictureOngletData[static_cast<size_t>(i)];
        if (Offert(i)) {
            onglet.Left = static_cast<float>(x) - onglet.Width;
            onglet.Top = rangee;
            x = Pres(onglet.Left);
            ++places;
            onglet.Visible = true;
        } else {
            onglet.Visible = false;
        }
        // Goes up a row after the recorder's tab when half of the offered tabs or two of them are
        // placed, or after the incidents' tab when two are placed. With four offered, two go on
        // each row. With three, the division by 2.0 gives 1.5, so a single placed tab is not
        // enough and the change waits for the second. The upper row starts at the strip's full
        // width, without the 240 margin.
        if ((i == 1 && (places >= offerts / 2.0 || places == 2)) || (i == 2 && places == 2)) {
            x = Pres(bande.Width);
            rangee = 0;
        }
    }
}

// A tab laid over the data menu's buttons hides them. When the rows put one there, the shown tabs are laid
// again in their order, each on the lower row while it has room right of the buttons, then on the upper
// row; that layout is kept when every tab then stands clear of them.
void OngletsHorsDesBoutons(ColonneGaucheMur& g) {
    const ControleTuile& bouton = g.ImageBtnMenuDonnees.back();
    const auto finMenu = static_cast<float>(Pres(bouton.Left + bouton.Width + 30));
    auto& onglets = g.PictureOngletData;
    if (std::none_of(onglets.begin(), onglets.end(),
                     [&](const ControleTuile& o) { return o.Visible && o.Left < finMenu; }))
        return;
    const float largeur = g.PictureMenu.Width;
    // The right edge still free on each row, lower row first, with the same starting margins as
    // the usual placing.
    std::array<float, 2> curseurs{static_cast<float>(Pres(largeur - 240)), static_cast<float>(Pres(largeur))};
    constexpr std::array<float, 2> rangees{300, 0};
    std::array<QPointF, 4> places{};
    size_t rangee = 0;
    for (size_t i = 0; i < onglets.size(); ++i) {
        if (!onglets[i].Visible) continue;
        // The row index only goes forward: once a tab has gone up, the following ones stay up,
        // which keeps their order. At width 4300 with the first three tabs offered and finMenu at
        // 2205, tab 0 lands at 3025 below; tab 1 would land at 1990, so it goes up to 3265, and
        // tab 2 follows at 2230.
        while (rangee < curseurs.size() && curseurs[rangee] - onglets[i].Width < finMenu)
            ++rangee;
        // Leaves without having moved a tab: the new places are gathered in a separate array and
        // written only once each shown tab has one, so a strip too narrow keeps the layout it had.
        if (rangee == curseurs.size()) return;
        curseurs[rangee] = static_cast<float>(Pres(curseurs[rangee] - onglets[i].Width));
        places[i] = QPointF(curseurs[rangee], rangees[rangee]);
    }
    for (size_t i = 0; i < onglets.size(); ++i)
        if (onglets[i].Visible) {
            onglets[i].Left = static_cast<float>(places[i].x());
            onglets[i].Top = static_cast<float>(places[i].y());
        }
}

// The rows of tabs overlap by half a tab's height: a tab of the upper row over one of the lower row hid
// half of it, and a click there went to the one in front. While both rows hold tabs, the upper row's
// tabs end where the lower row starts, so that no two tabs lie over each other.
void OngletsSansChevauchement(ColonneGaucheMur& g) {
    // The lower row is recognised by an exact comparison with 300, the value that both placing
    // functions write to Top. If that row moves, the three places must change together.
    constexpr float HauteurOnglet = 600, HautRangeeBasse = 300;
    auto& onglets = g.PictureOngletData;
    const bool rangeeBasse = std::any_of(onglets.begin(), onglets.end(), [](const ControleTuile& o) {
        return o.Visible && o.Top == HautRangeeBasse;
    });
    // The height is set again at each layout, hidden tabs included, so a tab once cut to 300 gets
    // its 600 back as soon as the lower row holds none.
    for (ControleTuile& o : onglets)
        o.Height = rangeeBasse && o.Top < HautRangeeBasse ? HautRangeeBasse - o.Top : HauteurOnglet;
}

// The strip's width must be set before the tabs are placed, since they are laid from its right
// edge. The three tab steps then build on each other: the second reads the Left and Visible set by
// the first, and the third reads the final rows to choose heights.
int32_t Bande(ColonneGaucheMur& g, int32_t y, int32_t largeur) {
    ControleTuile& bande = g.PictureMenu;
    bande.AutoRedraw = true;
    bande.Top = static_cast<float>(y);
    bande.Left = 0;
    bande.Width = static_cast<float>(largeur);
    PeindreDegrade(bande, 0x808080, 0x404040, 270);
    bande.AutoRedraw = false;
    Onglets(g);
    OngletsHorsDesBoutons(g);
    OngletsSansChevauchement(g);
    return Pres(bande.Top + bande.Height);
}

int32_t LigneCombos(ColonneGaucheMur& g, int32_t y, int32_t largeur) {
    const auto haut = static_cast<float>(y), w = static_cast<float>(largeur);
    g.ShapeCombo.Left = 0;
    g.ShapeCombo.Top = haut;
    // The row takes its height from the bank list, the same value that AfficherMurColonneGauche
    // subtracts from the window's height.
    g.ShapeCombo.Height = g.ComboBanque.Height;
    g.ShapeCombo.Width = w;
    // The search box shows what is typed in it ("Musique 2" and more): where the combos' 40 % each leave
    // it less, it takes the room from the nature selector, whose names are short, then from the bank
    // list, each down to what its names need beside its arrow.
    float banque = w * 0.4f, nature = w * 0.4f;
    const auto part = static_cast<float>(std::max(0, Pres(w - banque - nature - 30)));
    // The box's wish is capped at what remains once both combos are at their least widths, so it
    // never asks for more than they can give. At w = 4000 the shares are 1600, 1600 and 770; the
    // wish is 1345, so 575 is missing: the nature selector gives 400 and stops at 1200, the bank
    // list gives 175 and stops at 1425. In a column too narrow for the least widths nothing is
    // missing by this sum, and the 40 % shares stay.
    float manque =
        std::max(0.0f, std::min(LargeurMinRecherche, w - 30 - LargeurMinBanque - LargeurMinNature) - part);
    const float deNature = std::min(manque, std::max(0.0f, nature - LargeurMinNature));
    nature -= deNature;
    manque -= deNature;
    banque -= std::min(manque, std::max(0.0f, banque - LargeurMinBanque));
    g.ComboBanque.Top = haut;
    g.ComboBanque.Left = 0;
    g.ComboBanque.Width = banque;
    g.ComboNature.Top = haut;
    g.ComboNature.Left = g.ComboBanque.Left + g.ComboBanque.Width;
    g.ComboNature.Width = nature;
    ControleTuile& recherche = g.TextRechercheDansLaBase;
    recherche.Top = haut;
    recherche.Left = g.ComboNature.Left + g.ComboNature.Width;
    // Worked out again from the combos' final widths, so the three parts and the 30 twips at the
    // right fill the row.
    recherche.Width =
        static_cast<float>(std::max(0, Pres(w - g.ComboBanque.Width - g.ComboNature.Width - 30)));
    // Both search boxes lie in the same place; the layout does not choose which one shows.
    g.TexteRechercheArtiste.Top = recherche.Top;
    g.TexteRechercheArtiste.Left = recherche.Left;
    g.TexteRechercheArtiste.Width = recherche.Width;
    return Pres(g.ShapeCombo.Top + g.ShapeCombo.Height);
}

// Two blocks stacked from y: the source lists, then the song lists. The tiles within a block share
// one rectangle, so whichever of them shows fills it. y comes back below the second block.
void Listes(ColonneGaucheMur& g, int32_t& y, int32_t largeur, int32_t hauteurSources,
            int32_t hauteurMorceaux) {
    const auto w = static_cast<float>(largeur);
    for (ControleTuile* l : {&g.ListViewNature, &g.DirListe}) {
        l->Left = 0;
        l->Top = static_cast<float>(y);
        l->Height = static_cast<float>(hauteurSources);
        l->Width = w;
    }
    g.ColonneNature1 = std::max(0.0f, w - 300);
    y += hauteurSources;
    for (ControleTuile& l : g.ListViewMorceaux) {
        l.Left = 0;
        l.Top = static_cast<float>(y);
        l.Height = static_cast<float>(hauteurMorceaux);
        l.Width = w;
    }
    auto& morceaux = g.ColonnesMorceaux[0];
    morceaux[1] = w * 0.5f;
    // This column grows with the font size chosen in the setup, 610 twips for size 8: size 12
    // gives 915. At w = 5000 column 1 has 2500, so column 3 gets the remaining 1585, and never
    // less than 0.
    morceaux[2] = static_cast<float>(Val(Setup().ComboTaillePolice.Texte()) / 8.0 * 610.0);
    morceaux[3] = static_cast<float>(std::max(0, Pres(w - morceaux[1] - morceaux[2])));
    morceaux[4] = morceaux[5] = morceaux[6] = 0;
    auto& fichiers = g.ColonnesMorceaux[1];
    // Column 2 is fixed first because column 1 takes the rest, less 300 twips: 3700 at w = 5000.
    fichiers[2] = 1000;
    fichiers[1] = static_cast<float>(std::max(0, Pres(w - fichiers[2] - 300)));
    fichiers[3] = fichiers[4] = fichiers[5] = 0;
    y += hauteurMorceaux;
}

// Width of a text line that starts 60 from the left and must stop before the meter. It ends 390
// from the right edge, and the meter begins at 360, which leaves 30 between them. Never negative
// in a very narrow column.
float LargeurPanneau(const ControleTuile& forme) {
    return static_cast<float>(std::max(0, Pres(forme.Width - 450)));
}

// Lays a lit image or a label exactly over its partner. The size is not copied, so the two must
// already match where that matters.
void Sur(ControleTuile& c, const ControleTuile& modele) {
    c.Top = modele.Top;
    c.Left = modele.Left;
}

void PlacePanneauFluxWeb(ColonneGaucheMur& g, int32_t& y, int32_t largeur) {
    // Holds each part placed further down; a part added to the panel must be added here too, or it
    // would stay on screen when the panel goes away.
    ControleTuile* tous[] = {&g.ShapeFluxWeb,
                             &g.ComboFluxWeb,
                             &g.LabeFluxWebTitre,
                             &g.LabeFluxWebChrono,
                             &g.ImageFluxWebPlayGris,
                             &g.ImageFluxWebPlayJaune,
                             &g.ImageFluxWebPauseGris,
                             &g.ImageFluxWebPauseJaune,
                             &g.ImageFluxWebStopGris,
                             &g.ImageFluxWebStopJaune,
                             &g.PictureDirectXFluxWebLevel};
    if (!FluxWebAffiche()) {
        for (ControleTuile* c : tous)
            c->Left = Cache;
        // y is left as it was, so the next panel closes up the space.
        return;
    }
    ControleTuile& forme = g.ShapeFluxWeb;
    forme.Left = 0;
    forme.Top = static_cast<float>(y);
    forme.Height = HauteurFluxWeb;
    forme.Width = static_cast<float>(largeur);
    g.ComboFluxWeb.Left = forme.Left + 60;
    g.ComboFluxWeb.Top = forme.Top + 60;
    g.ComboFluxWeb.Width = LargeurPanneau(forme);
    g.LabeFluxWebTitre.Left = forme.Left + 60;
    // With the constructor's heights the title runs from 435 to 930 below the panel's top, clear
    // of the buttons and the chrono, which start at 1020. The chrono, 555 high, then ends exactly
    // at the panel's 1575: a taller combo, title or chrono would need these figures changed
    // together.
    g.LabeFluxWebTitre.Top = g.ComboFluxWeb.Top + g.ComboFluxWeb.Height + 60;
    g.LabeFluxWebTitre.Width = LargeurPanneau(forme);
    g.LabeFluxWebChrono.Left = forme.Left + forme.Width - g.LabeFluxWebChrono.Width - 450;
    g.LabeFluxWebChrono.Top = forme.Top + 1020;
    g.ImageFluxWebPlayGris.Top = forme.Top + 1020;
    g.ImageFluxWebPlayGris.Left = forme.Left + 60;
    Sur(g.ImageFluxWebPlayJaune, g.ImageFluxWebPlayGris);
    g.ImageFluxWebPauseGris.Top = forme.Top + 1020;
    g.ImageFluxWebPauseGris.Left = g.ImageFluxWebPlayGris.Left + 660;
    Sur(g.ImageFluxWebPauseJaune, g.ImageFluxWebPauseGris);
    g.ImageFluxWebStopGris.Top = forme.Top + 1020;
    g.ImageFluxWebStopGris.Left = g.ImageFluxWebPauseGris.Left + 660;
    Sur(g.ImageFluxWebStopJaune, g.ImageFluxWebStopGris);
    g.PictureDirectXFluxWebLevel.Top = forme.Top + 60;
    g.PictureDirectXFluxWebLevel.Left = forme.Left + forme.Width - 360;
    y += HauteurFluxWeb;
}

// The design's sizes hold a caption in a narrower font than the one drawn here: a caption's label
// grows to its text, towards the left, since its place is laid from its right edge.
void TailleLegende(ControleTuile& l, float largeur) {
    const TailleTexte t = MesureTexte(l);
    // Whole pixels, and one more for the rounding of the label's place to pixels.
    auto pixels = [](float twips) { return (std::ceil(twips / TwipsParPixel) + 1) * TwipsParPixel; };
    // The least width comes from the parameter and not from the label's present width, so repeated
    // layouts do not make it grow. At 15 twips per pixel, a text of 370 twips counts 25 pixels,
    // plus one, which gives 390 where the design had 360.
    l.Width = std::max(largeur, pixels(t.Width));
    l.Height = std::max(HauteurLegende, pixels(t.Height));
}

// Places the meter for the recorder's input type, one picture for type 1 or two bars for type 2,
// and the Eject caption to its left. Both kinds begin 360 from the right edge, so the caption
// lands in the same place: at width 5000 the meter is at 4640 and a caption of 360 at 4220. With
// another type nothing moves here.
void NiveauxRecorder(ColonneGaucheMur& g, const ControleTuile& forme) {
    const int32_t type = TypeEntreeRecorder[0];
    if (type == 1) {
        g.PictureDirectXRecordLevel.Top = forme.Top + 60;
        g.PictureDirectXRecordLevel.Left = forme.Left + forme.Width - 360;
        g.LabelRecordEject.Top = forme.Top;
        g.LabelRecordEject.Left = g.PictureDirectXRecordLevel.Left - g.LabelRecordEject.Width - 60;
    } else if (type == 2) {
        for (size_t k = 0; k < 2; ++k) {
            g.ImageVuMetre[k].Top = forme.Top + 60;
            g.ImageVuMetre[k].Left = forme.Left + forme.Width - (k == 0 ? 360.0f : 180.0f);
        }
        for (size_t k = 0; k < 2; ++k)
            Sur(g.LabelVuMetre[k], g.ImageVuMetre[k]);
        g.LabelRecordEject.Top = forme.Top;
        g.LabelRecordEject.Left = g.ImageVuMetre[0].Left - g.LabelRecordEject.Width - 60;
    }
}

void PanneauRecorder(ColonneGaucheMur& g, int32_t& y, int32_t largeur) {
    PanneauEnregistreurTuile& r = PanneauEnregistreur();
    if (!RecorderAffiche()) {
        for (ControleTuile* c : {&g.ShapeRecorder, &r.LabelRecordArtiste, &r.LabelRecordTitre,
                                 &r.LabelRecordChrono, &g.ImageRecordGris, &g.ImageRecordJaune,
                                 &g.ImagePauseGris, &g.ImagePauseJaune, &g.ImageStopGris, &g.ImageStopJaune})
            c->Left = Cache;
        // The meter's parts and the caption are moved away under the same types that place them in
        // NiveauxRecorder.
        if (TypeEntreeRecorder[0] == 1) g.PictureDirectXRecordLevel.Left = g.LabelRecordEject.Left = Cache;
        if (TypeEntreeRecorder[0] == 2)
            for (ControleTuile* c : {&g.ImageVuMetre[0], &g.ImageVuMetre[1], &g.LabelVuMetre[0],
                                     &g.LabelVuMetre[1], &g.LabelRecordEject})
                c->Left = Cache;
        r.ShapeRecordCartoucheIn.Left = Cache;
        g.LabelRecord2ZQ3.Left = Cache;
        return;
    }
    ControleTuile& forme = g.ShapeRecorder;
    forme.Left = 0;
    forme.Top = static_cast<float>(y);
    forme.Height = HauteurRecorder;
    forme.Width = static_cast<float>(largeur);
    r.LabelRecordArtiste.Left = forme.Left + 60;
    r.LabelRecordArtiste.Top = forme.Top;
    r.LabelRecordArtiste.Width = LargeurPanneau(forme);
    r.LabelRecordTitre.Left = forme.Left + 60;
    // The rows hang on each other: the title under the artist, the chrono and buttons under the
    // title. A change of either label's height moves what is below it, while the panel's own
    // height stays fixed.
    r.LabelRecordTitre.Top = r.LabelRecordArtiste.Top + r.LabelRecordArtiste.Height;
    r.LabelRecordTitre.Width = LargeurPanneau(forme);
    r.LabelRecordChrono.Left = forme.Left + forme.Width - r.LabelRecordChrono.Width - 450;
    r.LabelRecordChrono.Top = r.LabelRecordTitre.Top + r.LabelRecordTitre.Height + 30;
    g.ImageRecordGris.Left = forme.Left + 60;
    g.ImageRecordGris.Top = r.LabelRecordTitre.Top + r.LabelRecordTitre.Height + 60;
    Sur(g.ImageRecordJaune, g.ImageRecordGris);
    g.ImagePauseGris.Left = g.ImageRecordGris.Left + g.ImageRecordGris.Width + 30;
    g.ImagePauseGris.Top = g.ImageRecordJaune.Top;
    Sur(g.ImagePauseJaune, g.ImagePauseGris);
    g.ImageStopGris.Left = g.ImagePauseGris.Left + g.ImagePauseGris.Width + 30;
    g.ImageStopGris.Top = g.ImageRecordJaune.Top;
    Sur(g.ImageStopJaune, g.ImageStopGris);
    // Order matters from here: the captions get their sizes first, because NiveauxRecorder uses
    // the Eject caption's width to find its left edge, and the cart marker and the ZQ3 caption are
    // then placed from that caption.
    TailleLegende(g.LabelRecordEject, LargeurEject);
    TailleLegende(g.LabelRecord2ZQ3, LargeurZQ3);
    NiveauxRecorder(g, forme);
    r.ShapeRecordCartoucheIn.Top = g.LabelRecordEject.Top;
    r.ShapeRecordCartoucheIn.Left = g.LabelRecordEject.Left - r.ShapeRecordCartoucheIn.Width - 30;
    g.LabelRecord2ZQ3.Top = g.LabelRecordEject.Top + g.LabelRecordEject.Height + 15;
    // Lines up the right edges of the two captions. With Eject at 4220 and 360 wide, a ZQ3 caption
    // of 330 starts at 4250; a wider text reaches further left.
    g.LabelRecord2ZQ3.Left = g.LabelRecordEject.Left + g.LabelRecordEject.Width - g.LabelRecord2ZQ3.Width;
    y += HauteurRecorder;
}

// The date column and the header row take what the hour columns and the day rows leave.
void MesuresGrille(GrilleHistorique& h, const ControleTuile& grille) {
    // At least one entry each, since element 0 is written below whatever the grid's shape.
    h.ColWidth.resize(static_cast<size_t>(std::max(h.Cols, 1)), 0);
    h.RowHeight.resize(static_cast<size_t>(std::max(h.Rows, 1)), 0);
    // A provisional width, used only to work out the hour columns; the final one comes after the
    // loop and takes up their rounding. At width 5000 an hour gets (5000 - 390) / 24 = 192, the
    // sum with the 90 kept aside is 4698, and the date column ends at 302. It does not go under
    // 200.
    h.ColWidth[0] = 390;
    const int32_t heure = Pres((grille.Width - static_cast<float>(h.ColWidth[0])) / 24.0);
    int32_t somme = 90;
    for (int c = h.FixedCols; c < h.Cols; ++c) {
        h.ColWidth[static_cast<size_t>(c)] = heure;
        somme += heure;
    }
    h.ColWidth[0] = std::max(200, Pres(grille.Width - static_cast<float>(somme)));
    // Same method for the heights, with a provisional header. For a height of 2010 and 8 rows it
    // is 251 + 60 = 311, a day gets 243, the sum is 90 + 1701 = 1791, and the header ends at 219.
    // The divisors 24 and 7 match the default grid of 25 columns and 8 rows with one fixed of
    // each.
    h.RowHeight[0] = Pres(grille.Height / static_cast<float>(h.Rows)) + 60;
    const int32_t jour = Pres((grille.Height - static_cast<float>(h.RowHeight[0])) / 7.0);
    somme = 90;
    for (int r = h.FixedRows; r < h.Rows; ++r) {
        h.RowHeight[static_cast<size_t>(r)] = jour;
        somme += jour;
    }
    h.RowHeight[0] = Pres(grille.Height - static_cast<float>(somme));
}

// The title and the grid are placed relative to the frame, at 0 and 200, unlike the other panels'
// parts, which use the column's own coordinates. Moving the frame is thus enough to carry them.
void PanneauHistorique(ColonneGaucheMur& g, int32_t& y, int32_t largeur) {
    if (!HistoriqueAffiche()) {
        g.FrameHistorique.Left = Cache;
        g.MSFlexGridHisto.Left = Cache;
        g.LabelTitreHistoriquePassage.Left = Cache;
        return;
    }
    ControleTuile& cadre = g.FrameHistorique;
    cadre.Left = 0;
    cadre.Width = static_cast<float>(largeur);
    cadre.Height = HauteurHistorique;
    cadre.Top = static_cast<float>(y);
    ControleTuile& titre = g.LabelTitreHistoriquePassage;
    titre.Top = 0;
    titre.Left = 0;
    titre.Height = 200;
    titre.Width = cadre.Width;
    if (titre.Caption.isEmpty()) titre.Caption = QStringLiteral("-");
    ControleTuile& grille = g.MSFlexGridHisto;
    grille.Top = 200;
    grille.Left = 0;
    grille.Height = static_cast<float>(std::max(0, Pres(cadre.Height - grille.Top)));
    grille.Width = cadre.Width;
    MesuresGrille(g.Grille, grille);
    y += HauteurHistorique;
}
} // namespace

// The places given here are starting values, most of them replaced by the first layout, but many
// sizes are kept and the layout computes from them: the heights of the bars and combos, the widths
// of tabs, buttons and chronos. Tiles not listed, such as the lists and the panels' background
// shapes, get their sizes from the layout.
ColonneGaucheMur::ColonneGaucheMur()
    : PictureMenuHaut(C(300, 0, 4785, 435)), LabelMenu01{{C(0, 60, 480, 240, QStringLiteral("Menu")),
                                                          C(600, 60, 960, 240, QStringLiteral("Dossiers")),
                                                          C(1680, 60, 720, 240, QStringLiteral("Outils")),
                                                          C(2460, 60, 120, 240, QStringLiteral("?"))}},
      LabelHorloge(C(3660, 0, 1050, 375, QStringLiteral("12:00:00"))),
      PictureMenu(C(60, 600, 4935, 915)), ImageBtnMenuDonnees{{C(60, 120, 1035, 675),
                                                               C(1140, 120, 1035, 675)}},
      PictureOngletData{{C(3540, 300, 1035, 600, QStringLiteral("Flux Web")),
                         C(2520, 300, 1035, 600, QStringLiteral("Recorder")),
                         C(3840, 0, 1035, 600, QStringLiteral("Incidents")),
                         C(2820, 0, 1035, 600, QStringLiteral("Historique"))}},
      ShapeCombo(C(60, 1560, 4935, 435)), ComboBanque(C(120, 1620, 855, 315)),
      ComboNature(C(960, 1620, 1155, 315)), TextRechercheDansLaBase(C(2160, 1620, 975, 315)),
      TexteRechercheArtiste(C(3180, 1620, 975, 315)), ComboFluxWeb(C(0, 0, 0, 315)),
      LabeFluxWebTitre(C(0, 0, 0, 495)), LabeFluxWebChrono(C(0, 0, 780, 555, "0:00")),
      ImageFluxWebPlayGris(C(0, 0, 615, 495)), ImageFluxWebPlayJaune(C(0, 0, 615, 495)),
      ImageFluxWebPauseGris(C(0, 0, 615, 495)), ImageFluxWebPauseJaune(C(0, 0, 615, 495)),
      ImageFluxWebStopGris(C(0, 0, 615, 495)), ImageFluxWebStopJaune(C(0, 0, 615, 495)),
      PictureDirectXFluxWebLevel(C(0, 0, 315, 1455)), ImageRecordGris(C(0, 0, 615, 495)),
      ImageRecordJaune(C(0, 0, 615, 495)), ImagePauseGris(C(0, 0, 615, 495)),
      ImagePauseJaune(C(0, 0, 615, 495)), ImageStopGris(C(0, 0, 615, 495)), ImageStopJaune(C(0, 0, 615, 495)),
      PictureDirectXRecordLevel(C(0, 0, 315, 1395)), ImageVuMetre{{C(0, 0, 150, 1395), C(0, 0, 150, 1395)}},
      LabelVuMetre{{C(0, 0, 150, 0), C(0, 0, 150, 0)}},
      LabelRecordEject(C(0, 0, LargeurEject, HauteurLegende, QStringLiteral("Eject"))),
      LabelRecord2ZQ3(C(0, 0, LargeurZQ3, HauteurLegende, QStringLiteral("ZQ3"))) {
    PictureMenuHaut.BackColor = PictureMenu.BackColor = ShapeCombo.BackColor = 0x404040;
    // The recorder's lit image of each pair shows only while its action runs (the web stream's
    // images follow the stream's own panel).
    for (ControleTuile* c : {&ImageRecordJaune, &ImagePauseJaune, &ImageStopJaune})
        c->Visible = false;
    for (ControleTuile& l : LabelMenu01) {
        l.FontName = QStringLiteral("Courier New");
        l.FontSize = 9.75f;
        l.FontUnderline = true;
    }
    for (ControleTuile* l : {&LabelRecordEject, &LabelRecord2ZQ3}) {
        l->FontName = QStringLiteral("MS Sans Serif");
        l->FontSize = 8.25f;
    }
    LabelHorloge.FontName = QStringLiteral("Arial Narrow");
    LabelHorloge.FontSize = 15.75f;
    LabelHorloge.Alignment = 1;
}

// Built at the first call and then kept for the whole run, so references to it stay valid.
ColonneGaucheMur& ColonneGauche() {
    static ColonneGaucheMur colonne;
    return colonne;
}

namespace Mur {

// Works out the room first and places afterwards: the panels have fixed heights, so the lists are
// the part that stretches or shrinks with the window.
void AfficherMurColonneGauche(int32_t largeur) {
    Procedure p(QStringLiteral("FrmMain:AfficherMurColonneGauche"), Procedure::Trace::Aucune);
    if (TraceProcLog) TraceLogDebug(QStringLiteral("FrmMain:AfficherMurColonneGauche"));
    // Leaves before the counter moves, so a program that is closing announces no new layout.
    if (ApplicationEnFermeture) return;
    ++DispositionsColonneGauche;
    ColonneGaucheMur& g = ColonneGauche();
    const bool flottant = Setup().ListeComportement.Selectionne(OptionMenuFlottant);
    g.FrmMenuCharge = flottant;
    p.Etape(30, [&] { Voisin<MenusMur>().MenuFenetreFlottante(flottant); });
    const int32_t hauteurBarre = flottant ? 0 : Pres(g.PictureMenuHaut.Height);
    // Comes before the heights are added up, so that a change it makes to the web panel's
    // visibility would already count in this layout.
    if (!Setup().ListeComportement.Selectionne(OptionActivationDifferee))
        p.Etape(40, [&] { Voisin<FrmMainMur>().InitFluxWeb(); });
    // Uses the same tests as the panel functions, so the height kept here is the height they take.
    // With the recorder and the history showing it is 1500 + 2210 = 3710.
    const int32_t panneaux = (HistoriqueAffiche() ? HauteurHistorique : 0) +
                             (RecorderAffiche() ? HauteurRecorder : 0) +
                             (FluxWebAffiche() ? HauteurFluxWeb : 0);
    const FenetrePrincipaleMur& f = FenetreMur();
    int32_t libre = Pres(f.Height - static_cast<float>(panneaux + f.MargeCadreFenetre) -
                         g.ComboBanque.Height - g.PictureMenu.Height - static_cast<float>(hauteurBarre));
    // In a window too short, the lists shrink to nothing while the panels keep their full heights.
    // Example with the constructor's heights, 3710 of panels and 12000 of window height after the
    // frame margin: 12000 - 3710 - 315 - 915 - 435 = 6625, and 6685 with the 60 added.
    libre = std::max(0, libre + 60);
    // A quarter goes to the sources and the exact remainder to the songs, so rounding loses
    // nothing: 6685 gives 1671 and 5014.
    const int32_t hauteurSources = Pres(libre * 0.25);

    // Shared by the steps below through their captures; each one reads the y left by the one
    // before, so they cannot be reordered without moving the sections on screen.
    int32_t y = 0;
    p.Etape(80, [&] { y = BarreHaut(g, flottant, largeur); });
    p.Etape(90, [&] { y = Bande(g, y, largeur); });
    p.Etape(100, [&] { y = LigneCombos(g, y, largeur); });
    p.Etape(110, [&] { Listes(g, y, largeur, hauteurSources, libre - hauteurSources); });
    p.Etape(130, [&] { PlacePanneauFluxWeb(g, y, largeur); });
    p.Etape(140, [&] { PanneauRecorder(g, y, largeur); });
    p.Etape(150, [&] { PanneauHistorique(g, y, largeur); });
    // Sent after the last placement, so that whoever reacts to it reads finished places.
    SignaleTuileModifiee(-1);
}

} // namespace Mur

// Assigns new values into the same object, so references already taken remain good.
// DispositionsColonneGauche is not set back: the next layout still gives a number not seen before.
void ReinitialiseColonneGauche() {
    ColonneGauche() = ColonneGaucheMur();
    RecorderVisible = HistoriqueVisible = false;
    LargeurEcranPixels = 1920;
}
