#pragma once
// The text tags of a Windows Media (ASF) file: the title and author of its content description and the
// string descriptors of its extended content description, kept as name and value entries.
// GetWMATags fills TagSon from them for the cart loader.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class Cls_WMATag {
public:
    // The value of the last entry whose name equals nom without regard to case; empty when none.
    QString TagByDescriptor(const QString& nom) const;
    // The names of the entries, in the order stored.
    QStringList TagDescriptors() const;
    int16_t TagCount() const { return compte_; }

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fichier) { fileName_ = fichier; }

    // Reads the file's tags into a new list of entries: true when the header was found and every
    // object read. It yields to the event loop after each header object.
    bool ReadWMATags();

private:
    void Stocke(const QString& nom, const QString& valeur);
    // A field of L bytes as its first (L - 2) / 2 UTF-16LE characters.
    static QString OctetsVersTexte(const QByteArray& octets);
    // 16 bytes as a GUID's text form; empty for a longer array.
    QString OctetsVersGuid(const QByteArray& octets);
    QString AccumuleTexte(const QString& texte, bool rendre);

    QString fileName_;
    int16_t compte_ = 0;
    QStringList entrees_;
    QString accumulateur_;
};

// Refills TagSon from a ".wma" file's tags; values are kept as they are.
void GetWMATags(const QString& fichier);
