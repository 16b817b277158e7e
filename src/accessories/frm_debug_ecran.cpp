#include "accessories/frm_debug_ecran.h"

#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/habitude_fenetre.h"
#include "foundation/log_lignes.h"
#include "foundation/placement_fenetre.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <QCloseEvent>
#include <QListView>
#include <QPointer>

namespace {

QPointer<FrmDebugEcran>& Instance() {
    static QPointer<FrmDebugEcran> instance;
    return instance;
}

} // namespace

FrmDebugEcran::FrmDebugEcran(QWidget* proprietaire) : QWidget(proprietaire, Qt::Window) {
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

void FrmDebugEcran::Affiche() {
    if (!Instance()) Instance() = new FrmDebugEcran(FenetrePrincipale());
    Instance()->show();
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

void BureauAccessoires::AfficheMoniteur(bool afficher) {
    if (afficher)
        FrmDebugEcran::Affiche();
    else
        FrmDebugEcran::Decharge();
}

void InstalleFenetresAccessoires() {
    static BureauAccessoires bureau;
    InstalleBureau(&bureau);
}
