#pragma once
// The tags of a sound file from outside the catalogue, read for the cart that loads it. TagSon holds
// what the last read gave; the cart loader takes its title and artist right after the call.
// The MPEG reader reads the 128-byte ID3v1 block at the end of the file, or only when that block is
// absent the ID3v2 tag at its start; with both, a title, artist or album that the block's 30 bytes cut
// is taken whole from the ID3v2 tag. A field of the ID3v1 block that is UTF-8 is read as UTF-8, any
// other as Windows-1252 characters; ID3v2 frames are found by their headers and each text is decoded by
// its encoding byte. The rules below work on byte values and the result is turned into text at the end;
// a text decoded from Unicode keeps every character it has, those the code page lacks included (the cart
// shows them; what stores them in the code page says what it cannot hold).

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

struct EnregTagSon {
    QString Titre;
    QString Artiste;
    QString Album;
    int16_t Annee = 0;
    QString Commentaire;
    uint8_t Piste = 0;   // ID3v1.1 track, 0 when none
    uint8_t Genre = 255; // ID3v1 genre byte, 255 when none
};

// The tags of the last file read; each read assigns it whole, once, at its end.
inline EnregTagSon TagSon;

// Refills TagSon from an MPEG file's tags (both ID3 versions despite the name).
void GetID3v1(const QString& fichier);

// One frame of an ID3v2 tag: its identifier, its second flag byte (0 in version 2.2) and its data, as
// far as the tag holds it.
struct TrameId3v2 {
    QByteArray Identifiant;
    uint8_t Drapeaux = 0;
    QByteArray Donnees;
};

// The frames of an ID3v2 tag's bytes (those after its 10-byte header), walked by their headers from the
// first one (past the extended header when the header's flags announce one) up to the padding or the
// tag's end; sizes are synchsafe in version 2.4 and whole in 2.3 and 2.2. A frame or an extended header
// that runs past the tag's end is reported: the frame keeps the bytes the tag holds and the walk stops.
QList<TrameId3v2> TramesId3v2(const QByteArray& tag, int version, uint8_t drapeauxEntete);

// The text of one ID3v2 frame: its bytes for an ISO-8859-1 frame, taken as Windows-1252 characters; the
// text itself for a frame decoded from UTF-16 or UTF-8, every character of it kept (Unicode true).
struct TexteId3v2 {
    QByteArray Octets;
    bool Unicode = false;
    QString Texte;
};

// The text of the first frame named identifiant, decoded by its encoding byte: ISO-8859-1 bytes are taken
// as they are (NUL bytes and FF FE pairs removed, spaces trimmed); UTF-16 with its byte-order mark,
// UTF-16BE and UTF-8 are decoded, every character kept, those the code page lacks included (NULs that
// end the last value dropped). Empty when the frame is absent, or in version 2.3 marked compressed or
// encrypted; an unknown encoding byte is reported and gives empty text.
TexteId3v2 GetID3v2(const QList<TrameId3v2>& trames, const QByteArray& identifiant, int version);

// A tag text read byte by byte, mended: UTF-8 French letters and two entities made Windows-1252,
// control and unreadable bytes blanked, empty when more than 15 % of it was unreadable.
QByteArray CorrigeTag(const QByteArray& texte);
// A text decoded from Unicode mended the same way, but only control characters count as unreadable there:
// its other characters are real ones, those the code page cannot hold included.
QString CorrigeTag(const QString& texte);

// A number read from the start of a text as the old BASIC's Val did: leading spaces skipped, stopping
// at the first character that cannot continue it, 0 when there is none.
double ValTexte(const QByteArray& texte);
