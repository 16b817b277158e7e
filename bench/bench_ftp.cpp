// FTP transfers and the event loop, against pyftpdlib on 127.0.0.1: the client's 20 MB download, then a
// connect to a socket that accepts and never answers, and the client's listing of a folder of 20 000
// files. Goals: 5 MB/s or more, and the event loop never held 100 ms or more during each (the waits
// yield). Then through the FTP window's own procedures: its browser's "Connecter" on that folder, and
// its batch download of a 20 MB file, printed beside curl's download of the same file from the same
// server, with the disk syncs the batch asked for. Goals: the browser's longest hold of the event loop
// under 100 ms; the batch in under 2 s with the same, at 0.8 of curl's speed or better, and made durable
// once, at its end (the file's sync and its folder's). Beside it, curl's download followed by a sync of
// its file: the same durable work, whose time the disk sets as much as the network.

#include "compte_syncs.h"
#include "ecart_boucle.h"
#include "foundation/fuseau_horaire.h"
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
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // As the program's start does: without it every listed entry's date reads the time-zone file again.
    FixeFuseauHoraire();
    QApplication app(argc, argv);
    QTemporaryDir racine;
    qputenv("VELMORA_ROOT", racine.path().toLocal8Bit());
    QDir().mkpath(racine.path() + QStringLiteral("/C/Recu"));

    constexpr qint64 taille = 20 * 1000 * 1000;
    ServeurFTP serveur;
    constexpr qint64 tailleLot = 20 * 1000 * 1000;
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
    constexpr int entrees = 20000;
    serveur.CreeDossier(QStringLiteral("liste"));
    for (int i = 0; i < entrees; ++i)
        QFile(serveur.Chemin(QStringLiteral("liste/son%1.mp2").arg(i, 5, 10, QChar(u'0'))))
            .open(QIODevice::WriteOnly);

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
    std::printf("ftp_download_20MB_longest_event_loop_gap: %lld ms\n",
                static_cast<long long>(ecartTelechargement));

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
    std::printf("ftp_connect_silent_server_longest_event_loop_gap: %lld ms\n",
                static_cast<long long>(ecart.Arrete()));

    DossierDownload[0] = QStringLiteral("C:\\Recu\\");
    FrmSetupFTPUpload& fenetre = ChargeFrmSetupFTPUpload();
    fenetre.show();
    fenetre.TxtServer->setText(QStringLiteral("127.0.0.1"));
    fenetre.TexteNoPort->setText(QString::number(serveur.Port()));
    fenetre.TxtUser->setText(QStringLiteral("station"));
    fenetre.TxtPassword->setText(QStringLiteral("secret"));
    fenetre.OptionCnx[1]->setChecked(true);

    // The client's listing of that folder alone.
    client.SetFTPDirectory(QStringLiteral("/liste"));
    ecart.Demarre();
    duree.restart();
    client.GetDirectoryListing(QStringLiteral("*.*"));
    std::printf("ftp_listing_20000_files_time: %lld ms\n", static_cast<long long>(duree.elapsed()));
    std::printf("ftp_listing_20000_files_longest_event_loop_gap: %lld ms\n",
                static_cast<long long>(ecart.Arrete()));

    // The browser's "Connecter" on the folder of 20 000 files: connection, listing and rows.
    fenetre.TextDossierFTP->setText(QStringLiteral("/liste"));
    ecart.Demarre();
    duree.restart();
    fenetre.CommandFTP[0]->click();
    const qint64 dureeListe = duree.elapsed();
    const qint64 ecartListe = ecart.Arrete();
    if (fenetre.lv->topLevelItemCount() != entrees + 1) {
        std::printf("ftp_browser_20000_files: failed (%d rows)\n", fenetre.lv->topLevelItemCount());
        return 1;
    }
    std::printf("ftp_browser_20000_files_time: %lld ms\n", static_cast<long long>(dureeListe));
    std::printf("ftp_browser_20000_files_longest_event_loop_gap: %lld ms\n",
                static_cast<long long>(ecartListe));
    fenetre.CommandFTP[5]->click();

    fenetre.TextDossierFTP->setText(QStringLiteral("/"));
    fenetre.TextFichierFTP->setText(QStringLiteral("lot.bin"));
    if (!fenetre.ConnectDownload()) {
        std::printf("ftp_batch_connect: failed\n");
        return 1;
    }
    int64_t listee = 0;
    ecart.Demarre();
    const int64_t syncsAvant = NombreSyncs();
    duree.restart();
    const bool lot = fenetre.LancerTelecharger(true, listee);
    const double secondesLot = static_cast<double>(duree.nsecsElapsed()) / 1e9;
    const int64_t syncsLot = NombreSyncs() - syncsAvant;
    const qint64 ecartLot = ecart.Arrete();
    const qint64 recuLot = QFileInfo(racine.path() + QStringLiteral("/C/Recu/lot.bin")).size();
    DechargeFrmSetupFTPUpload();
    if (!lot || recuLot != tailleLot) {
        std::printf("ftp_batch_20MB: failed (%lld bytes)\n", static_cast<long long>(recuLot));
        return 1;
    }
    std::printf("ftp_batch_20MB_time: %.3f s\n", secondesLot);
    std::printf("ftp_batch_20MB_speed: %.2f MB/s\n", static_cast<double>(tailleLot) / 1e6 / secondesLot);
    std::printf("ftp_batch_20MB_longest_event_loop_gap: %lld ms\n", static_cast<long long>(ecartLot));
    std::printf("ftp_batch_20MB_syncs: %lld syncs\n", static_cast<long long>(syncsLot));

    // curl, the reference client, on the same file from the same server, written to a file of the same
    // disk as the batch writes its own.
    const QString copieCurl = racine.path() + QStringLiteral("/C/Recu/curl.bin");
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-o"), copieCurl, QStringLiteral("-w"),
                QStringLiteral("%{time_total}"),
                QStringLiteral("ftp://station:secret@127.0.0.1:%1/lot.bin").arg(serveur.Port())});
    if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
        std::printf("ftp_curl_20MB: failed\n");
        return 1;
    }
    const double secondesCurl = QString::fromLatin1(curl.readAllStandardOutput()).toDouble();
    if (QFileInfo(copieCurl).size() != tailleLot) {
        std::printf("ftp_curl_20MB: failed (%lld bytes)\n",
                    static_cast<long long>(QFileInfo(copieCurl).size()));
        return 1;
    }
    std::printf("ftp_curl_20MB_time: %.3f s\n", secondesCurl);
    if (secondesCurl > 0)
        std::printf("ftp_curl_20MB_speed: %.2f MB/s\n", static_cast<double>(tailleLot) / 1e6 / secondesCurl);
    // The batch's speed as a share of curl's: the same bytes, server and disk.
    const double part = secondesLot > 0 ? secondesCurl / secondesLot : 0;
    std::printf("ftp_batch_20MB_to_curl_speed: %.2f x\n", part);
    // The same durable work as the batch's: curl's file then synced, as the batch syncs its own. On a
    // disk that writes slower than the loopback brings the bytes, this is the bound of any import that
    // keeps what it received.
    QElapsedTimer dureeSync;
    dureeSync.start();
    const int fd = ::open(QFile::encodeName(copieCurl).constData(), O_RDONLY | O_CLOEXEC);
    const bool synce = fd >= 0 && ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (synce) {
        const double secondesDurable = secondesCurl + static_cast<double>(dureeSync.nsecsElapsed()) / 1e9;
        std::printf("ftp_curl_20MB_then_sync_time: %.3f s\n", secondesDurable);
        std::printf("ftp_batch_20MB_to_curl_then_sync_speed: %.2f x\n",
                    secondesLot > 0 ? secondesDurable / secondesLot : 0);
    }
    bool tenus = true;
    if (part < 0.8) {
        std::printf("ftp_batch_20MB_to_curl_speed: below its goal of 0.8 x\n");
        tenus = false;
    }
    if (syncsLot > 2) {
        std::printf("ftp_batch_20MB_syncs: above its goal of 2 syncs (the file's and its folder's)\n");
        tenus = false;
    }
    return tenus ? 0 : 1;
}
