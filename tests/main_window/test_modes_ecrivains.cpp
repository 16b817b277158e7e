// Every writer of the program puts a file that the station's other machines and programs can read: a
// new file gets what an ordinary new file gets there (0666 less the umask: 644 under the usual 022), a
// file replaced keeps its own mode, whatever mode the writer's temporary had. One table, each writer
// under the usual umask and under stricter ones, each into a new file and over an existing one.

#include "conversion/convertisseur_son.h"
#include "conversion/export_ffmpeg.h"
#include "editors/sauvegarde_morceau.h"
#include "fixtures/sons_test.h"
#include "foundation/seams_reels.h"
#include "ftp/cls_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/serveur_ftp.h"
#include "ftp/telechargement_ftp.h"
#include "platform/audioengine/clock.h"
#include "platform/audioengine/engine.h"
#include "platform/recorder/active_sound_recorder.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/modes_fichiers.h"
#include "support/racine_temporaire.h"
#include "wall/cache_energie.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>
#include <ostream>
#include <vector>

namespace {

enum class Ecrivain { Conversion, Export, Enregistrement, FicheMorceau, ClientFTP, ImportFTP, CacheEnergie };

const char* NomEcrivain(Ecrivain e) {
    switch (e) {
    case Ecrivain::Conversion:
        return "Conversion";
    case Ecrivain::Export:
        return "Export";
    case Ecrivain::Enregistrement:
        return "Recording";
    case Ecrivain::FicheMorceau:
        return "SongRecordSound";
    case Ecrivain::ClientFTP:
        return "FtpDownload";
    case Ecrivain::ImportFTP:
        return "FtpImport";
    case Ecrivain::CacheEnergie:
        return "WaveformCache";
    }
    return "?";
}

struct CasMode {
    Ecrivain ecrivain;
    mode_t umask;
    int existant; // the target's mode before, -1 when there is none
};
void PrintTo(const CasMode& c, std::ostream* os) {
    *os << NomEcrivain(c.ecrivain) << " umask " << std::oct << c.umask << " before " << c.existant;
}

// The path text each writer writes.
QString Cible(Ecrivain e) {
    switch (e) {
    case Ecrivain::Conversion:
        return QStringLiteral("C:\\Local\\Copie.mp2");
    case Ecrivain::Export:
        return QStringLiteral("C:\\Export\\Chanson.wav");
    case Ecrivain::Enregistrement:
        return QStringLiteral("C:\\Rec\\Prise.wav");
    case Ecrivain::FicheMorceau:
        return QStringLiteral("C:\\Sons\\Musique\\00000001.wav");
    case Ecrivain::ClientFTP:
    case Ecrivain::ImportFTP:
        return QStringLiteral("C:\\Recu\\son.mp2");
    case Ecrivain::CacheEnergie:
        return QStringLiteral("C:\\Sons\\Jingle.gpx");
    }
    return {};
}

class ModesEcrivains : public TestAvecRacine, public ::testing::WithParamInterface<CasMode> {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InstalleProcessus(&reel);
        for (const char* dossier : {"C:\\Sons\\Musique", "C:\\Local", "C:\\Export", "C:\\Rec", "C:\\Recu"})
            racine.CreeDossier(QString::fromLatin1(dossier));
        ASSERT_TRUE(
            sons_test::EcritWavFlottant(racine.Natif(source), sons_test::Sinus(440, 0.5, 0.5, 48000)));
        // The FTP writers' server is started before the test's umask is set.
        const Ecrivain e = GetParam().ecrivain;
        if (e == Ecrivain::ClientFTP || e == Ecrivain::ImportFTP) {
            serveur_ = std::make_unique<ServeurFTP>();
            serveur_->EcritFichier(QStringLiteral("son.mp2"), QByteArray(300000, 'm'));
        }
    }
    void TearDown() override {
        InstalleProcessus(&Processus_());
        TestAvecRacine::TearDown();
    }

    bool Ecrit(Ecrivain e) {
        const QString cible = Cible(e);
        switch (e) {
        case Ecrivain::Conversion:
            return ConvertitEnMp2(source, cible, 48000, true, QStringLiteral("Essai"));
        case Ecrivain::Export:
            return ExporteParFfmpeg(source, cible, "0", "5");
        case Ecrivain::Enregistrement:
            return Enregistre(racine.Natif(cible));
        case Ecrivain::FicheMorceau:
            return RemplaceSonMorceau(source, cible);
        case Ecrivain::ClientFTP: {
            cFTP client;
            client.SetModePassive();
            client.SetTransferBinary();
            return client.OpenConnection(QStringLiteral("127.0.0.1"), serveur().TextePort(),
                                         QStringLiteral("station"), QStringLiteral("secret")) &&
                   client.FTPDownloadFile(cible, QStringLiteral("son.mp2"));
        }
        case Ecrivain::ImportFTP: {
            DossierDownload[0] = QStringLiteral("C:\\Recu\\");
            const bool recu = DownloadFTP("127.0.0.1", serveur().TextePort(), "station", "secret", "O", "/",
                                          "son.mp2", "N");
            DechargeFrmSetupFTPUpload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return recu;
        }
        case Ecrivain::CacheEnergie: {
            // Two frames of a card file: the cache is built from their level bytes.
            racine.EcritFichier(QStringLiteral("C:\\Sons\\Jingle.s48"), QByteArray(2 * 768, '\x40'));
            ReinitialiseCacheEnergie();
            int32_t n = 0;
            std::vector<uint8_t> niveaux;
            bool abandon = false;
            EnergieLit(n, QStringLiteral("C:\\Sons\\Jingle.s48"), 1000, niveaux, abandon);
            return !abandon && n == 2;
        }
        }
        return false;
    }

    // Half a second from the null input through the recorder control, into a 16-bit WAV file.
    bool Enregistre(const QString& natif) {
        audioengine::ManualClock horloge;
        audioengine::EngineOptions o;
        o.realDevices = false;
        o.decoderThreads = 0;
        o.clock = &horloge;
        audioengine::Engine engine(o);
        ActiveSoundRecorder rec(0, engine);
        rec.SetPumpTimerEnabled(false);
        if (rec.InitRecordingSystemLegacy(0, 0, true) != 0) return false;
        rec.EncodeFormat = 1;
        if (rec.RecorderStartParam(48000, 2, 16, natif) != 0) return false;
        for (int ms = 0; ms < 500; ms += 100) {
            horloge.advanceMs(100);
            rec.Pump();
        }
        return rec.Stop() == 0;
    }

    // The FTP writers' server, holding the file they fetch.
    const ServeurFTP& serveur() const { return *serveur_; }

    ProcessusSysteme reel;
    const QString source = QStringLiteral("C:\\Sons\\Source.wav");
    std::unique_ptr<ServeurFTP> serveur_;
};

TEST_P(ModesEcrivains, TheFileInPlaceHasAnOrdinaryNewFilesModeOrKeepsTheReplacedOnes) {
    const CasMode c = GetParam();
    const QString cible = Cible(c.ecrivain);
    const QString natif = racine.Natif(cible);
    if (c.existant >= 0) {
        racine.EcritFichier(cible, "ancien");
        ASSERT_EQ(::chmod(QFile::encodeName(natif).constData(), mode_t(c.existant)), 0);
    }
    bool fait = false;
    {
        const Umask u(c.umask);
        fait = Ecrit(c.ecrivain);
    }
    ASSERT_TRUE(fait) << TextesLog().join('\n').toStdString();
    EXPECT_NE(racine.LitFichier(cible), "ancien") << "the writer put its file in place";
    const int attendu = c.existant >= 0 ? c.existant : int(0666 & ~c.umask);
    EXPECT_EQ(ModeFichier(natif), attendu)
        << std::oct << "mode " << ModeFichier(natif) << ", expected " << attendu;
}

std::vector<CasMode> Table() {
    std::vector<CasMode> cas;
    for (Ecrivain e :
         {Ecrivain::Conversion, Ecrivain::Export, Ecrivain::Enregistrement, Ecrivain::FicheMorceau,
          Ecrivain::ClientFTP, Ecrivain::ImportFTP, Ecrivain::CacheEnergie}) {
        // New files: 644 under the usual umask, 640 and 600 under stricter ones.
        for (mode_t masque : {mode_t(022), mode_t(027), mode_t(077)})
            cas.push_back({e, masque, -1});
        // A replaced file keeps its mode, wider or narrower than the umask gives.
        cas.push_back({e, 077, 0664});
        cas.push_back({e, 022, 0640});
    }
    return cas;
}

INSTANTIATE_TEST_SUITE_P(Ecrivains, ModesEcrivains, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<CasMode>& i) {
                             return std::string(NomEcrivain(i.param.ecrivain)) + "_umask" +
                                    QString::number(i.param.umask, 8).toStdString() +
                                    (i.param.existant < 0
                                         ? std::string("_new")
                                         : "_over" + QString::number(i.param.existant, 8).toStdString());
                         });

} // namespace
