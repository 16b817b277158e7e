#pragma once
// A scan of a range of records along one key of one file of the main window's base: get greater or
// equal from a start key, then get next, until the end of the file, a returned key above the end bound
// (compared byte by byte in the code page), or a failed read (the database layer has reported it; a scan
// never reads the same record again without end).
//
// The scan reads through a position block of its own on the file (BlocParcoursBTr): what the handlers
// run while it yields do with the file (a song dropped on a cart reads the songs file) leaves its place
// where it was, and another program's changes meanwhile are met as they stand. The key is kept from one
// read to the next as the record manager hands it back, in the code page's bytes.
//
// Where the file has no block of its own to give (this program did not open it itself, or a second open
// was refused), the scan reads through the station's block, which others move: after a yield it is put
// back on the last record it read (by that record's position, or, when the record is gone, on its kept
// key past the records of that key it has already read) before it reads on.

#include "catalogue/annonces_btr.h"
#include "catalogue/bloc_parcours.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>

class ParcoursCle {
public:
    ParcoursCle(int16_t fichier, int16_t noCle, QString appelant);

    // Reads the first record at or after the start key; true when one within the bound is in the record
    // buffer. An empty bound sets no end but the file's. `finAnnoncee`, for a walk that ends by a test of
    // its own (the title key's prefix, without regard to case): where it will have ended at the latest,
    // a key buffer's start as the record manager's hint takes it (AnnonceJusqua); when empty, the bound.
    bool Debut(const QString& debut, const QByteArray& borne, const QByteArray& finAnnoncee = {});
    // Debut's arguments told before it, while the caller has other work to do first: a hint, after which
    // Debut reads as it would have (on a catalogue server its first batch may be on its way already).
    void Annonce(const QString& debut, const QByteArray& borne, const QByteArray& finAnnoncee = {});
    int16_t NoCle() const { return noCle_; }
    // Reads the next record; true when one within the bound is in the record buffer.
    bool Suivant();

    // The key of the record in the buffer, as a text and as the code page's bytes.
    QString Cle() const;
    const QByteArray& CleOctets() const { return cle_; }
    // The last read ended on a failure other than the end of the file.
    bool EnEchec() const { return echec_; }
    // The records the walk has read ahead and will most likely read next, each handed out once: the record
    // manager's hint (annonces_btr.h), empty on SQLite; each whole, or its bytes from `debut` on, that
    // many of them.
    std::vector<std::string> LuesDAvance(size_t debut = 0, size_t longueur = std::string::npos) {
        return LuesDAvanceBTr(bloc_.Bloc(), debut, longueur);
    }

private:
    bool Lit(int16_t operation);
    bool Termine(int16_t statut);
    bool Accepte();
    QString Position();
    bool Repositionne();

    int16_t fichier_;
    int16_t noCle_;
    QString appelant_;
    BlocParcoursBTr bloc_;
    QByteArray borne_;
    QByteArray cle_;
    bool echec_ = false;
    // Through the station's block only: the last record read (its position and key), the yields
    // counted then, and the positions of the records read that share its key.
    QString position_;
    int64_t cessions_ = 0;
    QSet<QString> positionsCle_;
};

// The sound records of the songs that a walk of the songs file has read ahead (those `garde` keeps, every
// one without it), announced to the record manager: each row listed reads its song's by the song's code.
// A hint: the reads and what they answer stay as they are.
void AnnonceSonsLusDAvance(ParcoursCle& parcours, const std::function<bool(const std::string&)>& garde = {});

// The present as a walk's validity tests read it: the clock read at the first test and again after a
// yield once a second has gone by since it was read, not at each record. The tests look at the day and
// the hour; a reading of the system's local time costs microseconds (the C library looks at the time
// zone's file each time), and a walk lasts well under a millisecond from one yield to the next.
class PresentParcours {
public:
    const QDateTime& Maintenant();

private:
    QDateTime valeur_;
    int64_t cessions_ = -1;
    int64_t tick_ = 0;
};
