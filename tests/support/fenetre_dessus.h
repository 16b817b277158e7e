#pragma once
// A visible window kept on top, to check that a dialog steps it back while open and puts it back after.

#include "foundation/fenetres.h"
#include "support/doublures.h"

#include <QWidget>

class FenetreDessusTemoin {
public:
    // Shows the window on top and notes its mark while each scripted dialog is open (a test that
    // replaces Dialogues_().pendantQuestion afterwards gives that up).
    FenetreDessusTemoin() {
        fenetre.show();
        FeuillePremierPlan(&fenetre, -1);
        Dialogues_().pendantQuestion = [this](const auto&) { marquePendant = MarquePremierPlan(&fenetre); };
    }
    QString Marque() const { return MarquePremierPlan(&fenetre); }

    QWidget fenetre;
    QString marquePendant;
};
