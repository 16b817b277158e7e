/*
 * Checks a registry kept in one text file: keys become sections, values become lines, and the
 * calls answer with Windows error codes. Each test starts from an empty temporary folder, changes
 * the file through the calls or directly, then compares codes, returned data and the exact bytes
 * on disk. The last two tests hand the writes to a background writer, so they must wait for it
 * before they look at the file or collect its failures.
 */
#include "compte_syncs.h"
#include "platform/profile/locked_file.h"
#include "platform/profile/whole_file.h"
#include "platform/profile/write_behind.h"
#include "platform/registry/registry.h"
#include "support/impression_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace registry;

namespace {

// The members are initialised from top to bottom, since the path needs the folder and the registry
// needs the path. They are destroyed in the reverse order, so the folder is removed last.
class Registre : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString fichier = dossier.path() + QStringLiteral("/Registre.ini");
    Registry registre{fichier};

    // Creates the key when it is missing, so a call may add a section to the file. A failure is
    // recorded but does not stop the test, which then goes on with the key as the call left it.
    Key Ouvre(uint32_t racine, const QString& chemin) {
        Key cle;
        EXPECT_EQ(registre.RegCreateKeyA(racine, chemin, &cle), ERROR_SUCCESS);
        return cle;
    }
    // A file that is missing or cannot be opened reads as empty, just like an empty one.
    QByteArray Texte() const {
        QFile f(fichier);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Bypasses the registry to set the starting bytes. The assertion leaves only this helper when
    // it fails, not the test that called it.
    void Ecrit(const QByteArray& octets) const {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    }
    // Type and data of a value, or the error code as the type.
    std::pair<uint32_t, QByteArray> Valeur(const Key& cle, const QString& nom) const {
        uint32_t type = 0;
        // Goes in as the room available, 65536 bytes, far more than the values stored here need.
        uint32_t taille = 1 << 16;
        QByteArray donnees;
        const int32_t code = registre.RegQueryValueExA(cle, nom, &type, &donnees, &taille);
        // The high bits keep codes apart from the small type numbers: a missing value, Windows
        // code 2, comes back as 0xFFFF0002.
        if (code != ERROR_SUCCESS) return {0xFFFF0000u + static_cast<uint32_t>(code), {}};
        return {type, donnees};
    }
};

TEST_F(Registre, KeysAreSectionsNamedByRootAndPath) {
    Key cle = Ouvre(HKEY_CURRENT_USER, "Software\\Quenbrel\\Velmora\\");
    // The explicit length of 4 counts the closing zero, which the file's text does not show.
    ASSERT_EQ(registre.RegSetValueExA(cle, "PW", REG_SZ, QByteArray("abc\0", 4)), ERROR_SUCCESS);
    Key machine = Ouvre(HKEY_LOCAL_MACHINE, "Software\\Quenbrel\\Velmora");
    // The four bytes are little-endian, 0c 00 00 00, and are written in decimal as 12. The empty
    // name is the key's default value, written as @.
    ASSERT_EQ(registre.RegSetValueExA(machine, "", REG_DWORD, QByteArray("\x0c\0\0\0", 4)), ERROR_SUCCESS);
    EXPECT_EQ(Texte(), "[HKCU\\Software\\Quenbrel\\Velmora]\r\n\"PW\"=sz:\"abc\"\r\n\r\n"
                       "[HKLM\\Software\\Quenbrel\\Velmora]\r\n@=dword:12\r\n");
    EXPECT_EQ(registre.RegCloseKey(cle), ERROR_SUCCESS);
    // The first close marks the key itself as closed, so using it again is refused.
    EXPECT_EQ(registre.RegCloseKey(cle), ERROR_INVALID_HANDLE);
}

TEST_F(Registre, EveryKindOfDataComesBackAsStored) {
    const Key cle = Ouvre(HKEY_CURRENT_USER, "Software\\T");
    // Lengths are given because the data hold zeros. The first string is 19 characters and two
    // zeros, 21 bytes: the zero written out and the literal's own. Both must come back, as must a
    // string and a binary value with no bytes at all.
    const std::vector<std::pair<uint32_t, QByteArray>> valeurs = {
        {REG_SZ, QByteArray("Caf\xe9 \"C:\\Sons\\\" = x\0", 21)},
        {REG_EXPAND_SZ, QByteArray("%TEMP%\\a\0", 9)},
        {REG_SZ, QByteArray("ligne\r\nsuite\0", 13)},
        {REG_SZ, QByteArray()},
        {REG_DWORD, QByteArray("\xff\xff\xff\xff", 4)},
        {REG_BINARY, QByteArray("\x00\x01\xfe", 3)},
        {REG_MULTI_SZ, QByteArray("a\0b\0\0", 5)},
        {REG_BINARY, QByteArray()},
    };
    // The names hold an equals sign and a newline, both of which mean something in the file's own
    // layout. They are stored with a capital V and read back with a small one.
    for (size_t i = 0; i < valeurs.size(); ++i)
        ASSERT_EQ(registre.RegSetValueExA(cle, QStringLiteral("V=%1\n").arg(i), valeurs[i].first,
                                          valeurs[i].second),
                  ERROR_SUCCESS);
    for (size_t i = 0; i < valeurs.size(); ++i)
        EXPECT_EQ(Valeur(cle, QStringLiteral("v=%1\n").arg(i)), valeurs[i]) << i;
    // One line per value: nothing the data hold starts a line or a section.
    EXPECT_EQ(Texte().count("\r\n"), 1 + static_cast<int>(valeurs.size()));
}

TEST_F(Registre, PathsAndNamesMatchWithoutRegardToCase) {
    Key cle = Ouvre(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager");
    ASSERT_EQ(registre.RegSetValueExA(cle, "ThemeActive", REG_SZ, QByteArray("1\0", 2)), ERROR_SUCCESS);
    Key autre = Ouvre(HKEY_CURRENT_USER, "SOFTWARE\\microsoft\\windows\\currentversion\\thememanager");
    EXPECT_EQ(Valeur(autre, "THEMEACTIVE"), std::make_pair(REG_SZ, QByteArray("1\0", 2)));
    // Must be counted before the next key is created, because that one adds a section under the
    // other root.
    EXPECT_EQ(Texte().count('['), 1);
    Key machine = Ouvre(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager");
    EXPECT_EQ(Valeur(machine, "ThemeActive").first, 0xFFFF0000u + ERROR_FILE_NOT_FOUND);
}

TEST_F(Registre, SizeQueriesAndShortBuffers) {
    Key cle = Ouvre(HKEY_CURRENT_USER, "K");
    ASSERT_EQ(registre.RegSetValueExA(cle, "B", REG_BINARY, QByteArray("\1\2\3", 3)), ERROR_SUCCESS);
    uint32_t type = 0;
    uint32_t taille = 0;
    // With no buffer the call is a size query: it succeeds although the size passed in is 0, and
    // gives back the 3 bytes needed.
    EXPECT_EQ(registre.RegQueryValueExA(cle, "B", &type, nullptr, &taille), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(taille, 3u);
    QByteArray donnees;
    // One byte too few: the call reports the size needed, 3, rather than what would fit.
    taille = 2;
    EXPECT_EQ(registre.RegQueryValueExA(cle, "B", &type, &donnees, &taille), ERROR_MORE_DATA);
    EXPECT_EQ(taille, 3u);
    // Starts from a value other than 0 to show that a missing name resets the size.
    taille = 7;
    EXPECT_EQ(registre.RegQueryValueExA(cle, "Absent", &type, &donnees, &taille), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(taille, 0u);
}

TEST_F(Registre, UnknownRootsAndDamagedFiles) {
    Key cle;
    EXPECT_EQ(registre.RegCreateKeyA(0, "Software", &cle), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(cle.open);
    uint32_t taille = 0;
    EXPECT_EQ(registre.RegQueryValueExA(cle, "x", nullptr, nullptr, &taille), ERROR_INVALID_HANDLE);

    // Three broken lines under a valid section: one without a type, one whose quote is not closed,
    // one whose digits are not hexadecimal. Each name is found but its data cannot be decoded,
    // which is a different answer from a missing value.
    Ecrit("[HKCU\\K]\r\n\"Sans type\"=abc\r\n\"Mal fermee\"=sz:\"abc\r\n\"Hex\"=hex(3):zz\r\nbrouillon\r\n");
    cle = Ouvre(HKEY_CURRENT_USER, "K");
    for (const char* nom : {"Sans type", "Mal fermee", "Hex"})
        EXPECT_EQ(Valeur(cle, nom).first, 0xFFFF0000u + ERROR_CANTREAD) << nom;
    // A write keeps the lines it does not understand.
    ASSERT_EQ(registre.RegSetValueExA(cle, "Neuf", REG_SZ, QByteArray("n\0", 2)), ERROR_SUCCESS);
    EXPECT_TRUE(Texte().contains("brouillon\r\n\"Neuf\"=sz:\"n\"\r\n"));
}

TEST_F(Registre, OpeningAKeyFindsOnlyAKeyThatExistsAndWritesNothing) {
    Key cle;
    // Unlike creation, opening must leave no trace: the file did not exist before and still does
    // not.
    EXPECT_EQ(registre.RegOpenKeyExA(HKEY_CURRENT_USER, "K", &cle), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(cle.open);
    EXPECT_FALSE(QFile::exists(fichier));
    EXPECT_EQ(registre.RegOpenKeyExA(0, "K", &cle), ERROR_INVALID_HANDLE);

    Ecrit("[HKCU\\K]\r\n\"A\"=dword:3\r\n");
    // Backslashes at either end and the case of the path are ignored, so this finds the section K.
    EXPECT_EQ(registre.RegOpenKeyExA(HKEY_CURRENT_USER, "\\k\\", &cle), ERROR_SUCCESS);
    EXPECT_EQ(Valeur(cle, "A").first, REG_DWORD);
    EXPECT_EQ(registre.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "K", &cle), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Texte(), "[HKCU\\K]\r\n\"A\"=dword:3\r\n");
}

// Many keys created at once leave the file their creations one by one leave, and a file that holds them
// all is not written again.
TEST_F(Registre, KeysCreatedTogetherLeaveTheFileOfTheirCreationsInTurn) {
    // The third path is the first again in another case and with extra backslashes, and B is
    // already in the file. Four paths therefore add only two sections, and the first spelling,
    // Lock_0, is the one kept.
    const QStringList chemins{"Software\\A\\Lock_0", "Software\\B", "\\Software\\a\\lock_0\\", "Software\\C"};
    Ecrit("[HKLM\\Software\\B]\r\n\"PW\"=sz:\"x\"\r\n");
    for (const QString& chemin : chemins)
        Ouvre(HKEY_LOCAL_MACHINE, chemin);
    const QByteArray unParUn = Texte();

    // Back to the same starting bytes, so that the two ways can be compared.
    Ecrit("[HKLM\\Software\\B]\r\n\"PW\"=sz:\"x\"\r\n");
    ASSERT_EQ(registre.RegCreateKeysA(HKEY_LOCAL_MACHINE, chemins), ERROR_SUCCESS);
    EXPECT_EQ(Texte(), unParUn);
    EXPECT_EQ(Texte(), "[HKLM\\Software\\B]\r\n\"PW\"=sz:\"x\"\r\n\r\n[HKLM\\Software\\A\\Lock_0]\r\n\r\n"
                       "[HKLM\\Software\\C]\r\n");

    // A write replaces the file by another: the same file is the one left untouched.
    const auto inode = [this] {
        // The word struct is needed, since the function stat hides the type of the same name.
        struct stat infos {};
        return stat(QFile::encodeName(fichier).constData(), &infos) == 0 ? infos.st_ino : ino_t(0);
    };
    const ino_t avant = inode();
    EXPECT_EQ(registre.RegCreateKeysA(HKEY_LOCAL_MACHINE, chemins), ERROR_SUCCESS);
    EXPECT_EQ(inode(), avant);
    EXPECT_EQ(registre.RegCreateKeysA(0, chemins), ERROR_INVALID_HANDLE);
}

TEST_F(Registre, AFileThatCannotBeWrittenGivesTheWriteCode) {
    ASSERT_TRUE(QDir().mkpath(fichier)); // a folder where the file should be
    Key cle;
    // Creation has to read the existing content first, so it fails on the read and not on the
    // write.
    EXPECT_EQ(registre.RegCreateKeyA(HKEY_CURRENT_USER, "K", &cle), ERROR_CANTREAD);
    // The key is built by hand from its section name and its open flag, because creation has just
    // failed and a write needs an open key.
    cle = Key{QStringLiteral("HKCU\\K"), true};
    EXPECT_EQ(registre.RegSetValueExA(cle, "x", REG_SZ, QByteArray("1\0", 2)), ERROR_CANTWRITE);
}

// Writes behind the caller: a key and a value left to the writer return at once, even while the disk
// hangs on the file's sync, and every read (another object's, as another call makes it) sees them;
// once the writer is done the file holds them as a write in the call leaves them, and the caller's
// thread synced nothing.
TEST_F(Registre, AWriteBehindReturnsWhileItsSyncHangsAndEveryReadSeesIt) {
    Ecrit("[HKCU\\Avant]\r\n\"A\"=dword:1\r\n");
    const std::string nom = QFile::encodeName(dossier.path()).toStdString();
    // The count before the writes, compared again at the end.
    const int64_t principal = NombreSyncsDe(nom, true);
    // Holds back syncs on paths that begin this way, which covers the temporary file the writer
    // fills before it replaces the real one. It must be set before the first write is handed over.
    RetientSyncs(nom + "/.Registre.ini.");
    const Registry derriere(fichier, Registry::Reads::EachCall, Registry::Writes::Behind);
    Key cle;
    ASSERT_EQ(derriere.RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Neuve", &cle), ERROR_SUCCESS);
    // Waits at most 6000 times 10 ms, one minute, for the writer to reach the held sync.
    for (int k = 0; k < 6000 && SyncsRetenues() == 0; ++k)
        QThread::msleep(10);
    ASSERT_EQ(SyncsRetenues(), 1) << "the key's creation holds on its sync";
    EXPECT_EQ(derriere.RegSetValueExA(cle, "PW", REG_SZ, QByteArray("abc\0", 4)), ERROR_SUCCESS);
    EXPECT_EQ(derriere.RegCreateKeysA(HKEY_LOCAL_MACHINE, {"L1", "L2"}), ERROR_SUCCESS);
    // Still one: the later writes wait behind the first instead of starting syncs of their own.
    EXPECT_EQ(SyncsRetenues(), 1);
    EXPECT_EQ(Texte(), "[HKCU\\Avant]\r\n\"A\"=dword:1\r\n") << "not on the disk yet";

    const Registry lecteur(fichier, Registry::Reads::OneOperation);
    Key lue;
    ASSERT_EQ(lecteur.RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Neuve", &lue), ERROR_SUCCESS);
    // The key was opened by one object and is read here through another, so a key is not bound to
    // the object that opened it.
    EXPECT_EQ(Valeur(lue, "pw"), std::make_pair(REG_SZ, QByteArray("abc\0", 4)));
    EXPECT_EQ(lecteur.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "L2", &lue), ERROR_SUCCESS);
    ASSERT_EQ(registre.RegOpenKeyExA(HKEY_CURRENT_USER, "Avant", &lue), ERROR_SUCCESS);
    EXPECT_EQ(Valeur(lue, "A").first, REG_DWORD);

    // Must come before the wait, which could not end while the sync is held.
    RelacheSyncs();
    profile::WaitForWrites(fichier);
    EXPECT_EQ(Texte(),
              "[HKCU\\Avant]\r\n\"A\"=dword:1\r\n\r\n[HKCU\\Software\\Neuve]\r\n\"PW\"=sz:\"abc\"\r\n"
              "\r\n[HKLM\\L1]\r\n\r\n[HKLM\\L2]\r\n");
    EXPECT_EQ(NombreSyncsDe(nom, true), principal) << "a sync on the caller's thread";
    EXPECT_TRUE(profile::TakeWriteFailures().isEmpty());
}

// What a write behind refuses: at once when the call can tell (a read-only file keeps its right, as a
// write in the call leaves it), else by the writer, among the failures its caller's log takes.
TEST_F(Registre, AWriteBehindIsRefusedAtOnceOrByTheWriter) {
    const Registry derriere(fichier, Registry::Reads::EachCall, Registry::Writes::Behind);
    Ecrit("[HKCU\\K]\r\n");
    ASSERT_TRUE(QFile::setPermissions(fichier, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // A key built by hand avoids a creation, so the refused value is the only write tried.
    const Key cle{QStringLiteral("HKCU\\K"), true};
    EXPECT_EQ(derriere.RegSetValueExA(cle, "x", REG_SZ, QByteArray("1\0", 2)), ERROR_CANTWRITE);
    // The refusal happens in the call itself, and nothing is left for the writer.
    EXPECT_FALSE(profile::WritesPending(fichier));
    EXPECT_TRUE(profile::IsReadOnly(fichier));
    ASSERT_TRUE(profile::ClearReadOnly(fichier));

    ASSERT_EQ(derriere.RegSetValueExA(cle, "y", REG_SZ, QByteArray("2\0", 2)), ERROR_SUCCESS);
    profile::WaitForWrites(fichier);
    // Shows the list is empty, so the single failure expected later can only come from the next
    // write.
    ASSERT_TRUE(profile::TakeWriteFailures().isEmpty());
    // A folder where the writer's temporary file goes: the rewrite fails on the writer's thread.
    const QString bloque =
        dossier.path() + u'/' + profile::TemporaryNameOf("Registre.ini", QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(bloque));
    // The call succeeds because the obstacle shows only when the writer makes its temporary file.
    // The caller learns of it from the list of failures.
    EXPECT_EQ(derriere.RegSetValueExA(cle, "z", REG_SZ, QByteArray("3\0", 2)), ERROR_SUCCESS);
    profile::WaitForWrites(fichier);
    const QStringList echecs = profile::TakeWriteFailures();
    ASSERT_EQ(echecs.size(), 1);
    EXPECT_EQ(echecs[0], fichier + QStringLiteral(": could not be replaced"));
    // Only the value y was written: x was refused at once and z failed later, leaving the earlier
    // content whole.
    EXPECT_EQ(Texte(), "[HKCU\\K]\r\n\"y\"=sz:\"2\"\r\n");
    ASSERT_TRUE(QDir().rmdir(bloque));
}

} // namespace
