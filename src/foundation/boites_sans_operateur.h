#pragma once
// Boxes met by work that no one at the station asked for: a network command, a desk contact, a console
// button, a timer, the start-up. A station runs unattended for hours; a box that waits for a click there
// would stop the program (no datagram answered, no cart started) until someone comes. While such work
// runs, a box that only informs (an OK button alone) is logged and put in the incidents, left on the
// screen without waiting where there is a screen to show it, and answered OK at once. The record
// manager's report (Abort, Retry, Ignore) is met the same way and answered Ignore: the work goes on
// with the status the call gave, as after the operator's Ignore, and the next call may find the server
// back. A question still waits: its answer decides what happens next. A box that the operator's own
// click or key met waits as it always did.

#include <QString>
#include <functional>

// Marks the work it spans as started from outside; scopes nest.
class SansOperateur {
public:
    SansOperateur();
    ~SansOperateur();
    SansOperateur(const SansOperateur&) = delete;
    SansOperateur& operator=(const SansOperateur&) = delete;
};

// True inside a SansOperateur scope.
bool OperateurAbsent();

// True when a box of this style (BoutonsMsg) is met where no one waits for it and must not hold the
// program: one that only informs, or the record manager's report.
bool BoiteSansAttente(int boutons);

// The box that does not wait: one log line with the incidents, the box left on the screen. Answers OK,
// or Ignore for the report.
int AfficheBoiteSansAttente(const QString& invite, int boutons, const QString& titre);

// Closes the boxes left on the screen whose text `concerne` picks: what they said no longer holds.
void FermeBoitesSansAttente(const std::function<bool(const QString& texte)>& concerne);

// Where such a box is shown: a window left open on the screen, or a test's recorder.
class EcranSansAttente {
public:
    virtual ~EcranSansAttente() = default;
    // Shows the box without waiting for its click (the same text and title already shown are brought
    // to the front rather than shown twice); false when nothing can show it (no screen).
    virtual bool Affiche(const QString& texte, int style, const QString& titre) = 0;
    // Closes the boxes still shown whose text `concerne` picks.
    virtual void Ferme(const std::function<bool(const QString& texte)>& concerne) = 0;
};

EcranSansAttente& EcranSansAttenteCourant();
// Installs a double; nullptr puts the real screen back. The caller keeps ownership.
void InstalleEcranSansAttente(EcranSansAttente* ecran);
