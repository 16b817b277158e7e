// The database call entry on a scripted record manager: checks before the call, history, retries and
// waits, silent and reported statuses, the normalisation of reads.

#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/instance_unique.h"
#include "rm_factice.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <cstring>

namespace {

// A caller name that is not blank, so that the calls enter the history.
const QString Appelant = QStringLiteral("Lib_Essai:Lecture");

// Calls go through BTRieve to rm, which answers from rm.statuts and then 0, and keeps what it
// received in rm.appels. The boxes, waits and program ends they cause are recorded by the test
// doubles. Only the files marked open below, for station 1 of base 0, get past the check for an
// open file; a test that needs another file or station marks it itself.
class Btrieve : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        InitGeneralData();
        rm.Installe();
        for (int16_t f : {20, 22, 26, 29, 35})
            OuvreFictivement(0, f, 1);
    }

    // BTRieve leaves its result in AppelBTr.Statut, which is returned here. The key is copied to
    // cle_, so a test can look at what the call made of it.
    int16_t Appelle(int16_t operation, int16_t fichier = 22, QString cle = QStringLiteral("00012345"),
                    int32_t station = 1, const QString& appelant = Appelant) {
        cle_ = cle;
        BTRieve(0, operation, cle_, 0, fichier, station, appelant);
        return AppelBTr.Statut;
    }

    // Number of boxes asked for since the test began, answered or not.
    int Boites() const { return static_cast<int>(Dialogues_().questions.size()); }

    RMFactice rm;
    QString cle_;
};

// Status 4 is planted beforehand: finding it again, with no call and no history line, shows that
// ending a transaction that was not begun leaves everything as it was.
TEST_F(Btrieve, EndingATransactionThatIsNotOpenDoesNothing) {
    AppelBTr.Statut = 4;
    EXPECT_EQ(Appelle(20), 4);
    EXPECT_EQ(Appelle(21), 4);
    EXPECT_TRUE(rm.appels.isEmpty());
    EXPECT_TRUE(HistoriqueAppelsBTr[0][0].isEmpty());
}

// Operation 19 opens the transaction. The end by 20 fails with status 2 and leaves it open, then
// 21 meets an empty script, gets 0 and closes it. Operation 1019 begins one just as 19 does.
TEST_F(Btrieve, ATransactionIsOpenFromItsBeginToItsEnd) {
    Appelle(19);
    EXPECT_TRUE(EnTransaction);
    rm.statuts = {2};
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    Appelle(20);
    EXPECT_TRUE(EnTransaction) << "a failed end leaves it open";
    Appelle(21);
    EXPECT_FALSE(EnTransaction);
    Appelle(1019);
    EXPECT_TRUE(EnTransaction);
}

// Five characters 0xFF become zzzzz for the less-than reads 10 and 11, in the caller's own key.
// The greater-or-equal read 9 leaves them alone. File 21 is not one the fixture opens, so the
// change does not wait for a successful call.
TEST_F(Btrieve, LessThanKeysHaveTheirHighestCharacterSentAsZ) {
    for (int16_t operation : {10, 11}) {
        QString cle = QStringLiteral("LISTE") + QString(5, QChar(0xFF));
        BTRieve(0, operation, cle, 0, 21, 1, Appelant);
        EXPECT_EQ(cle, "LISTEzzzzz") << operation;
    }
    QString cle = QStringLiteral("LISTE") + QString(5, QChar(0xFF));
    BTRieve(0, 9, cle, 0, 21, 1, Appelant);
    EXPECT_EQ(cle.right(1), QChar(0xFF));
}

// The record manager gets one Latin-1 byte per character, with the control character 0x01 kept. In
// the history ü and 0x01 become blanks while û stays, and the > between two callers becomes "Sub:
// ".
TEST_F(Btrieve, TheKeyReachesTheRecordManagerAsTheCallerGaveItWhileTheHistoryShowsItPrintable) {
    const QString cle = QStringLiteral("Br\u00FCcke\x01\u00FBt");
    Appelle(5, 22, cle, 1, QStringLiteral("Mod:A>Mod:B"));
    ASSERT_EQ(rm.appels.size(), 1);
    // The literal is cut after \xFC because a hexadecimal escape takes in each hex digit that
    // follows, and the c of "cke" is one.
    EXPECT_EQ(rm.appels[0].cle, QByteArray("Br\xFC"
                                           "cke\x01\xFB"
                                           "t"));
    EXPECT_EQ(HistoriqueAppelsBTr[0][0], QStringLiteral("S:0 File:22 Station:1 OP:05 K:00 [Br cke \u00FBt] "
                                                        "[Mod:ASub: Mod:B]"));
}

// Numbers of one, two and more digits, a key holding a format mark and a failed status: the line as
// the error report shows it.
TEST_F(Btrieve, TheHistoryLineWritesEachNumberWithAtLeastTwoDigits) {
    // The fixture opens its files for station 1 only.
    OuvreFictivement(0, 29, 10);
    rm.statuts = {4};
    Appelle(12, 29, QStringLiteral("%1 %2"), 10, QStringLiteral("M:P"));
    EXPECT_EQ(HistoriqueAppelsBTr[0][0], QStringLiteral("S:4 File:29 Station:10 OP:12 K:00 [%1 %2] [M:P]"));
    rm.statuts = {0};
    Appelle(5, 20, QStringLiteral("A"), 1, QStringLiteral("M:Q"));
    EXPECT_EQ(HistoriqueAppelsBTr[0][0], QStringLiteral("S:0 File:20 Station:1 OP:05 K:00 [A] [M:Q]"));
    EXPECT_EQ(HistoriqueAppelsBTr[0][1], QStringLiteral("S:4 File:29 Station:10 OP:12 K:00 [%1 %2] [M:P]"));
}

// Keys K0 to K7 are sent, and the six places hold K7 down to K2. The last call, with a blank
// caller, adds no line, and its status 4 must not overwrite the S:0 of the line before it.
TEST_F(Btrieve, TheHistoryKeepsTheSixLatestCallsThatNameTheirCaller) {
    for (int i = 0; i < 8; ++i)
        Appelle(static_cast<int16_t>(i == 7 ? 6 : 5), 22, QStringLiteral("K%1").arg(i));
    EXPECT_TRUE(
        HistoriqueAppelsBTr[0][0].startsWith(QStringLiteral("S:0 File:22 Station:1 OP:06 K:00 [K7]")));
    EXPECT_TRUE(HistoriqueAppelsBTr[0][5].contains(QStringLiteral("[K2]")));
    rm.statuts = {4};
    Appelle(5, 22, QStringLiteral("X"), 1, QStringLiteral("  "));
    EXPECT_TRUE(HistoriqueAppelsBTr[0][0].contains(QStringLiteral("[K7]"))) << "no entry without a caller";
    EXPECT_TRUE(HistoriqueAppelsBTr[0][0].startsWith(QStringLiteral("S:0 ")));
}

// Stations 0 and -4 are replaced by 1 before the check for an open file, so the call goes through,
// and the history shows the station really used.
TEST_F(Btrieve, AStationBelowOneIsStationOne) {
    for (int32_t station : {0, -4}) {
        rm.appels.clear();
        EXPECT_EQ(Appelle(5, 22, QStringLiteral("00012345"), station), 0);
        EXPECT_EQ(rm.appels.size(), 1);
        EXPECT_TRUE(HistoriqueAppelsBTr[0][0].contains(QStringLiteral(" Station:1 ")));
    }
}

// The status fits the operation: 4, key not found, for the equal read and 9, end of file, for the
// get next. A caller reading in a loop thus meets its usual end. The history line has no S:
// because no call was made.
TEST_F(Btrieve, AStationAboveTenIsRefusedWithAMessageAndNoCall) {
    EXPECT_EQ(Appelle(5, 22, QStringLiteral("00012345"), 11), 4);
    EXPECT_EQ(Appelle(6, 22, QStringLiteral("00012345"), 11), 9);
    EXPECT_TRUE(rm.appels.isEmpty());
    ASSERT_EQ(Boites(), 2);
    EXPECT_TRUE(Dialogues_().questions[0].texte.startsWith(QString::fromUtf8("N° station hors limite:11")));
    EXPECT_TRUE(HistoriqueAppelsBTr[0][0].startsWith(QStringLiteral("File:22 Station:11 OP:06")))
        << "no status written";
}

// Both calls fail with 9003 and are logged, but the box appears the first time only. File 6 has no
// recorded name here, so the message gives its number.
TEST_F(Btrieve, AFileThatIsNotOpenIsAReportedErrorOncePerFileAndNeverACall) {
    EXPECT_EQ(Appelle(5, 6), StatutBTr::FichierNonOuvertProgramme);
    EXPECT_EQ(Appelle(5, 6), StatutBTr::FichierNonOuvertProgramme);
    EXPECT_TRUE(rm.appels.isEmpty());
    ASSERT_EQ(Boites(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte,
              QStringLiteral("Fichier #: 6 non ouvert\r\n(Source:Lib_Essai:Lecture)"));
    EXPECT_EQ(TextesLog().filter(QStringLiteral("not open")).size(), 2);
    EXPECT_TRUE(Processus_().fins.isEmpty());
    EXPECT_TRUE(HistoriqueAppelsBTr[0][0].startsWith(QStringLiteral("S:9003 File:06")));
}

TEST_F(Btrieve, AFileWhoseOpenFailedIsNeverHandedToTheRecordManager) {
    // The file is due to be opened and has a name, but was not marked open: this is the state a
    // failed open leaves. With a name recorded, the message shows it in place of the number.
    FichiersAOuvrir[0][23][1] = true;
    NomsFichiersBase[0][23] = QStringLiteral("FRAD023");
    EXPECT_EQ(Appelle(5, 23), StatutBTr::FichierNonOuvertProgramme);
    EXPECT_TRUE(rm.appels.isEmpty());
    ASSERT_EQ(Boites(), 1);
    EXPECT_TRUE(Dialogues_().questions[0].texte.startsWith(QStringLiteral("Fichier FRAD023 non ouvert")));
}

// The caller's own key grows to the hundred blanks too, which gives the record manager room to
// write back the key it finds.
TEST_F(Btrieve, AnEmptyKeyIsSentAsAHundredBlanks) {
    Appelle(6, 22, QString());
    ASSERT_EQ(rm.appels.size(), 1);
    EXPECT_EQ(rm.appels[0].cle, QByteArray(100, ' '));
    EXPECT_EQ(cle_, QString(100, u' '));
}

// The block goes out as 128 times B and comes back with R first, and the length goes out as 900
// and comes back as 321. Both are kept despite status 4, because the next call has to start from
// what the record manager left.
TEST_F(Btrieve, TheBlockAndLengthTheCallLeavesAreKeptEvenWhenItFails) {
    rm.statuts = {4};
    rm.action = [](const AppelRMFactice&, char*, int32_t& longueur, char*, int) { longueur = 321; };
    Appelle(5);
    EXPECT_EQ(LongueursDonnees[22], 321);
    EXPECT_EQ(BlocsPosition[0][22][1].at(0), 'R');
    EXPECT_EQ(rm.appels[0].longueur, 900);
    EXPECT_EQ(rm.appels[0].bloc, QByteArray(128, 'B'));
}

// One operation, the status answered to it, and whether a box is expected.
struct CasSilence {
    int16_t operation;
    int16_t statut;
    bool rapport;
};

class SilenceOuRapport : public Btrieve, public ::testing::WithParamInterface<CasSilence> {};

// A single call shows that none of these statuses is retried; the scripted Ignore serves only the
// cases that show a box.
TEST_P(SilenceOuRapport, OnlyTheExpectedStatusesComeBackWithoutAReport) {
    const CasSilence c = GetParam();
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    rm.statuts = {c.statut};
    EXPECT_EQ(Appelle(c.operation), c.statut);
    EXPECT_EQ(rm.appels.size(), 1);
    EXPECT_EQ(Boites(), c.rapport ? 1 : 0);
}

// What counts is the pair, not the status alone. Key not found (4) is silent for the equal read
// and the delete but reported for an insertion, and end of file (9) is silent for a get next but
// reported for an update.
INSTANTIATE_TEST_SUITE_P(Statuts, SilenceOuRapport,
                         ::testing::Values(CasSilence{5, 4, false}, CasSilence{6, 9, false},
                                           CasSilence{4, 4, false}, CasSilence{9, 5, false},
                                           CasSilence{2, 5, false}, CasSilence{3, 5, false},
                                           CasSilence{2, 4, true}, CasSilence{3, 9, true},
                                           CasSilence{5, 2, true}, CasSilence{6, 8, true},
                                           CasSilence{4, 18, true}, CasSilence{2, 46, true}));

// Twelve busy answers: the first ten only wait, the eleventh and twelfth also show a box. After
// Retry as after Ignore the call waits a second and is made again, so the thirteenth call succeeds
// after twelve waits.
TEST_F(Btrieve, ABusyRecordIsRetriedSilentlyTenTimesThenReportedAtEachFailure) {
    rm.statuts = std::deque<int16_t>(12, StatutBTr::EnregistrementOccupe);
    Dialogues_().reponsesMsg = {ReponseMsg::Reessayer, ReponseMsg::Ignorer};
    EXPECT_EQ(Appelle(3), 0);
    EXPECT_EQ(rm.appels.size(), 13);
    EXPECT_EQ(Boites(), 2);
    EXPECT_EQ(Horloge_().sommeils, QList<int32_t>(12, 1000));
}

// The eight statuses fail twice each, sixteen failures in all, without a box: the count of ten
// silent tries starts afresh with each call.
TEST_F(Btrieve, TransactionAndFileStatusesWaitLikeABusyRecord) {
    for (int16_t statut : {36, 37, 38, 39, 83, 92, 81, 85}) {
        Horloge_().sommeils.clear();
        rm.statuts = {statut, statut};
        EXPECT_EQ(Appelle(5), 0) << statut;
        EXPECT_EQ(Horloge_().sommeils, QList<int32_t>({1000, 1000})) << statut;
    }
    EXPECT_EQ(Boites(), 0);
}

// The eleventh busy answer brings the box, which here ends in Abort without a scripted answer. The
// process double records the end but the code goes on running, so the loop has to stop by itself
// and hand back the busy status.
TEST_F(Btrieve, AbortInTheReportEndsTheProgramAndTheCallStops) {
    rm.statuts = std::deque<int16_t>(20, StatutBTr::EnregistrementOccupe);
    EXPECT_EQ(Appelle(5), StatutBTr::EnregistrementOccupe);
    EXPECT_EQ(rm.appels.size(), 11);
    EXPECT_EQ(Processus_().fins, QList<int32_t>({CodeSortieEchec}));
}

// The record is not read again, since that would replace the caller's changes in the shared
// buffer. The caller gets the conflict at once with its title intact, and the log line names the
// file and the key.
TEST_F(Btrieve, AnUpdateOverAnotherStationsChangeIsRefusedAtOnceAndLogged) {
    rm.statuts = {StatutBTr::Conflit};
    MorceauBTr().Ecrit(EnregMorceau::TitreMorceau, QStringLiteral("Titre changé"));
    EXPECT_EQ(Appelle(3), StatutBTr::Conflit);
    EXPECT_EQ(rm.Operations(), QList<int16_t>({3}));
    EXPECT_TRUE(Horloge_().sommeils.isEmpty());
    EXPECT_EQ(Boites(), 0);
    EXPECT_EQ(MorceauBTr().Lit(EnregMorceau::TitreMorceau).trimmed(), QStringLiteral("Titre changé"));
    const QStringList lignes = TextesLog().filter(QStringLiteral("changed by another station"));
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("FRAD022")) &&
                lignes[0].contains(QStringLiteral("[00012345]")));
}

TEST_F(Btrieve, ADeleteOverAChangeReadsAgainAndRetriesThenReturnsTheFailure) {
    rm.statuts = std::deque<int16_t>(30, StatutBTr::Conflit);
    // The action runs before the status is taken, so the 0 put in front goes to the read itself.
    // Reading again works each time while the delete keeps meeting the conflict.
    rm.action = [this](const AppelRMFactice& a, char*, int32_t&, char*, int) {
        if (a.operation == 5) rm.statuts.push_front(0);
    };
    EXPECT_EQ(Appelle(4), StatutBTr::Conflit);
    // The first delete, then ten rounds of read and delete: 21 calls. Each round waits half a
    // second, and the conflict is returned without a box.
    QList<int16_t> attendu{4};
    for (int i = 0; i < 10; ++i)
        attendu << 5 << 4;
    EXPECT_EQ(rm.Operations(), attendu);
    EXPECT_EQ(Horloge_().sommeils, QList<int32_t>(10, 500));
    EXPECT_EQ(Boites(), 0);
}

// A Btrieve delete acts on the current position, so the record is read again by its key before the
// second try. The whole exchange leaves its result in the station's own block.
TEST_F(Btrieve, ADeleteThatSucceedsAfterAChangeIsDone) {
    rm.statuts = {StatutBTr::Conflit, 0, 0};
    EXPECT_EQ(Appelle(4), 0);
    EXPECT_EQ(rm.Operations(), QList<int16_t>({4, 5, 4}));
    EXPECT_EQ(BlocsPosition[0][22][1].at(0), 'R');
}

// When the equal read finds the record, its data are there but the caller still gets the
// changed-key status. When the read fails with 4, that failure is reported and the get previous is
// made again, which gives the order 7, 5, 7 and one box.
TEST_F(Btrieve, AChangedKeyNumberUnderAGetNextIsReadAgainByGetEqual) {
    rm.statuts = {StatutBTr::NumeroCleChange, 0};
    EXPECT_EQ(Appelle(6), StatutBTr::NumeroCleChange);
    EXPECT_EQ(rm.Operations(), QList<int16_t>({6, 5}));
    EXPECT_EQ(Boites(), 0);

    rm.appels.clear();
    rm.statuts = {StatutBTr::NumeroCleChange, StatutBTr::CleIntrouvable, 0};
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    EXPECT_EQ(Appelle(7), 0);
    EXPECT_EQ(rm.Operations(), QList<int16_t>({7, 5, 7}));
    EXPECT_EQ(Boites(), 1);
}

// For an update on file 35 both statuses go back to the caller as they are. The same 54 on file 22
// brings a box, so the exception belongs to the file and not to the status.
TEST_F(Btrieve, TheRunningOrdersNeighbourUpdateKeepsItsStatusesWithoutAReport) {
    rm.statuts = {StatutBTr::NumeroCleChange};
    EXPECT_EQ(Appelle(3, 35), StatutBTr::NumeroCleChange);
    rm.statuts = {54};
    EXPECT_EQ(Appelle(3, 35), 54) << "never turned into a success";
    EXPECT_EQ(Boites(), 0);
    rm.statuts = {54};
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    EXPECT_EQ(Appelle(3, 22), 54);
    EXPECT_EQ(Boites(), 1);
}

// A record of blanks with an O at offset 856 comes back with zones 22222 and status 1, even though
// the read answered key not found. For an artist, a 2 at offset 145 becomes the indicator O and
// the old indicator is blanked.
TEST_F(Btrieve, ReadsOfSongsAndArtistsComeBackNormalisedWhateverTheStatus) {
    rm.statuts = {StatutBTr::CleIntrouvable};
    rm.action = [](const AppelRMFactice&, char* donnees, int32_t&, char*, int) {
        std::memset(donnees, ' ', 900);
        donnees[856] = 'O';
    };
    Appelle(5);
    EXPECT_EQ(MorceauBTr().Lit(EnregMorceau::ZonesStations), "22222");
    EXPECT_EQ(MorceauBTr().Lit(EnregMorceau::StatutMorceau), "1");

    rm.action = [](const AppelRMFactice&, char* donnees, int32_t&, char*, int) { donnees[145] = '2'; };
    Appelle(9, 20, QStringLiteral("AR001"));
    EXPECT_EQ(ArtisteBTr().Lit(EnregArtiste::IndicateurArtiste), "O");
    EXPECT_EQ(ArtisteBTr().Lit(EnregArtiste::AncienIndicateur), " ");
}

// Insertion, update and delete leave the buffer alone, so the record sent is the one the caller
// prepared.
TEST_F(Btrieve, WritesAreNotNormalised) {
    MorceauBTr().Ecrit(EnregMorceau::StatutMorceau, QStringLiteral("x"));
    for (int16_t operation : {2, 3, 4})
        Appelle(operation);
    EXPECT_EQ(MorceauBTr().Lit(EnregMorceau::StatutMorceau), "x");
}

// Seven characters are one short of key 0 of file 22. The box is only a warning to the developer,
// so the call is made all the same, and with the flag off the second call adds no box.
TEST_F(Btrieve, InsideTheDevelopmentEnvironmentAShortKeyIsShownAndTheCallStillMade) {
    EnvironnementDeveloppement = true;
    Appelle(5, 22, QStringLiteral("0001234"));
    EXPECT_EQ(Boites(), 1);
    EXPECT_EQ(rm.appels.size(), 1);
    EnvironnementDeveloppement = false;
    Appelle(5, 22, QStringLiteral("0001234"));
    EXPECT_EQ(Boites(), 1);
}

// Get position (22) leaves a four-byte address in the data buffer, and get direct (23) expects it
// at the start of that buffer. It is kept in PositionCourante, padded with blanks to eight
// characters, and copied into the buffer of the file read next, here file 20.
TEST_F(Btrieve, APositionTakenIsTheRecordBroughtBackByAGetDirect) {
    rm.action = [](const AppelRMFactice& a, char* donnees, int32_t&, char*, int) {
        if (a.operation == 22) std::memcpy(donnees, "\x07\x00\x00\x00", 4);
    };
    Appelle(22);
    EXPECT_EQ(PositionCourante, QString(QChar(7)) + QString(3, QChar(0)) + QStringLiteral("    "));
    rm.action = nullptr;
    // Overwrites the place where operation 22 left the address, so it can only be found again
    // through PositionCourante.
    MorceauBTr().Ecrit(EnregMorceau::CodeMorceau, QStringLiteral("ZZZZZZZZ"));
    Appelle(23, 20);
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop.
    EXPECT_EQ(ArtisteBTr().Image().left(5), QByteArray("\x07\x00\x00\x00 ", 5));
}

// Operation 5 is planted so that the delete has to replace it even when its status is silent. The
// caller's own report then shows the restoration hint, which status 4 gets only for a delete.
TEST_F(Btrieve, AReportAfterASilentDeleteKnowsItWasADelete) {
    AppelBTr.Operation = 5;
    rm.statuts = {StatutBTr::CleIntrouvable};
    EXPECT_EQ(Appelle(4), StatutBTr::CleIntrouvable);
    EXPECT_EQ(Boites(), 0);
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    BTrErreur(0, 22, cle_);
    ASSERT_EQ(Boites(), 1);
    EXPECT_TRUE(
        Dialogues_().questions[0].texte.endsWith(QStringLiteral("Faîtes une restauration de ce fichier")));
}

// Calls BTrAppel directly, below the checks of BTRieve: file 11 has no buffer to read into, so it
// is refused before the record manager could write anywhere.
TEST_F(Btrieve, AFileWithoutARecordBufferIsRefusedWithoutACall) {
    QByteArray bloc(128, ' ');
    int32_t longueur = 350;
    QString cle = QStringLiteral("x");
    EXPECT_EQ(BTrAppel(11, 5, bloc, longueur, cle, 0), StatutBTr::FichierNonOuvertProgramme);
    EXPECT_TRUE(rm.appels.isEmpty());
    EXPECT_TRUE(Processus_().fins.isEmpty());
}

TEST_F(Btrieve, File8AnswersSuccessWithoutACall) {
    // Marked open, so that the check for an open file cannot be what keeps the call from being
    // made.
    OuvreFictivement(0, 8, 1);
    EXPECT_EQ(Appelle(5, 8), 0);
    EXPECT_TRUE(rm.appels.isEmpty());
}

} // namespace
