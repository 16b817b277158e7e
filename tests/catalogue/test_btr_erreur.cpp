// The report of an unexpected database status: its text, its box, the restoration hint, the branch
// taken when the server is lost, the box met where no one waits for it, and the program's exit code.

#include "catalogue/btr_erreur.h"
#include "catalogue/etat_btr.h"
#include "catalogue/historique_btr.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/etat_programme.h"
#include "foundation/instance_unique.h"
#include "foundation/systeme_info.h"
#include "foundation/version.h"
#include "support/doublures.h"
#include "support/ecran_sans_attente.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

namespace {

// Feeds statuses straight to BTrErreur, without a database call. The boxes it asks for, the
// program ends and the restarts are recorded by the test doubles, and reponsesMsg gives the
// answers in turn.
class RapportBTr : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        // The file name the report's heading is expected to show for file 22.
        NomsFichiersBase[0][22] = QStringLiteral("FRAD022");
    }

    // The report takes its status and operation from AppelBTr, so both are set before the call.
    // The result is true when the program is ending and false when the caller may go on. The
    // default operation 5 is a read, for which a missing key brings no restoration hint.
    bool Rapport(int16_t statut, int16_t operation = 5, const QString& cle = QStringLiteral("00012345")) {
        AppelBTr.Statut = statut;
        AppelBTr.Operation = operation;
        return BTrErreur(0, 22, cle, QStringLiteral("Essai"));
    }

    // Text of the latest box, or an empty string when none was shown.
    QString Texte() const {
        return Dialogues_().questions.isEmpty() ? QString() : Dialogues_().questions.constLast().texte;
    }

    // Expected heading of the ordinary reports on file 22. It holds a fixed time, so it matches
    // only while the tests' clock stands at that moment.
    const QString entete =
        QStringLiteral("Fichier :FRAD022  (%1)  (26/12/2016 14:05:09)\n").arg(NomExecutable());
};

TEST_F(RapportBTr, StatusZeroShowsNothing) {
    EXPECT_FALSE(Rapport(0));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

// The newest call comes first, as 0>. It was added without a status, and the report writes S:2 in
// front of it, while the older line keeps the S:0 it already had.
TEST_F(RapportBTr, TheBoxNamesTheFileTheStatusAndTheCallsThatLedToIt) {
    AjouteHistoriqueBTr(0, QStringLiteral("S:0 File:22 Station:1 OP:05 K:00 [A] [M:P]"));
    AjouteHistoriqueBTr(0, QStringLiteral("File:22 Station:1 OP:06 K:00 [B] [M:P]"));
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    EXPECT_FALSE(Rapport(2, 6));
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Texte(), (entete + QStringLiteral("Err:2: The application encountered an I/O error\n\n"
                                                " 0>S:2 File:22 Station:1 OP:06 K:00 [B] [M:P]\n"
                                                " 1>S:0 File:22 Station:1 OP:05 K:00 [A] [M:P]\n\n"
                                                "Faîtes une restauration de ce fichier"))
                           .trimmed());
    // The low byte of a Windows box style holds the buttons and the icon; the mask leaves the
    // other flags out of the comparison.
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFF,
              BoutonsMsg::AbandonReessayerIgnorer | BoutonsMsg::Critique);
    EXPECT_TRUE(Processus_().fins.isEmpty());
}

// Status 4 is reported twice, and only the operation differs: read 5 gives no hint, delete 4 gives
// it. The hint therefore depends on AppelBTr.Operation being right when the report is made.
TEST_F(RapportBTr, KeyNotFoundAsksForARestorationOnlyOnADelete) {
    Dialogues_().reponsesMsg = {ReponseMsg::Reessayer, ReponseMsg::Ignorer};
    Rapport(4, 5);
    EXPECT_FALSE(Texte().contains(QStringLiteral("restauration")));
    Rapport(4, 4);
    EXPECT_TRUE(Texte().contains(QStringLiteral("restauration")));
}

// The history line gaining its S:80 is the sign that the report was composed, even though no box
// was asked for.
TEST_F(RapportBTr, AConflictIsComposedButShowsNoBox) {
    AjouteHistoriqueBTr(0, QStringLiteral("File:22"));
    EXPECT_FALSE(Rapport(80, 3));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(HistoriqueAppelsBTr[0][0], QStringLiteral("S:80 File:22"));
}

// This report leaves the history out altogether: the calls are missing from the text, and the
// latest line does not get its S:161 either.
TEST_F(RapportBTr, TheLicenceStatusShowsNoHistory) {
    AjouteHistoriqueBTr(0, QStringLiteral("File:22"));
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    Rapport(161);
    EXPECT_EQ(Texte(),
              entete + QStringLiteral("Err:161: The maximum number of user count licenses has been reached"));
    EXPECT_EQ(HistoriqueAppelsBTr[0][0], QStringLiteral("File:22"));
}

// Statuses 11 and 12 quote the key argument as the file name, trailing blank included, while the
// others checked here ignore it. A status without a text of its own, such as 3102, still gives a
// line with its number.
TEST_F(RapportBTr, StatusTexts) {
    const QString cle = QStringLiteral("C:\\Data\\FRADA22.bt6 ");
    EXPECT_EQ(
        BTrTexteStatut(12, cle),
        QStringLiteral("Err:12: The MicroKernel cannot find the specified file (C:\\Data\\FRADA22.bt6 )\n"));
    EXPECT_EQ(BTrTexteStatut(11, QStringLiteral("x")),
              QStringLiteral("Err:11: The specified filename is invalid (x)\n"));
    EXPECT_EQ(BTrTexteStatut(46, cle),
              QStringLiteral("Err:46: Access to the requested file is denied (File locked ?)\n"));
    EXPECT_EQ(BTrTexteStatut(3105, cle), QStringLiteral("Err:3105: Network error\n"));
    EXPECT_EQ(BTrTexteStatut(3102, cle), QStringLiteral("Err:3102\n"));
    EXPECT_EQ(BTrTexteStatut(9003, cle),
              QStringLiteral("Err:9003: The file is not open: its opening failed or did not reach it\n"));
    EXPECT_EQ(BTrTexteStatut(2007, cle), QStringLiteral("Err:2007: A pointer parameter is invalid\n"));
}

// Every call on a file left unopened meets the same cause: one report per file, naming the file even
// when the opening stopped before it.
TEST_F(RapportBTr, AFileNotOpenIsReportedOncePerFileByItsName) {
    // One answer for each of the five calls, though two boxes are expected, so that a repeated
    // report would show as a wrong count.
    Dialogues_().reponsesMsg.assign(5, ReponseMsg::Ignorer);
    AppelBTr.Statut = StatutBTr::FichierNonOuvertProgramme;
    // Boxes are due at the first 29 and the first 22. Going back to 29 after 22 shows that each
    // reported file is remembered, not just the last one.
    for (int16_t fichier : {29, 29, 22, 29, 22})
        EXPECT_FALSE(BTrErreur(0, fichier, QStringLiteral("MURABCTAAA"), QStringLiteral("Essai")));
    ASSERT_EQ(Dialogues_().questions.size(), 2);
    // The fixture names only file 22, yet the report has to give file 29 its name.
    EXPECT_TRUE(Dialogues_().questions[0].texte.startsWith(
        QStringLiteral("Fichier :FRAD029  (%1)  (26/12/2016 14:05:09)\n"
                       "Err:9003: The file is not open: its opening failed or did not reach it\n")
            .arg(NomExecutable())))
        << Dialogues_().questions[0].texte.toStdString();
    EXPECT_TRUE(Dialogues_().questions[1].texte.startsWith(entete)) << "the second file, by its own name";
    // Another cause on the same file is reported as ever.
    AppelBTr.Statut = 2;
    // Status 2 on file 29 gets its box although that file was already reported: the once-per-file
    // rule covers only the status for a file not open.
    BTrErreur(0, 29, QStringLiteral("MURABCTAAA"), QStringLiteral("Essai"));
    EXPECT_EQ(Dialogues_().questions.size(), 3);
}

// Abort makes BTrErreur return true, which tells the caller to stop, and ends the program once
// with the failure code.
TEST_F(RapportBTr, AbortEndsTheProgramWithoutARestartAsAFailedRun) {
    Dialogues_().reponsesMsg = {ReponseMsg::Abandon};
    EXPECT_TRUE(Rapport(2));
    EXPECT_EQ(Processus_().fins, QList<int32_t>({CodeSortieEchec}));
    // Checks the number itself as well, since comparing with the constant alone would let a change
    // of its value pass.
    EXPECT_EQ(CodeSortieEchec, 1);
    EXPECT_EQ(Processus_().redemarrages, 0);
}

// Met by work no one at the station asked for (a remote command, a contact, a timer, the start-up), the
// report holds nothing: it is logged with the incidents, left on the screen, and the caller goes on as
// after Ignore, whatever the status.
TEST_F(RapportBTr, AReportMetWhereNoOneWaitsDoesNotHoldTheProgram) {
    // Collects the texts and styles left on the screen without waiting, apart from the boxes
    // recorded in Dialogues_.
    EcranSansAttenteTemoin ecran;
    // The mouse moved ten seconds ago, so the station counts as attended. Without this, status
    // 3106 could take the branch that restarts the computer, and the test would no longer be about
    // SansOperateur.
    TickDernierMouvementSouris = GetTickCount64() - 10000;
    // Holds for as long as the object lives, so it needs a name: a temporary would be gone before
    // the loop.
    const SansOperateur distant;
    // One status of each kind: an ordinary one, one with the restoration hint, and one for a lost
    // server.
    for (int16_t statut : {46, 2, 3106}) {
        EXPECT_FALSE(Rapport(statut)) << statut;
        EXPECT_TRUE(Dialogues_().questions.isEmpty()) << statut << ": nothing waits for a click";
    }
    ASSERT_EQ(ecran.textes.size(), 3);
    EXPECT_TRUE(ecran.textes[0].startsWith(
        entete + QStringLiteral("Err:46: Access to the requested file is denied (File locked ?)\n")))
        << ecran.textes[0].toStdString();
    EXPECT_TRUE(ecran.textes[1].contains(QStringLiteral("Faîtes une restauration de ce fichier")));
    EXPECT_EQ(ecran.textes[2],
              QStringLiteral("Le programme a rencontré un problème de connexion au serveur.\r\n\r\n"
                             "Veuillez vérifier la connectique de votre réseau."));
    EXPECT_EQ(ecran.styles[0], BoutonsMsg::Critique | BoutonsMsg::PremierPlan) << "shown with its OK alone";
    // Two and not three: the lost-server text has no file heading, so it is counted by its own
    // opening words below.
    EXPECT_EQ(TextesIncidents().filter(QStringLiteral("Box not waited for: Fichier :FRAD022")).size(), 2);
    EXPECT_EQ(TextesIncidents().filter(QStringLiteral("Box not waited for: Le programme a rencontré")).size(),
              1);
    EXPECT_EQ(Processus_().fins, QList<int32_t>{});
    EXPECT_EQ(Processus_().redemarrages, 0);
}

// The operator sees neither the file nor the status number; the number goes to the log only.
// Statuses 3 and 3000 are treated as a lost server just like 3105.
TEST_F(RapportBTr, ALostServerWithAnOperatorAtHandShowsTwoPlainSentences) {
    for (int16_t statut : {3105, 3, 3000}) {
        TickDernierMouvementSouris = GetTickCount64() - 10000;
        Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
        EXPECT_FALSE(Rapport(statut));
        EXPECT_EQ(Texte(),
                  QStringLiteral("Le programme a rencontré un problème de connexion au serveur.\r\n\r\n"
                                 "Veuillez vérifier la connectique de votre réseau."));
        EXPECT_TRUE(TextesLog().contains(QStringLiteral("Network Pervasive errors |Err: %1").arg(statut)))
            << statut;
    }
    EXPECT_EQ(Processus_().redemarrages, 0);
}

// Six minutes (360000 ms) without a mouse movement count as unattended, where the ten seconds of
// the tests above do not. Nobody could answer a box, so the computer is restarted, the reason is
// logged, and true is returned with the program ending as a failure.
TEST_F(RapportBTr, ALostServerOnAnUnattendedStationRestartsTheComputerWithoutABox) {
    TickDernierMouvementSouris = GetTickCount64() - 360000;
    EXPECT_TRUE(Rapport(3105));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("Reboot the Computer due to Pervasive |Err: 3105")));
    EXPECT_EQ(Processus_().redemarrages, 1);
    EXPECT_EQ(Processus_().fins, QList<int32_t>({CodeSortieEchec}));
}

// The system refuses the restart: the run still ends, as a failure, with the refusal in the incidents.
TEST_F(RapportBTr, ARefusedRestartEndsTheRunAsAFailure) {
    TickDernierMouvementSouris = GetTickCount64() - 360000;
    // Makes the process double refuse the restart. It must be asked for once and not again, and
    // the program must not carry on without its server.
    Processus_().reussite = false;
    EXPECT_TRUE(Rapport(3106));
    EXPECT_EQ(Processus_().redemarrages, 1);
    EXPECT_EQ(Processus_().fins, QList<int32_t>({CodeSortieEchec}));
    EXPECT_FALSE(TextesIncidents().filter(QStringLiteral("the system refused to restart")).isEmpty());
}

} // namespace
