#pragma once
// The station's files, records and datagrams are in the Windows-1252 code page; the program works in
// Unicode. Every conversion between the two goes through these functions.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

// Unicode text to Windows-1252 bytes. A character the code page cannot hold becomes '?'.
QByteArray VersCp1252(const QString& texte);

// Windows-1252 bytes to Unicode. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the control characters of the same value, so that a round trip keeps them.
QString DepuisCp1252(const QByteArray& octets);
QString DepuisCp1252(QByteArrayView octets);

// Text of a file that may have been written by a newer editor: valid UTF-8 is read as UTF-8,
// anything else as Windows-1252.
QString DepuisFichierTexte(const QByteArray& octets);

// Code of one character in the code page, or -1 when the page has none.
int CodeCp1252(QChar c);

// The characters of a text that the code page cannot hold, each once, in the order they first stand; a
// character beyond 16 bits (an emoji) is one character, its two halves together.
QStringList HorsCp1252(const QString& texte);

// Those characters as an operator reads them in a message, joined by commas: each between « » and its
// code ("« Ω » U+03A9"), the code alone for one that shows nothing by itself (a joiner, a combining
// accent, a variation selector). The codes read the same in a file of the code page.
QString CaracteresLisibles(const QStringList& caracteres);

// A text looked for without regard to case, as QString::contains(texte, Qt::CaseInsensitive) looks for it
// (Qt's case folding), in a field's code-page bytes with the blanks around it left out: what a search
// through every title of a catalogue asks of each, without a text made of each.
class MotifSansCasseCp1252 {
public:
    explicit MotifSansCasseCp1252(const QString& motif);
    bool DansSansBlancs(QByteArrayView octets) const;

private:
    QString motif_;
    std::vector<char16_t> plie_;
    bool parQt_ = false;
};
