// A bank switch on the demo station: the main window loaded as at start-up, two banks of 32 carts
// stored in the station's key file, then the operator's bank list switching between them. Each switch
// empties the wall, loads the 32 carts from their bank entries (song records, cue data, waveforms,
// options and levels) and paints the main window. Warm: the waveform caches are in place; cold: they
// are removed before each switch, which rebuilds them; after a write: another studio has written every
// file of the base before each switch (on the server, the records are all read again). Each figure comes with
// the paints of the wall per switch. Goals: 15 ms warm, 30 ms cold, one paint.
//
// The same again with the station's catalogue on a PostgreSQL server that the benchmark starts on this
// machine (the tests' throwaway one, over TCP on the loopback), in a child process of its own that the
// demo tool lays out there: each switch within 1.5 times its time on SQLite.

#include "carts/banque_base.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/memo_fichiers.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "platform/recordmanager/record_manager.h"
#include "rapport_lignes.h"
#include "relance_serveur.h"
#include "state_machine/cellules_cartouche.h"
#include "station_bench.h"
#include "station_demo.h"
#include "wall/vue_mur.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <thread>

namespace {

std::unique_ptr<ServicesDemarrage> services;
std::unique_ptr<Frm_Main> fenetre;
QString erreur;

constexpr int Lignes_ = 8, Colonnes = 4;

// Banks 1 and 2 hold a cart at each of the 32 positions: songs of every nature, a few options and
// levels, so that each load does what an operator's bank asks of it.
bool EcritBanques() {
    const QString station = CleStationBanque();
    for (int banque = 1; banque <= 2; ++banque)
        for (int colonne = 0; colonne < Colonnes; ++colonne)
            for (int ligne = 0; ligne < Lignes_; ++ligne) {
                const int n = colonne * Lignes_ + ligne;
                const QString code = StationDemo::CodeMorceau((n + banque) % 5, (n + banque) % 30 + 1);
                const QString niveau = n % 3 == 0 ? QStringLiteral("-03.00") : QStringLiteral("+00.00");
                const QString options = (n % 4 == 0 ? QStringLiteral("10000") : QStringLiteral("00000")) +
                                        niveau + QString(19, u' ') + QStringLiteral("0");
                EnregCleMorceau& e = CleMorceauBTr();
                e.Vide();
                e.Ecrit(EnregCleMorceau::TypeCle, station);
                e.Ecrit(EnregCleMorceau::SousCle, CleCartoucheBanque(banque, ligne, colonne));
                e.Ecrit(EnregCleMorceau::CodeMorceau, code);
                e.Ecrit(EnregCleMorceau::OptionsCartouche, options);
                QString cle(18, u' ');
                BTRieve(0, OperationBTr::Insertion, cle, 0, 29, NoStationBase[0], {});
                if (AppelBTr.Statut != 0) {
                    erreur = QStringLiteral("bank entry not stored, status %1").arg(AppelBTr.Statut);
                    return false;
                }
            }
    return true;
}

int CartouchesChargees() {
    int n = 0;
    for (int c = 0; c < TableurCartouches::NombreCartouches; ++c)
        if (!Tableur().TextMatrix(TableurCartouches::Ligne(c), ColCart::Morceau).trimmed().isEmpty()) ++n;
    return n;
}

// The waveform caches the switches built, found once the banks have been loaded.
QStringList CachesOnde() {
    QStringList caches;
    QDirIterator it(qEnvironmentVariable("VELMORA_ROOT"), {QStringLiteral("*.gpx")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        caches << it.next();
    return caches;
}

// The child's connection to the catalogue server, for the change notices of another studio's writes.
PGconn* autreStudio = nullptr;

// Another studio wrote every file of the base: each file's change notice, which reaches the program's
// connection a moment later and is read there by the event loop (no notice on SQLite).
void EcritureAutreStudio() {
    if (autreStudio) {
        const std::string schema = SchemaServeurRM(StationDemo::DossierDonnees).toStdString();
        char* nom = PQescapeIdentifier(autreStudio, schema.c_str(), schema.size());
        char* canal = PQescapeLiteral(autreStudio, schema.c_str(), schema.size());
        if (nom && canal)
            PQclear(PQexec(
                autreStudio,
                (std::string("SELECT pg_notify(") + canal + ", name) FROM " + nom + ".rm_file").c_str()));
        PQfreemem(nom);
        PQfreemem(canal);
    }
    // Both back-ends stand idle alike before the switch, so that neither meets it with warmer caches.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QApplication::processEvents();
    // The event loop's wait that follows, in a program standing idle until the operator's next click.
    TermineLecturesRM();
}

void Changements(benchmark::State& state, bool froid, bool apresEcriture = false) {
    VueMur* vue = fenetre->findChild<VueMur*>(QStringLiteral("VueMur"));
    if (!vue) {
        erreur = QStringLiteral("no wall view in the main window");
        state.SkipWithError("no wall view");
        return;
    }
    const QStringList caches = froid ? CachesOnde() : QStringList();
    if (froid && caches.isEmpty()) erreur = QStringLiteral("no waveform cache to remove");
    int banque = 1;
    int64_t peintures = 0;
    const CompteMemoFichiers avantTout = ComptesMemoFichiers();
    const uint64_t allersRetours = AllersRetoursServeurRM();
    for (auto _ : state) {
        if (froid) {
            state.PauseTiming();
            for (const QString& c : caches)
                QFile::remove(c);
            state.ResumeTiming();
        }
        if (apresEcriture) {
            state.PauseTiming();
            EcritureAutreStudio();
            state.ResumeTiming();
        }
        banque = banque == 1 ? 2 : 1;
        const int64_t avant = vue->Peintures();
        fenetre->ComboBanque().DefinitListIndex(banque);
        // The paints the switch asked for happen at the next turn of the event loop.
        QApplication::processEvents();
        peintures += vue->Peintures() - avant;
    }
    const double tours = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["paints_per_switch"] = static_cast<double>(peintures) / tours;
    // The record manager's round trips to the catalogue server (none on SQLite).
    state.counters["round_trips_per_switch"] =
        static_cast<double>(AllersRetoursServeurRM() - allersRetours) / tours;
    // File look-ups of the switch's own path: made on the disk, and answered from what the switch
    // had already learnt.
    const CompteMemoFichiers apres = ComptesMemoFichiers();
    state.counters["file_lookups_per_switch"] = static_cast<double>(apres.faites - avantTout.faites) / tours;
    state.counters["file_lookups_spared_per_switch"] =
        static_cast<double>(apres.evitees - avantTout.evitees) / tours;
    if (CartouchesChargees() != 32)
        erreur = QStringLiteral("%1 carts on the wall after a switch, 32 expected").arg(CartouchesChargees());
}

void ChangementDeBanque(benchmark::State& state) {
    Changements(state, false);
}
BENCHMARK(ChangementDeBanque)->Iterations(20)->Unit(benchmark::kMillisecond);

void ChangementDeBanqueCachesFroids(benchmark::State& state) {
    Changements(state, true);
}
BENCHMARK(ChangementDeBanqueCachesFroids)->Iterations(20)->Unit(benchmark::kMillisecond);

// Each switch after another studio wrote every file of the base: on the server nothing read before
// answers, every record comes from the server again.
void ChangementDeBanqueApresEcriture(benchmark::State& state) {
    Changements(state, false, true);
}
BENCHMARK(ChangementDeBanqueApresEcriture)->Iterations(20)->Unit(benchmark::kMillisecond);

// Prints each figure as the other benchmarks do, and keeps them in ms by name.
class Mesures : public Lignes {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        Lignes::ReportRuns(runs);
        for (const Run& r : runs)
            ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> ms;
};

// The same benchmark in a child whose station keeps its catalogue on the server: its figures by name.
std::map<std::string, double> SurServeur() {
    std::map<std::string, double> ms;
    const std::optional<QString> sortie = RelanceSurServeur("ZQ3_BANQUE_SERVEUR", 1800000, erreur);
    const QRegularExpression ligne(QStringLiteral(R"(^(\w+)/\S*: ([0-9.]+) ms$)"));
    for (const QString& texte : sortie.value_or(QString()).split(u'\n')) {
        std::printf("%s%s\n", texte.isEmpty() ? "" : "serveur ", qPrintable(texte));
        const auto m = ligne.match(texte.trimmed());
        if (m.hasMatch()) ms[m.captured(1).toStdString()] = m.captured(2).toDouble();
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    FixeFuseauHoraire();
    QApplication app(argc, argv);
    const QString serveur = qEnvironmentVariable("ZQ3_BANQUE_SERVEUR");
    QStringList options{QStringLiteral("--morceaux"), QStringLiteral("30"), QStringLiteral("--secondes"),
                        QStringLiteral("1")};
    if (!serveur.isEmpty()) options << QStringLiteral("--catalogue-serveur") << serveur;
    QTemporaryDir racine;
    if (!LaStationDemo(racine.path(), options) || !OuvreFenetre(fenetre, services)) return 1;
    if (!serveur.isEmpty()) autreStudio = PQconnectdb(serveur.toUtf8().constData());
    if (!EcritBanques()) {
        std::fprintf(stderr, "%s\n", qPrintable(erreur));
        return 1;
    }
    // Each bank once before measuring: the first load of a song copies its sound into the local
    // folder, which a station has done long before its operator switches banks.
    for (int banque : {1, 2})
        fenetre->ComboBanque().DefinitListIndex(banque);
    benchmark::Initialize(&argc, argv);
    Mesures mesures;
    benchmark::RunSpecifiedBenchmarks(&mesures);
    FermeFenetre(fenetre, services);
    if (autreStudio) PQfinish(autreStudio);
    bool tenus = true;
    if (serveur.isEmpty() && erreur.isEmpty()) {
        const std::map<std::string, double> pg = SurServeur();
        std::printf("\n%-32s %10s %12s %8s\n", "figure (ms)", "SQLite", "PostgreSQL", "ratio");
        for (const auto& [nom, ms] : mesures.ms) {
            const double p = pg.count(nom) ? pg.at(nom) : -1;
            const double ratio = p >= 0 ? p / ms : 0;
            std::printf("%-32s %10.2f %12.2f %8.2f\n", nom.c_str(), ms, p, ratio);
            std::printf("%s_serveur_sur_sqlite: %.2f x\n", nom.c_str(), ratio);
            const bool tenu = p >= 0 && ratio <= 1.5;
            std::printf("goal %s on the server: %.2f x its time on SQLite, at most 1.50: %s\n", nom.c_str(),
                        ratio, tenu ? "met" : "missed");
            tenus &= tenu;
        }
        ServeurPgEssai::Instance().Termine();
    }
    if (!erreur.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(erreur));
        return 1;
    }
    return tenus ? 0 : 1;
}
