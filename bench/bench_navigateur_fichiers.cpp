// The outside files browser on the demo station: a folder of 500 station sound files (".s48", timed
// from the catalogue) and one of 100 MP3 files (each measured), each filled from the folder's choice to
// the finished list. Printed: the time per row of each kind (goals: 2 ms per ".s48" row, 10 ms per MP3
// row).

#include "fixtures/sons_test.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"
#include "song_lists/installation_listes.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/navigateur_fichiers.h"
#include "song_lists/panneau_listes.h"
#include "station_bench.h"
#include "station_demo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kCartes = 500;
constexpr int kMp3 = 100;
constexpr int kEssais = 5;

bool objectifsTenus = true;

// The median time of a fill of the folder, in ms, and its row count.
double Remplissage(const QString& dossier, int& lignes) {
    std::vector<double> durees;
    for (int i = 0; i < kEssais; ++i) {
        const auto debut = std::chrono::steady_clock::now();
        Listes::DirListe_Ouvre(dossier);
        durees.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
    }
    lignes = PanneauDesListes()->Liste(1).Modele().NbLignes();
    std::sort(durees.begin(), durees.end());
    return durees[durees.size() / 2];
}

void Ligne(const char* nom, double valeur, double objectif) {
    std::printf("%s: %.3f ms\n", nom, valeur);
    if (valeur > objectif) {
        std::printf("%s: above its goal of %.0f ms\n", nom, objectif);
        objectifsTenus = false;
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir racine;
    const QStringList options = {QStringLiteral("--morceaux"), QStringLiteral("2"),
                                 QStringLiteral("--sans-banque"), QStringLiteral("--catalogue"),
                                 QString::number(kCartes)};
    if (!LaStationDemo(racine.path(), options)) return 1;
    const auto listes = InstalleListesMorceaux();
    std::unique_ptr<ServicesDemarrage> services;
    std::unique_ptr<Frm_Main> fenetre;
    if (!OuvreFenetre(fenetre, services)) return 1;

    const QString cartes = racine.path() + QStringLiteral("/X/Cartes"), mp3 = racine.path() + "/X/Mp3";
    QDir().mkpath(cartes);
    QDir().mkpath(mp3);
    for (int i = 0; i < kCartes; ++i) {
        QFile f(cartes + u'/' + StationDemo::CodeGrandCatalogue(i, kCartes).trimmed() + ".s48");
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(QByteArray(16, '\0'));
    }
    const QString wav = racine.path() + "/source.wav", modele = mp3 + "/Son 000.mp3";
    if (!sons_test::EcritWav16(wav, sons_test::Sinus(440, 3.0, 0.5, 44100)) ||
        !sons_test::ConvertitFfmpeg(wav, modele, {"-b:a", "128k"}))
        return 1;
    for (int i = 1; i < kMp3; ++i)
        QFile::copy(modele, mp3 + QStringLiteral("/Son %1.mp3").arg(i, 3, 10, QLatin1Char('0')));

    int lignes = 0;
    const double msCartes = Remplissage(QStringLiteral("X:\\Cartes"), lignes);
    std::printf("s48_rows: %d\n", lignes);
    Ligne("s48_row", msCartes / std::max(lignes, 1), 2);
    const double msMp3 = Remplissage(QStringLiteral("X:\\Mp3"), lignes);
    std::printf("mp3_rows: %d\n", lignes);
    Ligne("mp3_row", msMp3 / std::max(lignes, 1), 10);
    FermeFenetre(fenetre, services);
    return objectifsTenus ? 0 : 1;
}
