/*
 * Checks the reading and editing of INI-style text held as a list of lines. SplitLines turns text
 * into lines, FindValue and ValueIndex look a key up in them, SetValue and AddSection change the
 * list in place, and JoinLines makes text of it again. Two tables drive most of the checks: one
 * asks for a key in a given text, the other compares the whole text before and after one write.
 * Reading and writing follow the same matching rules: names compare without case, and the first of
 * several equal sections or keys counts.
 */
#include "platform/profile/profile_text.h"
#include "support/impression_qt.h"

#include <gtest/gtest.h>

namespace {

struct CasLecture {
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* nom;
    const char* texte;
    const char* section;
    const char* cle;
    // No value means the key was not found, while an empty string means it was found with nothing
    // after the equal sign.
    std::optional<QString> attendu;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const CasLecture& c, std::ostream* os) {
    *os << c.nom;
}

// The order of the lines matters: Premiere=1 comes before premiere=2, and [General] before
// [general], so the later one of each pair must stay out of reach. Adding a line above them can
// change what several rows expect.
const char* const kFichier = "; comment before any section\r\n"
                             "Orpheline=before any section\r\n"
                             "[General]\r\n"
                             "NoStation=1\r\n"
                             "  Espaces  =   blancs autour   \r\n"
                             "Guillemets=\"  entre guillemets  \"\r\n"
                             "Apostrophes='simple'\r\n"
                             "Dissymetrique=\"ouvert'\r\n"
                             "Double=\"\"deux\"\"\r\n"
                             "Seul=\"\r\n"
                             "Vide=\r\n"
                             "Egal=a=b\r\n"
                             "Premiere=1\r\n"
                             "premiere=2\r\n"
                             "; Commentee=3\r\n"
                             "SansEgal\r\n"
                             "[ General_Out ]\r\n"
                             "NoStation=2\r\n"
                             "[general]\r\n"
                             "Seconde=cachee\r\n"
                             "[Crochets]x]\r\n"
                             "K=v\r\n";

class LectureProfil : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureProfil, FollowsTheProfileRules) {
    const CasLecture& c = GetParam();
    const QStringList lignes = profile::SplitLines(QString::fromUtf8(c.texte));
    // Both lookups are held to the same expected value, so a rule changed in one must be changed
    // in the other.
    EXPECT_EQ(profile::FindValue(lignes, QString::fromUtf8(c.section), QString::fromUtf8(c.cle)), c.attendu);
    // The index of a parsed file answers as the walk does.
    EXPECT_EQ(profile::ValueIndex(lignes).Find(QString::fromUtf8(c.section), QString::fromUtf8(c.cle)),
              c.attendu);
}

// Quotes go only as one matching pair around the value: ""deux"" becomes "deux", while "ouvert'
// and a lone quote stay whole. Blanks inside the quotes survive, those outside do not. The value
// starts after the first equal sign, so Egal=a=b gives a=b. A section's name runs to the last
// bracket of its line, so [Crochets]x] is named Crochets]x.
INSTANTIATE_TEST_SUITE_P(
    Regles, LectureProfil,
    ::testing::Values(
        CasLecture{"plain", kFichier, "General", "NoStation", QStringLiteral("1")},
        CasLecture{"section_and_key_without_case", kFichier, "GENERAL", "nostation", QStringLiteral("1")},
        CasLecture{"blanks_inside_brackets_ignored", kFichier, "General_Out", "NoStation",
                   QStringLiteral("2")},
        CasLecture{"blanks_around_key_and_value", kFichier, "General", "Espaces",
                   QStringLiteral("blancs autour")},
        CasLecture{"asked_with_blanks", kFichier, " General ", " Espaces ", QStringLiteral("blancs autour")},
        CasLecture{"double_quotes_removed", kFichier, "General", "Guillemets",
                   QStringLiteral("  entre guillemets  ")},
        CasLecture{"single_quotes_removed", kFichier, "General", "Apostrophes", QStringLiteral("simple")},
        CasLecture{"unmatched_quotes_kept", kFichier, "General", "Dissymetrique",
                   QStringLiteral("\"ouvert'")},
        CasLecture{"one_pair_only", kFichier, "General", "Double", QStringLiteral("\"deux\"")},
        CasLecture{"lone_quote_kept", kFichier, "General", "Seul", QStringLiteral("\"")},
        CasLecture{"empty_value_is_found", kFichier, "General", "Vide", QString()},
        CasLecture{"value_after_first_equal", kFichier, "General", "Egal", QStringLiteral("a=b")},
        CasLecture{"first_key_counts", kFichier, "General", "PREMIERE", QStringLiteral("1")},
        CasLecture{"first_section_counts", kFichier, "General", "Seconde", std::nullopt},
        CasLecture{"commented_key_missing", kFichier, "General", "Commentee", std::nullopt},
        CasLecture{"line_without_equal_is_no_key", kFichier, "General", "SansEgal", std::nullopt},
        CasLecture{"keys_before_sections_unreachable", kFichier, "", "Orpheline", std::nullopt},
        CasLecture{"key_of_another_section", kFichier, "General_Out", "Premiere", std::nullopt},
        CasLecture{"missing_section", kFichier, "Absente", "NoStation", std::nullopt},
        CasLecture{"last_bracket_closes_the_name", kFichier, "Crochets]x", "K", QStringLiteral("v")},
        CasLecture{"lf_only_lines", "[A]\nb=c\n", "A", "b", QStringLiteral("c")},
        CasLecture{"no_final_line_end", "[A]\r\nb=c", "A", "b", QStringLiteral("c")},
        CasLecture{"empty_file", "", "A", "b", std::nullopt}),
    [](const auto& info) { return std::string(info.param.nom); });

struct CasEcriture {
    const char* nom;
    const char* avant;
    const char* section;
    const char* cle;
    const char* valeur;
    const char* apres;
};

void PrintTo(const CasEcriture& c, std::ostream* os) {
    *os << c.nom;
}

class EcritureProfil : public ::testing::TestWithParam<CasEcriture> {};

TEST_P(EcritureProfil, EditsTheLinesInPlace) {
    const CasEcriture& c = GetParam();
    QStringList lignes = profile::SplitLines(QString::fromUtf8(c.avant));
    // The lines as they were, moved as the edit says it moved them: every line it does not name is
    // the line it was.
    QStringList suivies = lignes;
    // Runs parallel to suivies: both must get the same insertions at the same places, or the flags
    // would point at other lines.
    QList<bool> touchees(lignes.size(), false);
    // The callback reports each change with its index and whether the line is new. Replaying these
    // reports on the old copy must reproduce the edited list, so an index that is off by one shows
    // up as a shifted line.
    profile::SetValue(lignes, QString::fromUtf8(c.section), QString::fromUtf8(c.cle),
                      QString::fromUtf8(c.valeur), [&](qsizetype i, bool inseree) {
                          if (inseree) {
                              // In new_key_after_the_sections_last_line the key goes in at index
                              // 3, after the note. The copy gets an empty line there and the old
                              // blank line moves to 4, as in the edited list.
                              suivies.insert(i, QString());
                              touchees.insert(i, true);
                          } else {
                              touchees[i] = true;
                          }
                      });
    EXPECT_EQ(profile::JoinLines(lignes), QString::fromUtf8(c.apres));
    // Stops here if the sizes differ, because the loop uses one index for all three lists.
    ASSERT_EQ(suivies.size(), lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (touchees[i]) continue;
        EXPECT_EQ(suivies[i], lignes[i]) << i;
    }
    // One line replaced or added, with a blank line and a section line when the section is new.
    EXPECT_GE(touchees.count(true), 1);
    // Three is reached by missing_section_added_at_the_end: the blank line, [B] and y=2. In an
    // empty file there is no blank line to add, so new_file touches two.
    EXPECT_LE(touchees.count(true), 3);
}

// A replaced line is rebuilt as key=value with the file's own spelling of the key: asked for
// NOSTATION, "  NoStation = 1 " becomes NoStation=5. Blanks are trimmed from the section and key
// given but kept in the value, so " v" is written as k= v. Joining ends every line with CRLF,
// including untouched lines that came with a bare LF. A new key goes before the blank lines that
// close its section, and a new section adds a blank line only where none is there already.
INSTANTIATE_TEST_SUITE_P(
    Regles, EcritureProfil,
    ::testing::Values(
        CasEcriture{"new_file", "", "General", "NoStation", "1", "[General]\r\nNoStation=1\r\n"},
        CasEcriture{"missing_section_added_at_the_end", "[A]\r\nx=1\r\n", "B", "y", "2",
                    "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        CasEcriture{"key_replaced_in_place_keeping_its_spelling", "[A]\r\n  NoStation = 1 \r\nz=3\r\n", "a",
                    "NOSTATION", "5", "[A]\r\nNoStation=5\r\nz=3\r\n"},
        CasEcriture{"new_key_after_the_sections_last_line", "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n", "A",
                    "k", "v", "[A]\r\nx=1\r\n; note\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
        CasEcriture{"new_key_in_an_empty_section", "[A]\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
        CasEcriture{"only_the_first_of_twin_sections", "[A]\r\nx=1\r\n[A]\r\nx=2\r\n", "A", "x", "9",
                    "[A]\r\nx=9\r\n[A]\r\nx=2\r\n"},
        CasEcriture{"only_the_first_of_twin_keys", "[A]\r\nx=1\r\nx=2\r\n", "A", "X", "9",
                    "[A]\r\nx=9\r\nx=2\r\n"},
        CasEcriture{"written_without_blanks_around_equal", "", " A ", " k ", " v", "[A]\r\nk= v\r\n"},
        CasEcriture{"empty_value", "[A]\r\nx=1\r\n", "A", "x", "", "[A]\r\nx=\r\n"},
        CasEcriture{"lf_file_comes_back_crlf", "[A]\nx=1\n; c\n", "A", "x", "2", "[A]\r\nx=2\r\n; c\r\n"},
        CasEcriture{"lines_before_sections_kept", "; head\r\n[A]\r\n", "A", "x", "1",
                    "; head\r\n[A]\r\nx=1\r\n"},
        CasEcriture{"no_blank_line_added_twice", "[A]\r\nx=1\r\n\r\n", "B", "y", "2",
                    "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(ProfilSections, AddedOnceAndFoundWithoutRegardToCase) {
    QStringList lignes;
    profile::AddSection(lignes, QStringLiteral("HKCU\\Software\\X"));
    profile::AddSection(lignes, QStringLiteral("hkcu\\software\\x"));
    // The second call differs only in case, so it adds nothing and the first spelling stays.
    EXPECT_EQ(lignes, QStringList{QStringLiteral("[HKCU\\Software\\X]")});
    EXPECT_TRUE(profile::HasSection(lignes, QStringLiteral("HKCU\\SOFTWARE\\x")));
    EXPECT_FALSE(profile::HasSection(lignes, QStringLiteral("HKLM\\Software\\X")));
}

} // namespace
