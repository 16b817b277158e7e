// FTP transfers and the event loop, against pyftpdlib on 127.0.0.1: the client's 20 MB download, then a
// connect to a socket that accepts and never answers, and the client's listing of a folder of 20 000
// files. Goals: 5 MB/s or more, and the event loop never held 100 ms or more during each (the waits
// yield). Then through the FTP window's own procedures: its browser's "Connecter" on that folder, and
// its batch download of a 20 MB and of a 200 MB file, each in five rounds beside curl's download of the
// same file from the same server, with the disk syncs the batch asked for. Goals: the browser's longest
// hold of the event loop under 100 ms; the batch at 0.8 of curl's speed or better, and made durable
// once, at its end (the file's sync and its folder's). Beside it, curl's download followed by a sync of
// its file: the same durable work, whose time the disk sets as much as the network; the batch at 0.9 of
// its speed or better.

#include "compte_syncs.h"
#include "ecart_boucle.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/log_lignes.h"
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
    // The batch's lines, kept to say why it failed.
    LogActif = true;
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
    constexpr qint64 tailleLot200 = 200 * 1000 * 1000;
    ecrit(QStringLiteral("lot200.bin"), tailleLot200);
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

    // The batch beside curl, at each size, in rounds that alternate which of the two goes first. Each
    // measure starts on a clean disk: the earlier copies removed and every dirty page written out, so
    // that neither pays for the other's writes.
    fenetre.TextDossierFTP->setText(QStringLiteral("/"));
    const QString recus = racine.path() + QStringLiteral("/C/Recu/");
    const auto propre = [&recus](const QString& nom) {
        QFile::remove(recus + nom);
        ::sync();
    };
    // The batch's time, its longest hold of the event loop and its syncs; a negative time on failure.
    struct MesureLot {
        double secondes = -1;
        qint64 ecart = 0;
        int64_t syncs = 0;
    };
    const auto mesureLot = [&](const QString& nom, qint64 octets) {
        MesureLot m;
        propre(nom);
        ListeLog().Vide();
        fenetre.TextFichierFTP->setText(nom);
        if (!fenetre.ConnectDownload()) return m;
        int64_t listee = 0;
        ecart.Demarre();
        const int64_t syncsAvant = NombreSyncs();
        QElapsedTimer d;
        d.start();
        const bool lot = fenetre.LancerTelecharger(true, listee);
        const double s = static_cast<double>(d.nsecsElapsed()) / 1e9;
        m.syncs = NombreSyncs() - syncsAvant;
        m.ecart = ecart.Arrete();
        if (lot && QFileInfo(recus + nom).size() == octets) m.secondes = s;
        return m;
    };
    // curl, the reference client, on the same file from the same server, written to a file of the same
    // disk as the batch writes its own; then that file synced, the same durable work as the batch's.
    // Negative times on failure.
    struct MesureCurl {
        double secondes = -1;
        double durable = -1;
    };
    const auto mesureCurl = [&](const QString& nom, qint64 octets) {
        MesureCurl m;
        const QString copie = QStringLiteral("curl-") + nom;
        propre(copie);
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-o"), recus + copie, QStringLiteral("-w"),
                    QStringLiteral("%{time_total}"),
                    QStringLiteral("ftp://station:secret@127.0.0.1:%1/").arg(serveur.Port()) + nom});
        if (!curl.waitForFinished(120000) || curl.exitCode() != 0 ||
            QFileInfo(recus + copie).size() != octets)
            return m;
        m.secondes = QString::fromLatin1(curl.readAllStandardOutput()).toDouble();
        QElapsedTimer d;
        d.start();
        const int fd = ::open(QFile::encodeName(recus + copie).constData(), O_RDONLY | O_CLOEXEC);
        const bool synce = fd >= 0 && ::fdatasync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (synce) m.durable = m.secondes + static_cast<double>(d.nsecsElapsed()) / 1e9;
        return m;
    };
    const auto mediane = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    constexpr int tours = 5;
    bool tenus = true;
    struct Taille {
        QString nom;
        qint64 octets;
        const char* etiquette;
    };
    for (const Taille& t : {Taille{QStringLiteral("lot.bin"), tailleLot, "20MB"},
                            Taille{QStringLiteral("lot200.bin"), tailleLot200, "200MB"}}) {
        std::vector<double> lots, curls, durables, parts, partsDurables;
        qint64 ecartLot = 0;
        int64_t syncsLot = 0;
        for (int tour = 0; tour < tours; ++tour) {
            MesureLot l;
            MesureCurl c;
            if (tour % 2 == 0) {
                l = mesureLot(t.nom, t.octets);
                c = mesureCurl(t.nom, t.octets);
            } else {
                c = mesureCurl(t.nom, t.octets);
                l = mesureLot(t.nom, t.octets);
            }
            if (l.secondes <= 0) {
                std::printf("ftp_batch_%s: failed\n", t.etiquette);
                for (const QString& ligne : ListeLog().Items())
                    std::printf("  %s\n", qPrintable(ligne));
                return 1;
            }
            if (c.secondes <= 0 || c.durable <= 0) {
                std::printf("ftp_curl_%s: failed\n", t.etiquette);
                return 1;
            }
            std::printf(
                "ftp_round_%d_%s: batch %.3f s, curl %.3f s (%.2f x), curl then sync %.3f s (%.2f x)\n",
                tour + 1, t.etiquette, l.secondes, c.secondes, c.secondes / l.secondes, c.durable,
                c.durable / l.secondes);
            lots.push_back(l.secondes);
            curls.push_back(c.secondes);
            durables.push_back(c.durable);
            parts.push_back(c.secondes / l.secondes);
            partsDurables.push_back(c.durable / l.secondes);
            ecartLot = std::max(ecartLot, l.ecart);
            syncsLot = std::max(syncsLot, l.syncs);
        }
        const double mb = static_cast<double>(t.octets) / 1e6;
        std::printf("ftp_batch_%s_time: %.3f s\n", t.etiquette, mediane(lots));
        std::printf("ftp_batch_%s_speed: %.2f MB/s\n", t.etiquette, mb / mediane(lots));
        std::printf("ftp_batch_%s_longest_event_loop_gap: %lld ms\n", t.etiquette,
                    static_cast<long long>(ecartLot));
        std::printf("ftp_batch_%s_syncs: %lld syncs\n", t.etiquette, static_cast<long long>(syncsLot));
        std::printf("ftp_curl_%s_time: %.3f s\n", t.etiquette, mediane(curls));
        std::printf("ftp_curl_%s_speed: %.2f MB/s\n", t.etiquette, mb / mediane(curls));
        std::printf("ftp_curl_%s_then_sync_time: %.3f s\n", t.etiquette, mediane(durables));
        // The batch's speed as a share of curl's, each round's pair, its median: the same bytes, server
        // and disk. Beside curl then a sync, the bound of any import that keeps what it received on a
        // disk that writes slower than the loopback brings the bytes.
        const double part = mediane(parts);
        const double partDurable = mediane(partsDurables);
        std::printf("ftp_batch_%s_to_curl_speed: %.2f x\n", t.etiquette, part);
        std::printf("ftp_batch_%s_to_curl_then_sync_speed: %.2f x\n", t.etiquette, partDurable);
        if (part < 0.8) {
            std::printf("ftp_batch_%s_to_curl_speed: below its goal of 0.8 x\n", t.etiquette);
            tenus = false;
        }
        if (partDurable < 0.9) {
            std::printf("ftp_batch_%s_to_curl_then_sync_speed: below its goal of 0.9 x\n", t.etiquette);
            tenus = false;
        }
        if (syncsLot > 2) {
            std::printf("ftp_batch_%s_syncs: above its goal of 2 syncs (the file's and its folder's)\n",
                        t.etiquette);
            tenus = false;
        }
    }
    DechargeFrmSetupFTPUpload();
    return tenus ? 0 : 1;
}
