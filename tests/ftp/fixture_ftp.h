#pragma once
// The FTP tests' fixture: a site root with its log switched on, the FTP state put back as at start, and
// a client connected to a real server.

#include "ftp/cls_ftp.h"
#include "ftp/serveur_ftp.h"
#include "support/dossier_log.h"
#include "support/lignes_log.h"
#include "support/modes_fichiers.h"

#include <QList>
#include <QPair>

class TestFTP : public TestAvecDossierLog {
protected:
    // Connects the client in the mode asked, as the station's user unless told otherwise.
    static bool Connecte(cFTP& client, const ServeurFTP& serveur, bool passif = true,
                         const QString& utilisateur = QStringLiteral("station"),
                         const QString& motDePasse = QStringLiteral("secret"));
    // Every progress event of the client, in turn.
    static QList<QPair<qint64, qint64>>* Progression(cFTP& client);
    // The native path of a path text of the site.
    QString Natif(const QString& texte) const { return racine.Natif(texte); }
};

// A disk that fills, for the time the object lives: no file of the process may grow past the bytes
// given (the soft file-size limit), and a write beyond fails with EFBIG instead of the signal.
class DisqueLimite {
public:
    explicit DisqueLimite(qint64 octets);
    ~DisqueLimite();
    DisqueLimite(const DisqueLimite&) = delete;
    DisqueLimite& operator=(const DisqueLimite&) = delete;

private:
    qint64 avant_ = 0;
    void (*signalAvant_)(int) = nullptr;
};

// The framed line of a text: the text between two lines of "=" as long as it.
QStringList Encadre(const QString& texte);
