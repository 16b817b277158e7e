#include "main_window/colonne_gauche_frm_main.h"

#include "audio/flux_web.h"
#include "audio/tables_players.h"
#include "carts/services_cartouches.h"
#include "editors/nouveau_morceau_fichier.h"
#include "foundation/aides_fenetres.h"
#include "foundation/liaisons.h"
#include "foundation/log_lignes.h"
#include "foundation/placement_fenetre.h"
#include "foundation/vb.h"
#include "main_window/frm_main.h"
#include "recorder/widgets_enregistreur.h"
#include "running_order/grille_historique.h"
#include "song_lists/panneau_listes.h"
#include "wall/clics_controles.h"
#include "wall/colonne_gauche.h"
#include "wall/couleurs_mur.h"
#include "wall/etat_mur.h"
#include "wall/mesure_texte.h"
#include "wall/souris_mur.h"
#include "wall/tuile_cartouche.h"
#include "wall/widgets_colonne.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPointer>
#include <memory>
#include <optional>

using namespace Colonne;

namespace {

std::unique_ptr<ControlesColonneGauche>& Controles() {
    static std::unique_ptr<ControlesColonneGauche> controles;
    return controles;
}
QPointer<Frm_Main>& Proprietaire() {
    static QPointer<Frm_Main> fenetre;
    return fenetre;
}

// A bar painted from its gradient image (the layout paints it into the control's persistent image).
void Fond(QLabel* barre, const ControleTuile& c) {
    if (!barre || c.Image.isNull()) return;
    // The image's key changes with each new drawing into it.
    const QVariant cle = barre->property("cleImage");
    if (cle.isValid() && cle.toLongLong() == c.Image.cacheKey()) return;
    barre->setPixmap(QPixmap::fromImage(c.Image));
    barre->setProperty("cleImage", c.Image.cacheKey());
}

// A click on an image of a panel: the button dispatcher's code of that image, for panel 0 (the
// images in order: play or record, its lit image, pause, its lit image, stop, its lit image).
void CodesImages(std::array<QLabel*, 6>& images, int16_t premierCode) {
    for (size_t k = 0; k < images.size(); ++k)
        ClicSurControle(
            images[k],
            [code = int16_t(premierCode + int16_t(k))](int16_t) {
                Voisin<MurCartouches>().GestionBtn(0, code);
            },
            0);
}

void CreeBarres(ControlesColonneGauche& c, Frm_Main& f, QWidget* colonne) {
    c.PictureMenuHaut = Libelle(QStringLiteral("PictureMenuHaut"), colonne);
    c.PictureMenuHaut->setScaledContents(true);
    // The windows that open on their own keep clear of "Menu Dossiers Outils ?".
    DefinitBarreMenus(c.PictureMenuHaut);
    for (QLabel* l : f.LabelMenu01)
        l->setParent(c.PictureMenuHaut);
    c.LabelHorloge = Libelle(QStringLiteral("LabelHorloge"), c.PictureMenuHaut);
    c.LabelHorloge->setAlignment(Qt::AlignRight | Qt::AlignTop);
    c.PictureMenu = Libelle(QStringLiteral("PictureMenu"), colonne);
    c.PictureMenu->setScaledContents(true);
    for (QLabel* b : f.ImageBtnMenuDonnees)
        b->setParent(c.PictureMenu);
    for (QWidget* o : f.PictureOngletData)
        o->setParent(c.PictureMenu);
    c.ShapeCombo = Zone(QStringLiteral("ShapeCombo"), colonne, 0x404040);
    c.ShapeCombo->lower();
    // The song lists' search boxes lie over the bars.
    if (PanneauListes* listes = colonne->findChild<PanneauListes*>(QString(), Qt::FindDirectChildrenOnly))
        listes->CreeBoitesRecherche();
}

void CreeFluxWeb(ControlesColonneGauche& c, Frm_Main& f, QWidget* colonne) {
    c.ShapeFluxWeb = Zone(QStringLiteral("ShapeFluxWeb"), colonne, 0x404040);
    c.ComboFluxWeb = new QComboBox(colonne);
    c.ComboFluxWeb->setObjectName(QStringLiteral("ComboFluxWeb"));
    Lie(c.ComboFluxWeb, f.ComboFluxWeb());
    c.LabeFluxWebTitre = Libelle(QStringLiteral("LabeFluxWebTitre"), colonne);
    c.LabeFluxWebChrono = Libelle(QStringLiteral("LabeFluxWebChrono"), colonne);
    Images(c.ImagesFluxWeb, QStringLiteral("ImageFluxWeb"), colonne);
    CodesImages(c.ImagesFluxWeb, 19);
    c.PictureDirectXFluxWebLevel = Zone(QStringLiteral("PictureDirectXFluxWebLevel"), colonne, 0);
    // The stream's VU meter draws into this picture.
    PanneauWeb.HoteVuMetre = c.PictureDirectXFluxWebLevel;
}

void PlaceBarres(ControlesColonneGauche& c, Frm_Main& f, const ColonneGaucheMur& g) {
    Montre(c.PictureMenuHaut, g.PictureMenuHaut);
    Fond(c.PictureMenuHaut, g.PictureMenuHaut);
    for (size_t k = 0; k < f.LabelMenu01.size(); ++k) {
        Montre(f.LabelMenu01[k], g.LabelMenu01[k]);
        Texte(f.LabelMenu01[k], g.LabelMenu01[k]);
    }
    Montre(c.LabelHorloge, g.LabelHorloge);
    Texte(c.LabelHorloge, g.LabelHorloge);
    Montre(c.PictureMenu, g.PictureMenu);
    Fond(c.PictureMenu, g.PictureMenu);
    for (size_t k = 0; k < f.ImageBtnMenuDonnees.size(); ++k)
        Montre(f.ImageBtnMenuDonnees[k], g.ImageBtnMenuDonnees[k]);
    for (size_t k = 0; k < f.PictureOngletData.size(); ++k)
        Montre(f.PictureOngletData[k], g.PictureOngletData[k]);
    Montre(c.ShapeCombo, g.ShapeCombo);
    Geometrie(f.WidgetComboBanque, g.ComboBanque);
    MontrePanneauListes(g);
}

// The web stream's state is the stream's own panel (flux_web.h): which image of each pair shows, the
// title and the chrono; the column's model gives only the places.
std::array<const ControleTuile*, 6> ImagesFluxWeb(const ColonneGaucheMur& g) {
    return {&g.ImageFluxWebPlayGris,   &g.ImageFluxWebPlayJaune, &g.ImageFluxWebPauseGris,
            &g.ImageFluxWebPauseJaune, &g.ImageFluxWebStopGris,  &g.ImageFluxWebStopJaune};
}

void EtatFluxWeb(ControlesColonneGauche& c, const ColonneGaucheMur& g, bool affiche) {
    const auto images = ImagesFluxWeb(g);
    const PanneauFluxWeb& w = PanneauWeb;
    const bool etats[] = {w.PlayGris, w.PlayJaune, w.PauseGris, w.PauseJaune, w.StopGris, w.StopJaune};
    for (size_t k = 0; k < c.ImagesFluxWeb.size(); ++k)
        if (c.ImagesFluxWeb[k])
            c.ImagesFluxWeb[k]->setVisible(affiche && images[k]->Left > Parque && etats[k]);
    if (c.ImagesFluxWeb[2]) c.ImagesFluxWeb[2]->setEnabled(w.PauseGrisActif);
    if (c.ImagesFluxWeb[4]) c.ImagesFluxWeb[4]->setEnabled(w.StopGrisActif);
    if (c.LabeFluxWebTitre) c.LabeFluxWebTitre->setText(w.Titre);
    if (c.LabeFluxWebChrono) c.LabeFluxWebChrono->setText(w.Chrono);
}

// A widget's own background (BGR), behind a list's text as well.
void CouleurDeFond(QWidget* w, uint32_t bgr) {
    if (!w) return;
    const QColor couleur = CouleurQt(bgr);
    QPalette palette = w->palette();
    if (palette.color(QPalette::Window) == couleur && palette.color(QPalette::Button) == couleur) return;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        palette.setColor(role, couleur);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

// Black or white, whichever reads on the background (BGR).
uint32_t TexteLisibleSur(uint32_t bgr) {
    const QColor c = CouleurQt(bgr);
    return 299 * c.red() + 587 * c.green() + 114 * c.blue() < 128000 ? 0xFFFFFFu : 0u;
}

void PlaceFluxWeb(ControlesColonneGauche& c, const ColonneGaucheMur& g) {
    const bool affiche = Place(g.ShapeFluxWeb);
    Montre(c.ShapeFluxWeb, g.ShapeFluxWeb, affiche);
    Montre(c.ComboFluxWeb, g.ComboFluxWeb, affiche);
    Montre(c.LabeFluxWebTitre, g.LabeFluxWebTitre, affiche);
    Police(c.LabeFluxWebTitre, g.LabeFluxWebTitre);
    Montre(c.LabeFluxWebChrono, g.LabeFluxWebChrono, affiche);
    Police(c.LabeFluxWebChrono, g.LabeFluxWebChrono);
    if (affiche) {
        // The look page's colours of the panel: its background behind the list too, the title on a
        // background of its own, the chrono's text.
        const auto fond = static_cast<uint32_t>(PanneauWeb.CouleurFond);
        const auto titre = static_cast<uint32_t>(PanneauWeb.CouleurTitre);
        CouleurDeFond(c.ShapeFluxWeb, fond);
        CouleurDeFond(c.ComboFluxWeb, fond);
        Feuille(c.LabeFluxWebTitre, FeuilleCouleurs(TexteLisibleSur(titre), titre));
        Feuille(c.LabeFluxWebChrono, FeuilleCouleurs(static_cast<uint32_t>(PanneauWeb.CouleurChrono)));
    }
    const auto images = ImagesFluxWeb(g);
    for (size_t k = 0; k < c.ImagesFluxWeb.size(); ++k)
        Geometrie(c.ImagesFluxWeb[k], *images[k]);
    EtatFluxWeb(c, g, affiche);
    Montre(c.PictureDirectXFluxWebLevel, g.PictureDirectXFluxWebLevel, affiche);
    // The VU meter's picture as the stream's set-up gave it: its height and the meter's background.
    if (affiche && c.PictureDirectXFluxWebLevel && PanneauWeb.VuHauteurTwips > 0) {
        c.PictureDirectXFluxWebLevel->resize(c.PictureDirectXFluxWebLevel->width(),
                                             PanneauWeb.VuHauteurTwips / TwipsParPixel);
        CouleurDeFond(c.PictureDirectXFluxWebLevel, static_cast<uint32_t>(PanneauWeb.VuFond));
    }
}

void PlaceIncidents(ControlesColonneGauche& c) {
    FenetrePrincipaleMur& f = FenetreMur();
    Montre(c.ListeIncidents, f.ListeIncidents);
    if (f.ListeIncidentsDevant && c.ListeIncidents->isVisibleTo(c.ListeIncidents->parentWidget()))
        c.ListeIncidents->raise();
    f.ListeIncidentsDevant = false;
}

} // namespace

ControlesColonneGauche& CreeControlesColonneGauche(Frm_Main& fenetre) {
    if (Controles() && Proprietaire() == &fenetre) return *Controles();
    Controles() = std::make_unique<ControlesColonneGauche>();
    Proprietaire() = &fenetre;
    ControlesColonneGauche& c = *Controles();
    QWidget* colonne = fenetre.ColonneGauche();
    CreeBarres(c, fenetre, colonne);
    CreeFluxWeb(c, fenetre, colonne);
    WidgetsEnregistreur& enregistreur = CreeWidgetsEnregistreur(colonne);
    // The recorder panel's "ZQ3" label opens the song editor on a chosen sound.
    ClicSurControle(
        enregistreur.LabelRecord2ZQ3, [](int16_t index) { LabelRecord2ZQ3_Click(index); }, 0);
    Conducteur::CreeWidgetsHistorique(colonne);
    c.ListeIncidents = new QListView(fenetre.centralWidget());
    c.ListeIncidents->setObjectName(QStringLiteral("ListeIncidents"));
    c.ListeIncidents->setModel(&ListeIncidents());
    // Its designed look: light grey lines on dark grey, in Arial 8.25.
    CouleurDeFond(c.ListeIncidents, 0x404040);
    QPalette palette = c.ListeIncidents->palette();
    palette.setColor(QPalette::Text, CouleurQt(0xC0C0C0));
    c.ListeIncidents->setPalette(palette);
    c.ListeIncidents->setFont(PoliceQt(QStringLiteral("Arial"), 8.25f));
    // The right button pops the incident list's menu up at the mouse.
    c.ListeIncidents->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(c.ListeIncidents, &QWidget::customContextMenuRequested, c.ListeIncidents,
                     [vue = c.ListeIncidents](const QPoint& point) {
                         Mur::ListeIncidents_MouseDown(Mur::Bouton::Droit,
                                                       vue->viewport()->mapToGlobal(point));
                     });
    c.ListeIncidents->hide();
    // The lists lie over the bars' shape; the bars' children over the bars.
    c.ShapeFluxWeb->lower();
    enregistreur.ShapeRecorder->lower();
    return c;
}

ControlesColonneGauche* ControlesColonne() {
    return Proprietaire() ? Controles().get() : nullptr;
}

void MontreColonneGauche() {
    ControlesColonneGauche* c = ControlesColonne();
    Frm_Main* fenetre = Proprietaire();
    if (!c || !fenetre) return;
    const ColonneGaucheMur& g = ColonneGauche();
    // A data tab switched or the menu floated lays the column out without a resize: the lists and the
    // history grid take their new heights then, or the panels below would be drawn under the lists.
    if (c->DispositionPlacee != DispositionsColonneGauche) {
        c->DispositionPlacee = DispositionsColonneGauche;
        PlacePanneauListes(g);
        Conducteur::DimensionneWidgetsHistorique(g);
    }
    PlaceBarres(*c, *fenetre, g);
    PlaceFluxWeb(*c, g);
    MontreWidgetsEnregistreur(g);
    Conducteur::MontreWidgetsHistorique(g);
    PlaceIncidents(*c);
}

void PlaceColonneGauche(Frm_Main& fenetre) {
    ControlesColonneGauche* c = ControlesColonne();
    if (!c || Proprietaire() != &fenetre) return;
    c->DispositionPlacee.reset();
    MontreColonneGauche();
}
