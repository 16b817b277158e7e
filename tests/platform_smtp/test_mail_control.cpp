// The mail control against a real SMTP server on 127.0.0.1 (python3-aiosmtpd), with certificates made
// for the test run.

#include "fixtures/serveur_smtp.h"
#include "platform/smtp/mail_control.h"
#include "support/impression_qt.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Mode = OptionsServeurSmtp::Mode;

// One ErrorOccured emission with its three values. Tests check the size of the list as well as its
// entries, so a failure reported twice shows up.
struct Erreur {
    int numero;
    QString texte;
    QString detail;
};

// Fixture around one control that trusts the test authority. GoogleTest builds a new fixture per
// test, so erreurs and progression start empty; a test that sends in a loop has to clear erreurs
// itself before it counts again.
class ControleMail : public ::testing::Test {
protected:
    void SetUp() override {
        // Without certificates no TLS test could verify. A fatal failure in SetUp makes GoogleTest
        // skip the test body, so one clear message replaces a series of TLS errors.
        ASSERT_FALSE(Certificats().autorite.isEmpty());
        controle.setExtraCaFile(Certificats().autorite);
        QObject::connect(&controle, &smtp::MailControl::ErrorOccured,
                         [this](int n, const QString& t1, const QString& t2) {
                             erreurs.append({n, t1, t2});
                         });
        QObject::connect(&controle, &smtp::MailControl::Xfert,
                         [this](const QString& p) { progression << p; });
    }
    // An empty certificate and an empty key fall back separately, so pass both or neither: a key
    // that does not belong to the certificate cannot serve TLS. The password is set even when
    // login is empty.
    static OptionsServeurSmtp Options(Mode mode, const QString& login = {}, const QString& certificat = {},
                                      const QString& cle = {}) {
        OptionsServeurSmtp o;
        o.mode = mode;
        o.certificat = certificat.isEmpty() ? Certificats().certificat : certificat;
        o.cle = cle.isEmpty() ? Certificats().cle : cle;
        o.login = login;
        o.motDePasse = QStringLiteral("s3cret");
        return o;
    }
    smtp::Mail Courrier(int port) const {
        smtp::Mail m;
        m.server = QStringLiteral("127.0.0.1");
        m.port = port;
        m.fromName = QStringLiteral("Studio 2");
        m.fromAddress = QStringLiteral("studio2@radio.example");
        m.toName = QStringLiteral("Technique");
        m.toAddress = QStringLiteral("support@maker.example");
        m.subject = QStringLiteral("Essai");
        m.body = QStringLiteral("Bonjour");
        return m;
    }

    // The mail, sent with the login "studio" and the password.
    smtp::Mail AvecLogin(int port, const QString& motDePasse) const {
        // The login matches the one the tests hand to Options, which leaves the password as the
        // part that can be wrong.
        smtp::Mail m = Courrier(port);
        m.authenticate = true;
        m.login = QStringLiteral("studio");
        m.password = motDePasse;
        return m;
    }

    smtp::MailControl controle;
    QList<Erreur> erreurs;
    QStringList progression;
};

TEST_F(ControleMail, StartTlsWithLoginDeliversTheMessageOverTls) {
    ServeurSmtp serveur(Options(Mode::StartTls, "studio"));
    ASSERT_NE(serveur.Port(), 0);
    // Send returns once the outcome is known, so the error list and the server's record can be
    // read straight after it.
    EXPECT_TRUE(controle.Send(AvecLogin(serveur.Port(), "s3cret")));
    EXPECT_TRUE(erreurs.isEmpty());
    const QJsonObject recu = serveur.Message(1);
    EXPECT_TRUE(recu["tls"].toBool());
    EXPECT_TRUE(recu["authenticated"].toBool());
    EXPECT_EQ(recu["mail_from"].toString(), "studio2@radio.example");
    // Progress arrives as text. constLast needs a non-empty list, so this line also relies on
    // Xfert having been emitted at least once.
    EXPECT_EQ(progression.constLast(), "100");
    EXPECT_FALSE(controle.sending());
}

TEST_F(ControleMail, ImplicitTlsOnAPortOfTheList) {
    ServeurSmtp serveur(Options(Mode::TlsImplicite, "studio"));
    ASSERT_NE(serveur.Port(), 0);
    // The port is known once the server has started, so the list is set between its construction
    // and Send. A port in the list gets TLS from the first byte instead of by STARTTLS.
    controle.setImplicitTlsPorts({serveur.Port()});
    EXPECT_TRUE(controle.Send(AvecLogin(serveur.Port(), "s3cret")));
    EXPECT_TRUE(serveur.Message(1)["tls"].toBool());
    EXPECT_TRUE(serveur.Message(1)["authenticated"].toBool());
}

TEST_F(ControleMail, WithoutAuthenticationAPlainServerTakesTheMessage) {
    ServeurSmtp serveur(Options(Mode::Clair));
    ASSERT_NE(serveur.Port(), 0);
    EXPECT_TRUE(controle.Send(Courrier(serveur.Port())));
    // Clear text is accepted because no credentials are sent; NoLoginCrossesAConnectionWithoutTls
    // covers the same mode with a login, where the send must fail.
    EXPECT_FALSE(serveur.Message(1)["tls"].toBool());
}

TEST_F(ControleMail, WithoutAuthenticationStartTlsIsStillUsedWhenOffered) {
    ServeurSmtp serveur(Options(Mode::StartTls));
    ASSERT_NE(serveur.Port(), 0);
    EXPECT_TRUE(controle.Send(Courrier(serveur.Port())));
    EXPECT_TRUE(serveur.Message(1)["tls"].toBool());
}

TEST_F(ControleMail, AWrongPasswordIsRefused) {
    ServeurSmtp serveur(Options(Mode::StartTls, "studio"));
    ASSERT_NE(serveur.Port(), 0);
    EXPECT_FALSE(controle.Send(AvecLogin(serveur.Port(), "faux")));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_EQ(erreurs[0].numero, 67); // login denied
    // 535 is the SMTP reply to rejected credentials: the detail has to carry the server's own
    // answer.
    EXPECT_TRUE(erreurs[0].detail.contains("535")) << erreurs[0].detail.toStdString();
    EXPECT_EQ(serveur.NombreMessages(), 0);
}

TEST_F(ControleMail, NoLoginCrossesAConnectionWithoutTls) {
    ServeurSmtp serveur(Options(Mode::Clair, "studio"));
    ASSERT_NE(serveur.Port(), 0);
    EXPECT_FALSE(controle.Send(AvecLogin(serveur.Port(), "s3cret")));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_EQ(erreurs[0].numero, 64); // the TLS the send asked for is not there
    // A failed send alone would not prove that the password stayed back, so the server must not
    // have reported an AUTH command either.
    EXPECT_TRUE(serveur.Lignes().filter(QRegularExpression("^AUTH")).isEmpty());
    EXPECT_EQ(serveur.NombreMessages(), 0);
}

TEST_F(ControleMail, ACertificateThatDoesNotVerifyEndsTheSend) {
    // Both certificates come with their matching key, so verification is what fails: first on the
    // issuer, then on the name.
    const struct {
        const char* cas;
        QString certificat;
        QString cle;
    } cas[] = {{"another authority", Certificats().certificatAutreAutorite, Certificats().cleAutreAutorite},
               {"another name", Certificats().certificatAutreNom, Certificats().cleAutreNom}};
    for (const auto& c : cas) {
        // The fixture outlives the loop; without this the second case would count 2 errors and
        // fail the size check.
        erreurs.clear();
        ServeurSmtp serveur(Options(Mode::StartTls, {}, c.certificat, c.cle));
        ASSERT_NE(serveur.Port(), 0);
        EXPECT_FALSE(controle.Send(Courrier(serveur.Port()))) << c.cas;
        ASSERT_EQ(erreurs.size(), 1) << c.cas;
        EXPECT_EQ(erreurs[0].numero, 60) << c.cas; // the peer's certificate
        EXPECT_FALSE(erreurs[0].detail.isEmpty()) << c.cas;
        EXPECT_EQ(serveur.NombreMessages(), 0) << c.cas;
    }
}

TEST_F(ControleMail, TheSystemsAuthoritiesAloneDoNotTrustTheTestAuthority) {
    // A second control that is not given setExtraCaFile. The server shows the default certificate,
    // which the fixture's control accepts in the StartTls tests above, so the missing authority
    // makes the difference.
    smtp::MailControl sansAjout;
    QList<int> numeros;
    QObject::connect(&sansAjout, &smtp::MailControl::ErrorOccured,
                     [&](int n, const QString&, const QString&) { numeros << n; });
    ServeurSmtp serveur(Options(Mode::StartTls));
    ASSERT_NE(serveur.Port(), 0);
    EXPECT_FALSE(sansAjout.Send(Courrier(serveur.Port())));
    EXPECT_EQ(numeros, QList<int>({60}));
}

TEST_F(ControleMail, ALineBreakInAHeaderValueRefusesTheSendBeforeAnyConnection) {
    // A working server in clear mode, which would take an undamaged Courrier. The zero count at
    // the end therefore comes from the refusals and not from a server that could not receive.
    ServeurSmtp serveur(Options(Mode::Clair));
    ASSERT_NE(serveur.Port(), 0);
    // The cases cover CR LF followed by a forged header, a lone LF, a lone CR and a NUL. The copy
    // name is checked although Courrier sets no copy address.
    const struct {
        const char* cas;
        void (*abime)(smtp::Mail&);
    } cas[] = {
        {"subject", [](smtp::Mail& m) { m.subject += "\r\nBcc: x@y.example"; }},
        {"recipient's address", [](smtp::Mail& m) { m.toAddress += "\n"; }},
        {"copy name", [](smtp::Mail& m) { m.copyName = "a\rb"; }},
        {"sender's name", [](smtp::Mail& m) { m.fromName += QChar(0); }},
    };
    for (const auto& c : cas) {
        erreurs.clear();
        smtp::Mail m = Courrier(serveur.Port());
        c.abime(m);
        EXPECT_FALSE(controle.Send(m)) << c.cas;
        ASSERT_EQ(erreurs.size(), 1) << c.cas;
        EXPECT_EQ(erreurs[0].numero, 43) << c.cas;
        // The label doubles as the expected field name, so "subject" gives "Line break in the
        // subject" and rewording a label changes what is expected of the control. The NUL case
        // gets the same wording.
        EXPECT_EQ(erreurs[0].detail, QStringLiteral("Line break in the ") + c.cas);
    }
    EXPECT_EQ(serveur.NombreMessages(), 0);
}

TEST_F(ControleMail, ABadServerNameOrPortIsRefusedBeforeAnyConnection) {
    const struct {
        const char* serveur;
        // A double, because some cases need values that no port can have: 70000 is above 65535 and
        // 25.5 is not whole.
        double port;
        int numero;
    } cas[] = {{"127.0.0.1/x", 2525, 3},
               {"mail.example com", 25, 3},
               {"127.0.0.1", 70000, 3},
               {"127.0.0.1", 25.5, 3}};
    for (const auto& c : cas) {
        erreurs.clear();
        smtp::Mail m = Courrier(0);
        m.server = QString::fromUtf8(c.serveur);
        m.port = c.port;
        EXPECT_FALSE(controle.Send(m)) << c.serveur;
        ASSERT_EQ(erreurs.size(), 1) << c.serveur;
        EXPECT_EQ(erreurs[0].numero, c.numero) << c.serveur;
    }
}

TEST_F(ControleMail, ASendAskedForWhileOneRunsIsRefusedAtOnce) {
    ServeurSmtp serveur(Options(Mode::Clair));
    ASSERT_NE(serveur.Port(), 0);
    QList<bool> secondes;
    // Xfert is emitted while Send runs and the slot is called directly, so this second call is
    // nested in the first. Once its answer is stored, later progress signals do not ask again.
    QObject::connect(&controle, &smtp::MailControl::Xfert, [&](const QString&) {
        if (secondes.isEmpty()) secondes << controle.Send(Courrier(serveur.Port()));
    });
    EXPECT_TRUE(controle.Send(Courrier(serveur.Port())));
    EXPECT_EQ(secondes, QList<bool>({false}));
    EXPECT_EQ(serveur.NombreMessages(), 1);
}

TEST_F(ControleMail, AbortEndsASendThatTheServerHolds) {
    OptionsServeurSmtp options = Options(Mode::Clair);
    // With DATA held the send cannot finish by itself, which gives Abort a definite moment to act
    // on.
    options.retientData = true;
    ServeurSmtp serveur(options);
    ASSERT_NE(serveur.Port(), 0);
    // The abort comes from an event handled while the call waits: the server's word that it holds DATA.
    QObject::connect(&serveur.Processus(), &QProcess::readyReadStandardOutput, &controle, [&] {
        // The server may print other lines first, so the slot looks for HOLD before it aborts.
        if (!serveur.Lignes().filter("HOLD").isEmpty()) controle.Abort();
    });
    EXPECT_FALSE(controle.Send(Courrier(serveur.Port())));
    EXPECT_TRUE(erreurs.isEmpty()); // the operator's own abort is no error to show
    EXPECT_FALSE(controle.sending());
    // Waits until the server itself has seen the connection go: the abort has to close it, not
    // just make Send return.
    EXPECT_EQ(serveur.AttendLigne("LOST"), "LOST");
    EXPECT_EQ(serveur.NombreMessages(), 0);
}

TEST_F(ControleMail, AnAttachmentThatCannotBeReadFailsTheSend) {
    ServeurSmtp serveur(Options(Mode::Clair));
    ASSERT_NE(serveur.Port(), 0);
    smtp::Mail m = Courrier(serveur.Port());
    m.attachments = QStringLiteral("/nulle/part/absent.zip");
    EXPECT_FALSE(controle.Send(m));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_EQ(erreurs[0].numero, 26); // read error
    EXPECT_TRUE(erreurs[0].detail.contains("/nulle/part/absent.zip"));
}

TEST_F(ControleMail, AnEmptyRecipientFailsAtTheControl) {
    smtp::Mail m = Courrier(25);
    // Blanks count as empty. No server is started for this test, as the refusal has to come from
    // the control.
    m.toAddress = QStringLiteral("  ");
    EXPECT_FALSE(controle.Send(m));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_EQ(erreurs[0].numero, 43);
}

} // namespace
