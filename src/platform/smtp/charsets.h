#pragma once
// The character sets of the mail control, by the index that the mail window's list gives (0 to 17),
// and the conversion of texts into them with iconv. A text that the chosen set cannot carry goes as
// UTF-8, so that nothing the operator typed is lost.

#include <QByteArray>
#include <QString>

namespace smtp {

constexpr int kCharsetCount = 18;

// The MIME name of the set at the index; an index outside the table names set 0.
QByteArray MimeCharsetName(int index);

struct EncodedText {
    QByteArray bytes;
    QByteArray charset; // the MIME name of the set the bytes are in
};

// The text in the index's set, or in UTF-8 when that set cannot carry it.
EncodedText EncodeText(const QString& text, int index);

} // namespace smtp
