#pragma once
// The tags of a sound file from outside the catalogue, read for the cart that loads it. TagSon holds
// what the last read gave; the cart loader takes its title and artist right after the call.
// The MPEG reader reads the 128-byte ID3v1 block at the end of the file, or only when that block is
// absent the ID3v2 tag at its start. Every byte of a tag is one Windows-1252 character: the rules below
// work on byte values and the result is turned into text at the end.

#include <QByteArray>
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

// The text of the first frame named identifiant in an ID3v2 tag's bytes, or empty. offsetLongueur is
// where the one size byte used lies from the identifier, offsetTexte where the text starts; version 3
// frames marked compressed or encrypted give empty text. Never reads outside the tag.
QByteArray GetID3v2(const QByteArray& tag, const QByteArray& identifiant, int offsetLongueur, int offsetTexte,
                    int version);

// A tag text read byte by byte, mended: UTF-8 French letters and two entities made Windows-1252,
// control and unreadable bytes blanked, empty when more than 15 % of it was unreadable.
QByteArray CorrigeTag(const QByteArray& texte);

// A number read from the start of a text as the old BASIC's Val did: leading spaces skipped, stopping
// at the first character that cannot continue it, 0 when there is none.
double ValTexte(const QByteArray& texte);
