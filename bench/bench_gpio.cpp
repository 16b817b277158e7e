// The contact inputs' figures: one poll of the digital I/O card with its 16 inputs closed on held pipes
// (what every 100 ms costs while contacts stay closed), a closing reported up to the moment the state
// machine's start entry is called, and the same from an input line written by an Axia node over
// loopback. Each is printed as "name: value ms"; the goal is well under 1 ms for each, and the program
// fails above it.
//
// Then an Axia node's block of 50 000 GPI lines, with the settings' GPIO page on screen (its list of
// received lines shown): the longest hold of the event loop while it is handled, its whole length and
// the log's growth are printed; the goal is a hold of at most 100 ms, and the program fails past it.

#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "carts/tableur_gpio.h"
#include "ecart_boucle.h"
#include "foundation/log_lignes.h"
#include "gpio/carte_es.h"
#include "gpio/console_rami.h"
#include "gpio/contacts.h"
#include "gpio/lien_axia.h"
#include "gpio/lien_wheatstone.h"
#include "gpio/liens_gpio.h"
#include "platform/dio/driver_registry.h"
#include "platform/dio/simulated_cards.h"
#include "rapport_lignes.h"
#include "settings/pages_setup.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/voisins_machine.h"
#include "station/etat_fenetre_principale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

dio::DriverRegistry registre;
std::unique_ptr<Gpio::CarteES> carte;
std::unique_ptr<Gpio::LienAxia> axia;
std::unique_ptr<Gpio::LienWheatstone> wheatstone;
std::unique_ptr<Gpio::ConsoleRAMI> rami;
std::unique_ptr<Gpio::GPIOPourSetup> liens;
std::shared_ptr<dio::SimulatedCards> pilote;
QElapsedTimer chrono;
double entree = -1;     // seconds from the report to the start entry
double medianeAxia = 0; // the Axia line's median, in ms (the goal is on the median: the loopback's worst case
                        // is the machine's scheduling, not ours)

void ScrutationSeizeEntreesTenues(benchmark::State& state) {
    for (int b = 0; b < 16; ++b)
        EntreesGPIOP8R8[size_t(b)] = EntreeGPIO{1, int16_t(b % 4)};
    for (int p = 0; p < 4; ++p)
        EtatContactPipe[size_t(p)] = {int16_t(p), int16_t(p), int16_t(p), -1};
    pilote->setInputWord(0, 0, 0xFFFF);
    carte->TimerP8R8_Timer();
    for (auto _ : state)
        carte->TimerP8R8_Timer();
}
BENCHMARK(ScrutationSeizeEntreesTenues)->Iterations(2000)->Unit(benchmark::kMillisecond);

// Cart 20 armed on pipe 2 (a pipe without an output: the start entry is reached, then refused), input 5
// its continuous contact; the start entry's first call stops the clock.
void FermetureJusquAuDepart(benchmark::State& state) {
    EntreesGPIOP8R8[5] = EntreeGPIO{1, 2};
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(20), ColCart::Pipe, QStringLiteral("2"));
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(20), ColCart::Etat, QStringLiteral("2"));
    // The start entry asks whether the console is connected first: that question stops the clock.
    struct Chrono final : GPIOMachine {
        bool ConsoleRAMIConnectee() override {
            entree = chrono.nsecsElapsed() / 1e9;
            return false;
        }
    } arret;
    SurchargeVoisin<GPIOMachine>(&arret);
    for (auto _ : state) {
        EtatContactPipe[2] = EnregContactPipe{};
        Machine::DernierLancementPipe = {};
        entree = -1;
        chrono.start();
        Gpio::ContactRecuP8R8(0, 5);
        state.SetIterationTime(entree);
    }
    SurchargeVoisin<GPIOMachine>(nullptr);
}
BENCHMARK(FermetureJusquAuDepart)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The Axia link connected to a node listening on 127.0.0.2: the node's side, nothing when it failed.
QTcpSocket* ConnecteNoeud(QTcpServer& noeud) {
    noeud.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0);
    Setup().CheckGPIOAxia[0].DefinitValeur(1);
    Setup().TexteGPIOAxia[0].DefinitTexte(QStringLiteral("127.0.0.2"));
    Setup().TexteGPIOAxia[1].DefinitTexte(QString::number(noeud.serverPort()));
    Setup().CommandGPIOAxia_Click(0);
    if (!noeud.waitForNewConnection(5000)) return nullptr;
    QTcpSocket* pair = noeud.nextPendingConnection();
    while (axia->Socket().State() != 7)
        QCoreApplication::processEvents();
    return pair;
}

// An Axia node over loopback: its input line for port 2, pin 1 (input 5, the continuous contact of
// pipe 2's armed cart 20) written, up to the start entry's first call; the opening line follows
// outside the timing.
void LigneAxiaJusquAuDepart(benchmark::State& state) {
    EntreesGPIOAxia[5] = EntreeGPIO{1, 2};
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(20), ColCart::Pipe, QStringLiteral("2"));
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(20), ColCart::Etat, QStringLiteral("2"));
    QTcpServer noeud;
    QTcpSocket* pair = ConnecteNoeud(noeud);
    if (!pair) {
        state.SkipWithError("no connection");
        return;
    }
    struct Chrono final : GPIOMachine {
        bool ConsoleRAMIConnectee() override {
            entree = chrono.nsecsElapsed() / 1e9;
            return false;
        }
    } arret;
    SurchargeVoisin<GPIOMachine>(&arret);
    std::vector<double> mesures;
    for (auto _ : state) {
        EtatContactPipe[2] = EnregContactPipe{};
        Machine::DernierLancementPipe = {};
        entree = -1;
        chrono.start();
        pair->write("GPO 2 lhhhh\r\n");
        pair->flush();
        while (entree < 0)
            QCoreApplication::processEvents();
        state.SetIterationTime(entree);
        mesures.push_back(entree * 1000);
        pair->write("GPO 2 hhhhh\r\n");
        pair->flush();
        while (Setup().CheckGPIOAxiaIn[5].Cochee())
            QCoreApplication::processEvents();
    }
    SurchargeVoisin<GPIOMachine>(nullptr);
    Setup().CommandGPIOAxia_Click(2);
    std::sort(mesures.begin(), mesures.end());
    if (mesures.empty()) return;
    const double mediane = mesures[mesures.size() / 2];
    std::printf("LigneAxiaJusquAuDepart_mediane: %.4f ms\nLigneAxiaJusquAuDepart_pire: %.4f ms\n", mediane,
                mesures.back());
    medianeAxia = mediane;
}
BENCHMARK(LigneAxiaJusquAuDepart)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);

// The node's block: BEGIN, 50 000 GPI lines going over the eight ports with their output patterns
// (the boxes change at the first eight), END. Returns the longest hold in ms, -1 when it failed.
int64_t BlocAxia() {
    QTcpServer noeud;
    QTcpSocket* pair = ConnecteNoeud(noeud);
    if (!pair) return -1;
    const char* etats[] = {"lhhhh", "hlhhh", "hhlhh", "hhhlh", "hhhhl", "llhhh", "hhhll", "lhlhl"};
    QByteArray bloc = "BEGIN\r\n";
    for (int i = 0; i < 50000; ++i)
        bloc += "GPI " + QByteArray::number(i % 8 + 1) + " " + etats[i % 8] + "\r\n";
    bloc += "END\r\nVER fin\r\n";
    const int lignesAvant = ListeLog().NbItems();
    Ecart ecart;
    QElapsedTimer duree;
    ecart.Demarre();
    duree.start();
    pair->write(bloc);
    const auto fini = [] {
        const ControleListe& l = Setup().ListeGPIOAxia;
        return l.NbItems() > 0 && l.Item(l.NbItems() - 1).endsWith(QStringLiteral("VER fin"));
    };
    while (!fini() && duree.elapsed() < 60000)
        QCoreApplication::processEvents();
    const qint64 plusLong = ecart.Arrete();
    const qint64 ms = duree.elapsed();
    qsizetype octets = 0;
    for (int i = lignesAvant; i < ListeLog().NbItems(); ++i)
        octets += ListeLog().Item(i).size() + 2;
    Setup().CommandGPIOAxia_Click(2);
    if (!fini()) return -1;
    std::printf(
        "BlocAxiaCinquanteMilleLignes_duree: %lld ms\nBlocAxiaCinquanteMilleLignes_ecart_max: %lld ms\n"
        "BlocAxiaCinquanteMilleLignes_log: %lld bytes\n",
        static_cast<long long>(ms), static_cast<long long>(plusLong), static_cast<long long>(octets));
    return plusLong;
}

// Passes the figures on, and keeps the worst.
class Lecteur : public Lignes {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        Lignes::ReportRuns(runs);
        for (const Run& r : runs)
            pire = std::max(pire, r.GetAdjustedRealTime());
    }
    double pire = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitGeneralTableurCartouches();
    InitGeneralTableurGPIO();
    pilote = std::make_shared<dio::SimulatedCards>();
    registre.add(QStringLiteral("C:\\Windows\\System32\\UniDAQ.dll"), pilote);
    carte = std::make_unique<Gpio::CarteES>(registre);
    axia = std::make_unique<Gpio::LienAxia>();
    wheatstone = std::make_unique<Gpio::LienWheatstone>();
    rami = std::make_unique<Gpio::ConsoleRAMI>();
    liens = std::make_unique<Gpio::GPIOPourSetup>(*carte, *axia, *wheatstone, *rami);
    InstalleVoisin<LiensGPIO>(liens.get());
    carte->InitP8R8();
    carte->TimerP8R8.stop();
    DemarrageTermine = true;
    if (!CarteP8R8Active) {
        std::fprintf(stderr, "The simulated card was not started\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Lecteur lecteur;
    benchmark::RunSpecifiedBenchmarks(&lecteur);
    std::unique_ptr<QWidget> page(PageGPIO(Setup()));
    page->show();
    LogActif = true;
    const int64_t ecartBloc = BlocAxia();
    page.reset();
    InstalleVoisin<LiensGPIO>(nullptr);
    if (ecartBloc < 0 || ecartBloc > 100) {
        std::fprintf(stderr, "The Axia block held the event loop more than 100 ms (or was not handled)\n");
        return 1;
    }
    if (medianeAxia >= 1.0) {
        std::fprintf(stderr, "The Axia line's median is not under 1 ms\n");
        return 1;
    }
    if (lecteur.pire >= 1.0) {
        std::fprintf(stderr, "A figure is not under 1 ms\n");
        return 1;
    }
    return 0;
}
