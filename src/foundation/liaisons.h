#pragma once
// Shows a control of controles.h in a Qt widget and carries the operator's changes back to it. The
// widget follows every change of the control (value, list, enabled, visible); the control's own event
// runs when the operator changes the widget, as it would in code.

#include "foundation/controles.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QAbstractButton;

// A password box: each character shown as "*" (the window system's own mask is a dot), or plain text.
void MasqueMotDePasse(QLineEdit* widget, bool masque = true);

void Lie(QCheckBox* widget, ControleCase& controle);
void Lie(QLineEdit* widget, ControleTexte& controle);
void Lie(QComboBox* widget, ControleCombo& controle);
void Lie(QListWidget* widget, ControleListe& controle);
void Lie(const QList<QAbstractButton*>& boutons, ControleOptions& controle);
