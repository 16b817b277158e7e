// The web stream from its panel: a small internet radio on 127.0.0.1 started by the test, with in-band
// titles; the reserved stream on pipe 0's player, bound to the offline device.

#include "audio/crochets_audio.h"
#include "audio/flux_web.h"
#include "audio/installation_audio.h"
#include "audio/lecteurs.h"
#include "audio/tables_players.h"
#include "fixture_mise_en_place.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "platform/audioengine/offline_device.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"
#include "support/doublures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QWidget>

namespace {

// Serves /radio.mp3 with icy headers and titles every 8192 bytes (the title changes at the 13th
// block), /page.html as a web page, 404 for anything else. Prints its port.
const char* const kServeur = R"PY(
import socket, sys, threading
FICHIER = sys.argv[1]
INTERVALLE = 8192
def bloc_meta(titre):
    texte = ("StreamTitle='%s';" % titre).encode("latin-1")
    n = (len(texte) + 15) // 16
    return bytes([n]) + texte.ljust(n * 16, b"\0")
def sert(conn):
    try:
        demande = b""
        while b"\r\n\r\n" not in demande:
            morceau = conn.recv(4096)
            if not morceau:
                return
            demande += morceau
        ligne = demande.split(b"\r\n", 1)[0].decode("latin-1")
        chemin = ligne.split(" ")[1] if " " in ligne else "/"
        icy = b"icy-metadata: 1" in demande.lower()
        if chemin == "/radio.mp3":
            donnees = open(FICHIER, "rb").read()
            entete = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Radio\tTest\x01 Loopback\r\n"
            if icy:
                entete += "icy-metaint: %d\r\n" % INTERVALLE
            conn.sendall((entete + "\r\n").encode("latin-1"))
            position, rang = 0, 0
            while position < len(donnees):
                conn.sendall(donnees[position:position + INTERVALLE])
                position += INTERVALLE
                if icy:
                    titre = "Premier titre" if rang == 0 else "Second\r\ntitre"
                    conn.sendall(bloc_meta(titre) if rang in (0, 12) else b"\0")
                rang += 1
        elif chemin == "/page.html":
            corps = b"<html><body>not a radio</body></html>"
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n" % len(corps) + corps)
        else:
            conn.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")
    except OSError:
        pass
    finally:
        conn.close()
serveur = socket.socket()
serveur.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
serveur.bind(("127.0.0.1", 0))
serveur.listen(8)
print(serveur.getsockname()[1], flush=True)
while True:
    c, _ = serveur.accept()
    threading.Thread(target=sert, args=(c,), daemon=True).start()
)PY";

class Radio {
public:
    Radio(const QString& dossier, const QString& mp3) {
        const QString script = dossier + QStringLiteral("/radio.py");
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(kServeur);
        f.close();
        process_.start(QStringLiteral("python3"), {script, mp3});
        process_.waitForStarted();
        // The port line; the bound is a safety net only.
        process_.waitForReadyRead(20000);
        port_ = process_.readLine().trimmed().toInt();
    }
    ~Radio() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    QString Adresse(const QString& chemin) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(chemin);
    }
    int Port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

bool LogContient(const QString& texte) {
    for (const QString& l : ListeLog().Items())
        if (l.contains(texte)) return true;
    return false;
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
        const QString wav = racine.Racine() + QStringLiteral("/a.wav");
        mp3 = racine.Racine() + QStringLiteral("/radio.mp3");
        ASSERT_TRUE(sons_test::EcritWav16(wav, sons_test::Sinus(1000, 10, 0.5, 44100)));
        ASSERT_TRUE(sons_test::ConvertitFfmpeg(wav, mp3, {"-c:a", "libmp3lame", "-b:a", "128k"}));
        radio = std::make_unique<Radio>(racine.Racine(), mp3);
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
    std::unique_ptr<Radio> radio;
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

    // What plays comes out of the offline device; the title change is logged, the label stays.
    for (int i = 0; i < 90 && !LogContient(QStringLiteral("Second titre")); ++i) {
        device->renderMs(100);
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_TRUE(LogContient(QStringLiteral("Second titre")));
    EXPECT_FALSE(LogContient(QStringLiteral("Second\r")));
    EXPECT_EQ(PanneauWeb.Titre, QStringLiteral("Radio Test Loopback"));
    const auto sortie = device->recordedChannel(0);
    ASSERT_GT(sortie.size(), 48000u);
    EXPECT_GT(sons_test::Crete(sortie, 1, int64_t(sortie.size()) - 24000, 24000), 0.2f);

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

TEST_F(FluxWebPanneauTest, UneAdresseAbsenteOuUnePageQuiNEstPasUnSonSontSignalees) {
    for (int entree : {1, 2}) {
        ListeLog().Vide();
        Choisit(entree);
        GestionBtnFluxWeb(0, 19);
        ASSERT_TRUE(Attend([] {
            return LogContient(QStringLiteral("Invalid URL or stream actually not available, retry later"));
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
