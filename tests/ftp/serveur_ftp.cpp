/*
 * Runs a Python FTP server as a child process and makes the certificates it needs for TLS.
 * ServeurFTP turns its options into command-line arguments, starts the script and blocks until the
 * script prints its port, so a constructed object can be connected to at once. Files are then
 * placed and read directly in the served folder, without going through FTP. AutoriteTest runs
 * openssl three times, each step using files left by the earlier ones. Failures during set-up are
 * thrown as exceptions.
 */
#include "ftp/serveur_ftp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The interpreter the Debian packages install into; another python3 on the PATH may lack them.
const QString Python = QStringLiteral("/usr/bin/python3");

// A timeout of one minute, a crash and a non-zero exit code all count as failure, and the
// exception carries what openssl wrote to its error output.
void Openssl(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(u' ').toStdString() + ": " +
                                 p.readAllStandardError().toStdString());
}

} // namespace

QString ScriptServeurFTP() {
    return QStringLiteral(ZQ3_SERVEUR_FTP);
}

AutoriteTest::AutoriteTest(const QString& nom) {
    const QString d = dossier_.path() + u'/';
    autorite_ = d + QStringLiteral("autorite.pem");
    certificat_ = d + QStringLiteral("serveur.pem");
    cle_ = d + QStringLiteral("serveur.key");
    const QString cleAutorite = d + QStringLiteral("autorite.key");
    const QString demande = d + QStringLiteral("serveur.csr");
    const QString extensions = d + QStringLiteral("extensions.cnf");
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly)) throw std::runtime_error("extensions");
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    // Closing flushes the text to disk before openssl, a separate process, reads it.
    ext.close();
    // The authority signs itself. With -nodes the private key is written unencrypted, so no
    // passphrase is asked for in an unattended run.
    Openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), cleAutorite,
             QStringLiteral("-out"), autorite_, QStringLiteral("-days"), QStringLiteral("2"),
             QStringLiteral("-subj"), QStringLiteral("/CN=") + nom});
    // This makes only the server's key and a signing request; the certificate comes from the next
    // command.
    Openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), cle_, QStringLiteral("-out"), demande,
             QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    // The authority's key signs the request. The extensions are passed here because this command
    // does not take them from the request by itself.
    Openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), demande,
             QStringLiteral("-CA"), autorite_, QStringLiteral("-CAkey"), cleAutorite,
             QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), certificat_, QStringLiteral("-days"),
             QStringLiteral("2"), QStringLiteral("-extfile"), extensions});
}

ServeurFTP::ServeurFTP(OptionsServeur options) {
    QStringList arguments{ScriptServeurFTP(), QStringLiteral("--racine"), racine_.path()};
    // The server receives paths, not contents, and the files vanish with the temporary folder of
    // the AutoriteTest, so that object must outlive at least the server's reading of them.
    if (options.tls)
        arguments << QStringLiteral("--tls") << options.tls->Certificat() << QStringLiteral("--cle")
                  << options.tls->Cle();
    if (options.cp1252) arguments << QStringLiteral("--cp1252");
    if (options.sansMlsd) arguments << QStringLiteral("--sans-mlsd");
    if (options.tailleEnPlus != 0)
        arguments << QStringLiteral("--taille-en-plus") << QString::number(options.tailleEnPlus);
    if (options.coupe != 0) arguments << QStringLiteral("--coupe") << QString::number(options.coupe);
    if (!options.sansFin.isEmpty())
        arguments << QStringLiteral("--sans-fin") << options.sansFin << QStringLiteral("--taille-listee")
                  << QString::number(options.tailleListee);
    if (options.sansSize) arguments << QStringLiteral("--sans-size");
    // Errors go to a file so that Journal() can read them while the server runs, which leaves
    // standard output for the port line. It has to be set before the start.
    processus_.setStandardErrorFile(journal_.filePath(QStringLiteral("serveur.log")));
    processus_.setProgram(Python);
    processus_.setArguments(arguments);
    processus_.start();
    if (!processus_.waitForStarted(20000)) throw std::runtime_error("python3 does not start");
    QByteArray sortie;
    // Output may arrive in pieces, so it is gathered until a whole line is there. The 30 seconds
    // apply to each wait, not to the total, and an early exit of the script also ends the wait
    // with the journal in the exception.
    while (!sortie.contains('\n')) {
        if (!processus_.waitForReadyRead(30000))
            throw std::runtime_error("the FTP server does not start: " + Journal().toStdString());
        sortie += processus_.readAllStandardOutput();
    }
    const QByteArray ligne = sortie.left(sortie.indexOf('\n')).trimmed();
    if (!ligne.startsWith("PORT ")) throw std::runtime_error("unexpected: " + ligne.toStdString());
    // "PORT 40123" loses its first five characters and gives 40123.
    port_ = static_cast<uint16_t>(ligne.mid(5).toUInt());
}

// The server is given ten seconds to end by itself, then is killed. The wait after the kill lets
// it end before the members, and with them the served folder, are destroyed.
ServeurFTP::~ServeurFTP() {
    processus_.closeWriteChannel();
    if (!processus_.waitForFinished(10000)) {
        processus_.kill();
        processus_.waitForFinished(5000);
    }
}

void ServeurFTP::EcritFichier(const QString& nom, const QByteArray& contenu) const {
    const QString chemin = Chemin(nom);
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + chemin.toStdString());
    f.write(contenu);
}

void ServeurFTP::CreeDossier(const QString& nom) const {
    QDir().mkpath(Chemin(nom));
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray ServeurFTP::LitFichier(const QString& nom) const {
    QFile f(Chemin(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is opened anew on each call, so a later call also returns lines written since the one
// before.
QString ServeurFTP::Journal() const {
    QFile f(journal_.filePath(QStringLiteral("serveur.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
