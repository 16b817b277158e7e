#pragma once
// The colour picker driven as the operator drives it: opened modally with a gesture run from its own
// loop, mouse presses and keystrokes synthesised on its controls.

#include "colour_picker/frm_color_picker.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

using Geste = std::function<void(FrmColorPicker&)>;

// Runs Init on the dialog; the gesture runs once the dialog is up, and "Annuler" ends it if the
// gesture left it open.
inline bool Ouvre(FrmColorPicker& f, int32_t initiale, int32_t& resultat, Geste geste) {
    QTimer::singleShot(0, &f, [&f, geste] {
        geste(f);
        if (f.isVisible()) f.cmdCancel_Click();
    });
    return f.Init(initiale, resultat, nullptr);
}

// The gesture runs on the next dialog that opens modally, wherever it is opened from.
inline void AuProchainDialogue(Geste geste) {
    QTimer::singleShot(0, qApp, [geste] {
        auto* f = qobject_cast<FrmColorPicker*>(QApplication::activeModalWidget());
        if (!f) return;
        geste(*f);
        if (f->isVisible()) f->cmdCancel_Click();
    });
}

inline void Souris(QWidget* cible, QEvent::Type type, QPointF position) {
    const Qt::MouseButtons boutons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, position, cible->mapToGlobal(position), bouton, boutons, Qt::NoModifier);
    QCoreApplication::sendEvent(cible, &e);
}

// A press and release at one place: a single click.
inline void Clic(QWidget* cible, QPointF position) {
    Souris(cible, QEvent::MouseButtonPress, position);
    Souris(cible, QEvent::MouseButtonRelease, position);
}

// Keystrokes into a box, which has the focus.
inline void Tape(QLineEdit* boite, const QString& texte, bool remplace = true) {
    boite->setFocus();
    if (remplace) boite->selectAll();
    for (QChar c : texte) {
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(boite, &appui);
    }
    if (texte.isEmpty() && remplace) {
        QKeyEvent efface(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(boite, &efface);
    }
}
