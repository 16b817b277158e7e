// FTP transfers and the wall's timers: a 20 MB download from pyftpdlib on 127.0.0.1, then a connect to a
// socket that accepts and never answers. Goals: 5 MB/s or more, and a 100 ms timer's largest gap at
// 150 ms or less during each (the waits yield to the event loop). Then the FTP window's batch download
// of a 50 MB file, its progress shown after every 1024-byte packet: 10 MB/s or more, the same gap.

#include "ftp/cls_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/serveur_ftp.h"
#include "ftp/telechargement_ftp.h"
#include "platform/inet/wininet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// A 100 ms timer that keeps its largest gap between two ticks.
class Ecart {
public:
    Ecart() {
        minuterie_.setInterval(100);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] {
            if (dernier_.isValid())
                plusGrand_ = std::max(plusGrand_, dernier_.restart());
            else
                dernier_.start();
        });
    }
    void Demarre() {
        plusGrand_ = 0;
        dernier_.invalidate();
        minuterie_.start();
    }
    qint64 Arrete() {
        if (dernier_.isValid()) plusGrand_ = std::max(plusGrand_, dernier_.elapsed());
        minuterie_.stop();
        return plusGrand_;
    }

private:
    QTimer minuterie_;
    QElapsedTimer dernier_;
    qint64 plusGrand_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir racine;
    qputenv("VELMORA_ROOT", racine.path().toLocal8Bit());
    QDir().mkpath(racine.path() + QStringLiteral("/C/Recu"));

    constexpr qint64 taille = 20 * 1000 * 1000;
    ServeurFTP serveur;
    constexpr qint64 tailleLot = 50 * 1000 * 1000;
    const auto ecrit = [&serveur](const QString& nom, qint64 octets) {
        QFile gros(serveur.Chemin(nom));
        gros.open(QIODevice::WriteOnly);
        QByteArray bloc(1 << 20, '\0');
        for (int i = 0; i < bloc.size(); ++i)
            bloc[i] = static_cast<char>(i * 31);
        for (qint64 fait = 0; fait < octets; fait += bloc.size())
            gros.write(bloc.constData(), std::min<qint64>(bloc.size(), octets - fait));
    };
    ecrit(QStringLiteral("gros.bin"), taille);
    ecrit(QStringLiteral("lot.bin"), tailleLot);

    Ecart ecart;
    cFTP client;
    client.SetModePassive();
    client.SetTransferBinary();
    if (!client.OpenConnection(QStringLiteral("127.0.0.1"), QString::number(serveur.Port()),
                               QStringLiteral("station"), QStringLiteral("secret"))) {
        std::printf("ftp_connect: failed: %s\n", qPrintable(client.GetLastErrorMessage()));
        return 1;
    }
    ecart.Demarre();
    QElapsedTimer duree;
    duree.start();
    const bool recu =
        client.FTPDownloadFile(QStringLiteral("C:\\Recu\\gros.bin"), QStringLiteral("gros.bin"));
    const double secondes = static_cast<double>(duree.nsecsElapsed()) / 1e9;
    const qint64 ecartTelechargement = ecart.Arrete();
    const qint64 obtenu = QFileInfo(racine.path() + QStringLiteral("/C/Recu/gros.bin")).size();
    if (!recu || obtenu != taille) {
        std::printf("ftp_download_20MB: failed (%lld bytes)\n", static_cast<long long>(obtenu));
        return 1;
    }
    std::printf("ftp_download_20MB_speed: %.2f MB/s\n", static_cast<double>(taille) / 1e6 / secondes);
    std::printf("ftp_download_20MB_timer_gap: %lld ms\n", static_cast<long long>(ecartTelechargement));

    QTcpServer muet;
    muet.listen(QHostAddress::LocalHost);
    inet::InternetSetOptionA(0, inet::INTERNET_OPTION_CONNECT_TIMEOUT, 3000);
    cFTP silencieux;
    ecart.Demarre();
    duree.restart();
    silencieux.OpenConnection(QStringLiteral("127.0.0.1"), QString::number(muet.serverPort()),
                              QStringLiteral("station"), QStringLiteral("secret"));
    const qint64 attente = duree.elapsed();
    std::printf("ftp_connect_silent_server_wait: %lld ms (%s)\n", static_cast<long long>(attente),
                qPrintable(silencieux.GetLastErrorMessage()));
    std::printf("ftp_connect_silent_server_timer_gap: %lld ms\n", static_cast<long long>(ecart.Arrete()));

    DossierDownload[0] = QStringLiteral("C:\\Recu\\");
    FrmSetupFTPUpload& fenetre = ChargeFrmSetupFTPUpload();
    fenetre.TxtServer->setText(QStringLiteral("127.0.0.1"));
    fenetre.TexteNoPort->setText(QString::number(serveur.Port()));
    fenetre.TxtUser->setText(QStringLiteral("station"));
    fenetre.TxtPassword->setText(QStringLiteral("secret"));
    fenetre.OptionCnx[1]->setChecked(true);
    fenetre.TextFichierFTP->setText(QStringLiteral("lot.bin"));
    if (!fenetre.ConnectDownload()) {
        std::printf("ftp_batch_connect: failed\n");
        return 1;
    }
    int64_t listee = 0;
    ecart.Demarre();
    duree.restart();
    const bool lot = fenetre.LancerTelecharger(true, listee);
    const double secondesLot = static_cast<double>(duree.nsecsElapsed()) / 1e9;
    const qint64 ecartLot = ecart.Arrete();
    const qint64 recuLot = QFileInfo(racine.path() + QStringLiteral("/C/Recu/lot.bin")).size();
    DechargeFrmSetupFTPUpload();
    if (!lot || recuLot != tailleLot) {
        std::printf("ftp_batch_50MB: failed (%lld bytes)\n", static_cast<long long>(recuLot));
        return 1;
    }
    std::printf("ftp_batch_50MB_speed: %.2f MB/s\n", static_cast<double>(tailleLot) / 1e6 / secondesLot);
    std::printf("ftp_batch_50MB_timer_gap: %lld ms\n", static_cast<long long>(ecartLot));
    return 0;
}
