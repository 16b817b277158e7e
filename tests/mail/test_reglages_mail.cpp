// The mail settings: the "_Mail" rows, their defaults and refused values, the address test, the
// recipient entries and the password kept out of the file.

#include "fixture_mail.h"
#include "foundation/ecriture_differee.h"
#include "foundation/etat_programme.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "mail/reglages_mail.h"
#include "mail/secret_mail.h"
#include "settings/setup.h"
#include "support/ini_python.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

namespace {

// Checks the way mail settings travel between the "_Mail" file, the controls of OptionsMail and
// the separate password store. Ecrit puts rows in the file, InitSettings loads them into the
// controls, and SaveSettings tests the addresses before writing the rows back and handing the
// password to the store. RemplitListes has to come before InitSettings, since a stored list index
// means nothing until the list has its items. Two plain tests cover the address check and the
// priority numbers on their own.
class ReglagesMail : public TestMail {
protected:
    void SetUp() override {
        TestMail::SetUp();
        options.RemplitListes();
    }
    OptionsMail options;
};

TEST(IsValidEmail, FollowsItsNineRules) {
    const struct {
        const char* adresse;
        bool valide;
    } cas[] = {
        {"studio2@radio.example.fr", true},
        {"a..b@radio.fr", true},
        {"@radio.fr", true},
        {"s@r.fr", true},
        {"", false},
        {"studio@radiofr", false},
        {"studio@.radio.fr", false},
        {"studio.@radio.fr", false},
        {"studio@radio..fr", false},
        {".studio@radio.fr", false},
        {"studio@radio.fr.", false},
        {"stu dio@radio.fr", false},
        {"studio@radio.fr ", false},
        {"a@b@radio.fr", false},
        {"studio-radio.fr", false},
        {"studio@r.", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(IsValidEmail(QString::fromUtf8(c.adresse)), c.valide) << c.adresse;
}

TEST(PrioriteEnvoi, LowIsFiveHighIsOneAndAnythingElseThree) {
    EXPECT_EQ(PrioriteEnvoi("Low"), 5);
    EXPECT_EQ(PrioriteEnvoi("Normal"), 3);
    EXPECT_EQ(PrioriteEnvoi("High"), 1);
    // Empty text is what a priority list with no selection gives, so that state is sent as normal
    // priority.
    EXPECT_EQ(PrioriteEnvoi(""), 3);
}

TEST_F(ReglagesMail, AMissingFileGivesTheDefaults) {
    options.InitSettings();
    EXPECT_EQ(options.smtp_txt.Texte(), "");
    EXPECT_EQ(options.TexteNoPort.Texte(), "25");
    EXPECT_EQ(options.Priority_cmb.Texte(), "Normal");
    EXPECT_EQ(options.charset_cmb.Texte(), "ISO");
    // Eighteen items make 0 to 17 the valid indexes; a later test relies on this when it stores 18
    // and expects a refusal.
    EXPECT_EQ(options.charset_cmb.NbItems(), 18);
    EXPECT_EQ(options.charset_cmb.Item(13), "Chinese Traditionnal BIG5");
    EXPECT_EQ(options.reqauth_chk.Valeur(), 0);
    EXPECT_EQ(options.pass_txt.Texte(), "");
    EXPECT_TRUE(options.pass_txt.Masque);
    const DestinatairesMail d = LectureDestinataires();
    EXPECT_EQ(d[0].nom, "Technique");
    EXPECT_EQ(d[1].nom, "Développement");
    EXPECT_EQ(d[2].nom, "Commercial");
    EXPECT_EQ(d[3].nom, "Administratif");
    for (const auto& e : d)
        EXPECT_EQ(e.adresse, "");
    // A file that does not exist yet is an ordinary first start and must not raise a report.
    EXPECT_TRUE(Rapports().isEmpty());
}

TEST_F(ReglagesMail, RowsAreReadAsStoredAndWrittenBackForConfigparser) {
    Ecrit("SMTP", "Serveur", "smtp.radio.fr");
    Ecrit("From", "Name", "Studio 2");
    // SaveSettings refuses an invalid sender address, so this row is needed for the save further
    // down to succeed.
    Ecrit("From", "Mail", "studio2@radio.fr");
    Ecrit("Copy", "Name", "Régie");
    Ecrit("Copy", "Mail", "regie@radio.fr");
    // The port is handled as text: "abc" is loaded and saved again unchanged, with no check that
    // it is a number.
    Ecrit("Port", "No", "abc");
    // Priority and character set are stored as list indexes, not as texts: 2 selects the third
    // item, "High".
    Ecrit("Priority", "Default", "2");
    Ecrit("CharSet", "Default", "9");
    Ecrit("Authentification", "Default", "1");
    Ecrit("Authentification", "Login", "studio2");
    Ecrit("Confirmation", "Default", "1");
    Ecrit("HTML", "Default", "1");
    Ecrit("To", "Name_2", "Régie pub");
    Ecrit("To", "Mail_2", "pub@radio.fr");
    options.InitSettings();
    EXPECT_EQ(options.smtp_txt.Texte(), "smtp.radio.fr");
    EXPECT_EQ(options.ReplytoName_txt.Texte(), "Régie");
    EXPECT_EQ(options.TexteNoPort.Texte(), "abc");
    EXPECT_EQ(options.Priority_cmb.Texte(), "High");
    EXPECT_EQ(options.charset_cmb.Texte(), "Cyrillic KOI8");
    EXPECT_TRUE(options.reqauth_chk.Cochee());
    EXPECT_EQ(options.login_txt.Texte(), "studio2");
    EXPECT_TRUE(options.ackno_chk.Cochee());
    EXPECT_TRUE(options.html_chk.Cochee());
    EXPECT_EQ(LectureDestinataires()[2].nom, "Régie pub");
    EXPECT_EQ(LectureDestinataires()[2].adresse, "pub@radio.fr");

    options.pass_txt.DefinitTexte("s3cret");
    options.charset_cmb.DefinitListIndex(17);
    ASSERT_TRUE(options.SaveSettings());
    // A second reader, Python's configparser, opens the file, so the test does not depend on the
    // program's own reading to prove the format.
    const QJsonObject lu = LuParConfigparser(racine.Natif(FichierMail()));
    EXPECT_EQ(lu["SMTP"].toObject()["Serveur"].toString(), "smtp.radio.fr");
    EXPECT_EQ(lu["Copy"].toObject()["Name"].toString(), "Régie");
    EXPECT_EQ(lu["Port"].toObject()["No"].toString(), "abc");
    EXPECT_EQ(lu["Priority"].toObject()["Default"].toString(), "2");
    EXPECT_EQ(lu["CharSet"].toObject()["Default"].toString(), "17");
    const QJsonObject auth = lu["Authentification"].toObject();
    EXPECT_EQ(auth["Default"].toString(), "1");
    EXPECT_EQ(auth["Login"].toString(), "studio2");
    // The PW key stays in the file with an empty value although a password was set; the password
    // itself goes to the store.
    EXPECT_TRUE(auth.contains("PW"));
    EXPECT_EQ(auth["PW"].toString(), "");
    EXPECT_EQ(lu["Confirmation"].toObject()["Default"].toString(), "1");
    EXPECT_EQ(lu["HTML"].toObject()["Default"].toString(), "1");
    // The recipient rows went straight into the file and are not set through the options here; the
    // save has to leave them there.
    EXPECT_EQ(lu["To"].toObject()["Mail_2"].toString(), "pub@radio.fr");
}

// A list accepts -1, for no selection, up to its last index, so 7 is refused among three
// priorities and 18 among eighteen character sets. A check box accepts 0 to 2, so 3 and -1 are
// refused.
TEST_F(ReglagesMail, ARefusedStoredValueIsReportedAndTheControlKeepsWhatItHad) {
    const struct {
        const char* section;
        const char* valeur;
        bool refusee;
    } cas[] = {{"Priority", "7", true},          {"Priority", "-1", false},       {"CharSet", "18", true},
               {"Authentification", "2", false}, {"Authentification", "3", true}, {"HTML", "-1", true}};
    for (const auto& c : cas) {
        // Removed as the disk holds it, once the keys written behind are on it.
        AttendEcrituresIni();
        QFile::remove(racine.Natif(FichierMail()));
        ListeIncidents().Vide();
        // A fresh object for each case, so that no value loaded by the previous one remains in the
        // controls.
        OptionsMail o;
        o.RemplitListes();
        Ecrit(c.section, "Default", c.valeur);
        // A valid key beside the refused one: finding it loaded shows that the refusal does not
        // end the reading.
        Ecrit("Authentification", "Login", "apres");
        o.InitSettings();
        EXPECT_EQ(Rapports().size(), c.refusee ? 1 : 0) << c.section << c.valeur;
        if (c.refusee) {
            EXPECT_TRUE(Rapports().value(0).startsWith("Err:380")) << c.section;
        }
        EXPECT_EQ(o.login_txt.Texte(), "apres") << "the following keys are still read";
    }
    OptionsMail o;
    o.RemplitListes();
    Ecrit("Priority", "Default", "7");
    o.InitSettings();
    EXPECT_EQ(o.Priority_cmb.Texte(), "Normal");
    // The same object reads the file again. This time -1 is accepted and clears the selection,
    // where the refused 7 had left "Normal" showing.
    Ecrit("Priority", "Default", "-1");
    Ecrit("Authentification", "Default", "2");
    o.InitSettings();
    EXPECT_EQ(o.Priority_cmb.ListIndex(), -1);
    EXPECT_EQ(PrioriteEnvoi(o.Priority_cmb.Texte()), 3);
    // The value 2 is kept as stored, but it does not count as ticked: Cochee is true for 1 and
    // false for 2.
    EXPECT_EQ(o.reqauth_chk.Valeur(), 2);
    EXPECT_FALSE(o.reqauth_chk.Cochee());
}

// The sender address is required, and the copy address is tested once the sender passes. The first
// bad address ends the save with one box, so the third case needs a valid sender to reach
// "regie@".
TEST_F(ReglagesMail, AnAddressTheTestRefusesStopsTheSaveWithItsMessage) {
    const struct {
        const char* expediteur;
        const char* copie;
        const char* message;
    } cas[] = {
        {"", "", "Adresse mail erronnée:"},
        {"studio@radio", "", "Adresse mail erronnée: studio@radio"},
        {"studio@radio.fr", "regie@", "Adresse mail erronnée: regie@"},
    };
    for (const auto& c : cas) {
        Dialogues_().questions.clear();
        options.FromMail_txt.DefinitTexte(QString::fromUtf8(c.expediteur));
        options.ReplytoMail_txt.DefinitTexte(QString::fromUtf8(c.copie));
        EXPECT_FALSE(options.SaveSettings());
        ASSERT_EQ(Dialogues_().questions.size(), 1);
        // With an empty address the message ends at its colon, without a trailing space.
        EXPECT_EQ(Dialogues_().questions[0].texte, QString::fromUtf8(c.message));
        EXPECT_EQ(Dialogues_().questions[0].titre, kTitrePrincipal);
        EXPECT_EQ(Dialogues_().questions[0].style & 0x70, BoutonsMsg::Critique);
        EXPECT_FALSE(racine.Existe(FichierMail())) << "nothing is written";
    }
    options.FromMail_txt.DefinitTexte("studio@radio.fr");
    // A copy address made of spaces counts as not given, so the save goes through.
    options.ReplytoMail_txt.DefinitTexte("   ");
    EXPECT_TRUE(options.SaveSettings());
}

TEST_F(ReglagesMail, ThePasswordIsKeptProtectedOutsideTheSettingsFolder) {
    options.FromMail_txt.DefinitTexte("studio@radio.fr");
    options.pass_txt.DefinitTexte("Mot-de-passe-été");
    ASSERT_TRUE(options.SaveSettings());
    EXPECT_EQ(LectureIni(FichierMail(), "Authentification", "PW", "?"), "");
    // The search uses an ASCII piece of the password, whose bytes are the same in Latin-1 and
    // UTF-8, so the accented letters cannot hide a match.
    EXPECT_FALSE(racine.LitFichier(FichierMail()).contains("passe"));

    const QFileInfo magasin(FichierSecretsMail());
    ASSERT_TRUE(magasin.exists());
    EXPECT_FALSE(magasin.absoluteFilePath().startsWith(racine.Racine()));
    // Removes the read and write bits of the owner and the current user; nothing may remain, so
    // group, others and execution have no rights. Qt can report the current user's bits beside the
    // owner's, hence both sets.
    EXPECT_EQ(magasin.permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    QFile f(FichierSecretsMail());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenu = f.readAll();
    EXPECT_TRUE(contenu.contains("enc1:"));
    EXPECT_FALSE(contenu.contains("passe"));

    // A second object starts with no password of its own, so the text it shows, accents included,
    // must come from the store.
    OptionsMail relu;
    relu.RemplitListes();
    relu.InitSettings();
    EXPECT_EQ(relu.pass_txt.Texte(), "Mot-de-passe-été");
}

// While the store has no entry, the clear PW row is used as the password. Loading does not touch
// the file; the next save moves the password to the store and empties the row.
TEST_F(ReglagesMail, AnOlderClearPasswordIsReadAndLeavesTheFileAtTheNextSave) {
    Ecrit("From", "Mail", "studio@radio.fr");
    Ecrit("Authentification", "PW", "ancien");
    options.InitSettings();
    EXPECT_EQ(options.pass_txt.Texte(), "ancien");
    EXPECT_EQ(LectureIni(FichierMail(), "Authentification", "PW", "?"), "ancien"); // until the save
    ASSERT_TRUE(options.SaveSettings());
    EXPECT_EQ(LectureIni(FichierMail(), "Authentification", "PW", "?"), "");
    OptionsMail relu;
    relu.RemplitListes();
    relu.InitSettings();
    EXPECT_EQ(relu.pass_txt.Texte(), "ancien");

    // An entry of the store, even an empty password, wins over a clear key put back by hand.
    relu.pass_txt.DefinitTexte("");
    ASSERT_TRUE(relu.SaveSettings());
    // The store now holds an entry whose password is empty, which differs from having no entry:
    // the clear row is ignored.
    Ecrit("Authentification", "PW", "remis");
    relu.InitSettings();
    EXPECT_EQ(relu.pass_txt.Texte(), "");
}

TEST_F(ReglagesMail, AnEntryThatCannotBeTurnedBackGivesAnEmptyPasswordAndOneReport) {
    QTemporaryDir autre;
    // The entry is made while another folder is the key folder, so it is protected with a key that
    // the test's usual folder does not have.
    DefinitDossierCleSecrets(autre.path());
    ASSERT_TRUE(EcritSecretMail(EntreeSecretMail(), "ailleurs"));
    // QFile::copy does not replace an existing target, so the copy is made before anything is
    // saved in the usual folder.
    QFile::copy(FichierSecretsMail(), dossierCle.filePath("secrets_mail"));
    DefinitDossierCleSecrets(dossierCle.path());
    // A readable clear password is offered as well, to show that a broken entry does not fall back
    // on it.
    Ecrit("Authentification", "PW", "clair");
    options.InitSettings();
    EXPECT_EQ(options.pass_txt.Texte(), "");
    ASSERT_EQ(Rapports().size(), 1);
    EXPECT_TRUE(Rapports()[0].contains("cannot be read back")) << Rapports()[0].toStdString();
}

TEST_F(ReglagesMail, NeitherTheFileNorItsBackupCopyNorTheTracesHoldThePassword) {
    LogActif = true;
    // Both traces go on before the save and the load, so that those calls leave traces to search.
    TraceProcLog = true;
    TraceProcEcran = true;
    // The backup path is built from this folder and the computer name set next, as the path read
    // below shows: Base1, then Bkp_STUDIO2_.
    DossiersConfigStation[0] = QStringLiteral("C:\\Config\\Base1\\");
    ::Setup().TexteComputerNameAdresse[0].DefinitTexte("STUDIO2");
    options.FromMail_txt.DefinitTexte("studio@radio.fr");
    options.pass_txt.DefinitTexte("Zq3-secret");
    ASSERT_TRUE(options.SaveSettings());
    options.InitSettings();
    ::Setup().SaveSettingsBkp();
    const QByteArray copie = racine.LitFichier("C:\\Config\\Base1\\Bkp_STUDIO2_\\ZQ3_Rotalier_Mail.Ini");
    // An empty result would pass the search below without proving anything, so the copy must have
    // content first.
    ASSERT_FALSE(copie.isEmpty());
    EXPECT_FALSE(copie.contains("Zq3-secret"));
    QString nom;
    TraceLogForce(nom);
    QByteArray journaux;
    // The files in the log folder are joined into one buffer, so the search does not depend on
    // their names.
    for (const QFileInfo& f : QDir(racine.Natif("C:\\Logs")).entryInfoList(QDir::Files)) {
        QFile j(f.absoluteFilePath());
        if (j.open(QIODevice::ReadOnly)) journaux += j.readAll();
    }
    EXPECT_FALSE(journaux.isEmpty());
    EXPECT_FALSE(journaux.contains("Zq3-secret"));
    EXPECT_FALSE(ListeDebug().Items().join(u'\n').contains("Zq3-secret"));
    // Finding the traced call proves that tracing was on, so the password's absence is not due to
    // an empty list.
    EXPECT_TRUE(ListeDebug().Items().join(u'\n').contains("FrmMail:SaveSettings"));
}

} // namespace
