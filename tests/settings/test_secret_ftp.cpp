// The FTP passwords: protected in the file, clear only in their masked field.

#include "fixture_setup.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "settings/secret_ftp.h"
#include "support/lignes_log.h"

#include <QFileInfo>

namespace {

// Turns FTP passwords into "enc1:" values with a key file kept outside the settings, and back into
// clear text for their masked fields. ProtegeSecret and DevoileSecret do the conversion, Charge
// fills the fields, and ValeurStockeeFTPPW gives the value to store. A stored value that can't be
// read is kept until a new password is typed.
TEST_F(TestSetup, AProtectedPasswordComesBackAndTellsNothing) {
    const QString clair = QStringLiteral("Mot de passe é du studio");
    const std::optional<QString> protege = ProtegeSecret(clair);
    ASSERT_TRUE(protege);
    EXPECT_TRUE(protege->startsWith("enc1:"));
    EXPECT_FALSE(protege->contains("passe"));
    EXPECT_NE(*protege, *ProtegeSecret(clair)); // a new nonce each time
    EXPECT_EQ(DevoileSecret(*protege), clair);
    // An empty password gives an empty string, not an empty optional, which is kept for failure.
    EXPECT_EQ(ProtegeSecret({}), QString());
}

TEST_F(TestSetup, TheKeyIsTheAccountsOwnFileOutsideTheSettings) {
    ASSERT_TRUE(ProtegeSecret(QStringLiteral("x")));
    const QFileInfo cle(DossierCleSecrets() + "cle_secrets_ftp");
    ASSERT_TRUE(cle.exists());
    EXPECT_EQ(cle.size(), 32);
    // With the owner's and current user's read and write bits masked out, nothing may remain: no
    // access for group or others, and no execute bit.
    EXPECT_EQ(cle.permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    EXPECT_FALSE(cle.absoluteFilePath().startsWith(racine.Racine()));
    // The same key serves the next values.
    const QString premier = *ProtegeSecret(QStringLiteral("a"));
    EXPECT_EQ(DevoileSecret(premier), QStringLiteral("a"));
}

TEST_F(TestSetup, TheLoadShowsAProtectedPasswordInItsMaskedField) {
    Ecrit("FTP_Manuel", "PW_1", *ProtegeSecret(QStringLiteral("s3cret")));
    // Logging and tracing go on before the load, so that a password written to the log by the load
    // would be caught below.
    LogActif = true;
    TraceProcLog = true;
    Charge();
    EXPECT_EQ(s().TexteFTPPW[1].Texte(), "s3cret");
    EXPECT_TRUE(s().TexteFTPPW[1].Masque);
    EXPECT_TRUE(TextesIncidents().isEmpty());
    for (const QString& ligne : ListeLog().Items())
        EXPECT_FALSE(ligne.contains("s3cret")) << ligne.toStdString();
}

TEST_F(TestSetup, AnOlderClearPasswordIsTakenAndProtectedAtTheNextSave) {
    // Without the "enc1:" prefix the value is taken as clear text, and its surrounding spaces are
    // trimmed.
    Ecrit("FTP_Manuel", "PW_0", "  ancien  ");
    Charge();
    EXPECT_EQ(s().TexteFTPPW[0].Texte(), "ancien");
    const std::optional<QString> stocke = s().ValeurStockeeFTPPW(0);
    ASSERT_TRUE(stocke);
    EXPECT_TRUE(EstSecretProtege(*stocke));
    EXPECT_EQ(DevoileSecret(*stocke), QStringLiteral("ancien"));
    EXPECT_EQ(s().ValeurStockeeFTPPW(3), QString()); // an empty password stays empty
}

class MotDePasseIllisible : public TestSetup {
protected:
    // A value protected under another account's key.
    QString ValeurDUnAutreCompte() {
        QTemporaryDir autre;
        DefinitDossierCleSecrets(autre.path());
        const QString valeur = *ProtegeSecret(QStringLiteral("ailleurs"));
        // The test's own key folder must be put back before returning, or the following load would
        // use the other account's key and could read the value.
        DefinitDossierCleSecrets(dossierCle.path());
        return valeur;
    }
};

TEST_F(MotDePasseIllisible, GivesAnEmptyFieldAndOneIncidentLine) {
    const QString etranger = ValeurDUnAutreCompte();
    Ecrit("FTP_Manuel", "PW_2", etranger);
    // The prefix is right but the rest can't be decoded. It ends like the foreign key: an empty
    // field and one incident per password, two in all.
    Ecrit("FTP_Manuel", "PW_3", "enc1:pas du base64!");
    LogActif = true;
    Charge();
    EXPECT_TRUE(s().TexteFTPPW[2].Texte().isEmpty());
    EXPECT_TRUE(s().TexteFTPPW[3].Texte().isEmpty());
    ASSERT_EQ(ListeIncidents().NbItems(), 2);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("PW_2"));
    // Skips the five characters of "enc1:" and takes the next ten, to check that the incident
    // doesn't quote the stored value.
    EXPECT_FALSE(ListeIncidents().Item(0).contains(etranger.mid(5, 10)));
    EXPECT_FALSE(s().SetupModifie);
}

// Nothing is lost by a save on this account: the value another machine may still read is written
// back as it was, until the operator types a new password.
TEST_F(MotDePasseIllisible, IsKeptAsStoredUntilANewOneIsTyped) {
    const QString etranger = ValeurDUnAutreCompte();
    Ecrit("FTP_Manuel", "PW_2", etranger);
    Charge();
    // The field is empty here as well, yet the stored value comes back instead of the empty string
    // that a really empty password gives.
    EXPECT_EQ(s().ValeurStockeeFTPPW(2), etranger);
    s().TexteFTPPW[2].DefinitTexte(QStringLiteral("nouveau"));
    EXPECT_TRUE(s().SetupModifie);
    EXPECT_EQ(DevoileSecret(*s().ValeurStockeeFTPPW(2)), QStringLiteral("nouveau"));
}

TEST_F(TestSetup, ADamagedKeyFileProtectsNothingAndIsLeftAsItIs) {
    QFile cle(DossierCleSecrets() + "cle_secrets_ftp");
    ASSERT_TRUE(QDir().mkpath(DossierCleSecrets()));
    ASSERT_TRUE(cle.open(QIODevice::WriteOnly));
    cle.write("court");
    cle.close();
    // The file holds 5 bytes where a key has 32. It is refused rather than replaced, since a new
    // key couldn't open values protected with the former one.
    EXPECT_FALSE(ProtegeSecret(QStringLiteral("x")));
    EXPECT_EQ(cle.size(), 5);
    Charge();
    s().TexteFTPPW[0].DefinitTexte(QStringLiteral("x"));
    // Without a usable key there is no value to store: the password isn't handed over in clear,
    // and one incident is reported.
    EXPECT_FALSE(s().ValeurStockeeFTPPW(0));
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
}

} // namespace
