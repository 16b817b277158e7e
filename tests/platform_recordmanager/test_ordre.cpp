// Key order, duplicates and where a position block stands after reads, updates and deletes.

#include "fichier_essai.h"

#include <algorithm>

namespace {

// Checks, on two record manager engines, that records inserted into a small file come back in the
// expected order along a chosen key, and that the position block moves as expected afterwards.
// Fixtures insert a few fixed records in SetUp, and table-driven cases then give an operation with
// the status or record code expected from it. The tests share one handle, f, whose data buffer,
// key buffer and current position carry over from call to call, so the order of calls within a
// test matters. Status 0 means a record was found and 9 that the walk or search ran off the file.
struct CasOrdre {
    const char* nom;
    std::vector<std::string> enregistrements; // in insertion order
    int cle;
    std::vector<std::string> codesAttendus; // walking the key forwards
};

class OrdreCles : public CasSurMoteur<TestFichierRM, CasOrdre> {};

TEST_P(OrdreCles, WalksInKeyOrderBothWays) {
    for (const auto& e : LeCas().enregistrements)
        ASSERT_EQ(f.Insere(e), 0) << CodeDe(e);
    EXPECT_EQ(Parcours(f, LeCas().cle), LeCas().codesAttendus);
    // The backward walk must be the exact mirror of the forward one, duplicates included: MUS
    // records read 1, 3, 4 forwards come back 4, 3, 1.
    auto arriere = LeCas().codesAttendus;
    std::reverse(arriere.begin(), arriere.end());
    EXPECT_EQ(Parcours(f, LeCas().cle, false), arriere);
}

// In the first case "Zzzz" comes before "_aaa", which holds only if letters fold to upper case: Z
// is 0x5A and _ is 0x5F, while z would be 0x7A. The accented bytes 0xC9 and 0xE9 do not fold, so 7
// stays before 6. Records 1 and 3 differ only in the case of their group, so they are duplicates
// and keep insertion order.
const CasOrdre kOrdres[] = {
    // Group (case-insensitive, a-z only) then name (case-sensitive); equal values keep insertion order.
    CasOrdre{"SegmentsWithAndWithoutCase",
             {Enreg("1", "abcd", "x"), Enreg("2", "ABCD", "X"), Enreg("3", "ABCD", "x"),
              Enreg("4", "Zzzz", "a"), Enreg("5", "_aaa", "a"),
              Enreg("6",
                    "\xE9"
                    "aaa",
                    "a"),
              Enreg("7",
                    "\xC9"
                    "aaa",
                    "a"),
              Enreg("8", "abc", "a")},
             1,
             {"8", "2", "1", "3", "4", "5", "7", "6"}},
    // Unsigned byte order on a case-sensitive unique key.
    CasOrdre{"UniqueKeyByteOrder",
             {Enreg("b"), Enreg("B"), Enreg("a1"), Enreg("A"), Enreg("\xE9"), Enreg("~"), Enreg("a")},
             0,
             {"A", "B", "a", "a1", "b", "~", "\xE9"}},
    CasOrdre{"DuplicatesInInsertionOrder",
             {Enreg("1", "", "", "MUS"), Enreg("2", "", "", "JIN"), Enreg("3", "", "", "MUS"),
              Enreg("4", "", "", "MUS"), Enreg("5", "", "", "JIN")},
             2,
             {"2", "5", "1", "3", "4"}}};

INSTANTIATE_TEST_SUITE_P(Cas, OrdreCles, CasSurDeuxMoteurs(kOrdres), NomDuCas());

// Along key 1 these records stand as 2, 1, 3, 4, 5: the upper case name X sorts before x, and 1
// and 3 are duplicates. The expectations of the searches below depend on this order.
class LectureCles : public TestFichierRM {
protected:
    void SetUp() override {
        TestFichierRM::SetUp();
        for (const auto& e : {Enreg("1", "abcd", "x"), Enreg("2", "ABCD", "X"), Enreg("3", "ABCD", "x"),
                              Enreg("4", "abce", "x"), Enreg("5", "abce", "y")})
            ASSERT_EQ(f.Insere(e), 0);
    }
};

class LectureCle : public SurMoteur<LectureCles> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, LectureCle, DeuxMoteurs(), NomDuMoteur());

TEST_P(LectureCle, GetEqualFoldsOnlyTheInsensitiveSegmentAndReturnsTheStoredKey) {
    // The group matches whatever its case, and the key buffer is then overwritten with the key as
    // stored, so "ABCDx" comes back as "abcdx".
    ASSERT_EQ(f.Op(OperationRM::LectureEgale, 1, "ABCDx   "), 0);
    EXPECT_EQ(CodeDe(f.donnees), "1"); // first of its duplicates
    EXPECT_EQ(f.cleRendue, "abcdx   ");
    ASSERT_EQ(f.Op(OperationRM::LectureEgale, 1, "aBcDX   "), 0);
    EXPECT_EQ(CodeDe(f.donnees), "2");
    EXPECT_EQ(f.cleRendue, "ABCDX   ");
    // The group would match, but the name segment compares case: there is an x and an X under this
    // group, and no Y.
    EXPECT_EQ(f.Op(OperationRM::LectureEgale, 1, "abcdY   "), StatutRM::CleIntrouvable);
}

struct CasRecherche {
    int16_t operation;
    const char* cle; // key 1, 8 bytes
    int16_t statut;
    const char* code;
};

class Recherches : public CasSurMoteur<LectureCles, CasRecherche> {};

TEST_P(Recherches, FindTheRecordNearTheKey) {
    EXPECT_EQ(f.Op(LeCas().operation, 1, LeCas().cle), LeCas().statut);
    // The code is compared only after a successful read, since a search that fails has no record
    // to name.
    if (LeCas().statut == 0) {
        EXPECT_EQ(CodeDe(f.donnees), LeCas().code);
    }
}

// Traced on the order 2, 1, 3, 4, 5: strictly greater than "abcdx" passes both duplicates 1 and 3
// and gives 4, and strictly less gives 2. "ABCE" with a blank name sorts before "abce" with x, so
// the last record at or below it is 3.
const CasRecherche kRecherches[] = {CasRecherche{OperationRM::LectureSuperieureOuEgale, "abcdx   ", 0, "1"},
                                    CasRecherche{OperationRM::LectureSuperieureOuEgale, "abcdy   ", 0, "4"},
                                    CasRecherche{OperationRM::LectureSuperieureOuEgale, "zzzz    ", 9, ""},
                                    CasRecherche{OperationRM::LectureSuperieure, "abcdx   ", 0, "4"},
                                    CasRecherche{OperationRM::LectureSuperieure, "ABCEy   ", 9, ""},
                                    CasRecherche{OperationRM::LectureInferieure, "abcdx   ", 0, "2"},
                                    CasRecherche{OperationRM::LectureInferieure, "ABCDX   ", 9, ""},
                                    // The last record at or below the key: the last of its duplicates.
                                    CasRecherche{OperationRM::LectureInferieureOuEgale, "abcdx   ", 0, "3"},
                                    CasRecherche{OperationRM::LectureInferieureOuEgale, "ABCE    ", 0, "3"},
                                    CasRecherche{OperationRM::LecturePremier, "", 0, "2"},
                                    CasRecherche{OperationRM::LectureDernier, "", 0, "5"}};

INSTANTIATE_TEST_SUITE_P(Cas, Recherches, CasSurDeuxMoteurs(kRecherches));

TEST_P(LectureCle, AShortKeyBufferIsPaddedWithBlanksAndOnlyItsBytesAreWritten) {
    // Key 0 is six bytes long; the one-byte buffer is searched as "4" followed by five blanks, and
    // one byte is written back.
    ASSERT_EQ(f.Op(OperationRM::LectureEgale, 0, "4"), 0);
    EXPECT_EQ(CodeDe(f.donnees), "4");
    EXPECT_EQ(f.cleRendue, "4");
    // A longer buffer keeps what lies behind the key.
    ASSERT_EQ(f.Op(OperationRM::LectureSuperieureOuEgale, 0, "2     ##########"), 0);
    EXPECT_EQ(f.cleRendue, "2     ##########");
    // The next read goes on from record 2 whatever the key buffer holds. Six of the twelve bytes
    // are replaced by the key found.
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante, 0, "############"), 0);
    EXPECT_EQ(f.cleRendue, "3     ######");
}

TEST_P(LectureCle, AReadFillsTheRecordLengthAndLeavesTheRestOfTheBuffer) {
    f.donnees = std::string(kLongueurEssai + 8, '#');
    ASSERT_EQ(f.LitCode("5"), 0);
    EXPECT_EQ(f.longueurDonnees, kLongueurEssai);
    EXPECT_EQ(f.donnees.substr(0, kLongueurEssai), Enreg("5", "abce", "y"));
    EXPECT_EQ(f.donnees.substr(kLongueurEssai), "########");
    // A buffer shorter than the record gets a failing status, yet it is still filled with the
    // record's first 10 bytes.
    f.donnees = std::string(10, '#');
    EXPECT_EQ(f.LitCode("5"), StatutRM::TamponDonneesTropCourt);
    EXPECT_EQ(f.donnees, Enreg("5", "abce", "y").substr(0, 10));
}

// Where a record goes in its key when an update changes that key.
class Doublons : public TestFichierRM {
protected:
    // Along key 2 the starting order is 2, 3 (JIN), then 1, 4 (MUS).
    void SetUp() override {
        TestFichierRM::SetUp();
        for (const auto& e : {Enreg("1", "", "", "MUS"), Enreg("2", "", "", "JIN"), Enreg("3", "", "", "JIN"),
                              Enreg("4", "", "", "MUS")})
            ASSERT_EQ(f.Insere(e), 0);
    }
    // Reads the record by its code first, because an update applies to the current record. A
    // failed read is returned as it is and no update is tried.
    int16_t ChangeSorte(const std::string& code, const std::string& sorte, const std::string& donnee = "") {
        const int16_t lu = f.LitCode(code);
        return lu ? lu : f.MetAJour(Enreg(code, "", "", sorte, donnee));
    }
};

class Doublon : public SurMoteur<Doublons> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, Doublon, DeuxMoteurs(), NomDuMoteur());

TEST_P(Doublon, AnUpdateThatChangesTheKeyGoesToTheEndOfItsNewDuplicates) {
    ASSERT_EQ(ChangeSorte("1", "JIN"), 0);
    EXPECT_EQ(Parcours(f, 2), (std::vector<std::string>{"2", "3", "1", "4"}));
    // Leaving a value and coming back loses the old place: after MUS the order is 2, 1, 4, 3, and
    // back under JIN record 3 lands behind 1.
    ASSERT_EQ(ChangeSorte("3", "MUS"), 0);
    ASSERT_EQ(ChangeSorte("3", "JIN"), 0);
    EXPECT_EQ(Parcours(f, 2), (std::vector<std::string>{"2", "1", "3", "4"}));
}

TEST_P(Doublon, AnUpdateThatKeepsTheKeyKeepsItsPlace) {
    // Only the data after the key changes, so record 2 stays ahead of 3 instead of moving to the
    // end of the JIN records.
    ASSERT_EQ(ChangeSorte("2", "JIN", "changed"), 0);
    EXPECT_EQ(Parcours(f, 2), (std::vector<std::string>{"2", "3", "1", "4"}));
    ASSERT_EQ(f.LitCode("2"), 0);
    EXPECT_EQ(f.donnees, Enreg("2", "", "", "JIN", "changed"));
}

struct CasApresMiseAJour {
    const char* sorte; // new value of key 2 for record "2" (read by key 2 on "JIN")
    const char* suivant;
    const char* precedent;
};

class PositionApresMiseAJour : public CasSurMoteur<Doublons, CasApresMiseAJour> {};

TEST_P(PositionApresMiseAJour, NextAndPreviousGoOnFromTheNewPlace) {
    ASSERT_EQ(f.Op(OperationRM::LectureEgale, 2, "JIN  "), 0);
    ASSERT_EQ(CodeDe(f.donnees), "2");
    // Passing key 2 to the update makes the position follow the record along that key and returns
    // its new value in the key buffer. Key 2 is the five bytes at offset 14 of the record.
    ASSERT_EQ(f.MetAJour(Enreg("2", "", "", LeCas().sorte), 2), 0);
    EXPECT_EQ(f.cleRendue.substr(0, 5), Enreg("", "", "", LeCas().sorte).substr(14, 5));
    // A read that finds nothing leaves the position where it was.
    const bool apresTrouve = f.Op(OperationRM::LectureSuivante, 2) == 0;
    EXPECT_EQ(apresTrouve ? CodeDe(f.donnees) : "EOF", LeCas().suivant);
    // When the next read found a record, the position has moved off 2. One step back restores it,
    // so that the previous read below is measured from record 2 in both cases.
    if (apresTrouve) {
        ASSERT_EQ(f.Op(OperationRM::LecturePrecedente, 2), 0);
        ASSERT_EQ(CodeDe(f.donnees), "2");
    }
    const std::string avant = f.Op(OperationRM::LecturePrecedente, 2) == 0 ? CodeDe(f.donnees) : "EOF";
    EXPECT_EQ(avant, LeCas().precedent);
}

// With ZZZ or MUS the order becomes 3, 1, 4, 2, so nothing follows 2 and 4 precedes it. With AAA
// or an unchanged JIN it is 2, 3, 1, 4.
const CasApresMiseAJour kApresMiseAJour[] = {
    {"ZZZ", "EOF", "4"}, {"AAA", "3", "EOF"}, {"MUS", "EOF", "4"}, {"JIN", "3", "EOF"}};
INSTANTIATE_TEST_SUITE_P(Cas, PositionApresMiseAJour, CasSurDeuxMoteurs(kApresMiseAJour));

struct CasSuppression {
    int cle;
    const char* lu; // key value read before the delete, then walked to `passes` times with next
    int passes;
    bool suivant;
    const char* attendu; // code found after the delete, or "EOF"
};

class ApresSuppression : public CasSurMoteur<Doublons, CasSuppression> {};

// The delete leaves the position in the gap: next gives the record that followed the deleted one,
// and previous the one before it.
TEST_P(ApresSuppression, NextAndPreviousGoOnFromTheDeletedRecord) {
    const auto& c = LeCas();
    ASSERT_EQ(f.Op(OperationRM::LectureEgale, c.cle, c.lu), 0);
    for (int i = 0; i < c.passes; ++i)
        ASSERT_EQ(f.Op(OperationRM::LectureSuivante, c.cle), 0);
    ASSERT_EQ(f.Op(OperationRM::Suppression, c.cle), 0);
    const int16_t s = f.Op(c.suivant ? OperationRM::LectureSuivante : OperationRM::LecturePrecedente, c.cle);
    // A status other than 0 or 9 is spelled out, so an unexpected error can't pass for the end of
    // the file.
    EXPECT_EQ(s == 0 ? CodeDe(f.donnees) : s == 9 ? "EOF" : "status " + std::to_string(s), c.attendu);
}

// On JIN with one pass, the walk stands on 3; once it is deleted, next crosses to 1, the first
// MUS. On MUS with one pass, 4 is deleted and previous gives 1.
const CasSuppression kSuppressions[] = {
    CasSuppression{0, "2     ", 0, true, "3"}, CasSuppression{0, "2     ", 0, false, "1"},
    CasSuppression{0, "4     ", 0, true, "EOF"}, CasSuppression{0, "1     ", 0, false, "EOF"},
    // Among duplicates: the one after, then across to the next value.
    CasSuppression{2, "JIN  ", 0, true, "3"}, CasSuppression{2, "JIN  ", 1, true, "1"},
    CasSuppression{2, "MUS  ", 1, false, "1"}};
INSTANTIATE_TEST_SUITE_P(Cas, ApresSuppression, CasSurDeuxMoteurs(kSuppressions));

TEST_P(Doublon, AfterADeleteNothingIsCurrentUntilTheNextRead) {
    ASSERT_EQ(f.LitCode("2"), 0);
    ASSERT_EQ(f.Op(OperationRM::Suppression), 0);
    // Though next and previous still work from the gap, calls that need a current record are
    // refused: a second delete, an update and a position request.
    EXPECT_EQ(f.Op(OperationRM::Suppression), StatutRM::PositionInvalide);
    EXPECT_EQ(f.MetAJour(Enreg("2")), StatutRM::PositionInvalide);
    EXPECT_EQ(f.Op(OperationRM::LecturePosition), StatutRM::PositionInvalide);
    EXPECT_EQ(f.LitCode("2"), StatutRM::CleIntrouvable);
    EXPECT_EQ(Parcours(f, 0), (std::vector<std::string>{"1", "3", "4"}));
}

TEST_P(Doublon, AnInsertPositionsOnTheNewRecordAlongTheGivenKey) {
    // Inserting along key 2 gives the order 2, 3, 5, 1, 4 with the position on 5.
    ASSERT_EQ(f.Insere(Enreg("5", "", "", "JIN"), 2), 0);
    EXPECT_EQ(f.cleRendue.substr(0, 5), "JIN  ");
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante, 2), 0);
    EXPECT_EQ(CodeDe(f.donnees), "1"); // the new one is the last JIN
    ASSERT_EQ(f.Op(OperationRM::LecturePrecedente, 2), 0);
    // The first step back returns from 1 to the new record 5, the second reaches 3.
    ASSERT_EQ(f.Op(OperationRM::LecturePrecedente, 2), 0);
    EXPECT_EQ(CodeDe(f.donnees), "3");
}

} // namespace
