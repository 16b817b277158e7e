#pragma once
// The windows' census table (controles_fenetres.md) and what the census does with a widget: the rows
// read from the table, the widget driven as the operator would drive it, whether a handler listens to
// it, and the list of a window's named widgets by page (to bring the table up to date).

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QWidget;

// What the table expects of a control on the demo station after the start.
enum class EtatAttendu { Actif, Inactif, Cache };

// How the census tells that the control reaches its handler.
enum class GenreVerification {
    Aucune,   // a display: nothing to reach
    Signal,   // its change signal has a receiver (driving it would start what a test must not)
    Marque,   // driven, its handler marks the settings changed
    Trace,    // driven, the log shows the text
    Question, // driven, a question shows the text
};

struct LigneRecensement {
    QString fenetre;
    QString controle;
    QString elements; // "" for one control, "0-3", "5" or "0-1,4" for the elements of an array
    QString page;     // "Audio", "GPIO > Axia"; "-" for a window without tabs
    QString etat;     // "actif", "inactif", "cache", "0-1 actif; 2-3 inactif"; "absent: why"; "dessin: why"
    QString verification; // "marque", "signal", "trace Text", "question Text", "-"
    int ligneTable = 0;

    // A control that has no widget of its own on purpose, with the reason the table gives.
    bool LaisseDeCote() const;
    // The elements checked: -1 alone for a single control.
    QList<int> Index() const;
    // "Name" or "Name_index".
    QString NomObjet(int index) const;
    EtatAttendu Etat(int index) const;
    GenreVerification Verification() const;
    // The text that the trace or the question must show.
    QString Argument() const;
};

// The rows of the table; a row the census cannot read is returned with its fault in `faute`.
QList<LigneRecensement> LitRecensementFenetres(const QString& chemin, QStringList* fautes = nullptr);

// The widget of that name in the window itself (not in a window it owns), nullptr when none.
QWidget* ControleDeFenetre(QWidget* fenetre, const QString& nom);

// A menu entry of that name in a menu of the window, or in one of the program's pop-up menus; the
// menu's name in `menu`. nullptr when none.
QAction* EntreeDeMenu(QWidget* fenetre, const QString& nom, QString* menu);
// A handler listens to the entry's choice.
bool ActionConnectee(QAction* a);

// The widget driven once as the operator would: a button clicked, another item of a list chosen, a
// character typed, a slider moved a step, an item of a check list ticked or cleared. Nothing when it
// was driven, else why it could not be; `retour` then undoes it the same way (the previous item chosen
// again, the character taken back, the box clicked again), so that the next controls are found as the
// start left them.
QString Actionne(QWidget* w, std::function<void()>* retour = nullptr);
// Actionne's answer for a control that offers nothing else (a list of one item, the option already
// chosen): it cannot change, so the census only asks whether a handler listens to it.
extern const QString SansAutreChoix;
// A handler listens to the widget's change signal.
bool SignalConnecte(QWidget* w);

// The window's named widgets, by page, one a line "page | name | class | enabled | shown".
void EcritWidgetsNommes(QWidget* fenetre, const QString& chemin);
// A picture of each page of the window's tabs (of the first tab widget, and of the tabs on its pages),
// in the folder, named after the window and the page, for a person to look at.
void CapturePages(QWidget* fenetre, const QString& dossier);
