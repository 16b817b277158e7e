#pragma once
// Shows the settings pages' own kinds of control (controles_setup.h) in Qt widgets, in the manner of
// foundation/liaisons.h, and makes any widget follow the enabled and visible state of a control.

#include "settings/controles_setup.h"

class QLabel;
class QPushButton;
class QSlider;
class QWidget;

// The widget takes the slot's colour as its background.
void Lie(QWidget* case_, ControleCouleur& controle);
// The slider and the text shown beside it (the text may be absent); moving the slider scrolls it.
void Lie(QSlider* curseur, QLabel* texte, ControleCurseur& controle);
// The button shows the control's caption; a click on it is the control's click.
void Lie(QPushButton* bouton, ControleBouton& controle);
// The label shows the control's text in its colour.
void Lie(QLabel* libelle, ControleLibelle& controle);
// The button shows the caption and the lit or the unlit picture.
void Lie(QPushButton* bouton, ControleBoutonLampe& controle);
// The widget is enabled and shown as the control is.
void Suit(QWidget* widget, Controle& controle);
