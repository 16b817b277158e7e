// The song lists on a large catalogue: the demo station's records with 100 000 songs besides (one
// category of 10 000, 3000 artists, varied titles), the program loaded as it starts. Measured: a title
// search on Enter that lists about a hundred songs (goal 20 ms), the 10 000 songs of a category listed
// from the double click to the finished list (goal 100 ms), and a search anywhere in the titles through
// the 100 000 songs (goal 500 ms); each with its cost per row or per record read, beside the cost of one
// raw SQLite seek on the same songs file.

#include "foundation/chemins.h"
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
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <sqlite3.h>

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

void Ligne(const char* nom, double valeur, const char* unite, double objectif = 0) {
    std::printf("%s: %.3f %s\n", nom, valeur, unite);
    if (objectif > 0 && valeur > objectif) {
        std::printf("%s: above its goal of %.0f %s\n", nom, objectif, unite);
        objectifsTenus = false;
    }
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
    const double ms = Mediane([] { Listes::RechercheTitreDansBase(9999, -1); });
    const int lignes = Lignes();
    std::printf("prefix_search_rows: %d\n", lignes);
    Ligne("prefix_search_enter", ms, "ms", 20);
    Ligne("prefix_search_per_row", lignes ? ms * 1000 / lignes : 0, "us");
}

void ListageCategorie() {
    ControleCombo& combo = PanneauDesListes()->ComboNature;
    combo.DefinitListIndex(0); // "Musique": its first category holds a tenth of the catalogue
    QTreeWidget* sources = PanneauDesListes()->ListViewNature;
    for (int i = 0; i < sources->topLevelItemCount(); ++i)
        if (sources->topLevelItem(i)->text(1) == StationDemo::CategorieGrandCatalogue)
            sources->setCurrentItem(sources->topLevelItem(i));
    const double ms = Mediane([] {
        Listes::ListViewNature_DblClick(0);
        QApplication::processEvents();
    });
    const int lignes = Lignes();
    std::printf("category_rows: %d\n", lignes);
    Ligne("category_double_click_to_list", ms, "ms", 100);
    Ligne("category_per_row", lignes ? ms * 1000 / lignes : 0, "us");
}

void RechercheContient() {
    TexteTitre(QStringLiteral("love"));
    ::Setup().ListeComportement.DefinitSelectionne(11, true);
    const double ms = Mediane([] { Listes::RechercheTitreDansBase(9999, 0); });
    std::printf("contains_search_rows: %d\n", Lignes());
    Ligne("contains_search", ms, "ms", 500);
    Ligne("contains_search_per_record", ms * 1000 / kCatalogue, "us");
}

// One seek by the song code on the songs file, straight through SQLite (one prepared statement, as
// the record manager's get equal does): what the machine gives for a keyed read of that file.
void SeekSqlite() {
    const QString dossier = *CheminNatif(StationDemo::DossierDonnees);
    const QStringList fichiers =
        QDir(dossier).entryList({QStringLiteral("FRAD*22.bt6")}, QDir::Files, QDir::Name);
    if (fichiers.isEmpty()) return;
    sqlite3* base = nullptr;
    if (sqlite3_open_v2(QDir(dossier).filePath(fichiers.first()).toUtf8().constData(), &base,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return;
    sqlite3_stmt* lecture = nullptr;
    sqlite3_prepare_v2(base, "SELECT img FROM rec WHERE k0 = ?1", -1, &lecture, nullptr);
    std::mt19937 alea(3);
    std::vector<double> durees;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray code =
            StationDemo::CodeGrandCatalogue(static_cast<int>(alea() % kCatalogue), kCatalogue).toLatin1();
        const auto debut = std::chrono::steady_clock::now();
        sqlite3_bind_blob(lecture, 1, code.constData(), code.size(), SQLITE_STATIC);
        const int rc = sqlite3_step(lecture);
        if (rc == SQLITE_ROW) (void)sqlite3_column_blob(lecture, 0);
        sqlite3_reset(lecture);
        durees.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count());
    }
    sqlite3_finalize(lecture);
    sqlite3_close(base);
    std::sort(durees.begin(), durees.end());
    Ligne("raw_sqlite_seek", durees[durees.size() / 2], "us");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir racine;
    const QStringList options = {QStringLiteral("--morceaux"),  QStringLiteral("2"),
                                 QStringLiteral("--sans-sons"), QStringLiteral("--sans-banque"),
                                 QStringLiteral("--catalogue"), QString::number(kCatalogue)};
    if (!LaStationDemo(racine.path(), options)) return 1;
    const auto listes = InstalleListesMorceaux();
    if (!OuvreFenetre(fenetre, services)) return 1;
    RecherchePrefixe();
    ListageCategorie();
    RechercheContient();
    SeekSqlite();
    fenetre.reset();
    services.reset();
    return objectifsTenus ? 0 : 1;
}
