// The demo station: laid out twice under the same root by the tool it stays one consistent station;
// its songs give their sound files, artists and cue columns to the cart table.

#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "carts/tableur_ptx.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/ouverture_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/textes.h"
#include "station_demo.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QProcess>

namespace {

using namespace StationDemo;

// Lays out the demo station under a temporary root, through the tool's command line or by
// CreeStationDemo in process, then reads it back with the program's own calls: BTRieve for
// records, and the sound, artist and cart table functions for what is built on them. The read
// loops share one shape: a first call finds a record, LectureSuivante moves on, and the global
// AppelBTr.Statut is tested before the record is used. Compte and EntreesDuree also cap their
// loops, so a status that stays 0 cannot hang a test. Several tests lay the station out twice to
// show that nothing is duplicated.
int Compte(int16_t fichier, int32_t station) {
    int n = 0;
    QString cle;
    BTRieve(0, OperationBTr::LecturePremier, cle, 0, fichier, station, {});
    while (AppelBTr.Statut == 0 && n < 100000) {
        ++n;
        BTRieve(0, OperationBTr::LectureSuivante, cle, 0, fichier, station, {});
    }
    return n;
}

// The durations of the duration index's entries, read on its duration key as the duration search does.
QStringList EntreesDuree(int32_t station) {
    QStringList durees;
    // DUREE followed by 25 null characters is the lowest key with that type, so the
    // greater-or-equal read lands on the first duration entry, whatever it is.
    QString cle = QStringLiteral("DUREE") + QString(25, QChar(0));
    BTRieve(0, OperationBTr::LectureSuperieureOuEgale, cle, 1, 29, station, {});
    // The status comes first in the condition because the buffer holds a fresh record only after a
    // successful read. Entries of another type may follow in the same index, hence the test on
    // TypeCle.
    while (AppelBTr.Statut == 0 && CleMorceauBTr().Lit(EnregCleMorceau::TypeCle) == u"DUREE" &&
           durees.size() < 1000) {
        durees << CleMorceauBTr().Lit(EnregCleMorceau::SousCle);
        BTRieve(0, OperationBTr::LectureSuivante, cle, 1, 29, station, {});
    }
    return durees;
}

// Returns standard output only. A program that fails to start yields an empty text, so the
// comparisons below fail rather than pass unnoticed.
QString Sortie(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class StationDemoTest : public TestAvecRacine {};

TEST_F(StationDemoTest, TheToolRunTwiceLeavesOneConsistentStation) {
    for (int passe = 0; passe < 2; ++passe) {
        QStringList arguments = {racine.Racine(), "--morceaux", "3", "--secondes", "2", "--sans-conducteur"};
        // The first pass leaves the sounds out and the second adds them, so the sound files
        // checked at the end come from a run over an existing station.
        if (passe == 0) arguments << "--sans-sons";
        QProcess outil;
        outil.start(QStringLiteral(ZQ3_STATION_DEMO), arguments);
        ASSERT_TRUE(outil.waitForFinished(300000));
        ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardError().toStdString();
    }
    const QDir data(racine.Natif(DossierDonnees));
    const QStringList fichiers = data.entryList({"*.bt6"}, QDir::Files);
    EXPECT_TRUE(fichiers.contains("FRAD000.bt6"));
    EXPECT_TRUE(fichiers.contains("FRADB31.bt6"));
    for (const QString& f : fichiers)
        EXPECT_EQ(Sortie("sqlite3", {data.filePath(f), "PRAGMA integrity_check"}), "ok") << f.toStdString();

    // The tool ran in its own processes, so this one has to set up its data and open the base
    // before it can read a record.
    InitGeneralData();
    ASSERT_TRUE(OuvreBaseDonnees(0));
    EXPECT_EQ(DerniereStationBase[0], 2);
    for (int32_t station : {1, 2}) {
        // Five kinds of three songs make 15; a second pass that added records instead of finding
        // them would give 30.
        EXPECT_EQ(Compte(22, station), 15);
        EXPECT_EQ(Compte(26, station), 15);
        EXPECT_EQ(Compte(20, station), 10);
        EXPECT_EQ(EntreesDuree(station), QStringList(15, "00002")) << "one duration entry per song";
    }
    const QString s48 = racine.Natif(DossierNature(1) + CodeMorceau(1, 2) + ".s48");
    EXPECT_NE(Sortie("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,sample_rate", "-of",
                                 "default=nw=1", s48})
                  .indexOf("codec_name=mp2"),
              -1);
    EXPECT_TRUE(QFile::exists(racine.Natif(DossierExterieurs + "Exterieur 1.mp3")));
    EXPECT_TRUE(QFile::exists(racine.Natif(DossierExterieurs + "Exterieur 3.wav")));
}

TEST_F(StationDemoTest, TheRunningOrderHasItsHoursOnceEvenWhenLaidOutTwice) {
    OptionsStationDemo options;
    options.morceauxParNature = 3;
    options.fichiersSons = false;
    options.joursConducteur = 1;
    options.premierJourConducteur = QDate(2026, 3, 1);
    options.outilCreeBase = QStringLiteral(ZQ3_CREE_BASE);
    for (int passe = 0; passe < 2; ++passe) {
        QStringList journal, erreurs;
        ASSERT_TRUE(CreeStationDemo(options, journal, erreurs)) << erreurs.join('\n').toStdString();
    }
    // One day of 24 hours with five items each makes 120 per station; laying out twice must not
    // make it 240.
    for (int32_t station : {1, 2})
        EXPECT_EQ(Compte(35, station), 24 * 5);
    // Each hour: a jingle at the top, two songs, an advert break without a song, the news.
    QStringList lignes;
    // Only the date and hour, 1 March 2026 at 13: shorter than the full keys of that hour, so the
    // read lands on its first item.
    QString cle = QStringLiteral("2026030113");
    BTRieve(0, OperationBTr::LectureSuperieureOuEgale, cle, 0, 35, 1, {});
    for (int k = 0; k < 5 && AppelBTr.Statut == 0; ++k) {
        const EnregHistoEvenement& e = HistoEvenementBTr();
        // The first 19 characters of the record carry date, hour and a position that rises through
        // the hour, so the items come back in their order. The advert break has a blank code,
        // which trimming reduces to nothing after the last bar.
        lignes << QString::fromLatin1(e.Image().left(19)) + u'|' + e.Lit(EnregHistoEvenement::CleElement0) +
                      u'|' + e.Lit(EnregHistoEvenement::CleElement4).trimmed();
        BTRieve(0, OperationBTr::LectureSuivante, cle, 0, 35, 1, {});
    }
    EXPECT_EQ(lignes, (QStringList{"2026030113BL 000000|Son|" + CodeMorceau(1, 2),
                                   "2026030113BL 001000|Son|" + CodeMorceau(0, 3),
                                   "2026030113BL 034000|Son|" + CodeMorceau(0, 1), "2026030113BL 070000|Pub|",
                                   "2026030113BL 090000|Son|" + CodeMorceau(4, 2)}));
}

TEST_F(StationDemoTest, SongsOfTheStationGiveTheirSoundsArtistsAndCues) {
    QStringList journal, erreurs;
    OptionsStationDemo options;
    options.morceauxParNature = 3;
    options.secondesSon = 2;
    options.outilCreeBase = QStringLiteral(ZQ3_CREE_BASE);
    ASSERT_TRUE(CreeStationDemo(options, journal, erreurs)) << erreurs.join('\n').toStdString();
    // LectureDonneesSonMorceau takes its folders from this global table; without it the path would
    // be a bare file name.
    for (int n = 0; n < 5; ++n)
        DossiersSonsStation[0][static_cast<size_t>(n)][0] = DossierNature(n);
    for (const QString& code : {CodeMorceau(0, 1), CodeMorceau(1, 3), CodeMorceau(4, 2)}) {
        QString fichier;
        int32_t duree = 0;
        int16_t courbe = -1;
        ASSERT_TRUE(LectureDonneesSonMorceau(code, fichier, duree, courbe)) << code.toStdString();
        EXPECT_EQ(fichier, DossierNature(IndexTypeSon(code)) + code + ".s48");
        EXPECT_TRUE(racine.Existe(fichier)) << fichier.toStdString();
        EXPECT_EQ(duree, 2000);
    }
    // The artist lists as the start-up loads them from the artist file.
    QString cle;
    BTRieve(0, OperationBTr::LecturePremier, cle, 0, 20, 1, {});
    while (AppelBTr.Statut == 0) {
        // Name and code of a record are appended in the same turn, before the next read overwrites
        // the buffer, because NomArtiste matches the two lists by position.
        ListeArtisteCodeEtLibelle[0].Ajoute(ArtisteBTr().Lit(EnregArtiste::NomArtisteEnreg).trimmed());
        ListeArtisteCodeEtLibelle[1].Ajoute(ArtisteBTr().Lit(EnregArtiste::CodeArtiste));
        BTRieve(0, OperationBTr::LectureSuivante, cle, 0, 20, 1, {});
    }
    cle = CodeMorceau(0, 2);
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, {});
    ASSERT_EQ(AppelBTr.Statut, 0);
    EXPECT_EQ(NomArtiste(MorceauBTr().Lit(EnregMorceau::CodesArtistes, 0),
                         MorceauBTr().Lit(EnregMorceau::CodesArtistes, 1)),
              "ZOÉ LUNE");
    EXPECT_EQ(NomArtiste("AR001", "AR003"), "LES ROIS MAGES + MARC DUFOUR");

    InitGeneralTableurCartouches();
    TableurUpdatePtx(1, CodeMorceau(1, 3), {}, 2000, false, 0);
    const TableurCartouches& t = Tableur();
    // A jingle: its attack, the end of its first chord, its tail (where the next item starts).
    EXPECT_EQ(t.TextMatrix(1, ColCart::StartPos), "0");
    EXPECT_EQ(t.TextMatrix(1, ColCart::FadeIn), "30");
    EXPECT_EQ(t.TextMatrix(1, ColCart::IntroPos), "500");
    EXPECT_EQ(t.TextMatrix(1, ColCart::EndPos), "1300");
    EXPECT_EQ(t.TextMatrix(1, ColCart::FadeOut), "600");
    EXPECT_EQ(t.TextMatrix(1, ColCart::StartNext), "1300");
    EXPECT_EQ(t.TextMatrix(1, ColCart::LoopOk), "") << "a jingle does not loop";
    EXPECT_EQ(t.TextMatrix(1, ColCart::Level), "-6");
    // A news bed loops over its body, from the end of its fade-in.
    TableurUpdatePtx(2, CodeMorceau(4, 2), {}, 2000, false, 0);
    EXPECT_EQ(t.TextMatrix(2, ColCart::LoopOk), "1");
    // Loop and cues share their positions: 200 is both the loop's start and the intro, 1700 both
    // its end and EndPos, so 1500 ms repeat.
    EXPECT_EQ(t.TextMatrix(2, ColCart::LoopStart), "200");
    EXPECT_EQ(t.TextMatrix(2, ColCart::LoopEnd), "1700");
    EXPECT_EQ(t.TextMatrix(2, ColCart::IntroPos), "200");
    EXPECT_EQ(t.TextMatrix(2, ColCart::EndPos), "1700");

    // A second run over the same root changes nothing.
    const int avant = static_cast<int>(journal.size());
    journal.clear();
    ASSERT_TRUE(CreeStationDemo(options, journal, erreurs));
    EXPECT_FALSE(journal.join('\n').contains("sound:"));
    EXPECT_GT(avant, 0);
}

} // namespace

// An option past its bound names itself and its bound before the usage, and lays out nothing.
TEST_F(StationDemoTest, AnOptionPastItsBoundSaysWhichAndItsLimit) {
    const struct {
        QStringList arguments;
        const char* attendu;
    } cas[] = {
        {{"--secondes", "100"}, "--secondes takes 1 to 60 seconds, not \"100\""},
        {{"--secondes", "0.5"}, "--secondes takes 1 to 60 seconds"},
        {{"--morceaux", "0"}, "--morceaux takes 1 to 99999 songs"},
        {{"--catalogue", "deux"}, "--catalogue takes 0 to 1000000 songs"},
        {{"--catalogue", "1000001"}, "--catalogue takes 0 to 1000000 songs, not \"1000001\""},
    };
    for (const auto& c : cas) {
        QProcess outil;
        outil.start(QStringLiteral(ZQ3_STATION_DEMO), QStringList{racine.Racine()} + c.arguments);
        ASSERT_TRUE(outil.waitForFinished(120000));
        const QString erreurs = QString::fromUtf8(outil.readAllStandardError());
        EXPECT_EQ(outil.exitCode(), 2) << c.attendu;
        EXPECT_TRUE(erreurs.contains(QString::fromUtf8(c.attendu))) << erreurs.toStdString();
        // Looked for in the --morceaux and --catalogue cases too, where the error line does not
        // hold it, so there it must come from the usage.
        EXPECT_TRUE(erreurs.contains(u"1 to 60 seconds")) << "the usage says the limit too";
    }
    EXPECT_FALSE(QDir(racine.Natif(DossierDonnees)).exists()) << "nothing laid out";
}
