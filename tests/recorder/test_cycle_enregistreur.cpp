// The recording cycle with the recorder's own answers on both back-ends: the recorder control on the
// engine's null input (a tone on the test's clock) with the real converter, and the simulated card's
// record pipe fed with a tone. Each state of the panel meets each button code; the stop runs its steps
// in order; a song held by carts is recorded and the carts loaded again; every failure leaves the
// song's previous sound byte for byte and tells nobody; a success updates the song and tells the
// planning station, a UDP peer on 127.0.0.2.

#include "audio/allocation_carte.h"
#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "audio/recorder_controle.h"
#include "audio/tables_players.h"
#include "carte_record_test.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "conversion/installation_conversion.h"
#include "crochets_cartouches.h"
#include "etat_enregistreur.h"
#include "fixtures/sons_test.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "main_window/frm_main.h"
#include "mur_demo.h"
#include "network/installation_reseau.h"
#include "network/pair_udp.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/offline_device.h"
#include "platform/recorder/active_sound_recorder.h"
#include "platform/soundcard/sim_card_tools.h"
#include "recorder/installation_enregistreur.h"
#include "recorder/nom_fichier.h"
#include "recorder/page_enregistreur.h"
#include "recorder/panneau_enregistreur.h"
#include "recorder_entree_nulle.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "state_machine/duree_son.h"
#include "station/dossiers_station.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "wall/colonne_gauche.h"
#include "wall/gestion_boutons.h"
#include "wall/installation_mur.h"
#include "wall/tuile_cartouche.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <memory>

namespace {

using etat_enregistreur::Drapeaux;
using etat_enregistreur::Images;
using etat_enregistreur::PanneauAuRepos;

class CycleEnregistreur : public MurDemo {
public:
    void SetUp() override {
        MurDemo::SetUp();
        LogActif = true;
        InstalleMur();
        InstalleEnregistreur();
        InstalleConversion();
        InstalleProcessus(&processus);
        // The song's new sound measured as the state machine measures it.
        CrochetsCartouches().VerificationDureeSon = [](const QString& fichier, int32_t& frequence) {
            return Machine::VerificationDureeSon(fichier, frequence);
        };
        PanneauAuRepos();
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.clock = &horloge;
        engine = std::make_unique<audioengine::Engine>(o);
        ASSERT_TRUE(recorder.Cree(*engine));
        // The card's record pipe, its input the tone the test plays.
        carte = CarteRecordTest(*engine, entree);
        AllocatePipeIn(0, 0);
        ASSERT_TRUE(PCXPipeIn[0].PipeAlloue);
        DossiersRecord[0] = QStringLiteral("C:\\Record\\");
        racine.CreeDossier(DossiersRecord[0]);
        ::Setup().SetupEnChargement = true;
        InitSettingsRecorder(); // the page's defaults: MPEG Layer 2, overwrite
        ::Setup().SetupEnChargement = false;
        // The planning station, told through the network's own socket.
        InstalleReseau();
        ASSERT_TRUE(planning.Lie());
        ::Setup().TexteUDPIPCibleAvertir[1].DefinitTexte(QStringLiteral("127.0.0.2"));
        ::Setup().TexteUDPPortCibleAvertir[1].DefinitTexte(planning.PortTexte());
        code = StationDemo::CodeMorceau(0, 2);
    }
    void TearDown() override {
        DesinstalleReseau();
        AbandonneEnregistrementAcote(QStringLiteral("test ended"));
        HandleZEDOvuda = nullptr;
        carte.reset();
        recorder.Libere();
        engine.reset();
        InstalleProcessus(&Processus_());
        MurDemo::TearDown();
    }
    // The panel set up for the back-end as the program's start does it (the control's events tied).
    void BackEnd(int32_t type) {
        TypeEntreeRecorder[0] = type;
        InitGeneralRecorder();
        BrancheEvenementsRecorder();
    }
    // The input heard for that long: the null input's tone for the control, a tone for the card.
    void Ecoute(double secondes) {
        if (TypeEntreeRecorder[0] == 1) return RecorderEntreeNulle::Ecoute(horloge, int(secondes * 1000));
        const auto s = sons_test::Sinus(1000, secondes, 0.5);
        entree.insert(entree.end(), s.samples.begin(), s.samples.end());
        carte->pumpRecording();
    }
    QString Natif(const QString& texte) const { return racine.Natif(texte); }
    // Record, and on the card its release.
    void Demarre() {
        GestionBtnMur(0, 11);
        if (TypeEntreeRecorder[0] == 2) GestionBtnMur(0, 14);
    }
    QString PlaceMorceau() {
        EcritLabelRecordCode(code);
        return PanneauEnregistreur().LabelRecordFichierSon.Caption;
    }
    int32_t DureeDuMorceau() {
        QString cle = code;
        EXPECT_EQ(BTRieveBase(OperationBTr::LectureEgale, cle, 0, 22, NoStationBase[0], {}),
                  StatutBTr::Succes);
        return MorceauBTr().DureeSecondes();
    }
    // What the planning station received so far.
    QStringList Recus() {
        Vide();
        return planning.Textes();
    }

    ProcessusSysteme processus;
    audioengine::ManualClock horloge;
    std::unique_ptr<audioengine::Engine> engine;
    RecorderEntreeNulle recorder;
    std::unique_ptr<soundcard::SimCardTools> carte;
    std::vector<float> entree;
    PairUdp planning{QStringLiteral("127.0.0.2")};
    QString code;
};

// ---- Each state meets each code ------------------------------------------------------------------

struct Transition {
    int32_t type;
    const char* depart;
    int16_t code;
    const char *images, *drapeaux;
};

TEST_F(CycleEnregistreur, EachStateMeetsEachButtonCodeOnBothBackEnds) {
    // Free recordings (no song placed); the states as the panel's images and the busy flags show them.
    const Transition table[] = {
        // The recorder control records at once: idle, recording, paused.
        {1, "idle", 11, "Rps", "111"},
        {1, "idle", 12, "rps", "000"},
        {1, "idle", 13, "rps", "000"},
        {1, "idle", 14, "rps", "000"},
        {1, "idle", 15, "rps", "000"},
        {1, "idle", 16, "rps", "000"},
        {1, "recording", 11, "Rps", "111"},
        {1, "recording", 12, "rps", "111"},
        {1, "recording", 13, "RPs", "111"},
        {1, "recording", 14, "Rps", "111"},
        {1, "recording", 15, "rps", "000"},
        {1, "recording", 16, "Rps", "111"},
        {1, "paused", 11, "RPs", "111"},
        {1, "paused", 12, "rPs", "111"},
        {1, "paused", 13, "RPs", "111"},
        {1, "paused", 14, "Rps", "111"},
        {1, "paused", 15, "rps", "000"},
        {1, "paused", 16, "RPs", "111"},
        // The card arms first; the lit pause image releases the recording.
        {2, "idle", 11, "RPs", "110"},
        {2, "idle", 12, "rps", "000"},
        {2, "idle", 13, "rps", "000"},
        {2, "idle", 14, "rps", "000"},
        {2, "idle", 15, "rps", "000"},
        {2, "idle", 16, "rps", "000"},
        {2, "armed", 11, "RPs", "110"},
        {2, "armed", 12, "rPs", "110"},
        {2, "armed", 13, "RPs", "110"},
        {2, "armed", 14, "Rps", "111"},
        {2, "armed", 15, "rps", "000"},
        {2, "armed", 16, "RPs", "110"},
        {2, "recording", 11, "Rps", "111"},
        {2, "recording", 12, "rps", "111"},
        {2, "recording", 13, "RPs", "111"},
        {2, "recording", 14, "Rps", "111"},
        {2, "recording", 15, "rps", "000"},
        {2, "recording", 16, "Rps", "111"},
        {2, "paused", 11, "RPs", "111"},
        {2, "paused", 12, "rPs", "111"},
        {2, "paused", 13, "RPs", "111"},
        {2, "paused", 14, "Rps", "111"},
        {2, "paused", 15, "rps", "000"},
        {2, "paused", 16, "RPs", "111"},
    };
    for (const Transition& t : table) {
        const std::string cas = std::to_string(t.type) + " " + t.depart + " " + std::to_string(t.code);
        BackEnd(t.type);
        const QString depart = QString::fromLatin1(t.depart);
        if (depart != "idle") {
            GestionBtnMur(0, 11);
            if (depart != "armed" && t.type == 2) GestionBtnMur(0, 14);
            if (depart != "armed") Ecoute(0.3);
            if (depart == "paused") GestionBtnMur(0, 13);
        }
        GestionBtnMur(0, t.code);
        EXPECT_EQ(Images(), QString::fromLatin1(t.images)) << cas;
        EXPECT_EQ(Drapeaux(), QString::fromLatin1(t.drapeaux)) << cas;
        // Back to idle for the next case.
        if (PCXPipeIn[0].RecordPret) GestionBtnMur(0, 15);
        ASSERT_EQ(Drapeaux(), "000") << cas;
        PanneauAuRepos();
        Horloge_().maintenant = Horloge_().maintenant.addSecs(2);
    }
    EXPECT_TRUE(Recus().isEmpty()) << "free recordings are announced to nobody";
}

// ---- The stop's steps, in order ---------------------------------------------------------------------

TEST_F(CycleEnregistreur, TheStopRunsItsStepsInOrder) {
    for (int32_t type : {1, 2}) {
        BackEnd(type);
        PanneauAuRepos();
        const QString son = PlaceMorceau();
        Demarre();
        Ecoute(1.0);
        ListeLog().Vide();
        // What the panel shows at each repaint the stop asks for, and where the log then stood.
        QStringList etapes;
        TuileModifiee = [&](int i) {
            if (i != -1) return;
            etapes << QStringLiteral("%1 %2 %3 log:%4")
                          .arg(Images(), Drapeaux())
                          .arg(ColonneGauche().LabelVuMetre[0].Height)
                          .arg(ListeLog().Items().size());
        };
        GestionBtnMur(0, 15);
        TuileModifiee = nullptr;
        const QStringList log = ListeLog().Items();
        auto indice = [&](const QString& texte) {
            for (int k = 0; k < log.size(); ++k)
                if (log[k].contains(texte)) return k;
            return -1;
        };
        const QString vues = etapes.join(QStringLiteral(" | "));
        // 1. The back-end stopped (the card: its clock off, its bars emptied); 2. the stop image lit,
        // the recording still active, while the window shows it.
        const int arret =
            indice(type == 1 ? QStringLiteral("Record: Stop") : QStringLiteral("Pipe |IN stopped"));
        EXPECT_GE(arret, 0) << type << log.join('\n').toStdString();
        const auto allume =
            std::find_if(etapes.begin(), etapes.end(), [](const QString& e) { return e.at(2) == u'S'; });
        ASSERT_NE(allume, etapes.end()) << type << " " << vues.toStdString();
        EXPECT_EQ(allume->mid(3, 4), QStringLiteral(" 111")) << allume->toStdString();
        EXPECT_GT(allume->section(QStringLiteral("log:"), 1).toInt(), arret) << vues.toStdString();
        if (type == 2) {
            EXPECT_TRUE(allume->contains(QStringLiteral(" 1395 "))) << allume->toStdString();
        }
        // 3. Every image idle and 4. no longer active, before 5-6 the song is given its new sound.
        const int maj = indice(code + QStringLiteral(": New duration"));
        ASSERT_GE(maj, 0) << type << log.join('\n').toStdString();
        EXPECT_GT(maj, arret);
        if (type == 1) {
            const int conversion = indice(QStringLiteral("Recorder: Convert sound file: "));
            EXPECT_GT(conversion, arret);
            EXPECT_LT(conversion, maj);
        }
        bool vuAuRepos = false;
        for (const QString& e : etapes)
            if (e.startsWith(QStringLiteral("rps 10"))) vuAuRepos = true;
        EXPECT_TRUE(vuAuRepos) << type << " " << etapes.join(" | ").toStdString();
        // 7. The planning told; 8. then the flags cleared.
        ASSERT_TRUE(planning.Attend(1)) << type;
        EXPECT_EQ(Recus().last(), "<Info:Recorded><Song:" + code + ">");
        EXPECT_EQ(Drapeaux(), "000");
        EXPECT_EQ(Images(), "rps");
        EXPECT_EQ(PanneauEnregistreur().LabelRecordCode.Caption, code) << "the song stays placed";
        planning.octets.clear();
        EXPECT_FALSE(son.isEmpty());
        Horloge_().maintenant = Horloge_().maintenant.addSecs(2);
    }
}

// ---- A song held by carts ----------------------------------------------------------------------------

TEST_F(CycleEnregistreur, ASongHeldByLoadedAndPlayedCartsIsRecordedAndTheCartsLoadedAgain) {
    for (int32_t type : {1, 2}) {
        BackEnd(type);
        PanneauAuRepos();
        ListeLog().Vide();
        const QString son = PlaceMorceau();
        const int32_t avant = DureeDuMorceau();
        Cellule(4, ColCart::Morceau, code);
        Cellule(4, ColCart::Etat, QStringLiteral("1"));
        Cellule(6, ColCart::Morceau, code);
        Cellule(6, ColCart::Etat, QStringLiteral("4"));
        ImageRecordGris_Click();
        EXPECT_TRUE(Dialogues_().questions.isEmpty()) << "loaded and played carts do not refuse";
        if (type == 2) GestionBtnMur(0, 14);
        // Lengths of their own on each back-end: each one is seen in the song's record.
        const int32_t secondes = type == 1 ? 3 : 4;
        Ecoute(secondes);
        GestionBtnMur(0, 15);
        EXPECT_EQ(Drapeaux(), "000") << type;
        EXPECT_NE(DureeDuMorceau(), avant) << type;
        EXPECT_EQ(DureeDuMorceau(), secondes) << type;
        EXPECT_EQ(ListeLog().Items().filter(QStringLiteral(" updated")).size(), 2)
            << "both carts loaded again";
        const QJsonObject flux = QJsonDocument::fromJson(sons_test::Ffprobe(racine.Natif(son)))
                                     .object()
                                     .value(QStringLiteral("streams"))
                                     .toArray()
                                     .at(0)
                                     .toObject();
        EXPECT_EQ(flux.value("codec_name").toString(), "mp2") << type;
        EXPECT_EQ(flux.value("sample_rate").toString(), "48000") << type;
        ASSERT_TRUE(planning.Attend(1));
        EXPECT_EQ(Recus(), QStringList({"<Info:Recorded><Song:" + code + ">"})) << type;
        planning.octets.clear();
        Horloge_().maintenant = Horloge_().maintenant.addSecs(2);
    }
}

// ---- Failures ----------------------------------------------------------------------------------------

TEST_F(CycleEnregistreur, EveryFailureLeavesTheSongsPreviousSoundAndTellsNobody) {
    struct Cas {
        const char* nom;
        int32_t type;
        std::function<void(CycleEnregistreur&)> cycle;
    };
    const Cas cas[] = {
        {"control: start refused (no recording folder)", 1,
         [](CycleEnregistreur&) {
             DossiersRecord[0] = QStringLiteral("C:\\Absent\\");
             GestionBtnMur(0, 11);
             DossiersRecord[0] = QStringLiteral("C:\\Record\\");
         }},
        {"control: empty recording", 1,
         [](CycleEnregistreur&) {
             GestionBtnMur(0, 11);
             GestionBtnMur(0, 15);
         }},
        {"control: recording gone", 1,
         [](CycleEnregistreur& t) {
             GestionBtnMur(0, 11);
             t.Ecoute(0.5);
             QFile::remove(t.Natif(PanneauEnregistreur().LabelRecordFichierSonDirectX.Caption));
             GestionBtnMur(0, 15);
         }},
        {"control: conversion failed", 1,
         [](CycleEnregistreur& t) {
             GestionBtnMur(0, 11);
             t.Ecoute(0.5);
             Processus_().reussite = false;
             InstalleProcessus(&Processus_());
             GestionBtnMur(0, 15);
             InstalleProcessus(&t.processus);
         }},
        {"card: start refused", 2,
         [](CycleEnregistreur& t) {
             t.carte->FailNext(QStringLiteral("TOOLRecordFile"),
                               soundcard::CodesCarte::EnregistrementImpossible);
             GestionBtnMur(0, 11);
         }},
        {"card: stopped before its release", 2,
         [](CycleEnregistreur&) {
             GestionBtnMur(0, 11);
             GestionBtnMur(0, 15);
         }},
        {"card: nothing recorded", 2,
         [](CycleEnregistreur&) {
             GestionBtnMur(0, 11);
             GestionBtnMur(0, 14);
             GestionBtnMur(0, 15);
         }},
    };
    for (const Cas& c : cas) {
        BackEnd(c.type);
        PanneauAuRepos();
        EcritLabelRecordCode({});
        const QString son = PlaceMorceau();
        const QByteArray avant = racine.LitFichier(son);
        ASSERT_FALSE(avant.isEmpty()) << c.nom;
        const int32_t duree = DureeDuMorceau();
        Dialogues_().questions.clear();
        c.cycle(*this);
        if (PCXPipeIn[0].RecordPret) GestionBtnMur(0, 15);
        EXPECT_EQ(Drapeaux(), "000") << c.nom;
        EXPECT_EQ(Images(), "rps") << c.nom;
        EXPECT_TRUE(racine.LitFichier(son) == avant) << c.nom;
        EXPECT_EQ(DureeDuMorceau(), duree) << c.nom;
        EXPECT_TRUE(EnregistrementAcote().isEmpty()) << c.nom;
        EXPECT_TRUE(Recus().isEmpty()) << c.nom;
        Horloge_().maintenant = Horloge_().maintenant.addSecs(2);
    }
}

// ---- The recorder control's events ---------------------------------------------------------------------

TEST_F(CycleEnregistreur, TheControlsEventsAreLoggedAndMoveTheChrono) {
    BackEnd(1);
    GestionBtnMur(0, 11);
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, "0:00");
    QCoreApplication::processEvents();
    EXPECT_EQ(ListeLog().Items().filter(QStringLiteral("Recorder: Started")).size(), 1);
    Ecoute(2.4);
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, "0:02") << "the position in whole seconds";
    Ecoute(0.2);
    EXPECT_EQ(PanneauEnregistreur().LabelRecordChrono.Caption, "0:03") << "2.6 s rounds up";
    GestionBtnMur(0, 15);
    QCoreApplication::processEvents();
    EXPECT_EQ(ListeLog().Items().filter(QStringLiteral("Recorder: Stopped: Result: Ok")).size(), 1);

    // A length limit, when one is given, stops the recording 350 ms past it.
    PanneauAuRepos();
    Horloge_().maintenant = Horloge_().maintenant.addSecs(5);
    GestionBtnMur(0, 11);
    PanneauEnregistreur().LabelRecordMaxDuration.Caption = QStringLiteral("1000");
    Ecoute(1.2);
    EXPECT_EQ(Drapeaux(), "111");
    Ecoute(0.2);
    EXPECT_EQ(Drapeaux(), "000") << "stopped at 1.35 s";
    EXPECT_EQ(Images(), "rps");
    EXPECT_TRUE(PanneauEnregistreur().LabelRecordMaxDuration.Caption.isEmpty())
        << "the stop clears the limit";
}

// ---- A recording started without the operator ---------------------------------------------------------

TEST_F(CycleEnregistreur, AnAutomaticStartRecordsAtOnceOnBothBackEnds) {
    // The main window's operation, as a caller to come would use it.
    Frm_Main fenetre;
    for (int32_t type : {1, 2}) {
        BackEnd(type);
        PanneauAuRepos();
        fenetre.StartRecordAuto(0);
        EXPECT_EQ(Drapeaux(), "111") << "recording, the card's recording released";
        EXPECT_EQ(Images(), "Rps") << type;
        Ecoute(1.0);
        GestionBtnMur(0, 15);
        EXPECT_EQ(Drapeaux(), "000");
        const QString fichier = PanneauEnregistreur().LabelRecordFichierSon.Caption;
        EXPECT_NEAR(double(sons_test::DecodeFfmpeg(racine.Natif(fichier)).samples.size()) / 2 / 48000, 1.0,
                    0.1)
            << type << " " << fichier.toStdString();
        Horloge_().maintenant = Horloge_().maintenant.addSecs(2);
    }
    // The record button's refusals hold for an automatic start too.
    const QString son = PlaceMorceau();
    Cellule(2, ColCart::Morceau, code);
    Cellule(2, ColCart::Etat, QStringLiteral("3"));
    fenetre.StartRecordAuto(0);
    EXPECT_EQ(Drapeaux(), "000");
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte,
              "Vous ne pouvez pas enregistrer sur un titre dont la cartouche est ON AIR");
    EXPECT_FALSE(son.isEmpty());
}

} // namespace
