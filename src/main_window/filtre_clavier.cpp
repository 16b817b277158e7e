// How the keys reach the dispatcher: the main window sees every key typed into it before its
// controls (an application-wide filter that acts once per key, on the key's first receiver); the
// other windows hand theirs over through the foundation's hook. A key is pressed once until it is
// released: the presses the keyboard repeats while it is held (AppuiRepete, which knows them by their
// event times as well as by Qt's flag) fire nothing, and reach the focused control only when the
// dispatcher left the first press to it.

#include "foundation/clavier.h"
#include "foundation/log_lignes.h"
#include "main_window/gestion_clavier.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace FrmMain {

namespace {

// The keys held down, as the dispatcher saw their first press: the keys (Windows codes) whose first
// press the dispatcher used or is still handling (a start waiting its spacing lets the repeats in). A
// first press, whichever window it reaches, starts the key's hold afresh.
struct ToucheTenue {
    QSet<int> prises;
    QSet<int> enCours;

    // What the dispatcher made of a press: a repeat is answered as its first press was.
    template <class F> bool Appui(int code, bool repetee, const F& dispatcher) {
        if (repetee) return prises.contains(code) || enCours.contains(code);
        enCours.insert(code);
        const bool prise = dispatcher();
        enCours.remove(code);
        if (prise)
            prises.insert(code);
        else
            prises.remove(code);
        return prise;
    }
};

ToucheTenue& Tenue() {
    static ToucheTenue tenue;
    return tenue;
}

// Set once the operator has put the focus on a control of the main window (a click, Tab, a shortcut).
bool& FocusChoisi() {
    static bool choisi = false;
    return choisi;
}

class FiltreClavier : public QObject {
public:
    explicit FiltreClavier(QWidget* fenetre) : fenetre_(fenetre) {}

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        const QEvent::Type type = evenement->type();
        if (type == QEvent::FocusIn) NoteFocus(objet, *static_cast<QFocusEvent*>(evenement));
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        // Every window's key, before its handlers hand it to the dispatcher through the hook.
        NoteTouche(type, *touche);
        if (type == QEvent::KeyPress && EntreeDeMenuRepetee(objet, *touche)) return true;
        if (!PremierDestinataire(objet)) return false;
        const int codeAppui = CodeToucheWindows(*touche);
        auto code = static_cast<int16_t>(codeAppui);
        const auto shift = static_cast<int16_t>(EtatShiftWindows(touche->modifiers()));
        if (type == QEvent::KeyRelease) {
            Form_KeyUp(code, shift);
            return false;
        }
        if (code == 0) return false;
        return Tenue().Appui(codeAppui, AppuiRepete(*touche), [&] { return Appui(*touche, shift); });
    }

private:
    // A control of the window that the operator clicked or tabbed to keeps the focus the start would
    // otherwise give to the source list: what they then type goes where they put it.
    void NoteFocus(QObject* objet, const QFocusEvent& focus) const {
        if (!fenetre_ || !objet->isWidgetType() || static_cast<QWidget*>(objet)->window() != fenetre_) return;
        const Qt::FocusReason raison = focus.reason();
        if (raison == Qt::MouseFocusReason || raison == Qt::TabFocusReason ||
            raison == Qt::BacktabFocusReason || raison == Qt::ShortcutFocusReason)
            FocusChoisi() = true;
    }

    static void NoteTouche(QEvent::Type type, const QKeyEvent& touche) {
        if (type == QEvent::KeyRelease)
            NoteRelache(touche);
        else if (!AppuiRepete(touche))
            Tenue().prises.remove(CodeToucheWindows(touche));
    }

    // In a menu, a held key's repeats only move through the entries: a repeated Enter or Space would carry
    // out the entry of the sub-menu that its first press opened.
    static bool EntreeDeMenuRepetee(QObject* objet, const QKeyEvent& touche) {
        const int k = touche.key();
        return (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) &&
               qobject_cast<QMenu*>(objet) && AppuiRepete(touche);
    }

    // A first press: the key-down, then Enter's key-press. True when the key goes no further.
    static bool Appui(const QKeyEvent& touche, int16_t shift) {
        auto code = static_cast<int16_t>(CodeToucheWindows(touche));
        Form_KeyDown(code, shift);
        if (code == 0) return true;
        if (touche.key() != Qt::Key_Return && touche.key() != Qt::Key_Enter) return false;
        int16_t caractere = 13;
        Form_KeyPress(caractere);
        return caractere == 0;
    }

    // A key travels from the focused control up to the window; the window system hands it first to
    // the window's focused control, or to the window itself when none has the focus.
    bool PremierDestinataire(QObject* objet) const {
        if (!fenetre_ || !objet->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(objet);
        if (w->window() != fenetre_) return false;
        QWidget* focus = fenetre_->focusWidget();
        return w == (focus ? focus : fenetre_.data());
    }

    QPointer<QWidget> fenetre_;
};

QPointer<FiltreClavier>& Filtre() {
    static QPointer<FiltreClavier> filtre;
    return filtre;
}

} // namespace

bool FocusDonneParOperateur() {
    return FocusChoisi();
}

void InstalleClavier(QObject* fenetre) {
    delete Filtre().data();
    Tenue() = {};
    FocusChoisi() = false;
    OublieTouchesTenues();
    auto* w = qobject_cast<QWidget*>(fenetre);
    if (!w) {
        ::GestionClavier = nullptr;
        return;
    }
    Filtre() = new FiltreClavier(w);
    Filtre()->setParent(w);
    if (qApp) qApp->installEventFilter(Filtre());
    ::GestionClavier = [](int touche, int shift, bool envoiReseau) {
        // A key from the network is replayed only with its sender checked (RejoueClavierReseau).
        if (envoiReseau) {
            TraceLog(-1, -1, -1, QStringLiteral("Keyboard: network key without a checked sender refused"),
                     true, true);
            return false;
        }
        return Tenue().Appui(touche, DernierAppuiRepete(touche), [&] {
            auto code = static_cast<int16_t>(touche);
            int16_t utilisees = 0;
            GestionClavier(code, static_cast<int16_t>(shift), utilisees, 0);
            return utilisees == -1;
        });
    };
}

} // namespace FrmMain
