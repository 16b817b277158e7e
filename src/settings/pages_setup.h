#pragma once
// The pages of the settings window, each built on the store's controls, and the small makers of bound
// widgets they share. Every widget is named after its control ("Nom" or "Nom_index").

#include <QString>
#include <initializer_list>

class ControleCase;
class ControleCombo;
class ControleListe;
class ControleTexte;
class FrmSetup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

QWidget* PageGeneral(FrmSetup& s);
QWidget* PageComportement(FrmSetup& s);
QWidget* PageClavier(FrmSetup& s);
QWidget* PageAudio(FrmSetup& s);
QWidget* PageRecorder(FrmSetup& s);
QWidget* PageGPIO(FrmSetup& s);
QWidget* PageReseau(FrmSetup& s);
QWidget* PageAction(FrmSetup& s);
QWidget* PageLook(FrmSetup& s);
QWidget* PageFluxWeb(FrmSetup& s);
QWidget* PageBanques(FrmSetup& s);

// The audio page's level rows (pages_setup_niveaux.cpp): the output pipes' levels and digital outputs,
// the recorder's channel, levels and digital input; and the recorder control's format, quality and
// characteristics lists of the recorder page.
QGroupBox* CadreNiveauxSorties(FrmSetup& s);
QGroupBox* CadreNiveauxEntree(FrmSetup& s);
QGroupBox* CadreFormatEnregistreur(FrmSetup& s);

// "Nom" and, for an element of an array, "_" and its index.
QString NomControle(const char* nom, int index = -1);

QCheckBox* Case(ControleCase& c, const QString& nom, const QString& libelle = {});
QLineEdit* Texte(ControleTexte& c, const QString& nom);
// A box at least wide enough to show the model text whole (an address, its placeholder).
void LargeurPourTexte(QLineEdit* texte, const QString& modele);
QComboBox* Combo(ControleCombo& c, const QString& nom, bool editable = false);
// A list with the hint the operator reads when the pointer rests on it.
QComboBox* ComboAvecInfo(ControleCombo& c, const QString& nom, const QString& info);
// The record input's and pre-listen's device lists: as wide as the program's own device names.
QComboBox* ComboPeripherique(ControleCombo& c, const QString& nom);
QListWidget* Liste(ControleListe& c, const QString& nom);
QPushButton* Bouton(const QString& libelle, const QString& nom);
// A "..." button no wider than its caption needs, for a page whose rows stand several abreast.
QPushButton* BoutonPoints(const QString& nom);
QLabel* Etiquette(const QString& texte);
// A framed group with a grid inside.
QGroupBox* Cadre(const QString& titre, QGridLayout*& grille);
// The frames one under the other at the top of a tab's page, the room left below them.
QWidget* Colonne(std::initializer_list<QWidget*> cadres);
