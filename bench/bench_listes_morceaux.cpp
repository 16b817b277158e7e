// The song lists on a large catalogue: the demo station's records with 100 000 songs besides (one
// category of 10 000, 3000 artists, varied titles), the program loaded as it starts. Each figure is
// printed beside the same query run raw in the same run, through SQLite's C API on copies of the same
// files (the connection tuned as the record manager tunes its own), and the ratio of the two:
//  - a title search on Enter that lists about a hundred songs (goal 1 ms);
//  - the 10 000 songs of a category listed from the double click to the finished list, beside the raw
//    query with its look-up of each song's sound record (goals 60 ms, and 4 times the raw query);
//  - a search anywhere in the titles through the 100 000 songs, beside a raw scan with the same test
//    (goals 250 ms, and 4 times the raw scan).
// With each, the longest hold of the event loop meanwhile, how late the main timer could be (goal: under
// 100 ms).

#include "ecart_boucle.h"
#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "settings/setup.h"
#include "song_lists/installation_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/recherche_titre.h"
#include "station_bench.h"
#include "station_demo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kCatalogue = 100000;
constexpr int kEssais = 9;

std::unique_ptr<ServicesDemarrage> services;
std::unique_ptr<Frm_Main> fenetre;
bool objectifsTenus = true;

int Lignes() {
    return PanneauDesListes()->Liste(0).Modele().NbLignes();
}

// The median of kEssais runs, in ms.
template <class F> double Mediane(F&& essai) {
    std::vector<double> durees;
    for (int i = 0; i < kEssais; ++i) {
        const auto debut = std::chrono::steady_clock::now();
        essai();
        durees.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
    }
    std::sort(durees.begin(), durees.end());
    return durees[durees.size() / 2];
}

void Ligne(const std::string& nom, double valeur, const char* unite, double objectif = 0) {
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

// ---- The program's figures beside the raw ones ---------------------------------------------------------

void Compare(const std::string& nom, double programme, double brut, double objectif, double rapport,
             qint64 ecart) {
    Ligne(nom, programme, "ms", objectif);
    Ligne(nom + "_raw_sqlite", brut, "ms");
    Ligne(nom + "_ratio", brut > 0 ? programme / brut : 0, "x", rapport);
    Ligne(nom + "_longest_main_timer_gap", static_cast<double>(ecart), "ms", 99);
}

void TexteTitre(const QString& texte) {
    QLineEdit* boite = PanneauDesListes()->TextRechercheDansLaBase;
    const QSignalBlocker silence(boite);
    boite->setText(texte);
}

void RecherchePrefixe() {
    const QString mot = StationDemo::PremierMotGrandCatalogue(17);
    TexteTitre(mot);
    ::Setup().ListeComportement.DefinitSelectionne(11, false);
    Ecart ecart;
    ecart.Demarre();
    const double ms = Mediane([] { Listes::RechercheTitreDansBase(9999, -1); });
    const qint64 gap = ecart.Arrete();
    const int lignes = Lignes();
    // The title key's values are its first 20 characters with a to z in capitals.
    const QByteArray prefixe = mot.toUpper().toLatin1();
    sqlite3_stmt* s = brut.morceaux->Prepare("SELECT img, k5 FROM rec WHERE k5 >= ?1 ORDER BY k5, d5");
    int brutes = 0;
    const double raw = Mediane([&] {
        brut.morceaux->Debut();
        brutes = Marche(s, prefixe, prefixe, [](const char*, int) {});
        brut.morceaux->Fin();
    });
    std::printf("prefix_search_rows: %d rows\nprefix_search_raw_rows: %d rows\n", lignes, brutes);
    Compare("prefix_search_enter", ms, raw, 1, 0, gap);
}

void ListageCategorie() {
    ControleCombo& combo = PanneauDesListes()->ComboNature;
    combo.DefinitListIndex(0); // "Musique": its first category holds a tenth of the catalogue
    QTreeWidget* sources = PanneauDesListes()->ListViewNature;
    for (int i = 0; i < sources->topLevelItemCount(); ++i)
        if (sources->topLevelItem(i)->text(1) == StationDemo::CategorieGrandCatalogue)
            sources->setCurrentItem(sources->topLevelItem(i));
    Ecart ecart;
    ecart.Demarre();
    const double ms = Mediane([] {
        Listes::ListViewNature_DblClick(0);
        QApplication::processEvents();
    });
    const qint64 gap = ecart.Arrete();
    const int lignes = Lignes();
    sqlite3_stmt* s = brut.morceaux->Prepare("SELECT img, k4 FROM rec WHERE k4 >= ?1 ORDER BY k4, d4");
    sqlite3_stmt* son = brut.sons->Prepare("SELECT img FROM rec WHERE k0 = ?1");
    const QByteArray categorie = StationDemo::CategorieGrandCatalogue.toLatin1();
    int brutes = 0;
    const double requete = Mediane([&] {
        brut.morceaux->Debut();
        brutes = Marche(s, categorie, categorie, [](const char*, int) {});
        brut.morceaux->Fin();
    });
    // Each song's sound record by its code, as each row of the list reads it.
    int sons = 0;
    const double avecSons = Mediane([&] {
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
    });
    std::printf("category_raw_sound_records_found: %d records\n", sons);
    std::printf("category_rows: %d rows\ncategory_raw_rows: %d rows\n", lignes, brutes);
    Ligne("category_raw_sqlite_query_alone", requete, "ms");
    Compare("category_double_click_to_list", ms, avecSons, 60, 4, gap);
    Ligne("category_per_row", lignes ? ms * 1000 / lignes : 0, "us");
}

void RechercheContient() {
    const QString mot = QStringLiteral("love");
    TexteTitre(mot);
    ::Setup().ListeComportement.DefinitSelectionne(11, true);
    Ecart ecart;
    ecart.Demarre();
    const double ms = Mediane([] { Listes::RechercheTitreDansBase(9999, 0); });
    const qint64 gap = ecart.Arrete();
    const int lignes = Lignes();
    // Every record in code order, its title (characters 24 to 63) tested as the search tests it.
    sqlite3_stmt* s = brut.morceaux->Prepare("SELECT img FROM rec ORDER BY k0");
    const MotifSansCasseCp1252 motif(mot);
    int trouves = 0;
    const double raw = Mediane([&] {
        trouves = 0;
        brut.morceaux->Debut();
        while (sqlite3_step(s) == SQLITE_ROW)
            if (motif.DansSansBlancs(
                    QByteArrayView(static_cast<const char*>(sqlite3_column_blob(s, 0)) + 23, 40)))
                ++trouves;
        sqlite3_reset(s);
        brut.morceaux->Fin();
    });
    std::printf("contains_search_rows: %d rows\ncontains_search_raw_matches: %d rows\n", lignes, trouves);
    Compare("contains_search", ms, raw, 250, 4, gap);
    Ligne("contains_search_per_record", ms * 1000 / kCatalogue, "us");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir racine, copies;
    const QStringList options = {QStringLiteral("--morceaux"),  QStringLiteral("2"),
                                 QStringLiteral("--sans-sons"), QStringLiteral("--sans-banque"),
                                 QStringLiteral("--catalogue"), QString::number(kCatalogue)};
    if (!LaStationDemo(racine.path(), options)) return 1;
    if (!CopieFichiers(copies)) {
        std::fprintf(stderr, "The songs and sounds files could not be copied and opened\n");
        return 1;
    }
    const auto listes = InstalleListesMorceaux();
    if (!OuvreFenetre(fenetre, services)) return 1;
    RecherchePrefixe();
    ListageCategorie();
    RechercheContient();
    brut = {};
    fenetre.reset();
    services.reset();
    return objectifsTenus ? 0 : 1;
}
