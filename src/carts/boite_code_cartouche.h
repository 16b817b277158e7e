#pragma once
// Each cart's hidden mailbox: whatever wants a cart loaded writes a song code into it. A write that
// changes the text runs the change handler at once, inside the write: the empty text (or blanks)
// unloads the cart, "*" does nothing, "xxxxxxxx" takes an outside sound, anything else is a song code
// (cut or padded to 8) loaded from the catalogue.
//
// A write into the mailbox of a cart whose handler is still running (a handler yields to the event
// loop) is kept and handled once that run ends, so the row, the state, the bank entry and the mailbox
// always end up describing the last code written.

#include <QDateTime>
#include <QString>

// The text of cart i's mailbox (0 to 31).
QString LabelCartoucheCode(int indexCartouche);
// Writes the text; runs the handler when it differs from the text held.
void EcritLabelCartoucheCode(int indexCartouche, const QString& texte);
// The change handler, with the text the mailbox holds.
void LabelCartoucheCode_Change(int indexCartouche);
// True when the song in the song buffer is valid at the date (its two validity flags normalised on
// the way), as the mailbox asks before it loads a song.
bool TestValiditeDuMorceau(const QDateTime& dateReference);
// Every mailbox empty and idle, as at start.
void RemetBoitesCodeAZero();
