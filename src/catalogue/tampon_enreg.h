#pragma once
// A database record as the program holds it: the byte image that the record manager stores, read and
// written field by field. Text fields are Windows-1252 bytes of a fixed width (a shorter text is
// blank-filled on the right, a longer one cut); numbers are little-endian binary values, a 16-bit one at
// an even offset, a 32-bit one at an offset divisible by 4, with alignment bytes between. Positions are
// counted from 1, as the record layouts give them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <span>
#include <utility>
#include <variant>
#include <vector>

// A text field, or `nombre` text fields of the same width side by side (index from 0).
struct ChampTexte {
    int position;
    int largeur;
    int nombre = 1;
};
struct ChampEntier16 {
    int position;
    int nombre = 1;
};
struct ChampEntier32 {
    int position;
};
struct ChampReel32 {
    int position;
};
// Bytes skipped so that the number after them is aligned: zero in every image the program writes.
struct ChampAlignement {
    int position;
    int largeur;
};

using ChampQuelconque = std::variant<ChampTexte, ChampEntier16, ChampEntier32, ChampReel32, ChampAlignement>;

// First byte (from 1) and byte count of a field, arrays included.
int PositionChamp(const ChampQuelconque& champ);
int LargeurChamp(const ChampQuelconque& champ);

class TamponEnreg {
public:
    // tailleStockee: the image the record type makes; longueurEnregistrement: the bytes of one stored
    // record. The buffer holds the larger of the two, so that a read of a whole record always fits.
    // Every field of the layout, alignment bytes included; empty for a file whose fields the program
    // never reads.
    TamponEnreg(int tailleStockee, int longueurEnregistrement,
                std::span<const ChampQuelconque> disposition = {});
    virtual ~TamponEnreg() = default;
    TamponEnreg(const TamponEnreg&) = default;
    TamponEnreg& operator=(const TamponEnreg&) = default;

    int TailleStockee() const { return tailleStockee_; }
    int LongueurEnregistrement() const { return longueur_; }
    std::span<const ChampQuelconque> Disposition() const { return disposition_; }

    // The image: the record's bytes first, then what the buffer keeps beyond the stored record.
    QByteArray& Image() { return image_; }
    const QByteArray& Image() const { return image_; }
    // Puts a record's bytes at the start of the image; bytes beyond them keep their values.
    void ChargeImage(const QByteArray& octets);
    // Zeroes the alignment bytes, as the image of a record to write has them.
    void NettoieAlignements();
    // Every text field blank, every number and alignment byte zero.
    void Vide();

    QString Lit(ChampTexte champ, int index = 0) const;
    // The field's bytes in the image, in the code page, without a text made of them.
    QByteArrayView Octets(ChampTexte champ, int index = 0) const;
    void Ecrit(ChampTexte champ, const QString& texte);
    void Ecrit(ChampTexte champ, int index, const QString& texte);
    // The numeric value of a text field (its leading number; blank or empty reads 0).
    double LitNombre(ChampTexte champ, int index = 0) const;
    // A whole number written in decimal digits filled on the left with "0" to the field's width (a
    // number too wide keeps its rightmost digits).
    void EcritNombre(ChampTexte champ, int64_t valeur, int index = 0);

    int16_t Lit(ChampEntier16 champ, int index = 0) const;
    void Ecrit(ChampEntier16 champ, int16_t valeur, int index = 0);
    int32_t Lit(ChampEntier32 champ) const;
    void Ecrit(ChampEntier32 champ, int32_t valeur);
    float Lit(ChampReel32 champ) const;
    void Ecrit(ChampReel32 champ, float valeur);

    // Raw bytes of the image from a position (from 1): what the layouts call characters n to m of a field.
    QString Caracteres(int position, int largeur) const;
    void EcritCaracteres(int position, int largeur, const QString& texte);

private:
    int Decalage(int position, int largeur) const;

    int tailleStockee_;
    int longueur_;
    std::span<const ChampQuelconque> disposition_;
    // The alignment bytes of the layout (offset, count), found once: they are cleared at every call.
    std::vector<std::pair<int, int>> alignements_;
    QByteArray image_;
};
