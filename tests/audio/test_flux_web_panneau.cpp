// The web stream from its panel: a small internet radio on 127.0.0.1 started by the test, with in-band
// titles; the reserved stream on pipe 0's player, bound to the offline device.

#include "audio/choix_sorties.h"
#include "audio/crochets_audio.h"
#include "audio/flux_web.h"
#include "audio/installation_audio.h"
#include "audio/lecteurs.h"
#include "audio/tables_players.h"
#include "fixture_mise_en_place.h"
#include "fixtures/radio_test.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "platform/audioengine/offline_device.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"
#include "support/doublures.h"
#include "support/journaux_test.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QWidget>

namespace {

// Read from the whole log, its files and its buffer, from its line `depuis` on.
bool LogContient(const QString& texte, qsizetype depuis = 0) {
    return !LignesJournal().mid(depuis).filter(texte).isEmpty();
}

// Lets the network threads and the queued events run until the condition holds (a safety bound only).
bool Attend(const std::function<bool()>& condition) {
    QDeadlineTimer limite(30000);
    while (!condition() && !limite.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return condition();
}

class FluxWebPanneauTest : public MiseEnPlaceTest {
protected:
    void SetUp() override {
        MiseEnPlaceTest::SetUp();
        PanneauWeb = PanneauFluxWeb{};
        DebutFluxWeb = -1;
        InitFluxWebFaite = false;
        RemetCrochetsAudio();
        mp3 = Mp3DeRadio(racine.Racine());
        ASSERT_FALSE(mp3.isEmpty());
        radio = std::make_unique<RadioTest>(racine.Racine(), mp3);
        ASSERT_GT(radio->Port(), 0);
        const QString web = NomFichierSettings(QStringLiteral("_FluxWeb"));
        EcritureIni(web, "Flux", "Actif", "1");
        EcritureIni(web, "Flux", "Pipe_0", "0");
        const QStringList adresses = {radio->Adresse("radio.mp3"), radio->Adresse("absente.mp3"),
                                      radio->Adresse("page.html"), "file:///etc/passwd", "   "};
        for (int i = 0; i < adresses.size(); ++i) {
            EcritureIni(web, "Flux", QStringLiteral("Libelle_%1").arg(i), QStringLiteral("Radio %1").arg(i));
            EcritureIni(web, "Flux", QStringLiteral("Adessse_%1").arg(i), adresses[i]);
        }
        Natures({"1", "0", "0", "0"});
        Ecrit("DirectX_Player_00", "Device", QString::number(kHorsLigne));
        Charge();
        ASSERT_EQ(TypeSortiePipe[0], 1);
        PanneauWeb.HoteVuMetre = &hote;
        InitGeneralFluxWeb(0);
        ASSERT_GE(PipeFluxWeb.Stream, 0);
        device = dynamic_cast<audioengine::OfflineDevice*>(engine->openedDevice(kHorsLigne).get());
        ASSERT_NE(device, nullptr);
        device->setRecording(true);
    }
    void TearDown() override {
        radio.reset();
        MiseEnPlaceTest::TearDown();
    }
    void Choisit(int entree) { Voisin<ListesFenetrePrincipale>().ComboFluxWeb().DefinitListIndex(entree); }

    QWidget hote;
    QString mp3;
    std::unique_ptr<RadioTest> radio;
    audioengine::OfflineDevice* device = nullptr;
};

} // namespace

TEST_F(FluxWebPanneauTest, LeFluxSeChargeJoueMontreSonTitreEtJournaliseLeChangementDeTitre) {
    EXPECT_TRUE(PanneauWeb.Visible);
    EXPECT_EQ(PanneauWeb.CouleurFond, 5994870);
    EXPECT_TRUE(LogContient(QStringLiteral("FrmMain:InitGeneralFluxWeb: VUMeter.Show")));
    Choisit(0);
    GestionBtnFluxWeb(0, 19);
    EXPECT_TRUE(PanneauWeb.PlayJaune);
    EXPECT_FALSE(PanneauWeb.PlayGris);
    EXPECT_TRUE(LogContient(QStringLiteral("LoadInternetStream: ") + radio->Adresse("radio.mp3")));
    EXPECT_TRUE(LogContient(QStringLiteral("Analog Level set to: 30")));
    ASSERT_TRUE(Attend([] { return DebutFluxWeb > 0; })) << "played once loaded";
    EXPECT_TRUE(LogContient(QStringLiteral("Web: Buffering...")));
    ASSERT_TRUE(Attend([] { return PanneauWeb.Titre == QStringLiteral("Radio Test Loopback"); }))
        << PanneauWeb.Titre.toStdString();
    EXPECT_TRUE(PanneauWeb.PauseGrisActif);
    EXPECT_EQ(Amp3dj1(0)->GetStreamStatus(PipeFluxWeb.Stream), 1);

    // What plays comes out of the offline device, rendered as a card would play it, at the pace of the
    // clock, until the title change is logged (the bound only ends a failing test): how fast the radio's
    // bytes come in on a loaded machine decides only how much silence lies before and between them.
    QElapsedTimer rendu;
    rendu.start();
    ASSERT_TRUE(Attend([&] {
        device->renderMs(std::max<int64_t>(10, rendu.restart()));
        return LogContient(QStringLiteral("Second titre"));
    }));
    EXPECT_FALSE(LogContient(QStringLiteral("Second\r")));
    EXPECT_EQ(PanneauWeb.Titre, QStringLiteral("Radio Test Loopback"));
    const auto sortie = device->recordedChannel(0);
    ASSERT_GT(sortie.size(), 48000u);
    EXPECT_GT(sons_test::Crete(sortie, 1, 0, int64_t(sortie.size())), 0.2f);

    // The chrono follows the clock, stands while paused.
    Horloge_().Avance(65400);
    ChronoFluxWeb();
    EXPECT_EQ(PanneauWeb.Chrono, QStringLiteral("1:05"));
    GestionBtnFluxWeb(0, 21);
    EXPECT_TRUE(PanneauWeb.PauseJaune);
    ASSERT_TRUE(Attend([] { return Amp3dj1(0)->GetStreamStatus(PipeFluxWeb.Stream) == 2; }));
    Horloge_().Avance(10000);
    ChronoFluxWeb();
    EXPECT_EQ(PanneauWeb.Chrono, QStringLiteral("1:05"));

    GestionBtnFluxWeb(0, 23);
    EXPECT_EQ(DebutFluxWeb, -1);
    EXPECT_EQ(PanneauWeb.Chrono, QStringLiteral("0:00"));
    EXPECT_TRUE(PanneauWeb.Titre.isEmpty());
    EXPECT_TRUE(LogContient(QStringLiteral("StopSound: ") + radio->Adresse("radio.mp3")));
}

// Le curseur analogique du pipe règle les cartouches de ce pipe : le flux web garde le volume de son
// panneau.
TEST_F(FluxWebPanneauTest, LeCurseurAnalogiqueDuPipeLaisseAuFluxWebSonPropreVolume) {
    // The player controls as the program reaches them (the fixture took the doubles' defaults).
    InstalleServicesAudio();
    Choisit(0);
    GestionBtnFluxWeb(0, 19);
    const int16_t web = PipeFluxWeb.Stream;
    ASSERT_GE(web, 0);
    const float volumeWeb = Amp3dj1(0)->StreamVolumeGet(web, 1);
    ASSERT_NE(volumeWeb, -20.0f);
    ::Setup().SliderAnalogLevelOut[0].DefinitValeur(-20);
    ::Setup().SliderAnalogLevelOut_Scroll(0);
    EXPECT_EQ(Amp3dj1(0)->StreamVolumeGet(web, 1), volumeWeb);
    for (int16_t s = 0; s < 4; ++s) {
        if (s != web) {
            EXPECT_EQ(Amp3dj1(0)->StreamVolumeGet(s, 1), -20.0f) << "flux " << s;
        }
    }
    EXPECT_TRUE(LogContient(QStringLiteral("Analog  Level set to : -20")));
}

// Re-initialising the pipe that carries the web stream cuts the stream: the panel goes back to stopped,
// as after a stop, and the next press of play plays it again.
TEST_F(FluxWebPanneauTest, LaReinitialisationDuPipeDuFluxRemetLePanneauALArret) {
    Choisit(0);
    GestionBtnFluxWeb(0, 19);
    ASSERT_TRUE(Attend([] { return DebutFluxWeb > 0; }));
    ASSERT_TRUE(Attend([] { return !PanneauWeb.Titre.isEmpty() && PanneauWeb.Titre != u"Buffering..."; }));
    Dialogues_().reponsesMsg = {ReponseMsg::Oui, ReponseMsg::Oui};
    CommandReInitPipeOut_Click(0);
    EXPECT_NE(Amp3dj1(0)->GetStreamStatus(PipeFluxWeb.Stream), 1) << "the stream went with the reset";
    EXPECT_TRUE(PanneauWeb.PlayGris);
    EXPECT_FALSE(PanneauWeb.PlayJaune);
    EXPECT_TRUE(PanneauWeb.PauseGris);
    EXPECT_FALSE(PanneauWeb.PauseJaune);
    EXPECT_TRUE(PanneauWeb.Titre.isEmpty());
    EXPECT_EQ(DebutFluxWeb, -1);
    Horloge_().Avance(15000);
    ChronoFluxWeb();
    EXPECT_EQ(PanneauWeb.Chrono, QStringLiteral("0:00")) << "no chrono for what does not play";
    EXPECT_TRUE(LogContient(QStringLiteral("Web: stream stopped by the re-initialisation of its pipe")));

    GestionBtnFluxWeb(0, 19);
    ASSERT_TRUE(Attend([] { return DebutFluxWeb > 0; })) << "played again";
    EXPECT_EQ(Amp3dj1(0)->GetStreamStatus(PipeFluxWeb.Stream), 1);
}

TEST_F(FluxWebPanneauTest, UneAdresseAbsenteOuUnePageQuiNEstPasUnSonSontSignalees) {
    for (int entree : {1, 2}) {
        const qsizetype avant = LignesJournal().size();
        Choisit(entree);
        GestionBtnFluxWeb(0, 19);
        ASSERT_TRUE(Attend([&] {
            return LogContient(QStringLiteral("Invalid URL or stream actually not available, retry later"),
                               avant);
        })) << entree;
        EXPECT_EQ(DebutFluxWeb, -1) << "no chrono for a stream that does not play";
        EXPECT_TRUE(PanneauWeb.PlayJaune) << "the play image stays yellow until a stop";
        GestionBtnFluxWeb(0, 20);
        EXPECT_FALSE(PanneauWeb.PlayJaune);
    }
}

TEST_F(FluxWebPanneauTest, UneAdresseQuiNEstPasDuWebEstRefuseeAvantLAppel) {
    Amp3dj1(0)->ClearJournal();
    Choisit(3);
    GestionBtnFluxWeb(0, 19);
    EXPECT_FALSE(Amp3dj1(0)->Journal().join(" ").contains(QStringLiteral("LoadInternetStream")));
    EXPECT_TRUE(LogContient(QStringLiteral("address refused")));
    EXPECT_TRUE(PanneauWeb.PlayGris) << "nothing loads: the play image stays";
    Choisit(4);
    GestionBtnFluxWeb(0, 19);
    EXPECT_TRUE(LogContient(QStringLiteral("LoadInternetStream: unknow address:")));
}

TEST_F(FluxWebPanneauTest, SansChoixLaBoiteLeDitEtUnFluxInactifNeFaitRien) {
    Voisin<ListesFenetrePrincipale>().ComboFluxWeb().DefinitListIndex(-1);
    GestionBtnFluxWeb(0, 19);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, QStringLiteral("Vous n'avez pas sélectionné de Flux Web"));
    ::Setup().CheckFluxWebActif.DefinitValeur(0);
    Choisit(0);
    Amp3dj1(0)->ClearJournal();
    GestionBtnFluxWeb(0, 19);
    GestionBtnFluxWeb(0, 21);
    EXPECT_FALSE(Amp3dj1(0)->Journal().join(" ").contains(QStringLiteral("LoadInternetStream")));
    GestionBtnFluxWeb(0, 23);
    EXPECT_EQ(PanneauWeb.Chrono, QStringLiteral("0:00")) << "stop only resets the panel";
}

TEST(TexteRadio, LesCaracteresDeControleEtLesSautsDeLigneDisparaissentEtLaLongueurEstBornee) {
    EXPECT_EQ(TexteRadioPropre(QStringLiteral("Un\r\nDeux\tTrois\x01")), QStringLiteral("Un Deux Trois"));
    EXPECT_EQ(TexteRadioPropre(QString(400, u'a')).size(), 255);
}
