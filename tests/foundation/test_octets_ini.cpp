// The bytes an INI write gives back: the file's mark, encoding and line ends kept, every line it does
// not change kept byte for byte, whatever the file holds.

#include "foundation/octets_ini.h"
#include "support/impression_qt.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// No WriteBom flag is given, so the bytes come without a mark; Le and Be put it in front, and a
// case that needs bare UTF-16 for a tail calls this directly. encode() hands back a deferred
// result that refers to enc, and the QByteArray return type makes the conversion run while enc is
// still alive.
QByteArray Utf16(const QString& texte, QStringConverter::Encoding e) {
    QStringEncoder enc(e, QStringEncoder::Flag::Stateless);
    return enc.encode(texte);
}

// Gives a whole little-endian file, mark included: "[A]" becomes FF FE 5B 00 41 00 5D 00.
// Appending a second Le() to it would put a mark in the middle of the text.
QByteArray Le(const QString& t) {
    return "\xff\xfe" + Utf16(t, QStringConverter::Utf16LE);
}
QByteArray Be(const QString& t) {
    return "\xfe\xff" + Utf16(t, QStringConverter::Utf16BE);
}

// One edit of one key: avant is the file before it, apres the exact bytes expected after it.
struct CasEdition {
    const char* nom;
    QByteArray avant;
    QString section;
    QString cle;
    QString valeur;
    QByteArray apres;
};

// GoogleTest finds this by the type's namespace and prints the case name in place of the raw bytes
// of the struct.
void PrintTo(const CasEdition& c, std::ostream* os) {
    *os << c.nom;
}

// A file edited by hand over the years: odd blanks, comments, mixed case, blank lines, code-page bytes
// above 0x7F, a line with LF alone and one with CR alone, no end on the last line.
const QByteArray kUsee = "; R\xe9glages \x80 \x9f\xff\r\n"
                         "\r\n"
                         "[ General ]\r\n"
                         "  NoStation =  1  \r\n"
                         "NOM=Studio \xc3\x82\r\n"
                         ";Ancienne=\xa0\r\n"
                         "\r\n"
                         "[look]\n"
                         "Couleur=12\r"
                         "Police = Arial";

class EditionIni : public ::testing::TestWithParam<CasEdition> {};

TEST_P(EditionIni, ChangesOnlyTheLinesOfTheKey) {
    const CasEdition& c = GetParam();
    // EditeIni takes a list of edits; each case passes a single section, key and value.
    EXPECT_EQ(EditeIni(c.avant, {{c.section, c.cle, c.valeur}}), c.apres);
}

// A replaced line is written anew as key=value, without its old blanks but with the file's own
// spelling of the key: "nostation" gives "NoStation=2". An added key goes after the last line of
// its section that is not blank, comments included, so it lands before the blank line that
// precedes [look]. A new section gets a blank line before it, except in an empty file. Without a
// mark the text is taken as code page even when its bytes would pass for UTF-8, and a character it
// lacks becomes "?". The length 16 is needed because a plain literal would stop at its first zero
// byte.
INSTANTIATE_TEST_SUITE_P(
    Octets, EditionIni,
    ::testing::Values(
        CasEdition{"key_replaced_in_place", kUsee, "general", "nostation", "2",
                   QByteArray(kUsee).replace("  NoStation =  1  \r\n", "NoStation=2\r\n")},
        CasEdition{"key_added_to_a_section", kUsee, "GENERAL", "Titre", QStringLiteral("Été"),
                   QByteArray(kUsee).replace(";Ancienne=\xa0\r\n", ";Ancienne=\xa0\r\nTitre=\xc9t\xe9\r\n")},
        CasEdition{"lone_cr_line_replaced", kUsee, "Look", "couleur", "7",
                   QByteArray(kUsee).replace("Couleur=12\r", "Couleur=7\r")},
        CasEdition{"last_line_without_end_replaced", kUsee, "Look", "Police", "Tahoma",
                   QByteArray(kUsee).replace("Police = Arial", "Police=Tahoma\r\n")},
        CasEdition{"key_added_after_a_last_line_without_end", kUsee, "Look", "Taille", "9",
                   kUsee + "\r\nTaille=9\r\n"},
        CasEdition{"section_added_in_the_files_line_ends", "[A]\nx=1\n", "B", "y", "2",
                   "[A]\nx=1\n\n[B]\ny=2\n"},
        CasEdition{"cr_only_file", "[A]\rx=1\ry=2\r", "a", "Y", "3", "[A]\rx=1\ry=3\r"},
        CasEdition{"new_file", "", "General", "NoStation", "1", "[General]\r\nNoStation=1\r\n"},
        CasEdition{"code_page_that_looks_like_utf8_kept", "[U]\r\nT=\xc2\xb0\x43\r\n", "U", "x",
                   QStringLiteral("Â°C"), "[U]\r\nT=\xc2\xb0\x43\r\nx=\xc2\xb0\x43\r\n"},
        CasEdition{"unmappable_character_in_the_code_page", "", "A", "b", QStringLiteral("茶"),
                   "[A]\r\nb=?\r\n"},
        CasEdition{"nul_bytes_kept", QByteArray("[A]\r\nz=\0\0\r\nx=1\r\n", 16), "A", "x", "2",
                   QByteArray("[A]\r\nz=\0\0\r\nx=2\r\n", 16)},
        CasEdition{"utf8_mark_and_text_kept", "\xef\xbb\xbf[A]\r\nt=\xe8\x8c\xb6 \xff\r\nx=1\r\n", "A", "x",
                   QStringLiteral("€"), "\xef\xbb\xbf[A]\r\nt=\xe8\x8c\xb6 \xff\r\nx=\xe2\x82\xac\r\n"},
        CasEdition{"utf8_mark_alone", "\xef\xbb\xbf", "A", "x", QStringLiteral("é"),
                   "\xef\xbb\xbf[A]\r\nx=\xc3\xa9\r\n"},
        CasEdition{"utf16_little_endian", Le(QStringLiteral("[A]\r\nt=茶\r\nx=1\r\n")), "a", "X",
                   QStringLiteral("€"), Le(QStringLiteral("[A]\r\nt=茶\r\nx=€\r\n"))},
        CasEdition{"utf16_big_endian_lf", Be(QStringLiteral("[A]\nx=1\n")), "B", "y", QStringLiteral("2"),
                   Be(QStringLiteral("[A]\nx=1\n\n[B]\ny=2\n"))},
        CasEdition{"utf16_mark_alone", "\xff\xfe", "A", "b", "c", Le(QStringLiteral("[A]\r\nb=c\r\n"))},
        CasEdition{"utf16_stray_odd_byte_made_whole_before_what_follows",
                   Le(QStringLiteral("[A]\r\nx=1")) + "\x41", "A", "y", "2",
                   Le(QStringLiteral("[A]\r\nx=1")) + QByteArray("\x41\0", 2) +
                       Utf16(QStringLiteral("\r\ny=2\r\n"), QStringConverter::Utf16LE)}),
    [](const auto& info) { return std::string(info.param.nom); });

struct CasLignes {
    const char* nom;
    QByteArray octets;
    CodageIni codage;
    QStringList lignes;
};

void PrintTo(const CasLignes& c, std::ostream* os) {
    *os << c.nom;
}

class DecoupageIni : public ::testing::TestWithParam<CasLignes> {};

// Checks the splitting alone, as decoded text; the line ends are not part of the lines.
TEST_P(DecoupageIni, GivesTheLinesInTheFilesEncoding) {
    const CasLignes& c = GetParam();
    const TexteIni t = DecoupeIni(c.octets);
    EXPECT_EQ(t.codage, c.codage);
    EXPECT_EQ(t.lignes, c.lignes);
}

// A line end closes a line and opens none after it, so "a\r\n\n" is "a" and one blank line, and an
// empty file has no line at all. CR followed by LF counts as one end: in "a\r\r\nb" the first CR
// closes "a" and the pair closes a blank line. A stray last byte in UTF-16 reads as U+FFFD here,
// whereas an edit that adds text after it completes it with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Octets, DecoupageIni,
    ::testing::Values(CasLignes{"code_page",
                                "[\xc9]\r\nA=\xc3\xa9\r\n",
                                CodageIni::Cp1252,
                                {QStringLiteral("[É]"), QStringLiteral("A=Ã©")}},
                      CasLignes{"every_line_end", "a\r\nb\nc\rd", CodageIni::Cp1252, {"a", "b", "c", "d"}},
                      CasLignes{"blank_lines_kept", "\r\n\r\na\r\n\n", CodageIni::Cp1252, {"", "", "a", ""}},
                      CasLignes{"cr_before_crlf", "a\r\r\nb", CodageIni::Cp1252, {"a", "", "b"}},
                      CasLignes{"empty", "", CodageIni::Cp1252, {}},
                      CasLignes{
                          "utf8_mark", "\xef\xbb\xbf\xc3\xa9\r\n", CodageIni::Utf8, {QStringLiteral("é")}},
                      CasLignes{"utf16le_with_a_stray_byte",
                                Le(QStringLiteral("a\rb")) + "x",
                                CodageIni::Utf16LE,
                                {"a", QStringLiteral("b\uFFFD")}},
                      CasLignes{"utf16be",
                                Be(QStringLiteral("[茶]\r\nk=v")),
                                CodageIni::Utf16BE,
                                {QStringLiteral("[茶]"), "k=v"}}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(DecoupageIniDommages, SaysWhatIsDamaged) {
    EXPECT_FALSE(DecoupeIni("[A]\r\nx=1\r\n").nul);
    // The explicit length carries the zero byte into the array; built from the literal alone it
    // would end at "x=".
    EXPECT_TRUE(DecoupeIni(QByteArray("[A]\r\nx=\0\r\n", 9)).nul);
    EXPECT_TRUE(DecoupeIni(QByteArray(100, '\0')).nul);
    const QByteArray longue = "[A]\r\nx=" + QByteArray(100000, 'a') + "\r\ny=2\r\n";
    // The longest line is counted without its end: 2 for "x=" plus 100000.
    EXPECT_EQ(DecoupeIni(longue).plusLongue, 100002);
}

// The ten bytes of "[A]\r\nx=1\r\n" decide the case: added to TailleMaxIni they exceed the limit
// and the edit is dropped whole, while with ten fewer "z" the file is exactly TailleMaxIni long
// and is still edited. The limit itself is therefore allowed.
TEST(EditionIniTropGrande, LeavesTheFileAsItIs) {
    const QByteArray grand = "[A]\r\nx=1\r\n" + QByteArray(TailleMaxIni, 'z');
    EXPECT_EQ(EditeIni(grand, {{"A", "x", "2"}}), grand);
    const QByteArray juste = "[A]\r\nx=1\r\n" + QByteArray(TailleMaxIni - 10, 'z');
    EXPECT_EQ(EditeIni(juste, {{"A", "x", "2"}}), QByteArray(juste).replace("x=1", "x=2"));
}

} // namespace
