// The song lists on a large catalogue: the demo station's records with a catalogue of the size given as
// the first argument besides (100 000 songs by default; one category of a tenth of them, 3000 artists,
// varied titles), the program loaded as it starts. Each figure is printed beside the same query run raw
// in the same run, through SQLite's C API on copies of the same files (the connection tuned as the record
// manager tunes its own), and the ratio of the two:
//  - a title search on Enter that lists about a thousandth of the catalogue, once right after the window
//    shows (the work the start leaves for later still waiting: none of it may run in the search's
//    yields), then as a median (goal 1 ms), beside the raw query with its look-up of each song's sound
//    record, as each row reads it (goal 4 times the raw query);
//  - a category's songs listed from the double click to the filled list, beside the raw query with its
//    look-up of each song's sound record (goal 4 times the raw query), then drawn (the rows in view, the
//    same at every size): from the double click to the finished list, goal 60 ms;
//  - a search anywhere in the titles through the whole catalogue, beside a raw scan with the same test
//    and, on SQLite, the look-up of each found song's sound record (goals 250 ms, and 4 times the raw
//    scan).
// With each, the longest hold of the event loop meanwhile, how late the main timer could be (goal: under
// 100 ms). "--sqlite" leaves the server out; ZQ3_LISTES_ESSAIS sets the runs of each median.
//
// The same listings again in a child whose demo station keeps its catalogue on a PostgreSQL server that
// the benchmark starts on this machine (the tests' throwaway one, over TCP on the loopback), beside raw
// libpq running the record manager's own statements on the server's tables in the same run: keyset
// batches along the key and the batch's sound records by one query, without the yields that make the
// program read again what another program may have written; the first search beside raw libpq's own
// first, its statements prepared from nothing, on the second station's tables (the same catalogue, read
// by nothing before). Goals there: the search on Enter 20 ms, the category 100 ms, the search anywhere
// 500 ms. Then every figure side by side.

#include "catalogue/table_fichiers_base.h"
#include "ecart_boucle.h"
#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "platform/recordmanager/connexion_serveur.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/recordmanager/requetes_sql.h"
#include "relance_serveur.h"
#include "settings/setup.h"
#include "song_lists/installation_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/recherche_titre.h"
#include "station_bench.h"
#include "station_demo.h"
#include "wall/mesure_texte.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

// The catalogue's size: the first argument (1 000, 10 000, 100 000...), handed to the server's child.
int kCatalogue = 100000;
// Runs of each figure; more with ZQ3_LISTES_ESSAIS, to profile one of them.
const int kEssais = qEnvironmentVariableIntValue("ZQ3_LISTES_ESSAIS") >= 5
                        ? qEnvironmentVariableIntValue("ZQ3_LISTES_ESSAIS")
                        : 9;

std::unique_ptr<ServicesDemarrage> services;
std::unique_ptr<Frm_Main> fenetre;
bool objectifsTenus = true;
// The child's: its station's catalogue is on the server of this libpq connection string.
QString serveur;
// Every figure printed, by name, for the table of both back-ends.
std::map<std::string, double> figures;

int Lignes() {
    return PanneauDesListes()->Liste(0).Modele().NbLignes();
}

void Froid();

// The median of kEssais runs, in ms. On the server each run follows another studio's change to the
// songs and sounds files (their notices), so that no run answers from what the one before read.
template <class F> double Duree(F&& essai) {
    Froid();
    const auto debut = std::chrono::steady_clock::now();
    essai();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
}

double Milieu(std::vector<double> durees) {
    std::sort(durees.begin(), durees.end());
    return durees[durees.size() / 2];
}

template <class F> double Mediane(F&& essai) {
    std::vector<double> durees;
    for (int i = 0; i < kEssais; ++i)
        durees.push_back(Duree(essai));
    return Milieu(std::move(durees));
}

// The program's runs and its peer's taken in turn, so that both meet the machine as it is at that
// moment (its load and its clock's speed change from one second to the next): the median of each, and
// the longest hold of the event loop during the program's runs.
struct Paire {
    double programme = 0, brut = 0;
    qint64 ecart = 0;
};

template <class F, class G> Paire Alternees(F&& programme, G&& brut) {
    std::vector<double> p, b;
    Paire paire;
    Ecart ecart;
    for (int i = 0; i < kEssais; ++i) {
        Froid();
        ecart.Demarre();
        const auto debut = std::chrono::steady_clock::now();
        programme();
        p.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
        paire.ecart = std::max(paire.ecart, ecart.Arrete());
        b.push_back(Duree(brut));
    }
    paire.programme = Milieu(std::move(p));
    paire.brut = Milieu(std::move(b));
    return paire;
}

void Ligne(const std::string& nom, double valeur, const char* unite, double objectif = 0) {
    figures[nom] = valeur;
    std::printf("%s: %.3f %s\n", nom.c_str(), valeur, unite);
    if (objectif > 0 && valeur > objectif) {
        std::printf("%s: above its goal of %.0f %s\n", nom.c_str(), objectif, unite);
        objectifsTenus = false;
    }
}

// ---- The raw queries -----------------------------------------------------------------------------------

// A copy of one of the station's database files, opened as the record manager opens its own: busy
// timeout, synchronous NORMAL, the page cache and the memory map sized to the file.
class CopieBrute {
public:
    CopieBrute(const QString& source, const QString& copie) {
        QFile::remove(copie);
        QFile::copy(source, copie);
        if (QFile::exists(source + QStringLiteral("-wal"))) QFile::copy(source + "-wal", copie + "-wal");
        if (sqlite3_open_v2(QFile::encodeName(copie).constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(db_, 100);
        sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        const int64_t pages = Entier("PRAGMA page_count"), taille = Entier("PRAGMA page_size");
        const int64_t octets =
            std::min<int64_t>(512LL << 20, std::max<int64_t>(8LL << 20, pages * taille * 3 / 2));
        sqlite3_exec(db_, ("PRAGMA cache_size = -" + std::to_string(octets / 1024)).c_str(), nullptr, nullptr,
                     nullptr);
        sqlite3_exec(db_, ("PRAGMA mmap_size = " + std::to_string(octets)).c_str(), nullptr, nullptr,
                     nullptr);
    }
    ~CopieBrute() {
        for (sqlite3_stmt* s : requetes_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    bool Ouverte() const { return db_ != nullptr; }
    // Reads in one read transaction, as the record manager shares one between its reads.
    void Debut() { sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr); }
    void Fin() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        requetes_.push_back(s);
        return s;
    }

private:
    int64_t Entier(const char* sql) {
        sqlite3_stmt* s = nullptr;
        int64_t v = 0;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    }

    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> requetes_;
};

struct Brut {
    std::unique_ptr<CopieBrute> morceaux, sons;
};
Brut brut;

// The station's songs and sounds files copied before the program opens them.
bool CopieFichiers(QTemporaryDir& copies) {
    const QString dossier = *CheminNatif(StationDemo::DossierDonnees);
    const auto copie = [&](const QString& nom) {
        return std::make_unique<CopieBrute>(QDir(dossier).filePath(nom), copies.filePath(nom));
    };
    brut.morceaux = copie(QStringLiteral("FRADA22.bt6"));
    brut.sons = copie(QStringLiteral("FRADA26.bt6"));
    return brut.morceaux->Ouverte() && brut.sons->Ouverte();
}

// The records along a key from a value on, while the key begins with a given value: each record's image
// handed to the row's work. Returns the rows.
template <class F> int Marche(sqlite3_stmt* s, const QByteArray& debut, const QByteArray& tant, F&& ligne) {
    int lignes = 0;
    sqlite3_bind_blob(s, 1, debut.constData(), static_cast<int>(debut.size()), SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* cle = static_cast<const char*>(sqlite3_column_blob(s, 1));
        if (sqlite3_column_bytes(s, 1) < tant.size() || std::memcmp(cle, tant.constData(), tant.size()) != 0)
            break;
        ligne(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        ++lignes;
    }
    sqlite3_reset(s);
    return lignes;
}

// ---- The raw statements on the server ------------------------------------------------------------------

constexpr int64_t kLotBrut = 2048; // the back-end's largest batch

// The server's songs and sounds tables through a libpq connection of their own: the record manager's
// own statements (a batch from a value, the batch after a record, the records of a list of values),
// prepared once, parameters and results in binary.
class BrutServeur {
public:
    // On the songs and sounds tables of a station (`lettre`: "a" the first, "b" the second); with
    // `differe`, the statements are prepared by PrepareTout(), for a first search timed from nothing.
    explicit BrutServeur(const QString& connexion, const std::string& lettre = "a", bool differe = false)
        : conn_(PQconnectdb(connexion.toUtf8().constData())), lettre_(lettre) {
        if (!differe) PrepareTout();
    }
    bool PrepareTout() {
        if (PQstatus(conn_) != CONNECTION_OK) return false;
        const std::string schema = Identifiant(SchemaServeurRM(StationDemo::DossierDonnees).toStdString());
        const DialecteSql morceaux{true, schema + "." + Identifiant("frad" + lettre_ + "22.bt6"), {}};
        const DialecteSql sons{true, schema + "." + Identifiant("frad" + lettre_ + "26.bt6"), {}};
        clesMorceaux_ = ClesDe(DescriptionRM(ContenuTableFichiersBase()[22]));
        cleSon_ = ClesDe(DescriptionRM(ContenuTableFichiersBase()[26]))[0];
        pret_ = Prepare("sons", TexteLectureEgales(0, cleSon_, sons));
        for (int n : {0, 4, 5}) {
            const CleRM& cle = clesMorceaux_[static_cast<size_t>(n)];
            pret_ = pret_ && Prepare("depuis" + std::to_string(n), TexteLectureDepuis(n, cle, morceaux)) &&
                    Prepare("apres" + std::to_string(n), TexteLectureFlux(true, n, cle, morceaux));
        }
        // A client that knows where its answer ends asks for it bounded: the values from p1 to before p2
        // (the titles that begin with a prefix, the songs of a category).
        for (int n : {4, 5}) {
            const CleRM& cle = clesMorceaux_[static_cast<size_t>(n)];
            const std::string k = ColonneCle(n), rang = cle.doublons ? ColonneRang(n) : "0::int8";
            pret_ = pret_ && Prepare("prefixe" + std::to_string(n),
                                     "SELECT id, ver, img, " + k + ", " + rang + " FROM " + morceaux.table +
                                         " WHERE " + k + " >= $1 AND " + k + " < $2 ORDER BY " + k +
                                         (cle.doublons ? ", " + rang : ""));
        }
        return pret_;
    }
    ~BrutServeur() { PQfinish(conn_); }
    bool Pret() const { return pret_; }

    // The records along key n from `debut` on, while their sorted key begins with `tant`: each batch
    // handed to `lot` with the number of its rows that belong. Returns the rows.
    template <class F> int Marche(int n, const std::string& debut, const std::string& tant, F&& lot) {
        const bool doublons = clesMorceaux_[static_cast<size_t>(n)].doublons;
        const std::string suffixe = std::to_string(n);
        PGresult* r = Execute("depuis" + suffixe, {debut, EntierBinairePg(kLotBrut)});
        int lignes = 0;
        while (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) {
            int dedans = 0;
            while (dedans < PQntuples(r) && Commence(r, dedans, tant))
                ++dedans;
            lot(r, dedans);
            lignes += dedans;
            if (dedans < PQntuples(r) || PQntuples(r) < kLotBrut) break;
            const int derniere = PQntuples(r) - 1;
            std::vector<std::string> p{Colonne(r, derniere, 3)};
            if (doublons) p.push_back(Colonne(r, derniere, 4));
            p.push_back(EntierBinairePg(kLotBrut));
            PQclear(r);
            r = Execute("apres" + suffixe, p);
        }
        PQclear(r);
        return lignes;
    }

    // The records of the title key whose value begins with `prefixe`, by one bounded statement; with
    // `sons`, their sound records by one more, as the rows show their durations.
    int Prefixe(const std::string& prefixe, bool sons = false, int n = 5, int* trouves = nullptr) {
        std::string apres = prefixe;
        while (!apres.empty() && static_cast<unsigned char>(apres.back()) == 0xFF)
            apres.pop_back();
        if (!apres.empty()) apres.back() = static_cast<char>(apres.back() + 1);
        PGresult* r = Execute("prefixe" + std::to_string(n), {prefixe, apres});
        const int lignes = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : 0;
        const int avecSon = sons && lignes > 0 ? Sons(r, lignes) : 0;
        if (trouves) *trouves = avecSon;
        PQclear(r);
        return lignes;
    }

    // The change notices that another studio's write to the songs and sounds files sends.
    void Change() {
        const std::string canal = Identifiant(SchemaServeurRM(StationDemo::DossierDonnees).toStdString());
        PQclear(PQexec(conn_,
                       ("NOTIFY " + canal + ", 'frada22.bt6'; NOTIFY " + canal + ", 'frada26.bt6'").c_str()));
    }

    // The sound records of the first `lignes` songs of a batch, by one query; how many songs have one.
    int Sons(const PGresult* lot, int lignes) {
        std::vector<std::string> codes;
        for (int i = 0; i < lignes; ++i) {
            std::string valeur;
            ValeurCherchee(cleSon_, PQgetvalue(lot, i, 2), 8, valeur);
            codes.push_back(std::move(valeur));
        }
        PGresult* r = Execute("sons", {TableauOctetsPg(codes)});
        int trouves = 0;
        for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
            if (i == 0 || Colonne(r, i, 3) != Colonne(r, i - 1, 3)) ++trouves;
        PQclear(r);
        return trouves;
    }

private:
    static std::string Colonne(const PGresult* r, int ligne, int colonne) {
        return {PQgetvalue(r, ligne, colonne), static_cast<size_t>(PQgetlength(r, ligne, colonne))};
    }
    static bool Commence(const PGresult* r, int ligne, const std::string& tant) {
        return PQgetlength(r, ligne, 3) >= static_cast<int>(tant.size()) &&
               std::memcmp(PQgetvalue(r, ligne, 3), tant.data(), tant.size()) == 0;
    }
    std::string Identifiant(const std::string& nom) {
        char* q = PQescapeIdentifier(conn_, nom.c_str(), nom.size());
        std::string texte = q ? q : "";
        PQfreemem(q);
        return texte;
    }
    bool Prepare(const std::string& nom, const std::string& texte) {
        PGresult* r = PQprepare(conn_, nom.c_str(), texte.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) std::fprintf(stderr, "%s: %s", nom.c_str(), PQresultErrorMessage(r));
        PQclear(r);
        return ok;
    }
    PGresult* Execute(const std::string& nom, const std::vector<std::string>& p) {
        std::vector<const char*> valeurs;
        std::vector<int> longueurs, formats;
        for (const std::string& v : p) {
            valeurs.push_back(v.data());
            longueurs.push_back(static_cast<int>(v.size()));
            formats.push_back(1);
        }
        return PQexecPrepared(conn_, nom.c_str(), static_cast<int>(p.size()), valeurs.data(),
                              longueurs.data(), formats.data(), 1);
    }

    PGconn* conn_;
    std::string lettre_;
    std::vector<CleRM> clesMorceaux_;
    CleRM cleSon_;
    bool pret_ = false;
};
std::unique_ptr<BrutServeur> brutServeur;

void Froid() {
    // The last run's list drawn before the next is timed, as a studio's list is drawn long before the
    // next double click: a fill timed alone must not pay for the drawing of the fill before it.
    QApplication::processEvents();
    if (serveur.isEmpty()) return;
    // Another studio's write; its notice reaches the program's connection a moment later, read there by
    // the event loop.
    if (brutServeur) brutServeur->Change();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QApplication::processEvents();
}

// The round trips one more run costs.
template <class F> void AllersRetours(const std::string& nom, F&& essai) {
    if (serveur.isEmpty()) return;
    Froid();
    const uint64_t avant = AllersRetoursServeurRM();
    essai();
    std::printf("%s_round_trips: %llu\n", nom.c_str(),
                static_cast<unsigned long long>(AllersRetoursServeurRM() - avant));
}

// ---- The program's figures beside the raw ones ---------------------------------------------------------

// The goal of a figure on the back-end this process measures.
double But(double surSqlite, double surServeur) {
    return serveur.isEmpty() ? surSqlite : surServeur;
}

// The ratio's goal holds on SQLite: the server's raw statements read without the program's yields.
void Compare(const std::string& nom, double programme, double brut, double objectif, double rapport,
             qint64 ecart) {
    Ligne(nom, programme, "ms", objectif);
    Ligne(nom + (serveur.isEmpty() ? "_raw_sqlite" : "_raw_libpq"), brut, "ms");
    Ligne(nom + "_ratio", brut > 0 ? programme / brut : 0, "x", But(rapport, 0));
    if (ecart >= 0) Ligne(nom + "_longest_main_timer_gap", static_cast<double>(ecart), "ms", 99);
}

void TexteTitre(const QString& texte) {
    QLineEdit* boite = PanneauDesListes()->TextRechercheDansLaBase;
    const QSignalBlocker silence(boite);
    boite->setText(texte);
    // The operator sees the text typed before pressing Enter: its drawing is not the search's.
    boite->repaint();
}

// The same first search by raw libpq, from its statements' preparation on, on the second station's
// tables (the same catalogue, laid out and analysed as the first's, and read by nothing yet).
void PremiereRechercheBrute() {
    BrutServeur premier(serveur, "b", true);
    const std::string prefixe = StationDemo::PremierMotGrandCatalogue(17).toUpper().toStdString();
    const auto debut = std::chrono::steady_clock::now();
    const bool pret = premier.PrepareTout();
    const int lignes = pret ? premier.Prefixe(prefixe, true) : 0;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
    std::printf("prefix_search_first_raw_rows: %d rows\n", lignes);
    Ligne("prefix_search_first_after_show_raw_libpq", ms, "ms");
}

// The operator's first search, on Enter as soon as the window shows: the wall's fonts are still to
// load, and they wait for the search to end.
void RechercheApresAffichage() {
    TexteTitre(StationDemo::PremierMotGrandCatalogue(17));
    ::Setup().ListeComportement.DefinitSelectionne(11, false);
    const int avant = PolicesEnAttente();
    rusage usageAvant{}, usageApres{};
    getrusage(RUSAGE_SELF, &usageAvant);
    const auto debut = std::chrono::steady_clock::now();
    Listes::RechercheTitreDansBase(9999, -1);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
    getrusage(RUSAGE_SELF, &usageApres);
    std::printf("prefix_search_first_after_show_fonts_waiting: %d before, %d after\n", avant,
                PolicesEnAttente());
    // The catalogue's pages and the memory the search touches for the first time in the run.
    std::printf("prefix_search_first_after_show_page_faults: %ld faults\n",
                usageApres.ru_minflt - usageAvant.ru_minflt + usageApres.ru_majflt - usageAvant.ru_majflt);
    Ligne("prefix_search_first_after_show", ms, "ms", But(1, 20));
    const auto brute = figures.find("prefix_search_first_after_show_raw_libpq");
    if (brute != figures.end() && brute->second > 0)
        Ligne("prefix_search_first_after_show_ratio", ms / brute->second, "x");
    // The fonts then load in the idle loop, before the figures below.
    QEventLoop boucle;
    QTimer regard;
    QObject::connect(&regard, &QTimer::timeout, &boucle, [&] {
        if (PolicesEnAttente() == 0) boucle.quit();
    });
    regard.start(5);
    QTimer::singleShot(60000, &boucle, &QEventLoop::quit);
    boucle.exec();
}

void RecherchePrefixe() {
    const QString mot = StationDemo::PremierMotGrandCatalogue(17);
    TexteTitre(mot);
    ::Setup().ListeComportement.DefinitSelectionne(11, false);
    const auto programme = [] { Listes::RechercheTitreDansBase(9999, -1); };
    AllersRetours("prefix_search_enter", programme);
    // The title key's values are its first 20 characters with a to z in capitals.
    const QByteArray prefixe = mot.toUpper().toLatin1();
    int brutes = 0;
    double requete = 0;
    Paire paire;
    if (brutServeur) {
        const std::string p = prefixe.toStdString();
        requete = Mediane([&] { brutes = brutServeur->Prefixe(p); });
        paire = Alternees(programme, [&] { brutes = brutServeur->Prefixe(p, true); });
    } else {
        sqlite3_stmt* s = brut.morceaux->Prepare("SELECT img, k5 FROM rec WHERE k5 >= ?1 ORDER BY k5, d5");
        sqlite3_stmt* son = brut.sons->Prepare("SELECT img FROM rec WHERE k0 = ?1");
        requete = Mediane([&] {
            brut.morceaux->Debut();
            brutes = Marche(s, prefixe, prefixe, [](const char*, int) {});
            brut.morceaux->Fin();
        });
        // Each row's sound record by its song's code, as the category's raw query reads them.
        paire = Alternees(programme, [&] {
            brut.morceaux->Debut();
            brut.sons->Debut();
            brutes = Marche(s, prefixe, prefixe, [&](const char* image, int) {
                sqlite3_bind_blob(son, 1, image, 8, SQLITE_STATIC);
                sqlite3_step(son);
                sqlite3_reset(son);
            });
            brut.sons->Fin();
            brut.morceaux->Fin();
        });
    }
    std::printf("prefix_search_rows: %d rows\nprefix_search_raw_rows: %d rows\n", Lignes(), brutes);
    Ligne(brutServeur ? "prefix_search_raw_libpq_query_alone" : "prefix_search_raw_sqlite_query_alone",
          requete, "ms");
    Compare("prefix_search_enter", paire.programme, paire.brut, But(1, 20), 4, paire.ecart);
}

void ListageCategorie() {
    ControleCombo& combo = PanneauDesListes()->ComboNature;
    combo.DefinitListIndex(0); // "Musique": its first category holds a tenth of the catalogue
    QTreeWidget* sources = PanneauDesListes()->ListViewNature;
    for (int i = 0; i < sources->topLevelItemCount(); ++i)
        if (sources->topLevelItem(i)->text(1) == StationDemo::CategorieGrandCatalogue)
            sources->setCurrentItem(sources->topLevelItem(i));
    const auto rempli = [] { Listes::ListViewNature_DblClick(0); };
    // The list filled, and then drawn: the drawing of the rows in view is the same at every size.
    const auto dessine = [] {
        Listes::ListViewNature_DblClick(0);
        QApplication::processEvents();
    };
    AllersRetours("category_double_click_to_list", dessine);
    const QByteArray categorie = StationDemo::CategorieGrandCatalogue.toLatin1();
    int brutes = 0, sons = 0;
    double requete = 0;
    std::function<void()> avecSons;
    if (brutServeur) {
        const std::string c = categorie.toStdString();
        // The category's songs by one statement bounded by its code, then their sound records by one
        // more, as the record manager reads them ahead.
        requete = Mediane([&] { brutes = brutServeur->Prefixe(c, false, 4); });
        avecSons = [&, c] { brutes = brutServeur->Prefixe(c, true, 4, &sons); };
    } else {
        sqlite3_stmt* s = brut.morceaux->Prepare("SELECT img, k4 FROM rec WHERE k4 >= ?1 ORDER BY k4, d4");
        sqlite3_stmt* son = brut.sons->Prepare("SELECT img FROM rec WHERE k0 = ?1");
        requete = Mediane([&] {
            brut.morceaux->Debut();
            brutes = Marche(s, categorie, categorie, [](const char*, int) {});
            brut.morceaux->Fin();
        });
        // Each song's sound record by its code, as each row of the list reads it.
        avecSons = [&, s, son] {
            sons = 0;
            brut.morceaux->Debut();
            brut.sons->Debut();
            Marche(s, categorie, categorie, [&](const char* image, int) {
                sqlite3_bind_blob(son, 1, image, 8, SQLITE_STATIC);
                if (sqlite3_step(son) == SQLITE_ROW) ++sons;
                sqlite3_reset(son);
            });
            brut.sons->Fin();
            brut.morceaux->Fin();
        };
    }
    const Paire remplie = Alternees(rempli, avecSons);
    const Paire dessinee = Alternees(dessine, avecSons);
    std::printf("category_raw_sound_records_found: %d records\n", sons);
    std::printf("category_rows: %d rows\ncategory_raw_rows: %d rows\n", Lignes(), brutes);
    Ligne(brutServeur ? "category_raw_libpq_query_alone" : "category_raw_sqlite_query_alone", requete, "ms");
    Compare("category_list_filled", remplie.programme, remplie.brut, 0, 4, -1);
    Ligne("category_list_drawn", std::max(0.0, dessinee.programme - remplie.programme), "ms");
    Compare("category_double_click_to_list", dessinee.programme, dessinee.brut, But(60, 100), 0,
            dessinee.ecart);
    Ligne("category_per_row", Lignes() ? dessinee.programme * 1000 / Lignes() : 0, "us");
}

void RechercheContient() {
    const QString mot = QStringLiteral("love");
    TexteTitre(mot);
    ::Setup().ListeComportement.DefinitSelectionne(11, true);
    const auto programme = [] { Listes::RechercheTitreDansBase(9999, 0); };
    AllersRetours("contains_search", programme);
    // Every record in code order, its title (characters 24 to 63) tested as the search tests it.
    const MotifSansCasseCp1252 motif(mot);
    const auto titre = [&](const char* image) {
        return motif.DansSansBlancs(QByteArrayView(image + 23, 40));
    };
    int trouves = 0;
    Paire paire;
    if (brutServeur) {
        paire = Alternees(programme, [&] {
            trouves = 0;
            brutServeur->Marche(0, std::string(8, '\0'), {}, [&](const PGresult* lot, int n) {
                for (int i = 0; i < n; ++i)
                    if (titre(PQgetvalue(lot, i, 2))) ++trouves;
            });
        });
    } else {
        sqlite3_stmt* s = brut.morceaux->Prepare("SELECT img FROM rec ORDER BY k0");
        sqlite3_stmt* son = brut.sons->Prepare("SELECT img FROM rec WHERE k0 = ?1");
        // Each song found, its sound record by its code, as each row of the list reads it.
        paire = Alternees(programme, [&] {
            trouves = 0;
            brut.morceaux->Debut();
            brut.sons->Debut();
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto* image = static_cast<const char*>(sqlite3_column_blob(s, 0));
                if (!titre(image)) continue;
                ++trouves;
                sqlite3_bind_blob(son, 1, image, 8, SQLITE_STATIC);
                sqlite3_step(son);
                sqlite3_reset(son);
            }
            sqlite3_reset(s);
            brut.sons->Fin();
            brut.morceaux->Fin();
        });
    }
    std::printf("contains_search_rows: %d rows\ncontains_search_raw_matches: %d rows\n", Lignes(), trouves);
    Compare("contains_search", paire.programme, paire.brut, But(250, 500), 4, paire.ecart);
    Ligne("contains_search_per_record", paire.programme * 1000 / kCatalogue, "us");
}

// ---- Both back-ends side by side ----------------------------------------------------------------------

// The same benchmark in a child whose station keeps its catalogue on the server: its figures by name.
// A goal the child missed counts as missed here.
std::map<std::string, double> SurServeur() {
    std::map<std::string, double> chiffres;
    QString erreur;
    const std::optional<QString> sortie = RelanceSurServeur("ZQ3_LISTES_SERVEUR", 3600000, erreur);
    if (!erreur.isEmpty()) {
        std::printf("%s\n", qPrintable(erreur));
        objectifsTenus = false;
    }
    const QRegularExpression ligne(QStringLiteral(R"(^(\w+): ([0-9.]+) (ms|us|x)$)"));
    for (const QString& texte : sortie.value_or(QString()).split(u'\n')) {
        if (texte.isEmpty()) continue;
        std::printf("serveur %s\n", qPrintable(texte));
        const auto m = ligne.match(texte.trimmed());
        if (m.hasMatch()) chiffres[m.captured(1).toStdString()] = m.captured(2).toDouble();
    }
    ServeurPgEssai::Instance().Termine();
    return chiffres;
}

std::string Case(const std::map<std::string, double>& chiffres, const std::string& nom) {
    const auto f = chiffres.find(nom);
    if (f == chiffres.end()) return "-";
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.3f", f->second);
    return texte;
}

std::string Rapport(const std::map<std::string, double>& a, const std::string& nomA,
                    const std::map<std::string, double>& b, const std::string& nomB) {
    const auto x = a.find(nomA), y = b.find(nomB);
    if (x == a.end() || y == b.end() || y->second <= 0) return "-";
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.2f", x->second / y->second);
    return texte;
}

// Each figure of the program on both back-ends beside its raw query on each, with the server's ratios
// to its raw statements and to SQLite.
void Tableau(const std::map<std::string, double>& pg) {
    std::printf("\n%-44s %10s %10s %11s %10s %8s %8s\n", "figure", "SQLite", "raw SQLite", "PostgreSQL",
                "raw libpq", "PG/raw", "PG/SQLite");
    for (const auto& [nom, valeur] : figures) {
        const bool ratio = nom.size() > 6 && nom.compare(nom.size() - 6, 6, "_ratio") == 0;
        if (nom.find("_raw_") != std::string::npos || ratio) continue;
        std::printf("%-44s %10s %10s %11s %10s %8s %8s\n", nom.c_str(), Case(figures, nom).c_str(),
                    Case(figures, nom + "_raw_sqlite").c_str(), Case(pg, nom).c_str(),
                    Case(pg, nom + "_raw_libpq").c_str(), Rapport(pg, nom, pg, nom + "_raw_libpq").c_str(),
                    Rapport(pg, nom, figures, nom).c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    serveur = qEnvironmentVariable("ZQ3_LISTES_SERVEUR");
    const QStringList arguments = QCoreApplication::arguments();
    const QString taille = arguments.size() > 1 && !arguments[1].startsWith(u'-')
                               ? arguments[1]
                               : qEnvironmentVariable("ZQ3_LISTES_TAILLE", QStringLiteral("100000"));
    kCatalogue = std::max(1000, taille.toInt());
    qputenv("ZQ3_LISTES_TAILLE", QByteArray::number(kCatalogue));
    // "--sqlite": the embedded back-end only, without the server's child.
    const bool sqliteSeul = arguments.contains(QStringLiteral("--sqlite"));
    std::printf("catalogue: %d songs\n", kCatalogue);
    QTemporaryDir racine, copies;
    QStringList options = {QStringLiteral("--morceaux"),  QStringLiteral("2"),
                           QStringLiteral("--sans-sons"), QStringLiteral("--sans-banque"),
                           QStringLiteral("--catalogue"), QString::number(kCatalogue)};
    if (!serveur.isEmpty()) options << QStringLiteral("--catalogue-serveur") << serveur;
    if (!LaStationDemo(racine.path(), options)) return 1;
    if (!serveur.isEmpty()) {
        brutServeur = std::make_unique<BrutServeur>(serveur);
        if (!brutServeur->Pret()) {
            std::fprintf(stderr, "The server's songs and sounds tables could not be read\n");
            return 1;
        }
    } else if (!CopieFichiers(copies)) {
        std::fprintf(stderr, "The songs and sounds files could not be copied and opened\n");
        return 1;
    }
    const auto listes = InstalleListesMorceaux();
    if (!OuvreFenetre(fenetre, services)) return 1;
    if (!serveur.isEmpty()) PremiereRechercheBrute();
    RechercheApresAffichage();
    RecherchePrefixe();
    ListageCategorie();
    RechercheContient();
    brut = {};
    brutServeur.reset();
    FermeFenetre(fenetre, services);
    if (serveur.isEmpty()) Tableau(sqliteSeul ? std::map<std::string, double>{} : SurServeur());
    return objectifsTenus ? 0 : 1;
}
