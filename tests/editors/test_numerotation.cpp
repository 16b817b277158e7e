// New song codes on a real song file: the next code of each nature from the codes present, the
// numbering ranges of the range files (written by Python's configparser), the increment, and the check
// that a code taken meanwhile by another station is stepped past.

#include "base_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "editors/numerotation.h"
#include "foundation/etat_programme.h"
#include "platform/recordmanager/record_manager.h"
#include "support/doublures.h"
#include "support/ini_python.h"

#include <QJsonObject>
#include <string>

namespace {

const QString Local = QStringLiteral("C:\\Local\\");

class Numerotation : public BaseCartouches {
protected:
    void SetUp() override {
        BaseCartouches::SetUp();
        DossierLocal = Local;
    }
    // The installed function holds a pointer to this fixture, so it is removed before the fixture
    // is torn down.
    void TearDown() override {
        InstalleRecordManagerBTr(nullptr);
        BaseCartouches::TearDown();
    }

    // Adds songs to those already in the file, through the shared record buffer. Vide clears what
    // the previous song left there, and the key is a copy because BTRieve takes it by reference. A
    // failed insertion ends only this helper, not the calling test.
    void Morceaux(const QStringList& codes) {
        for (const QString& code : codes) {
            EnregMorceau& m = MorceauBTr();
            m.Vide();
            m.Ecrit(EnregMorceau::CodeMorceau, code);
            QString cle = code;
            BTRieve(0, OperationBTr::Insertion, cle, 0, 22, 1, QStringLiteral("Essai:Morceau"));
            ASSERT_EQ(AppelBTr.Statut, 0) << code.toStdString();
        }
    }

    QString Partage() const { return racine.Natif(DossierConfigBase[0] + QStringLiteral("QB_PRG.ini")); }
    QString FichierLocal() const { return racine.Natif(Local + QStringLiteral("QB_LOC.ini")); }

    // Counts the record manager's calls; the first get equal on `prise` finds it just inserted by
    // another station.
    void Observe(const QString& prise = {}) {
        // The function outlives this call, so it keeps its own copy of prise. The counters are not
        // reset here: a second Observe in the same test goes on from the earlier counts.
        InstalleRecordManagerBTr([this, prise](int16_t operation, char* bloc, char* donnees,
                                               int32_t& longueur, char* cle, int longueurCle,
                                               int16_t noCle) -> int16_t {
            ++appels;
            if (operation == OperationBTr::LectureEgale) ++controles;
            if (operation == OperationBTr::LectureEgale && !prise.isEmpty() &&
                QByteArray(cle, 8) == prise.toLatin1()) {
                // A record of 900 spaces with the code in its first 8 bytes. It is inserted
                // straight through BTRCALL, so it isn't counted, and with its own length and key
                // buffer, so the caller's stay as they were.
                std::string image(900, ' ');
                image.replace(0, 8, prise.toStdString());
                int32_t taille = 900;
                char tampon[8];
                BTRCALL(OperationBTr::Insertion, bloc, image.data(), taille, tampon, 8, 0);
            }
            // The call is passed on after the insertion, so the look-up that asked for the code
            // already finds it taken.
            return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
        });
    }

    // Counts all calls that pass through Observe, the get equals included; controles counts the
    // get equals alone.
    int appels = 0;
    int controles = 0;
};

// The codes present, the nature asked for and the code expected, where an empty text means that no
// code can be given.
struct Cas {
    const char* nom;
    QStringList codes;
    int nature;
    QString attendu;
};

TEST_F(Numerotation, TheNextCodeOfEachNatureFollowsTheHighestInItsRange) {
    // Without range files each nature has the range 00001 to ZZZZZ behind its prefix. After
    // JIN99999 the next code is JINAAAAB: the plain increment would give 9999A, a number part
    // beginning with a digit and holding a letter, which the search steps over. Music has no such
    // move to letters, so 00099999 leaves no code.
    const Cas cas[] = {
        {"empty file, music", {}, 0, "00000001"},
        {"empty file, jingle", {}, 1, "JIN00001"},
        {"empty file, liner", {}, 2, "LIN00001"},
        {"empty file, rubrique", {}, 3, "RUB00001"},
        {"empty file, information", {}, 4, "INF00001"},
        {"an index out of the list is music", {"00000007"}, 9, "00000008"},
        {"highest music code", {"00000002", "00012345", "JIN00003"}, 0, "00012346"},
        {"top of the music range", {"00099999"}, 0, ""},
        {"a gap is never filled", {"JIN00001", "JIN00005"}, 1, "JIN00006"},
        {"the digits used up", {"JIN00007", "JIN99999"}, 1, "JINAAAAB"},
        {"letters go on", {"JIN99999", "JINAAAAB"}, 1, "JINAAAAC"},
        {"letters carry", {"JIN99999", "JINAAAAB", "JINAAAAZ"}, 1, "JINAAAB0"},
        {"another nature below", {"INF00004", "00000009"}, 1, "JIN00001"},
        {"another nature's highest code", {"JIN00009"}, 2, "LIN00001"},
        {"music below the lower key", {"00000000"}, 0, "00000001"},
        {"a short number part is stepped over", {"JIN00007", "JIN123"}, 1, "JIN00008"},
        {"a number part beginning with a digit is stepped over",
         {"JIN00003", "JIN0001A", "JIN0002B"},
         1,
         "JIN00004"},
        // Nothing below such codes: the range starts at its lower bound.
        {"only such codes", {"JIN0001A"}, 1, "JIN00001"},
        // "ZZZZZ" + 1 carries out of the code and wraps to "00000", below the range: never handed out.
        {"the top of the letters", {"JIN99999", "JINAAAAB", "JINZZZZZ"}, 1, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QString cle(8, u' ');
        // Empties the file between cases by deleting the first record until none can be read;
        // codes left from one case would raise the highest code of the next.
        for (;;) {
            BTRieve(0, OperationBTr::LecturePremier, cle, 0, 22, 1, {});
            if (AppelBTr.Statut != 0) break;
            BTRieve(0, OperationBTr::Suppression, cle, 0, 22, 1, {});
            // A record that couldn't be deleted would be read first again and again, so a failure
            // must leave the loop.
            ASSERT_EQ(AppelBTr.Statut, 0);
        }
        Morceaux(c.codes);
        EXPECT_EQ(DetermineNouveauCodeMorceau(c.nature), c.attendu);
    }
}

TEST_F(Numerotation, ACodeTakenByAnotherStationMeanwhileIsSteppedPast) {
    Morceaux({"JIN00001", "JIN00005", "00000041"});
    // The highest code, 00005, gives JIN00006. The first check finds it just taken and the second
    // finds JIN00007 free, hence the two look-ups expected.
    Observe(QStringLiteral("JIN00006"));
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "JIN00007");
    EXPECT_EQ(controles, 2);
    Observe(QStringLiteral("00000042"));
    EXPECT_EQ(DetermineNouveauCodeMorceau(0), "00000043");
}

TEST_F(Numerotation, TheDigitsUsedUpAndATakenLowerBoundTryTheWholeRangeOnce) {
    Morceaux({"JIN99999"});
    // JIN99999 makes JINAAAAB the first candidate, and its check is what inserts it.
    Observe(QStringLiteral("JINAAAAB"));
    // Taken meanwhile: the search over the whole range finds it and steps on.
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "JINAAAAC");
}

TEST_F(Numerotation, ATakenLowerBoundStepsOnFromIt) {
    // No rubrique exists, so the first candidate is the lower bound itself, RUB00001, with no
    // increment before it.
    Morceaux({"00012345"});
    Observe(QStringLiteral("RUB00001"));
    EXPECT_EQ(DetermineNouveauCodeMorceau(3), "RUB00002");
}

TEST_F(Numerotation, ATakenFirstLetterCodeCostsAFewLookUpsNotAHundred) {
    Morceaux({"JIN99999", "JINAAAAB", "JINAAAAC"});
    // Installed after the songs are inserted, so that their insertions stay out of the count.
    Observe();
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "JINAAAAD");
    // Pass 1's search and its check of AAAAB, then the whole range's search and its check.
    EXPECT_EQ(appels, 4);
}

TEST_F(Numerotation, TheCheckGivesUpAfter101FailedLookUps) {
    Morceaux({"JIN00004"});
    // Only the get equals fail. The searches still reach the real file and find JIN00004, so a
    // candidate exists to be checked.
    InstalleRecordManagerBTr([this](int16_t operation, char* bloc, char* donnees, int32_t& longueur,
                                    char* cle, int longueurCle, int16_t noCle) -> int16_t {
        if (operation != OperationBTr::LectureEgale)
            return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
        ++controles;
        // An input/output error doesn't tell whether the code is free, so the code can't be handed
        // out and the check is tried again.
        return StatutBTr::ErreurEntreeSortie;
    });
    // Answers queued for the message boxes the failures may raise, well above the 202 look-ups
    // expected.
    Dialogues_().reponsesMsg = std::deque<int>(1000, ReponseMsg::Ignorer);
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "");
    // The first attempt's 101, then the whole range's 101 (its candidate came from pass 1 of 2).
    EXPECT_EQ(controles, 202);
}

TEST_F(Numerotation, ARangeOfTheSharedFileBoundsItsNature) {
    // A range is ten characters, the lower bound then the upper: "1000019999" allows 10000 to
    // 19999.
    EcritParConfigparser(Partage(), QJsonObject{{"Mus_Numerotation", QJsonObject{{"MorJin", "1000019999"},
                                                                                 {"MorLin", "00001"},
                                                                                 {"MorRub", "5"}}}});
    Morceaux({"JIN00005", "LIN00003"});
    // JIN00005 lies below the range and doesn't count, so numbering starts at the lower bound.
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "JIN10000");
    // "00001" reads as lower 00001, upper 00000: no code at all.
    EXPECT_EQ(DetermineNouveauCodeMorceau(2), "");
    // "5" reads as lower 50000, upper 00000.
    EXPECT_EQ(DetermineNouveauCodeMorceau(3), "");
    // This nature has no key in the file, so it keeps the default range.
    EXPECT_EQ(DetermineNouveauCodeMorceau(4), "INF00001");
    // The upper bound can still be given: 19998 leads to 19999. Once that is taken the range is
    // full and the answer is empty.
    Morceaux({"JIN19998"});
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "JIN19999");
    Morceaux({"JIN19999"});
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "");
}

TEST_F(Numerotation, OnlyAnExactOnTakesTheLocalRange) {
    // The shared, local and default ranges start at different numbers, so the code returned shows
    // which one was used. MorLin has a local range as well: LIN40000 would mean that "0FF" had
    // been taken as ON.
    EcritParConfigparser(
        Partage(),
        QJsonObject{{"Mus_Numerotation", QJsonObject{{"MorJin", "2000029999"},
                                                     {"MorLin", "2000029999"},
                                                     {"MorRub", "2000029999"},
                                                     {"MorInf", "2000029999"}}},
                    {"Mus_Numerotation_Local",
                     QJsonObject{{"MorJin", "ON"}, {"MorLin", "0FF"}, {"MorRub", "on"}, {"MorInf", "ON"}}}});
    EcritParConfigparser(
        FichierLocal(),
        QJsonObject{{"Mus_Numerotation", QJsonObject{{"MorJin", "3000039999"}, {"MorLin", "4000049999"}}}});
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "JIN30000");
    EXPECT_EQ(DetermineNouveauCodeMorceau(2), "LIN20000");
    EXPECT_EQ(DetermineNouveauCodeMorceau(3), "RUB20000");
    // Local, but the local file has no key: the default range.
    EXPECT_EQ(DetermineNouveauCodeMorceau(4), "INF00001");
}

TEST_F(Numerotation, LocalNumberingWithoutALocalFileUsesTheDefault) {
    EcritParConfigparser(Partage(), QJsonObject{{"Mus_Numerotation", QJsonObject{{"MorJin", "2000029999"}}},
                                                {"Mus_Numerotation_Local", QJsonObject{{"MorJin", "ON"}}}});
    // The shared range would give JIN20000, as 99999 lies above its top. JINAAAAB shows the
    // default range in use.
    Morceaux({"JIN99999"});
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "JINAAAAB");
}

TEST_F(Numerotation, TheRangesAreReadOncePerRun) {
    EcritParConfigparser(Partage(), QJsonObject{{"Mus_Numerotation", QJsonObject{{"MorJin", "2000029999"}}}});
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "JIN20000");
    // No song is inserted between the two calls, so a second reading of the file would show as
    // JIN30000.
    EcritParConfigparser(Partage(), QJsonObject{{"Mus_Numerotation", QJsonObject{{"MorJin", "3000039999"}}}});
    EXPECT_EQ(DetermineNouveauCodeMorceau(1), "JIN20000");
    EXPECT_TRUE(PlagesNature().lues);
    // The ranges are indexed by nature. Music, at 0, has no key here and keeps the default upper
    // bound.
    EXPECT_EQ(PlagesNature().plages[1].inferieure, "20000");
    EXPECT_EQ(PlagesNature().plages[1].superieure, "29999");
    EXPECT_EQ(PlagesNature().plages[0].superieure, "ZZZZZ");
}

TEST_F(Numerotation, ARangeIsPaddedWithZerosOrCutToTen) {
    EcritParConfigparser(
        Partage(),
        QJsonObject{{"Mus_Numerotation", QJsonObject{{"MorJin", "123"}, {"MorLin", "00001ZZZZZ99"}}}});
    const QString s = QStringLiteral("Mus_Numerotation");
    // The zeros go on the right, so "123" becomes lower bound 12300 and upper bound 00000. A
    // missing key gives the third argument back.
    EXPECT_EQ(LireNumerotation(s, "MorJin", "00001ZZZZZ"), "1230000000");
    EXPECT_EQ(LireNumerotation(s, "MorLin", "00001ZZZZZ"), "00001ZZZZZ");
    EXPECT_EQ(LireNumerotation(s, "MorRub", "00001ZZZZZ"), "00001ZZZZZ");
}

TEST(IncrementCode, StepsThroughDigitsThenLetters) {
    // The last character steps first: 9 goes to A, and Z goes to 0 and carries left, so 0009Z
    // becomes 000A0. A carry out of the first character is lost, so ZZZZZ becomes 00000. A carry
    // into a space isn't needed to fill it: "12 4" becomes "1205". A code ending in "-" comes back
    // unchanged.
    const std::pair<QString, QString> cas[] = {
        {"00009", "0000A"}, {"0000Z", "00010"}, {"0009Z", "000A0"}, {"AZZZZ", "B0000"},
        {"12 4", "1205"},   {"ZZZZZ", "00000"}, {"0001-", "0001-"}, {"0000y", "0000z"},
        {"000az", "000b0"}, {"00008", "00009"}, {"", ""},           {"AAAAA", "AAAAB"},
    };
    for (const auto& [entree, sortie] : cas)
        EXPECT_EQ(DetermineNouveauCodePlusA(entree, {}), sortie) << entree.toStdString();
    // The prefix is put in front of the stepped number and takes no part in the carry; with an
    // empty number it comes back alone.
    EXPECT_EQ(DetermineNouveauCodePlusA("0000Z", "JIN"), "JIN00010");
    EXPECT_EQ(DetermineNouveauCodePlusA("", "JIN"), "JIN");
}

} // namespace
