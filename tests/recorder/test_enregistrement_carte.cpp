// The recording cycle on the card's record pipe with the recorder's own answers: the simulated card on
// the engine records a tone given as its input; the files it leaves are read by ffprobe and ffmpeg. A
// recording into a song replaces the song's sound and is announced only when it really ran; every
// failure leaves the song's previous sound as it was.

#include "audio/allocation_carte.h"
#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "carte_record_test.h"
#include "carts/son_morceau.h"
#include "carts/sons_en_place.h"
#include "carts/tableur_cartouches.h"
#include "fixtures/sons_test.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "mur_demo.h"
#include "platform/audioengine/card_file.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/soundcard/sim_card_tools.h"
#include "recorder/carte_enregistreur.h"
#include "recorder/installation_enregistreur.h"
#include "recorder/nom_fichier.h"
#include "recorder/page_enregistreur.h"
#include "recorder/panneau_enregistreur.h"
#include "settings/setup.h"
#include "station/dossiers_station.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/processus_enfant.h"
#include "wall/crochets_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/installation_mur.h"
#include "wall/tuile_cartouche.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three flags of pipe 0 as digits, in the order armed, in progress, started. The tests expect
// "110" once armed, "111" once released and "000" after the stop, so one comparison checks the
// whole state.
QString DrapeauxCarte() {
    const PCXPipeInRecord& r = PCXPipeIn[0];
    return QStringLiteral("%1%2%3")
        .arg(int(r.RecordPret))
        .arg(int(r.RecordEnCours))
        .arg(int(r.RecordDemarre));
}

// Output that is not JSON, or that lists no stream, gives an empty object here: the caller's
// comparison then fails on an empty value instead of crashing.
QJsonObject Flux(const QString& natif) {
    const QJsonObject o = QJsonDocument::fromJson(sons_test::Ffprobe(natif)).object();
    return o.value(QStringLiteral("streams")).toArray().at(0).toObject();
}

// The decoded samples are counted as interleaved stereo at 48000 Hz, so 192000 of them make 2.0 s.
// The same divisor serves the recording made at 44100.
double Secondes(const QString& natif) {
    return double(sons_test::DecodeFfmpeg(natif).samples.size()) / 2 / 48000;
}

// A wall and a recorder on one simulated card, with pipe 0 allocated and the UDP announcements
// caught in a list. Tests feed sound either with Joue, which appends to the card's input, or with
// Passe, which moves the clock through the programme a subclass supplies.
class EnregistrementCarte : public MurDemo {
public:
    void SetUp() override {
        MurDemo::SetUp();
        LogActif = true;
        InstalleMur();
        InstalleEnregistreur();
        audioengine::EngineOptions o;
        o.realDevices = false;
        // The engine runs on the test's own clock, so its time moves when horloge is advanced and
        // not with the time the test takes.
        o.clock = &horloge;
        // The virtual call is made here and not in a constructor, so a subclass's override is
        // reached. A null result means the test feeds the input itself through entree.
        o.nullInput = Programme();
        engine = std::make_unique<audioengine::Engine>(o);
        // The last argument tells the card which source this test uses: true when the engine has a
        // programme of its own.
        carte = CarteRecordTest(*engine, entree, o.nullInput != nullptr);
        AllocatePipeIn(0, 0);
        ASSERT_TRUE(PCXPipeIn[0].PipeAlloue);
        TypeEntreeRecorder[0] = 2;
        DossiersRecord[0] = QStringLiteral("C:\\Record\\");
        racine.CreeDossier(DossiersRecord[0]);
        ::Setup().SetupEnChargement = true;
        InitSettingsRecorder(); // no keys: the page's defaults
        ::Setup().SetupEnChargement = false;
        // Takes the place of the real send: each announcement is kept as "host port data", which
        // lets a test check its destination and its text in one comparison.
        CrochetsMur().SendDataUDPPlanning = [this](const QString& h, const QString& p, const QString& d) {
            envois << h + u' ' + p + u' ' + d;
        };
        ::Setup().TexteUDPIPCibleAvertir[0].DefinitTexte(QStringLiteral("127.0.0.2"));
        ::Setup().TexteUDPPortCibleAvertir[0].DefinitTexte(QStringLiteral("5005"));
        code = StationDemo::CodeMorceau(0, 2);
    }
    // Taken down in the reverse order of use: a recording still pending is given up first, the
    // handle is cleared before the card goes, and the card goes before the engine it was built on.
    void TearDown() override {
        AbandonneEnregistrementAcote(QStringLiteral("test ended"));
        HandleZEDOvuda = nullptr;
        carte.reset();
        engine.reset();
        MurDemo::TearDown();
    }
    // What the null input gives on the engine's clock, in place of the test's own input.
    virtual std::shared_ptr<const std::vector<float>> Programme() const { return nullptr; }
    // Lets this much of the null input's programme through, 100 ms at a time.
    void Passe(double secondes) {
        // The duration is rounded to whole tenths of a second: 8.0 gives 80 steps. The card is
        // pumped after each step, so the recording follows the programme in small pieces instead
        // of one jump.
        for (int i = 0; i < int(std::lround(secondes * 10)); ++i) {
            horloge.advanceMs(100);
            carte->pumpRecording();
        }
    }
    // A tone of the level given as the card's input, recorded.
    void Joue(double secondes, double amplitude = 0.5) {
        // Samples are added after those already given, so successive calls join into one
        // recording: 0.5 s then 1.5 s make 2.0 s. The clock is not moved.
        const auto s = sons_test::Sinus(1000, secondes, amplitude);
        entree.insert(entree.end(), s.samples.begin(), s.samples.end());
        carte->pumpRecording();
    }
    // The song placed in the recorder; its sound file's path text.
    QString PlaceMorceau() {
        // Writing the code into the recorder's label is what makes it look up the song; the path
        // is then read back from the panel, as the program itself shows it.
        EcritLabelRecordCode(code);
        return PanneauEnregistreur().LabelRecordFichierSon.Caption;
    }
    // A path that has no native form gives an empty string.
    QString Natif(const QString& texte) const { return CheminNatif(texte).value_or(QString()); }
    QByteArray Octets(const QString& texte) const { return racine.LitFichier(texte); }

    // Declared before the engine, which keeps a pointer to it: members are destroyed in reverse
    // order, so the clock outlives the engine even without TearDown.
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<soundcard::SimCardTools> carte;
    std::vector<float> entree;
    QStringList envois;
    QString code;
};

TEST_F(EnregistrementCarte, ASongsRecordingReplacesItsSoundAsTheCardsLayerTwoFileAndIsAnnounced) {
    const QString son = PlaceMorceau();
    ASSERT_FALSE(son.isEmpty());
    // Two carts hold the song: loaded and played; both are loaded again after the stop.
    Cellule(4, ColCart::Morceau, code);
    Cellule(4, ColCart::Etat, QStringLiteral("1"));
    Cellule(6, ColCart::Morceau, code);
    Cellule(6, ColCart::Etat, QStringLiteral("4"));
    // The wall's recorder buttons as these tests use them: 11 arms the recording, 14 releases it
    // and 15 stops it.
    GestionBtnMur(0, 11);
    EXPECT_EQ(DrapeauxCarte(), "110") << "armed";
    GestionBtnMur(0, 14);
    EXPECT_EQ(DrapeauxCarte(), "111");
    // Two levels in one take, to be found again in the levels the card file carries: 0.1 for the
    // first half second, 0.8 for the rest.
    Joue(0.5, 0.1);
    Joue(1.5, 0.8);
    GestionBtnMur(0, 15);
    EXPECT_EQ(DrapeauxCarte(), "000");
    const QJsonObject flux = Flux(Natif(son));
    EXPECT_EQ(flux.value("codec_name").toString(), "mp2");
    EXPECT_EQ(flux.value("sample_rate").toString(), "48000");
    EXPECT_EQ(flux.value("bit_rate").toString(), "256000");
    EXPECT_NEAR(Secondes(Natif(son)), 2.0, 0.05);
    // The frames' level bytes follow the tone: quiet first, loud after.
    const auto niveaux = audioengine::readCardFileLevels(Natif(son));
    // A Layer II frame holds 1152 samples, 24 ms at 48000 Hz, so 2 s give about 83 frames. Frame 5
    // lies at 0.12 s, in the quiet part, and frame 60 at 1.44 s, in the loud one.
    ASSERT_GT(niveaux.size(), 70u);
    EXPECT_LT(niveaux[5].left, 9000);
    EXPECT_GT(niveaux[60].left, 40000);
    // The whole list is compared, so a second announcement would fail the test as surely as a
    // missing one.
    EXPECT_EQ(envois, QStringList({"127.0.0.2 5005 <Info:Recorded><Song:" + code + ">"}));
    EXPECT_TRUE(EnregistrementAcote().isEmpty());
    EXPECT_FALSE(racine.Existe(SonEnregistreAcote(son))) << "the recording took the sound's place";
    EXPECT_EQ(ListeLog().Items().filter(QStringLiteral(" updated")).size(), 2) << "both carts reloaded";
}

TEST_F(EnregistrementCarte, EachLineOfARecordingCarriesThePipeInTheSecondFieldAndTheStreamInTheThird) {
    const QString son = PlaceMorceau();
    // Emptied after the song is placed, so the lines looked up below come from the recording cycle
    // alone.
    ListeLog().Vide();
    GestionBtnMur(0, 11);
    GestionBtnMur(0, 14);
    Joue(0.5);
    GestionBtnMur(0, 15);
    const QStringList log = ListeLog().Items();
    // The tag fields after the time stamp ("HH:MM:SS:mmm :"), then the text.
    auto champs = [&](const QString& texte) {
        // The time stamp takes 14 characters. The text is searched past it, and what lies between
        // the stamp and the text is returned: " :0:0:" for a line on pipe 0, stream 0. The first
        // line that matches decides.
        for (const QString& l : log)
            if (l.mid(14).contains(texte)) return l.mid(14, l.indexOf(texte) - 14);
        // A value no real line gives, so a missing line is told apart from one with wrong fields.
        return QStringLiteral("(missing)");
    };
    // Lines about the pipe or its format leave the stream field blank; lines about the file being
    // recorded fill both fields.
    const struct {
        QString texte, champs;
    } cas[] = {{QStringLiteral("Set Record Format |IN Ok"), QStringLiteral(" :0: :")},
               {QStringLiteral("Record file active for: "), QStringLiteral(" :0:0:")},
               {QStringLiteral("OverWriteMode: "), QStringLiteral(" :0:0:")},
               {QStringLiteral("StartCondition: "), QStringLiteral(" :0:0:")},
               {QStringLiteral("StartPosition: "), QStringLiteral(" :0:0:")},
               {QStringLiteral("Start Pipe |IN"), QStringLiteral(" :0: :")},
               {QStringLiteral("Start Recording: ") + son, QStringLiteral(" :0:0:")},
               {QStringLiteral("Pipe |IN stopped"), QStringLiteral(" :0: :")}};
    for (const auto& c : cas)
        EXPECT_EQ(champs(c.texte), c.champs) << c.texte.toStdString() << '\n' << log.join('\n').toStdString();
}

TEST_F(EnregistrementCarte, EveryFailureKeepsTheSongsPreviousSoundAndAnnouncesNothing) {
    // One way for a recording to fail: its name for the messages, and the button presses that
    // bring it about on the fixture passed in.
    struct Cas {
        const char* nom;
        std::function<void(EnregistrementCarte&)> cycle;
    };
    const Cas cas[] = {
        {"start refused",
         [](EnregistrementCarte& t) {
             // Set before button 11, because the arming is what calls TOOLRecordFile; the release
             // is never pressed in this case.
             t.carte->FailNext(QStringLiteral("TOOLRecordFile"),
                               soundcard::CodesCarte::EnregistrementImpossible);
             GestionBtnMur(0, 11);
         }},
        {"stopped before its release",
         [](EnregistrementCarte&) {
             GestionBtnMur(0, 11);
             GestionBtnMur(0, 15);
         }},
        {"nothing recorded",
         [](EnregistrementCarte&) {
             // The full cycle of buttons, but no sound is given between the release and the stop.
             GestionBtnMur(0, 11);
             GestionBtnMur(0, 14);
             GestionBtnMur(0, 15);
         }},
    };
    for (const Cas& c : cas) {
        // The flags are cleared by hand and the song is taken out and placed again, so no case
        // starts from what the one before it left.
        PCXPipeIn[0].RecordPret = PCXPipeIn[0].RecordEnCours = PCXPipeIn[0].RecordDemarre = false;
        EcritLabelRecordCode({});
        const QString son = PlaceMorceau();
        const QByteArray avant = Octets(son);
        // An empty file would make the comparison with the previous sound prove very little.
        ASSERT_FALSE(avant.isEmpty());
        envois.clear();
        c.cycle(*this);
        // A case may end with the pipe still armed. It is then stopped here, so that the checks
        // below look at a finished cycle in every case.
        if (PCXPipeIn[0].RecordPret) GestionBtnMur(0, 15);
        EXPECT_EQ(DrapeauxCarte(), "000") << c.nom;
        EXPECT_EQ(Octets(son), avant) << c.nom;
        EXPECT_TRUE(envois.isEmpty()) << c.nom;
        EXPECT_TRUE(EnregistrementAcote().isEmpty()) << c.nom;
    }
}

// The disk of the song's folder full under the take: it is dropped, and the log says the disk was full.
TEST_F(EnregistrementCarte, ATakeOnAFullDiskIsDroppedAndTheLogSaysWhy) {
    const QString son = PlaceMorceau();
    const QByteArray avant = Octets(son);
    GestionBtnMur(0, 11);
    GestionBtnMur(0, 14);
    // The limit comes after the start, so the recording file is opened normally and the lack of
    // space is met afterwards.
    Fautes_().LimiteEspace(QFileInfo(Natif(son)).absolutePath(), 0);
    GestionBtnMur(0, 15);
    // Lifted before the song's sound is read again and the log is checked, so the fault touches
    // nothing but the stop.
    Fautes_().Vide();
    EXPECT_EQ(Octets(son), avant);
    EXPECT_EQ(
        ListeLog().Items().filter(QStringLiteral("Recorder: recording dropped (the disk was full)")).size(),
        1)
        << ListeLog().Items().join('\n').toStdString();
    // No tone was played, and the same buttons without the disk limit make the "nothing recorded"
    // failure. The log must give the disk as the reason, not that one.
    EXPECT_TRUE(ListeLog().Items().filter(QStringLiteral("dropped (nothing recorded)")).isEmpty());
    // The wall's line at the stop names the same reason.
    EXPECT_EQ(ListeLog()
                  .Items()
                  .filter(QStringLiteral("Recorder: the take was dropped because the disk was full"))
                  .size(),
              1);
    EXPECT_TRUE(ListeLog().Items().filter(QStringLiteral("Recorder: nothing recorded")).isEmpty());
}

TEST_F(EnregistrementCarte, TheOverwriteModesKeepWhatTheyMustOfTheSongsSound) {
    // The demo's song lasts one second (42 frames); each mode records one second of tone into it, except
    // the replace between two positions, which stops at its end position.
    struct Cas {
        int mode;
        const char *debut, *fin, *coupe;
        double duree;
    };
    // Positions are in milliseconds. Mode 2 appends: 1 + 1 = 2 s. Mode 3 replaces 200 to 600, so
    // 0.2 s kept, 0.4 s of tone and 0.4 s kept give 1 s. Mode 4 keeps the first 500 and records
    // after it: 0.5 + 1 = 1.5 s. Modes 0 and 1 both leave just the new second, and differ in the
    // question asked.
    const Cas cas[] = {{0, "0", "0", "0", 1.0},
                       {1, "0", "0", "0", 1.0},
                       {2, "0", "0", "0", 2.0},
                       {3, "200", "600", "0", 1.0},
                       {4, "0", "0", "500", 1.5}};
    const QString son = PlaceMorceau();
    const QByteArray original = Octets(son);
    for (const Cas& c : cas) {
        // Each mode starts from the same one-second sound; otherwise the length left by the
        // previous mode would shift the expected durations.
        racine.EcritFichier(son, original);
        ::chmod(QFile::encodeName(Natif(son)).constData(), 0640);
        const double avant = Secondes(Natif(son));
        ASSERT_NEAR(avant, 1.0, 0.05) << c.mode << ListeLog().Items().join('\n').toStdString();
        FrmSetup& s = ::Setup();
        s.OptionRecorderOverWrite.Definit(c.mode);
        s.TexteRecorderStartPos.DefinitTexte(QString::fromLatin1(c.debut));
        s.TexteRecorderEndPos.DefinitTexte(QString::fromLatin1(c.fin));
        s.TexteRecorderStartPosCut.DefinitTexte(QString::fromLatin1(c.coupe));
        // Emptied for each mode, so the count below belongs to this recording alone.
        Dialogues_().questions.clear();
        GestionBtnMur(0, 11);
        GestionBtnMur(0, 14);
        Joue(1.0, 0.8);
        // The card records beside the song's sound, which stays whole until the recording is done.
        EXPECT_EQ(Octets(son), original) << c.mode;
        EXPECT_TRUE(racine.Existe(SonEnregistreAcote(son))) << c.mode;
        GestionBtnMur(0, 15);
        EXPECT_NEAR(Secondes(Natif(son)), c.duree, 0.06) << c.mode;
        EXPECT_FALSE(racine.Existe(SonEnregistreAcote(son))) << c.mode;
        struct stat etat {};
        ::stat(QFile::encodeName(Natif(son)).constData(), &etat);
        // The mask keeps the permission bits and drops the file type. The structure starts at
        // zero, so a stat that fails cannot pass for 0640.
        EXPECT_EQ(etat.st_mode & 07777, 0640u) << "the replaced sound's mode kept, mode " << c.mode;
        // Mode 0 alone asks before it overwrites; the other modes must not show a box.
        EXPECT_EQ(Dialogues_().questions.size(), c.mode == 0 ? 1 : 0) << c.mode;
        if (c.mode == 0) {
            EXPECT_EQ(Dialogues_().questions[0].texte,
                      QStringLiteral("Fichier '") + son + QStringLiteral("' existant. Ecraser ?"));
        }
        // The log is emptied at the end of every turn, so one line here means one per recording.
        EXPECT_EQ(ListeLog().Items().filter(QStringLiteral("OverWriteMode: ")).size(), 1) << c.mode;
        ListeLog().Vide();
    }
}

TEST_F(EnregistrementCarte, ANewRecordingIsWrittenInTheFormatOfThePage) {
    struct Cas {
        int compression, layer, frequence;
        const char *codec, *taux, *extension;
    };
    // Layer index 0 gives 48000 although frequency index 1 is chosen; the same index gives 44100
    // with layer index 1.
    const Cas cas[] = {{0, 0, 1, "mp2", "48000", ".mp2"},
                       {0, 1, 1, "mp3", "44100", ".mp3"},
                       {1, 0, 0, "pcm_s16le", "48000", ".wav"}};
    for (const Cas& c : cas) {
        FrmSetup& s = ::Setup();
        s.ComboRecordFormatCompression.DefinitListIndex(c.compression);
        s.ComboRecordFormatLayer.DefinitListIndex(c.layer);
        s.ComboRecordFormatFrequence.DefinitListIndex(c.frequence);
        // New files are named by the time to the second, so the clock is moved to give each
        // recording a name of its own.
        Horloge_().maintenant = Horloge_().maintenant.addSecs(7);
        GestionBtnMur(0, 11);
        GestionBtnMur(0, 14);
        Joue(1.0);
        GestionBtnMur(0, 15);
        const QString fichier = PanneauEnregistreur().LabelRecordFichierSon.Caption;
        EXPECT_TRUE(fichier.startsWith(QStringLiteral("C:\\Record\\") +
                                       Horloge_().maintenant.toString(QStringLiteral("yyyyMMdd_hhmmss"))))
            << fichier.toStdString();
        EXPECT_TRUE(fichier.endsWith(QString::fromLatin1(c.extension)));
        // "C:\Record\" is 10 characters long, so the title is the file name without its folder.
        EXPECT_EQ(PanneauEnregistreur().LabelRecordTitre.Caption, fichier.mid(10));
        const QJsonObject flux = Flux(Natif(fichier));
        EXPECT_EQ(flux.value("codec_name").toString(), QString::fromLatin1(c.codec));
        EXPECT_EQ(flux.value("sample_rate").toString(), QString::fromLatin1(c.taux));
        EXPECT_NEAR(Secondes(Natif(fichier)), 1.0, 0.08) << c.codec;
        EXPECT_TRUE(envois.isEmpty()) << "a recording without a song is announced to nobody";
    }
}

TEST_F(EnregistrementCarte, TheFormatAndArmingCallsCarryThePagesValues) {
    carte->setJournalEnabled(true);
    FrmSetup& s = ::Setup();
    // Makes the format call with an empty journal and returns its arguments from the third on: the
    // text is cut after the second comma and the space that follows it.
    auto format = [&] {
        carte->clearJournal();
        EXPECT_TRUE(ZEDOvudaInSetRecordFormat(0, 0));
        const QString appel = carte->journal().filter("TOOLStreamSetRecordFormatEx").value(0);
        return appel.mid(appel.indexOf(u',', appel.indexOf(u',') + 1) + 2);
    };
    s.ComboRecordFormatFrequence.DefinitListIndex(1);
    EXPECT_EQ(format(), "0, 1, 0, 2, 256, 1, 0, 48000, 24576, 0)") << "Layer 2 records at 48000";
    s.ComboRecordFormatCompression.DefinitListIndex(1);
    s.ComboRecordFormatFrequence.DefinitListIndex(0);
    EXPECT_EQ(format(), "0, 16, 1, 1, 0, 1, 0, 48000, 24576, 0)") << "linear: bit rate 0";
    // The page is still set to linear here, so the format that comes back is due to the song
    // placed in the recorder.
    PlaceMorceau();
    EXPECT_EQ(format(), "0, 1, 0, 2, 256, 1, 0, 48000, 24576, 0)") << "a song forces the card's format";

    // The threshold start: durations as typed and with 2000 added.
    s.ComboRecorderStartConditionOnStart.DefinitListIndex(1);
    s.OptionRecorderStartCondition.Definit(0);
    s.TexteRecorderStartConditionStartDuration.DefinitTexte(QStringLiteral("500"));
    // Text that is not a number counts as 0. In the call checked below, "500" therefore appears as
    // 2500 and 500, and "x" as 2000 and 0.
    s.TexteRecorderStartConditionEndDuration.DefinitTexte(QStringLiteral("x"));
    carte->clearJournal();
    const QString cible = QStringLiteral("C:\\Record\\seuil.mp2");
    EXPECT_TRUE(ZEDOvudaInRecordFile(0, 0, cible));
    const QString appel = carte->journal().filter("TOOLRecordFileOnThreshold").value(0);
    EXPECT_TRUE(appel.endsWith(", 1, 0, 0, 0, 2500, -50, 500, 2000, -50, 0)")) << appel.toStdString();
    EXPECT_EQ(ListeLog().Items().filter("Record file On Threshold active for: " + cible).size(), 1);
    EXPECT_EQ(ListeLog().Items().filter("StartCondition: ASAP").size(), 1);
    EXPECT_EQ(ListeLog().Items().filter("StartPosition: 0 EndPosition: RECORD_UNTIL_STOP").size(), 1);

    // Before the card tools are registered: refused, without a word.
    ZEDOvudaDisponible = false;
    ListeLog().Vide();
    EXPECT_FALSE(ZEDOvudaInRecordFile(0, 0, QStringLiteral("C:\\Record\\rien.mp2")));
    EXPECT_TRUE(ListeLog().Items().filter("Record file").isEmpty());
}

// The card's input is silence with a tone from 1 to 3 s and another from 4.5 to 5.5 s.
class SeuilCarte : public EnregistrementCarte {
    std::shared_ptr<const std::vector<float>> Programme() const override {
        // Both bursts are 8 s long in all, so they can be added sample by sample, and their tones
        // do not overlap. The second tone shows whether a recording that has ended by itself
        // starts again.
        auto s = std::make_shared<std::vector<float>>(sons_test::Salve(8.0, 1.0, 2.0).samples);
        const auto second = sons_test::Salve(8.0, 4.5, 1.0);
        for (size_t i = 0; i < s->size(); ++i)
            (*s)[i] += second.samples[i];
        return s;
    }
};

TEST_F(SeuilCarte, TheAutomaticTriggerRecordsTheSongFromTheRiseToTheQuietAfterIt) {
    FrmSetup& s = ::Setup();
    s.ComboRecorderStartConditionOnStart.DefinitListIndex(1);
    // The sound must last 300 ms to start the recording and the quiet 500 ms to end it. The 1.5 s
    // between the two tones is long enough to end it before the second one.
    s.TexteRecorderStartConditionStartDuration.DefinitTexte(QStringLiteral("300"));
    s.TexteRecorderStartConditionEndDuration.DefinitTexte(QStringLiteral("500"));
    const QString son = PlaceMorceau();
    GestionBtnMur(0, 11);
    GestionBtnMur(0, 14);
    // The flags already read "111" while the input is still silent: the pipe runs and waits for
    // the threshold.
    ASSERT_EQ(DrapeauxCarte(), "111");
    Passe(8.0);
    GestionBtnMur(0, 15);
    EXPECT_EQ(DrapeauxCarte(), "000");
    // The song's card file holds the first tone and the half second of quiet after it, nothing more.
    const auto lu = sons_test::DecodeFfmpeg(Natif(son)).samples;
    // From 1.0 s to 3.0 s plus 0.5 s of quiet makes 2.5 s. A recording begun after the 300 ms
    // needed to confirm the rise would be about 2.2 s long. The tolerance is about one frame of 24
    // ms.
    EXPECT_NEAR(double(lu.size()) / 2 / 48000, 2.5, 0.025);
    // (The Layer II decoder gives its first 481 samples late.)
    EXPECT_GT(sons_test::Crete(lu, 2, 960, 480), 0.3f) << "the file begins with the tone";
    // Looks from 2.05 s to 2.45 s, 50 ms inside each end of the quiet half second, so the edge of
    // the tone does not count.
    EXPECT_LT(sons_test::Crete(lu, 2, 48000 * 2 + 2400, 48000 / 2 - 4800), 0.01f);
    EXPECT_EQ(Flux(Natif(son)).value("codec_name").toString(), "mp2");
    EXPECT_EQ(envois, QStringList({"127.0.0.2 5005 <Info:Recorded><Song:" + code + ">"}));
}

// The child: holds an exclusive lock on the file named until the parent's marker appears.
TEST(EnregistrementCarteEnfant, TientLeFichier) {
    // In an ordinary run of the tests the variable is not set and this test is skipped; the parent
    // test sets it when it launches the child.
    const QByteArray fichier = qgetenv("ZQ3_FICHIER_VERROU");
    if (fichier.isEmpty()) GTEST_SKIP();
    const int fd = ::open(fichier.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The marker is made after the lock is held, so the parent cannot try the file too early.
    QFile(QString::fromLocal8Bit(fichier) + QStringLiteral(".tenu")).open(QIODevice::WriteOnly);
    // Waits 3000 times 10 ms, about 30 s at most, so the child ends even if the parent never
    // writes its marker.
    for (int k = 0; k < 3000 && !QFile::exists(QString::fromLocal8Bit(fichier) + QStringLiteral(".fin")); ++k)
        QThread::msleep(10);
    ::close(fd);
}

TEST_F(EnregistrementCarte, AFileLockedByAnotherProcessIsRefusedAsInUse) {
    const QString cible = QStringLiteral("C:\\Record\\tenu.mp2");
    const QString natif = racine.Natif(cible);
    ProcessusSysteme processus;
    const int64_t id = LanceEnfant(processus, QStringLiteral("EnregistrementCarteEnfant.TientLeFichier"),
                                   {{"ZQ3_FICHIER_VERROU", natif.toLocal8Bit()}});
    ASSERT_GT(id, 0);
    for (int k = 0; k < 3000 && !QFile::exists(natif + QStringLiteral(".tenu")); ++k)
        QThread::msleep(10);
    // The wait above also ends on its time limit, so the marker is checked again: without the lock
    // the refusal below would mean nothing.
    ASSERT_TRUE(QFile::exists(natif + QStringLiteral(".tenu")));
    EXPECT_TRUE(ZEDOvudaInSetRecordFormat(0, 0));
    EXPECT_FALSE(ZEDOvudaInRecordFile(0, 0, cible));
    // Written before the assertion that follows, which can leave the test early: the child is told
    // to let go of the file in either case.
    QFile(natif + QStringLiteral(".fin")).open(QIODevice::WriteOnly);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Fichier en cours d'utilisation. Record impossible");
    EXPECT_TRUE(ListeLog().Items().filter("TOOLRecordFile |IN").isEmpty()) << "the box instead of a report";
    // Events are processed while waiting for the child to end, for about 30 s at most, before the
    // process object is destroyed.
    for (int k = 0; k < 3000 && processus.EnCours(id); ++k) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

} // namespace
