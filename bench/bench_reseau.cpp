// Time from a "<Do:Play><Cart:A1>" datagram written by a loopback peer to the interpreter's call of the
// cart's start (ClickBtnPlayGris), through the real link socket, the accepted-peer check, the escaped
// log lines, the mailbox and the interpreter. Many runs; the median and the worst, in ms. The goal is
// a median under 1 ms.

#include "carts/tableur_cartouches.h"
#include "foundation/log_lignes.h"
#include "network/frm_main_bis.h"
#include "network/installation_reseau.h"
#include "network/interpreteur.h"
#include "settings/setup.h"
#include "station/etat_fenetre_principale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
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
    DesinstalleReseau();
    return 0;
}
