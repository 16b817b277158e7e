#include "settings/liaisons_setup.h"

#include "foundation/erreurs.h"
#include "settings/setup.h"

#include <QLabel>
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
        QSignalBlocker bloque(curseur);
        curseur->setRange(controle.Minimum(), controle.Maximum());
        curseur->setValue(controle.Valeur());
        if (texte) texte->setText(controle.Texte());
    };
    montre();
    Suit(curseur, controle);
    QObject::connect(&controle, &Controle::EtatChange, curseur, montre);
    QObject::connect(curseur, &QSlider::valueChanged, &controle, [&controle](int valeur) {
        Procedure p(QStringLiteral("Liaisons:Curseur"), Procedure::Trace::Aucune);
        p.Etape(10, [&] { controle.DefinitValeur(valeur); });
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
