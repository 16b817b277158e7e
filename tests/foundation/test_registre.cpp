/*
 * Exercises Reg_SetValue and Reg_GetValue against a registry kept as text in Registre.ini under
 * the temporary root. Tests write through these functions, plant values with the Registry class,
 * or edit the file directly, then compare the returned code, the text read and sometimes the
 * file's exact bytes. That file is the state the calls share, so a change made to it from outside
 * must show at the next read. The output string often starts as "avant", so that a call which
 * empties it can be told from one which leaves it alone.
 */
#include "foundation/log_lignes.h"
#include "foundation/registre.h"
#include "foundation/systeme_info.h"
#include "platform/registry/registry.h"
#include "support/racine_temporaire.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace registry;

namespace {

constexpr const char* kVelmora = "Software\\Quenbrel\\Velmora";

class RegistreTest : public TestAvecRacine {
protected:
    QByteArray Fichier() const { return racine.LitFichier("Registre.ini"); }
    // Stores a value of any type, as another program of the machine would.
    void Plante(uint32_t racineCle, const QString& chemin, const QString& nom, uint32_t type,
                const QByteArray& d) {
        Registry registre(FichierRegistre());
        Key cle;
        // A failed ASSERT leaves this helper, not the test that called it; the test goes on with
        // the failure recorded.
        ASSERT_EQ(registre.RegCreateKeyA(racineCle, chemin, &cle), ERROR_SUCCESS);
        ASSERT_EQ(registre.RegSetValueExA(cle, nom, type, d), ERROR_SUCCESS);
    }
};

// ecrit and lu differ where the conversion to a number changes the text, as "  42 Ko" read back as
// "42".
struct CasAllerRetour {
    const char* nom;
    QString ecrit;
    uint32_t type;
    QString lu;
};

void PrintTo(const CasAllerRetour& c, std::ostream* os) {
    *os << c.nom;
}

class AllerRetour : public RegistreTest, public ::testing::WithParamInterface<CasAllerRetour> {};

TEST_P(AllerRetour, ReadsBackWhatWasWritten) {
    const CasAllerRetour& c = GetParam();
    ASSERT_EQ(Reg_SetValue(HKEY_CURRENT_USER, kVelmora, "Valeur", c.ecrit, c.type), 0);
    // A value that no case expects, so a read that leaves its output untouched fails.
    QString lu = QStringLiteral("avant");
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Valeur", lu), 0);
    EXPECT_EQ(lu, c.lu);
}

// For REG_DWORD the text is converted as far as it forms a number: leading blanks are skipped, "
// 42 Ko" gives 42, and text with no number gives 0. Values beyond a signed 32-bit integer are held
// at its limits, so 99999999999 reads back as 2147483647. Another type, such as 7 here, is stored
// as a string and comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Valeurs, AllerRetour,
    ::testing::Values(CasAllerRetour{"string", "1", REG_SZ, "1"},
                      CasAllerRetour{"empty_string", "", REG_SZ, ""},
                      CasAllerRetour{"any_type_but_4_is_a_string", "42", 7, "42"},
                      CasAllerRetour{"code_page_text", QStringLiteral("Café €"), REG_SZ,
                                     QStringLiteral("Café €")},
                      CasAllerRetour{"blanks_kept", "  a  ", REG_SZ, "  a  "},
                      CasAllerRetour{"dword", "12", REG_DWORD, "12"},
                      CasAllerRetour{"negative_dword", "-5", REG_DWORD, "-5"},
                      CasAllerRetour{"dword_leading_number", "  42 Ko", REG_DWORD, "42"},
                      CasAllerRetour{"dword_without_number", "abc", REG_DWORD, "0"},
                      CasAllerRetour{"dword_of_empty_text", "", REG_DWORD, "0"},
                      CasAllerRetour{"dword_too_large", "99999999999", REG_DWORD, "2147483647"},
                      CasAllerRetour{"dword_too_small", "-99999999999", REG_DWORD, "-2147483648"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(RegistreTest, DwordIsStoredAsANumber) {
    ASSERT_EQ(Reg_SetValue(HKEY_LOCAL_MACHINE, kVelmora, "N", "12", REG_DWORD), 0);
    // The number is written in decimal: 12 appears as 12, not as the hexadecimal c.
    EXPECT_TRUE(Fichier().contains("\"N\"=dword:12\r\n"));
}

TEST_F(RegistreTest, MissingValuesAndKeysReadEmpty) {
    ASSERT_EQ(Reg_SetValue(HKEY_CURRENT_USER, kVelmora, "Autre", "x", REG_SZ), 0);
    QString lu = "avant";
    // A missing value returns 0 like a present one, so the code alone does not tell a caller that
    // it is absent.
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Absente", lu), 0);
    EXPECT_EQ(lu, "");

    // Reading under a missing key creates that key, with no values, and reads empty too.
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, "Software\\Nouvelle\\Cle", "PW", lu), 0);
    EXPECT_EQ(lu, "");
    // The new section closes the file with no line after it: the key was created, but no value
    // named PW.
    EXPECT_TRUE(Fichier().endsWith("[HKCU\\Software\\Nouvelle\\Cle]\r\n"));
}

TEST_F(RegistreTest, AReadOfAnExistingKeyLeavesTheFileUntouched) {
    ASSERT_EQ(Reg_SetValue(HKEY_CURRENT_USER, kVelmora, "Autre", "x", REG_SZ), 0);
    ASSERT_EQ(Reg_SetValue(HKEY_LOCAL_MACHINE, kVelmora, "Autre", "m", REG_SZ), 0);
    const QByteArray avant = Fichier();
    const QString natif = FichierRegistre();
    const QDateTime modifie = QFileInfo(natif).lastModified();
    // The metadata change time also moves when a file is rewritten with the same bytes or has its
    // modification time put back, which the other two comparisons could miss.
    const auto inode = QFileInfo(natif).fileTime(QFileDevice::FileMetadataChangeTime);
    QString lu = "avant";
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Absente", lu), 0);
    EXPECT_EQ(Reg_GetValue(HKEY_LOCAL_MACHINE, kVelmora, "Autre", lu), 0);
    EXPECT_EQ(lu, "m");
    EXPECT_EQ(Fichier(), avant);
    EXPECT_EQ(QFileInfo(natif).lastModified(), modifie);
    EXPECT_EQ(QFileInfo(natif).fileTime(QFileDevice::FileMetadataChangeTime), inode);
    // No lock file may remain once the reads are over.
    EXPECT_FALSE(QFileInfo::exists(natif + ".lock"));
}

// Reads in a row take the file once; another program's change in between is read, even one that keeps
// the file's size, in place or as a file put in its stead.
TEST_F(RegistreTest, AValueAnotherProgramChangedIsReadAtTheNextRead) {
    ASSERT_EQ(Reg_SetValue(HKEY_LOCAL_MACHINE, kVelmora, "PW", "aaaa", REG_SZ), 0);
    QString lu;
    // Repeated reads give a kept copy of the file the chance to form before the file is changed
    // behind it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Reg_GetValue(HKEY_LOCAL_MACHINE, kVelmora, "PW", lu), 0);
        EXPECT_EQ(lu, "aaaa");
    }
    const QString natif = FichierRegistre();
    const QByteArray avant = Fichier();
    {
        // The block closes the file, and so flushes it, before the next read. "bbbb" is as long as
        // "aaaa", so the write from position 0 covers the whole file and its size gives nothing
        // away.
        QFile f(natif);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.write(QByteArray(avant).replace("aaaa", "bbbb")) == avant.size());
    }
    EXPECT_EQ(Reg_GetValue(HKEY_LOCAL_MACHINE, kVelmora, "PW", lu), 0);
    EXPECT_EQ(lu, "bbbb");
    // This time the old file is removed and another of the same size takes its name, instead of
    // being changed in place.
    ASSERT_TRUE(QFile::remove(natif));
    {
        QFile f(natif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(avant).replace("aaaa", "cccc"));
    }
    EXPECT_EQ(Reg_GetValue(HKEY_LOCAL_MACHINE, kVelmora, "PW", lu), 0);
    EXPECT_EQ(lu, "cccc");
}

TEST_F(RegistreTest, AReadWithNoFileCreatesTheFileWithItsKey) {
    const QString natif = FichierRegistre();
    // The result is not checked because the file may not exist yet.
    QFile::remove(natif);
    QString lu = "avant";
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Autre", lu), 0);
    EXPECT_EQ(lu, "");
    // The exact content shows that the read wrote the key's header line and nothing else.
    EXPECT_EQ(Fichier(), "[HKCU\\" + QByteArray(kVelmora) + "]\r\n");
    ASSERT_EQ(Reg_SetValue(HKEY_CURRENT_USER, kVelmora, "Autre", "y", REG_SZ), 0);
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Autre", lu), 0);
    EXPECT_EQ(lu, "y");
}

TEST_F(RegistreTest, RootsAreKeptApartAndRootZeroIsTheUsers) {
    ASSERT_EQ(Reg_SetValue(HKEY_LOCAL_MACHINE, kVelmora, "PW", "machine", REG_SZ), 0);
    // Root 0 follows the system's family, unknown until the version record is filled.
    EXPECT_EQ(Reg_SetValue(0, kVelmora, "PW", "utilisateur", REG_SZ), ERROR_INVALID_HANDLE);
    // Once the version record is filled, the write that was just refused with an invalid handle
    // succeeds.
    RemplitInfoVersionSysteme();
    ASSERT_EQ(Reg_SetValue(0, kVelmora, "PW", "utilisateur", REG_SZ), 0);
    QString lu;
    EXPECT_EQ(Reg_GetValue(HKEY_LOCAL_MACHINE, kVelmora, "PW", lu), 0);
    EXPECT_EQ(lu, "machine");
    // The value written through root 0 is found under HKEY_CURRENT_USER, and the lower-case "pw"
    // finds "PW": value names ignore letter case.
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "pw", lu), 0);
    EXPECT_EQ(lu, "utilisateur");
}

TEST_F(RegistreTest, OtherTypesGiveTheBufferCode) {
    // Reg_SetValue stores strings and numbers, so these types have to be planted. The explicit
    // lengths keep the zero bytes that a plain literal would lose.
    Plante(HKEY_CURRENT_USER, kVelmora, "Binaire", REG_BINARY, QByteArray("\1\2", 2));
    Plante(HKEY_CURRENT_USER, kVelmora, "Multi", REG_MULTI_SZ, QByteArray("a\0\0", 3));
    Plante(HKEY_CURRENT_USER, kVelmora, "Court", REG_BINARY, QByteArray("\1", 1));
    QString lu = "avant";
    // 234 is ERROR_MORE_DATA in Windows; the output is emptied along with it.
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Binaire", lu), 234);
    EXPECT_EQ(lu, "");
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Multi", lu), 234);
    EXPECT_EQ(lu, "");
    // Under two bytes a value counts as empty, whatever its type.
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Court", lu), 0);
    EXPECT_EQ(lu, "");
}

TEST_F(RegistreTest, StringsStopAtTheirEnd) {
    Plante(HKEY_CURRENT_USER, kVelmora, "Dilate", REG_EXPAND_SZ, QByteArray("%TEMP%\\x\0", 9));
    // The lengths count the final zero byte: "%TEMP%\x" is 8 characters, hence 9. That last zero
    // is dropped at the read, while the one inside "ab\0cd" stays and gives 5 characters.
    Plante(HKEY_CURRENT_USER, kVelmora, "Interieur", REG_SZ, QByteArray("ab\0cd\0", 6));
    QString lu;
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Dilate", lu), 0);
    EXPECT_EQ(lu, "%TEMP%\\x"); // not expanded
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "Interieur", lu), 0);
    // Built in pieces because a QString made from a plain literal would end at the inner zero.
    EXPECT_EQ(lu, QString("ab") + QChar(0) + "cd");
}

TEST_F(RegistreTest, EmptyKeyPathAndValueName) {
    QString lu = "avant";
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, "", "PW", lu), ErreurCleRegistre);
    EXPECT_EQ(lu, "");
    EXPECT_EQ(Reg_SetValue(HKEY_CURRENT_USER, "", "PW", "x", REG_SZ), ErreurCleRegistre);
    EXPECT_EQ(Reg_SetValue(HKEY_CURRENT_USER, kVelmora, "", "x", REG_SZ), ErreurCleRegistre);
    // An empty path or name is refused before anything is created, unlike a read with a valid
    // path, which makes the file.
    EXPECT_FALSE(racine.Existe("Registre.ini"));

    // An empty name reads the key's unnamed value.
    Plante(HKEY_CURRENT_USER, kVelmora, "", REG_SZ, QByteArray("defaut\0", 7));
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "", lu), 0);
    EXPECT_EQ(lu, "defaut");
}

TEST_F(RegistreTest, AnUnknownRootIsAnInvalidHandle) {
    QString lu = "avant";
    EXPECT_EQ(Reg_GetValue(0x12345u, kVelmora, "PW", lu), ERROR_INVALID_HANDLE);
    // The output is emptied on failure too, so a caller never goes on with its earlier content.
    EXPECT_EQ(lu, "");
    EXPECT_EQ(Reg_SetValue(0x12345u, kVelmora, "PW", "x", REG_SZ), ERROR_INVALID_HANDLE);
}

TEST_F(RegistreTest, NothingIsKeptBetweenCalls) {
    ASSERT_EQ(Reg_SetValue(HKEY_CURRENT_USER, kVelmora, "PW", "un", REG_SZ), 0);
    // The new value goes straight into the file without passing through Reg_SetValue; anything
    // remembered from the first call would still give "un".
    racine.EcritFichier("Registre.ini", "[HKCU\\Software\\Quenbrel\\Velmora]\r\n\"PW\"=sz:\"deux\"\r\n");
    QString lu;
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "PW", lu), 0);
    EXPECT_EQ(lu, "deux");
}

TEST_F(RegistreTest, ADamagedValueReadsEmptyWithALogLine) {
    // The log line is part of what is tested, so logging has to be on before the read.
    LogActif = true;
    // The value has no closing quote, which makes it unreadable while its key and name stay
    // recognisable.
    racine.EcritFichier("Registre.ini", "[HKCU\\Software\\Quenbrel\\Velmora]\r\n\"PW\"=sz:\"sans fin\r\n");
    QString lu = "avant";
    // Damage still returns 0 with empty text, the same as a missing value; the log line, which
    // names the value, is what sets the two apart.
    EXPECT_EQ(Reg_GetValue(HKEY_CURRENT_USER, kVelmora, "PW", lu), 0);
    EXPECT_EQ(lu, "");
    ASSERT_EQ(ListeLog().NbItems(), 1);
    EXPECT_TRUE(ListeLog().Item(0).contains("Err: Reg_GetValue: damaged value 'PW'"))
        << ListeLog().Item(0).toStdString();
}

} // namespace
