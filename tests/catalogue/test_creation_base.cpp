// The tool that creates a base's empty database files, run as the engineer runs it.

#include "catalogue/table_fichiers_base.h"
#include "platform/recordmanager/record_manager.h"
#include "support/impression_qt.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Sortie {
    int code;
    QString texte;
};

// Runs the tool in a process of its own and waits up to 60 seconds for it. A crash gives -1, a
// code none of these tests expects. The text is standard output followed by standard error, so a
// check on its start reads the output first.
Sortie LanceOutil(const QStringList& arguments) {
    QProcess outil;
    outil.start(ZQ3_CREE_BASE, arguments);
    outil.waitForFinished(60000);
    return {outil.exitStatus() == QProcess::NormalExit ? outil.exitCode() : -1,
            QString::fromUtf8(outil.readAllStandardOutput() + outil.readAllStandardError())};
}

// Has the sqlite3 command-line program, which must be on the path, check the file without going
// through the record manager. A sound database answers "ok"; the trim removes the line end.
QString Integrite(const QString& chemin) {
    QProcess sqlite;
    sqlite.start("sqlite3", {chemin, "PRAGMA integrity_check"});
    sqlite.waitForFinished(30000);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

// A song record: code, title (positions 24 to 63) and nature category, the rest blank.
std::string Morceau(const std::string& code, const std::string& titre) {
    // Layout positions count from 1 and offsets from 0, so title position 24 is offset 23. Each
    // replace() swaps equal lengths and the image stays at 900 bytes.
    std::string image(900, ' ');
    image.replace(0, code.size(), code);
    image.replace(23, titre.size(), titre);
    return image;
}

TEST(CreationBase, MakesEachFileOnceAndEachStationsCopy) {
    QTemporaryDir racine;
    const QString dossier = racine.filePath("Data");
    const Sortie s = LanceOutil({dossier, "--stations", "2-3", "--fichiers", "0,8,22,29"});
    ASSERT_EQ(s.code, 0) << s.texte.toStdString();
    // File 0 is made once, files 22 and 29 once per station (B for 2, C for 3), and file 8 gives
    // nothing.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files),
              (QStringList{"FRAD000.bt6", "FRADB22.bt6", "FRADB29.bt6", "FRADC22.bt6", "FRADC29.bt6"}));
    for (const QString& nom : QDir(dossier).entryList(QDir::Files))
        EXPECT_EQ(Integrite(QDir(dossier).filePath(nom)), "ok") << nom.toStdString();
    DescriptionFichierRM d;
    ASSERT_EQ(LitDescriptionFichierRM(QDir(dossier).filePath("FRADC22.bt6"), d), 0);
    EXPECT_EQ(d, DescriptionRM(ContenuTableFichiersBase()[22]));
}

TEST(CreationBase, TheFilesKeepTheTablesKeysAndASecondRunKeepsThem) {
    QTemporaryDir racine;
    ASSERT_EQ(LanceOutil({racine.path(), "--fichiers", "22"}).code, 0);
    const QString chemin = racine.filePath("FRADA22.bt6");
    ClientRM client;
    char bloc[TailleBlocPosition];
    int32_t longueur = 900;
    QByteArray nom = QFile::encodeName(chemin) + " ";
    ASSERT_EQ(client.Appel(OperationRM::Ouverture, bloc, nullptr, longueur, nom.data(), nom.size(), 0), 0);
    for (const auto& image : {Morceau("00000002", "Zebra"), Morceau("00000001", "apple")}) {
        std::string copie = image, cle(8, ' ');
        ASSERT_EQ(client.Appel(OperationRM::Insertion, bloc, copie.data(), longueur, cle.data(), 8, 0), 0);
    }
    // Key 5 is the title, without regard to case: "apple" before "Zebra".
    std::string donnees(900, ' '), cle(20, ' ');
    // A plain byte comparison would put "Zebra" first, since 'Z' is 0x5A and 'a' is 0x61.
    ASSERT_EQ(client.Appel(OperationRM::LecturePremier, bloc, donnees.data(), longueur, cle.data(), 20, 5),
              0);
    EXPECT_EQ(donnees.substr(0, 8), "00000001");
    // The call also fills the key buffer with the key found: five letters and fifteen blanks for
    // the 20 bytes passed.
    EXPECT_EQ(cle, "apple               ");
    ASSERT_EQ(client.Appel(OperationRM::Fermeture, bloc, nullptr, longueur, nullptr, 0, 0), 0);

    const Sortie second = LanceOutil({racine.path(), "--fichiers", "22"});
    EXPECT_EQ(second.code, 0);
    EXPECT_TRUE(second.texte.startsWith("kept")) << second.texte.toStdString();
    ASSERT_EQ(client.Appel(OperationRM::Ouverture, bloc, nullptr, longueur, nom.data(), nom.size(), 0), 0);
    // Finding this code along key 0 shows that the second run kept the records, not just the file.
    cle = "00000002";
    EXPECT_EQ(client.Appel(OperationRM::LectureEgale, bloc, donnees.data(), longueur, cle.data(), 8, 0), 0);
}

TEST(CreationBase, RefusesArgumentsItCannotUse) {
    QTemporaryDir racine;
    EXPECT_EQ(LanceOutil({racine.path(), "--stations", "0-2"}).code, 2);
    EXPECT_EQ(LanceOutil({racine.path(), "--fichiers", "51"}).code, 2);
    EXPECT_EQ(LanceOutil({}).code, 2);
    // The arguments are refused before anything is created in the folder.
    EXPECT_TRUE(QDir(racine.path()).isEmpty());
}

} // namespace
