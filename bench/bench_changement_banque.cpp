// A bank switch on the demo station: the main window loaded as at start-up, two banks of 32 carts
// stored in the station's key file, then the operator's bank list switching between them. Each switch
// empties the wall, loads the 32 carts from their bank entries (song records, cue data, waveforms,
// options and levels) and paints the main window. Warm: the waveform caches are in place; cold: they
// are removed before each switch, which rebuilds them; after a write: another studio has written every
// file of the base before each switch (on the server, the records are all read again). Each switch is
// measured beside its peer, the drawing of one bank on the same wall (bench_mur's), in rounds where
// the figures take turns, and judged by its ratio to it: warm and after a write within 1.5 times the
// bank drawn, cold within 2 times. Each figure comes with the paints of the wall per switch. Beside
// them, the writes that a power cut must not lose (a bank position, a broadcast), each on the disk when
// its call returns: their time and their syncs per write.
//
// The same again with the station's catalogue on a PostgreSQL server that the benchmark starts on this
// machine (the tests' throwaway one, over TCP on the loopback), in a child process of its own that the
// demo tool lays out there: the same goals there.

#include "banque_dessinee.h"
#include "carts/banque_base.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "compte_syncs.h"
#include "foundation/etat_programme.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/memo_fichiers.h"
#include "foundation/textes.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "platform/recordmanager/record_manager.h"
#include "relance_serveur.h"
#include "running_order/reconciliation.h"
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
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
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

// The figures, each measured in every round beside the others: the drawing of one bank (the peer:
// bench_mur's bank drawn, on this window's wall), then the three kinds of switch.
enum class Figure { Dessin, Chaud, Froid, ApresEcriture };
constexpr std::array<Figure, 4> Figures{Figure::Dessin, Figure::Chaud, Figure::Froid, Figure::ApresEcriture};
const char* NomFigure(Figure f) {
    switch (f) {
    case Figure::Dessin:
        return "BanqueDessinee";
    case Figure::Chaud:
        return "ChangementDeBanque";
    case Figure::Froid:
        return "ChangementDeBanqueCachesFroids";
    case Figure::ApresEcriture:
        return "ChangementDeBanqueApresEcriture";
    }
    return "";
}

// What a figure's switches counted, per switch.
struct Comptes {
    double paints = 0, allersRetours = 0, recherches = 0, epargnees = 0;
    int n = 0;
};
std::map<Figure, Comptes> comptes;

using Horloge = std::chrono::steady_clock;
double Ms(Horloge::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One figure's time per operation (ms), over `fois` operations; the work done between them (caches
// removed, another studio's write) is left out.
double Mesure(VueMur& vue, Figure figure, int fois, int& banque) {
    const QStringList caches = figure == Figure::Froid ? CachesOnde() : QStringList();
    if (figure == Figure::Froid && caches.isEmpty()) erreur = QStringLiteral("no waveform cache to remove");
    Comptes& c = comptes[figure];
    const CompteMemoFichiers avantTout = ComptesMemoFichiers();
    const uint64_t allersRetours = AllersRetoursServeurRM();
    Horloge::duration total{};
    for (int k = 0; k < fois; ++k) {
        if (figure == Figure::Dessin) {
            const auto debut = Horloge::now();
            DessineBanque(vue);
            total += Horloge::now() - debut;
            continue;
        }
        for (const QString& cache : caches)
            QFile::remove(cache);
        if (figure == Figure::ApresEcriture) EcritureAutreStudio();
        banque = banque == 1 ? 2 : 1;
        const int64_t avant = vue.Peintures();
        const auto debut = Horloge::now();
        fenetre->ComboBanque().DefinitListIndex(banque);
        // The paints the switch asked for happen at the next turn of the event loop.
        QApplication::processEvents();
        total += Horloge::now() - debut;
        c.paints += static_cast<double>(vue.Peintures() - avant);
    }
    if (figure != Figure::Dessin) {
        // The record manager's round trips to the catalogue server (none on SQLite), and the file
        // look-ups of the switch's own path: made on the disk, and answered from what the switch had
        // already learnt.
        const CompteMemoFichiers apres = ComptesMemoFichiers();
        c.allersRetours += static_cast<double>(AllersRetoursServeurRM() - allersRetours);
        c.recherches += static_cast<double>(apres.faites - avantTout.faites);
        c.epargnees += static_cast<double>(apres.evitees - avantTout.evitees);
        c.n += fois;
        if (CartouchesChargees() != 32)
            erreur =
                QStringLiteral("%1 carts on the wall after a switch, 32 expected").arg(CartouchesChargees());
    }
    return Ms(total) / fois;
}

void AgeCaches() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
}

// The median, the middle two's mean for an even number of rounds.
double MedianeMoyenne(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The rounds, each figure once a round in an order that turns, so that a busy moment of the machine
// falls on every figure alike. Prints each figure's median and its median ratio to the bank drawn in
// the same rounds; gives them by name ("<figure>" and "<figure>_sur_dessin").
std::map<std::string, double> Tours(int tours, int fois) {
    std::map<std::string, double> resultats;
    VueMur* vue = fenetre->findChild<VueMur*>(QStringLiteral("VueMur"));
    if (!vue) {
        erreur = QStringLiteral("no wall view in the main window");
        return resultats;
    }
    std::map<Figure, std::vector<double>> ms, ratios;
    int banque = 1;
    for (int t = 0; t < tours && erreur.isEmpty(); ++t) {
        std::map<Figure, double> tour;
        for (size_t k = 0; k < Figures.size(); ++k) {
            const Figure f = Figures[(k + static_cast<size_t>(t)) % Figures.size()];
            // ZQ3_BANQUE_SEULE: that figure alone, for a profile of it.
            const QString seule = qEnvironmentVariable("ZQ3_BANQUE_SEULE");
            if (!seule.isEmpty() && seule != QLatin1String(NomFigure(f))) continue;
            tour[f] = Mesure(*vue, f, fois, banque);
            // The caches the cold switches built stand a moment before the warm ones meet them, as a
            // station's caches do: a file changed in the last two seconds is read again at each look.
            if (f == Figure::Froid) AgeCaches();
        }
        for (const auto& [f, v] : tour) {
            ms[f].push_back(v);
            if (tour.count(Figure::Dessin)) ratios[f].push_back(v / tour[Figure::Dessin]);
        }
    }
    for (Figure f : Figures) {
        const std::string nom = NomFigure(f);
        resultats[nom] = MedianeMoyenne(ms[f]);
        std::printf("%s: %.3f ms\n", nom.c_str(), resultats[nom]);
        if (f == Figure::Dessin) continue;
        resultats[nom + "_sur_dessin"] = MedianeMoyenne(ratios[f]);
        std::printf("%s_sur_dessin: %.2f x\n", nom.c_str(), resultats[nom + "_sur_dessin"]);
        const Comptes& c = comptes[f];
        const double n = std::max(1, c.n);
        std::printf("%s paints_per_switch: %.2f\n", nom.c_str(), c.paints / n);
        std::printf("%s round_trips_per_switch: %.2f\n", nom.c_str(), c.allersRetours / n);
        std::printf("%s file_lookups_per_switch: %.2f\n", nom.c_str(), c.recherches / n);
        std::printf("%s file_lookups_spared_per_switch: %.2f\n", nom.c_str(), c.epargnees / n);
    }
    return resultats;
}

// The same rounds in a child whose station keeps its catalogue on the server: its figures by name.
std::map<std::string, double> SurServeur() {
    std::map<std::string, double> ms;
    const std::optional<QString> sortie = RelanceSurServeur("ZQ3_BANQUE_SERVEUR", 1800000, erreur);
    const QRegularExpression ligne(QStringLiteral(R"(^(\w+): ([0-9.]+) (ms|x)$)"));
    for (const QString& texte : sortie.value_or(QString()).split(u'\n')) {
        std::printf("%s%s\n", texte.isEmpty() ? "" : "serveur ", qPrintable(texte));
        const auto m = ligne.match(texte.trimmed());
        if (m.hasMatch()) ms[m.captured(1).toStdString()] = m.captured(2).toDouble();
    }
    return ms;
}

// The station's records that a power cut must not lose, written as the operator's path writes them and
// on the disk when their call returns: a bank position stored (the cart's entries replaced), and a
// broadcast recorded (its event, its song's and artists' counters). Each figure's time per write (ms)
// and the disk syncs it took, beside the switch's.
void EcrituresDurables(int fois) {
    const int ligne = TableurCartouches::Ligne(0);
    const QString code = Tableur().TextMatrix(ligne, ColCart::Morceau);
    const QString titre = Tableur().TextMatrix(ligne, ColCart::Titre);
    const auto mesure = [&](const char* nom, const std::function<void(int)>& ecrit) {
        const int64_t syncs = NombreSyncs();
        const auto debut = Horloge::now();
        for (int k = 0; k < fois; ++k)
            ecrit(k);
        const double ms = Ms(Horloge::now() - debut) / fois;
        std::printf("%s: %.3f ms\n%s syncs_per_write: %.2f\n", nom, ms, nom,
                    double(NombreSyncs() - syncs) / fois);
    };
    mesure("PositionBanqueEcrite", [&](int) { HistoBanqueUpdate(0, code, titre, {}, -1); });
    DureeMinimum = 0;
    mesure("DiffusionEcrite", [&](int k) {
        DiffusionCartouche d;
        d.cartouche = 0;
        d.pipe = QStringLiteral("0");
        // A song of the music nature, whose broadcasts are recorded.
        d.code = StationDemo::CodeMorceau(0, 1);
        d.titre = titre;
        const QDateTime debut = QDateTime::currentDateTime().addSecs(-30 - k);
        d.debut = DateHeureCellule(debut);
        d.fin = DateHeureCellule(debut.addSecs(30));
        Conducteur::ReconciliationHistorisation(d);
    });
}

int EntierEnv(const char* nom, int defaut) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(nom, &ok);
    return ok && v > 0 ? v : defaut;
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
    AgeCaches();
    // Seven rounds of ten operations for each figure by default (ZQ3_BANQUE_TOURS, ZQ3_BANQUE_FOIS).
    const std::map<std::string, double> sqlite =
        Tours(EntierEnv("ZQ3_BANQUE_TOURS", 7), EntierEnv("ZQ3_BANQUE_FOIS", 10));
    if (erreur.isEmpty()) EcrituresDurables(EntierEnv("ZQ3_BANQUE_ECRITURES", 50));
    FermeFenetre(fenetre, services);
    if (autreStudio) PQfinish(autreStudio);
    bool tenus = true;
    if (serveur.isEmpty() && erreur.isEmpty() && !qEnvironmentVariableIsSet("ZQ3_BANQUE_SANS_SERVEUR")) {
        const std::map<std::string, double> pg = SurServeur();
        auto figure = [](const std::map<std::string, double>& m, const std::string& nom) {
            return m.count(nom) ? m.at(nom) : -1.0;
        };
        std::printf("\n%-32s %10s %8s %12s %8s %10s\n", "figure (ms)", "SQLite", "/drawn", "PostgreSQL",
                    "/drawn", "PG/SQLite");
        for (Figure f : Figures) {
            const std::string nom = NomFigure(f);
            const double s = figure(sqlite, nom), p = figure(pg, nom);
            const double rs = f == Figure::Dessin ? 1 : figure(sqlite, nom + "_sur_dessin");
            const double rp = f == Figure::Dessin ? 1 : figure(pg, nom + "_sur_dessin");
            std::printf("%-32s %10.2f %8.2f %12.2f %8.2f %10.2f\n", nom.c_str(), s, rs, p, rp,
                        p >= 0 ? p / s : 0);
            if (f == Figure::Dessin) continue;
            // Warm and after a write within 1.5 times the bank drawn, cold within 2 times, on both.
            const double but = f == Figure::Froid ? 2.0 : 1.5;
            for (const auto& [base, r] : {std::pair{"SQLite", rs}, std::pair{"the server", rp}}) {
                const bool tenu = r > 0 && r <= but;
                std::printf("goal %s on %s: %.2f x the bank drawn, at most %.2f: %s\n", nom.c_str(), base, r,
                            but, tenu ? "met" : "missed");
                tenus &= tenu;
            }
        }
        ServeurPgEssai::Instance().Termine();
    }
    if (!erreur.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(erreur));
        return 1;
    }
    return tenus ? 0 : 1;
}
