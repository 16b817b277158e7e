// Files announced before their opens (AnnonceOuverturesRM), as the catalogue's opening of a base does:
// the record manager opens them meanwhile, and each open answers what it would have answered alone,
// with the same log line for a file it refuses, once.

#include "fichier_essai.h"

#include "support/attente_fil.h"

#include <QFileInfo>

namespace {

class AvecTroisFichiers : public TestMoteurRM {
protected:
    MoteurRM Moteur() const override { return MoteurRM::Sqlite; }
    void SetUp() override {
        TestMoteurRM::SetUp();
        if (HasFatalFailure()) return;
        InstalleJournalRM(&journal);
        for (const char* nom : {"FRADA20.bt6", "FRADA21.bt6", "FRADA22.bt6"}) {
            const QString chemin = QFileInfo(dossier->path()).canonicalFilePath() + u'/' + QLatin1String(nom);
            CreeFichierEssaiFerme(chemin);
            chemins << chemin;
        }
        // Damaged after a run killed with it open: its open reads it whole.
        ASSERT_TRUE(LaisseCommeUnProgrammeTue(chemins[1]));
        EcraseUnePage(chemins[1]);
        chemins << QFileInfo(dossier->path()).canonicalFilePath() + QStringLiteral("/FRADA23.bt6");
    }
    void TearDown() override { InstalleJournalRM(nullptr); }

    JournalEspion journal;
    QStringList chemins; // a whole file, one damaged after an unclean end, a whole one, a missing one
};

class OuverturesAnnoncees : public AvecTroisFichiers, public ::testing::WithParamInterface<bool> {};
using OuvertureAnnoncee = AvecTroisFichiers;

// Announced or not, each open answers the same status and the refused file is named in one line.
TEST_P(OuverturesAnnoncees, EachOpenAnswersWhatItWouldAloneAndTheRefusalIsSaidOnce) {
    const bool annoncees = GetParam();
    if (annoncees) AnnonceOuverturesRM(chemins);
    ClientRM client;
    std::vector<std::unique_ptr<Poignee>> poignees;
    std::vector<int16_t> statuts;
    for (const QString& chemin : chemins) {
        poignees.push_back(std::make_unique<Poignee>(client));
        statuts.push_back(poignees.back()->Ouvre(chemin));
    }
    EXPECT_EQ(statuts,
              (std::vector<int16_t>{0, StatutRM::ErreurEntreeSortie, 0, StatutRM::FichierIntrouvable}));
    ASSERT_EQ(journal.lignes.size(), 1) << journal.lignes.join('\n').toStdString();
    EXPECT_TRUE(journal.lignes[0].contains(chemins[1])) << journal.lignes[0].toStdString();
    // The files taken serve their calls.
    EXPECT_EQ(poignees[0]->LitCode("7"), 0);
    EXPECT_EQ(poignees[2]->LitCode("300"), 0);
    // Taken once: another open of the same file opens it as usual.
    ClientRM autre;
    Poignee encore(autre);
    EXPECT_EQ(encore.Ouvre(chemins[2]), 0);
    EXPECT_EQ(encore.LitCode("1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Annonce, OuverturesAnnoncees, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Announced" : "NotAnnounced"; });

// The announced files are opened before their opens reach them: their log's index is there meanwhile.
TEST_F(OuvertureAnnoncee, AnAnnouncedFileIsOpenedBeforeItsOpenIsCalled) {
    ASSERT_FALSE(QFileInfo::exists(chemins[2] + "-shm"));
    AnnonceOuverturesRM({chemins[2]});
    EXPECT_TRUE(AttendFil([&] { return QFileInfo::exists(chemins[2] + "-shm"); }));
    ClientRM client;
    Poignee p(client);
    EXPECT_EQ(p.Ouvre(chemins[2]), 0);
    EXPECT_EQ(p.LitCode("150"), 0);
}

} // namespace
