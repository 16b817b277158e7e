#pragma once
// Message boxes put in front of the operator, and the numbered messages: fixed texts for error and
// information numbers, with a fixed rule for the icon and the title. Every box is brought to the
// foreground with the windows kept on top stepped back around it; prompt and title are trimmed.
// Nothing here writes an entry trace; only a box that does not wait logs. A box that cannot be shown
// answers 0.

#include <QString>
#include <cstdint>

// The plain box: buttons and icon as BoutonsMsg, the answer as ReponseMsg. An informing box met by work
// started from outside does not wait (boites_sans_operateur.h).
int MessageBoiteSimple(const QString& invite, int boutons, const QString& titre);

// How many boxes wait for the operator's answer now (nested inside one another's wait). Work that a
// box holds may let other work run meanwhile: the box's wait is the event loop's.
int BoitesEnAttente();

// The box with a default title: a blank title becomes the caption of the window that has, or last
// had, the focus, and is handed back through titreRetour when given.
int MessageBoite(const QString& invite, int boutons, const QString& titre, QString* titreRetour = nullptr);

// The text of a numbered message around its argument text; "Err:<n> inconnue" for a number without
// a row.
QString TexteMessageNumerote(int32_t numero, const QString& texte);

// Shows a numbered message. The argument text is made printable and trimmed; a source beginning with
// "(Source:" is added on a line of its own under the error title, a blank source gives the error
// title, any other source is the title; a detail adds "(detail)" on a new line; silencieux -1 shows
// nothing.
void AfficheMessageNumero(int32_t numero, const QString& texte, const QString& source, int16_t silencieux = 0,
                          const QString& detail = {});
void AfficheMessage(int32_t numero, const QString& texte, const QString& source, int16_t silencieux,
                    const QString& detail);

// The title of the numbered error messages: "Erreur: " + the version tag + the version text.
QString TitreErreurMessage();
