#include "recorder/widgets_enregistreur.h"

#include "audio/tables_players.h"
#include "carts/voisins_cartouches.h"
#include "recorder/panneau_enregistreur.h"
#include "wall/clics_controles.h"
#include "wall/colonne_gauche.h"
#include "wall/couleurs_mur.h"
#include "wall/depots_controles.h"
#include "wall/tuile_cartouche.h"
#include "wall/widgets_colonne.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QWidget>

using namespace Colonne;

namespace {

Panneau<WidgetsEnregistreur>& LePanneau() {
    static Panneau<WidgetsEnregistreur> panneau;
    return panneau;
}

// The card's meter: two bars, yellow up to red at +18 dB, each under an opaque cover hanging from its
// top whose height the levels set (the recorder control's own meter has the same colours).
void CreeVuMetre(WidgetsEnregistreur& w, QWidget* colonne) {
    const QString barre =
        QStringLiteral("background:qlineargradient(x1:0,y1:1,x2:0,y2:0,stop:0 %1,stop:1 %2)")
            .arg(QColor(245, 213, 0).name(), QColor(205, 92, 92).name());
    for (size_t k = 0; k < 2; ++k) {
        w.ImageVuMetre[k] = Libelle(QStringLiteral("ImageVuMetre_%1").arg(k), colonne);
        w.ImageVuMetre[k]->setStyleSheet(barre);
        w.LabelVuMetre[k] = Libelle(QStringLiteral("LabelVuMetre_%1").arg(k), colonne);
        w.LabelVuMetre[k]->setStyleSheet(QStringLiteral("background-color:%1").arg(QColor(28, 0, 0).name()));
    }
}

// The panel's colours as its set-up gave them: the frame, the title line's background and the text.
void CouleursRecorder(WidgetsEnregistreur& w, const ColonneGaucheMur& g, const PanneauEnregistreurTuile& r) {
    if (w.ShapeRecorder &&
        w.ShapeRecorder->palette().color(QPalette::Window) != CouleurQt(g.ShapeRecorder.BackColor)) {
        QPalette palette = w.ShapeRecorder->palette();
        palette.setColor(QPalette::Window, CouleurQt(g.ShapeRecorder.BackColor));
        w.ShapeRecorder->setPalette(palette);
    }
    Feuille(w.LabelRecordTitre, FeuilleCouleurs(r.LabelRecordTitre.ForeColor, r.LabelRecordTitre.BackColor));
    Feuille(w.LabelRecordArtiste, FeuilleCouleurs(r.LabelRecordArtiste.ForeColor));
    Feuille(w.LabelRecordChrono, FeuilleCouleurs(r.LabelRecordChrono.ForeColor));
}

} // namespace

WidgetsEnregistreur& CreeWidgetsEnregistreur(QWidget* colonne) {
    if (LePanneau().De(colonne)) return *LePanneau().Courants();
    WidgetsEnregistreur& w = LePanneau().Nouveaux(colonne);
    w.ShapeRecorder = Zone(QStringLiteral("ShapeRecorder"), colonne, 0x404040);
    w.LabelRecordArtiste = Libelle(QStringLiteral("LabelRecordArtiste"), colonne);
    w.LabelRecordTitre = Libelle(QStringLiteral("LabelRecordTitre"), colonne);
    w.LabelRecordChrono = Libelle(QStringLiteral("LabelRecordChrono"), colonne);
    Images(w.ImagesRecorder, QStringLiteral("Image"), colonne);
    w.ImagesRecorder[0]->setObjectName(QStringLiteral("ImageRecordGris"));
    w.ImagesRecorder[1]->setObjectName(QStringLiteral("ImageRecordJaune"));
    w.ImagesRecorder[0]->setText(QStringLiteral("\u25CF"));
    w.ImagesRecorder[1]->setText(QStringLiteral("\u25CF"));
    // The idle record image goes through the recorder's own checks before code 11.
    ClicSurControle(
        w.ImagesRecorder[0], [](int16_t) { ImageRecordGris_Click(); }, 0);
    for (size_t k = 1; k < w.ImagesRecorder.size(); ++k)
        ClicSurControle(
            w.ImagesRecorder[k],
            [code = int16_t(11 + int16_t(k))](int16_t) { Voisin<MurCartouches>().GestionBtn(0, code); }, 0);
    w.PictureDirectXRecordLevel = Zone(QStringLiteral("PictureDirectXRecordLevel"), colonne, 0);
    CreeVuMetre(w, colonne);
    // A song dragged from a song list is placed in the recorder by a drop on its title or artist line.
    DepotMorceauSurControle(
        w.LabelRecordTitre, [](int16_t) { LabelRecordTitre_OLEDragDrop(); }, 0);
    DepotMorceauSurControle(
        w.LabelRecordArtiste, [](int16_t) { LabelRecordArtiste_OLEDragDrop(); }, 0);
    w.LabelRecordEject = Libelle(QStringLiteral("LabelRecordEject"), colonne);
    ClicSurControle(
        w.LabelRecordEject, [](int16_t) { LabelRecordEject_Click(); }, 0);
    w.LabelRecord2ZQ3 = Libelle(QStringLiteral("LabelRecord2ZQ3"), colonne);
    w.ShapeRecordCartoucheIn = Zone(QStringLiteral("ShapeRecordCartoucheIn"), colonne, 0x0000FF);
    return w;
}

WidgetsEnregistreur* WidgetsPanneauEnregistreur() {
    return LePanneau().Courants();
}

void MontreWidgetsEnregistreur(const ColonneGaucheMur& g) {
    WidgetsEnregistreur* w = WidgetsPanneauEnregistreur();
    if (!w) return;
    const bool affiche = Place(g.ShapeRecorder);
    const PanneauEnregistreurTuile& r = PanneauEnregistreur();
    Montre(w->ShapeRecorder, g.ShapeRecorder, affiche);
    for (auto [l, m] : {std::pair{w->LabelRecordArtiste, &r.LabelRecordArtiste},
                        std::pair{w->LabelRecordTitre, &r.LabelRecordTitre},
                        std::pair{w->LabelRecordChrono, &r.LabelRecordChrono}}) {
        Montre(l, *m, affiche);
        Texte(l, *m);
    }
    CouleursRecorder(*w, g, r);
    const ControleTuile* images[] = {&g.ImageRecordGris, &g.ImageRecordJaune, &g.ImagePauseGris,
                                     &g.ImagePauseJaune, &g.ImageStopGris,    &g.ImageStopJaune};
    // The recorder's codes light one image of each pair in the model.
    for (size_t k = 0; k < w->ImagesRecorder.size(); ++k)
        Montre(w->ImagesRecorder[k], *images[k], affiche);
    // The level picture for a player input, the two meters for a card input.
    const int32_t entree = TypeEntreeRecorder[0];
    Montre(w->PictureDirectXRecordLevel, g.PictureDirectXRecordLevel, affiche && entree == 1);
    for (size_t k = 0; k < 2; ++k) {
        Montre(w->ImageVuMetre[k], g.ImageVuMetre[k], affiche && entree == 2);
        Montre(w->LabelVuMetre[k], g.LabelVuMetre[k], affiche && entree == 2);
    }
    Montre(w->LabelRecordEject, g.LabelRecordEject, affiche && (entree == 1 || entree == 2));
    Texte(w->LabelRecordEject, g.LabelRecordEject);
    // Lit while a cart of the wall holds the recorder's song.
    Montre(w->ShapeRecordCartoucheIn, r.ShapeRecordCartoucheIn, affiche);
    Montre(w->LabelRecord2ZQ3, g.LabelRecord2ZQ3, affiche);
    Texte(w->LabelRecord2ZQ3, g.LabelRecord2ZQ3);
}
