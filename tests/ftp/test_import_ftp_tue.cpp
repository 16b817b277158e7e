// The FTP import killed at random moments: child processes (this test program started again) fetch a
// song's sound from a loopback server into their own download folder over and over, from two remote
// folders holding two versions of it, and the test kills them (SIGKILL) after random delays drawn with a
// fixed seed. After each kill the sound is whole (the earlier copy or one of the two versions) and the
// folder holds nothing else but the temporaries of killed writers, which the next download into it
// removes; the next import then completes and leaves the sound alone.

#include "ftp/fixture_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/telechargement_ftp.h"
#include "platform/profile/whole_file.h"
#include "support/enfants_tues.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kTues = 100; // kills in all
constexpr int kVoies = 4;  // children killed in one round, each with its own download folder
constexpr int kTaille = 3 << 20;
// The kills fall within this long after the children are told to start, some past a first import.
constexpr std::chrono::microseconds kEtendue{400000};

QString DossierVoie(int voie) {
    return QStringLiteral("C:\\Recu\\Voie%1\\").arg(voie);
}

QByteArray Version(char graine) {
    QByteArray d(kTaille, '\0');
    for (int i = 0; i < d.size(); ++i)
        d[i] = static_cast<char>(graine + (i * 31) % 97);
    return d;
}

// The child: it says it is ready, waits for the word on its input, then imports from the two folders in
// turn until it is killed (or its test is gone).
TEST(ImportFTPTueEnfant, Importe) {
    const QString port = qEnvironmentVariable("ZQ3_IMPORT_FTP_TUE");
    if (port.isEmpty()) GTEST_SKIP() << "run by the kill harness below";
    DossierDownload[0] = DossierVoie(qEnvironmentVariableIntValue("ZQ3_IMPORT_FTP_VOIE"));
    ASSERT_TRUE(EnfantAttendDepart());
    const pid_t parent = ::getppid();
    for (int i = 0; i < 1000 && ::getppid() == parent; ++i) {
        DownloadFTP("127.0.0.1", port, "station", "secret", "O", i % 2 ? "/b" : "/a", "son.mp2", "N");
        DechargeFrmSetupFTPUpload();
        QCoreApplication::processEvents();
    }
}

class ImportFTPTue : public TestFTP {
protected:
    void SetUp() override {
        TestFTP::SetUp();
        serveur.EcritFichier("a/son.mp2", Version('a'));
        serveur.EcritFichier("b/son.mp2", Version('k'));
        for (int voie = 1; voie <= kVoies; ++voie)
            racine.EcritFichier(DossierVoie(voie) + "son.mp2", Ancien);
    }

    // One child per lane, all begun at once, each killed after its delay.
    void TueEnfants(std::mt19937& alea) {
        std::vector<QProcessEnvironment> enfants;
        for (int voie = 1; voie <= kVoies; ++voie) {
            QProcessEnvironment v;
            v.insert("ZQ3_IMPORT_FTP_TUE", serveur.TextePort());
            v.insert("ZQ3_IMPORT_FTP_VOIE", QString::number(voie));
            v.insert("VELMORA_ROOT", racine.Racine());
            enfants.push_back(v);
        }
        ::TueEnfants(QStringLiteral("ImportFTPTueEnfant.Importe"), enfants, alea, kEtendue);
    }

    // The lane's sound is whole, and nothing else is in its folder but, when the lane's writers were
    // killed, the temporaries that the next download removes.
    void VerifieVoies(int tour, const char* quand, const QList<QByteArray>& permis, bool tues) const {
        for (int voie = 1; voie <= kVoies; ++voie) {
            const QByteArray son = racine.LitFichier(DossierVoie(voie) + "son.mp2");
            EXPECT_TRUE(permis.contains(son))
                << quand << ", round " << tour << ", lane " << voie << ": " << son.size() << " bytes";
            QStringList autres =
                QDir(racine.Natif(DossierVoie(voie))).entryList(QDir::Files | QDir::Hidden | QDir::System);
            autres.removeAll(QStringLiteral("son.mp2"));
            if (tues)
                laisses += autres.removeIf([](const QString& nom) {
                    return profile::LeftByStoppedWriter(profile::TemporaryPattern().match(nom));
                });
            EXPECT_TRUE(autres.isEmpty()) << quand << ", round " << tour << ", lane " << voie << ": "
                                          << autres.join(u' ').toStdString();
        }
    }

    const QByteArray Ancien = QByteArray("version precedente");
    ServeurFTP serveur;
    mutable qsizetype laisses = 0; // killed writers' temporaries seen after the kills
};

} // namespace

TEST_F(ImportFTPTue, TheSoundIsAlwaysWholeAndNothingIsLeftBehind) {
    std::mt19937 alea(20261218);
    const QList<QByteArray> permis{Ancien, Version('a'), Version('k')};
    int nouveaux = 0;
    const auto resume = qScopeGuard([&] {
        // How many kills came after a first import: a figure for tuning the delays, not a check.
        std::printf("FTP import: %d kills, %d sounds replaced, %lld temporaries of killed writers seen\n",
                    kTues, nouveaux, static_cast<long long>(laisses));
    });
    for (int tour = 0; tour < kTues / kVoies; ++tour) {
        TueEnfants(alea);
        if (HasFatalFailure()) return;
        VerifieVoies(tour, "after the kill", permis, true);
        for (int voie = 1; voie <= kVoies; ++voie)
            nouveaux += racine.LitFichier(DossierVoie(voie) + "son.mp2") != Ancien;
        if (HasFailure()) return;
    }
    // The next import of each lane completes and puts the sound in place alone.
    for (int voie = 1; voie <= kVoies; ++voie) {
        DossierDownload[0] = DossierVoie(voie);
        EXPECT_TRUE(
            DownloadFTP("127.0.0.1", serveur.TextePort(), "station", "secret", "O", "/a", "son.mp2", "N"));
        DechargeFrmSetupFTPUpload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    VerifieVoies(kTues, "after the next import", {Version('a')}, false);
}
