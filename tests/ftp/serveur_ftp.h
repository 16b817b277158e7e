#pragma once
// A real FTP server for the tests: pyftpdlib under Debian's /usr/bin/python3 on 127.0.0.1, on a root of
// its own, with a user with every right ("station"/"secret") and a read-only user ("lecteur"/"lecture").
// It stops when the object goes (its standard input closes), and by itself after ten minutes.
//
// AutoriteTest makes, with the openssl program, a certificate authority and a server certificate for
// 127.0.0.1 signed by it.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

class AutoriteTest {
public:
    explicit AutoriteTest(const QString& nom = QStringLiteral("Autorite de test"));
    const QString& Autorite() const { return autorite_; }     // the authority's certificate (PEM)
    const QString& Certificat() const { return certificat_; } // the server's certificate (PEM)
    const QString& Cle() const { return cle_; }               // the server's private key (PEM)

private:
    QTemporaryDir dossier_;
    QString autorite_;
    QString certificat_;
    QString cle_;
};

struct OptionsServeur {
    const AutoriteTest* tls = nullptr; // TLS required before login, with this authority's certificate
    bool cp1252 = false;               // names in Windows-1252, no UTF8 announced
    bool sansMlsd = false;             // LIST only
    int tailleEnPlus = 0;              // listed sizes this many bytes off the data
    int coupe = 0;                     // every download cut (426) after this many bytes
    QString sansFin = {};              // this file listed at tailleListee and sent without end
    qint64 tailleListee = 1000000000000;
    bool sansSize = false; // SIZE answered "550 SIZE not available."
};

class ServeurFTP {
public:
    explicit ServeurFTP(OptionsServeur options = {});
    ~ServeurFTP();
    ServeurFTP(const ServeurFTP&) = delete;
    ServeurFTP& operator=(const ServeurFTP&) = delete;

    uint16_t Port() const { return port_; }
    QString TextePort() const { return QString::number(port_); }
    // The native path of the server's root, and of a name under it.
    QString Racine() const { return racine_.path(); }
    QString Chemin(const QString& nom) const { return racine_.filePath(nom); }
    // A file under the root (folders made as needed), and a folder.
    void EcritFichier(const QString& nom, const QByteArray& contenu) const;
    void CreeDossier(const QString& nom) const;
    QByteArray LitFichier(const QString& nom) const;
    // What the server logged so far.
    QString Journal() const;

private:
    QTemporaryDir racine_;
    QTemporaryDir journal_; // the server's log, out of the served root
    QProcess processus_;
    uint16_t port_ = 0;
};

// The path of the test script (tests/ftp/serveur_ftp.py).
QString ScriptServeurFTP();
