/*
 * Ties widgets to the store's controls in both directions. Each binding paints its widget once at
 * the start and again at every EtatChange, with Suit doing so for the enabled and visible state.
 * The operator's slider moves and button clicks travel back to the control inside a Procedure
 * step. Qt drops a connection once its widget or its control is destroyed, so neither side has to
 * be unbound by hand.
 */
#include "settings/liaisons_setup.h"

#include "foundation/erreurs.h"
#include "settings/setup.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

void Suit(QWidget* widget, Controle& controle) {
    auto montre = [widget, &controle] {
        widget->setEnabled(controle.Active());
        // A widget without a parent would become a window of its own when shown; one hidden before
        // it is placed stays hidden.
        if (widget->parentWidget() || !controle.Visible()) widget->setVisible(controle.Visible());
    };
    montre();
    QObject::connect(&controle, &Controle::EtatChange, widget, montre);
}

void Lie(QWidget* case_, ControleCouleur& controle) {
    auto montre = [case_, &controle] {
        const int32_t c = CouleurRGB(controle.Couleur());
        // The lowest byte is red, then green, then blue: 33023 (255 + 256 * 128) from CouleurRGB
        // gives rgb(255, 128, 0).
        case_->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                 .arg(c & 0xFF)
                                 .arg((c >> 8) & 0xFF)
                                 .arg((c >> 16) & 0xFF));
    };
    case_->setAutoFillBackground(true);
    montre();
    Suit(case_, controle);
    QObject::connect(&controle, &Controle::EtatChange, case_, montre);
}

void Lie(QSlider* curseur, QLabel* texte, ControleCurseur& controle) {
    auto montre = [curseur, texte, &controle] {
        // Without the block, setRange and setValue could emit valueChanged and send the control's
        // own state back to it as if the operator had moved the slider.
        QSignalBlocker bloque(curseur);
        // The range goes first because setValue clamps to it: a new QSlider stops at 99, so a
        // value of 100 would show as 99.
        curseur->setRange(controle.Minimum(), controle.Maximum());
        curseur->setValue(controle.Valeur());
        if (texte) texte->setText(controle.Texte());
    };
    montre();
    Suit(curseur, controle);
    QObject::connect(&controle, &Controle::EtatChange, curseur, montre);
    // During a drag each new value only scrolls the control, and the click waits for
    // sliderReleased below. The repaint that DefinitValeur sets off finds the slider already at
    // that value.
    QObject::connect(curseur, &QSlider::valueChanged, &controle, [curseur, &controle](int valeur) {
        Procedure p(QStringLiteral("Liaisons:Curseur"), Procedure::Trace::Aucune);
        p.Etape(10, [&] { controle.DefinitValeur(valeur); });
        // A step of a key or of a click on the track is a whole movement: it ends at once. A drag
        // ends when the thumb is let go.
        if (!curseur->isSliderDown()) p.Etape(20, [&] { controle.Clique(); });
    });
    QObject::connect(curseur, &QSlider::sliderReleased, &controle, [&controle] {
        Procedure p(QStringLiteral("Liaisons:Curseur"), Procedure::Trace::Aucune);
        p.Etape(10, [&] { controle.Clique(); });
    });
}

void Lie(QPushButton* bouton, ControleBouton& controle) {
    auto montre = [bouton, &controle] { bouton->setText(controle.Caption()); };
    montre();
    Suit(bouton, controle);
    QObject::connect(&controle, &Controle::EtatChange, bouton, montre);
    QObject::connect(bouton, &QPushButton::clicked, &controle, [&controle] {
        Procedure p(QStringLiteral("Liaisons:Bouton"), Procedure::Trace::Aucune);
        p.Etape(10, [&] { controle.Clique(); });
    });
}

void Lie(QLabel* libelle, ControleLibelle& controle) {
    auto montre = [libelle, &controle] {
        const int32_t c = CouleurRGB(controle.Couleur());
        libelle->setText(controle.Texte());
        libelle->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                                   .arg(c & 0xFF)
                                   .arg((c >> 8) & 0xFF)
                                   .arg((c >> 16) & 0xFF));
    };
    montre();
    Suit(libelle, controle);
    QObject::connect(&controle, &Controle::EtatChange, libelle, montre);
}

namespace {

// A round lamp, drawn once per picture.
QIcon Lampe(const QColor& couleur) {
    QPixmap image(16, 16);
    // A new pixmap's content is undefined, so the corners around the disc must be cleared first.
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::darkGray);
    peintre.setBrush(couleur);
    peintre.drawEllipse(2, 2, 12, 12);
    return QIcon(image);
}

} // namespace

void Lie(QPushButton* bouton, ControleBoutonLampe& controle) {
    // Built at the first call and shared by every lamp button, so the QApplication must already
    // exist, as QPixmap needs it.
    static const QIcon allumee = Lampe(QColor(255, 40, 40));
    static const QIcon eteinte = Lampe(QColor(90, 90, 90));
    // The cast selects the plain button's overload, which binds caption, state and click; without
    // it this function would call itself endlessly.
    Lie(bouton, static_cast<ControleBouton&>(controle));
    auto montre = [bouton, &controle] {
        bouton->setIcon(controle.Image() == ControleBoutonLampe::ImageAllumee ? allumee : eteinte);
    };
    montre();
    QObject::connect(&controle, &Controle::EtatChange, bouton, montre);
}
