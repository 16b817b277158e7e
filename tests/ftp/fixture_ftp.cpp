/*
 * Supplies the FTP tests with a state reset, a connection helper, a progress recorder and a
 * simulated full disk. The reset is registered by a static object, so linking this code in is
 * enough to have it take part. The remaining helpers are called by the tests themselves.
 */
#include "ftp/fixture_ftp.h"

#include "ftp/dates_ftp.h"
#include "ftp/telechargement_ftp.h"
#include "platform/inet/wininet.h"
#include "settings/voisins_setup.h"
#include "support/remise_a_zero.h"

#include <QFile>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The FTP subsystem's program-wide state, as at start.
EnregistreRemise remiseFtp([] {
    ErreurFTP = false;
    inet::InternetSetCertificateAuthorities({});
    inet::InternetSetOptionA(0, inet::INTERNET_OPTION_CONNECT_TIMEOUT, 30000);
    inet::InternetSetOptionA(0, inet::INTERNET_OPTION_RECEIVE_TIMEOUT, 30000);
    DossierDownload.fill(QString());
    InstalleVoisin<ImportsFTP>(nullptr);
    InstalleConversionHeure(nullptr);
});

} // namespace

bool TestFTP::Connecte(cFTP& client, const ServeurFTP& serveur, bool passif, const QString& utilisateur,
                       const QString& motDePasse) {
    if (passif)
        client.SetModePassive();
    else
        client.SetModeActive();
    client.SetTransferBinary();
    return client.OpenConnection(QStringLiteral("127.0.0.1"), serveur.TextePort(), utilisateur, motDePasse);
}

// The list belongs to the client and is deleted with it, so the pointer returned must not be used
// after the client is gone.
QList<QPair<qint64, qint64>>* TestFTP::Progression(cFTP& client) {
    auto* liste = new QList<QPair<qint64, qint64>>;
    QObject::connect(&client, &cFTP::FileTransferProgress, &client, [liste](qint64 faits, qint64 total) {
        liste->append({faits, total});
    });
    QObject::connect(&client, &QObject::destroyed, [liste] { delete liste; });
    return liste;
}

QStringList Encadre(const QString& texte) {
    const QString cadre(texte.size(), u'=');
    return {cadre, texte, cadre};
}

DisqueLimite::DisqueLimite(qint64 octets) {
    rlimit limite{};
    ::getrlimit(RLIMIT_FSIZE, &limite);
    avant_ = static_cast<qint64>(limite.rlim_cur);
    limite.rlim_cur = static_cast<rlim_t>(octets);
    // The signal is ignored before the limit drops, since its default action would end the
    // process; the destructor undoes the two in reverse order.
    signalAvant_ = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limite);
}

DisqueLimite::~DisqueLimite() {
    // The limits are read afresh so that only the soft one is put back and the hard one stays as
    // it is.
    rlimit limite{};
    ::getrlimit(RLIMIT_FSIZE, &limite);
    limite.rlim_cur = static_cast<rlim_t>(avant_);
    ::setrlimit(RLIMIT_FSIZE, &limite);
    std::signal(SIGXFSZ, signalAvant_);
}
