#include "foundation/fenetres.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {

constexpr char ProprieteMarque[] = "MarquePremierPlan";

struct Registre {
    QPointer<QWidget> principale;
    QPointer<QWidget> derniereActive;
    QList<QPointer<QWidget>> fenetres;
    // The window the operator was in when the windows on top stepped back: it comes back above them.
    QPointer<QWidget> devant;
    bool suiviFocus = false;
};

Registre& Etat() {
    static Registre r;
    return r;
}

// Remembers the window that takes the focus, so that the last one is known once none has it.
void SuitFocus() {
    Registre& r = Etat();
    if (r.suiviFocus || !qApp) return;
    r.suiviFocus = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* maintenant) {
        if (maintenant) Etat().derniereActive = maintenant->window();
    });
}

void OublieDetruites() {
    Etat().fenetres.removeIf([](const QPointer<QWidget>& f) { return f.isNull(); });
}

// Sets or clears the stay-on-top hint. A window already on the window system keeps its window: the hint
// changes on it as it stands (the window manager raises or lowers it), where a change of the widget's
// flags would destroy and make it again, hidden and shown, a flash and a new window for the desktop.
void ChangeDessus(QWidget* fenetre, bool dessus) {
    if (fenetre->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == dessus) return;
    const Qt::WindowFlags drapeaux = fenetre->windowFlags().setFlag(Qt::WindowStaysOnTopHint, dessus);
    if (QWindow* w = fenetre->windowHandle(); w && fenetre->testAttribute(Qt::WA_WState_Created)) {
        fenetre->overrideWindowFlags(drapeaux);
        w->setFlags(drapeaux);
        return;
    }
    fenetre->setWindowFlags(drapeaux);
}

// Shows its window once the owner it watches is shown, then goes.
class AffichageApresProprietaire final : public QObject {
public:
    AffichageApresProprietaire(QWidget* fenetre, QWidget* proprietaire)
        : QObject(fenetre), fenetre_(fenetre), proprietaire_(proprietaire) {
        setObjectName(QLatin1String(kNom));
        proprietaire->installEventFilter(this);
    }
    static constexpr char kNom[] = "AffichageApresProprietaire";

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == proprietaire_ && evenement->type() == QEvent::Show) {
            objet->removeEventFilter(this);
            // Queued: the owner's own map request goes out first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (fenetre_) fenetre_->show();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> fenetre_;
    QPointer<QWidget> proprietaire_;
};

} // namespace

void AfficheAuDessusDuProprietaire(QWidget* fenetre) {
    if (!fenetre) return;
    QWidget* proprietaire = fenetre->parentWidget();
    if (!proprietaire || proprietaire->isVisible()) {
        fenetre->show();
        return;
    }
    if (fenetre->findChild<QObject*>(QLatin1String(AffichageApresProprietaire::kNom),
                                     Qt::FindDirectChildrenOnly))
        return;
    new AffichageApresProprietaire(fenetre, proprietaire->window());
}

void DefinitFenetrePrincipale(QWidget* fenetre) {
    Etat().principale = fenetre;
    SuitFocus();
    if (fenetre) EnregistreFenetre(fenetre);
}

QList<QWidget*> FenetresChargees() {
    OublieDetruites();
    QList<QWidget*> fenetres;
    for (const QPointer<QWidget>& f : Etat().fenetres)
        fenetres << f.data();
    return fenetres;
}

QWidget* FenetrePrincipale() {
    return Etat().principale;
}

QString TitreFenetrePrincipale() {
    const QWidget* f = Etat().principale;
    return f ? f->windowTitle() : QString();
}

QWidget* FenetreCourante() {
    SuitFocus();
    Registre& r = Etat();
    if (QWidget* active = QApplication::activeWindow()) r.derniereActive = active;
    return r.derniereActive;
}

void EnregistreFenetre(QWidget* fenetre) {
    if (!fenetre) return;
    SuitFocus();
    OublieDetruites();
    Registre& r = Etat();
    for (const QPointer<QWidget>& f : r.fenetres)
        if (f == fenetre) return;
    r.fenetres.append(fenetre);
}

QString MarquePremierPlan(const QWidget* fenetre) {
    return fenetre ? fenetre->property(ProprieteMarque).toString() : QString();
}

void FeuillePremierPlan(QWidget* fenetre, int16_t drapeau) {
    if (!fenetre || (drapeau != -1 && drapeau != 0)) return;
    EnregistreFenetre(fenetre);
    ChangeDessus(fenetre, drapeau == -1);
    fenetre->setProperty(ProprieteMarque, drapeau == -1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void FeuillesPremierPlan(int16_t drapeau) {
    OublieDetruites();
    Registre& r = Etat();
    QWidget* courante = drapeau == -1 ? FenetreCourante() : nullptr;
    // A copy: putting a window on top may run events that load or close windows.
    QList<QPointer<QWidget>> fenetres = r.fenetres;
    // Each window put back on top comes above those put back before it: the one the operator was in
    // comes back last, above the others (the settings window under the FTP window it opened).
    if (drapeau != -1 && r.devant && fenetres.removeAll(r.devant) > 0) fenetres.prepend(r.devant);
    for (auto it = fenetres.crbegin(); it != fenetres.crend(); ++it) {
        QWidget* f = *it;
        if (!f) continue;
        const QString marque = MarquePremierPlan(f);
        if (drapeau == -1) {
            if (marque == u"1" && f->isVisible()) {
                FeuillePremierPlan(f, 0);
                f->setProperty(ProprieteMarque, QStringLiteral("-1"));
                if (f == courante) r.devant = f;
            }
        } else if (marque == u"-1") {
            FeuillePremierPlan(f, -1);
        }
    }
    if (drapeau == -1) return;
    if (QWidget* devant = r.devant.data(); devant && devant->isVisible()) {
        devant->raise();
        devant->activateWindow();
    }
    r.devant = nullptr;
}
