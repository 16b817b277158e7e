#include "accessories/frm_debug_ecran.h"

#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/habitude_fenetre.h"
#include "foundation/log_lignes.h"
#include "foundation/placement_fenetre.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>

namespace {

QPointer<FrmDebugEcran>& Instance() {
    static QPointer<FrmDebugEcran> instance;
    return instance;
}

} // namespace

// A dialog-type window, so that X11 window managers are told its owner (WM_TRANSIENT_FOR) and keep it above
// the main window, as an owned window stays above its owner; a plain window would open under it.
FrmDebugEcran::FrmDebugEcran(QWidget* proprietaire)
    : QWidget(proprietaire, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmDebugEcran"));
    setWindowTitle(QStringLiteral("Monitoring"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(TwipsVersPixels(8550), TwipsVersPixels(2970));
    liste_ = new QListView(this);
    liste_->setObjectName(QStringLiteral("ListeDebug"));
    liste_->setModel(&::ListeDebug());
    liste_->setUniformItemSizes(true);
    Tente([&] { PlaceFenetre(this); });
}

FrmDebugEcran* FrmDebugEcran::Chargee() {
    return Instance().data();
}

// At start-up the option is read before the main window is shown: the window then waits for it.
void FrmDebugEcran::Affiche() {
    if (!Instance()) Instance() = new FrmDebugEcran(FenetrePrincipale());
    AfficheAuDessusDuProprietaire(Instance());
}

void FrmDebugEcran::Decharge() {
    if (FrmDebugEcran* fenetre = Instance().data()) fenetre->close();
}

void FrmDebugEcran::resizeEvent(QResizeEvent* evenement) {
    QWidget::resizeEvent(evenement);
    Tente([&] { liste_->setGeometry(0, 0, width(), height()); });
}

// The option is unselected first: its action stops the screen trace and asks for this unload again,
// which the closing window then ignores.
void FrmDebugEcran::closeEvent(QCloseEvent* evenement) {
    Instance().clear();
    Tente([] { Setup().ListeOptionsLog.DefinitSelectionne(1, false); });
    Tente([&] { PositionFeuilleSauvegarde(this); });
    evenement->accept();
}

void FrmDebugEcran::keyPressEvent(QKeyEvent* evenement) {
    Tente([&] {
        if (GestionClavier)
            GestionClavier(CodeToucheWindows(*evenement), EtatShiftWindows(evenement->modifiers()), false);
    });
    QWidget::keyPressEvent(evenement);
}

void FrmDebugEcran::keyReleaseEvent(QKeyEvent* evenement) {
    const int shift = EtatShiftWindows(evenement->modifiers());
    ToucheCtrl = (shift & 2) != 0;
    ToucheAlt = (shift & 4) != 0;
    ToucheShift = (shift & 1) != 0;
    QWidget::keyReleaseEvent(evenement);
}

void AccessoiresPourSetup::AfficheMoniteur(bool afficher) {
    if (afficher)
        FrmDebugEcran::Affiche();
    else
        FrmDebugEcran::Decharge();
}

void InstalleFenetresAccessoires() {
    static AccessoiresPourSetup bureau;
    InstalleVoisin<Bureau>(&bureau);
}
