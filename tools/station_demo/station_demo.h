#pragma once
// A small complete station laid out under the site root (VELMORA_ROOT): the site configuration, one
// base with its system files and two stations, the database files filled with songs of each nature
// (their sound records, cue pointers, artists and tables) and real sound files shaped as a station's
// items sound, with their cue points where the sound says. Running it again over the same root leaves the
// same station: nothing is added twice.

#include <QDate>
#include <QString>
#include <QStringList>

struct OptionsStationDemo {
    int morceauxParNature = 30;
    // 0: each sound its own length (songs of a minute or two, jingles of a few seconds); else every
    // sound that many seconds, shaped the same way (what tests ask for, to stay short).
    double secondesSon = 0;
    bool fichiersSons = true;
    // A large catalogue beside the demo's own songs (0: none): that many songs over 25 music categories
    // (a tenth of them in the first) and one category of each other nature, 3000 artists, varied titles;
    // each file written in one transaction. What the benchmarks of the song lists read.
    int grandCatalogue = 0;
    // The wall's first bank filled as an operator would have left it (the tool does; tests that lay
    // their own carts leave it empty).
    bool premiereBanque = false;
    // A running order of that many days from the first (0: none), as the planning software leaves it:
    // each hour a jingle, songs, an advert break and the news.
    int joursConducteur = 0;
    QDate premierJourConducteur;
    // The tool that creates a base's empty database files.
    QString outilCreeBase;
    // The base's data folder held on this PostgreSQL server (a libpq connection string, never with its
    // password), declared in the site's Lecteurs.ini; empty: SQLite files on this machine's disk.
    QString catalogueServeur;
};

// Path texts of what the station holds.
namespace StationDemo {
inline const QString DossierConfig = QStringLiteral("C:\\Quenbrel\\Velmora\\Config\\");
inline const QString DossierDonnees = QStringLiteral("C:\\Velmora\\Data\\");
inline const QString DossierNotes = QStringLiteral("C:\\Velmora\\Notes\\");
inline const QString DossierSons = QStringLiteral("C:\\Velmora\\Sons\\");
inline const QString DossierExterieurs = QStringLiteral("C:\\Velmora\\Sons\\Exterieurs\\");
constexpr int NombreStations = 2;
// The song code of nature n (0 music, 1 JIN, 2 LIN, 3 RUB, 4 INF) and rank i from 1.
QString CodeMorceau(int nature, int rang);
// The large catalogue's songs: the code of its song i (from 0), and its first music category, which
// holds a tenth of them.
QString CodeGrandCatalogue(int i, int total);
inline const QString CategorieGrandCatalogue = QStringLiteral("00001");
// The first word of the large catalogue's titles of rank n (0 to 999): it begins about one title in a
// thousand.
QString PremierMotGrandCatalogue(int n);
// The folder of a nature's sounds.
QString DossierNature(int nature);
} // namespace StationDemo

// Lays the station out; false with the reasons in erreurs when a step failed. journal gets one line
// per thing made or kept.
bool CreeStationDemo(const OptionsStationDemo& options, QStringList& journal, QStringList& erreurs);
