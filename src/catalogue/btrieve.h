#pragma once
// The one entry of every database call apart from the opening of the files. The caller sets the
// operation, key, key number and file in AppelBTr (and the file's record buffer for an insert or
// update), calls BTRieve with them, and reads AppelBTr.Statut and the record buffer.
//
// A busy record, file or transaction is waited for and the call repeated; a key number changed under a
// get next is read again by get equal; an unexpected status is reported (BTrErreur) and handed back.
// Statuses 4, 5 and 9 come back in silence, and so does 43 on a get direct (the record at that position
// has been deleted since its position was taken).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// True when a call of that operation hands the status back without a report of its own (a key not
// found, a duplicate key, the end of the file, a record deleted under a get direct); an insert or an
// update reports all but the duplicate key.
bool StatutRenduSansRapport(int16_t operation, int16_t statut);

// Reports the last call's status (BTrErreur) when that call handed it back without a report: for a
// caller to which it is a failure, while the other failures stay reported once. True when the report
// ended the program.
bool BTrErreurSansRapport(int16_t base, int16_t fichier, const QString& cle, const QString& source = {});

// base 0 to 3; station 1 to 10 (below 1 counts as 1); appelant: "Module:Procedure", nested callers
// joined by ">", empty to keep the call out of the history. The key buffer is the caller's own: it
// comes back holding the key of the record found.
void BTRieve(int16_t base, int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int32_t station,
             const QString& appelant);

// The same call on the main window's base slot (BaseCourante); returns the status.
int16_t BTRieveBase(int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int32_t station,
                    const QString& appelant);

// The same call on a position block of the caller's own (a walk's, BlocParcoursBTr); nullptr: the
// station's block of the file.
void BTRieve(int16_t base, int16_t operation, QString& cle, int16_t noCle, int16_t fichier, int32_t station,
             const QString& appelant, QByteArray* bloc);

// The same call with the key in the code page's bytes, handed over and kept as they come back, without a
// conversion either way: a walk's key from one read to the next, a code read from a record. The history
// shows such a key as the text of those bytes.
void BTRieve(int16_t base, int16_t operation, QByteArray& cle, int16_t noCle, int16_t fichier,
             int32_t station, const QString& appelant, QByteArray* bloc = nullptr);
int16_t BTRieveBase(int16_t operation, QByteArray& cle, int16_t noCle, int16_t fichier, int32_t station,
                    const QString& appelant, QByteArray* bloc = nullptr);

// The update of a record just read by get equal on key `noCle` with the key text `cle`, whose change
// (an increment: a count, a total) `change` makes on the file's record buffer: applied and written;
// when another station changed the record since it was read, it is read again as it now stands and the
// change applied again, a bounded number of times, so that two stations' counts both go in. Only an
// update that still meets another's change then is said. The last call's status (the read's when a
// read again fails).
int16_t MetAJourIncrement(int16_t base, int16_t fichier, const QString& cle, int16_t noCle, int32_t station,
                          const QString& appelant, const std::function<void()>& change);
