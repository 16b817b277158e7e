// What an open reads of a file on disk: a file whose last use ended cleanly is opened by its header,
// its description and its layout, not read whole, whatever its size; after a program was killed with
// the file open, the open reads it whole (SQLite's quick check) before the first call reaches it.
// The bytes are counted by the tests' wrapper of SQLite's file system.

#include "fichier_essai.h"
#include "support/sqlite_disque_plein.h"

#include <QFileInfo>

namespace {

class LectureOuverture : public TestMoteurRM {
protected:
    MoteurRM Moteur() const override { return MoteurRM::Sqlite; }
    void SetUp() override {
        TestMoteurRM::SetUp();
        if (HasFatalFailure()) return;
        DisquePleinSqlite::Installe();
        chemin = Chemin("FRADA22.bt6");
        ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
        ClientRM client;
        Poignee p(client);
        ASSERT_EQ(p.Ouvre(chemin), 0);
        ASSERT_EQ(p.Op(OperationRM::DebutTransaction), 0);
        for (int i = 1; i <= 5000; ++i)
            ASSERT_EQ(p.Insere(Enreg(std::to_string(i), "g" + std::to_string(i % 7), "n", "MUS",
                                     std::string(21, 'x'))),
                      0);
        ASSERT_EQ(p.Op(OperationRM::FinTransaction), 0);
        ASSERT_EQ(p.Ferme(), 0);
        taille = QFileInfo(chemin).size();
        ASSERT_GT(taille, 200 * 512);
    }

    // What one open reads of the file, and its status.
    int64_t LuALOuverture(int16_t& statut) {
        ClientRM client;
        Poignee p(client);
        LecturesSqlite::Remet();
        statut = p.Ouvre(chemin);
        const int64_t lus = LecturesSqlite::OctetsLus();
        if (statut == 0) {
            EXPECT_EQ(p.Ferme(), 0);
        }
        return lus;
    }

    QString chemin;
    int64_t taille = 0;
};

TEST_F(LectureOuverture, AFileThatClosedCleanlyIsOpenedWithoutReadingItWhole) {
    ASSERT_FALSE(QFileInfo::exists(chemin + "-wal")) << "the last connection folds its log in and removes it";
    int16_t statut = -1;
    const int64_t lus = LuALOuverture(statut);
    ASSERT_EQ(statut, 0);
    EXPECT_LT(lus, taille / 10) << lus << " bytes read of a file of " << taille;
    // Opened and closed again cleanly: the next open reads as little.
    EXPECT_LT(LuALOuverture(statut), taille / 10);
}

TEST_F(LectureOuverture, AfterAProgramWasKilledWithItOpenTheOpenReadsItWhole) {
    ASSERT_TRUE(LaisseCommeUnProgrammeTue(chemin));
    int16_t statut = -1;
    const int64_t lus = LuALOuverture(statut);
    ASSERT_EQ(statut, 0);
    EXPECT_GE(lus, taille * 9 / 10) << lus << " bytes read of a file of " << taille;
    // Its log folded in as it closed: the next open ends as a clean one.
    EXPECT_FALSE(QFileInfo::exists(chemin + "-wal"));
    EXPECT_LT(LuALOuverture(statut), taille / 10);
}

// Its log is that of a program that runs and found the file whole when it opened it.
TEST_F(LectureOuverture, AFileAnotherProgramHasOpenIsNotReadWholeForItsLog) {
    OutilSqlite autre(chemin);
    ASSERT_TRUE(autre.Execute("PRAGMA wal_autocheckpoint = 0; UPDATE rec SET ver = ver + 1 WHERE id = 1;"));
    ASSERT_GT(QFileInfo(chemin + "-wal").size(), 0);
    int16_t statut = -1;
    EXPECT_LT(LuALOuverture(statut), taille / 10);
    EXPECT_EQ(statut, 0);
}

} // namespace
