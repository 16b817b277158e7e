// The engine plays what it is asked, to the frame: start and end points, loop ranges, triggers,
// pause, gain, and the events that follow.

#include "moteur_test.h"

#include <QFile>
#include <random>

using audioengine::PlayPlan;
using audioengine::StreamEvent;
using audioengine::StreamStatus;
using sons_test::IndexDe;

// Frames of the output whose index differs from the expected one.
static int64_t EcartsLecture(const std::vector<float>& out, int64_t debutSortie, int64_t premierIndex,
                             int64_t n) {
    int64_t ecarts = 0;
    for (int64_t i = 0; i < n; ++i)
        if (IndexDe(out[size_t(2 * (debutSortie + i))]) != premierIndex + i) ++ecarts;
    return ecarts;
}

TEST_F(MoteurTest, DemarreAuPointDeDepartEtSArreteAuPointDeFin) {
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 5));
    QString erreur;
    ASSERT_TRUE(Flux().load(f, &erreur)) << erreur.toStdString();
    EXPECT_EQ(Flux().status(), StreamStatus::Loaded);
    EXPECT_EQ(Flux().duration(), 48000 * 5);
    const int64_t debut = 72000, fin = 72000 + 60000;
    ASSERT_TRUE(Flux().prepare({debut, fin}));
    ASSERT_TRUE(Flux().play(false));
    device->render(48000 * 2);
    const auto out = Sortie();
    EXPECT_EQ(IndexDe(out[0]), debut);
    EXPECT_EQ(EcartsLecture(out, 0, debut, fin - debut), 0);
    EXPECT_EQ(sons_test::Crete(out, 2, fin - debut, 48000 * 2 - (fin - debut)), 0.0f);
    EXPECT_EQ(Flux().status(), StreamStatus::Ended);
    EXPECT_TRUE(evenements.empty()) << "events wait for the event loop";
    Traite();
    ASSERT_EQ(Evenements(StreamEvent::Done).size(), 1u);
    EXPECT_EQ(Evenements(StreamEvent::Done)[0].deviceFrame, fin - debut);
    EXPECT_EQ(Evenements(StreamEvent::Done)[0].filePos, fin);
}

TEST_F(MoteurTest, UnDemarrageApresChargementJoueLaPremiereTrameSansAttendre) {
    Demarre(0); // no decoder worker: only what the load decoded can play
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 3));
    ASSERT_TRUE(Flux().load(f, nullptr));
    device->setBlocking(false);
    Flux().play(false);
    const int64_t charge = Trames(audioengine::Voice::kFirstDecodeMs);
    device->render(charge);
    EXPECT_EQ(EcartsLecture(Sortie(), 0, 0, charge), 0);
    EXPECT_EQ(Flux().underruns(), 0u);
}

TEST_F(MoteurTest, UneBoucleRepeteSaPlageExactement) {
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
    ASSERT_TRUE(Flux().load(f, nullptr));
    const int64_t a = 30000, b = 30000 + 7000;
    PlayPlan boucle;
    boucle.from = a;
    boucle.to = b;
    boucle.loop = true;
    ASSERT_TRUE(Flux().prepare(boucle));
    Flux().play(false);
    const int64_t longueur = b - a, total = longueur * 7 / 2;
    device->render(total);
    const auto out = Sortie();
    int64_t ecarts = 0;
    for (int64_t i = 0; i < total; ++i)
        if (IndexDe(out[size_t(2 * i)]) != a + i % longueur) ++ecarts;
    EXPECT_EQ(ecarts, 0);
    Traite();
    const auto passes = Evenements(StreamEvent::LoopDone);
    ASSERT_EQ(passes.size(), 3u);
    for (size_t k = 0; k < passes.size(); ++k)
        EXPECT_EQ(passes[k].deviceFrame, longueur * int64_t(k + 1));
    EXPECT_TRUE(Evenements(StreamEvent::Done).empty());
    EXPECT_EQ(Flux().status(), StreamStatus::Playing);
}

// With no decoder worker, an offline render decodes in place, a little at a time, once the second the
// load decoded is played: every frame comes in its order, to the end of the file and through the wraps
// of a loop whose length is no multiple of what is decoded at once.
TEST_F(MoteurTest, SansDecodeurLeRenduDecodeSurPlaceSansPerdreUneTrame) {
    Demarre(0, 256);
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
    ASSERT_TRUE(Flux().load(f, nullptr));
    ASSERT_TRUE(Flux().play(false));
    device->render(48000 * 4 + 1000);
    EXPECT_EQ(EcartsLecture(Sortie(), 0, 0, 48000 * 4), 0);
    EXPECT_EQ(Flux().status(), StreamStatus::Ended);
    EXPECT_EQ(Flux().underruns(), 0u);

    const int64_t deja = 48000 * 4 + 1000, a = 100000, longueur = 30001;
    PlayPlan boucle;
    boucle.from = a;
    boucle.to = a + longueur;
    boucle.loop = true;
    ASSERT_TRUE(Flux().prepare(boucle));
    ASSERT_TRUE(Flux().play(false));
    device->render(longueur * 3);
    const auto out = Sortie();
    int64_t ecarts = 0;
    for (int64_t i = 0; i < longueur * 3; ++i)
        if (IndexDe(out[size_t(2 * (deja + i))]) != a + i % longueur) ++ecarts;
    EXPECT_EQ(ecarts, 0);
    EXPECT_EQ(Flux().underruns(), 0u);
}

TEST_F(MoteurTest, UneBouclePeutCommencerApresLeDebutDeLaLecture) {
    // The card's loads: play from 1000 ms, then loop 2000..3000 ms.
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
    ASSERT_TRUE(Flux().load(f, nullptr));
    PlayPlan s;
    s.from = 48000;
    s.to = 144000;
    s.loop = true;
    s.loopStart = 96000;
    ASSERT_TRUE(Flux().prepare(s));
    Flux().play(false);
    device->render(96000 + 48000 + 10);
    const auto out = Sortie();
    EXPECT_EQ(EcartsLecture(out, 0, 48000, 96000), 0);
    EXPECT_EQ(EcartsLecture(out, 96000, 96000, 48000), 0);
    EXPECT_EQ(IndexDe(out[size_t(2 * 144000)]), 96000);
}

TEST_F(MoteurTest, UnDeclencheurPartASaPositionALaTramePres) {
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
    ASSERT_TRUE(Flux().load(f, nullptr));
    ASSERT_TRUE(Flux().seek(24000));
    Flux().play(false);
    Flux().setTrigger(2, 90001);
    Flux().setTrigger(5, 130000);
    device->render(48000 * 3);
    Traite();
    const auto d = Evenements(StreamEvent::Trigger);
    ASSERT_EQ(d.size(), 2u);
    const auto out = Sortie();
    EXPECT_EQ(d[0].value, 2);
    EXPECT_EQ(d[0].filePos, 90001);
    EXPECT_EQ(IndexDe(out[size_t(2 * d[0].deviceFrame)]), 90001);
    EXPECT_EQ(d[1].value, 5);
    EXPECT_EQ(IndexDe(out[size_t(2 * d[1].deviceFrame)]), 130000);
}

TEST_F(MoteurTest, UnDeclencheurDerriereLaLectureNePartPas) {
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
    ASSERT_TRUE(Flux().load(f, nullptr));
    Flux().play(false);
    device->render(48000);
    Flux().setTrigger(1, 24000);       // passed half a second ago: a re-set trigger must not fire again
    Flux().setTrigger(3, 48000 + 100); // just ahead
    device->render(48000);
    Traite();
    const auto d = Evenements(StreamEvent::Trigger);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].value, 3);
}

TEST_F(MoteurTest, UnDeclencheurPoseJusteApresLeDemarragePartMemeSiDepasse) {
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 2));
    ASSERT_TRUE(Flux().load(f, nullptr));
    Flux().play(false);
    device->render(4800); // 100 ms played before the program set the triggers
    Flux().setTrigger(0, 2400);
    device->render(128);
    Traite();
    ASSERT_EQ(Evenements(StreamEvent::Trigger).size(), 1u);
    EXPECT_EQ(Evenements(StreamEvent::Trigger)[0].deviceFrame, 4800);
}

TEST_F(MoteurTest, UnDeclencheurRemisALaMemePlaceApresAvoirSonneNeResonnePas) {
    // A tempo change takes every trigger off and sets it again, rounded to the ms in played time.
    Demarre();
    ASSERT_TRUE(Flux().load(Ecrit("index.wav", sons_test::SignalIndex(48000 * 2)), nullptr));
    Flux().play(false);
    Flux().setTrigger(1, 4800);
    Flux().setTrigger(2, 24000);
    device->render(9600);
    Flux().clearTrigger(1);
    Flux().setTrigger(1, 4800 + 30); // the same cue point, rounded
    Flux().clearTrigger(2);
    Flux().setTrigger(2, 24000 + 30); // not reached yet: it still fires
    device->render(48000);
    Traite();
    const auto d = Evenements(StreamEvent::Trigger);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].value, 1);
    EXPECT_EQ(d[1].value, 2);
    EXPECT_EQ(d[1].deviceFrame, 24030);
}

TEST_F(MoteurTest, UneBoucleTresCourteNePerdAucunEvenement) {
    Demarre();
    ASSERT_TRUE(Flux().load(Ecrit("index.wav", sons_test::SignalIndex(48000)), nullptr));
    PlayPlan boucle;
    boucle.from = 1000;
    boucle.to = 1000 + 96; // 2 ms
    boucle.loop = true;
    ASSERT_TRUE(Flux().prepare(boucle));
    Flux().play(false);
    device->render(96 * 3000);
    Traite();
    EXPECT_EQ(Evenements(StreamEvent::LoopDone).size(), 2999u);
    EXPECT_EQ(pipe->droppedEvents(), 0u);
}

// A loop shorter than a millisecond fills the ring's markers long before its frames: the stream then
// stops asking the decoder workers for more until the render has taken some, rather than keeping a
// worker going round for nothing, and every pass still plays exactly.
TEST_F(MoteurTest, UneBoucleDontLesMarquesSontPleinesNeFaitPasTournerLeDecodeurAVide) {
    Demarre(0); // no worker: the test fills as a worker would
    ASSERT_TRUE(Flux().load(Ecrit("index.wav", sons_test::SignalIndex(48000)), nullptr));
    const int64_t a = 1000, longueur = 40;
    PlayPlan boucle;
    boucle.from = a;
    boucle.to = a + longueur;
    boucle.loop = true;
    ASSERT_TRUE(Flux().prepare(boucle));
    Flux().play(false);
    device->render(128);
    int tours = 0;
    while (Flux().wantsFill() && tours < 1000) {
        ASSERT_TRUE(Flux().fillSome());
        ++tours;
    }
    EXPECT_FALSE(Flux().wantsFill()) << "still asking after " << tours << " chunks";
    device->render(longueur * 3000);
    Traite();
    const auto out = Sortie();
    int64_t ecarts = 0;
    for (int64_t i = 0; i < 128 + longueur * 3000; ++i)
        if (IndexDe(out[size_t(2 * i)]) != a + i % longueur) ++ecarts;
    EXPECT_EQ(ecarts, 0);
    EXPECT_EQ(Flux().underruns(), 0u);
}

TEST_F(MoteurTest, LesEvenementsArriventDansLOrdreApresLAppel) {
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(24000));
    ASSERT_TRUE(Flux().load(f, nullptr));
    Flux().setTrigger(4, 12000);
    Flux().play(false);
    device->render(48000);
    EXPECT_TRUE(evenements.empty());
    Traite();
    ASSERT_EQ(evenements.size(), 2u);
    EXPECT_EQ(evenements[0].kind, StreamEvent::Trigger);
    EXPECT_EQ(evenements[1].kind, StreamEvent::Done);
}

TEST_F(MoteurTest, LaPauseFigeLaPositionEtLaRepriseRepartDeLa) {
    Demarre();
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 4));
    ASSERT_TRUE(Flux().load(f, nullptr));
    Flux().play(false);
    device->render(48000);
    ASSERT_TRUE(Flux().pause());
    EXPECT_EQ(Flux().status(), StreamStatus::Paused);
    device->render(48000);
    const int64_t figee = Flux().position();
    device->render(48000);
    EXPECT_EQ(Flux().position(), figee);
    const auto out = Sortie();
    // A 5 ms ramp, then silence.
    EXPECT_EQ(sons_test::Crete(out, 2, 48000 + 240, 48000 * 2 - 240), 0.0f);
    EXPECT_GT(std::fabs(out[size_t(2 * (48000 + 100))]), 0.0f);
    ASSERT_TRUE(Flux().resume());
    device->render(48000);
    const auto apres = Sortie();
    // After the ramp back in, the frames follow on from where the sound went quiet.
    EXPECT_EQ(IndexDe(apres[size_t(2 * (48000 * 3 + 1000))]), figee + 1000);
}

TEST_F(MoteurTest, LeGainEnDecibelsEtSaRampe) {
    Demarre();
    const QString f = Ecrit("c.wav", sons_test::Constant(0.5f, 3));
    ASSERT_TRUE(Flux().load(f, nullptr));
    Flux().setGainDb(-6.0206f, 0);
    Flux().play(false);
    device->render(4800);
    EXPECT_NEAR(Sortie()[100], 0.25f, 1e-4);
    Flux().setGainDb(0.0f, Trames(10)); // a short linear ramp, no click
    device->render(4800);
    const auto out = Sortie();
    EXPECT_NEAR(out[size_t(2 * (4800 + 240))], 0.375f, 2e-3);
    EXPECT_NEAR(out[size_t(2 * (4800 + 600))], 0.5f, 1e-4);
}

TEST_F(MoteurTest, UnArretSansFondueCoupeAussitot) {
    Demarre();
    const QString f = Ecrit("c.wav", sons_test::Constant(0.5f, 3));
    ASSERT_TRUE(Flux().load(f, nullptr));
    Flux().play(false);
    device->render(4800);
    EXPECT_EQ(Flux().stop(0), audioengine::Voice::StopResult::Stopped);
    EXPECT_EQ(Flux().status(), StreamStatus::Stopped);
    device->render(4800);
    EXPECT_EQ(sons_test::Crete(Sortie(), 2, 4800, 4800), 0.0f);
    EXPECT_EQ(Flux().stop(0), audioengine::Voice::StopResult::NotPlaying);
    Traite();
    EXPECT_TRUE(evenements.empty());
}

TEST_F(MoteurTest, UnFichierAbsentOuAbimeNeSeChargePas) {
    Demarre();
    QString erreur;
    EXPECT_FALSE(Flux().load(Fichier("absent.wav"), &erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_EQ(Flux().status(), StreamStatus::Empty);
    QFile abime(Fichier("abime.mp3"));
    ASSERT_TRUE(abime.open(QIODevice::WriteOnly));
    abime.write(QByteArray(5000, '\x5a'));
    abime.close();
    EXPECT_FALSE(Flux().load(Fichier("abime.mp3"), &erreur));
    EXPECT_FALSE(Flux().play());
}

TEST_F(MoteurTest, UneDureeAnnonceeFausseEstCorrigeeEnFinDeDecodage) {
    // A variable-rate MP3 without its table of contents: the length is guessed from the first frame's
    // bit rate (silence, so very low) until the decoder reaches the end.
    Demarre(0); // decoded here, by the render, so the event's moment does not depend on a worker
    const QString wav = Fichier("source.wav");
    ASSERT_TRUE(sons_test::EcritWav16(wav, sons_test::Salve(4, 1.0, 3.0)));
    const QString f = Fichier("vbr.mp3");
    ASSERT_TRUE(sons_test::ConvertitFfmpeg(wav, f, {"-c:a", "libmp3lame", "-q:a", "0", "-write_xing", "0"}));
    ASSERT_TRUE(Flux().load(f, nullptr));
    const double annonce = engine->framesToMs(Flux().duration());
    EXPECT_GT(std::fabs(annonce - 4000.0), 200.0);
    Flux().play(false);
    device->render(48000 * 6);
    Traite();
    const auto d = Evenements(StreamEvent::DurationChanged);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(engine->framesToMs(d[0].filePos), 4000.0, 60.0); // with the encoder's delay and padding
    EXPECT_EQ(Flux().duration(), d[0].filePos);
    ASSERT_EQ(Evenements(StreamEvent::Done).size(), 1u);
    EXPECT_EQ(Evenements(StreamEvent::Done)[0].deviceFrame, d[0].filePos);
}

TEST_F(MoteurTest, UnFluxQuiManqueDeDonneesCompteUnSousRemplissage) {
    Demarre(0);
    const QString f = Ecrit("c.wav", sons_test::Constant(0.5f, 4));
    ASSERT_TRUE(Flux().load(f, nullptr));
    device->setBlocking(false); // as on a real device whose decoder fell behind
    Flux().play(false);
    device->render(48000 * 2);
    EXPECT_EQ(Flux().underruns(), 1u);
    Traite();
    ASSERT_EQ(Evenements(StreamEvent::Underrun).size(), 1u);
    // Where what the load decoded runs out.
    EXPECT_EQ(Evenements(StreamEvent::Underrun)[0].deviceFrame, Trames(audioengine::Voice::kFirstDecodeMs));
    EXPECT_EQ(Flux().status(), StreamStatus::Playing);
}

namespace {
struct JournalMoteur : audioengine::LogSink {
    void write(audioengine::LogLevel, const QString& texte) override { lignes.append(texte); }
    QStringList lignes;
};
} // namespace

TEST_F(MoteurTest, LesSousRemplissagesSontRapportesUneFois) {
    JournalMoteur journal;
    audioengine::EngineOptions o;
    o.realDevices = false;
    o.decoderThreads = 0;
    o.log = &journal;
    engine = std::make_unique<audioengine::Engine>(o);
    device = std::make_unique<audioengine::OfflineDevice>(*engine, 128);
    pipe = std::make_unique<audioengine::Mixer>(*engine, 2, QStringLiteral("Pipe 3"));
    device->attach(pipe.get());
    device->setBlocking(false);
    ASSERT_TRUE(Flux().load(Ecrit("c.wav", sons_test::Constant(0.5f, 4)), nullptr));
    Flux().play(false);
    device->render(48000 * 2);
    engine->reportUnderruns();
    engine->reportUnderruns();
    EXPECT_EQ(journal.lignes, QStringList({"Audio underrun on Pipe 3: 1 so far (decoding fell behind)"}));
}

TEST_F(MoteurTest, LeDispositifHorsLigneEcritAussiUnFichierWav) {
    Demarre();
    pipe->setLevelDb(0, 0);
    device->detach(pipe.get());
    const QString sortie = Fichier("sortie.wav");
    ASSERT_TRUE(device->attach(pipe.get(), sortie));
    ASSERT_TRUE(Flux().load(Ecrit("index.wav", sons_test::SignalIndex(4800)), nullptr));
    Flux().play(false);
    device->render(9600);
    device->detach(pipe.get());
    QFile f(sortie);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    ASSERT_EQ(octets.size(), 44 + 9600 * 2 * 4);
    const auto* echantillons = reinterpret_cast<const float*>(octets.constData() + 44);
    EXPECT_EQ(IndexDe(echantillons[2 * 4799]), 4799);
    EXPECT_EQ(echantillons[2 * 4800], 0.0f);
}

TEST_F(MoteurTest, LeNiveauDeSortieEtLesCretes) {
    Demarre();
    const QString f = Ecrit("c.wav", sons_test::Constant(0.5f, 2));
    ASSERT_TRUE(Flux().load(f, nullptr));
    pipe->setLevelDb(-6.0206f, -120.0f);
    Flux().play(false);
    device->render(4800);
    const auto out = Sortie();
    EXPECT_NEAR(out[size_t(2 * 4000)], 0.25f, 1e-4);
    EXPECT_EQ(out[size_t(2 * 4000 + 1)], 0.0f);
    const auto [l, r] = pipe->takePeaks();
    EXPECT_NEAR(l, 0.5f, 2e-3); // the first frames, before the level's ramp
    EXPECT_LT(r, 0.5f);
    const auto [sl, sr] = Flux().takePeaks();
    EXPECT_NEAR(sl, 0.5f, 1e-4);
    EXPECT_NEAR(sr, 0.5f, 1e-4);
}

// A start given while a decoder worker is filling the very stream it starts (woken by the preparation
// just made) plays the range from its first frame with no frame missing, whatever the interleaving of
// the two threads; forty rounds at points drawn from a fixed seed.
TEST_F(MoteurTest, UnDemarragePendantQueLeDecodeurRemplitLeFluxJoueDepuisSaPremiereTrame) {
    Demarre(2);
    const QString f = Ecrit("index.wav", sons_test::SignalIndex(48000 * 20));
    ASSERT_TRUE(Flux().load(f, nullptr));
    device->setBlocking(false);
    std::mt19937 hasard(30);
    std::uniform_int_distribution<int64_t> point(0, 48000 * 18);
    constexpr int64_t Joue = 4800;
    for (int tour = 0; tour < 40; ++tour) {
        const int64_t debut = point(hasard);
        Flux().stop(0);
        ASSERT_TRUE(Flux().prepare({debut, -1}));
        ASSERT_TRUE(Flux().play(false));
        const int64_t deja = int64_t(Sortie().size() / 2);
        device->render(Joue);
        const auto out = Sortie();
        ASSERT_EQ(int64_t(out.size() / 2), deja + Joue);
        EXPECT_EQ(IndexDe(out[size_t(2 * deja)]), debut) << "round " << tour;
        EXPECT_EQ(EcartsLecture(out, deja, debut, Joue), 0) << "round " << tour;
    }
    EXPECT_EQ(Flux().underruns(), 0u);
}
