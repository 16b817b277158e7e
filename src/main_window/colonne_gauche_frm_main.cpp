#include "main_window/colonne_gauche_frm_main.h"

#include "audio/flux_web.h"
#include "audio/tables_players.h"
#include "carts/services_cartouches.h"
#include "foundation/aides_fenetres.h"
#include "foundation/liaisons.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "main_window/clics_controles.h"
#include "main_window/depots_controles.h"
#include "main_window/frm_main.h"
#include "main_window/voisins_fenetre.h"
#include "wall/colonne_gauche.h"
#include "wall/couleurs_mur.h"
#include "wall/etat_mur.h"
#include "wall/mesure_texte.h"
#include "wall/souris_mur.h"
#include "wall/tuile_cartouche.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>
#include <optional>

namespace {

// A control parked by the layout (Left -10000) is out of sight.
constexpr float Parque = -9000;

std::unique_ptr<ControlesColonneGauche>& Controles() {
    static std::unique_ptr<ControlesColonneGauche> controles;
    return controles;
}
QPointer<Frm_Main>& Proprietaire() {
    static QPointer<Frm_Main> fenetre;
    return fenetre;
}

QRect Rect(const ControleTuile& c) {
    return {TwipsVersPixels(c.Left), TwipsVersPixels(c.Top), std::max(0, TwipsVersPixels(c.Width)),
            std::max(0, TwipsVersPixels(c.Height))};
}

bool Place(const ControleTuile& c) {
    return c.Visible && c.Left > Parque;
}

// Geometry only: the widget's own code decides whether it shows.
void Geometrie(QWidget* w, const ControleTuile& c) {
    if (w) w->setGeometry(Rect(c));
}
// Geometry, and shown unless hidden or parked.
void Montre(QWidget* w, const ControleTuile& c, bool aussi = true) {
    if (!w) return;
    w->setGeometry(Rect(c));
    w->setVisible(aussi && Place(c));
}

// The model is shown again at every tick of the main timer: a widget is only touched where its value
// changed, so that an unchanged column costs no repaint.
void Police(QWidget* w, const ControleTuile& c) {
    if (!w || c.FontName.isEmpty() || c.FontSize <= 0) return;
    const QFont police = PoliceQt(c.FontName, c.FontSize, c.FontBold, c.FontItalic, c.FontUnderline);
    if (w->font() != police) w->setFont(police);
}

void Texte(QLabel* l, const ControleTuile& c) {
    if (!l) return;
    if (l->text() != c.Caption) l->setText(c.Caption);
    Police(l, c);
}

QLabel* Libelle(const QString& nom, QWidget* parent, const QString& texte = {}) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    // Titles come from the catalogue and from radio servers: never read as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget* Zone(const QString& nom, QWidget* parent, uint32_t fond) {
    auto* w = new QWidget(parent);
    w->setObjectName(nom);
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, CouleurQt(fond));
    w->setPalette(palette);
    return w;
}

// A widget's style sheet, touched only when it changes.
void Feuille(QWidget* w, const QString& feuille) {
    if (w && w->styleSheet() != feuille) w->setStyleSheet(feuille);
}

// A label's text colour, and its background when it has one of its own (VB colours).
QString FeuilleCouleurs(uint32_t texte, std::optional<uint32_t> fond = std::nullopt) {
    QString feuille = QStringLiteral("color:%1").arg(CouleurQt(texte).name());
    if (fond) feuille += QStringLiteral(";background-color:%1").arg(CouleurQt(*fond).name());
    return feuille;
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

// The grey image of a button and its lit one over it, as the panels' play, pause and stop.
void Images(std::array<QLabel*, 6>& images, const QString& prefixe, QWidget* parent) {
    static const char* const noms[] = {"PlayGris",   "PlayJaune", "PauseGris",
                                       "PauseJaune", "StopGris",  "StopJaune"};
    static const char* const signes[] = {"\u25B6", "\u25B6", "\u2016", "\u2016", "\u25A0", "\u25A0"};
    for (size_t k = 0; k < images.size(); ++k) {
        images[k] = Libelle(prefixe + QString::fromLatin1(noms[k]), parent, QString::fromUtf8(signes[k]));
        images[k]->setAlignment(Qt::AlignCenter);
        images[k]->setStyleSheet(k % 2 == 0 ? QStringLiteral("color:#909090")
                                            : QStringLiteral("color:#F0D020"));
        // The lit images show only while their action runs.
        if (k % 2 == 1) images[k]->hide();
    }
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
    c.TextRechercheDansLaBase = new QLineEdit(colonne);
    c.TextRechercheDansLaBase->setObjectName(QStringLiteral("TextRechercheDansLaBase"));
    c.TexteRechercheArtiste = new QLineEdit(colonne);
    c.TexteRechercheArtiste->setObjectName(QStringLiteral("TexteRechercheArtiste"));
    // The artist box lies over the search box and shows only while artists are searched.
    c.TexteRechercheArtiste->hide();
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

// The card's meter: two bars, yellow up to red at +18 dB, each under an opaque cover hanging from its
// top whose height the levels set (the recorder control's own meter has the same colours).
void CreeVuMetre(ControlesColonneGauche& c, QWidget* colonne) {
    const QString barre =
        QStringLiteral("background:qlineargradient(x1:0,y1:1,x2:0,y2:0,stop:0 %1,stop:1 %2)")
            .arg(QColor(245, 213, 0).name(), QColor(205, 92, 92).name());
    for (size_t k = 0; k < 2; ++k) {
        c.ImageVuMetre[k] = Libelle(QStringLiteral("ImageVuMetre_%1").arg(k), colonne);
        c.ImageVuMetre[k]->setStyleSheet(barre);
        c.LabelVuMetre[k] = Libelle(QStringLiteral("LabelVuMetre_%1").arg(k), colonne);
        c.LabelVuMetre[k]->setStyleSheet(QStringLiteral("background-color:%1").arg(QColor(28, 0, 0).name()));
    }
}

void CreeRecorder(ControlesColonneGauche& c, QWidget* colonne) {
    c.ShapeRecorder = Zone(QStringLiteral("ShapeRecorder"), colonne, 0x404040);
    c.LabelRecordArtiste = Libelle(QStringLiteral("LabelRecordArtiste"), colonne);
    c.LabelRecordTitre = Libelle(QStringLiteral("LabelRecordTitre"), colonne);
    c.LabelRecordChrono = Libelle(QStringLiteral("LabelRecordChrono"), colonne);
    Images(c.ImagesRecorder, QStringLiteral("Image"), colonne);
    const QString noms[] = {QStringLiteral("ImageRecordGris"), QStringLiteral("ImageRecordJaune")};
    c.ImagesRecorder[0]->setObjectName(noms[0]);
    c.ImagesRecorder[1]->setObjectName(noms[1]);
    c.ImagesRecorder[0]->setText(QStringLiteral("\u25CF"));
    c.ImagesRecorder[1]->setText(QStringLiteral("\u25CF"));
    // The idle record image goes through the recorder's own checks before code 11.
    ClicSurControle(
        c.ImagesRecorder[0], [](int16_t) { Voisin<EnregistreurFenetre>().ImageRecordGris_Click(); }, 0);
    for (size_t k = 1; k < c.ImagesRecorder.size(); ++k)
        ClicSurControle(
            c.ImagesRecorder[k],
            [code = int16_t(11 + int16_t(k))](int16_t) { Voisin<MurCartouches>().GestionBtn(0, code); }, 0);
    c.PictureDirectXRecordLevel = Zone(QStringLiteral("PictureDirectXRecordLevel"), colonne, 0);
    CreeVuMetre(c, colonne);
    // A song dragged from a song list is placed in the recorder by a drop on its title or artist line.
    DepotMorceauSurControle(
        c.LabelRecordTitre, [](int16_t) { Voisin<EnregistreurFenetre>().LabelRecordTitre_OLEDragDrop(); }, 0);
    DepotMorceauSurControle(
        c.LabelRecordArtiste, [](int16_t) { Voisin<EnregistreurFenetre>().LabelRecordArtiste_OLEDragDrop(); },
        0);
    c.LabelRecordEject = Libelle(QStringLiteral("LabelRecordEject"), colonne);
    ClicSurControle(
        c.LabelRecordEject, [](int16_t) { Voisin<EnregistreurFenetre>().LabelRecordEject_Click(); }, 0);
    c.LabelRecord2ZQ3 = Libelle(QStringLiteral("LabelRecord2ZQ3"), colonne);
    ClicSurControle(
        c.LabelRecord2ZQ3, [](int16_t index) { Voisin<EditeursFenetre>().LabelRecord2ZQ3_Click(index); }, 0);
    c.ShapeRecordCartoucheIn = Zone(QStringLiteral("ShapeRecordCartoucheIn"), colonne, 0x0000FF);
}

void CreeHistorique(ControlesColonneGauche& c, QWidget* colonne) {
    c.FrameHistorique = new QWidget(colonne);
    c.FrameHistorique->setObjectName(QStringLiteral("FrameHistorique"));
    c.MSFlexGridHisto = new QTableWidget(c.FrameHistorique);
    c.MSFlexGridHisto->setObjectName(QStringLiteral("MSFlexGridHisto"));
    // Row 0 and column 0 are the grid's own fixed cells.
    c.MSFlexGridHisto->horizontalHeader()->hide();
    c.MSFlexGridHisto->verticalHeader()->hide();
    c.LabelTitreHistoriquePassage =
        Libelle(QStringLiteral("LabelTitreHistoriquePassage"), c.FrameHistorique, QStringLiteral("-"));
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
    Geometrie(f.WidgetComboNature, g.ComboNature);
    Geometrie(c.TextRechercheDansLaBase, g.TextRechercheDansLaBase);
    Geometrie(c.TexteRechercheArtiste, g.TexteRechercheArtiste);
}

void PlaceListes(Frm_Main& f, const ColonneGaucheMur& g) {
    Geometrie(f.ListViewNature, g.ListViewNature);
    if (f.ListViewNature->columnCount() > 0)
        f.ListViewNature->setColumnWidth(0, TwipsVersPixels(g.ColonneNature1));
    Geometrie(f.DirListe, g.DirListe);
    for (size_t l = 0; l < f.ListViewMorceaux.size(); ++l) {
        QTreeView* liste = f.ListViewMorceaux[l];
        Geometrie(liste, g.ListViewMorceaux[l]);
        const int colonnes = liste->model() ? liste->model()->columnCount() : 0;
        for (int k = 1; k <= colonnes && k < 7; ++k)
            DefinitLargeurColonne(liste, k - 1, g.ColonnesMorceaux[l][size_t(k)]);
    }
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

void PlaceFluxWeb(ControlesColonneGauche& c, const ColonneGaucheMur& g) {
    const bool affiche = Place(g.ShapeFluxWeb);
    Montre(c.ShapeFluxWeb, g.ShapeFluxWeb, affiche);
    Montre(c.ComboFluxWeb, g.ComboFluxWeb, affiche);
    Montre(c.LabeFluxWebTitre, g.LabeFluxWebTitre, affiche);
    Police(c.LabeFluxWebTitre, g.LabeFluxWebTitre);
    Montre(c.LabeFluxWebChrono, g.LabeFluxWebChrono, affiche);
    Police(c.LabeFluxWebChrono, g.LabeFluxWebChrono);
    if (affiche) {
        Feuille(c.LabeFluxWebTitre, FeuilleCouleurs(static_cast<uint32_t>(PanneauWeb.CouleurTitre)));
        Feuille(c.LabeFluxWebChrono, FeuilleCouleurs(static_cast<uint32_t>(PanneauWeb.CouleurChrono)));
    }
    const auto images = ImagesFluxWeb(g);
    for (size_t k = 0; k < c.ImagesFluxWeb.size(); ++k)
        Geometrie(c.ImagesFluxWeb[k], *images[k]);
    EtatFluxWeb(c, g, affiche);
    Montre(c.PictureDirectXFluxWebLevel, g.PictureDirectXFluxWebLevel, affiche);
}

// The panel's colours as its set-up gave them: the frame, the title line's background and the text.
void CouleursRecorder(ControlesColonneGauche& c, const ColonneGaucheMur& g,
                      const PanneauEnregistreurTuile& r) {
    if (c.ShapeRecorder &&
        c.ShapeRecorder->palette().color(QPalette::Window) != CouleurQt(g.ShapeRecorder.BackColor)) {
        QPalette palette = c.ShapeRecorder->palette();
        palette.setColor(QPalette::Window, CouleurQt(g.ShapeRecorder.BackColor));
        c.ShapeRecorder->setPalette(palette);
    }
    Feuille(c.LabelRecordTitre, FeuilleCouleurs(r.LabelRecordTitre.ForeColor, r.LabelRecordTitre.BackColor));
    Feuille(c.LabelRecordArtiste, FeuilleCouleurs(r.LabelRecordArtiste.ForeColor));
    Feuille(c.LabelRecordChrono, FeuilleCouleurs(r.LabelRecordChrono.ForeColor));
}

void PlaceRecorder(ControlesColonneGauche& c, const ColonneGaucheMur& g) {
    const bool affiche = Place(g.ShapeRecorder);
    const PanneauEnregistreurTuile& r = PanneauEnregistreur();
    Montre(c.ShapeRecorder, g.ShapeRecorder, affiche);
    for (auto [l, m] : {std::pair{c.LabelRecordArtiste, &r.LabelRecordArtiste},
                        std::pair{c.LabelRecordTitre, &r.LabelRecordTitre},
                        std::pair{c.LabelRecordChrono, &r.LabelRecordChrono}}) {
        Montre(l, *m, affiche);
        Texte(l, *m);
    }
    CouleursRecorder(c, g, r);
    const ControleTuile* images[] = {&g.ImageRecordGris, &g.ImageRecordJaune, &g.ImagePauseGris,
                                     &g.ImagePauseJaune, &g.ImageStopGris,    &g.ImageStopJaune};
    // The recorder's codes light one image of each pair in the model.
    for (size_t k = 0; k < c.ImagesRecorder.size(); ++k)
        Montre(c.ImagesRecorder[k], *images[k], affiche);
    // The level picture for a player input, the two meters for a card input.
    const int32_t entree = TypeEntreeRecorder[0];
    Montre(c.PictureDirectXRecordLevel, g.PictureDirectXRecordLevel, affiche && entree == 1);
    for (size_t k = 0; k < 2; ++k) {
        Montre(c.ImageVuMetre[k], g.ImageVuMetre[k], affiche && entree == 2);
        Montre(c.LabelVuMetre[k], g.LabelVuMetre[k], affiche && entree == 2);
    }
    Montre(c.LabelRecordEject, g.LabelRecordEject, affiche && (entree == 1 || entree == 2));
    Texte(c.LabelRecordEject, g.LabelRecordEject);
    Geometrie(c.ShapeRecordCartoucheIn, r.ShapeRecordCartoucheIn);
    if (!Place(r.ShapeRecordCartoucheIn)) c.ShapeRecordCartoucheIn->hide();
    Montre(c.LabelRecord2ZQ3, g.LabelRecord2ZQ3, affiche);
    Texte(c.LabelRecord2ZQ3, g.LabelRecord2ZQ3);
}

void PlaceHistorique(ControlesColonneGauche& c, const ColonneGaucheMur& g) {
    const bool affiche = Place(g.FrameHistorique);
    Montre(c.FrameHistorique, g.FrameHistorique, affiche);
    if (!affiche) return;
    Geometrie(c.MSFlexGridHisto, g.MSFlexGridHisto);
    Geometrie(c.LabelTitreHistoriquePassage, g.LabelTitreHistoriquePassage);
    Texte(c.LabelTitreHistoriquePassage, g.LabelTitreHistoriquePassage);
}

// The grid's rows and columns as the layout sized them (the operator may widen a column in between).
void DimensionneHistorique(ControlesColonneGauche& c, const ColonneGaucheMur& g) {
    if (!Place(g.FrameHistorique)) return;
    QTableWidget* grille = c.MSFlexGridHisto;
    const GrilleHistorique& h = g.Grille;
    if (grille->rowCount() != h.Rows) grille->setRowCount(h.Rows);
    if (grille->columnCount() != h.Cols) grille->setColumnCount(h.Cols);
    for (int k = 0; k < h.Cols && k < int(h.ColWidth.size()); ++k)
        grille->setColumnWidth(k, TwipsVersPixels(h.ColWidth[size_t(k)]));
    for (int k = 0; k < h.Rows && k < int(h.RowHeight.size()); ++k)
        grille->setRowHeight(k, TwipsVersPixels(h.RowHeight[size_t(k)]));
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
    CreeRecorder(c, colonne);
    CreeHistorique(c, colonne);
    c.ListeIncidents = new QListView(fenetre.centralWidget());
    c.ListeIncidents->setObjectName(QStringLiteral("ListeIncidents"));
    c.ListeIncidents->setModel(&ListeIncidents());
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
    c.ShapeRecorder->lower();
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
    PlaceBarres(*c, *fenetre, g);
    PlaceFluxWeb(*c, g);
    PlaceRecorder(*c, g);
    PlaceHistorique(*c, g);
    PlaceIncidents(*c);
}

void PlaceColonneGauche(Frm_Main& fenetre) {
    ControlesColonneGauche* c = ControlesColonne();
    if (!c || Proprietaire() != &fenetre) return;
    const ColonneGaucheMur& g = ColonneGauche();
    PlaceListes(fenetre, g);
    DimensionneHistorique(*c, g);
    MontreColonneGauche();
}
