// Card streams through the program's procedures: loads (loop, hook, recording), start, pitch, pause,
// stop and close, and the events polled every 100 ms, on the simulated card's offline device.

#include "audio/allocation_carte.h"
#include "audio/crochets_audio.h"
#include "audio/flux_carte.h"
#include "audio/niveaux_carte.h"
#include "carte_audio_test.h"
#include "foundation/systeme_info.h"
#include "support/doublures.h"

#include <QCoreApplication>
#include <QFile>

using sons_test::IndexDe;

namespace {

// Takes streams of a card pipe through load, start, pause, stop and close, and follows the points
// met during play. A typical test writes a sound file, ties a cart row to pipe 0 and a stream,
// fills the cells the procedures read, then loads, plays and renders a chosen length of sound.
// Results are checked in the calls recorded by the card, in the log lines and in the rendered
// samples. The load, play, pitch, pause, stop and close procedures answer -1 when done and 0 when
// refused. Card events arrive through the Qt event loop, so processEvents comes before a finished
// stream is read.
const QString kSon = QStringLiteral("C:\\Sons\\son.wav");
const QString kAutreSon = QStringLiteral("C:\\Sons\\autre.wav");

// Provides an allocated pipe 0 and short helpers around it. Two numberings meet here: the program
// counts streams from 0 and the card from 1, so stream 0 appears as 1 in the recorded calls;
// likewise cart 0 sits on row 1 of the cells.
class FluxCarteTest : public CarteAudioTest {
protected:
    void SetUp() override {
        CarteAudioTest::SetUp();
        CarteEnregistree();
        Carte.NbMonoOutput = 8;
        AllocatePipeOut(0, 0);
        ASSERT_TRUE(PCXPipeOut[0].PipeAlloue);
        TypeSortiePipe[0] = 2;
        racine.CreeDossier(QStringLiteral("C:\\Sons"));
        // Emptied last, so that tests comparing the whole log do not see the lines of the
        // allocation.
        ListeLog().Vide();
    }
    void Son(const sons_test::Signal& s, const QString& chemin = kSon) {
        ASSERT_TRUE(sons_test::EcritWavFlottant(racine.Natif(chemin), s));
    }
    // The handle the card gave to pipe 0, which is the first argument of the recorded calls.
    int32_t Poignee() const { return PCXPipeOut[0].PipeHandle; }
    // Loads the sound of cart row `lig` (stream `flux` of pipe 0) as the state machine does, from the
    // file `fichier`.
    int16_t Charge(int lig, int flux, int32_t debut, int32_t fondu = 0, int32_t crochetDebut = 0,
                   int32_t crochetFin = 0, int32_t boucleDebut = 0, int32_t boucleFin = 0) {
        // The load takes these values as variables and writes some of them back, so each call
        // starts from fresh locals. Only the end and its fade are kept in the fixture, where a
        // test can compare them after the call.
        bool enregistrement = false;
        fin = 0;
        fonduFin = 0;
        int32_t bd = boucleDebut, bf = boucleFin, cd = crochetDebut, cf = crochetFin;
        return ZEDOvudaOutLoadSound(int16_t(lig), 0, int16_t(flux), fichier, debut, fondu, 0.0f,
                                    enregistrement, fin, fonduFin, bd, bf, cd, cf);
    }
    // Everything rendered on the pipe's output since the beginning, both channels interleaved: the
    // left sample of frame n is at 2 * n. Successive Render calls add up, so after 100 ms and then
    // 300 ms the recording holds 400 ms.
    std::vector<float> Sortie() { return carte->Device().recorded(carte->output(Poignee())); }
    QString Natif() const { return racine.Natif(kSon); }
    int64_t Trames(double ms) const { return engine->msToFrames(ms); }

    QString fichier = kSon;
    int32_t fin = 0;
    int32_t fonduFin = 0;
};

// Counts the jumps in a sound whose samples carry their own frame number, looking at the left
// channel only. Frames 5, 6, 2, 3 give one break, between 6 and 2. A pair with a zero sample is
// skipped, so silence before or after the sound is not counted, and an empty recording gives 0.
int Ruptures(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size() / 2; ++i) {
        const float a = s[2 * (i - 1)], b = s[2 * i];
        if (a != 0.0f && b != 0.0f && IndexDe(b) != IndexDe(a) + 1) ++n;
    }
    return n;
}

} // namespace

TEST_F(FluxCarteTest, UneBoucleDeLaCartoucheRamenePlusTotLeDepartEtSansFonduDeFin) {
    Son(sons_test::Constant(0.5f, 10.0));
    Cartouche(1, 0, 0);
    cellules[{1, 26}] = QStringLiteral("1");
    cellules[{1, 48}] = QStringLiteral("2000");
    cellules[{1, 49}] = QStringLiteral("9000");
    cellules[{1, 70}] = QStringLiteral("2");
    // The start asked for, 3000, lies past the loop's start, so the card receives 2000. The second
    // load asks for 1000, which is before the loop, and keeps it: playback runs into the loop from
    // there.
    EXPECT_EQ(Charge(1, 0, 3000), -1);
    EXPECT_EQ(Appels(QStringLiteral("TOOLPlayFile")).last(),
              QStringLiteral("TOOLPlayFile(%1, 1, %2, 1, 0, 0, 0, 10, 2000, 2000, 9000, -1, 0, 0, 0, 2)")
                  .arg(Poignee())
                  .arg(Natif()));
    // The end handed back is the loop's end, with no closing fade, since a repeating range has
    // none to play.
    EXPECT_EQ(std::pair(fin, fonduFin), std::pair(9000, 0));
    EXPECT_EQ(
        TextesLog(),
        (QStringList{
            QStringLiteral("TOOLPlayFile parameters: [PipeHwnd:%1][StreamHwnd:1][StartPos:2000][EndPos:9000]")
                .arg(Poignee()),
            QStringLiteral("Loop Sound loaded: C:\\Sons\\son.wav 12345:Titre")}));
    EXPECT_EQ(retraitsTriggers, 6);
    Charge(1, 0, 1000);
    EXPECT_TRUE(Appels(QStringLiteral("TOOLPlayFile"))
                    .last()
                    .contains(QStringLiteral(", 10, 1000, 2000, 9000, -1,")));
    // The caller's range wins, and the start is then left alone.
    Charge(1, 0, 3000, 0, 0, 0, 500, 1500);
    EXPECT_TRUE(
        Appels(QStringLiteral("TOOLPlayFile")).last().contains(QStringLiteral(", 10, 3000, 500, 1500, -1,")));
}

TEST_F(FluxCarteTest, UnCrochetJoueSonSegmentAvecSesFondusCourts) {
    Son(sons_test::Constant(0.5f, 4.0));
    Cartouche(1, 0, 1);
    // The hook runs from 1000 to 2000 and its 512 ms fade is added after it, giving an end of
    // 2512. The fade-in of 96 ms is taken from the start of the segment.
    EXPECT_EQ(Charge(1, 1, 0, 0, 1000, 2000), -1);
    EXPECT_TRUE(Appels(QStringLiteral("TOOLPlayFile"))
                    .last()
                    .endsWith(QStringLiteral(", 10, 1000, 0, 2512, 0, 96, 512, 0, 0)")));
    EXPECT_EQ(std::pair(fin, fonduFin), std::pair(2512, 512));
    EXPECT_EQ(ZEDOvudaOutPlaySound(0, 1, 0, 1, false), -1);
    carte->Render(2000);
    const auto s = Sortie();
    // Output time 0 is file time 1000. Halfway through the fade-in, at 48 ms, the 0.5 signal is at
    // 0.25; the fade-out starts at 1000 ms, so 1256 ms is its middle and gives 0.25 again; from
    // 1512 ms there is silence.
    EXPECT_NEAR(s[size_t(2 * Trames(48))], 0.25f, 0.02);
    EXPECT_NEAR(s[size_t(2 * Trames(600))], 0.5f, 1e-4);
    EXPECT_NEAR(s[size_t(2 * Trames(1256))], 0.25f, 0.02);
    EXPECT_EQ(sons_test::Crete(s, 2, Trames(1512), Trames(400)), 0.0f);
    // Lets the card's end event through; without it the status could still be the one from before
    // the end. A finished stream reads 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(StreamGetStatus(0, 1, 0, {}), 1);
}

TEST_F(FluxCarteTest, LeDepartSuitSonOrdreEtLePitchDeLaCartouche) {
    Son(sons_test::SignalIndex(Trames(3000)));
    Cartouche(2, 0, 0);
    cellules[{2, 38}] = QStringLiteral("01/02/2016");
    // Both hooks write into the same list as the other recorded calls, so that the order between
    // them can be checked and not just their presence.
    CrochetsAudio().GestionEtatCartouche = [this](int16_t c, int16_t e, bool) {
        appels << QStringLiteral("Etat(%1,%2)").arg(c).arg(e);
    };
    CrochetsAudio().CartoucheONAIR_OnTrigger = [this](int16_t lig, int16_t, int16_t) {
        appels << QStringLiteral("OnTrigger(%1)").arg(lig);
    };
    ASSERT_EQ(Charge(2, 0, 500), -1);
    ListeLog().Vide();
    EXPECT_EQ(ZEDOvudaOutPlaySound(0, 0, 1, 2, true), -1);
    EXPECT_EQ(TextesLog(),
              (QStringList{
                  QStringLiteral("Sound played: 12345:Titre |Sound file date: 01/02/2016"),
                  QStringLiteral("--> Pitch: Start"), QStringLiteral("--> Pitch: End"),
                  QStringLiteral("--> Cart Status: Start"), QStringLiteral("--> Cart Status: End"),
                  QStringLiteral("--> Stream Status: Start"), QStringLiteral("--> Stream Status: End"),
                  QStringLiteral("--> Trigger Status: Start"), QStringLiteral("--> Trigger Status: End")}));
    // The status hook is given cart 1 and the trigger hook row 2: the same cart in its two
    // numberings.
    EXPECT_EQ(appels, (QStringList{QStringLiteral("Etat(1,3)"), QStringLiteral("CheckStreamStatus(0,0,3)"),
                                   QStringLiteral("OnTrigger(2)")}));
    EXPECT_EQ((cellules[{2, 52}]), QStringLiteral("1000000"));
    // The pitch step is logged, but the cart's ratio is the one the pipe already has, so no
    // stretch is sent to the card.
    EXPECT_TRUE(Appels(QStringLiteral("TOOLPipeSetStretch")).isEmpty());
    carte->Render(300);
    // The first rendered frame is the one at 500 ms in the file, the start point given to the
    // load.
    EXPECT_EQ(IndexDe(Sortie()[0]), Trames(500));
    EXPECT_FALSE(LogSuspendu);
}

TEST_F(FluxCarteTest, LePitchEstBorneEtSonJournalLimite) {
    struct Cas {
        float pourcentage;
        float ratio;
        const char* journal;
    };
    const Cas cas[] = {{-25.0f, 0.8f, "Err: Pitch 0.75 out of range. Set to 0.8"},
                       {20.0f, 1.2f, nullptr},
                       {20.5f, 1.2f, "Err: Pitch 1.205 out of range. Set to 1.2"}};
    for (const Cas& c : cas) {
        // Each case starts from ratio 1 because an unchanged ratio is not sent to the card: the
        // third case would otherwise find 1.2 already set by the second. The clock moves by a
        // second to get past the minimum delay between two pitch lines.
        RatioPitch[0] = 1.0f;
        ListeLog().Vide();
        Horloge_().Avance(1000);
        EXPECT_EQ(ZEDOvudaOutPitch(0, c.pourcentage), -1);
        EXPECT_FLOAT_EQ(RatioPitch[0], c.ratio);
        if (c.journal) {
            EXPECT_EQ(TextesLog().first(), QLatin1String(c.journal));
        }
        EXPECT_TRUE(TextesLog().last().startsWith(QStringLiteral("Pitch set to ")));
    }
    const int appelsAvant = Appels(QStringLiteral("TOOLPipeSetStretch")).size();
    EXPECT_EQ(ZEDOvudaOutPitch(0, 20.0f), -1); // same ratio: no call
    EXPECT_EQ(Appels(QStringLiteral("TOOLPipeSetStretch")).size(), appelsAvant);
    ListeLog().Vide();
    Horloge_().Avance(100);
    ZEDOvudaOutPitch(0, 10.0f);
    EXPECT_TRUE(TextesLog().isEmpty()); // within 500 ms of the last line
    EXPECT_FLOAT_EQ(RatioPitch[0], 1.1f);
    carte->FailNext(QStringLiteral("TOOLPipeSetStretch"), -27380);
    EXPECT_EQ(ZEDOvudaOutPitch(0, 5.0f), 0);
    // The refused change to 1.05 is not stored: RatioPitch still describes what the card is
    // playing, 1.1.
    EXPECT_FLOAT_EQ(RatioPitch[0], 1.1f);
}

// Covers the guards before the card is called, then the close, which acts only on a stream whose
// flag in FermetureDemandee is set.
TEST_F(FluxCarteTest, ArretFermetureEtPause) {
    Son(sons_test::Constant(0.5f, 3.0));
    Cartouche(1, 0, 2);
    ASSERT_EQ(Charge(1, 2, 0), -1);
    EXPECT_EQ(ZEDOvudaOutStopSound(0, 8, 0), 0); // beyond the pipe's 8 streams
    EXPECT_EQ(ZEDOvudaOutStopSound(1, 0, 0), 0); // pipe not allocated
    EXPECT_TRUE(Appels(QStringLiteral("TOOLStreamStop")).isEmpty());
    ASSERT_EQ(ZEDOvudaOutPlaySound(0, 2, 0, 1, false), -1);
    ListeLog().Vide();
    EXPECT_EQ(ZEDOvudaOutPause(0, 2, 1, true), -1);
    EXPECT_EQ(ZEDOvudaOutPause(0, 2, 1, false), -1);
    EXPECT_EQ(ZEDOvudaOutStopSound(0, 2, 300), -1);
    EXPECT_EQ(TextesLog(), (QStringList{QStringLiteral("Sound paused: 12345:Titre"),
                                        QStringLiteral("Sound resumed: 12345:Titre"),
                                        QStringLiteral("Sound stopped (FadeOutDuration:300)")}));
    EXPECT_EQ(ZEDOvudaOutCloseSound(0, 2), -1); // no close asked: nothing
    // This one call comes from the stop with a 300 ms fade; the close without a request added
    // none.
    EXPECT_EQ(Appels(QStringLiteral("TOOLStreamStop")).size(), 1);
    FermetureDemandee[0][2] = true;
    carte->FailNext(QStringLiteral("TOOLStreamStop"), -1234);
    EXPECT_EQ(ZEDOvudaOutCloseSound(0, 2), 0);
    // The request is dropped even though the card refused the stop, so a failed close is not tried
    // again by itself. The test has to set the flag once more to close the stream.
    EXPECT_FALSE(FermetureDemandee[0][2]);
    FermetureDemandee[0][2] = true;
    EXPECT_EQ(ZEDOvudaOutCloseSound(0, 2), -1);
    EXPECT_EQ(TextesLog().last(), QStringLiteral("Close Sound"));
    carte->FailNext(QStringLiteral("TOOLStreamPause"), -1234);
    EXPECT_EQ(ZEDOvudaOutPause(0, 2, 1, true), 0);
    EXPECT_TRUE(TextesLog().contains(
        QStringLiteral("Err: ZEDOvuda Error (TOOLStreamPause (ON))(Sub: FrmMain:ZEDOvudaOutPause)")));
}

TEST_F(FluxCarteTest, LaTeteDeLectureNEstEffaceeQuePourLaCartoucheOuverteDansLEditeur) {
    QStringList tete;
    CrochetsAudio().LabelTeteLecture = [&](const QString& t) { tete << t; };
    // Both rows use stream 3 of pipe 0, but only row 5 is marked in column 22. When the cart is
    // given as -1 the row is searched by pipe and stream, and the search stops at the first match,
    // row 4, which is not the marked one.
    Cartouche(4, 0, 3);
    Cartouche(5, 0, 3);
    cellules[{5, 22}] = QStringLiteral("1");
    RAZTeteDeLectureStartForm(-1, 0, 3);
    EXPECT_TRUE(tete.isEmpty()); // editor closed
    FrmStartOuvert = true;
    RAZTeteDeLectureStartForm(-1, 0, 3); // the first row of the stream is row 4
    EXPECT_TRUE(tete.isEmpty());
    // Cart 4 is row 5, the marked one. The row is found from the cart itself, so the stream given,
    // 0, does not have to match the row's stream 3.
    RAZTeteDeLectureStartForm(4, 0, 0);
    EXPECT_EQ(tete, QStringList{QString()});
}

TEST_F(FluxCarteTest, UneBoucleCoupeeJoueLaSuiteSansTrouEtRemetLesDeclencheurs) {
    Son(sons_test::SignalIndex(Trames(5000)));
    Cartouche(1, 0, 0);
    cellules[{1, 26}] = QStringLiteral("1");
    cellules[{1, 48}] = QStringLiteral("1000");
    cellules[{1, 49}] = QStringLiteral("2000");
    cellules[{1, 67}] = QStringLiteral("0");
    // The procedure called at the end of the loop is given only a row, a pipe and a stream; the
    // sound file for the rest of the play comes from this hook.
    CrochetsAudio().SelectionFichierSon = [](int16_t, bool, bool&) { return kSon; };
    CrochetsAudio().CartoucheONAIR_OnTrigger = [this](int16_t lig, int16_t, int16_t) {
        appels << QStringLiteral("OnTrigger(%1)").arg(lig);
    };
    ASSERT_EQ(Charge(1, 0, 1000), -1);
    ASSERT_EQ(ZEDOvudaOutPlaySound(0, 0, 0, 1, false), -1);
    // The range is 1000 ms long, so at 1300 ms of output the first pass is over and the second one
    // is 300 ms in.
    carte->Render(1300);
    // The operator switches the Loop option off.
    int32_t a = 0, b = 0;
    // The range 0 to 0 ends the repeat without cutting the pass under way, which still plays up to
    // 2000.
    ASSERT_NE(carte->TOOLPlayChangeLoop(Poignee(), 1, a, b), 0);
    const int charges = Appels(QStringLiteral("TOOLPlayFile")).size();
    ZEDOvudaOutRangeLoopDone(1, 0, 0); // Loop still on in column 26: nothing
    EXPECT_EQ(Appels(QStringLiteral("TOOLPlayFile")).size(), charges);
    cellules[{1, 26}] = QStringLiteral("0");
    appels.clear();
    // Now that column 26 is off, the rest of the file is loaded behind the current sound, starting
    // at 2000, the former loop end, and with no range of its own. The trigger hook is called
    // again, as the old points belonged to the loop.
    ZEDOvudaOutRangeLoopDone(1, 0, 0);
    EXPECT_EQ(Appels(QStringLiteral("TOOLPlayFile")).last(),
              QStringLiteral("TOOLPlayFile(%1, 1, %2, 2, 0, 0, 0, 10, 2000, 0, 0, 0, 0, 0, 0, 1)")
                  .arg(Poignee())
                  .arg(Natif()));
    EXPECT_EQ(appels.last(), QStringLiteral("OnTrigger(1)"));
    EXPECT_EQ(TextesLog().last(), QStringLiteral("Sound loaded: C:\\Sons\\son.wav"));
    carte->Render(4000);
    const auto s = Sortie();
    EXPECT_EQ(Ruptures(s), 1); // the first pass's wrap only
    // The first two passes fill output 0 to 2000 ms, and the rest of the file starts at 2000 in
    // both output and file. From there the two times agree, so 4500 ms of output is frame 4500 ms
    // of the file.
    EXPECT_EQ(IndexDe(s[size_t(2 * Trames(4500))]), Trames(4500));
    QCoreApplication::processEvents();
    EXPECT_EQ(StreamGetStatus(0, 0, 0, {}), 1);
}

TEST_F(FluxCarteTest, UnFichierEnregistreSeJoueApresDixSecondesSeulement) {
    Son(sons_test::Constant(0.5f, 2.0));
    Cartouche(1, 0, 0);
    // The same code for the cart and for the recording under way tells the load that the file is
    // still being written.
    CrochetsAudio().LabelCartoucheCode = [](int) { return QStringLiteral("77"); };
    CrochetsAudio().LabelRecordCode = [] { return QStringLiteral("77"); };
    PCXPipeIn[0].RecordPret = PCXPipeIn[0].RecordEnCours = PCXPipeIn[0].RecordDemarre = true;
    // Nine seconds after the start of the recording the load is refused with a message and the
    // card is not called; at exactly ten seconds it goes through.
    PCXPipeIn[0].DebutRecord = Horloge_().Maintenant().addSecs(-9);
    EXPECT_EQ(Charge(1, 0, 500), 0);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte,
              QStringLiteral("Il faut attendre au moins 10 secondes depuis le début du Record"));
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFFFF, 64);
    EXPECT_TRUE(Appels(QStringLiteral("TOOLPlayFile")).isEmpty());
    PCXPipeIn[0].DebutRecord = Horloge_().Maintenant().addSecs(-10);
    // Calls the load directly, since Charge keeps the recording flag to itself and this test has
    // to read it.
    bool enregistrement = false;
    int32_t f = 7000, fo = 100, ld = 0, lf = 0, hd = 0, hf = 0;
    EXPECT_EQ(ZEDOvudaOutLoadSound(1, 0, 0, kSon, 500, 0, -3.0f, enregistrement, f, fo, ld, lf, hd, hf), -1);
    EXPECT_TRUE(enregistrement);
    // A file still being recorded goes through a separate card function. The start of 500 and the
    // end of 7000 given to the load do not appear among its arguments, while the level of -3 does.
    EXPECT_EQ(Appels(QStringLiteral("TOOLPlayFileRecording")).last(),
              QStringLiteral("TOOLPlayFileRecording(%1, 1, %2, 10, 0, 0, -3)").arg(Poignee()).arg(Natif()));
    EXPECT_EQ(TextesLog().last(), QStringLiteral("Sound loaded (Recording): C:\\Sons\\son.wav 12345:Titre"));
}

TEST_F(FluxCarteTest, UnChargementRefuseEstDitEtRegleQuandMemeLHorloge) {
    Cartouche(1, 0, 0);
    // The rate in this cell must reach the pipe even though the load fails: the last check finds
    // 44100 in Frequency after the refusal.
    cellules[{1, 69}] = QStringLiteral("44100");
    EXPECT_EQ(Charge(1, 0, 0), 0); // no such file
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("Err: Fichier: C:\\Sons\\son.wav")));
    EXPECT_TRUE(TextesIncidents().contains(
        QStringLiteral("Err: ZEDOvuda Error (TOOLPlayFile)(Sub: FrmMain:ZEDOvudaOutLoadSound)")));
    EXPECT_EQ(PCXPipeOut[0].Frequency, 44100);
}

// A 4 s song whose file was cut to 3 000 B: named at its load with both lengths, and played all the same.
TEST_F(FluxCarteTest, UnFichierCoupeEstNommeASonChargement) {
    Son(sons_test::Constant(0.5f, 4.0));
    ASSERT_TRUE(QFile::resize(Natif(), 3000));
    Cartouche(1, 0, 0);
    // The first two cells become the name shown to the operator: 2 gives the letter B and 5 the
    // number, hence B5. Column 40 holds the song's duration, the last figure in the message.
    cellules[{1, 1}] = QStringLiteral("2");
    cellules[{1, 2}] = QStringLiteral("5");
    cellules[{1, 40}] = QStringLiteral("4000");
    EXPECT_EQ(Charge(1, 0, 0), -1);
    const QStringList lignes = TextesLog().filter(QStringLiteral("is damaged"));
    ASSERT_EQ(lignes.size(), 1) << TextesLog().join('\n').toStdString();
    EXPECT_EQ(lignes[0],
              QStringLiteral("Err: cart B5: its sound file C:\\Sons\\son.wav is damaged: it holds 8 ms "
                             "of sound, its header gives 4000 ms and the song's duration is 4000 ms"));
    EXPECT_TRUE(TextesIncidents().contains(lignes[0]));
}

// A stream armed again with another sound, before its start or after it played, plays the new one from
// its start point: nothing of the sound it held before.
TEST_F(FluxCarteTest, UnFluxRearmeAvecUnAutreSonJoueLeNouveau) {
    Son(sons_test::Constant(0.25f, 3.0));
    Son(sons_test::SignalIndex(Trames(3000)), kAutreSon);
    Cartouche(1, 0, 3);
    ASSERT_EQ(Charge(1, 3, 0), -1);
    // The stream is loaded but not started, so these 100 ms are silent and shift everything that
    // follows by 100 ms in the recording.
    carte->Render(100);
    fichier = kAutreSon;
    ASSERT_EQ(Charge(1, 3, 200), -1);
    ASSERT_EQ(ZEDOvudaOutPlaySound(0, 3, 0, 1, false), -1);
    carte->Render(300);
    auto s = Sortie();
    EXPECT_EQ(sons_test::Crete(s, 2, 0, Trames(100)), 0.0f);
    // The second sound was armed at 200, so output 100 ms is file 200 ms and the last frame before
    // output 400 ms is the one just before file 500 ms. With no break in between, no frame of the
    // first sound slipped in.
    EXPECT_EQ(IndexDe(s[size_t(2 * Trames(100))]), Trames(200));
    EXPECT_EQ(IndexDe(s[size_t(2 * Trames(400) - 2)]), Trames(500) - 1);
    EXPECT_EQ(Ruptures(s), 0);
    // Stopped, then armed with the first sound on the same stream.
    ASSERT_EQ(ZEDOvudaOutStopSound(0, 3, 0), -1);
    fichier = kSon;
    ASSERT_EQ(Charge(1, 3, 0), -1);
    ASSERT_EQ(ZEDOvudaOutPlaySound(0, 3, 0, 1, false), -1);
    carte->Render(300);
    s = Sortie();
    // The recording goes on from 400 ms with the constant first sound. The peak over the whole 300
    // ms is checked as well as one sample, so a leftover of the indexed sound would show.
    EXPECT_NEAR(s[size_t(2 * Trames(400))], 0.25f, 1e-6);
    EXPECT_NEAR(sons_test::Crete(s, 2, Trames(400), Trames(300)), 0.25f, 1e-6);
}

// A sound file removed once its cart is armed: the stream holds it from its load, so that the start is
// done and the whole sound plays, with no error; the next arm of the cart finds no file and says so as a
// refused load.
TEST_F(FluxCarteTest, UnFichierRetireApresLArmementJoueEnEntierPuisLeChargementSuivantEstRefuse) {
    Son(sons_test::SignalIndex(Trames(4000)));
    Cartouche(1, 0, 0);
    ASSERT_EQ(Charge(1, 0, 0), -1);
    ASSERT_TRUE(QFile::remove(Natif()));
    ListeLog().Vide();
    ASSERT_EQ(ZEDOvudaOutPlaySound(0, 0, 0, 1, false), -1);
    // Renders 200 ms more than the sound lasts, so that its end is reached and reported.
    carte->Render(4200);
    const auto s = Sortie();
    EXPECT_EQ(IndexDe(s[2]), 1);
    // The last frame of the file comes at its own place in the output; together with the absence
    // of breaks, this shows that the sound played in full and in order.
    EXPECT_EQ(IndexDe(s[size_t(2 * Trames(4000) - 2)]), Trames(4000) - 1);
    EXPECT_EQ(Ruptures(s), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(StreamGetStatus(0, 0, 0, {}), 1);
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("Err")).isEmpty()) << TextesLog().join('\n').toStdString();
    EXPECT_TRUE(TextesIncidents().isEmpty());
    EXPECT_EQ(Charge(1, 0, 0), 0);
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("Err: Fichier: C:\\Sons\\son.wav")));
    EXPECT_TRUE(TextesIncidents().contains(
        QStringLiteral("Err: ZEDOvuda Error (TOOLPlayFile)(Sub: FrmMain:ZEDOvudaOutLoadSound)")));
}

// A stop given to an armed stream before its start: done and logged, nothing sounds, and the stream reads
// finished until it is armed again; armed again, it starts from its start point.
TEST_F(FluxCarteTest, UnArretAvantLeDepartNeJoueRienJusquAuProchainArmement) {
    Son(sons_test::SignalIndex(Trames(3000)));
    Cartouche(1, 0, 2);
    ASSERT_EQ(Charge(1, 2, 700), -1);
    ListeLog().Vide();
    // The fade of 500 ms is logged as asked, but nothing was sounding, so there is nothing to
    // fade.
    EXPECT_EQ(ZEDOvudaOutStopSound(0, 2, 500), -1);
    EXPECT_EQ(TextesLog(), QStringList{QStringLiteral("Sound stopped (FadeOutDuration:500)")});
    carte->Render(600);
    EXPECT_EQ(sons_test::Crete(Sortie(), 2, 0, Trames(600)), 0.0f);
    QCoreApplication::processEvents();
    EXPECT_EQ(StreamGetStatus(0, 2, 0, {}), 1);
    ASSERT_EQ(Charge(1, 2, 700), -1);
    // Arming the stream again replaces the finished status, 1, with 2: loaded and waiting for its
    // start.
    EXPECT_EQ(StreamGetStatus(0, 2, 0, {}), 2);
    ASSERT_EQ(ZEDOvudaOutPlaySound(0, 2, 0, 1, false), -1);
    carte->Render(200);
    // The 600 ms of silence come first in the recording, so its frame at 600 ms is the first one
    // played, at the start point of 700.
    EXPECT_EQ(IndexDe(Sortie()[size_t(2 * Trames(600))]), Trames(700));
}

TEST_F(FluxCarteTest, LesDeclencheursSontSuivisToutesLesCentMillisecondesEtLaFinEnchaine) {
    Son(sons_test::Constant(0.5f, 3.0));
    Cartouche(1, 0, 0);
    cellules[{1, 30}] = QStringLiteral("1");
    cellules[{1, 40}] = QStringLiteral("3000");
    cellules[{1, 47}] = QStringLiteral("2500");
    cellules[{1, 9}] = QStringLiteral("3"); // playing, as the start's status says
    // Off the air as the state machine does it: the cart gives up its stream.
    auto spion = CrochetsAudio().CartoucheONAIR_Off;
    CrochetsAudio().CartoucheONAIR_Off = [&](int16_t c, int16_t p, int16_t f, int32_t d, bool seul,
                                             const QString& sub) {
        // The call is noted first, then columns 8 to 10 of the cart's row are emptied. Once that
        // is done the cart no longer holds its stream, and a further tick finds nothing to take
        // off the air.
        spion(c, p, f, d, seul, sub);
        for (int col : {8, 9, 10})
            cellules[{c + 1, col}].clear();
    };
    ASSERT_EQ(Charge(1, 0, 0), -1);
    ASSERT_EQ(ZEDOvudaOutPlaySound(0, 0, 0, 1, false), -1);
    appels.clear();
    // Points are stored by pipe, stream and kind, and the value is a position in ms; the kind is
    // the number that chooses the action when the point is reached.
    TableTriggers[0][0][0] = 1000; // intro
    TableTriggers[0][0][1] = 2500; // start next
    // Each turn is one 100 ms tick of the program: sound, clock, card events, then the follow-up.
    // The 35 turns leave 500 ms beyond the 3000 ms sound and also bound the loop if the cart never
    // leaves the air.
    for (int pas = 0; pas < 35; ++pas) {
        carte->Render(100);
        Horloge_().Avance(100);
        QCoreApplication::processEvents();
        int32_t position = 0, reste = 0;
        SuiviFluxCarte(1, 0, 0, 100, false, position, reste);
        if (appels.contains(QStringLiteral("CartoucheONAIR_Off(0,0,0,0,0)"))) break; // off the air
    }
    const QStringList l = TextesLog();
    // A point fires on the tick whose next 100 ms would reach it, so it comes slightly early and
    // not late: 900 + 100 = 1000 for the intro, 2400 + 100 = 2500 for the next start.
    EXPECT_TRUE(l.contains(QStringLiteral("Trigger event at 900 ms. (TRIGGER_POS_INTRO)")));
    EXPECT_TRUE(l.contains(QStringLiteral("Trigger event at 2400 ms. (TRIGGER_START_NEXT)")));
    // A point that has fired is set back to 0, which means no point, so the following ticks cannot
    // fire it again.
    EXPECT_EQ(TableTriggers[0][0][1], 0);
    // Start-next at 2400 ms; at the end of the range the linked cart asks for its next one again (the
    // state machine's once-per-run guard refuses it) and leaves the air (whether the card already says
    // "done" in that tick depends on its decoder; the cart no longer holds the stream either way).
    EXPECT_EQ(
        appels.mid(0, 4),
        (QStringList{QStringLiteral("PlayNext(0,0,FrmMain:ZEDOvudaOutTriggerReached (TRIGGER_START_NEXT))"),
                     QStringLiteral("GestionFinContactContinu(0,0,1)"),
                     QStringLiteral("PlayNext(0,0,FrmMain:TimerMain_Timer(TimerMain))"),
                     QStringLiteral("CartoucheONAIR_Off(0,0,0,0,0)")}));
    EXPECT_EQ(appels.filter(QStringLiteral("CartoucheONAIR_Off")).size(), 1);
}

// The cart is linked but no start-next point is set, so it is the end of the sound itself that has
// to start the next cart. The loop allows 12 ticks for a sound of 10.
TEST_F(FluxCarteTest, LaFinDUneCartoucheLieeSansPointDEnchainementLanceLaSuivante) {
    Son(sons_test::Constant(0.5f, 1.0));
    Cartouche(1, 0, 0);
    cellules[{1, 30}] = QStringLiteral("1");
    cellules[{1, 40}] = QStringLiteral("1000");
    cellules[{1, 45}] = QStringLiteral("1000");
    cellules[{1, 19}] = QStringLiteral("X");
    ASSERT_EQ(Charge(1, 0, 0), -1);
    ASSERT_EQ(ZEDOvudaOutPlaySound(0, 0, 0, 1, false), -1);
    for (int pas = 0; pas < 12 && !appels.contains(QStringLiteral("CartoucheONAIR_Off(0,0,0,0,0)")); ++pas) {
        carte->Render(100);
        QCoreApplication::processEvents();
        int32_t position = 0, reste = 0;
        SuiviFluxCarte(1, 0, 0, 100, false, position, reste);
    }
    EXPECT_EQ(appels.last(), QStringLiteral("PlayNext(0,0,FrmMain:ZEDOvudaOutSoundDone)"));
    // The end of the sound also empties this cell, which was filled beforehand so that the change
    // can be seen.
    EXPECT_EQ((cellules[{1, 19}]), QString());
}

// One row of the table: the kind of point, whether the cart is linked to the next one, the setting
// that plays unlinked carts whole, then the exact log line and the calls expected, in order.
struct CasDeclencheur {
    int16_t genre;
    bool liee;
    bool jouerComplet;
    const char* journal;
    std::vector<const char*> appels;
};

class Declencheurs : public FluxCarteTest, public ::testing::WithParamInterface<CasDeclencheur> {};

// Reports the point directly, without any sound loaded, so that only the choice of action is
// tested. Column 46 supplies the fade-out length of 800 that appears in the log and in the call,
// and 1234 is only a position to print.
TEST_P(Declencheurs, AgissentSelonLeurGenre) {
    const CasDeclencheur& c = GetParam();
    Cartouche(1, 0, 0);
    cellules[{1, 30}] = c.liee ? QStringLiteral("1") : QStringLiteral("0");
    cellules[{1, 46}] = QStringLiteral("800");
    Reglages.JouerCompletSiNonLiee = c.jouerComplet;
    ZEDOvudaOutTriggerReached(0, 0, c.genre, 1234);
    EXPECT_EQ(TextesLog(), QStringList{QLatin1String(c.journal)});
    QStringList attendus;
    for (const char* a : c.appels)
        attendus << QLatin1String(a);
    EXPECT_EQ(appels, attendus);
}

// Kind 2 takes the cart off the air with its fade, unless the cart is unlinked and the setting
// asks for whole songs; then it is only logged. Kind 3 on a linked cart ignores that setting and
// starts the next cart before fading the current one. Kinds 0 and 9 are logged and do nothing
// more, and an unknown kind is logged by its number.
INSTANTIATE_TEST_SUITE_P(
    Table, Declencheurs,
    ::testing::Values(
        CasDeclencheur{0, true, false, "Trigger event at 1234 ms. (TRIGGER_POS_INTRO)", {}},
        CasDeclencheur{1,
                       false,
                       false,
                       "Trigger event at 1234 ms. (TRIGGER_START_NEXT)",
                       {"GestionFinContactContinu(0,0,1)"}},
        CasDeclencheur{2,
                       false,
                       false,
                       "Trigger event at 1234 ms. (TRIGGER_FADE_OUT). FadeOut Duration: 800",
                       {"CartoucheONAIR_Off(0,0,0,800,-1)"}},
        CasDeclencheur{
            2, false, true, "Trigger event at 1234 ms. (TRIGGER_FADE_OUT). FadeOut Duration: 800", {}},
        CasDeclencheur{3,
                       true,
                       true,
                       "Trigger event at 1234 ms. (TRIGGER_FADE_OUT_AND_SART_NEXT). FadeOut Duration: 800",
                       {"PlayNext(0,0,FrmMain:ZEDOvudaOutTriggerReached (TRIGGER_START_NEXT))",
                        "CartoucheONAIR_Off(0,0,0,800,-1)", "GestionFinContactContinu(0,0,1)"}},
        CasDeclencheur{3,
                       false,
                       false,
                       "Trigger event at 1234 ms. (TRIGGER_FADE_OUT_AND_SART_NEXT). FadeOut Duration: 800",
                       {"CartoucheONAIR_Off(0,0,0,800,-1)", "GestionFinContactContinu(0,0,1)"}},
        // Not linked and played whole: the combined point only releases the on-air output.
        CasDeclencheur{3,
                       false,
                       true,
                       "Trigger event at 1234 ms. (TRIGGER_FADE_OUT_AND_SART_NEXT). FadeOut Duration: 800",
                       {"GestionFinContactContinu(0,0,1)"}},
        CasDeclencheur{5,
                       true,
                       false,
                       "Trigger event at 1234 ms. (TRIGGER_START_NEXT_WITH_FADE_IN)",
                       {"PlayNext(0,0,FrmMain:ZEDOvudaOutTriggerReached (TRIGGER_START_NEXT_WITH_FADE_IN))",
                        "GestionFinContactContinu(0,0,1)"}},
        CasDeclencheur{9, true, false, "Trigger event at 1234 ms. (Trigger: 9)", {}}));

TEST_F(FluxCarteTest, LeSendOnNoteSaSortieEtNeFermeLeRelaisQueSiLaCarteEstPrete) {
    QList<int32_t> relais;
    CrochetsAudio().FermeRelaisP8R8 = [&](int32_t s) { relais << s; };
    // The point itself only says when to act; the output to use is kept in a separate table, by
    // pipe and stream.
    TableTriggersSortie[0][0] = 5;
    ZEDOvudaOutTriggerReached(0, 0, 4, 100);
    EXPECT_EQ(SortieSendOnEnCours, 5);
    EXPECT_TRUE(relais.isEmpty());
    // The first call, made before this flag was set, noted the output but left the relay alone.
    // The same call now closes it and records when the pulse began.
    CarteP8R8Active = true;
    ZEDOvudaOutTriggerReached(0, 0, 4, 100);
    EXPECT_EQ(relais, QList<int32_t>{5});
    EXPECT_EQ(DebutImpulsionSendOn, GetTickCount64());
    ListeLog().Vide();
    // A position of 0 stands for a point that was not set, so even a fade-out is only logged and
    // the cart stays on the air.
    ZEDOvudaOutTriggerReached(0, 0, 2, 0);
    EXPECT_EQ(TextesLog(), QStringList{QStringLiteral("Trigger event at 0 ms. Not used (TRIGGER_FADE_OUT)")});
}
