#pragma once
// A scan of a range of records along one key of one file of the main window's base: get greater or
// equal from a start key, then get next, until the end of the file, a returned key above the end bound
// (compared byte by byte in the code page), or a failed read (the database layer has reported it; a scan
// never reads the same record again without end).
//
// The file's position is shared by every caller of the database layer, so a handler run while the scan
// yields may move it (a song dropped on a cart reads the song file). After a yield the scan is put back
// on the last record it read (by that record's position, or, when the record is gone, on its kept key
// past the records of that key it has already read) before it reads on.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <cstdint>

class ParcoursCle {
public:
    ParcoursCle(int16_t fichier, int16_t noCle, QString appelant);

    // Reads the first record at or after the start key; true when one within the bound is in the record
    // buffer. An empty bound sets no end but the file's.
    bool Debut(const QString& debut, const QByteArray& borne);
    // Reads the next record; true when one within the bound is in the record buffer.
    bool Suivant();

    // The key of the record in the buffer.
    const QString& Cle() const { return cle_; }
    // The last read ended on a failure other than the end of the file.
    bool EnEchec() const { return echec_; }

private:
    bool Lit(int16_t operation, QString cle);
    bool Accepte();
    QString Position();
    bool Repositionne();

    int16_t fichier_;
    int16_t noCle_;
    QString appelant_;
    QByteArray borne_;
    QString cle_;
    bool echec_ = false;
    // The last record read (its position and key), the yields counted then, and the positions of the
    // records read that share its key.
    QString position_;
    int64_t cessions_ = 0;
    QSet<QString> positionsCle_;
};
