// A file written in pieces: it takes its name only once whole and made durable once then (never as the
// pieces come, which held a download to the disk's flushes), a writer given up or failed leaves the
// file as it was and nothing beside it, and a writer killed in the middle leaves only a temporary that
// the next clearing of the folder removes.

#include "compte_syncs.h"
#include "platform/profile/whole_file.h"
#include "platform/profile/whole_file_writer.h"
#include "support/enfants_tues.h"
#include "support/fichiers_natifs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QStringList FichiersDuDossier(const QString& dossier) {
    return QDir(dossier).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                   QDir::Name);
}

// Bytes that tell one piece from another, more than a MiB in five.
QByteArray Piece(int i) {
    return QByteArray(300000, static_cast<char>('a' + i));
}

class EcrivainEntier : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString Chemin(const QString& nom) const { return dossier.path() + u'/' + nom; }
    QString TemporaireDe(const QString& nom, qint64 pid = QCoreApplication::applicationPid()) const {
        return Chemin(profile::TemporaryNameOf(nom, pid));
    }
};

TEST_F(EcrivainEntier, ThePiecesTakeTheFilesNameOnlyOnceWhole) {
    Ecrit(Chemin("son.mp2"), "old");
    profile::WholeFileWriter ecrivain(Chemin("son.mp2"));
    ASSERT_EQ(ecrivain.Open(), 0);
    QByteArray attendu;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(ecrivain.Write(Piece(i).constData(), Piece(i).size()), 0);
        attendu += Piece(i);
        EXPECT_EQ(Lit(Chemin("son.mp2")), "old");
    }
    // Meanwhile the bytes stand under the name that tells a start this process writes them.
    EXPECT_EQ(ecrivain.Temporary(), TemporaireDe("son.mp2"));
    EXPECT_EQ(Lit(ecrivain.Temporary()), attendu);
    ASSERT_EQ(ecrivain.Finish(), 0);
    EXPECT_EQ(Lit(Chemin("son.mp2")), attendu);
    EXPECT_EQ(FichiersDuDossier(dossier.path()), QStringList{"son.mp2"});
}

// 20 MB in pieces: no sync while they come; at the end the file's sync and its folder's, once.
TEST_F(EcrivainEntier, TheFileIsSyncedOnceAtItsEndNotAsThePiecesCome) {
    profile::WholeFileWriter ecrivain(Chemin("gros.mp2"));
    ASSERT_EQ(ecrivain.Open(), 0);
    const int64_t avant = NombreSyncs();
    qint64 ecrits = 0;
    for (int i = 0; ecrits < 20 * 1000 * 1000; ++i) {
        const QByteArray piece = Piece(i % 26);
        ASSERT_EQ(ecrivain.Write(piece.constData(), piece.size()), 0);
        ecrits += piece.size();
    }
    EXPECT_EQ(NombreSyncs(), avant) << "synced as the pieces came";
    ASSERT_EQ(ecrivain.Finish(), 0);
    EXPECT_EQ(NombreSyncs(), avant + 2) << "the file, then its folder once renamed";
    EXPECT_EQ(QFileInfo(Chemin("gros.mp2")).size(), ecrits);
}

TEST_F(EcrivainEntier, AWriterThatTakesADeviceEndsTheSameWay) {
    profile::WholeFileWriter ecrivain(Chemin("neuf.mp2"));
    ASSERT_EQ(ecrivain.Open(), 0);
    EXPECT_EQ(ecrivain.Device().write("par l'appareil"), 14);
    ASSERT_EQ(ecrivain.Finish(), 0);
    EXPECT_EQ(Lit(Chemin("neuf.mp2")), "par l'appareil");
    EXPECT_EQ(FichiersDuDossier(dossier.path()), QStringList{"neuf.mp2"});
}

TEST_F(EcrivainEntier, AWriterGivenUpOrFailedLeavesTheFileAsItWasAndNothingBeside) {
    struct Cas {
        const char* nom;
        std::function<void(profile::WholeFileWriter&)> fin;
    };
    const Cas cas[] = {
        {"given up", [](profile::WholeFileWriter& e) { e.Discard(); }},
        {"destroyed unfinished", [](profile::WholeFileWriter&) {}},
        // A second Finish, after the file was given up, places nothing.
        {"finished after given up",
         [](profile::WholeFileWriter& e) {
             e.Discard();
             EXPECT_NE(e.Finish(), 0);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Ecrit(Chemin("son.mp2"), "old");
        {
            profile::WholeFileWriter ecrivain(Chemin("son.mp2"));
            ASSERT_EQ(ecrivain.Open(), 0);
            ASSERT_EQ(ecrivain.Write("new", 3), 0);
            c.fin(ecrivain);
        }
        EXPECT_EQ(Lit(Chemin("son.mp2")), "old");
        EXPECT_EQ(FichiersDuDossier(dossier.path()), QStringList{"son.mp2"});
    }
}

TEST_F(EcrivainEntier, APlaceRefusedRemovesTheTemporary) {
    // A folder holding a file stands where the file should go: the rename is refused.
    ASSERT_TRUE(QDir(dossier.path()).mkpath("son.mp2/dedans"));
    profile::WholeFileWriter ecrivain(Chemin("son.mp2"));
    ASSERT_EQ(ecrivain.Open(), 0);
    ASSERT_EQ(ecrivain.Write("new", 3), 0);
    EXPECT_NE(ecrivain.Finish(), 0);
    EXPECT_EQ(FichiersDuDossier(dossier.path()), QStringList{"son.mp2"});
    EXPECT_EQ(FichiersDuDossier(Chemin("son.mp2")), QStringList{"dedans"});
    // A folder that is not there refuses the temporary at once.
    profile::WholeFileWriter ailleurs(Chemin("absent/son.mp2"));
    EXPECT_NE(ailleurs.Open(), 0);
    EXPECT_NE(ailleurs.Write("x", 1), 0);
}

TEST_F(EcrivainEntier, ASymbolicLinkIsFollowedAndTheTemporaryLiesBesideItsFile) {
    ASSERT_TRUE(QDir(dossier.path()).mkdir("vrai"));
    Ecrit(Chemin("vrai/son.mp2"), "old");
    ASSERT_TRUE(QFile::link(Chemin("vrai/son.mp2"), Chemin("lien.mp2")));
    profile::WholeFileWriter ecrivain(Chemin("lien.mp2"));
    ASSERT_EQ(ecrivain.Open(), 0);
    EXPECT_EQ(QFileInfo(ecrivain.Temporary()).absolutePath(), Chemin("vrai"));
    ASSERT_EQ(ecrivain.Write("new", 3), 0);
    ASSERT_EQ(ecrivain.Finish(), 0);
    EXPECT_TRUE(QFileInfo(Chemin("lien.mp2")).isSymLink());
    EXPECT_EQ(Lit(Chemin("vrai/son.mp2")), "new");
    EXPECT_EQ(FichiersDuDossier(Chemin("vrai")), QStringList{"son.mp2"});
}

// The writer killed: started by the test below, it writes a first piece, says it is ready, and waits.
TEST(EcrivainEntierEnfant, WritesAPieceAndWaits) {
    const QString cible = qEnvironmentVariable("ZQ3_ECRIVAIN_TUE");
    if (cible.isEmpty()) GTEST_SKIP() << "run by AWriterKilledInTheMiddleLeavesOnlyWhatAStartClears";
    profile::WholeFileWriter ecrivain(cible);
    ASSERT_EQ(ecrivain.Open(), 0);
    ASSERT_EQ(ecrivain.Write(Piece(0).constData(), Piece(0).size()), 0);
    ASSERT_TRUE(EnfantAttendDepart());
    char mot[8];
    (void)std::fgets(mot, sizeof mot, stdin); // until the kill
}

TEST_F(EcrivainEntier, AWriterKilledInTheMiddleLeavesOnlyWhatAStartClears) {
    Ecrit(Chemin("son.mp2"), "old");
    QProcessEnvironment v;
    v.insert("ZQ3_ECRIVAIN_TUE", Chemin("son.mp2"));
    std::mt19937 alea(1);
    TueEnfants(QStringLiteral("EcrivainEntierEnfant.WritesAPieceAndWaits"), {v}, alea,
               std::chrono::microseconds(0));
    if (HasFatalFailure()) return;
    EXPECT_EQ(Lit(Chemin("son.mp2")), "old");
    const QStringList laisses = FichiersDuDossier(dossier.path()).filter(QStringLiteral(".zq3tmp"));
    ASSERT_EQ(laisses.size(), 1);
    EXPECT_EQ(Lit(Chemin(laisses[0])), Piece(0));
    EXPECT_EQ(profile::RemoveAbandonedTemporaries(dossier.path()), QStringList{Chemin(laisses[0])});
    EXPECT_EQ(FichiersDuDossier(dossier.path()), QStringList{"son.mp2"});
}

} // namespace
