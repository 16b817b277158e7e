// The report of an unexpected database status: its text, its box, the restoration hint and the branch
// taken when the server is lost.

#include "catalogue/btr_erreur.h"
#include "catalogue/etat_btr.h"
#include "catalogue/historique_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/systeme_info.h"
#include "foundation/version.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

namespace {

class RapportBTr : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        NomsFichiersBase[0][22] = QStringLiteral("FRAD022");
    }

    bool Rapport(int16_t statut, int16_t operation = 5, const QString& cle = QStringLiteral("00012345")) {
        AppelBTr.Statut = statut;
        AppelBTr.Operation = operation;
        return BTrErreur(0, 22, cle, QStringLiteral("Essai"));
    }

    QString Texte() const {
        return Dialogues_().questions.isEmpty() ? QString() : Dialogues_().questions.constLast().texte;
    }

    const QString entete =
        QStringLiteral("Fichier :FRAD022  (%1)  (26/12/2016 14:05:09)\n").arg(NomExecutable());
};

TEST_F(RapportBTr, StatusZeroShowsNothing) {
    EXPECT_FALSE(Rapport(0));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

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
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFF,
              BoutonsMsg::AbandonReessayerIgnorer | BoutonsMsg::Critique);
    EXPECT_TRUE(Processus_().fins.isEmpty());
}

TEST_F(RapportBTr, KeyNotFoundAsksForARestorationOnlyOnADelete) {
    Dialogues_().reponsesMsg = {ReponseMsg::Reessayer, ReponseMsg::Ignorer};
    Rapport(4, 5);
    EXPECT_FALSE(Texte().contains(QStringLiteral("restauration")));
    Rapport(4, 4);
    EXPECT_TRUE(Texte().contains(QStringLiteral("restauration")));
}

TEST_F(RapportBTr, AConflictIsComposedButShowsNoBox) {
    AjouteHistoriqueBTr(0, QStringLiteral("File:22"));
    EXPECT_FALSE(Rapport(80, 3));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(HistoriqueAppelsBTr[0][0], QStringLiteral("S:80 File:22"));
}

TEST_F(RapportBTr, TheLicenceStatusShowsNoHistory) {
    AjouteHistoriqueBTr(0, QStringLiteral("File:22"));
    Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
    Rapport(161);
    EXPECT_EQ(Texte(),
              entete + QStringLiteral("Err:161: The maximum number of user count licenses has been reached"));
    EXPECT_EQ(HistoriqueAppelsBTr[0][0], QStringLiteral("File:22"));
}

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
    EXPECT_EQ(BTrTexteStatut(9003, cle), QStringLiteral("Err:9003\n"));
    EXPECT_EQ(BTrTexteStatut(2007, cle), QStringLiteral("Err:2007: A pointer parameter is invalid\n"));
}

TEST_F(RapportBTr, AbortEndsTheProgramWithoutARestart) {
    Dialogues_().reponsesMsg = {ReponseMsg::Abandon};
    EXPECT_TRUE(Rapport(2));
    EXPECT_EQ(Processus_().fins, QList<int32_t>({0}));
    EXPECT_EQ(Processus_().redemarrages, 0);
}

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

TEST_F(RapportBTr, ALostServerOnAnUnattendedStationRestartsTheComputerWithoutABox) {
    TickDernierMouvementSouris = GetTickCount64() - 360000;
    EXPECT_TRUE(Rapport(3105));
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("Reboot the Computer due to Pervasive |Err: 3105")));
    EXPECT_EQ(Processus_().redemarrages, 1);
    EXPECT_FALSE(Processus_().fins.isEmpty());
}

} // namespace
