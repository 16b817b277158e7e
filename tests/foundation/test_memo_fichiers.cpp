// What a bank switch learns of its files: each path placed and each file looked at once while the
// switch's scope lives, everything forgotten when the program writes and when the scope ends.

#include "foundation/chemins.h"
#include "foundation/dossiers.h"
#include "foundation/existence_fichier.h"
#include "foundation/informations_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/memo_fichiers.h"
#include "foundation/operations_fichiers.h"
#include "foundation/tailles_fichiers.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>

class MemoFichiersTest : public TestAvecRacine {};

TEST_F(MemoFichiersTest, InsideAScopeAFileIsLookedAtOnceAndAfterItAfresh) {
    racine.EcritFichier("C:\\Sons\\Jingles\\JIN00001.s48", "12345");
    // The case differs from the name on disk; the path is still placed, and CheminNatif gives back
    // the disk's own spelling.
    const QString texte = QStringLiteral("C:\\SONS\\jingles\\jin00001.S48");
    const int64_t avant = ComptesMemoFichiers().faites;
    {
        // The inner block sets the life of the scope: its closing brace drops what was learnt, so
        // the two checks after it go to the disk and find the file gone, with -1 as its size.
        PorteeMemoFichiers memo;
        ASSERT_TRUE(File_Exist(texte));
        EXPECT_EQ(TailleDuFichier(texte), 5);
        // Existence and size have both been asked by now, so the count of looks at the disk must
        // not move during the five rounds that follow.
        const int64_t apresPremiere = ComptesMemoFichiers().faites;
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(File_Exist(texte));
            EXPECT_EQ(TailleDuFichier(texte), 5);
            EXPECT_EQ(CheminNatif(texte), racine.Racine() + "/C/Sons/Jingles/JIN00001.s48");
        }
        EXPECT_EQ(ComptesMemoFichiers().faites, apresPremiere) << "the same file looked at again";
        EXPECT_GT(apresPremiere, avant);
        // Taken away behind the program's back: the switch goes on with what it learnt at its start.
        ASSERT_TRUE(QFile::remove(racine.Natif("C:\\Sons\\Jingles\\JIN00001.s48")));
        EXPECT_TRUE(File_Exist(texte));
    }
    EXPECT_FALSE(File_Exist(texte));
    EXPECT_EQ(TailleDuFichier(texte), -1);
}

TEST_F(MemoFichiersTest, WhatTheProgramWritesDuringTheScopeIsSeenAtOnce) {
    racine.EcritFichier("C:\\Sons\\a.s48", "abc");
    PorteeMemoFichiers memo;
    // Asked while missing, then made by the program: the copy, the folder and the rename are all seen.
    EXPECT_FALSE(File_Exist("C:\\Local\\a.s48"));
    EXPECT_FALSE(File_Exist("C:\\Local"));
    // The folder and the copy have just been learnt as missing, and an absence is remembered like
    // any other answer. Creating, copying, renaming and deleting must therefore each drop what
    // they make untrue.
    VerificationEtCreationRepertoire("C:\\Local\\", false);
    EXPECT_TRUE(File_Exist("C:\\Local"));
    ASSERT_TRUE(File_Copy("C:\\Sons\\a.s48", "C:\\Local\\a.s48"));
    EXPECT_TRUE(File_Exist("C:\\Local\\a.s48"));
    EXPECT_EQ(TailleDuFichier("C:\\Local\\a.s48"), 3);
    // A rename changes two answers, that of the old name and that of the new one.
    ASSERT_TRUE(File_Rename("C:\\Local\\a.s48", "C:\\Local\\b.s48", 0, QString()));
    EXPECT_FALSE(File_Exist("C:\\Local\\a.s48"));
    EXPECT_TRUE(File_Exist("C:\\Local\\b.s48"));
    ASSERT_TRUE(File_Delete("C:\\Local\\b.s48"));
    EXPECT_FALSE(File_Exist("C:\\Local\\b.s48"));
}

TEST_F(MemoFichiersTest, AFileTheProgramMadeIsSeenAtOnceAndTheOthersStayLearnt) {
    racine.EcritFichier("C:\\Sons\\a.s48", "abc");
    racine.EcritFichier("C:\\Sons\\b.s48", "abcd");
    const QString a = racine.Natif("C:\\Sons\\a.gpx"), b = racine.Natif("C:\\Sons\\b.s48");
    PorteeMemoFichiers memo;
    EXPECT_FALSE(FicheDe(a).existe);
    EXPECT_EQ(FicheDe(b).taille, 4);
    // The folder's record is learnt before the write, because creating a.gpx can change the
    // folder's date; forgetting the file has to renew this record as well.
    EXPECT_TRUE(FicheDe(QFileInfo(a).absolutePath()).dossier);
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    // The file was written through QFile and not through the program's own operations, so the memo
    // has to be told, and only after close, when the 5 bytes have reached the file. The file and
    // its folder are then read afresh, while b keeps its record.
    OublieFichierMemorise(a);
    EXPECT_TRUE(FicheDe(a).fichier);
    EXPECT_EQ(FicheDe(a).taille, 5);
    EXPECT_EQ(FicheDe(QFileInfo(a).absolutePath()).date,
              QFileInfo(QFileInfo(a).absolutePath()).lastModified());
    const int64_t faites = ComptesMemoFichiers().faites;
    EXPECT_EQ(FicheDe(b).taille, 4);
    EXPECT_EQ(ComptesMemoFichiers().faites, faites) << "another file looked at again";
}

TEST_F(MemoFichiersTest, ADateAndSizeReadInTheScopeAreTheFilesOwn) {
    racine.EcritFichier("C:\\Sons\\Titre.mp3", "0123456789");
    const QDateTime horsPortee = DateModificationFichier("C:\\Sons\\Titre.mp3");
    PorteeMemoFichiers memo;
    EXPECT_EQ(DateModificationFichier("C:\\Sons\\Titre.mp3"), horsPortee);
    // DateModificationFichier also leaves the file's size in this global.
    EXPECT_EQ(DerniereTailleFichier, 10);
    InfosFichier infos;
    InformationsFichier("C:\\Sons\\Titre.mp3", infos, false, true);
    EXPECT_EQ(infos.Taille, 10);
    EXPECT_EQ(infos.DateModification, horsPortee);
    EXPECT_EQ(infos.CheminAbsolu, "C:\\Sons\\Titre.mp3");
}

TEST_F(MemoFichiersTest, ARefusedPathIsLoggedEachTimeItIsAsked) {
    PorteeMemoFichiers memo;
    ListeIncidents().Vide();
    LogActif = true;
    // A refusal is not replayed in silence: three requests give three log lines. LogActif has to
    // be on for them to be buffered and counted.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(CheminNatif("Q:\\Sons\\a.wav").has_value());
    EXPECT_EQ(ListeLog().NbItems(), 3);
}

TEST_F(MemoFichiersTest, AnotherThreadAlwaysAsksTheDisk) {
    racine.EcritFichier("C:\\Sons\\a.s48", "abc");
    PorteeMemoFichiers memo;
    ASSERT_TRUE(File_Exist("C:\\Sons\\a.s48"));
    ASSERT_TRUE(QFile::remove(racine.Natif("C:\\Sons\\a.s48")));
    // Starts at true so that false can only come from the other thread, which does not share what
    // this one learnt. The join ensures the value is written before it is read.
    bool vuAilleurs = true;
    std::thread([&] { vuAilleurs = FicheDe(racine.Natif("C:\\Sons\\a.s48")).existe; }).join();
    EXPECT_FALSE(vuAilleurs);
    EXPECT_TRUE(File_Exist("C:\\Sons\\a.s48"));
}
