/*
 * Builds a single window over the five working grids, created on the first call to DetailDonnees
 * and destroyed by DechargeDetailDonnees. The views only display grids that live elsewhere, so
 * hiding or deleting the window leaves the tables' contents alone. Keys typed in a view or on the
 * tab bar reach the global key dispatcher through the event filter before the control sees them.
 * How a close ends depends on the global ApplicationEnFermeture, which the unloading code raises
 * for the time of its own close.
 */
#include "carts/frm_detail_donnees.h"

#include "carts/grilles_detail.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/modele_grille.h"
#include "foundation/vb.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int LargeurTwips = 15450;
constexpr int HauteurTwips = 8850;

// Returned by reference, so that creation and unloading write the same slot; null means that no
// window exists.
FrmDetailDonnees*& Instance() {
    static FrmDetailDonnees* instance = nullptr;
    return instance;
}

} // namespace

FrmDetailDonnees::FrmDetailDonnees(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmDetailDonnees"));
    setWindowTitle(QStringLiteral("Détail"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TwipsVersPixels(LargeurTwips), TwipsVersPixels(HauteurTwips));

    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(QStringLiteral("SSTab1"));
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    cadre->addWidget(onglets_);

    for (int i = 0; i < NombreGrillesDetail; ++i) {
        // Made without a parent: the tabs and the layout below adopt the views, and the window
        // then deletes them with itself.
        vues_[i] = CreeVueGrille(GrilleDetail(i), nullptr);
        vues_[i]->setObjectName(QStringLiteral("MSFlexGrid1_%1").arg(i));
        vues_[i]->installEventFilter(this);
    }
    onglets_->addTab(vues_[0], QStringLiteral("Cartouches"));
    auto* peripheriques = new QWidget;
    auto* rangee = new QHBoxLayout(peripheriques);
    // Tab and grid numbers differ: tab 1 shows grids 1, 3 and 4 side by side, and tab 2 shows grid
    // 2.
    for (int i : {1, 3, 4})
        rangee->addWidget(vues_[i]);
    onglets_->addTab(peripheriques, QStringLiteral("Périphériques"));
    onglets_->addTab(vues_[2], QStringLiteral("Conducteur"));
    onglets_->tabBar()->installEventFilter(this);

    Form_Load();
}

// Null for an index outside the range, where GrilleDetail throws instead.
QTableView* FrmDetailDonnees::VueGrille(int index) const {
    return index >= 0 && index < NombreGrillesDetail ? vues_[index] : nullptr;
}

void FrmDetailDonnees::Form_Load() {
    onglets_->setCurrentIndex(0);
    PositionFeuille(this);
    FeuillePremierPlan(this, -1);
}

void FrmDetailDonnees::Bascule() {
    if (isVisible())
        hide();
    else
        show();
}

void FrmDetailDonnees::closeEvent(QCloseEvent* evenement) {
    // The close box only hides the window; at program end it unloads and keeps its place.
    if (!ApplicationEnFermeture) {
        hide();
        // Without this refusal Qt would go on to close the window.
        evenement->ignore();
        return;
    }
    PositionFeuilleSauvegarde(this);
    evenement->accept();
}

bool FrmDetailDonnees::ToucheVersDispatcher(QKeyEvent* evenement) {
    // With no handler installed the key counts as unused and goes on to the control.
    if (!GestionClavier) return false;
    try {
        return GestionClavier(CodeToucheWindows(*evenement), EtatShiftWindows(evenement->modifiers()), false);
    } catch (...) {
        return false; // the key handlers go on silently
    }
}

bool FrmDetailDonnees::eventFilter(QObject* objet, QEvent* evenement) {
    // The window sees the keys before its controls: a key the dispatcher used goes no further.
    if (evenement->type() == QEvent::KeyPress && ToucheVersDispatcher(static_cast<QKeyEvent*>(evenement)))
        return true;
    // Only the modifier flags are refreshed here; the control still receives the release.
    if (evenement->type() == QEvent::KeyRelease) keyReleaseEvent(static_cast<QKeyEvent*>(evenement));
    return QWidget::eventFilter(objet, evenement);
}

void FrmDetailDonnees::keyPressEvent(QKeyEvent* evenement) {
    // A key a control let through has already been seen by the dispatcher.
    QWidget* focus = focusWidget();
    // A focused child means the key came up from it, after eventFilter had offered it to the
    // dispatcher; offering it again would run a shortcut twice.
    if (focus && focus != this) return QWidget::keyPressEvent(evenement);
    if (ToucheVersDispatcher(evenement))
        evenement->accept();
    else
        QWidget::keyPressEvent(evenement);
}

void FrmDetailDonnees::keyReleaseEvent(QKeyEvent* evenement) {
    // Bit 1 is Shift, 2 is Ctrl and 4 is Alt: with Ctrl and Shift held the value is 3, so the Ctrl
    // and Shift flags are set and Alt is cleared.
    const int shift = EtatShiftWindows(evenement->modifiers());
    ToucheCtrl = shift & 2;
    ToucheAlt = shift & 4;
    ToucheShift = shift & 1;
}

FrmDetailDonnees& DetailDonnees() {
    auto& instance = Instance();
    if (!instance) instance = new FrmDetailDonnees;
    return *instance;
}

void DechargeDetailDonnees() {
    auto& instance = Instance();
    if (!instance) return;
    const bool enFermeture = ApplicationEnFermeture;
    // Raised so that closeEvent takes the branch that saves the position; the earlier value is put
    // back afterwards.
    ApplicationEnFermeture = true;
    instance->close();
    ApplicationEnFermeture = enFermeture;
    delete instance;
    instance = nullptr;
}
