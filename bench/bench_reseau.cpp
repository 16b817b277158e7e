// Time from a "<Do:Play><Cart:A1>" datagram written by a loopback peer to the interpreter's call of the
// cart's start (ClickBtnPlayGris), through the real link socket, the accepted-peer check, the escaped
// log lines, the mailbox and the interpreter. Many runs; the median and the worst, in ms. The goal is
// a median under 1 ms.
//
// Then a listed peer stuck in a loop: 10 000 datagrams a second for 10 s from another thread, a third
// of them with a bank number out of range (each an error report), the log written to its daily file
// as the main timer writes it. The log's growth a minute and the longest hold of the event loop are
// printed; the goals are under 2 MB a minute and at most 100 ms, and the program fails past them.

#include "carts/tableur_cartouches.h"
#include "ecart_boucle.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "network/frm_main_bis.h"
#include "network/installation_reseau.h"
#include "network/interpreteur.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class Chrono : public CommandesReseau {
public:
    void ClickBtnPlayGris(int16_t, int16_t, int16_t, int16_t, int16_t) override {
        arrivee = horloge.nsecsElapsed();
    }
    QElapsedTimer horloge;
    qint64 arrivee = -1;
};

// The commands the flood carries out.
class Compteur : public CommandesReseau {
public:
    void ClickBtnPlayGris(int16_t, int16_t, int16_t, int16_t, int16_t) override { ++departs; }
    int64_t departs = 0;
};

// The peer in its loop: paced datagrams from 127.0.0.2 to the link's port, on a thread of its own.
void Inonde(quint16 port, int parSeconde, int secondes, std::atomic<bool>& fini) {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in de{};
    de.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.2", &de.sin_addr);
    ::bind(s, reinterpret_cast<sockaddr*>(&de), sizeof de);
    sockaddr_in vers{};
    vers.sin_family = AF_INET;
    vers.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &vers.sin_addr);
    const QByteArray play("<Do:Play><Cart:A1>");
    const QByteArray banque("<Do:Change><Bank:99999999>");
    const auto debut = std::chrono::steady_clock::now();
    const int total = parSeconde * secondes;
    for (int i = 0; i < total; ++i) {
        const QByteArray& d = i % 3 == 2 ? banque : play;
        ::sendto(s, d.constData(), static_cast<size_t>(d.size()), 0, reinterpret_cast<sockaddr*>(&vers),
                 sizeof vers);
        if (i % 50 == 49)
            std::this_thread::sleep_until(debut +
                                          std::chrono::microseconds(int64_t{i + 1} * 1000000 / parSeconde));
    }
    ::close(s);
    fini = true;
}

qint64 OctetsLogs(const QString& dossier) {
    qint64 n = 0;
    for (const QFileInfo& f : QDir(dossier).entryInfoList({"*.Log"}, QDir::Files))
        n += f.size();
    return n;
}

// Returns false when a goal is missed.
bool PairEnBoucle(const QString& racine) {
    constexpr int ParSeconde = 10000, Secondes = 10;
    const QString logs = racine + QStringLiteral("/C/Logs");
    QDir().mkpath(logs);
    DossierLog = QStringLiteral("C:\\Logs\\");
    ListeLog().Vide();
    Compteur compteur;
    InstalleCommandesReseau(&compteur);
    const quint16 port = static_cast<quint16>(FrmMainBis()->SocketUDP[0].LocalPort());
    // The main timer's part of the log.
    QTimer battement;
    battement.setInterval(100);
    QObject::connect(&battement, &QTimer::timeout, [] { TraceLogEnAttente(); });
    battement.start();
    const qint64 avant = OctetsLogs(logs);
    Ecart ecart;
    ecart.Demarre();
    std::atomic<bool> fini{false};
    std::thread pair(Inonde, port, ParSeconde, Secondes, std::ref(fini));
    while (!fini)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 plusLong = ecart.Arrete();
    pair.join();
    battement.stop();
    QString date;
    TraceLogForce(date);
    AttendEcrituresLog();
    InstalleCommandesReseau(nullptr);
    const double parMinute = static_cast<double>(OctetsLogs(logs) - avant) * 60 / Secondes / 1e6;
    std::printf("bench_reseau_pair_en_boucle_commandes: %lld of %d\n",
                static_cast<long long>(compteur.departs), ParSeconde * Secondes - ParSeconde * Secondes / 3);
    std::printf("bench_reseau_pair_en_boucle_log: %.3f MB a minute\n", parMinute);
    std::printf("bench_reseau_pair_en_boucle_ecart_max: %lld ms\n", static_cast<long long>(plusLong));
    return parMinute < 2.0 && plusLong <= 100;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir racine;
    qputenv("VELMORA_ROOT", racine.path().toLocal8Bit());
    LogActif = true;
    InitGeneralTableurCartouches();
    Tableur().DefinitTextMatrix(1, ColCart::ColonneMur, QStringLiteral("1"));
    Tableur().DefinitTextMatrix(1, ColCart::LigneMur, QStringLiteral("1"));
    Tableur().DefinitTextMatrix(1, ColCart::Etat, QStringLiteral("1"));
    // The program's load has ended: the links hand what they receive to the interpreter at once.
    DemarrageTermine = true;
    InstalleReseau();
    Chrono chrono;
    InstalleCommandesReseau(&chrono);
    Setup().TexteUDPIPCible[0].DefinitTexte(QStringLiteral("127.0.0.2"));
    FrmMainBis()->LieReception(0, QStringLiteral("127.0.0.1"), 0);
    const quint16 port = static_cast<quint16>(FrmMainBis()->SocketUDP[0].LocalPort());
    QUdpSocket pair;
    pair.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
    const QByteArray commande("<Do:Play><Cart:A1>");
    constexpr int Tours = 2000;
    std::vector<double> ms;
    ms.reserve(Tours);
    chrono.horloge.start();
    for (int t = 0; t < Tours; ++t) {
        chrono.arrivee = -1;
        const qint64 depart = chrono.horloge.nsecsElapsed();
        pair.writeDatagram(commande, QHostAddress(QStringLiteral("127.0.0.1")), port);
        QElapsedTimer borne;
        borne.start();
        while (chrono.arrivee < 0 && borne.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (chrono.arrivee < 0) {
            std::fprintf(stderr, "No start after 5 s (run %d)\n", t);
            return 1;
        }
        ms.push_back(double(chrono.arrivee - depart) / 1e6);
        // The log buffer is not left to grow over the runs.
        if (ListeLog().NbItems() > 1000) ListeLog().Vide();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("bench_reseau_commande_mediane: %.3f ms\n", ms[ms.size() / 2]);
    std::printf("bench_reseau_commande_pire: %.3f ms\n", ms.back());
    const bool tenu = PairEnBoucle(racine.path());
    DesinstalleReseau();
    if (!tenu) {
        std::fprintf(stderr, "The flooding peer's log or the event loop's longest hold missed its goal\n");
        return 1;
    }
    return 0;
}
