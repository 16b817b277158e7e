#include "accessories/frm_menu.h"

#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<FrmMenu>& Instance() {
    static QPointer<FrmMenu> instance;
    return instance;
}

} // namespace

FrmMenu::FrmMenu(const std::vector<MenuFlottant>& menus, QWidget* proprietaire)
    : QWidget(proprietaire, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      // Never placed, it opens at the screen's top left, over the main window's corner where the menu
      // bar it stands in for was.
      habitude_(new HabitudeFenetre(this, {.premierPlan = false, .sansPlace = SansPlace::EnHautAGauche})) {
    setObjectName(QStringLiteral("FrmMenu"));
    setWindowTitle(QStringLiteral("Menu Rotalier"));
    barre_ = new QMenuBar(this);
    barre_->setObjectName(QStringLiteral("BarreMenus"));
    // The bar stays in the window: a desktop's global menu would take it out of sight.
    barre_->setNativeMenuBar(false);
    for (const MenuFlottant& m : menus) {
        if (!m.entrees) continue;
        // The bar's own menu shows the pop-up's actions, so that the pop-up itself is left as it was.
        QMenu* menu = barre_->addMenu(m.entrees->title());
        menu->setObjectName(m.entrees->objectName());
        menu->addActions(m.entrees->actions());
        if (m.preparation) connect(menu, &QMenu::aboutToShow, this, m.preparation);
    }
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setMenuBar(barre_);
    setFixedSize(barre_->sizeHint());
    habitude_->Charge();
}

FrmMenu::~FrmMenu() = default;

FrmMenu* FrmMenu::Chargee() {
    return Instance().data();
}

void FrmMenu::Affiche(const std::vector<MenuFlottant>& menus) {
    if (!Instance()) Instance() = new FrmMenu(menus, FenetrePrincipale());
    // At start-up the left column is laid out before the main window is shown: the menu waits for it.
    if (!Instance()->isVisible()) AfficheAuDessusDuProprietaire(Instance());
}

void FrmMenu::Decharge() {
    if (FrmMenu* fenetre = Instance().data()) {
        Instance().clear();
        fenetre->close();
        delete fenetre;
    }
}

void FrmMenu::closeEvent(QCloseEvent* evenement) {
    if (!ApplicationEnFermeture && evenement->spontaneous()) {
        evenement->ignore();
        return;
    }
    habitude_->Decharge();
    evenement->accept();
}
