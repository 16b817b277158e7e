// The waveform cache beside a sound: built from the level bytes of the card's frames, read back, kept
// in memory, rebuilt when stale or damaged; placeholders for other sounds.

#include "carts/services_cartouches.h"
#include "foundation/log_lignes.h"
#include "platform/audioengine/card_file.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "wall/cache_energie.h"

#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

// A frame of the card's format: only its level bytes matter here.
QByteArray Trame(uint16_t gauche, uint16_t droite) {
    QByteArray trame(768, '\x11');
    trame[763] = static_cast<char>(gauche >> 8);
    trame[764] = static_cast<char>(gauche & 0xFF);
    trame[765] = 0;
    trame[766] = static_cast<char>(droite >> 8);
    trame[767] = static_cast<char>(droite & 0xFF);
    return trame;
}

QByteArray Espaces(int n) {
    return QByteArray(n, ' ');
}

QByteArray Zeros(int n) {
    return QByteArray(n, '\0');
}

class CacheEnergie : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        racine.CreeDossier("C:\\Sons");
    }

    struct Lecture {
        int32_t n = -1;
        std::vector<uint8_t> valeurs;
        bool abandon = false;
    };
    static Lecture Lit(const QString& son, int32_t duree) {
        Lecture l;
        EnergieLit(l.n, son, duree, l.valeurs, l.abandon);
        return l;
    }
};

TEST(CheminCache, OnlyTheFileNamesExtensionIsReplaced) {
    const struct {
        const char* son;
        const char* cache;
    } cas[] = {
        {"S:\\Sons\\00012345.s48", "S:\\Sons\\00012345.gpx"},
        {"  S:\\Sons\\00012345.S48  ", "S:\\Sons\\00012345.gpx"},
        {"S:\\Sons\\a.b.wav", "S:\\Sons\\a.b.gpx"},
        {"S:\\Sons.d\\00012345", "S:\\Sons.d\\00012345.gpx"},
        {"\\\\Serveur\\Sons.v2\\Jingle", "\\\\Serveur\\Sons.v2\\Jingle.gpx"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CheminCacheEnergie(c.son), c.cache) << c.son;
}

TEST_F(CacheEnergie, TwoFramesGiveOneRecordByteForByte) {
    racine.EcritFichier("C:\\Sons\\00012345.s48", Trame(0, 0) + Trame(65535, 65535));
    const Lecture l = Lit("C:\\Sons\\00012345.s48", 185000);

    const QByteArray attendu = QByteArray("0000185000") + "0000000002" + "0000000002" +
                               QByteArray("\x00\x64", 2) + Espaces(3998) + Zeros(66);
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\00012345.gpx"), attendu);
    EXPECT_FALSE(l.abandon);
    EXPECT_EQ(l.n, 2);
    // A silent frame is stored as 0 and read back as 1; index 0 is not a frame.
    EXPECT_EQ(l.valeurs, (std::vector<uint8_t>{0, 1, 100}));
}

TEST_F(CacheEnergie, FourThousandAndOneFramesGiveTwoRecords) {
    QByteArray son;
    for (int i = 0; i < 4001; ++i)
        son += Trame(static_cast<uint16_t>(i % 2 ? 65535 : 0), 0);
    racine.EcritFichier("C:\\Sons\\long.s48", son);
    const Lecture l = Lit("C:\\Sons\\long.s48", 96024);

    QByteArray niveaux1;
    for (int i = 0; i < 4000; ++i)
        niveaux1 += static_cast<char>(i % 2 ? 50 : 0);
    const QByteArray attendu = QByteArray("0000096024") + "0000004001" + "0000004000" + niveaux1 + Zeros(66) +
                               "0000096024" + "0000004001" + "0000000001" + QByteArray(1, '\0') +
                               Espaces(3999) + Zeros(66);
    const QByteArray cache = racine.LitFichier("C:\\Sons\\long.gpx");
    EXPECT_EQ(cache.size(), 8192);
    EXPECT_EQ(cache, attendu);
    ASSERT_EQ(l.n, 4001);
    ASSERT_EQ(l.valeurs.size(), 4002u);
    EXPECT_EQ(l.valeurs[1], 1);
    EXPECT_EQ(l.valeurs[2], 50);
    EXPECT_EQ(l.valeurs[4000], 50);
    EXPECT_EQ(l.valeurs[4001], 1);
}

TEST_F(CacheEnergie, LevelIsTheMeanOfBothPeaksInPercent) {
    const struct {
        uint16_t a, b;
        uint8_t niveau;
    } cas[] = {{65535, 65535, 100}, {65535, 0, 50}, {655, 0, 1}, {1310, 0, 1}, {1311, 1311, 2}, {0, 0, 1}};
    QByteArray son;
    for (const auto& c : cas)
        son += Trame(c.a, c.b);
    racine.EcritFichier("C:\\Sons\\n.s48", son);
    const Lecture l = Lit("C:\\Sons\\n.s48", 144);
    ASSERT_EQ(l.n, 6);
    for (size_t i = 0; i < std::size(cas); ++i)
        EXPECT_EQ(l.valeurs[i + 1], cas[i].niveau) << i;
}

TEST_F(CacheEnergie, APartialLastBlockCountsWhenItIsAtLeastHalfAFrame) {
    // 2.5 blocks round to 2 (halves to even); 2.6 to 3, whose missing level bytes count as 0.
    racine.EcritFichier("C:\\Sons\\a.s48",
                        Trame(65535, 65535) + Trame(65535, 65535) + QByteArray(384, '\x7f'));
    EXPECT_EQ(Lit("C:\\Sons\\a.s48", 100).n, 2);
    racine.EcritFichier("C:\\Sons\\b.s48",
                        Trame(65535, 65535) + Trame(65535, 65535) + QByteArray(461, '\x7f'));
    const Lecture l = Lit("C:\\Sons\\b.s48", 100);
    EXPECT_EQ(l.n, 3);
    EXPECT_EQ(l.valeurs.back(), 1);
}

TEST_F(CacheEnergie, TheCacheIsRebuiltOnlyWhenItsDurationIsMoreThan48msAway) {
    const struct {
        int32_t duree;
        bool reconstruit;
    } cas[] = {{185000, false}, {185048, false}, {184952, false}, {185049, true}, {184951, true}};
    for (const auto& c : cas) {
        ReinitialiseCacheEnergie();
        racine.EcritFichier("C:\\Sons\\x.s48", Trame(65535, 65535));
        // A cache written for 185000 that holds a level the sound does not have.
        racine.EcritFichier("C:\\Sons\\x.gpx", QByteArray("0000185000") + "0000000001" + "0000000001" +
                                                   "\x07" + Espaces(3999) + Zeros(66));
        const Lecture l = Lit("C:\\Sons\\x.s48", c.duree);
        ASSERT_EQ(l.valeurs.size(), 2u) << c.duree;
        EXPECT_EQ(l.valeurs[1], c.reconstruit ? 100 : 7) << c.duree;
        EXPECT_EQ(racine.LitFichier("C:\\Sons\\x.gpx").left(10),
                  c.reconstruit ? QByteArray::number(c.duree).rightJustified(10, '0') : "0000185000");
    }
}

TEST_F(CacheEnergie, ADamagedCacheIsRebuiltInsteadOfReadPastItsEnd) {
    racine.EcritFichier("C:\\Sons\\x.s48", Trame(65535, 65535) + Trame(65535, 65535));
    // Cut in its level field: the right duration, but not the whole record.
    racine.EcritFichier("C:\\Sons\\x.gpx", QByteArray("0000000048") + "0000000002" + "0000000002" + "\x07");
    const Lecture l = Lit("C:\\Sons\\x.s48", 48);
    EXPECT_EQ(l.valeurs, (std::vector<uint8_t>{0, 100, 100}));
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\x.gpx").size(), 4096);
}

// The cache is readable as any other file of the sound's folder: a new one gets 0666 less the umask,
// a rebuilt one keeps its mode.
TEST_F(CacheEnergie, TheCacheHasTheModeOfAnOrdinaryNewFileOrKeepsTheRebuiltOnes) {
    const struct {
        mode_t umask;
        int existant; // the damaged cache's mode, -1 when there is none
        mode_t attendu;
    } cas[] = {{022, -1, 0644}, {077, -1, 0600}, {027, -1, 0640}, {077, 0664, 0664}, {022, 0640, 0640}};
    racine.EcritFichier("C:\\Sons\\x.s48", Trame(65535, 65535) + Trame(65535, 65535));
    const QByteArray natif = QFile::encodeName(racine.Natif("C:\\Sons\\x.gpx"));
    for (const auto& c : cas) {
        ReinitialiseCacheEnergie();
        QFile::remove(natif);
        if (c.existant >= 0) {
            racine.EcritFichier("C:\\Sons\\x.gpx", "0000000048");
            ASSERT_EQ(::chmod(natif.constData(), mode_t(c.existant)), 0);
        }
        const mode_t avant = ::umask(c.umask);
        const Lecture l = Lit("C:\\Sons\\x.s48", 1000);
        ::umask(avant);
        EXPECT_EQ(l.valeurs, (std::vector<uint8_t>{0, 100, 100}));
        struct stat etat {};
        ASSERT_EQ(::stat(natif.constData(), &etat), 0);
        EXPECT_EQ(etat.st_mode & 07777, c.attendu) << std::oct << c.umask << " " << c.existant;
    }
}

// Header fields that no whole cache holds (out of range, beyond any whole number, a sign on the frame
// count): the cache is rebuilt from the sound, with a line naming it, and never read.
TEST_F(CacheEnergie, AHeaderValueOutOfRangeRebuildsTheCacheWithALine) {
    const struct {
        const char* duree;
        const char* n;
    } cas[] = {{"9.3E18    ", "0000000002"}, {"-9.3E18   ", "0000000002"}, {"9E18      ", "0000000002"},
               {"0000000048", "9.3E18    "}, {"0000000048", "-000000002"}, {"0000000048", "4294967298"},
               {"0000000048", "1E99999999"}, {"0000000048", "2.5E9     "}};
    for (const auto& c : cas) {
        ReinitialiseCacheEnergie();
        ListeLog().Vide();
        racine.EcritFichier("C:\\Sons\\x.s48", Trame(65535, 65535) + Trame(65535, 65535));
        racine.EcritFichier("C:\\Sons\\x.gpx", QByteArray(c.duree) + c.n + "0000000002" + "\x07\x07" +
                                                   Espaces(3998) + Zeros(66));
        const Lecture l = Lit("C:\\Sons\\x.s48", 48);
        EXPECT_EQ(l.valeurs, (std::vector<uint8_t>{0, 100, 100})) << c.duree << c.n;
        EXPECT_EQ(racine.LitFichier("C:\\Sons\\x.gpx").left(20), "00000000480000000002") << c.duree << c.n;
        EXPECT_EQ(TextesLogAvec(QStringLiteral("damaged waveform cache")).size(), 1) << c.duree << c.n;
    }
}

// A duration no sound has (a damaged cart row) still writes fields of 10 characters: the record keeps
// its layout and reads back.
TEST_F(CacheEnergie, ADurationBeyondItsFieldIsHeldAtTheFieldsEnd) {
    racine.EcritFichier("C:\\Sons\\x.s48", Trame(65535, 65535));
    const Lecture l = Lit("C:\\Sons\\x.s48", -1500000000);
    const QByteArray cache = racine.LitFichier("C:\\Sons\\x.gpx");
    EXPECT_EQ(cache.size(), 4096);
    EXPECT_EQ(cache.left(31), QByteArray("-99999999900000000010000000001\x64"));
    EXPECT_EQ(l.valeurs, (std::vector<uint8_t>{0, 100}));
}

TEST_F(CacheEnergie, AShortSoundWithoutCacheGivesNoFrames) {
    racine.EcritFichier("C:\\Sons\\court.s48", Trame(65535, 65535));
    const Lecture l = Lit("C:\\Sons\\court.s48", 40);
    EXPECT_EQ(l.n, 0);
    EXPECT_EQ(l.valeurs, std::vector<uint8_t>{0});
    EXPECT_FALSE(racine.Existe("C:\\Sons\\court.gpx"));
}

TEST_F(CacheEnergie, AnEmptySoundGivesAnEmptyCache) {
    racine.EcritFichier("C:\\Sons\\vide.s48", {});
    const Lecture l = Lit("C:\\Sons\\vide.s48", 5000);
    EXPECT_EQ(l.n, 0);
    EXPECT_TRUE(racine.Existe("C:\\Sons\\vide.gpx"));
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\vide.gpx").size(), 0);
}

TEST_F(CacheEnergie, TheMemoryCopyServesTheSamePathUntilARebuild) {
    racine.EcritFichier("C:\\Sons\\m.s48", Trame(65535, 65535));
    EXPECT_EQ(Lit("C:\\Sons\\m.s48", 1000).valeurs[1], 100);
    // Another hand changes the file's level but not its duration: the copy in memory is used.
    QByteArray cache = racine.LitFichier("C:\\Sons\\m.gpx");
    cache[30] = 9;
    racine.EcritFichier("C:\\Sons\\m.gpx", cache);
    EXPECT_EQ(Lit("C:\\Sons\\m.s48", 1000).valeurs[1], 100);
    EXPECT_EQ(DernierCacheEnergie().Chemin, "C:\\Sons\\m.gpx");

    // A new recording of the sound, read with its new duration: rebuilt and read again.
    racine.EcritFichier("C:\\Sons\\m.s48", Trame(65535, 0) + Trame(0, 0));
    const Lecture l = Lit("C:\\Sons\\m.s48", 2000);
    EXPECT_EQ(l.valeurs, (std::vector<uint8_t>{0, 50, 1}));
    EXPECT_EQ(DernierCacheEnergie().N, 2);
}

// The caches read are kept while each file stands as read: another station's new cache is read, a
// cache this one rebuilt is kept as rebuilt.
TEST_F(CacheEnergie, AKeptCacheIsReadAgainOnceChangedAndARebuiltOneKeptAsRebuilt) {
    HorlogeFactice horloge;
    // An hour ahead: the files written here are old enough for their readings to be kept.
    horloge.maintenant = QDateTime::currentDateTime().addSecs(3600);
    InstalleHorloge(&horloge);
    const auto remet = qScopeGuard([] { InstalleHorloge(nullptr); });
    auto inode = [&](const char* texte) {
        struct stat st {};
        return ::stat(QFile::encodeName(racine.Natif(texte)).constData(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    racine.EcritFichier("C:\\Sons\\x.s48", Trame(65535, 65535));
    racine.EcritFichier("C:\\Sons\\y.s48", Trame(0, 0));
    EXPECT_EQ(Lit("C:\\Sons\\x.s48", 1000).valeurs[1], 100);
    EXPECT_EQ(Lit("C:\\Sons\\y.s48", 1000).valeurs[1], 1);
    EXPECT_EQ(Lit("C:\\Sons\\x.s48", 1000).valeurs[1], 100);

    // Another station put a cache of its own in place, of the same length.
    QByteArray cache = racine.LitFichier("C:\\Sons\\x.gpx");
    cache[30] = 9;
    racine.EcritFichier("C:\\Sons\\x.autre", cache);
    ASSERT_TRUE(QFile::remove(racine.Natif("C:\\Sons\\x.gpx")));
    ASSERT_TRUE(QFile::rename(racine.Natif("C:\\Sons\\x.autre"), racine.Natif("C:\\Sons\\x.gpx")));
    EXPECT_EQ(Lit("C:\\Sons\\y.s48", 1000).valeurs[1], 1);
    EXPECT_EQ(Lit("C:\\Sons\\x.s48", 1000).valeurs[1], 9);

    // Read for another duration: rebuilt once, then read as rebuilt without another rebuild.
    EXPECT_EQ(Lit("C:\\Sons\\x.s48", 5000).valeurs[1], 100);
    const ino_t reconstruit = inode("C:\\Sons\\x.gpx");
    EXPECT_EQ(Lit("C:\\Sons\\y.s48", 1000).valeurs[1], 1);
    EXPECT_EQ(Lit("C:\\Sons\\x.s48", 5000).valeurs[1], 100);
    EXPECT_EQ(inode("C:\\Sons\\x.gpx"), reconstruit);
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\x.gpx").left(10), "0000005000");
}

TEST_F(CacheEnergie, OtherSoundsGetAPlaceholderOfTheRightLength) {
    racine.EcritFichier("C:\\Sons\\m.s48", Trame(65535, 65535));
    Lit("C:\\Sons\\m.s48", 1000);
    racine.EcritFichier("C:\\Sons\\a.wav", "RIFF");
    racine.EcritFichier("C:\\Sons\\b.mp3", "ID3");
    const struct {
        const char* son;
        int32_t duree, n;
    } cas[] = {{"C:\\Sons\\a.wav", 1000, 42},
               {"C:\\Sons\\b.mp3", 36, 2},
               {"C:\\Sons\\a.wav", 60, 2},
               {"C:\\Sons\\b.mp3", 180000, 7500}};
    for (const auto& c : cas) {
        const Lecture l = Lit(c.son, c.duree);
        EXPECT_FALSE(l.abandon);
        EXPECT_EQ(l.n, c.n) << c.son;
        ASSERT_EQ(l.valeurs.size(), static_cast<size_t>(c.n) + 1);
        for (uint8_t v : l.valeurs)
            EXPECT_LT(v, 40);
    }
    EXPECT_FALSE(racine.Existe("C:\\Sons\\a.gpx"));
    EXPECT_FALSE(racine.Existe("C:\\Sons\\b.gpx"));
    EXPECT_EQ(DernierCacheEnergie().Chemin, "C:\\Sons\\m.gpx");
    // The next display of the card file is the same as the first.
    EXPECT_EQ(Lit("C:\\Sons\\m.s48", 1000).valeurs, (std::vector<uint8_t>{0, 100}));
}

TEST_F(CacheEnergie, Mp2FilesAreReadAsFramesOnlyWhenImportsAreAlwaysConverted) {
    racine.EcritFichier("C:\\Sons\\import.MP2", Trame(65535, 65535) + Trame(65535, 65535));
    CheckToujoursConvertir = false;
    const Lecture substitut = Lit("C:\\Sons\\import.MP2", 1000);
    EXPECT_EQ(substitut.n, 42);
    EXPECT_FALSE(racine.Existe("C:\\Sons\\import.gpx"));

    CheckToujoursConvertir = true;
    const Lecture trames = Lit("C:\\Sons\\import.MP2", 1000);
    CheckToujoursConvertir = false;
    EXPECT_EQ(trames.valeurs, (std::vector<uint8_t>{0, 100, 100}));
    EXPECT_TRUE(racine.Existe("C:\\Sons\\import.gpx"));
}

TEST_F(CacheEnergie, AMissingSoundIsLoggedAndNothingIsCreated) {
    for (const QString& son : {QStringLiteral("C:\\Sons\\absent.s48"), QStringLiteral("C:\\Absent\\x.s48"),
                               QStringLiteral("C:\\Sons\\absent.wav"), QStringLiteral("Q:\\Sons\\x.s48")}) {
        const Lecture l = Lit(son, 185000);
        EXPECT_TRUE(l.abandon) << son.toStdString();
        EXPECT_TRUE(TextesLog().contains("Err: Path: " + son)) << TextesLog().join('\n').toStdString();
    }
    EXPECT_FALSE(racine.Existe("C:\\Sons\\absent.gpx"));
    EXPECT_FALSE(racine.Existe("C:\\Absent"));
    EXPECT_TRUE(TextesIncidents().isEmpty());
}

TEST_F(CacheEnergie, AFailedRebuildLeavesTheOldCacheWhole) {
    racine.EcritFichier("C:\\Sons\\x.s48", Trame(65535, 65535));
    const QByteArray ancien =
        QByteArray("0000001000") + "0000000001" + "0000000001" + "\x07" + Espaces(3999) + Zeros(66);
    racine.EcritFichier("C:\\Sons\\x.gpx", ancien);
    Fautes_().Ajoute(racine.Natif("C:\\Sons\\x.gpx"), OperationFichier::Ecriture, 61);
    const Lecture l = Lit("C:\\Sons\\x.s48", 5000);
    EXPECT_FALSE(l.abandon);
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\x.gpx"), ancien);
    ASSERT_EQ(TextesIncidents().size(), 1);
    EXPECT_TRUE(TextesIncidents()[0].contains("FrmMain:EnergieLit"));
    // Nothing but the cache itself is left in the folder: no temporary file survives.
    EXPECT_EQ(QDir(racine.Natif("C:\\Sons")).entryList(QDir::Files).size(), 2);
}

TEST_F(CacheEnergie, ARecordedCardFileShowsItsLevels) {
    audioengine::CardFileWriter ecrivain;
    ASSERT_TRUE(ecrivain.open(racine.Natif("C:\\Sons\\rec.s48"), 48000, nullptr));
    // One second of silence, then one second of a tone at half scale.
    std::vector<float> echantillons(2 * 96000, 0.0f);
    for (int i = 48000; i < 96000; ++i) {
        const float v = 0.5f * static_cast<float>(std::sin(i * 2 * M_PI * 440.0 / 48000.0));
        echantillons[2 * static_cast<size_t>(i)] = v;
        echantillons[2 * static_cast<size_t>(i) + 1] = v;
    }
    ASSERT_TRUE(ecrivain.write(echantillons.data(), 96000));
    ASSERT_TRUE(ecrivain.close());
    const Lecture l = Lit("C:\\Sons\\rec.s48", 2000);
    ASSERT_GE(l.n, 80);
    EXPECT_EQ(l.valeurs[5], 1);
    EXPECT_NEAR(l.valeurs[static_cast<size_t>(l.n) - 5], 50, 1);
}

// Resident memory of the process at its peak since the last reset, or now, in kB.
int64_t MemoireKo(const char* champ) {
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& ligne : statut.readAll().split('\n'))
        if (ligne.startsWith(champ))
            return ligne.mid(int(std::strlen(champ))).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// A programme of more than two hours (256 MB, its blocks silent but three): its first waveform is
// read in pieces with memory that does not grow with the sound, while the event loop runs; its levels
// are all there, the last block's too.
TEST_F(CacheEnergie, ALongSoundIsReadInPiecesWithBoundedMemoryWhileTheEventLoopRuns) {
    constexpr qint64 kOctets = 256LL * 1024 * 1024;
    constexpr int64_t kBlocs = kOctets / 768; // 349525, the rest less than half a block
    racine.EcritFichier("C:\\Sons\\programme.s48", Trame(65535, 65535));
    {
        // Holes of the file system in between: no disk is spent on them, and they read as zeros.
        QFile f(racine.Natif("C:\\Sons\\programme.s48"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(kOctets));
        for (const auto& [bloc, trame] :
             {std::pair{int64_t(200000), Trame(65535, 0)}, std::pair{kBlocs - 1, Trame(65535, 65535)}}) {
            ASSERT_TRUE(f.seek(bloc * 768));
            ASSERT_EQ(f.write(trame), 768);
        }
    }
    // The peak of resident memory set back to what is resident now.
    QFile pics(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(pics.open(QIODevice::WriteOnly));
    ASSERT_EQ(pics.write("5"), 1);
    pics.close();
    const int64_t avant = MemoireKo("VmRSS:");
    bool enLecture = true, vuPendant = false;
    QTimer::singleShot(0, [&] { vuPendant = enLecture; });
    const Lecture l = Lit("C:\\Sons\\programme.s48", int32_t(kBlocs * 24));
    enLecture = false;
    const int64_t pic = MemoireKo("VmHWM:");
    EXPECT_LT(pic - avant, 48 * 1024) << "kB at the peak beyond what was resident: the sound is 256 MB";
    EXPECT_TRUE(vuPendant) << "the event loop stood still while the sound was read";
    ASSERT_EQ(l.n, kBlocs);
    ASSERT_EQ(l.valeurs.size(), size_t(kBlocs) + 1);
    EXPECT_EQ(l.valeurs[1], 100);
    EXPECT_EQ(l.valeurs[200001], 50);
    EXPECT_EQ(l.valeurs[size_t(kBlocs)], 100);
    EXPECT_EQ(std::count(l.valeurs.begin() + 1, l.valeurs.end(), 1), kBlocs - 3);
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\programme.gpx").size(), (kBlocs + 3999) / 4000 * 4096);
}

// The cue editor's copy of an outside sound: a card file at the pipe's rate, named ".mp2".
class CopieEditeur : public CacheEnergie {
protected:
    // One second of silence, then one second of a tone at half scale, at the rate.
    void EcritCopie(const QString& son, int rate) {
        audioengine::CardFileWriter ecrivain;
        ASSERT_TRUE(ecrivain.open(racine.Natif(son), rate, nullptr));
        std::vector<float> echantillons(size_t(4 * rate), 0.0f);
        for (int i = rate; i < 2 * rate; ++i) {
            const float v = 0.5f * static_cast<float>(std::sin(i * 2 * M_PI * 440.0 / rate));
            echantillons[2 * static_cast<size_t>(i)] = v;
            echantillons[2 * static_cast<size_t>(i) + 1] = v;
        }
        ASSERT_TRUE(ecrivain.write(echantillons.data(), 2 * rate));
        ASSERT_TRUE(ecrivain.close());
    }
    static Lecture LitCopie(const QString& son, int32_t duree, bool refait) {
        Lecture l;
        EnergieLitCopie(l.n, son, duree, l.valeurs, l.abandon, refait);
        return l;
    }
};

TEST_F(CopieEditeur, ACopyIsReadFromItsFramesAtEitherRateWhateverTheAlwaysConvertOption) {
    ASSERT_FALSE(CheckToujoursConvertir);
    for (const int rate : {48000, 44100}) {
        const QString son = QStringLiteral("C:\\Sons\\copie%1.mp2").arg(rate);
        EcritCopie(son, rate);
        const Lecture l = LitCopie(son, 2000, false);
        const size_t trames = size_t(std::ceil(2.0 * rate / 1152.0));
        ASSERT_NEAR(double(l.n), double(trames), 1.0) << rate;
        EXPECT_EQ(l.valeurs[5], 1) << rate;
        EXPECT_NEAR(l.valeurs[size_t(l.n) - 5], 50, 1) << rate;
        EXPECT_TRUE(racine.Existe(CheminCacheEnergie(son))) << rate;
        EXPECT_EQ(racine.LitFichier(CheminCacheEnergie(son)).left(10), "0000002000");
    }
}

TEST_F(CopieEditeur, AStaleCacheOfTheSameLengthIsReadUnlessTheCopyWasJustMade) {
    EcritCopie("C:\\Sons\\copie.mp2", 48000);
    const QByteArray ancien =
        QByteArray("0000002000") + "0000000001" + "0000000001" + "\x07" + Espaces(3999) + Zeros(66);
    racine.EcritFichier("C:\\Sons\\copie.gpx", ancien);
    EXPECT_EQ(LitCopie("C:\\Sons\\copie.mp2", 2000, false).valeurs, (std::vector<uint8_t>{0, 7}));
    const Lecture refaite = LitCopie("C:\\Sons\\copie.mp2", 2000, true);
    ASSERT_GT(refaite.n, 80);
    EXPECT_NEAR(refaite.valeurs[size_t(refaite.n) - 5], 50, 1);
    EXPECT_NE(racine.LitFichier("C:\\Sons\\copie.gpx"), ancien);
}

// A copy at 44.1 kHz longer than a piece of the reading: its frames of 835 and 836 bytes are all found
// across the pieces, a last frame cut short is left out, and every record holds the frame count found
// at the end.
TEST_F(CopieEditeur, ALongCopysFramesAreAllReadAcrossThePiecesAndCountedInEveryRecord) {
    constexpr int kTrames = 9001;
    QByteArray son;
    for (int i = 0; i < kTrames; ++i) {
        const bool rembourre = i % 3 == 0;
        QByteArray trame(835 + (rembourre ? 1 : 0), '\x11');
        trame[0] = '\xFF';
        trame[1] = '\xFD';                                        // MPEG-1 Layer II, no CRC
        trame[2] = static_cast<char>(0xC0 | (rembourre ? 2 : 0)); // 256 kbit/s, 44.1 kHz
        const uint16_t crete = static_cast<uint16_t>(i % 101 * 65535 / 100);
        trame[trame.size() - 5] = static_cast<char>(crete >> 8);
        trame[trame.size() - 4] = static_cast<char>(crete & 0xFF);
        trame[trame.size() - 2] = static_cast<char>(crete >> 8);
        trame[trame.size() - 1] = static_cast<char>(crete & 0xFF);
        son += trame;
    }
    son += son.left(400); // a frame cut short
    racine.EcritFichier("C:\\Sons\\longue.mp2", son);
    const Lecture l = LitCopie("C:\\Sons\\longue.mp2", 235128, true);
    ASSERT_EQ(l.n, kTrames);
    for (int i = 0; i < kTrames; ++i)
        ASSERT_EQ(l.valeurs[size_t(i) + 1], std::max(1, i % 101)) << i;
    const QByteArray cache = racine.LitFichier("C:\\Sons\\longue.gpx");
    ASSERT_EQ(cache.size(), 3 * 4096);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(cache.mid(k * 4096, 30), "0000235128" + QByteArray("0000009001") +
                                               (k < 2 ? QByteArray("0000004000") : QByteArray("0000001001")))
            << k;
}

TEST_F(CopieEditeur, AFileWithoutCardFramesGetsThePlaceholderAndNoCache) {
    racine.EcritFichier("C:\\Sons\\autre.mp2", QByteArray(768 * 10, '\x11'));
    const Lecture l = LitCopie("C:\\Sons\\autre.mp2", 1000, true);
    EXPECT_FALSE(l.abandon);
    EXPECT_EQ(l.n, 42);
    for (uint8_t v : l.valeurs)
        EXPECT_LT(v, 40);
    EXPECT_FALSE(racine.Existe("C:\\Sons\\autre.gpx"));
    ASSERT_EQ(TextesIncidents().size(), 1);
    EXPECT_TRUE(TextesIncidents()[0].contains("FrmMain:EnergieLit"));
}

} // namespace
