// What the downloads leave in their folder: each of the three ways a file comes down (the client's
// block download, its one-call download, the batch that the import runs) first removes the temporaries
// that dead writers of this machine left in the folder, each with its log line, and never a live
// writer's, another machine's or a file of the station's; then the file arrives whole, and its own
// temporary is gone. (A failed or stopped download leaving none is checked with each failure.)

#include "ftp/fixture_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/telechargement_ftp.h"
#include "platform/profile/whole_file.h"
#include "support/lignes_log.h"
#include "support/processus_enfant.h"

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString DossierRecu = QStringLiteral("C:\\Recu\\Download\\");

struct Voie {
    const char* nom;
    std::function<bool(cFTP& client, const ServeurFTP& serveur)> telecharge;
};

void PrintTo(const Voie& v, std::ostream* os) {
    *os << v.nom;
}

class TemporairesTelechargement : public TestFTP, public ::testing::WithParamInterface<Voie> {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        racine.CreeDossier(DossierRecu);
        DossierDownload[0] = DossierRecu;
        serveur.EcritFichier("son.mp2", Nouveau);
        racine.EcritFichier(DossierRecu + "son.mp2", "version precedente");
    }
    void TearDown() override {
        DechargeFrmSetupFTPUpload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestFTP::TearDown();
    }
    QStringList Fichiers() const {
        QStringList noms = QDir(Natif(DossierRecu)).entryList(QDir::Files | QDir::Hidden | QDir::System);
        noms.sort();
        return noms;
    }
    void Pose(const QString& nom) const { racine.EcritFichier(DossierRecu + nom, "reste"); }

    const QByteArray Nouveau = QByteArray(200000, 'n');
    ServeurFTP serveur;
};

} // namespace

TEST_P(TemporairesTelechargement, ADownloadClearsWhatDeadWritersLeftAndArrivesAlone) {
    const qint64 mort = ProcessusTermine();
    const QString duMort = profile::TemporaryNameOf("son.mp2", mort);
    const QString autreDuMort = profile::TemporaryNameOf("jingle.wav", mort);
    const QString duVivant = profile::TemporaryNameOf("son.mp2", 1); // always running
    const QString dAilleurs = ".son.mp2.autremachine-" + QString::number(mort) + ".zq3tmp";
    const QString aLaStation = QStringLiteral(".son.mp2.notes");
    if (profile::TemporaryNameOf("son.mp2", mort) == dAilleurs) GTEST_SKIP() << "machine named autremachine";
    for (const QString& nom : {duMort, autreDuMort, duVivant, dAilleurs, aLaStation})
        Pose(nom);
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    client.SetTransferBinary();
    ListeLog().Vide();

    ASSERT_TRUE(GetParam().telecharge(client, serveur));

    EXPECT_EQ(racine.LitFichier(DossierRecu + "son.mp2"), Nouveau);
    QStringList restent{"son.mp2", duVivant, dAilleurs, aLaStation};
    restent.sort();
    EXPECT_EQ(Fichiers(), restent);
    QStringList retires;
    for (const QString& nom : {duMort, autreDuMort})
        retires << "Warning: Temporary file of a stopped writer removed: " + Natif(DossierRecu + nom);
    retires.sort();
    QStringList dits = TextesLogAvec("stopped writer");
    dits.sort();
    EXPECT_EQ(dits, retires);
}

INSTANTIATE_TEST_SUITE_P(
    Voies, TemporairesTelechargement,
    ::testing::Values(Voie{"FTPDownloadFile",
                           [](cFTP& client, const ServeurFTP&) {
                               return client.FTPDownloadFile(DossierRecu + "son.mp2", "son.mp2");
                           }},
                      Voie{"SimpleFTPGetFile",
                           [](cFTP& client, const ServeurFTP&) {
                               return client.SimpleFTPGetFile(DossierRecu + "son.mp2", "son.mp2");
                           }},
                      Voie{"DownloadFTP",
                           [](cFTP&, const ServeurFTP& serveur) {
                               return DownloadFTP("127.0.0.1", serveur.TextePort(), "station", "secret", "O",
                                                  "/", "son.mp2", "N");
                           }}),
    [](const ::testing::TestParamInfo<Voie>& info) { return std::string(info.param.nom); });
