// The record manager on a song file of 100 000 records, on both back-ends: get equal by the song code,
// a full walk by get next, and single-record inserts as the program makes them (each its own commit).
// The SQLite file is on this disk; the server is a PostgreSQL server that this benchmark starts on
// this machine (the tests' throwaway one, reached over TCP on the loopback). Beside them, raw libpq
// runs the very statements the server's back-end sends, prepared once, on a connection of its own to
// the same server: what the layer adds to the server's own round trips. The inserts of both are made
// turn about, one of the layer's then one of libpq's, so that the machine's load weighs on both alike.

#include "catalogue/table_fichiers_base.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/recordmanager/requetes_sql.h"
#include "support/serveur_pg.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kNombreMorceaux = 100000;
constexpr int kLongueurMorceau = 900;
constexpr int kLecturesEgales = 50000;
constexpr int kInsertions = 10000;
const std::string kSchema = "zq3_bench";

std::string Code(int n) {
    char code[16];
    std::snprintf(code, sizeof code, "%08d", n);
    return code;
}

// A song record with its keyed fields filled: artists, album, title, category.
std::string Morceau(int n, std::mt19937& alea) {
    static const char* mots[] = {"Love", "night", "Blue",  "river", "Dance",
                                 "fire", "Rain",  "heart", "Sun",   "road"};
    std::string image(kLongueurMorceau, ' ');
    auto place = [&](int position, const std::string& texte) {
        image.replace(position - 1, texte.size(), texte);
    };
    place(1, Code(n));
    place(9, Code(alea() % 5000).substr(3));
    place(19, Code(alea() % 20000).substr(3));
    place(24, std::string(mots[alea() % 10]) + " " + mots[alea() % 10] + " " + std::to_string(n));
    place(69, std::string(alea() % 4 ? "MUS" : "JIN") + std::to_string(alea() % 10) + "0");
    return image;
}

const DescriptionFichierRM& Description() {
    static const DescriptionFichierRM d = DescriptionRM(ContenuTableFichiersBase()[22]);
    return d;
}

// The codes of the songs, in the order they are inserted (the same for both back-ends).
const std::vector<int>& Codes() {
    static const std::vector<int> codes = [] {
        std::vector<int> ordre(kNombreMorceaux);
        for (int i = 0; i < kNombreMorceaux; ++i)
            ordre[i] = 10000000 + i * 3;
        std::mt19937 alea(22);
        std::shuffle(ordre.begin(), ordre.end(), alea);
        return ordre;
    }();
    return codes;
}

// The song file of one back-end, filled once for the whole run.
class FichierMorceaux {
public:
    explicit FichierMorceaux(bool serveur) {
        if (serveur) {
            const ServeurPgEssai& pg = ServeurPgEssai::Partage();
            if (!pg.Demarre() ||
                !DeclareServeurRM(dossier_.path(), pg.ConnexionTcp(), QString::fromStdString(kSchema))) {
                std::fprintf(stderr, "no server: %s\n", qPrintable(pg.Erreur()));
                return;
            }
        }
        chemin_ = dossier_.filePath("FRADA22.bt6");
        if (CreeFichierRM(chemin_, Description()) != 0) return;
        QByteArray nom = QFile::encodeName(chemin_) + " ";
        Appel(OperationRM::Ouverture, nullptr, nom.data(), nom.size());
        std::mt19937 alea(22);
        Appel(OperationRM::DebutTransaction);
        for (int n : Codes()) {
            std::string image = Morceau(n, alea);
            if (Appel(OperationRM::Insertion, image.data()) != 0) return;
        }
        if (Appel(OperationRM::FinTransaction) != 0) return;
        // Opened again, as the program finds the file (on disk, its write-ahead log merged into it).
        Appel(OperationRM::Fermeture);
        pret_ = Appel(OperationRM::Ouverture, nullptr, nom.data(), nom.size()) == 0;
    }

    int16_t Appel(int16_t operation, char* donnees = nullptr, char* cle = nullptr, int longueurCle = 0,
                  int16_t numeroCle = 0) {
        int32_t longueur = donnees ? kLongueurMorceau : 0;
        return BTRCALL(operation, bloc_, donnees, longueur, cle, longueurCle, numeroCle);
    }
    bool Pret() const { return pret_; }

private:
    QTemporaryDir dossier_;
    QString chemin_;
    char bloc_[TailleBlocPosition] = {};
    bool pret_ = false;
};

FichierMorceaux& Fichier(bool serveur) {
    static FichierMorceaux sqlite(false);
    static FichierMorceaux pg(true);
    return serveur ? pg : sqlite;
}

// The server's file through raw libpq: the back-end's own statements, prepared once, parameters and
// results in binary.
class Brut {
public:
    Brut() : conn_(PQconnectdb(ServeurPgEssai::Partage().ConnexionTcp().toUtf8().constData())) {
        if (PQstatus(conn_) != CONNECTION_OK) return;
        cles_ = ClesDe(Description());
        // The file's names as the back-end quotes them: its table and its duplicates' ranks' sequence.
        const std::string table = Identifiant(kSchema) + "." + Identifiant("frada22.bt6");
        const std::string nomSequence = Identifiant(kSchema) + "." + Identifiant("frada22.bt6.rang");
        char* sequence = PQescapeLiteral(conn_, nomSequence.c_str(), nomSequence.size());
        const DialecteSql d{true, table, sequence};
        PQfreemem(sequence);
        pret_ = Prepare("egale", TexteLecture(LectureSql::Egale, 0, cles_[0], d)) &&
                Prepare("premiere", TexteLecture(LectureSql::Premiere, 0, cles_[0], d)) &&
                Prepare("flux", TexteLectureFlux(true, 0, cles_[0], d)) &&
                Prepare("insertion", TexteInsertion(cles_, d));
    }
    ~Brut() { PQfinish(conn_); }
    bool Pret() const { return pret_; }

    // One row by its code, as get equal asks for it.
    bool LitEgale(const std::string& code) {
        PGresult* r = Execute("egale", {{code.data(), int(code.size())}});
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        PQclear(r);
        return ok;
    }
    // The whole file by key 0 in batches of the back-end's largest size; the rows read.
    int Parcourt() {
        PGresult* r = Execute("premiere", {});
        int lus = 0;
        while (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) {
            const int n = PQntuples(r);
            lus += n;
            const std::string derniere(PQgetvalue(r, n - 1, 3), size_t(PQgetlength(r, n - 1, 3)));
            PQclear(r);
            const std::array<char, 8> taille = Entier(512);
            r = Execute("flux", {{derniere.data(), int(derniere.size())}, {taille.data(), 8}});
        }
        PQclear(r);
        return lus;
    }
    bool Insere(const std::string& image) {
        std::vector<std::string> valeurs(cles_.size());
        std::vector<std::pair<const char*, int>> p{{image.data(), int(image.size())}};
        for (size_t n = 0; n < cles_.size(); ++n) {
            ValeurTriee(cles_[n], reinterpret_cast<const uint8_t*>(image.data()), valeurs[n]);
            p.emplace_back(valeurs[n].data(), int(valeurs[n].size()));
        }
        PGresult* r = Execute("insertion", p);
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return ok;
    }

private:
    std::string Identifiant(const std::string& nom) {
        char* q = PQescapeIdentifier(conn_, nom.c_str(), nom.size());
        std::string texte = q;
        PQfreemem(q);
        return texte;
    }
    bool Prepare(const char* nom, const std::string& texte) {
        PGresult* r = PQprepare(conn_, nom, texte.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) std::fprintf(stderr, "%s: %s", nom, PQresultErrorMessage(r));
        PQclear(r);
        return ok;
    }
    static std::array<char, 8> Entier(int64_t v) {
        std::array<char, 8> octets{};
        for (int i = 0; i < 8; ++i)
            octets[size_t(i)] = static_cast<char>((static_cast<uint64_t>(v) >> (56 - 8 * i)) & 0xFF);
        return octets;
    }
    PGresult* Execute(const char* nom, const std::vector<std::pair<const char*, int>>& p) {
        std::vector<const char*> valeurs;
        std::vector<int> longueurs, formats;
        for (const auto& [v, l] : p) {
            valeurs.push_back(v);
            longueurs.push_back(l);
            formats.push_back(1);
        }
        return PQexecPrepared(conn_, nom, int(p.size()), valeurs.data(), longueurs.data(), formats.data(), 1);
    }

    PGconn* conn_;
    std::vector<CleRM> cles_;
    bool pret_ = false;
};

Brut& Libpq() {
    static Brut brut;
    return brut;
}

// Times each call on its own: a median says what one call costs, a mean what a run of them costs
// (with the log checkpoints that a write now and then takes on).
class Chrono {
public:
    template <class F> void Mesure(F&& appel) {
        const auto debut = std::chrono::steady_clock::now();
        appel();
        durees_.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count());
    }
    void Rapporte(benchmark::State& etat, const std::string& suffixe = "") {
        std::sort(durees_.begin(), durees_.end());
        double somme = 0;
        for (double d : durees_)
            somme += d;
        etat.counters["mediane" + suffixe] = durees_.empty() ? 0 : durees_[durees_.size() / 2];
        etat.counters["moyenne" + suffixe] =
            durees_.empty() ? 0 : somme / static_cast<double>(durees_.size());
    }

private:
    std::vector<double> durees_;
};

// The codes read by get equal, drawn the same way for every back-end.
std::vector<std::string> CodesLus() {
    std::mt19937 alea(5);
    std::vector<std::string> codes;
    for (int i = 0; i < kLecturesEgales; ++i)
        codes.push_back(Code(Codes()[alea() % Codes().size()]));
    return codes;
}

void LectureEgaleCle0(benchmark::State& etat, bool serveur) {
    auto& f = Fichier(serveur);
    if (!f.Pret()) return etat.SkipWithError("the file could not be made");
    const std::vector<std::string> codes = CodesLus();
    std::string donnees(kLongueurMorceau, ' ');
    Chrono chrono;
    for (auto _ : etat)
        for (std::string cle : codes)
            chrono.Mesure([&] {
                if (f.Appel(OperationRM::LectureEgale, donnees.data(), cle.data(), 8) != 0)
                    etat.SkipWithError("get equal failed");
            });
    chrono.Rapporte(etat);
}

void LectureEgaleBrute(benchmark::State& etat) {
    if (!Fichier(true).Pret() || !Libpq().Pret()) return etat.SkipWithError("no server");
    const std::vector<std::string> codes = CodesLus();
    Chrono chrono;
    for (auto _ : etat)
        for (const std::string& cle : codes)
            chrono.Mesure([&] {
                if (!Libpq().LitEgale(cle)) etat.SkipWithError("the point query failed");
            });
    chrono.Rapporte(etat);
}

void BalayageSuivantCle0(benchmark::State& etat, bool serveur) {
    auto& f = Fichier(serveur);
    if (!f.Pret()) return etat.SkipWithError("the file could not be made");
    std::string donnees(kLongueurMorceau, ' '), cle(8, ' ');
    Chrono chrono;
    for (auto _ : etat) {
        TermineLecturesRM();
        int16_t statut = f.Appel(OperationRM::LecturePremier, donnees.data(), cle.data(), 8);
        int lus = 0;
        while (statut == 0) {
            ++lus;
            chrono.Mesure(
                [&] { statut = f.Appel(OperationRM::LectureSuivante, donnees.data(), cle.data(), 8); });
        }
        if (statut != StatutRM::FinDeFichier || lus != kNombreMorceaux)
            etat.SkipWithError("the scan did not read every record");
    }
    chrono.Rapporte(etat);
}

// The raw walk is timed whole: its figure per record is the whole over the records read.
void BalayageBrut(benchmark::State& etat) {
    if (!Fichier(true).Pret() || !Libpq().Pret()) return etat.SkipWithError("no server");
    double total = 0;
    for (auto _ : etat) {
        const auto debut = std::chrono::steady_clock::now();
        if (Libpq().Parcourt() != kNombreMorceaux) etat.SkipWithError("the walk did not read every row");
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count();
    }
    etat.counters["mediane"] = 0;
    etat.counters["moyenne"] = total / kNombreMorceaux;
}

void Insertion(benchmark::State& etat, bool serveur) {
    auto& f = Fichier(serveur);
    if (!f.Pret()) return etat.SkipWithError("the file could not be made");
    std::mt19937 alea(7);
    std::string cle(8, ' ');
    Chrono chrono;
    int prochain = 90000000;
    for (auto _ : etat)
        for (int i = 0; i < kInsertions; ++i) {
            std::string image = Morceau(prochain++, alea);
            chrono.Mesure([&] {
                if (f.Appel(OperationRM::Insertion, image.data(), cle.data(), 8) != 0)
                    etat.SkipWithError("insert failed");
            });
        }
    chrono.Rapporte(etat);
}

// On the server each insert of the layer is followed by one of raw libpq, turn and turn about, so that
// the machine's load weighs on both alike: the ratio of the two is the layer's own.
void InsertionAlternee(benchmark::State& etat) {
    auto& f = Fichier(true);
    if (!f.Pret() || !Libpq().Pret()) return etat.SkipWithError("no server");
    std::mt19937 alea(7), aleaBrut(7);
    std::string cle(8, ' ');
    Chrono couche, brut;
    int prochain = 90000000, prochainBrut = 95000000;
    for (auto _ : etat)
        for (int i = 0; i < kInsertions; ++i) {
            std::string image = Morceau(prochain++, alea);
            couche.Mesure([&] {
                if (f.Appel(OperationRM::Insertion, image.data(), cle.data(), 8) != 0)
                    etat.SkipWithError("insert failed");
            });
            const std::string imageBrute = Morceau(prochainBrut++, aleaBrut);
            brut.Mesure([&] {
                if (!Libpq().Insere(imageBrute)) etat.SkipWithError("insert failed");
            });
        }
    couche.Rapporte(etat);
    brut.Rapporte(etat, "_libpq");
}

// Each figure's median (or mean) by back-end: "sqlite", "serveur", "libpq".
struct Chiffres {
    std::map<std::string, std::map<std::string, double>> valeurs;
    bool echec = false;
};

class Rapport : public benchmark::BenchmarkReporter {
public:
    explicit Rapport(Chiffres& c) : c_(c) {}
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string nom = r.run_name.function_name;
            if (r.error_occurred) {
                std::printf("%s: failed (%s)\n", nom.c_str(), r.error_message.c_str());
                c_.echec = true;
                continue;
            }
            const std::string figure = nom.substr(0, nom.find('/')), moteur = nom.substr(nom.find('/') + 1);
            const double mediane = r.counters.at("mediane").value, moyenne = r.counters.at("moyenne").value;
            if (figure == "lecture_egale_cle0") {
                c_.valeurs["lecture_egale_cle0_mediane"][moteur] = mediane;
                c_.valeurs["lecture_egale_cle0_moyenne"][moteur] = moyenne;
            } else if (figure == "balayage_suivant_cle0") {
                c_.valeurs["balayage_suivant_cle0_par_enregistrement"][moteur] = moyenne;
            } else {
                c_.valeurs["insertion_mediane"][moteur] = mediane;
                c_.valeurs["insertion_moyenne"][moteur] = moyenne;
                // The raw inserts made turn about with the layer's.
                if (r.counters.count("mediane_libpq")) {
                    c_.valeurs["insertion_mediane"]["libpq"] = r.counters.at("mediane_libpq").value;
                    c_.valeurs["insertion_moyenne"]["libpq"] = r.counters.at("moyenne_libpq").value;
                }
            }
        }
    }

private:
    Chiffres& c_;
};

// What one system call costs here: each call above makes a few (file locks, a page read, a socket's
// send and receive), so this says how far the machine, not the layer, sets the figures.
double CoutAppelSysteme() {
    struct stat infos {};
    constexpr int kFois = 100000;
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < kFois; ++i)
        fstat(0, &infos);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count() /
           kFois;
}

// Prints every figure as "name_backend: value us", the table of the three side by side, and checks the
// goals; false when one is missed.
bool Conclut(const Chiffres& c) {
    bool tenus = !c.echec;
    for (const auto& [figure, parMoteur] : c.valeurs)
        for (const auto& [moteur, valeur] : parMoteur)
            std::printf("%s_%s: %.2f us\n", figure.c_str(), moteur.c_str(), valeur);
    std::printf("\n%-42s %10s %10s %10s %14s\n", "figure (us)", "SQLite", "PostgreSQL", "libpq",
                "PostgreSQL/libpq");
    for (const auto& [figure, parMoteur] : c.valeurs) {
        auto v = [&](const char* m) { return parMoteur.count(m) ? parMoteur.at(m) : 0.0; };
        std::printf("%-42s %10.2f %10.2f %10.2f %14.2f\n", figure.c_str(), v("sqlite"), v("serveur"),
                    v("libpq"), v("libpq") > 0 ? v("serveur") / v("libpq") : 0.0);
    }
    std::printf("\n");
    auto objectif = [&](const std::string& figure, const char* moteur, double limite, const char* quoi) {
        const auto f = c.valeurs.find(figure);
        const double v = f != c.valeurs.end() && f->second.count(moteur) ? f->second.at(moteur) : -1;
        const bool tenu = v >= 0 && v <= limite;
        std::printf("goal %s %s: %.2f, at most %.2f (%s): %s\n", figure.c_str(), moteur, v, limite, quoi,
                    tenu ? "met" : "missed");
        tenus &= tenu;
    };
    objectif("lecture_egale_cle0_mediane", "sqlite", 20, "us");
    objectif("balayage_suivant_cle0_par_enregistrement", "sqlite", 10, "us");
    objectif("insertion_mediane", "sqlite", 100, "us");
    objectif("balayage_suivant_cle0_par_enregistrement", "serveur", 10, "us");
    const auto egale = c.valeurs.find("lecture_egale_cle0_mediane");
    if (egale != c.valeurs.end() && egale->second.count("libpq") && egale->second.count("serveur")) {
        const double ratio = egale->second.at("serveur") / egale->second.at("libpq");
        std::printf("lecture_egale_cle0_mediane_serveur_sur_libpq: %.2f x\n", ratio);
        const bool tenu = ratio <= 1.5;
        std::printf(
            "goal lecture_egale_cle0_mediane serveur: %.2f x a raw prepared point query, at most 1.50: %s\n",
            ratio, tenu ? "met" : "missed");
        tenus &= tenu;
    } else {
        tenus = false;
    }
    const auto insertion = c.valeurs.find("insertion_mediane");
    if (insertion != c.valeurs.end() && insertion->second.count("libpq") &&
        insertion->second.count("serveur")) {
        const double ratio = insertion->second.at("serveur") / insertion->second.at("libpq");
        const bool tenu = ratio <= 1.5;
        std::printf("goal insertion_mediane serveur: %.2f x a raw prepared insert made turn about, at most "
                    "1.50: %s\n",
                    ratio, tenu ? "met" : "missed");
        tenus &= tenu;
    }
    return tenus;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (bool serveur : {false, true})
        if (!Fichier(serveur).Pret())
            std::printf("%s: the file could not be filled\n", serveur ? "serveur" : "sqlite");
    std::printf("records: %d\n", static_cast<int>(Codes().size()));
    std::printf("appel_systeme_fstat: %.2f us\n", CoutAppelSysteme());
    using benchmark::RegisterBenchmark;
    for (bool serveur : {false, true}) {
        const std::string m = serveur ? "serveur" : "sqlite";
        RegisterBenchmark(("lecture_egale_cle0/" + m).c_str(), LectureEgaleCle0, serveur)->Iterations(1);
        RegisterBenchmark(("balayage_suivant_cle0/" + m).c_str(), BalayageSuivantCle0, serveur)
            ->Iterations(1);
    }
    RegisterBenchmark("lecture_egale_cle0/libpq", LectureEgaleBrute)->Iterations(1);
    RegisterBenchmark("balayage_suivant_cle0/libpq", BalayageBrut)->Iterations(1);
    RegisterBenchmark("insertion/sqlite", Insertion, false)->Iterations(1);
    RegisterBenchmark("insertion/serveur", InsertionAlternee)->Iterations(1);
    Chiffres chiffres;
    Rapport rapport(chiffres);
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    const bool tenus = Conclut(chiffres);
    ServeurPgEssai::Instance().Termine();
    return tenus ? 0 : 1;
}
