/*
 * Shows the broadcast running order in a floating tool window, and keeps it marked as lines are
 * played. ConducteurAfficher has the shared running-order table loaded first, then opens the
 * window, whose grid is filled from that table row for row: grid row r stands for table row r,
 * which the played-line marking relies on. The marking walks both together and now and then
 * reloads the table and reopens the window. The open window is reached through one shared pointer,
 * cleared when a close is accepted, so the functions in Conducteur test it before touching the
 * grid. A press on a line also readies its song code and key for a drag to the wall.
 */
#include "running_order/frm_conducteur.h"

#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/aides_fenetres.h"
#include "foundation/bouton_par_defaut.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/grille.h"
#include "foundation/habitude_fenetre.h"
#include "foundation/modele_grille.h"
#include "foundation/placement_fenetre.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "running_order/frm_conducteur_transfert.h"
#include "running_order/tableur_conducteur.h"
#include "wall/couleurs_mur.h"
#include "wall/etat_mur.h"
#include "wall/glisser_deposer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

namespace {

namespace G = ColGrilleConducteur;

// The one window now open, or null. QPointer turns null by itself when the window is deleted;
// closeEvent clears it sooner, because a closed window waits for its deletion.
QPointer<FrmConducteur>& Fenetre() {
    static QPointer<FrmConducteur> fenetre;
    return fenetre;
}

// Set while the reload closes and opens the window again from the played-line repaint.
bool Recharge = false;

const QString Positions = QStringLiteral("_Positions");

// The key suffix carries its own underscore: "_Width" reads FrmConducteur_Width, the name
// SauvePosition writes. Both must change together.
QString Position(const QString& cle, const QString& defaut) {
    return LectureIni(NomFichierSettings(Positions), QStringLiteral("FrmPos"),
                      QStringLiteral("FrmConducteur") + cle, defaut);
}

// Gives the cell to write to, making it when the grid has none yet; the grid then owns the item.
// The flags leave out editing.
QTableWidgetItem* Cellule(QTableWidget& g, int ligne, int colonne) {
    QTableWidgetItem* item = g.item(ligne, colonne);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g.setItem(ligne, colonne, item);
    }
    return item;
}

// Reads without creating: a cell that was never written counts as empty text.
QString Texte(QTableWidget& g, int ligne, int colonne) {
    const QTableWidgetItem* item = g.item(ligne, colonne);
    return item ? item->text() : QString();
}

void EcritCellule(QTableWidget& g, int ligne, int colonne, const QString& texte) {
    Cellule(g, ligne, colonne)->setText(texte);
}

void Colore(QTableWidget& g, int ligne, int colonne, uint32_t fond, uint32_t texte) {
    QTableWidgetItem* item = Cellule(g, ligne, colonne);
    item->setBackground(CouleurQt(fond));
    item->setForeground(CouleurQt(texte));
}

void StyleFixe(QTableWidgetItem* item) {
    item->setBackground(QApplication::palette().color(QPalette::Button));
    item->setForeground(QApplication::palette().color(QPalette::ButtonText));
}

constexpr uint32_t Gris = 0xC0C0C0;
// Twips. A music line is twice as high because TexteMorceau puts the artist and the title on two
// lines.
constexpr int HauteurLigne = 240, HauteurMusique = 480;

// Compares as text on the first three characters: "045" lies between the bounds, "JIN" does not
// because J sorts after 9, and an empty code sorts before "000".
bool Musique(const QString& code) {
    const QString nature = code.left(3);
    return nature >= u"000" && nature <= u"999";
}

// The song line's display text from the song record, empty when the song is not in the catalogue.
QString TexteMorceau(const QString& code, bool& musique, QString& codeTrouve) {
    QString cle = code;
    // On a failed lookup codeTrouve keeps the caller's empty value, and that is what RemplitGrille
    // tests to tell a missing song from a found one.
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, 22, NoStationBase[static_cast<size_t>(BaseCourante)],
                    QStringLiteral("FrmMain:ConducteurAfficher")) != StatutBTr::Succes)
        return {};
    // The record is read after the lookup succeeded; its fields belong to this song until another
    // read replaces them.
    const EnregMorceau& m = MorceauBTr();
    const QString titre =
        TexteCleAffichage(m.Lit(EnregMorceau::TitreMorceau), m.Lit(EnregMorceau::VersionTitre)).trimmed();
    QString texte = titre;
    musique = Musique(code);
    if (musique)
        texte = NomArtiste(m.Lit(EnregMorceau::CodesArtistes, 0), m.Lit(EnregMorceau::CodesArtistes, 1)) +
                QLatin1Char('\n') + titre;
    codeTrouve = m.Lit(EnregMorceau::CodeMorceau);
    // Serves the non-music songs, since a music text holds at least its line break. A jingle
    // without a title and with code JIN00012 shows "Titre: JIN00012".
    if (texte.isEmpty()) texte = QStringLiteral("Titre: ") + codeTrouve;
    return texte.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// The grid filled from the running-order table, marks empty.
void RemplitGrille(QTableWidget& g) {
    Procedure p(QStringLiteral("FrmMain:ConducteurAfficher"));
    Grille& t = Conducteur::TableurConducteur();
    g.setUpdatesEnabled(false);
    // Merges left from an earlier fill would hide hour cells of the new one.
    g.clearSpans();
    // Row 0 is the header. The grid has a fixed number of rows, so table lines past its end are
    // not shown.
    for (int r = 1; r < G::NombreLignes; ++r) {
        p.Etape(70, [&] {
            // Each row goes back to one-line height, blank and grey before it is filled, so that
            // rows past the table's end and songs not found keep nothing from an earlier fill.
            g.setRowHeight(r, TwipsVersPixels(HauteurLigne));
            for (int c = 1; c < G::NombreColonnes; ++c) {
                EcritCellule(g, r, c, QString());
                Colore(g, r, c, Gris, 0);
            }
            QTableWidgetItem* heure = Cellule(g, r, G::Heure);
            StyleFixe(heure);
            // The row number stands in the hour column until a valid time replaces it. Being
            // different on each row, these numbers never merge in the step that joins equal hours.
            heure->setText(QString::number(r));
            const bool ligneTableur = r < t.Rows();
            const QDateTime timing =
                ligneTableur ? Conducteur::TimingConducteur(t.TextMatrix(r, ColConducteur::Timing))
                             : QDateTime();
            // A time of 09:07:03 is split over two columns: "H09" in the hour column, "07:03" in
            // the timing one.
            if (timing.isValid()) {
                heure->setText(QStringLiteral("H%1").arg(timing.time().hour(), 2, 10, QLatin1Char('0')));
                EcritCellule(g, r, G::Timing,
                             QStringLiteral("%1:%2")
                                 .arg(timing.time().minute(), 2, 10, QLatin1Char('0'))
                                 .arg(timing.time().second(), 2, 10, QLatin1Char('0')));
            }
            // Leaves this row's step, not the whole fill: the loop goes on with the next row.
            if (!ligneTableur) return;
            EcritCellule(g, r, G::Duree, t.TextMatrix(r, ColConducteur::Duree));
            EcritCellule(g, r, G::Cle, t.TextMatrix(r, ColConducteur::Cle));
            const QString type = t.TextMatrix(r, ColConducteur::Type);
            Conducteur::CouleursLigne couleurs{Gris, 0};
            if (type == u"Son") {
                const QString code = Cadrer(t.TextMatrix(r, ColConducteur::Morceau), QStringLiteral(" "), 8);
                bool musique = false;
                QString codeTrouve;
                const QString texte = TexteMorceau(code, musique, codeTrouve);
                // A song missing from the catalogue leaves its text and code cells empty. The
                // empty code also keeps the line from being dragged, as mouseMoveEvent wants one.
                if (!codeTrouve.isEmpty()) {
                    EcritCellule(g, r, G::Texte, texte);
                    EcritCellule(g, r, G::Code, codeTrouve);
                    if (musique) g.setRowHeight(r, TwipsVersPixels(HauteurMusique));
                }
                // The colour comes from the table's code, not from the record, so a missing song
                // still shows its category.
                couleurs = {Conducteur::CouleurNatureConducteur(code), 0};
            } else {
                EcritCellule(g, r, G::Texte, t.TextMatrix(r, ColConducteur::Titre));
                couleurs = Conducteur::CouleursTypeConducteur(type, t.TextMatrix(r, ColConducteur::SousType));
            }
            for (int c = 1; c < G::NombreColonnes; ++c)
                Colore(g, r, c, couleurs.fond, couleurs.texte);
        });
    }
    // Equal neighbouring hour labels show as one cell.
    p.Etape(80, [&] {
        int debut = 1;
        // Runs one past the last row so that the final group is closed too. With "H14" on rows 4
        // to 6 and "H15" on row 7, r = 7 ends the group: a span of 7 - 4 = 3 rows from row 4, then
        // debut moves to 7.
        for (int r = 2; r <= G::NombreLignes; ++r) {
            if (r < G::NombreLignes && Texte(g, r, G::Heure) == Texte(g, debut, G::Heure)) continue;
            // A group of one row needs no span.
            if (r - debut > 1) g.setSpan(debut, G::Heure, r - debut, 1);
            debut = r;
        }
    });
    g.setUpdatesEnabled(true);
}

// The table must be loaded before this call. The pointer is set before show(), so code run by the
// showing already finds the window. The window has no parent and deletes itself on close.
void Ouvre() {
    auto* f = new FrmConducteur;
    Fenetre() = f;
    f->show();
    RemplitGrille(*f->MSFlexGrid1);
}

} // namespace

// The header line and the hour column are ordinary cells styled like buttons, as Qt's own headers
// are hidden. That is why data rows start at 1 throughout.
GrilleConducteurVue::GrilleConducteurVue(QWidget* parent)
    : QTableWidget(G::NombreLignes, G::NombreColonnes, parent) {
    setObjectName(QStringLiteral("MSFlexGrid1"));
    PoliceDeDessin(this, QStringLiteral("Arial"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current cell is shown as the designed grid shows one cell alone: by its frame, its ground
    // unchanged (the cell a colouring ends on keeps the colour it was given).
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The style's own minimum row height could otherwise keep a row taller than its 240 twips.
    verticalHeader()->setMinimumSectionSize(1);
    // Header row: "Timing" and "Durée" right-aligned, "Artiste - Titre" left-aligned.
    const int colonnesEntete[] = {G::Heure, G::Marque, G::Timing, G::Texte, G::Duree, G::Code, G::Cle};
    const QString titres[] = {QString(),
                              QString(),
                              QStringLiteral("Timing"),
                              QStringLiteral("Artiste - Titre"),
                              QStringLiteral("Durée"),
                              QString(),
                              QString()};
    for (int k = 0; k < G::NombreColonnes; ++k) {
        auto* item = new QTableWidgetItem(titres[k]);
        item->setFlags(Qt::ItemIsEnabled);
        StyleFixe(item);
        // Titles and columns are paired by position: title k goes to column colonnesEntete[k], so
        // the two arrays must stay in the same order.
        const int c = colonnesEntete[k];
        item->setTextAlignment((c == G::Timing || c == G::Duree ? Qt::AlignRight : Qt::AlignLeft) |
                               Qt::AlignVCenter);
        setItem(0, c, item);
    }
    for (int r = 1; r < G::NombreLignes; ++r) {
        auto* heure = new QTableWidgetItem(QString::number(r));
        heure->setFlags(Qt::ItemIsEnabled);
        StyleFixe(heure);
        setItem(r, G::Heure, heure);
    }
}

// Readies a possible drag by noting the line's code and key in the wall's shared texts; the drag
// itself starts in mouseMoveEvent.
void GrilleConducteurVue::mousePressEvent(QMouseEvent* e) {
    QTableWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const int ligne = rowAt(e->position().toPoint().y());
    // Covers the header row and also -1, which rowAt gives below the last row.
    if (ligne < 1) return;
    Mur::DragDropCodeConducteur = Texte(*this, ligne, G::Code);
    Mur::DragDropCleConducteur = Texte(*this, ligne, G::Cle);
}

void GrilleConducteurVue::mouseMoveEvent(QMouseEvent* e) {
    // The left button must be the sole one held, and the pressed line must have a song code. Lines
    // without one fall through to the table's normal handling.
    if (e->buttons() == Qt::LeftButton && !TrimBlancs(Mur::DragDropCodeConducteur).isEmpty()) {
        // Local copies, so that the drag keeps its texts even if the shared ones are cleared while
        // it runs.
        const QString code = Mur::DragDropCodeConducteur, cle = Mur::DragDropCleConducteur;
        Mur::GlisserConducteur(this, code, cle);
        return;
    }
    QTableWidget::mouseMoveEvent(e);
}

// A click without a drag ends here. Clearing the texts keeps a later move from dragging a line
// pressed earlier.
void GrilleConducteurVue::mouseReleaseEvent(QMouseEvent* e) {
    QTableWidget::mouseReleaseEvent(e);
    Mur::DragDropCodeConducteur.clear();
    Mur::DragDropCleConducteur.clear();
}

FrmConducteur::FrmConducteur() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmConducteur"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Conducteur"));
    PoliceDeDessin(this);
    MSFlexGrid1 = new GrilleConducteurVue(this);
    CommandTranfert = new QPushButton(QStringLiteral("Transfert..."), this);
    CommandTranfert->setObjectName(QStringLiteral("CommandTranfert"));
    CommandTranfert->setToolTip(QStringLiteral("Transférer les titres vers le rotalier"));
    CommandFermer = new QPushButton(QStringLiteral("Fermer"), this);
    CommandFermer->setObjectName(QStringLiteral("CommandFermer"));
    CommandFermer->setDefault(true);
    new BoutonParDefaut(this); // a plain window: Return and Enter press "Fermer" through it
    connect(CommandFermer, &QPushButton::clicked, this, [this] { close(); });
    connect(CommandTranfert, &QPushButton::clicked, this, [] { OuvreTransfertConducteur(); });
    // The window sees the keys before its controls: a key down goes to the dispatcher, which may use it
    // up, a key up sets the held modifiers. It places itself.
    new HabitudeFenetre(this, {.position = false, .premierPlan = false});
    EnregistreFenetre(this);
    PlaceFenetre(this);
    // Sizes are stored in twips, which do not depend on the screen's pixel density: the defaults
    // give 563 by 668 pixels at 96 dpi, with 15 twips to a pixel.
    resize(TwipsVersPixels(Val(Position(QStringLiteral("_Width"), QStringLiteral("8445")))),
           TwipsVersPixels(Val(Position(QStringLiteral("_Height"), QStringLiteral("10020")))));
    // The same codes SauvePosition writes: 1 minimized, 2 maximized, anything else normal.
    const int etat = static_cast<int>(Val(Position(QStringLiteral("_WindowState"), QStringLiteral("0"))));
    setWindowState(etat == 1 ? Qt::WindowMinimized : etat == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    FeuillePremierPlan(this, -1);
    // Lays the controls out before the first show, as Qt holds back the resize event of a hidden
    // window. The grid and both buttons must exist by now.
    Form_Resize();
}

FrmConducteur::~FrmConducteur() = default;

// Works in twips and converts at the last moment. The fixed columns take their widths first, the
// text column gets what remains, and the buttons sit under the grid. The lower bounds of 0 keep a
// very small window from giving negative sizes.
void FrmConducteur::Form_Resize() {
    const int largeur = PixelsVersTwips(width()), hauteur = PixelsVersTwips(height());
    const int hauteurBouton = 375, largeurBouton = 915;
    const int largeurGrille = std::max(0, largeur - 150);
    const int hauteurGrille = std::max(0, hauteur - FenetreMur().MargeCadreFenetre - hauteurBouton);
    MSFlexGrid1->setGeometry(0, 0, TwipsVersPixels(largeurGrille), TwipsVersPixels(hauteurGrille));
    int largeurs[] = {390, 200, 600, 0, 550, 0, 0};
    // The designed widths held their texts in the design's face; the face that draws them may be wider.
    const auto auMoins = [&](int twips, const QString& texte) {
        return LargeurPourTexteCellule(*MSFlexGrid1, twips, texte);
    };
    largeurs[G::Heure] = auMoins(largeurs[G::Heure], QStringLiteral("H00"));
    largeurs[G::Timing] = auMoins(largeurs[G::Timing], QStringLiteral("00:00"));
    largeurs[G::Duree] = auMoins(largeurs[G::Duree], QStringLiteral("000000"));
    int autres = 0;
    for (int c = 0; c < G::NombreColonnes; ++c)
        if (c != G::Texte) {
            MSFlexGrid1->setColumnWidth(c, TwipsVersPixels(largeurs[c]));
            // A column of width 0 is hidden but keeps its texts: the drag and the colouring read
            // the code and the key from such cells. The text column has 0 in the array too, but is
            // skipped here and sized below.
            MSFlexGrid1->setColumnHidden(c, largeurs[c] == 0);
            autres += largeurs[c];
        }
    // At the default width of 8445 the grid has 8295. With the designed widths the other columns
    // take 390 + 200 + 600 + 550 = 1740, and 400 more is held back, which leaves 6155.
    const int texte = std::max(0, largeurGrille - autres - 400);
    MSFlexGrid1->setColumnWidth(G::Texte, TwipsVersPixels(texte));
    const int haut = hauteurGrille + 30;
    // "Fermer" ends flush with the grid's right edge; the transfer button stands 60 twips to its
    // left.
    const int gaucheFermer = largeurGrille - largeurBouton;
    CommandFermer->setGeometry(TwipsVersPixels(gaucheFermer), TwipsVersPixels(haut),
                               TwipsVersPixels(largeurBouton), TwipsVersPixels(hauteurBouton));
    CommandTranfert->setGeometry(TwipsVersPixels(gaucheFermer - 60 - largeurBouton), TwipsVersPixels(haut),
                                 TwipsVersPixels(largeurBouton), TwipsVersPixels(hauteurBouton));
}

void FrmConducteur::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

// A minimized or maximized window saves its normal size beside its state, so that restoring it
// after the next opening gives back a usable size.
void FrmConducteur::SauvePosition() {
    PositionFeuilleSauvegarde(this);
    const int etat = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // Shown normally, the size it was given when only the fit to a smaller screen took it down.
    const QRect normale = etat == 0 ? QRect(pos(), TailleAEnregistrer(this)) : normalGeometry();
    const QString fichier = NomFichierSettings(Positions);
    EcritureIniLot(fichier, {{QStringLiteral("FrmPos"), QStringLiteral("FrmConducteur_Width"),
                              QString::number(PixelsVersTwips(normale.width()))},
                             {QStringLiteral("FrmPos"), QStringLiteral("FrmConducteur_Height"),
                              QString::number(PixelsVersTwips(normale.height()))},
                             {QStringLiteral("FrmPos"), QStringLiteral("FrmConducteur_WindowState"),
                              QString::number(etat)}});
}

void FrmConducteur::closeEvent(QCloseEvent* e) {
    // A transfer reads this grid: it must not change or vanish under it.
    if (Conducteur::TransfertConducteurEnCours && !ApplicationEnFermeture) {
        e->ignore();
        return;
    }
    // The transfer window goes first because it works on this grid, and the position is saved
    // while the window still has its geometry.
    FermeTransfertConducteur();
    SauvePosition();
    // Closed from now on, though Qt deletes the window later.
    if (Fenetre() == this) Fenetre().clear();
    e->accept();
}

namespace Conducteur {

// Null when no window is open, and already null once a close was accepted.
FrmConducteur* FenetreConducteur() {
    return Fenetre().data();
}

bool ConducteurAffiche() {
    return Fenetre() != nullptr;
}

// Gives background then text colour for the lines that are not songs; an unknown type comes out
// black on grey. RemplitGrille colours the "Son" lines through CouleurNatureConducteur instead.
CouleursLigne CouleursTypeConducteur(const QString& type, const QString& sousType) {
    if (type == u"Evt") {
        if (sousType == u"Opt" || sousType == u"OpD" || sousType == u"TMa") return {0xA85920, 0xFFFF00};
        return {0x66FFCC, 0};
    }
    if (type == u"Pub") return {0x80, 0xFFFF};
    return {Gris, 0};
}

// Looks at the first three characters alone: any music number gives one colour, the four named
// categories one each, everything else grey.
uint32_t CouleurNatureConducteur(const QString& code) {
    const QString nature = code.left(3);
    if (Musique(code)) return 0x8D8DDC;
    if (nature == u"JIN") return 0x6BB7BD;
    if (nature == u"LIN") return 0x60A4F4;
    if (nature == u"RUB") return 0xB48246;
    if (nature == u"INF") return 0x8FBC8F;
    return Gris;
}

// Works as a toggle: with the window open it closes it and stops there, even if the close was
// refused because of a running transfer.
void ConducteurAfficher(bool voirElementsAffiches) {
    Procedure p(QStringLiteral("FrmMain:ConducteurAfficher"));
    if (ConducteurAffiche()) {
        p.Etape(10, [] { Fenetre()->close(); });
        return;
    }
    // The load receives the current time less 900 seconds: at 14:10 it is handed 13:55.
    p.Etape(20, [] { ConducteurCharger(HorlogeCourante().Maintenant().addSecs(-900)); });
    // A load that yielded may have let another opening run meanwhile.
    if (ConducteurAffiche()) return;
    p.Etape(30, [] { Ouvre(); });
    // Comes after the fill, which empties the marks.
    if (voirElementsAffiches) ConducteurAfficherElementsDiffuses();
}

void ConducteurAfficherElementsDiffuses() {
    Procedure p(QStringLiteral("FrmMain:ConducteurAfficherElementsDiffuses"));
    FrmConducteur* f = FenetreConducteur();
    // The load below may let other calls in. While it runs the table and the window do not match,
    // so a nested call must not mark or start a second reload.
    if (!f || Recharge) return;
    QTableWidget& g = *f->MSFlexGrid1;
    Grille& t = TableurConducteur();
    bool loin = false;
    p.Etape(20, [&] {
        g.setUpdatesEnabled(false);
        // Bounded by both the table and the grid, since either may be the shorter. Marking runs
        // from the top and ends at the first line not yet played.
        for (int r = 1; r < t.Rows() && r < g.rowCount(); ++r) {
            if (t.TextMatrix(r, ColConducteur::Passe) == u"*") {
                QTableWidgetItem* marque = Cellule(g, r, G::Marque);
                marque->setBackground(CouleurQt(0x1));
                marque->setText(QStringLiteral("*"));
                g.setCurrentCell(r, G::Marque);
                if (r > 60) loin = true;
                continue;
            }
            // The first line to come shows sixth, under five played ones.
            if (r - 5 > 1) g.scrollTo(g.model()->index(r - 5, G::Marque), QAbstractItemView::PositionAtTop);
            // With row 20 the first to come, row 15 is scrolled to the top, leaving 15 to 19 above
            // it. Up to row 6 there is nothing to scroll.
            break;
        }
        g.setUpdatesEnabled(true);
    });
    // Reloads when a played line lies beyond row 60 and more than 600000 ms, ten minutes, have
    // passed since the last reload, so that repeated calls do not reopen the window each time.
    if (!loin || std::llabs(GetTickCount64() - DernierRechargementConducteur) <= 600000) return;
    // A transfer reads the grid: the reload waits for a later tick.
    if (TransfertConducteurEnCours) return;
    p.Etape(40, [&] {
        Recharge = true;
        ConducteurCharger(HorlogeCourante().Maintenant().addSecs(-900));
        if (FenetreConducteur()) FenetreConducteur()->close();
        // Tests again because closeEvent may have refused the close; opening regardless would
        // leave two windows. The new grid starts without marks, and the next call puts them back.
        if (!ConducteurAffiche()) Ouvre();
        Recharge = false;
        DernierRechargementConducteur = GetTickCount64();
    });
    // Repeated outside the step for the case where the step stopped before its own reset: a flag
    // left set would make later calls return at once.
    Recharge = false;
}

// Marks the first line whose key equals cle, and an unknown key changes nothing. The key should
// not be empty, as blank rows have an empty key cell. The text colour stays as the fill set it.
void ConducteurColorise(const QString& cle, uint32_t couleur, const QString& marque) {
    Procedure p(QStringLiteral("FrmMain:ConducteurColorise"));
    FrmConducteur* f = FenetreConducteur();
    if (!f) return;
    QTableWidget& g = *f->MSFlexGrid1;
    p.Etape(20, [&] {
        g.setUpdatesEnabled(false);
        for (int r = 1; r < g.rowCount(); ++r) {
            if (Texte(g, r, G::Cle) != cle) continue;
            EcritCellule(g, r, G::Marque, marque);
            for (int c = G::Marque; c <= G::Duree; ++c)
                Cellule(g, r, c)->setBackground(CouleurQt(couleur));
            g.setCurrentCell(r, G::Duree);
            break;
        }
        g.setUpdatesEnabled(true);
    });
}

void DechargeFrmConducteur() {
    // A local pointer is needed because close() clears the shared one. It also turns null if the
    // window is already gone, and deleting null does nothing.
    QPointer<FrmConducteur> f = FenetreConducteur();
    if (!f) return;
    f->close();
    // Deletes at once instead of waiting for Qt's deferred deletion, and does so even when
    // closeEvent refused the close.
    delete f.data();
}

} // namespace Conducteur
