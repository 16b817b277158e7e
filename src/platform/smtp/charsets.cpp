#include "platform/smtp/charsets.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace smtp {

namespace {

struct Charset {
    const char* mime;
    const char* iconv; // nullptr: written here (HZ)
};

// The list's captions, in order: "ISO", "Europe / Windows-1252", "Cyrrillic", "Arabic", "Baltic",
// "Greek", "Hebrew", "Unicode7", "Unicode8", "Cyrillic KOI8", "Cyrillic CP1251", "Cyrillic ISO",
// "Baltic ISO", "Chinese Traditionnal BIG5", "Chinese Simplified GB2312", "Chinese Simplified HZ",
// "Thai", "Japanese". The plain regional names take the Windows sets the stations' texts came from;
// the bare "Cyrrillic" takes KOI8-U so that it differs from the three named Cyrillic entries.
constexpr std::array<Charset, kCharsetCount> kCharsets{{
    {"iso-8859-1", "ISO-8859-1"},
    {"windows-1252", "WINDOWS-1252"},
    {"koi8-u", "KOI8-U"},
    {"windows-1256", "WINDOWS-1256"},
    {"windows-1257", "WINDOWS-1257"},
    {"windows-1253", "WINDOWS-1253"},
    {"windows-1255", "WINDOWS-1255"},
    {"utf-7", "UTF-7"},
    {"utf-8", "UTF-8"},
    {"koi8-r", "KOI8-R"},
    {"windows-1251", "WINDOWS-1251"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-4", "ISO-8859-4"},
    {"big5", "BIG5"},
    {"gb2312", "GB2312"},
    {"hz-gb-2312", nullptr},
    {"tis-620", "TIS-620"},
    {"iso-2022-jp", "ISO-2022-JP"},
}};

const Charset& At(int index) {
    return kCharsets[index >= 0 && index < kCharsetCount ? index : 0];
}

class Converter {
public:
    explicit Converter(const char* to) : cd_(iconv_open(to, "UTF-8")) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole text with the set's closing shift, or nothing when a character has no place in the set.
    std::optional<QByteArray> convert(const QByteArray& utf8) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(utf8.size() * 4 + 16, '\0');
        char* in = const_cast<char*>(utf8.constData());
        size_t inLeft = static_cast<size_t>(utf8.size());
        char* cursor = out.data();
        size_t outLeft = static_cast<size_t>(out.size());
        if (iconv(cd_, &in, &inLeft, &cursor, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
        if (iconv(cd_, nullptr, nullptr, &cursor, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
        out.truncate(static_cast<int>(cursor - out.data()));
        return out;
    }

private:
    iconv_t cd_;
};

// HZ (RFC 1843): GB2312 characters with their high bits cleared between "~{" and "~}", a "~" doubled;
// every line ends in ASCII mode.
std::optional<QByteArray> EncodeHz(const QString& text) {
    Converter gb("GB2312");
    if (!gb.ok()) return std::nullopt;
    QByteArray out;
    bool inGb = false;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            if (inGb) out += "~}";
            inGb = false;
            out += c == u'~' ? QByteArray("~~") : QByteArray(1, static_cast<char>(c));
            continue;
        }
        const std::optional<QByteArray> bytes = gb.convert(QString::fromUcs4(&c, 1).toUtf8());
        if (!bytes || bytes->size() != 2) return std::nullopt;
        if (!inGb) out += "~{";
        inGb = true;
        out += static_cast<char>(bytes->at(0) & 0x7f);
        out += static_cast<char>(bytes->at(1) & 0x7f);
    }
    if (inGb) out += "~}";
    return out;
}

} // namespace

QByteArray MimeCharsetName(int index) {
    return At(index).mime;
}

EncodedText EncodeText(const QString& text, int index) {
    const Charset& set = At(index);
    const QByteArray utf8 = text.toUtf8();
    std::optional<QByteArray> bytes;
    if (!set.iconv) {
        bytes = EncodeHz(text);
    } else {
        Converter converter(set.iconv);
        if (converter.ok()) bytes = converter.convert(utf8);
    }
    if (bytes) return {*bytes, set.mime};
    return {utf8, QByteArrayLiteral("utf-8")};
}

} // namespace smtp
