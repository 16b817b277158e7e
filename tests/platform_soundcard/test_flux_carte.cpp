// The card's streams on the offline device: what a load, a start, a fade, a loop, a loop left, a start
// sound and a file still being recorded sound like, and what status and position the program reads.

#include "carte_test.h"
#include "platform/audioengine/card_file.h"
#include "support/impression_qt.h"

#include <QFile>
#include <QtEndian>
#include <cmath>

using sons_test::IndexDe;

namespace {

// Frames (stereo interleaved) of one output between two times, left channel.
float Gauche(const std::vector<float>& sortie, int64_t trame) {
    // `at` checks the range: a time past what was rendered throws and fails the test instead of
    // reading stray memory. Frame n sits at index 2n, its right channel at 2n + 1.
    return sortie.at(size_t(2 * trame));
}

// Number of places where the played file frame does not follow the one before, among frames carrying
// a signal, from `depuis`.
int Ruptures(const std::vector<float>& sortie, int64_t depuis) {
    // Counts a break where the file index does not grow by exactly one. A pair with an exact zero
    // is skipped, so the silence before a start and after an end adds nothing. A silent hole adds
    // nothing either, which is why a caller must also check the index at fixed output times.
    int ruptures = 0;
    for (int64_t i = depuis + 1; i < int64_t(sortie.size() / 2); ++i) {
        const float a = Gauche(sortie, i - 1), b = Gauche(sortie, i);
        if (a == 0.0f || b == 0.0f) continue;
        if (IndexDe(b) != IndexDe(a) + 1) ++ruptures;
    }
    return ruptures;
}

// A WAV file's header gives the sizes of what the file holds.
void EnTeteWavAJour(const QString& f) {
    QFile fichier(f);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray b = fichier.readAll();
    // The fixed offsets below suppose the plain 44-byte header, with `data` right after the format
    // chunk. A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_GE(b.size(), 44);
    auto mot = [&b](int at) { return qFromLittleEndian<uint32_t>(b.constData() + at); };
    // RIFF counts the bytes after its own 8-byte tag and size, and `data` those after the 44-byte
    // header: a file of 1044 bytes must read 1036 at offset 4 and 1000 at offset 40.
    EXPECT_EQ(mot(4), uint32_t(b.size() - 8));
    EXPECT_EQ(b.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(mot(40), uint32_t(b.size() - 44));
}

} // namespace

// A loaded stream reads status 2 and stays silent until its start, then status 3. The wait must
// not use up the file: output 200 ms plays file 1000 ms, so 500 ms later the position is 1500 and
// 3500 of the 5000 ms remain.
TEST_F(CarteTest, UnChargementAttendSonDepartSilencieuxPuisJoueDepuisSonPointDeDepart) {
    const int32_t h = PipeSortie();
    const QString f = Ecrit(QStringLiteral("index.wav"), sons_test::SignalIndex(Trames(5000)));
    ASSERT_NE(Charge(h, 2, f, 1000), 0);
    carte->Render(200);
    EXPECT_EQ(Statut(h, 2), 2);
    EXPECT_EQ(sons_test::Crete(Sortie(h), 2, 0, Trames(200)), 0.0f);
    // The play pipe goes first and the record pipe second, with 0 for the one not concerned;
    // recording calls pass `0, in` instead. The last number names the stream, the same as in its
    // load.
    ASSERT_NE(carte->TOOLStreamStart(h, 0, 2), 0);
    carte->Render(500);
    const auto sortie = Sortie(h);
    EXPECT_EQ(IndexDe(Gauche(sortie, Trames(200))), Trames(1000));
    EXPECT_EQ(IndexDe(Gauche(sortie, Trames(700) - 1)), Trames(1500) - 1);
    EXPECT_EQ(Statut(h, 2), 3);
    int32_t reste = 0;
    EXPECT_NEAR(Position(h, 2, &reste), 1500, 1);
    EXPECT_NEAR(reste, 3500, 1);
}

TEST_F(CarteTest, LeFonduDeFinSeTermineAuPointDeFinEtLeStatutResteFini) {
    const int32_t h = PipeSortie();
    const QString f = Ecrit(QStringLiteral("niveau.wav"), sons_test::Constant(0.5f, 3.0));
    // End at 2000 ms with a 500 ms fade, so the fade runs from 1500 to 2000 and is half-way at
    // 1750: 0.5 falls to 0.25. The file lasts 3 s, so the silence after 2000 comes from the end
    // point and not from a lack of sound.
    ASSERT_NE(Charge(h, 1, f, 0, 2000, 0, 0, 0, 500), 0);
    ASSERT_NE(carte->TOOLStreamStart(h, 0, 1), 0);
    carte->Render(2500);
    const auto s = Sortie(h);
    EXPECT_NEAR(Gauche(s, Trames(1400)), 0.5f, 1e-4);
    EXPECT_NEAR(Gauche(s, Trames(1750)), 0.25f, 0.01);
    EXPECT_LT(Gauche(s, Trames(2000) - 1), 0.01f);
    EXPECT_EQ(sons_test::Crete(s, 2, Trames(2000), Trames(400)), 0.0f);
    // Pending Qt events are delivered before the status is read, so the 1 checked here is what
    // remains after them.
    QCoreApplication::processEvents();
    EXPECT_EQ(Statut(h, 1), 1);
    EXPECT_NE(carte->TOOLStreamStop(h, 0, 1, 0), 0); // already over: still done
    EXPECT_EQ(Statut(h, 1), 1);
    // A new load on the same stream replaces the finished state with 2, waiting for a start.
    ASSERT_NE(Charge(h, 1, f, 0), 0);
    EXPECT_EQ(Statut(h, 1), 2);
}

TEST_F(CarteTest, UneBoucleRejoueSaPlagePourToujours) {
    const int32_t h = PipeSortie();
    const QString f = Ecrit(QStringLiteral("index.wav"), sons_test::SignalIndex(Trames(5000)));
    // With -1 as the count the loop has no last pass, and it returns to 1000 ms, the start point.
    // Output time t therefore plays file time 1000 + (t mod 1000): 3250 gives 1250.
    ASSERT_NE(Charge(h, 1, f, 1000, 2000, -1, 1000), 0);
    ASSERT_NE(carte->TOOLStreamStart(h, 0, 1), 0);
    carte->Render(3500);
    const auto s = Sortie(h);
    EXPECT_EQ(IndexDe(Gauche(s, Trames(1500))), Trames(1500)); // second pass, half-way
    EXPECT_EQ(IndexDe(Gauche(s, Trames(3250))), Trames(1250)); // fourth pass
    EXPECT_EQ(Statut(h, 1), 3);
}

// Two passes of 1000 ms fill the output up to 2000, and the rest of the file follows from its own
// 2000 ms. From the second pass on, output time and file time are thus equal, which is what the
// checks at 2000 and 4999 rely on; they also catch a silent hole, which `Ruptures` does not count.
TEST_F(CarteTest, UneBoucleQuitteeJoueLaSuiteJusquALaFinSansTrou) {
    const int32_t h = PipeSortie();
    const QString f = Ecrit(QStringLiteral("index.wav"), sons_test::SignalIndex(Trames(5000)));
    ASSERT_NE(Charge(h, 4, f, 1000, 2000, -1, 1000), 0);
    ASSERT_NE(carte->TOOLStreamStart(h, 0, 4), 0);
    carte->Render(1300); // in the second pass
    int32_t a = 0, b = 0;
    // Both calls come while the second pass still sounds, before output 2000: the first lets the
    // loop end with this pass, the second gives the same stream its continuation from file 2000
    // ms.
    ASSERT_NE(carte->TOOLPlayChangeLoop(h, 4, a, b), 0);
    ASSERT_NE(carte->TOOLPlayFile(h, 4, f, 2, 0, 0, 0, 10, 2000, 0, 0, 0, 0, 0, 0.0f, 1), 0);
    carte->Render(4500);
    const auto s = Sortie(h);
    // The second pass ends at the loop's end and the sound goes straight on: one wrap only (the first).
    EXPECT_EQ(Ruptures(s, 0), 1);
    EXPECT_EQ(IndexDe(Gauche(s, Trames(2000))), Trames(2000));
    EXPECT_EQ(IndexDe(Gauche(s, Trames(4999))), Trames(4999));
    QCoreApplication::processEvents();
    EXPECT_EQ(Statut(h, 4), 1);
}

TEST_F(CarteTest, UneBoucleQuitteeSansSuiteSArreteALaFinDeSonPassage) {
    const int32_t h = PipeSortie();
    const QString f = Ecrit(QStringLiteral("index.wav"), sons_test::SignalIndex(Trames(5000)));
    // The loop returns to 500 ms and not to the start: the first pass lasts 1000 ms, the next ones
    // 500. Left at output 1200, the loop ends at 1500 on the last frame before file 1000 ms,
    // though the file goes on to 5000.
    ASSERT_NE(Charge(h, 1, f, 0, 1000, -1, 500), 0);
    ASSERT_NE(carte->TOOLStreamStart(h, 0, 1), 0);
    carte->Render(1200); // 200 ms into the second pass
    int32_t a = 0, b = 0;
    ASSERT_NE(carte->TOOLPlayChangeLoop(h, 1, a, b), 0);
    carte->Render(1000);
    const auto s = Sortie(h);
    EXPECT_EQ(IndexDe(Gauche(s, Trames(1500) - 1)), Trames(1000) - 1);
    EXPECT_EQ(sons_test::Crete(s, 2, Trames(1500), Trames(500)), 0.0f);
    EXPECT_EQ(Statut(h, 1), 1);
}

TEST_F(CarteTest, LeSonDeDemarrageJoueQuandLePipeDemarre) {
    const int32_t h = PipeSortie();
    const QString f = Ecrit(QStringLiteral("init.wav"), sons_test::Constant(0.5f, 1.0));
    // The last 0 ties the sound to the pipe's start: no TOOLStreamStart is called in this test,
    // and TOOLPipeStart alone makes it heard.
    ASSERT_NE(Charge(h, 1, f, 0, 0, 0, 0, 0, 0, 0), 0);
    carte->Render(100);
    EXPECT_EQ(sons_test::Crete(Sortie(h), 2, 0, Trames(100)), 0.0f);
    ASSERT_NE(carte->TOOLPipeStart(h, 0), 0);
    carte->Render(100);
    EXPECT_NEAR(sons_test::Crete(Sortie(h), 2, Trames(100), Trames(100)), 0.5f, 1e-4);
}

TEST_F(CarteTest, UnArretAvecFonduDescendPuisLeStatutLitFiniJusquAuRechargement) {
    const int32_t h = PipeSortie();
    const QString f = Ecrit(QStringLiteral("niveau.wav"), sons_test::Constant(0.5f, 5.0));
    ASSERT_NE(Charge(h, 1, f, 0), 0);
    ASSERT_NE(carte->TOOLStreamStart(h, 0, 1), 0);
    carte->Render(500);
    // Stopped at 500 ms with a 400 ms fade: half the level, 0.25, at 700 and silence from 900. The
    // status keeps reading 3 during the fade and turns to 1 after it.
    ASSERT_NE(carte->TOOLStreamStop(h, 0, 1, 400), 0);
    EXPECT_EQ(Statut(h, 1), 3); // fading
    carte->Render(600);
    const auto s = Sortie(h);
    EXPECT_NEAR(Gauche(s, Trames(700)), 0.25f, 0.01);
    EXPECT_EQ(sons_test::Crete(s, 2, Trames(900), Trames(200)), 0.0f);
    QCoreApplication::processEvents();
    EXPECT_EQ(Statut(h, 1), 1);
    carte->Render(300);
    EXPECT_EQ(Statut(h, 1), 1);
}

TEST_F(CarteTest, LaPositionEstCelleDuFichierSousUnChangementDeTempo) {
    const int32_t h = PipeSortie();
    const QString f = Ecrit(QStringLiteral("index.wav"), sons_test::SignalIndex(Trames(8000)));
    ASSERT_NE(carte->TOOLPipeSetStretch(h, 1.2f), 0);
    ASSERT_NE(Charge(h, 1, f, 0), 0);
    ASSERT_NE(carte->TOOLStreamStart(h, 0, 1), 0);
    carte->Render(2000);
    // The position counts file time, not output time: 2000 ms rendered at 1.2 consume 2400 ms of
    // the file.
    EXPECT_NEAR(Position(h, 1), 2400, 40);
    // A ratio out of range is refused with 0, and the reason is then read through
    // TOOLGetLastError.
    EXPECT_EQ(carte->TOOLPipeSetStretch(h, 3.0f), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), soundcard::CodesCarte::ParametreInvalide);
}

// A record file of each kind: the card's own file, and a 16-bit WAV.
struct FichierEnregistre {
    const char* nom;
    // 64 for the card's own file, 16 for the WAV. The tests tell the two kinds apart by this
    // field.
    int16_t compression;
    int16_t typeFichier;
    int16_t layer;
};

// Runs each recording test once per kind of file, with input held in memory: `Enregistre` opens
// the recording, `Ajoute` queues sound, and `pumpRecording` makes the card take it and write it.
class EnregistrementCarteTest : public CarteTest, public ::testing::WithParamInterface<FichierEnregistre> {
protected:
    void SetUp() override {
        CarteTest::SetUp();
        // The record input: what the test puts in `entree`.
        carte->setRecordSource([this](float* dst, int max) {
            // `max` and the returned count are in frames, while `entree` holds two floats per
            // frame. An empty queue returns 0, which means nothing for now: the recording goes on
            // and a later `Ajoute` feeds it.
            const int n = std::min<int>(max, int(entree.size() / 2));
            std::copy(entree.begin(), entree.begin() + 2 * n, dst);
            // What was handed over leaves the queue, or the next call would record it twice.
            entree.erase(entree.begin(), entree.begin() + 2 * n);
            return n;
        });
    }
    void Ajoute(double secondes) {
        // Whole seconds of 1000 Hz hold whole periods, so successive additions join without a jump
        // in the wave.
        const auto s = sons_test::Sinus(1000, secondes, 0.5);
        entree.insert(entree.end(), s.samples.begin(), s.samples.end());
    }
    // Starts recording into the file of the test's kind; the record pipe's handle.
    int32_t Enregistre(const QString& f) {
        const int32_t in = PipeEntree();
        // EXPECT and not ASSERT in this helper: a GoogleTest ASSERT returns without a value, which
        // a function returning the handle cannot do.
        EXPECT_NE(carte->TOOLStreamSetRecordFormatEx(in, 1, 0, GetParam().compression, GetParam().typeFichier,
                                                     GetParam().layer, 256, 1, 0, 48000, 24576, 0),
                  0);
        // Mode 1 starts the file afresh, and condition 0 lets the recording begin with the pipe.
        EXPECT_NE(carte->TOOLRecordFile(in, 1, f, 1, 0, 0, 0), 0);
        EXPECT_NE(carte->TOOLPipeStart(0, in), 0);
        EXPECT_NE(carte->TOOLStreamStart(0, in, 1), 0);
        return in;
    }
    std::vector<float> entree;
};

// The player is given a file with 3 s in it and must go past that length as it grows. The tone
// checked at 4000 ms can come only from the second 3 s. After 5000 ms rendered out of 6000
// recorded, the stream still plays.
TEST_P(EnregistrementCarteTest, UnFichierEnCoursDEnregistrementSeJoueAMesureQuIlGrandit) {
    const QString f = dossier.filePath(QString::fromLatin1(GetParam().nom));
    const int32_t in = Enregistre(f);
    const int32_t h = PipeSortie();
    int16_t etat = 0;
    ASSERT_NE(carte->TOOLStreamGetStatus(in, 1, 1, etat), 0);
    // Already 3 although no sound has been queued yet: an open recording counts as running.
    EXPECT_EQ(etat, 3);
    Ajoute(3.0);
    carte->pumpRecording();

    ASSERT_NE(carte->TOOLPlayFileRecording(h, 1, f, 10, 0, 0, 0.0f), 0);
    ASSERT_NE(carte->TOOLStreamStart(h, 0, 1), 0);
    carte->Render(2000);
    Ajoute(3.0);
    carte->pumpRecording();
    horloge.advanceMs(200);
    carte->Render(3000);
    const auto s = Sortie(h);
    EXPECT_NEAR(sons_test::Frequence(s, 2, 48000, Trames(4000), Trames(500)), 1000.0, 5.0);
    EXPECT_EQ(Statut(h, 1), 3);

    ASSERT_NE(carte->TOOLStreamStop(0, in, 1, 0), 0); // the recording ends
    horloge.advanceMs(200);
    carte->Render(2000);
    QCoreApplication::processEvents();
    EXPECT_EQ(Statut(h, 1), 1);
    // The sound recorded but not yet played when the recording stopped must still be heard: output
    // 5200 to 5500 lies after the stop and before the file's end at 6000.
    EXPECT_GT(sons_test::Crete(Sortie(h), 2, Trames(5200), Trames(300)), 0.3f);
}

TEST_P(EnregistrementCarteTest, UnLecteurQuelconqueLitCeQuiEstEnregistreAvantLaFin) {
    const QString f = dossier.filePath(QString::fromLatin1(GetParam().nom));
    const int32_t in = Enregistre(f);
    // `attendu` is the total length so far: 2 s are added, then 3 more to reach 5.
    for (const double attendu : {2.0, 5.0}) {
        Ajoute(attendu == 2.0 ? 2.0 : 3.0);
        carte->pumpRecording();
        // Still recording: another program decodes what is there.
        const auto lu = sons_test::DecodeFfmpeg(f);
        EXPECT_NEAR(double(lu.samples.size()) / 2 / 48000, attendu, 0.1) << attendu;
        // The window ends 100 ms before the expected end, as much as the length may fall short:
        // for 2 s it covers 1400 to 1900 ms.
        EXPECT_NEAR(sons_test::Frequence(lu.samples, 2, 48000, Trames(attendu * 1000 - 600), Trames(500)),
                    1000.0, 5.0);
        // Checked during the recording, so the header's sizes must follow the data after each pump
        // and not wait for the stop.
        if (GetParam().compression != 64) EnTeteWavAJour(f);
    }
    ASSERT_NE(carte->TOOLStreamStop(0, in, 1, 0), 0);
    EXPECT_NEAR(double(sons_test::DecodeFfmpeg(f).samples.size()) / 2 / 48000, 5.0, 0.1);
}

// GoogleTest needs a distinct name for each value. Everything but 64 is named "Wav" here, so a
// third kind needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Fichiers, EnregistrementCarteTest,
                         ::testing::Values(FichierEnregistre{"enregistrement.s48", 64, 0, 2},
                                           FichierEnregistre{"enregistrement.wav", 16, 1, 1}),
                         [](const auto& info) { return info.param.compression == 64 ? "Carte" : "Wav"; });

TEST_F(CarteTest, SansSourceDonneeLePipeDEnregistrementPrendLEntreeNommeeParLeProfil) {
    soundcard::CardProfile profil = soundcard::defaultCardProfile();
    profil.inputDevice = QStringLiteral("Null input (test tone)");
    // The card is started with the profile before the pipe is opened, so that the handle belongs
    // to this start.
    Demarre(profil);
    const int32_t in = PipeEntree();
    const QString f = dossier.filePath(QStringLiteral("entree.s48"));
    ASSERT_NE(carte->TOOLStreamSetRecordFormatEx(in, 1, 0, 64, 0, 2, 256, 1, 0, 48000, 24576, 0), 0);
    ASSERT_NE(carte->TOOLRecordFile(in, 1, f, 1, 0, 0, 0), 0);
    ASSERT_NE(carte->TOOLPipeStart(0, in), 0);
    ASSERT_NE(carte->TOOLStreamStart(0, in, 1), 0);
    for (int i = 0; i < 10; ++i) {
        horloge.advanceMs(200);
        carte->pumpRecording();
    }
    ASSERT_NE(carte->TOOLPipeStop(0, in), 0);
    const auto lu = sons_test::DecodeFfmpeg(f);
    // Ten steps of 200 ms give 2 s. MPEG frames last 24 ms, so 84 of them, 2.016 s, are needed to
    // hold it; the tolerance leaves room for that.
    EXPECT_NEAR(double(lu.samples.size()) / 2 / 48000, 2.0, 0.05);
    EXPECT_NEAR(sons_test::Frequence(lu.samples, 2, 48000, Trames(500), Trames(1000)), 1000.0, 3.0);
}

TEST_F(CarteTest, SansEntreeLeDemarrageEstRefuseEtJournalise) {
    soundcard::CardProfile profil = soundcard::defaultCardProfile();
    profil.inputDevice.clear();
    Demarre(profil);
    const int32_t in = PipeEntree();
    QStringList journal;
    // Set after the start and the pipe's opening, so that the single line expected below comes
    // from the refused TOOLPipeStart.
    carte->setLog([&journal](const QString& t) { journal << t; });
    EXPECT_EQ(carte->TOOLPipeStart(0, in), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), soundcard::CodesCarte::AucuneSortieLibre);
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal[0].contains(QStringLiteral("no input"))) << journal[0].toStdString();
}

// An input the list lacks is never replaced by whatever stands at its old place: the record pipe
// records from the null input, with a line naming both, and looks for the input again at its next
// start.
TEST_F(CarteTest, UneEntreeAbsenteEnregistreLEntreeNulleEtLeDit) {
    soundcard::CardProfile profil = soundcard::defaultCardProfile();
    profil.inputDevice = QStringLiteral("ALSA: absente");
    Demarre(profil);
    const int32_t in = PipeEntree();
    QStringList journal;
    carte->setLog([&journal](const QString& t) { journal << t; });
    // Unlike an empty input name, which refuses the start, a name that is not in the list lets the
    // pipe start.
    EXPECT_NE(carte->TOOLPipeStart(0, in), 0);
    // Filtered by word, since other lines may be logged; exactly one must report the missing
    // input, and the ASSERT protects the `[0]` that follows.
    ASSERT_EQ(journal.filter(QStringLiteral("missing")).size(), 1) << journal.join('\n').toStdString();
    EXPECT_TRUE(journal.filter(QStringLiteral("missing"))[0].startsWith(
        QStringLiteral(
            "Err: card record pipe %1: its input \"ALSA: absente\" is missing from the input list: "
            "it records from \"Null input (test tone)\" until it is there")
            .arg(in)))
        << journal.join('\n').toStdString();
    EXPECT_NE(carte->TOOLPipeStop(0, in), 0);
}
