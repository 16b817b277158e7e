#pragma once
// A reader of RTF notes, in place of the rich-text control that showed them. It reads the groups and
// the common character and paragraph words of a document (bold, italic, underline, size, colour, font,
// alignment, line and tab breaks, 8-bit characters in the document's code page, Unicode characters) and
// leaves out everything else: the font, colour and style tables once read, the document's information,
// every ignorable destination, pictures and embedded objects (never started or decoded). It never
// writes RTF. A file that is not RTF is taken as plain text.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <vector>

class QTextDocument;

namespace richtext {

struct Format {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24; // \fs: the size in half points
    QColor colour;       // invalid: the default text colour
    QString font;        // the font table's face; empty: the default font
    bool operator==(const Format&) const = default;
};

enum class Alignment { Left, Centre, Right };

struct Run {
    QString text;
    Format format;
};

struct Paragraph {
    Alignment alignment = Alignment::Left;
    std::vector<Run> runs;
    QString text() const;
};

struct Document {
    bool rtf = false; // false: the bytes were not RTF and were read as plain text
    std::vector<Paragraph> paragraphs;
    // The paragraphs' text, one line each ("\n" between them; a line break inside a paragraph is "\n").
    QString text() const;
};

// Groups nested deeper than this are read as if their content were not there.
constexpr int MaxDepth = 64;

Document Read(const QByteArray& data);

// Replaces the text document's content by the document, with its formats.
void Fill(QTextDocument& target, const Document& document);

} // namespace richtext
