// The recorder panel's codes on both back-ends: a real recording on the null input converted into the
// song's sound file and announced; the card's prepared recording started by the pause image; pauses
// and stops whose images follow what the back-end did; a cart's pause and resume by its pipe's type.

#include "audio/allocation_carte.h"
#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/recorder_controle.h"
#include "audio/tables_players.h"
#include "conversion/installation_conversion.h"
#include "etat_enregistreur.h"
#include "fixtures/sons_test.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/seams_reels.h"
#include "mur_demo.h"
#include "network/installation_reseau.h"
#include "network/pair_udp.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/recorder/active_sound_recorder.h"
#include "platform/soundcard/sim_card_tools.h"
#include "recorder_entree_nulle.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/appels_interaction.h"
#include "wall/codes_enregistreur.h"
#include "wall/colonne_gauche.h"
#include "wall/crochets_mur.h"
#include "wall/gestion_boutons.h"
#include "wall/installation_mur.h"
#include "wall/tuile_cartouche.h"

#include <QFile>
#include <QProcess>
#include <memory>

using namespace Mur;
using namespace etat_enregistreur;

namespace {

// Fills the panel the way a loaded song would. Title and artist carry blanks on both sides. The
// sound file may be left empty in the card tests, since the name hook writes that caption during
// code 11.
void Panneau(const QString& code, const QString& fichierSon) {
    PanneauEnregistreurTuile& p = PanneauEnregistreur();
    p.LabelRecordCode.Caption = code;
    p.LabelRecordFichierSon.Caption = fichierSon;
    p.LabelRecordTitre.Caption = QStringLiteral(" Titre ");
    p.LabelRecordArtiste.Caption = QStringLiteral(" Artiste ");
}

// A short tone where the card recorded.
void EcritSon(const QString& texte) {
    // A failed ASSERT in this helper returns from the helper alone; the calling test goes on with
    // the failure recorded. A path without a native form becomes an empty string, and the write is
    // then what has to succeed.
    ASSERT_TRUE(
        sons_test::EcritWavFlottant(CheminNatif(texte).value_or(QString()), sons_test::Sinus(1000, 0.3)));
}

// ---- The card back-end, its record pipe calls as doubles ----------------------------------------------

class EnregistreurCarte : public MurSansBase {
protected:
    // Replaces the card calls of the recorder with doubles that log a short name in appels and
    // succeed unless echecs holds that name. A test thus reads the order of the calls and picks
    // the step that fails.
    void SetUp() override {
        MurSansBase::SetUp();
        LogActif = true;
        InstalleMur();
        PanneauAuRepos();
        // 2 sends the codes to the card's record pipe; the control fixture further down uses 1.
        TypeEntreeRecorder[0] = 2;
        racine.CreeDossier(QStringLiteral("C:\\Sons"));
        fichier = QStringLiteral("C:\\Sons\\00010001.s48");
        // The name is logged and written to f and to the caption even when nomAccepte is false, so
        // a refusal is told by the return value alone.
        CrochetsMur().DetermineNomDuFichierAEnregistrer = [this](int16_t, QString& f) {
            appels << QStringLiteral("nom");
            f = fichier;
            PanneauEnregistreur().LabelRecordFichierSon.Caption = f;
            return nomAccepte;
        };
        // The call is logged before its result is chosen, so a refused step still appears in
        // appels.
        auto appel = [this](const QString& nom) {
            appels << nom;
            return !echecs.contains(nom);
        };
        // These hooks capture by copy because appel is a local of SetUp and is gone by the time a
        // test presses a button.
        CrochetsMur().ZEDOvudaInSetRecordFormat = [=](int16_t, int16_t) { return appel("format"); };
        CrochetsMur().ZEDOvudaInRecordFile = [=](int16_t, int16_t, const QString&) {
            return appel("fichier");
        };
        CrochetsMur().ZEDOvudaInPipeStart = [=](int16_t) { return appel("pipe"); };
        CrochetsMur().ZEDOvudaInStreamStart = [=](int16_t, int16_t) { return appel("stream"); };
        CrochetsMur().ZEDOvudaInStopPipe = [=](int16_t) { return appel("stop"); };
        CrochetsMur().AfficherVuMetre = [this](int16_t, int16_t, float g, float d) {
            appels << QStringLiteral("vu %1 %2").arg(g).arg(d);
        };
        // Keeps each notice as one string, address, port and text parted by blanks, so that one
        // comparison checks all three.
        CrochetsMur().SendDataUDPPlanning = [this](const QString& h, const QString& p, const QString& d) {
            envois << h + u' ' + p + u' ' + d;
        };
        ::Setup().TexteUDPIPCibleAvertir[0].DefinitTexte(QStringLiteral(" 127.0.0.2 "));
        ::Setup().TexteUDPPortCibleAvertir[0].DefinitTexte(QStringLiteral("5005"));
        ::Setup().TexteUDPIPCibleAvertir[1].DefinitTexte(QStringLiteral("127.0.0.3"));
        ::Setup().TexteUDPPortCibleAvertir[1].DefinitTexte(QStringLiteral("  "));
    }
    // As the tests use them: 11 arms a recording, 14 starts or resumes it, 13 pauses it, 15 stops
    // it, and 12 and 16 touch images without changing the flags.
    void Code(int16_t code) { GestionBtnMur(0, code); }

    QString fichier;
    bool nomAccepte = true;
    // echecs names the steps to refuse, spelled as in appels. The name step does not consult it
    // and follows nomAccepte instead.
    QStringList echecs, envois;
};

TEST_F(EnregistreurCarte, RecordOnlyPreparesThePauseImageStartsItAndTheStopAnnouncesTheSong) {
    // A code of five characters, so that the notice at the end shows three blanks of padding.
    Panneau(QStringLiteral("00010"), {});
    Code(11);
    EXPECT_EQ(appels, QStringList({"format", "nom", "fichier"})) << "format, name, arming";
    // An upper-case letter stands for a lit image, a lower-case one for an idle image.
    EXPECT_EQ(Images(), "RPs") << "prepared: record and pause lit";
    EXPECT_EQ(Drapeaux(), "110");
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, "0:00");
    EXPECT_FALSE(appels.contains("pipe")) << "no capture before the pause image is clicked";
    appels.clear();
    // Three seconds pass between arming and release, so DebutRecord can equal the clock only if it
    // is taken at the release and not at the arming.
    Horloge_().maintenant = Horloge_().maintenant.addSecs(3);
    Code(14);
    EXPECT_EQ(appels, QStringList({"pipe", "stream"}));
    EXPECT_EQ(Drapeaux(), "111");
    EXPECT_EQ(PCXPipeIn[0].DebutRecord, Horloge_().maintenant);
    EXPECT_EQ(Images(), "Rps");
    // The file has to exist before the stop, which looks for it and announces nothing when it is
    // missing.
    EcritSon(fichier);
    appels.clear();
    Code(15);
    // The pipe is stopped first, then both meter channels drop to -110.
    EXPECT_EQ(appels, QStringList({"stop", "vu -110 -110"}));
    EXPECT_EQ(Images(), "rps");
    EXPECT_EQ(Drapeaux(), "000");
    // The first row's address was entered with blanks around it and is sent trimmed.
    EXPECT_EQ(envois, QStringList({"127.0.0.2 5005 <Info:Recorded><Song:00010   >"}))
        << "a row without a port is skipped; the code is padded to 8";
}

TEST_F(EnregistreurCarte, AFailedStepChangesNoImageAndNoFlag) {
    struct Cas {
        const char* echec;
        int16_t code;
    };
    for (const Cas& c :
         {Cas{"format", 11}, Cas{"fichier", 11}, Cas{"nom", 11}, Cas{"stream", 14}, Cas{"stop", 15}}) {
        // Every case starts from an idle panel and a blank pipe record; otherwise the state armed
        // by one case would leak into the next.
        PanneauAuRepos();
        PCXPipeIn[0] = {};
        echecs = {QString::fromLatin1(c.echec)};
        // The name hook does not go through appel, so its refusal needs this separate switch.
        nomAccepte = echecs[0] != "nom";
        // Codes 14 and 15 need an armed recording. Arming works here even with the failure already
        // set, because neither "stream" nor "stop" is among its steps.
        if (c.code != 11) Code(11);
        // Taken after the arming: for codes 14 and 15 the state to be kept is the armed one, not
        // the idle one. With "stream" the pipe has already started when the step fails, and the
        // flags must still not move.
        const QString images = Images(), drapeaux = Drapeaux();
        Code(c.code);
        EXPECT_EQ(Images(), images) << c.echec;
        EXPECT_EQ(Drapeaux(), drapeaux) << c.echec;
    }
}

TEST_F(EnregistreurCarte, APauseWithNothingRecordingChangesNothingAndCodesTwelveAndSixteenOnlyTheirImage) {
    Code(13);
    EXPECT_EQ(Images(), "rps") << "no recording: nothing to pause, the image stays idle";
    Code(14);
    EXPECT_EQ(Images(), "rps");
    EXPECT_TRUE(appels.isEmpty());
    // Armed and released, so code 12 meets a running recording: the image changes while the three
    // flags stay set.
    Code(11);
    Code(14);
    Code(12);
    EXPECT_EQ(Images(), "rps") << "the record image back to idle";
    EXPECT_EQ(Drapeaux(), "111") << "the recording goes on";
    Code(16);
    EXPECT_EQ(Drapeaux(), "111");
}

TEST_F(EnregistreurCarte, AMissingRecordingIsNeitherStoredNorAnnounced) {
    Panneau(QStringLiteral("00010001"), {});
    Code(11);
    Code(14);
    // No sound was written for this recording, so the stop finds nothing at the path the name hook
    // gave.
    Code(15);
    EXPECT_TRUE(envois.isEmpty());
    EXPECT_EQ(Drapeaux(), "000");
    // The filter matches part of a line; a count of one also shows that the missing file is
    // reported once and not repeated.
    EXPECT_TRUE(ListeLog().Items().filter("Recorder: Sound file not found: " + fichier).size() == 1);
    EXPECT_TRUE(ListeLog().Items().filter("New duration").isEmpty()) << "the song record is left alone";
}

TEST_F(EnregistreurCarte, NoRecordingStartsWhileTheLastOneIsStillBeingStoppedOrWasNeverReleased) {
    // This flag alone is enough to refuse code 11, and it does so before the format call, hence
    // the empty call list.
    PCXPipeIn[0].RecordPret = true; // the stop's conversion runs
    Code(11);
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_EQ(Drapeaux(), "100");
    PCXPipeIn[0] = {};
    // Armed and stopped before the release: nothing was recorded, nothing is stored or announced.
    Panneau(QStringLiteral("00010001"), fichier);
    // The sound exists on purpose: the silence after the stop must come from the missing release,
    // not from a missing file.
    EcritSon(fichier);
    Code(11);
    Code(15);
    EXPECT_EQ(Drapeaux(), "000");
    EXPECT_TRUE(envois.isEmpty());
    EXPECT_TRUE(ListeLog().Items().filter("New duration").isEmpty());
}

TEST_F(EnregistreurCarte, ABlankSongCodeClearsTheFlagsAndDoesNothingElse) {
    Panneau(QStringLiteral("   "), {});
    Code(11);
    Code(14);
    // With the file in place, the blank code is the one reason left for not announcing.
    EcritSon(fichier);
    Code(15);
    EXPECT_EQ(Drapeaux(), "000");
    EXPECT_TRUE(envois.isEmpty());
}

TEST_F(EnregistreurCarte, AStopNestedInTheStopsYieldProcessesTheRecordingOnce) {
    Panneau(QStringLiteral("00010001"), {});
    Code(11);
    Code(14);
    EcritSon(fichier);
    int imbriques = 0;
    // Sends a second stop from inside the first. The counter moves only on index -1, and its test
    // lets a single nested stop through; without it each nested stop could start another.
    TuileModifiee = [&](int i) {
        if (i == -1 && imbriques++ == 0) Code(15);
    };
    Code(15);
    EXPECT_EQ(envois.size(), 1);
    EXPECT_EQ(Drapeaux(), "000");
}

// The record pipe on a simulated card: the pause is the card's, and its images follow it.
class PauseCarte : public EnregistreurCarte {
protected:
    // Builds on the doubles of the parent and swaps in a simulated card for the pipe itself, so
    // that a pause is answered by the card. Order matters: the engine comes first because the card
    // is built on it, and the pipe is allocated once the card is registered and marked available.
    void SetUp() override {
        EnregistreurCarte::SetUp();
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.clock = &horlogeMoteur;
        engine = std::make_unique<audioengine::Engine>(o);
        carte = std::make_unique<soundcard::SimCardTools>(*engine);
        HandleZEDOvuda = carte.get();
        carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
        ZEDOvudaDisponible = InitToolsFait = true;
        Carte.NbMonoInput = 8;
        // Silence as the card's input, read only when the test asks.
        carte->setRecordTimerEnabled(false);
        carte->setRecordSource([](float*, int) { return 0; });
        AllocatePipeIn(0, 0);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with an invalid pipe handle.
        ASSERT_TRUE(PCXPipeIn[0].PipeAlloue);
        // Format, file, stream and stop remain logging doubles; the start must reach the simulated
        // card, or there would be no running pipe to pause. The start no longer appears in appels.
        CrochetsMur().ZEDOvudaInPipeStart = [this](int16_t) {
            return carte->TOOLPipeStart(0, PCXPipeIn[0].PipeHandle) != 0;
        };
    }
    // Goes backwards through the set-up: the global handle is a plain pointer and is cleared
    // before the card dies, and the card goes before the engine it refers to.
    void TearDown() override {
        HandleZEDOvuda = nullptr;
        carte.reset();
        engine.reset();
        EnregistreurCarte::TearDown();
    }
    audioengine::ManualClock horlogeMoteur;
    std::unique_ptr<audioengine::Engine> engine;
    std::unique_ptr<soundcard::SimCardTools> carte;
};

TEST_F(PauseCarte, ThePauseImagesFollowTheCardsAnswer) {
    Code(11);
    Code(14);
    ASSERT_EQ(Images(), "Rps");
    // The failure is used up by one call: the first code 13 is refused and the second, with
    // nothing else changed, succeeds.
    carte->FailNext(QStringLiteral("TOOLPipePause"), -5);
    Code(13);
    EXPECT_EQ(Images(), "Rps") << "a refused pause leaves the image idle";
    EXPECT_FALSE(ListeLog().Items().filter("TOOLPipePause (True)").isEmpty());
    Code(13);
    EXPECT_EQ(Images(), "RPs");
    // A resume goes through the same card call as a pause, so the same name is made to fail here.
    carte->FailNext(QStringLiteral("TOOLPipePause"), -5);
    Code(14);
    EXPECT_EQ(Images(), "RPs") << "a refused resume leaves the pause lit";
    Code(14);
    EXPECT_EQ(Images(), "Rps");
}

// ---- Codes 17 and 18 --------------------------------------------------------------------------------

TEST_F(EnregistreurCarte, ACartsPauseGoesToItsPipesBackEnd) {
    Cellule(3, 7, "1");
    Cellule(3, 8, "4");
    for (int type : {0, 1}) {
        // The log is emptied for each type, so that lines from one pass cannot answer for the
        // other.
        ListeLog().Vide();
        TypeSortiePipe[1] = type;
        GestionBtnMur(3, 17);
        GestionBtnMur(3, 18);
        // No player exists here: a player pipe's pause is tried and reported, a pipe without a
        // back-end is not touched.
        EXPECT_EQ(ListeLog().Items().filter("Pause").isEmpty(), type == 0) << type;
    }
}

// ---- The recorder control on the null input, the real converter, the demo station's song --------------

class EnregistreurControle : public MurDemo {
protected:
    void SetUp() override {
        MurDemo::SetUp();
        LogActif = true;
        InstalleMur();
        // The one conversion answers the wall, as at the program's start.
        InstalleConversion();
        PanneauAuRepos();
        // Conversions now run real programs through this member. TearDown has to put the usual
        // double back, because the member dies with the fixture.
        InstalleProcessus(&processus);
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.clock = &horlogeMoteur;
        engine = std::make_unique<audioengine::Engine>(o);
        ASSERT_TRUE(recorder.Cree(*engine));
        TypeEntreeRecorder[0] = 1;
        racine.CreeDossier(QStringLiteral("C:\\Record"));
        // The recording gets its own fixed name in the DirectX caption, while
        // LabelRecordFichierSon keeps the song's file. The conversion reads the first and writes
        // the second.
        CrochetsMur().DetermineNomDuFichierAEnregistrer = [](int16_t, QString& f) {
            f = QStringLiteral("C:\\Record\\20161226_140509.wav");
            PanneauEnregistreur().LabelRecordFichierSonDirectX.Caption = f;
            return true;
        };
        CrochetsMur().SendDataUDPPlanning = [this](const QString& h, const QString& p, const QString& d) {
            envois << h + u' ' + p + u' ' + d;
        };
        ::Setup().TexteUDPIPCibleAvertir[2].DefinitTexte(QStringLiteral("127.0.0.2"));
        ::Setup().TexteUDPPortCibleAvertir[2].DefinitTexte(QStringLiteral("5005"));
    }
    // The recorder was created on the engine, so it is released before the engine is destroyed.
    void TearDown() override {
        recorder.Libere();
        engine.reset();
        InstalleProcessus(&Processus_());
        MurDemo::TearDown();
    }
    // Time is that of the manual clock handed to the engine, so a recording's length is set by the
    // test.
    void Enregistre(int ms) { RecorderEntreeNulle::Ecoute(horlogeMoteur, ms); }

    ProcessusSysteme processus;
    audioengine::ManualClock horlogeMoteur;
    std::unique_ptr<audioengine::Engine> engine;
    RecorderEntreeNulle recorder;
    QStringList envois;
};

TEST_F(EnregistreurControle, ARecordingIsConvertedIntoTheSongsFileAndAnnounced) {
    const QString code = StationDemo::CodeMorceau(0, 2);
    const QString son = QStringLiteral("C:\\Record\\") + code + QStringLiteral(".s48");
    Panneau(code, son);
    // Set to 0 as a marker: the converted file has a rate of 48000, and the check after the stop
    // shows that this rate did not end up here.
    PCXPipeOut[0].Frequency = 0;
    GestionBtnMur(0, 11);
    ASSERT_EQ(Drapeaux(), "111") << "the control captures at once";
    EXPECT_EQ(Images(), "Rps");
    Enregistre(600);
    GestionBtnMur(0, 15);
    EXPECT_EQ(Drapeaux(), "000");
    EXPECT_EQ(Images(), "rps");
    EXPECT_EQ(PCXPipeOut[0].Frequency, 0) << "the pipe's record is not written by the conversion";
    const auto natif = CheminNatif(son);
    ASSERT_TRUE(natif && QFile::exists(*natif));
    QProcess sonde;
    // Needs ffprobe on the machine: if it cannot start or takes over 30 seconds, the wait fails
    // and the test ends. The csv option drops the section name, leaving codec and rate.
    sonde.start("ffprobe",
                {"-v", "error", "-show_entries", "stream=codec_name,sample_rate", "-of", "csv=p=0", *natif});
    ASSERT_TRUE(sonde.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(sonde.readAllStandardOutput()).trimmed(), "mp2,48000");
    // The code is compared without padding, so the demo station's code must already fill the eight
    // characters.
    EXPECT_EQ(envois, QStringList({"127.0.0.2 5005 <Info:Recorded><Song:" + code + ">"}));
    EXPECT_EQ(ListeLog().Items().filter(code + ": New duration").size(), 1) << "the song record follows";
    EXPECT_TRUE(racine.Existe(QStringLiteral("C:\\Record\\20161226_140509.wav"))) << "the recording stays";
    EXPECT_EQ(ListeLog()
                  .Items()
                  .filter("Recorder: Convert sound file: C:\\Record\\20161226_140509.wav to " + son)
                  .size(),
              1);
}

TEST_F(EnregistreurControle, AFailedConversionLeavesTheSongAsItWasAndAnnouncesNothing) {
    const QString code = StationDemo::CodeMorceau(0, 2);
    const QString son = QStringLiteral("C:\\Record\\") + code + QStringLiteral(".s48");
    // Known contents at the song's path make any deletion or overwriting by a failed stop visible.
    racine.EcritFichier(son, "previous sound");
    Panneau(code, son);
    // Set after SetUp, so it takes the place of the installed conversion. It writes nothing and
    // just reports failure.
    CrochetsMur().ConvertSon = [](int32_t, const QString&, const QString&, bool, bool) { return false; };
    GestionBtnMur(0, 11);
    Enregistre(300);
    GestionBtnMur(0, 15);
    EXPECT_TRUE(envois.isEmpty());
    EXPECT_TRUE(ListeLog().Items().filter(code + ": New duration").isEmpty())
        << "the song record is left alone";
    EXPECT_EQ(racine.LitFichier(son), "previous sound");
    EXPECT_TRUE(racine.Existe(QStringLiteral("C:\\Record\\20161226_140509.wav"))) << "the recording stays";
    EXPECT_EQ(Drapeaux(), "000");
}

TEST_F(EnregistreurControle, ARecordingWhoseFileIsGoneIsReportedAndTheSongLeftAlone) {
    const QString code = StationDemo::CodeMorceau(0, 2);
    Panneau(code, QStringLiteral("C:\\Record\\") + code + QStringLiteral(".s48"));
    GestionBtnMur(0, 11);
    Enregistre(300);
    // The hook is removed and the caption changed while recording, so the stop must take the path
    // from the caption: it reports parti.wav although the real recording has another name.
    CrochetsMur().DetermineNomDuFichierAEnregistrer = nullptr;
    PanneauEnregistreur().LabelRecordFichierSonDirectX.Caption = QStringLiteral("C:\\Record\\parti.wav");
    GestionBtnMur(0, 15);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Fichier enregistré non trouvé:\r\n\r\nC:\\Record\\parti.wav");
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFF, 16);
    EXPECT_EQ(ListeLog().Items().filter("Recorder: Sound file not found: C:\\Record\\parti.wav").size(), 1);
    EXPECT_TRUE(ListeLog().Items().filter("New duration").isEmpty());
    EXPECT_TRUE(envois.isEmpty());
    EXPECT_EQ(Drapeaux(), "000");
}

// The same notice through the network's own planning socket, to a planning station on loopback.
class EnregistreurAnnonceReseau : public EnregistreurControle {
protected:
    void SetUp() override {
        EnregistreurControle::SetUp();
        InstalleReseau();
        // Removes the double the parent installed; left in place, it would catch the notice before
        // it reached the network.
        CrochetsMur().SendDataUDPPlanning = nullptr;
        ::Setup().TexteUDPPortCibleAvertir[2].DefinitTexte(planning.PortTexte());
    }
    void TearDown() override {
        DesinstalleReseau();
        EnregistreurControle::TearDown();
    }
    // Same address as the target row filled by the parent fixture. It is built before SetUp runs,
    // so its port can be copied into the settings there.
    PairUdp planning{QStringLiteral("127.0.0.2")};
};

TEST_F(EnregistreurAnnonceReseau, TheRecordedSongReachesThePlanningStation) {
    // Checked first, so that a socket that could not be bound is not mistaken for a lost notice.
    ASSERT_TRUE(planning.Lie());
    const QString code = StationDemo::CodeMorceau(0, 2);
    Panneau(code, QStringLiteral("C:\\Record\\") + code + QStringLiteral(".s48"));
    GestionBtnMur(0, 11);
    Enregistre(300);
    GestionBtnMur(0, 15);
    ASSERT_TRUE(planning.Attend(1));
    Vide();
    // The station receives the bare text: address and port select the target and are not part of
    // the message.
    EXPECT_EQ(planning.Textes(), QStringList({"<Info:Recorded><Song:" + code + ">"}));
}

} // namespace
