#include "accessories/veille.h"

#include "accessories/frm_about.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/icone_programme.h"
#include "foundation/log_lignes.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

class PlateauReel final : public PlateauSysteme {
public:
    bool Disponible() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    // Only the context request (the right button) opens the menu; clicks and double clicks do nothing.
    void AjouteIcone(const QIcon& icone, const QString& infobulle) override {
        if (!icone_) {
            icone_ = new QSystemTrayIcon;
            QObject::connect(icone_, &QSystemTrayIcon::activated, icone_,
                             [](QSystemTrayIcon::ActivationReason r) {
                                 if (r == QSystemTrayIcon::Context) SysTrayMouseEventHandler();
                             });
        }
        icone_->setIcon(icone);
        icone_->setToolTip(infobulle);
        icone_->show();
    }
    void RetireIcone() override {
        if (icone_) icone_->hide();
    }
    void MontreMenu(QMenu& menu) override { menu.popup(QCursor::pos()); }

private:
    QSystemTrayIcon* icone_ = nullptr;
};

// Without a tray the windows are only minimised, and the operator brings them back from the task bar:
// a window of stand-by restored there ends stand-by as the tray menu would, so that the next request
// minimises them again.
class SurveillanceRestauration final : public QObject {
public:
    SurveillanceRestauration() : QObject(qApp) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
};

struct Veille {
    PlateauSysteme* plateau = nullptr;
    // The windows hidden, with their names: a window is shown again only if stand-by hid it, even
    // when another window shares its name.
    QList<QPair<QPointer<QWidget>, QString>> liste;
    QMenu* menu = nullptr;
    bool active = false;
    bool minimisees = false;
    QPointer<SurveillanceRestauration> surveillance;
    bool finDemandee = false;
};

Veille& Etat() {
    static Veille v;
    return v;
}

bool SurveillanceRestauration::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() != QEvent::WindowStateChange) return false;
    auto* fenetre = qobject_cast<QWidget*>(objet);
    Veille& v = Etat();
    if (!fenetre || !fenetre->isWindow() || fenetre->isMinimized() || !v.active || !v.minimisees ||
        v.finDemandee)
        return false;
    bool listee = fenetre == FenetrePrincipale();
    for (const auto& entree : v.liste)
        listee = listee || entree.first == fenetre;
    if (!listee) return false;
    // Once the restore in hand is over: the other windows come back with it.
    v.finDemandee = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            Etat().finDemandee = false;
            if (Etat().active) AfficherFeuille();
        },
        Qt::QueuedConnection);
    return false;
}

PlateauSysteme& Plateau() {
    static PlateauReel reel;
    return Etat().plateau ? *Etat().plateau : reel;
}

// The tray's menu "Flottant", made at its first use.
QMenu& MnuFlottant() {
    QMenu*& menu = Etat().menu;
    if (!menu) {
        menu = new QMenu(QStringLiteral("Flottant"));
        menu->setObjectName(QStringLiteral("MnuFlottant"));
        QAction* afficher = menu->addAction(QStringLiteral("Afficher le Rotalier"));
        afficher->setObjectName(QStringLiteral("MnuAfficher"));
        QObject::connect(afficher, &QAction::triggered, afficher, [] { AfficherFeuille(); });
        menu->addSeparator()->setObjectName(QStringLiteral("MnuSep01"));
        QAction* apropos = menu->addAction(QStringLiteral("A propos"));
        apropos->setObjectName(QStringLiteral("MnuAbout"));
        QObject::connect(apropos, &QAction::triggered, apropos, [] {
            Procedure p(QStringLiteral("Frm_SysTray:MnuAbout_Click"));
            p.Etape(10, [] { FrmAbout::Affiche(FenetrePrincipale()); });
        });
    }
    return *menu;
}

qsizetype Entree(QWidget* fenetre) {
    const auto& liste = Etat().liste;
    for (qsizetype i = 0; i < liste.size(); ++i)
        if (liste[i].first == fenetre) return i;
    return -1;
}

// Shows a listed window and gives it the focus; its entry leaves the list.
void Rend(Procedure& p, QWidget* fenetre) {
    const qsizetype i = Entree(fenetre);
    if (i < 0) return;
    p.Etape(20, [&] {
        fenetre->showNormal();
        fenetre->activateWindow();
        fenetre->raise();
    });
    Etat().liste.removeAt(i);
}

} // namespace

void InstallePlateau(PlateauSysteme* plateau) {
    Etat().plateau = plateau;
}

void MiseEnVeille(bool toutMasquer, const QString& infobulle) {
    Procedure p(QStringLiteral("Lib_SysTray:MiseEnVeille"));
    Veille& v = Etat();
    // Already in stand-by: the windows it hid stay listed, or they could never come back.
    if (v.active) return;
    const bool plateau = Plateau().Disponible();
    p.Etape(10, [&] {
        if (!plateau) return;
        // A tray entry without a picture is a blank slot the operator cannot find.
        Plateau().AjouteIcone(IconeProgramme(), infobulle.left(63));
    });
    v.active = true;
    v.minimisees = !plateau;
    if (!toutMasquer) return;
    if (v.minimisees && !v.surveillance) v.surveillance = new SurveillanceRestauration;
    if (!plateau)
        TraceLog(-1, -1, -1, QStringLiteral("Mise en veille: pas de zone de notification, fenêtres réduites"),
                 false, true);
    v.liste.clear();
    const QList<QWidget*> fenetres = FenetresChargees();
    for (qsizetype i = fenetres.size() - 1; i >= 0; --i)
        p.Etape(20, [&] {
            QWidget* f = fenetres[i];
            if (!f->isVisible() || f->isMinimized()) return;
            if (plateau)
                f->hide();
            else
                f->showMinimized();
            v.liste.append({f, f->objectName()});
        });
}

void SysTrayMouseEventHandler() {
    Procedure p(QStringLiteral("Frm_SysTray:SysTrayMouseEventHandler"), Procedure::Trace::Aucune);
    p.Etape(10, [] { Plateau().MontreMenu(MnuFlottant()); });
}

void AfficherFeuille() {
    Procedure p(QStringLiteral("Frm_SysTray:AfficherFeuille"), Procedure::Trace::Aucune);
    Veille& v = Etat();
    // The windows restored below are not the operator's restore.
    delete v.surveillance.data();
    const QList<QWidget*> fenetres = FenetresChargees();
    if (QWidget* principale = FenetrePrincipale()) Rend(p, principale);
    for (qsizetype i = fenetres.size() - 1; i >= 0; --i)
        Rend(p, fenetres[i]);
    p.Etape(30, [] { Plateau().RetireIcone(); });
    v.active = false;
}

void DechargeFrmSysTray() {
    (void)Essaie([] {
        if (!Etat().liste.isEmpty()) AfficherFeuille();
    });
}

bool EnVeille() {
    return Etat().active;
}

QStringList ListeFrm() {
    QStringList noms;
    for (const auto& [fenetre, nom] : Etat().liste)
        noms << nom;
    return noms;
}
