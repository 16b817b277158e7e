// The player control's error texts and the framed failure report.

#include "audio/erreurs_player.h"
#include "foundation/log_lignes.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <gtest/gtest.h>

// Checks the table that turns a player's negative codes into text, then the report built on it.
// The report drops zero and positive codes, and writes the others as one line of text between two
// identical frame lines. Its last argument separates an error from a warning: an error gets a
// frame of plus signs and also goes to the incident list, where it raises NouvelIncident, while a
// warning gets the alternating frame and stays in the log. The lists and the flag are globals that
// the tests read directly.
class ErreursPlayerTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
};

TEST_F(ErreursPlayerTest, ChaqueCodeASonTexteSaufLesTrousQuiDonnentLeNombre) {
    int avecTexte = 0;
    for (int32_t code = -1; code >= -160; --code) {
        const QString texte = TexteErreurPlayer(code);
        // Codes without a text come back as their own number. There are 8 from -90 to -97 and 6
        // from -155 to -160, so 160 - 14 = 146 codes have a text.
        const bool trou = (code <= -90 && code >= -97) || code < -154;
        if (trou) {
            EXPECT_EQ(texte, QString::number(code));
        } else {
            EXPECT_NE(texte, QString::number(code)) << code;
            EXPECT_FALSE(texte.isEmpty()) << code;
            ++avecTexte;
        }
    }
    EXPECT_EQ(avecTexte, 146);
    // The samples include the edges of the table, where a shifted entry would show: -1 and -154 at
    // its ends, -89 and -98 on either side of the gap.
    const std::pair<int32_t, const char*> exemples[] = {
        {-1, "The call was made to an invalid player (probably the InitSoundSystem method was not called)"},
        {-22, "The sound card chosen as the output device doesn't have a valid driver"},
        {-46,
         "Cannot fade two players that are already playing: at least one of them must be paused or stopped."},
        {-83,
         "Encoder application not available inside the system or, in alternative, parameters passed to the "
         "encoder were invalid."},
        {-89, "FTP upload cancelled by the user"},
        {-98,
         "The current product edition doesn't support this feature: check the Introduction section for a "
         "comparison chart of the features available inside each product edition"},
        {-100, "An unknown error occurred"},
        {-127, "connection failed"},
        {-154, "Playlist is not set to work in automation mode"},
    };
    for (const auto& [code, texte] : exemples)
        EXPECT_EQ(TexteErreurPlayer(code), QString::fromLatin1(texte)) << code;
    EXPECT_EQ(TexteErreurPlayer(5), "5");
}

// The error flag is true in both calls, so it is the code alone that keeps the lists empty.
TEST_F(ErreursPlayerTest, UnCodeNulOuPositifNEstJamaisRapporte) {
    AfficherErreurRURidaza(0, 1, 2, "PlaySound", "Lib_DirectX:DirectXOutPlaySound", true);
    AfficherErreurRURidaza(3, 1, 2, "PlaySound", "Lib_DirectX:DirectXOutPlaySound", true);
    EXPECT_TRUE(ListeLog().Items().isEmpty());
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(ErreursPlayerTest, UnAvertissementEstEncadreDansLeLogSeulAvecLeLecteurEtLeFlux) {
    AfficherErreurRURidaza(-22, 4, -1, "InitDJSystem", "FrmSetup:InitDirectXPreEcoute", false);
    EXPECT_EQ(TextesLog(),
              QStringList({"Err: +-+-+-+-+-+-+-+-+-+-",
                           "Err: The sound card chosen as the output device doesn't have a valid "
                           "driver (InitDJSystem)(FrmSetup:InitDirectXPreEcoute)",
                           "Err: +-+-+-+-+-+-+-+-+-+-"}));
    // These six characters follow the time: they hold player 4 and then a blank, because a stream
    // of -1 is not printed.
    for (const QString& l : ListeLog().Items())
        EXPECT_EQ(l.mid(14, 6), " :4: :");
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
    EXPECT_FALSE(NouvelIncident);
}

TEST_F(ErreursPlayerTest, UneErreurVaAussiAuxIncidentsSaufLeCodeInconnu) {
    // -95 lies in the gap of the table, so its text is the number itself. The incident receives
    // that text alone, without the prefix, the function or the caller.
    AfficherErreurRURidaza(-95, 1, 3, "PlaySound", "Lib_DirectX:DirectXOutPlaySound", true);
    EXPECT_EQ(TextesLog(), QStringList({"Err: ++++++++++++++++++++",
                                        "Err: -95 (PlaySound)(Lib_DirectX:DirectXOutPlaySound)",
                                        "Err: ++++++++++++++++++++"}));
    EXPECT_EQ(ListeIncidents().Items(), QStringList({"14:05:09:042 :-95"}));
    EXPECT_TRUE(NouvelIncident);

    // Lowered by hand, so that the check after the second report shows whether -100 raised it
    // again.
    NouvelIncident = false;
    AfficherErreurRURidaza(-100, 1, 3, "StopSound", "Lib_DirectX:DirectXOutStopSound", true);
    // The log was not emptied: indexes 0 to 2 belong to the first report, and index 3 is the
    // opening frame of the second. Code -100 is therefore logged but adds no incident.
    EXPECT_EQ(TextesLog().mid(3, 1), QStringList({"Err: ++++++++++++++++++++"}));
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_FALSE(NouvelIncident);
}

// With 1001 lines present the whole list is emptied, not just its oldest line, so the new incident
// is left alone in it. The incident line has the bare text of the code after the time.
TEST_F(ErreursPlayerTest, UneListeDIncidentsPleineEstVideeAvantLaNouvelleLigne) {
    for (int i = 0; i < 1001; ++i)
        ListeIncidents().Ajoute(QStringLiteral("ligne"));
    AfficherErreurRURidaza(-6, 0, 0, "LoadSoundFast", "Lib_DirectX:DirectXOutLoadSound", true);
    EXPECT_EQ(ListeIncidents().Items(), QStringList({"14:05:09:042 :Invalid sound file"}));
}
