// A song's sound put in place in one rename, with the mode an ordinary new file would get (or the
// replaced sound's own), and the start's recovery of what stopped writers left beside the songs' sounds.

#include "carts/sons_en_place.h"
#include "foundation/etat_programme.h"
#include "platform/profile/whole_file.h"
#include "support/lignes_log.h"
#include "support/processus_enfant.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <optional>
#include <sys/stat.h>

namespace {

const QString kDossier = QStringLiteral("C:\\Sons\\Musique\\");

class SonsEnPlace : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        racine.CreeDossier(kDossier);
    }
    mode_t Mode(const QString& texte) const {
        struct stat s {};
        EXPECT_EQ(::stat(QFile::encodeName(racine.Natif(texte)).constData(), &s), 0);
        return s.st_mode & 07777;
    }
    std::optional<QByteArray> Contenu(const QString& nom) const {
        if (!racine.Existe(kDossier + nom)) return std::nullopt;
        return racine.LitFichier(kDossier + nom);
    }
};

TEST_F(SonsEnPlace, TheFinishedFileTakesTheSoundsPlaceWithTheModeTheRuleGives) {
    const mode_t avant = ::umask(027);
    const auto remet = qScopeGuard([&] { ::umask(avant); });
    const QString son = kDossier + "00000001.s48", fini = kDossier + "~rec_00000001.s48";
    // No sound before: the mode of a new file, whatever mode the finished file was written with.
    racine.EcritFichier(fini, "one");
    ::chmod(QFile::encodeName(racine.Natif(fini)).constData(), 0600);
    ASSERT_TRUE(MetSonEnPlace(fini, son, QStringLiteral("Test")));
    EXPECT_EQ(racine.LitFichier(son), "one");
    EXPECT_FALSE(racine.Existe(fini));
    EXPECT_EQ(Mode(son), mode_t(0640));
    // A sound replaced: its mode kept.
    ::chmod(QFile::encodeName(racine.Natif(son)).constData(), 0604);
    racine.EcritFichier(fini, "two");
    ASSERT_TRUE(MetSonEnPlace(fini, son, QStringLiteral("Test")));
    EXPECT_EQ(racine.LitFichier(son), "two");
    EXPECT_EQ(Mode(son), mode_t(0604));
    // Nothing to put in place: the sound stays, and the failure is logged.
    EXPECT_FALSE(MetSonEnPlace(fini, son, QStringLiteral("Test")));
    EXPECT_EQ(racine.LitFichier(son), "two");
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Test: ") + son + " not replaced by " + fini).size(), 1);
}

// This machine's writer mark for a process: "<machine>-<pid>".
QString Marque(int64_t pid) {
    return profile::WriterMark().section(u'-', 0, -2) + u'-' + QString::number(pid);
}

// The waveform cache beside the song's sound goes with the sound it was built from: a new sound as long
// as the old one would otherwise be drawn with the old levels.
TEST_F(SonsEnPlace, ASoundPutInPlaceTakesTheOldSoundsWaveformCacheAway) {
    const QString son = kDossier + "00000001.s48", cache = kDossier + "00000001.gpx",
                  fini = kDossier + "~rec_00000001.s48";
    racine.EcritFichier(son, "old");
    racine.EcritFichier(cache, "old levels");
    EXPECT_FALSE(MetSonEnPlace(fini, son, QStringLiteral("Test"))) << "nothing to put in place";
    EXPECT_TRUE(racine.Existe(cache)) << "the sound is as it was, and so is its cache";
    racine.EcritFichier(fini, "new");
    ASSERT_TRUE(MetSonEnPlace(fini, son, QStringLiteral("Test")));
    EXPECT_FALSE(racine.Existe(cache));
    // No cache beside the sound: nothing to remove, nothing logged about it.
    racine.EcritFichier(fini, "newer");
    ASSERT_TRUE(MetSonEnPlace(fini, son, QStringLiteral("Test")));
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("gpx")).isEmpty());
}

TEST_F(SonsEnPlace, TheFilesBesideASoundKeepItsFolderAndExtensionAndNameTheirWriter) {
    const QString moi = profile::WriterMark();
    EXPECT_EQ(SonEnregistreAcote("C:\\Sons\\Musique\\00000001.s48"),
              "C:\\Sons\\Musique\\~rec_" + moi + "_00000001.s48");
    EXPECT_EQ(SonEnregistreAcote("\\\\Serveur\\Sons\\a.mp3"), "\\\\Serveur\\Sons\\~rec_" + moi + "_a.mp3");
    EXPECT_EQ(CopieSonAcote("/srv/sons/a.s48"), "/srv/sons/.a.s48." + moi + ".tmp");
    EXPECT_EQ(CopieSonAcote("C:\\Sons\\a.s48"), "C:\\Sons\\.a.s48." + moi + ".tmp");
}

TEST_F(SonsEnPlace, TheStartPutsBackAMissingOrEmptySoundAndRemovesTheWritersLeftovers) {
    const int64_t pidMort = ProcessusTermine();
    const QString mort = Marque(pidMort), vivant = profile::WriterMark();
    if (mort.startsWith(QStringLiteral("autrestudio-"))) GTEST_SKIP() << "machine named autrestudio";
    struct Cas {
        QString nom;
        std::optional<QByteArray> avant, apres; // nothing: no such file
    };
    const Cas cas[] = {
        // Missing or empty beside a whole copy set aside: put back from it.
        {"a.s48", std::nullopt, "A old"},
        {"a.s48.old", "A old", std::nullopt},
        {"b.s48", "", "B aside"},
        {"b.s48.precedent", "B aside", std::nullopt},
        // Whole: kept, the copy set aside removed.
        {"c.s48", "C", "C"},
        {"c.s48.old", "C old", std::nullopt},
        {"c.s48.precedent", "C aside", std::nullopt},
        // Unfinished copies and recordings of this machine's stopped writers removed; the sound kept.
        {"d.s48", "D", "D"},
        {".d.s48." + mort + ".tmp", "D part", std::nullopt},
        {"~rec_" + mort + "_d.s48", "D rec", std::nullopt},
        // The copy's own whole-file write, killed while it was written.
        {"..d.s48." + mort + ".tmp." + mort + ".zq3tmp", "D copying", std::nullopt},
        // A live writer's and another studio's, on a shared folder, are theirs: kept.
        {".d.s48." + vivant + ".tmp", "D live", "D live"},
        {"~rec_" + vivant + "_d.s48", "D live rec", "D live rec"},
        {"..d.s48." + vivant + ".tmp." + vivant + ".zq3tmp", "D live copying", "D live copying"},
        {"~rec_autrestudio-" + QString::number(pidMort) + "_d.s48", "D other", "D other"},
        {"d.s48.tmp", "D plain", "D plain"},
        // An empty copy set aside puts nothing back.
        {"e.s48.old", "", std::nullopt},
        // Two copies of a missing sound: one put back, whole, the other removed.
        {"f.s48.old", "F", std::nullopt},
        {"f.s48.precedent", "F", std::nullopt},
        {"f.s48", std::nullopt, "F"},
        // Not the writers': left alone.
        {"notes.old", "n", "n"},
        {"g.s48.bak", "g", "g"},
        {"~rec_", "r", "r"},
        {".tmp", "t", "t"},
    };
    for (const Cas& c : cas)
        if (c.avant) racine.EcritFichier(kDossier + c.nom, *c.avant);
    DossiersSonsStation[0][0][0] = kDossier;
    DossiersSonsStation[1][3][2] = "c:\\sons\\musique"; // the same folder, named another way
    DossiersSonsStation[2][8][0] = "C:\\Absent\\";
    RepriseSonsMorceaux();
    for (const Cas& c : cas)
        EXPECT_EQ(Contenu(c.nom), c.apres) << c.nom.toStdString();
    EXPECT_EQ(QDir(racine.Natif(kDossier)).entryList(QDir::Files | QDir::Hidden).size(), 14);
    EXPECT_EQ(TextesLogAvec("Sound put back from ").size(), 3);
    EXPECT_EQ(TextesLogAvec("Sound put back from " + kDossier + "a.s48.old: " + kDossier + "a.s48").size(),
              1);
    EXPECT_EQ(TextesLogAvec("Leftover removed: " + kDossier + "~rec_" + mort + "_d.s48").size(), 1);
    EXPECT_EQ(TextesLogAvec("Leftover removed: ").size(), 7);
}

} // namespace
