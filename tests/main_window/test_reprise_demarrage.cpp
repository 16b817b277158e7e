// The start on the demo station clears what killed writers of this machine left in the folders the
// program converts, copies and downloads into: the songs' sound folders (a recording's conversion writes
// there), the pipes' local copies' folders and their download folders (a killed FTP import); a live
// writer's files, another studio's in a shared folder and the sounds are kept.

#include "carts/services_cartouches.h"
#include "foundation/etat_programme.h"
#include "main_window/lignes_demarrage.h"
#include "main_window/station_chargement.h"
#include "platform/profile/whole_file.h"
#include "station/dossiers_station.h"
#include "station_demo.h"
#include "support/processus_enfant.h"

#include <QDir>
#include <optional>

namespace {

// The folder of the first pipe's local copies on the demo station.
const QString kLocal = QStringLiteral("C:\\Velmora\\Local\\Serveur_Sons\\Rotalier\\00\\");
// Its download folder, where the FTP imports write.
const QString kDownload = kLocal + QStringLiteral("Download\\");

bool DossierDeSons(const QString& dossier) {
    for (const auto& station : DossiersSonsStation)
        for (const auto& genre : station)
            for (const QString& d : genre)
                if (d.compare(dossier, Qt::CaseInsensitive) == 0) return true;
    return false;
}

TEST_F(ChargementStationTest, TheStartRemovesWhatKilledWritersLeftInTheFoldersItWritesInto) {
    const QString vivant = profile::WriterMark();
    const QString mort = vivant.section(u'-', 0, -2) + u'-' + QString::number(ProcessusTermine());
    // The same dead process's number on another machine that shares the folder.
    const QString autre =
        vivant.section(u'-', 0, -2) + QStringLiteral("autre-") + QString::number(ProcessusTermine());
    const QString sons = StationDemo::DossierNature(0);
    struct Cas {
        QString chemin;
        bool garde;
    };
    const Cas cas[] = {
        // A recording's conversion beside a song's sound, killed: its samples, its file, its report.
        {sons + ".~rec_" + mort + "_00000001.s48." + mort + ".a1B2c3.pcm", false},
        {sons + ".~rec_" + mort + "_00000001.s48." + mort + ".d4E5f6.tmp", false},
        {sons + ".~rec_" + mort + "_00000001.s48." + mort + ".g7H8i9.log", false},
        // An import's or the cue editor's copy, killed.
        {kLocal + ".Chanson.mp2." + mort + ".Zz9yX8.pcm", false},
        {kLocal + ".Chanson.mp2." + mort + ".Zz9yX8.tmp", false},
        // A sound's local copy, killed while it was written.
        {kLocal + ".Jingle.s48." + mort + ".zq3tmp", false},
        // An FTP import killed in the middle of its download.
        {kDownload + ".spot.mp2." + mort + ".zq3tmp", false},
        // A live writer's (this very process), another studio's, a finished copy and a song's sound:
        // kept.
        {kLocal + ".Chanson.mp2." + vivant + ".Aa1Bb2.tmp", true},
        {kDownload + ".spot.mp2." + vivant + ".zq3tmp", true},
        {kDownload + ".spot.mp2." + autre + ".zq3tmp", true},
        {kDownload + "spot.mp2", true},
        {kLocal + "Chanson.mp2", true},
        {sons + "00000001.s48", true},
    };
    for (const Cas& c : cas)
        racine.EcritFichier(c.chemin, "octets");
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(DossierDeSons(sons)) << "the demo's music folder is a sound folder of the station";
    ASSERT_EQ(DossierSonLocal[0], kLocal);
    ASSERT_EQ(DossiersDownload[0], kDownload);
    for (const Cas& c : cas)
        EXPECT_EQ(racine.Existe(c.chemin), c.garde) << c.chemin.toStdString();
    int lignes = 0;
    for (const QString& t : LignesJournal())
        lignes += t.contains(QStringLiteral("removed: ")) && t.contains(mort);
    EXPECT_EQ(lignes, 7) << LignesJournal().join(u'\n').toStdString();
}

} // namespace
