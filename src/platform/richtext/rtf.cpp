/*
 * Turns the bytes of a note into paragraphs of formatted runs and puts these into a QTextDocument.
 * Read hands data with an RTF header to a Reader and decodes everything else as plain text, so
 * both ways end in the same Document. The Reader goes over the bytes once: braces save and restore
 * the formatting state, control words change it, and text bytes gather in a buffer that must be
 * flushed before the format changes. Fill works from the finished Document alone.
 */
#include "platform/richtext/rtf.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>

namespace richtext {

namespace {

// What the text of a group is: shown, read into a table, or left out.
enum class Destination { Text, FontTable, ColourTable, Skipped };

// A group starts with a copy of this and its closing brace brings the outer copy back, so a
// destination set inside a group, such as the font table, ends with that group.
struct State {
    Format format;
    Alignment alignment = Alignment::Left;
    Destination destination = Destination::Text;
    int uc = 1; // characters that stand in for each \u
};

// Reads one document; each member is one part of the grammar.
class Reader {
public:
    explicit Reader(const QByteArray& data) : data_(data) { SetCodePage(1252); }

    Document Run() {
        document_.rtf = true;
        while (pos_ < data_.size())
            Step();
        FlushBytes();
        // Text after the last \par still makes a paragraph, but a closing \par adds no empty one:
        // "a\par b" gives two paragraphs, "a\par" one.
        if (!paragraph_.runs.empty()) EndParagraph();
        return std::move(document_);
    }

private:
    void Step() {
        const char c = data_[pos_++];
        switch (c) {
        case '{':
            FlushBytes();
            OpenGroup();
            break;
        case '}':
            FlushBytes();
            CloseGroup();
            break;
        case '\\':
            Control();
            break;
        case '\r':
        case '\n':
            break;
        default:
            Byte(c);
            break;
        }
    }

    // Beyond the bound, groups are only counted: their content is left out.
    void OpenGroup() {
        skip_ = 0;
        if (int(stack_.size()) > MaxDepth) {
            ++excess_;
            return;
        }
        stack_.push_back(state_);
        // The 65th open group is still pushed, so that its brace restores the state, but it is
        // skipped. The 66th and deeper only raise excess_, which CloseGroup runs down before it
        // pops again.
        if (int(stack_.size()) > MaxDepth) state_.destination = Destination::Skipped;
    }

    void CloseGroup() {
        if (excess_ > 0) {
            --excess_;
            return;
        }
        if (stack_.empty()) return;
        state_ = stack_.back();
        stack_.pop_back();
        skip_ = 0;
    }

    void Control() {
        if (pos_ >= data_.size()) return;
        const char c = data_[pos_];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Word();
        ++pos_;
        switch (c) {
        case '\'':
            return Hex();
        case '\\':
        case '{':
        case '}':
            return Byte(c);
        // Set before the word that follows is read, so Apply drops that word and what comes after
        // it up to the closing brace.
        case '*':
            state_.destination = Destination::Skipped;
            return;
        case '~':
            return Character(QChar(0x00A0));
        case '_':
            return Character(QChar('-'));
        case '\r':
        case '\n':
            return Break();
        default:
            return; // \- and unknown symbols show nothing
        }
    }

    void Word() {
        const qsizetype start = pos_;
        while (pos_ < data_.size() && std::isalpha(static_cast<unsigned char>(data_[pos_])))
            ++pos_;
        const QByteArray word = data_.mid(start, pos_ - start);
        std::optional<int> parameter;
        const qsizetype digits = pos_;
        if (pos_ < data_.size() && data_[pos_] == '-') ++pos_;
        while (pos_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[pos_])))
            ++pos_;
        // A minus sign without digits is no parameter: the position goes back and the "-" is read
        // as text. At most ten characters are converted, and toInt gives 0 when they overflow an
        // int.
        if (pos_ > digits && !(pos_ == digits + 1 && data_[digits] == '-'))
            parameter = data_.mid(digits, pos_ - digits).left(10).toInt();
        else
            pos_ = digits;
        if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
        Apply(word, parameter);
    }

    void Apply(const QByteArray& w, std::optional<int> n) {
        // The bytes gathered so far belong to the old format: in "a\b c" the "a" must be appended
        // before bold is set.
        FlushBytes();
        // A control word stands for one of the characters that follow a \u.
        if (skip_ > 0 && w != "u") {
            --skip_;
            return;
        }
        // A word without a number counts as 1, so \b switches bold on and \b0 switches it off.
        const int value = n.value_or(1);
        // The raw bytes may contain braces and backslashes, so they are jumped over even in a
        // skipped group; this test has to stay ahead of the next one.
        if (w == "bin") {
            pos_ = std::min(data_.size(), pos_ + std::max(0, value));
            return;
        }
        if (state_.destination == Destination::Skipped) return;
        Format& f = state_.format;
        if (w == "fonttbl")
            state_.destination = Destination::FontTable;
        else if (w == "colortbl") {
            state_.destination = Destination::ColourTable;
            colour_ = QColor();
        } else if (w == "stylesheet" || w == "info" || w == "pict" || w == "object" || w == "header" ||
                   w == "footer" || w == "headerl" || w == "headerr" || w == "footerl" || w == "footerr" ||
                   w == "footnote" || w == "listtable" || w == "listoverridetable" || w == "rsidtbl")
            state_.destination = Destination::Skipped;
        else if (w == "ansicpg")
            SetCodePage(value);
        else if (state_.destination == Destination::ColourTable)
            ColourWord(w, value);
        else if (state_.destination == Destination::FontTable) {
            // Tested ahead of the text words, so that \f here names the entry being defined, while
            // in text it selects a font already read.
            if (w == "f") fontNumber_ = value;
        } else if (w == "par")
            Break();
        else if (w == "line")
            Character(QChar('\n'));
        else if (w == "tab")
            Character(QChar('\t'));
        else if (w == "emdash")
            Character(QChar(0x2014));
        else if (w == "endash")
            Character(QChar(0x2013));
        else if (w == "bullet")
            Character(QChar(0x2022));
        else if (w == "lquote")
            Character(QChar(0x2018));
        else if (w == "rquote")
            Character(QChar(0x2019));
        else if (w == "ldblquote")
            Character(QChar(0x201C));
        else if (w == "rdblquote")
            Character(QChar(0x201D));
        else if (w == "pard")
            state_.alignment = Alignment::Left;
        else if (w == "plain")
            f = Format{};
        else if (w == "b")
            f.bold = value != 0;
        else if (w == "i")
            f.italic = value != 0;
        else if (w == "ul")
            f.underline = value != 0;
        else if (w == "ulnone")
            f.underline = false;
        else if (w == "fs")
            f.halfPoints = value > 0 ? value : 24;
        else if (w == "cf")
            f.colour = value >= 0 && value < int(colours_.size()) ? colours_[size_t(value)] : QColor();
        else if (w == "f")
            f.font = fonts_.value(value);
        else if (w == "ql")
            state_.alignment = Alignment::Left;
        else if (w == "qc")
            state_.alignment = Alignment::Centre;
        else if (w == "qr")
            state_.alignment = Alignment::Right;
        else if (w == "uc")
            state_.uc = std::max(0, value);
        else if (w == "u") {
            Character(QChar(char16_t(value < 0 ? value + 65536 : value)));
            skip_ = state_.uc;
        }
    }

    // The colour table: entries end at ";"; an entry without components (often the first) is the
    // default text colour.
    void ColourWord(const QByteArray& w, int value) {
        // The first component makes the entry valid and black, so an entry with only \red255 has
        // green and blue at 0.
        if ((w == "red" || w == "green" || w == "blue") && !colour_.isValid()) colour_ = QColor(0, 0, 0);
        if (w == "red") colour_.setRed(std::clamp(value, 0, 255));
        if (w == "green") colour_.setGreen(std::clamp(value, 0, 255));
        if (w == "blue") colour_.setBlue(std::clamp(value, 0, 255));
    }

    void Hex() {
        if (pos_ + 2 > data_.size()) {
            pos_ = data_.size();
            return;
        }
        bool ok = false;
        const int byte = data_.mid(pos_, 2).toInt(&ok, 16);
        pos_ += 2;
        if (ok) Byte(char(byte));
    }

    // A byte of text in the code page, kept until a character of another kind comes.
    void Byte(char c) {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (state_.destination == Destination::Skipped) return;
        if (state_.destination == Destination::ColourTable) {
            if (c == ';') {
                // The table ";\red255\green0\blue0;" stores an invalid colour at index 0 and red
                // at 1, so \cf0 means the default colour and \cf1 red.
                colours_.push_back(colour_);
                colour_ = QColor();
            }
            return;
        }
        // The decoder keeps its state between calls, so a double-byte character in a name survives
        // being decoded one byte at a time.
        if (state_.destination == Destination::FontTable) {
            if (c == ';') {
                fonts_.insert(fontNumber_, fontName_.trimmed());
                fontName_.clear();
            } else
                fontName_ += Decode(QByteArray(1, c));
            return;
        }
        bytes_ += c;
    }

    void FlushBytes() {
        if (bytes_.isEmpty()) return;
        Append(Decode(bytes_));
        bytes_.clear();
    }

    void Character(QChar c) {
        FlushBytes();
        if (state_.destination != Destination::Text) return;
        Append(QString(c));
    }

    // Extends the last run while the format is unchanged, so a control word that changes nothing
    // splits no text.
    void Append(const QString& text) {
        // Inside the class the name Run means the method, so the type has to be written with
        // "struct".
        std::vector<struct Run>& runs = paragraph_.runs;
        if (!runs.empty() && runs.back().format == state_.format)
            runs.back().text += text;
        else
            runs.push_back({text, state_.format});
        paragraph_.alignment = state_.alignment;
    }

    void Break() {
        FlushBytes();
        if (state_.destination != Destination::Text) return;
        // An empty paragraph never went through Append and gets its alignment here.
        paragraph_.alignment = state_.alignment;
        EndParagraph();
    }

    void EndParagraph() {
        document_.paragraphs.push_back(std::move(paragraph_));
        paragraph_ = {};
    }

    QString Decode(const QByteArray& bytes) {
        if (decoder_.isValid()) return decoder_.decode(bytes);
        return QString::fromLatin1(bytes);
    }

    void SetCodePage(int page) {
        QStringDecoder decoder(QStringLiteral("windows-%1").arg(page).toLatin1().constData());
        // A page that Qt has no converter for falls back to windows-1252; if that is missing too,
        // Decode reads the bytes as Latin-1.
        decoder_ = decoder.isValid() ? std::move(decoder) : QStringDecoder("windows-1252");
    }

    const QByteArray& data_;
    qsizetype pos_ = 0;
    State state_;
    std::vector<State> stack_;
    qsizetype excess_ = 0;
    int skip_ = 0;
    QByteArray bytes_;
    QStringDecoder decoder_;
    QHash<int, QString> fonts_;
    int fontNumber_ = 0;
    QString fontName_;
    std::vector<QColor> colours_;
    QColor colour_;
    Paragraph paragraph_;
    Document document_;
};

bool IsRtf(const QByteArray& data) {
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i])))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

Document PlainText(const QByteArray& data) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    // The error state comes from the decoding above. One malformed sequence makes the whole file
    // count as windows-1252, so the two encodings are never mixed.
    if (utf8.hasError()) text = QStringDecoder("windows-1252").decode(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Document document;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        Paragraph p;
        if (!line.isEmpty()) p.runs.push_back({line, Format{}});
        document.paragraphs.push_back(std::move(p));
    }
    // A final newline ends a line instead of beginning another: "a\n" gives one paragraph, "a\n\n"
    // two, and empty data none.
    if (!document.paragraphs.empty() && document.paragraphs.back().runs.empty())
        document.paragraphs.pop_back();
    return document;
}

Qt::Alignment QtAlignment(Alignment a) {
    switch (a) {
    case Alignment::Centre:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

QTextCharFormat QtFormat(const Format& f) {
    QTextCharFormat q;
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline);
    q.setFontPointSize(f.halfPoints / 2.0);
    // Without a colour or a face the property stays unset, which leaves the choice to the target
    // document's defaults.
    if (f.colour.isValid()) q.setForeground(f.colour);
    if (!f.font.isEmpty()) q.setFontFamilies({f.font});
    return q;
}

} // namespace

QString Paragraph::text() const {
    QString t;
    for (const Run& r : runs)
        t += r.text;
    return t;
}

QString Document::text() const {
    QStringList lines;
    for (const Paragraph& p : paragraphs)
        lines << p.text();
    return lines.join(QLatin1Char('\n'));
}

Document Read(const QByteArray& data) {
    if (!IsRtf(data)) return PlainText(data);
    return Reader(data).Run();
}

void Fill(QTextDocument& target, const Document& document) {
    target.clear();
    QTextCursor cursor(&target);
    // A cleared document still has one empty block, which the first paragraph takes over;
    // inserting a block for it would leave an empty line on top.
    bool first = true;
    for (const Paragraph& p : document.paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(QtAlignment(p.alignment));
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        for (const Run& r : p.runs) {
            QString text = r.text;
            // insertText would start a new block at "\n"; the line separator keeps the break
            // inside the paragraph.
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, QtFormat(r.format));
        }
    }
}

} // namespace richtext
