/*
 * Checks which file extension and sampling rate the program picks for sound input from the two
 * Format_Son_In keys of QB_PCX.ini. Fichier writes that file under a temporary root, and the tests
 * then ask for both answers. The answers are kept once read, so the ini has to be written before
 * the first question put to a slot.
 */
#include "foundation/etat_programme.h"
#include "foundation/format_son_entree.h"
#include "support/racine_temporaire.h"

namespace {

class FormatSonTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        DossierLocal = "C:\\Local\\";
    }
    void Fichier(const QByteArray& format, const QByteArray& frequence) const {
        racine.EcritFichier("C:\\Local\\QB_PCX.ini", "[Format_Son]\r\nFormat_Son_In=" + format +
                                                         "\r\nFormat_Son_In_Freq=" + frequence + "\r\n");
    }
};

struct CasFormat {
    const char* format;
    const char* frequence;
    const char* extension;
    int32_t hertz;
};

class Formats : public FormatSonTest, public ::testing::WithParamInterface<CasFormat> {};

TEST_P(Formats, GiveTheExtension) {
    Fichier(GetParam().format, GetParam().frequence);
    EXPECT_EQ(FormatSonEntree(0), GetParam().extension);
    EXPECT_EQ(FormatSonEntreeFrequence(), GetParam().hertz);
}

// A frequency of 1 gives 44100, while 0, 2, blank or unreadable text gives 48000. Leading blanks
// and trailing text are tolerated, so " 1 (MP3)" counts as 1, but "1.5", "5" and "MP3" match no
// known format and end as .s48.
INSTANTIATE_TEST_SUITE_P(
    Fichier, Formats,
    ::testing::Values(CasFormat{"1", "1", ".mp3", 44100}, CasFormat{"2", "0", ".wav", 48000},
                      CasFormat{"3", "1", ".wav", 44100}, CasFormat{"4", "", ".wav", 48000},
                      CasFormat{"0", "1", ".s44", 44100}, CasFormat{"0", "2", ".s48", 48000},
                      CasFormat{"5", "0", ".s48", 48000}, CasFormat{"1.5", "0", ".s48", 48000},
                      CasFormat{" 1 (MP3)", " 1", ".mp3", 44100}, CasFormat{"MP3", "x", ".s48", 48000}));

TEST_F(FormatSonTest, WithoutTheFileTheCardsFormatAt48k) {
    for (int16_t poste = 0; poste < 4; ++poste)
        EXPECT_EQ(FormatSonEntree(poste, "JIN00001", 0), ".s48");
    EXPECT_EQ(FormatSonEntreeFrequence(), 48000);
}

TEST_F(FormatSonTest, AnswersAreKeptForTheRun) {
    Fichier("0", "1");
    EXPECT_EQ(FormatSonEntree(0), ".s44");
    Fichier("1", "0");
    EXPECT_EQ(FormatSonEntree(0), ".s44");
    EXPECT_EQ(FormatSonEntreeFrequence(), 44100);
    // Each slot reads at its first use.
    EXPECT_EQ(FormatSonEntree(2), ".mp3");
    // The file now asks for 0 and 0, yet slot 3 answers .s44: its format is read here for the
    // first time, but the 44100 kept from the first reading still decides the extension.
    Fichier("0", "0");
    EXPECT_EQ(FormatSonEntree(3), ".s44");
}

} // namespace
