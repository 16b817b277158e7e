/*
 * Checks what the program reports about the machine it runs on: tick count, offset from GMT,
 * system text and version record, special folders and free disk space. Clock tests set Horloge_()
 * before each call, so their results do not depend on the real time. The others compare with what
 * Qt or the system itself reports, since the right values change from one machine to the next.
 */
#include "foundation/chemins.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QFile>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTimeZone>

namespace {

TEST_F(TestAvecRacine, TheTickCountCountsTheWraps) {
    // The rows form one sequence, because GetTickCount64 remembers the last tick and the wraps so
    // far. A tick lower than the one before counts as a wrap and adds 4294967296: after
    // 4294967295, a tick of 5 gives 4294967301. The repeated 5 shows that an equal tick is no
    // wrap.
    const struct {
        uint32_t tick;
        int64_t attendu;
    } suite[] = {
        {4294967290u, 4294967290LL}, {4294967295u, 4294967295LL}, {5, 4294967301LL}, {5, 4294967301LL},
        {1000, 4294968296LL},        {4294967000u, 8589934296LL}, {3, 8589934595LL},
    };
    for (const auto& pas : suite) {
        Horloge_().tick = pas.tick;
        EXPECT_EQ(GetTickCount64(), pas.attendu) << pas.tick;
    }
}

TEST_F(TestAvecRacine, TheGmtOffsetFollowsDaylightSaving) {
    const QTimeZone paris("Europe/Paris");
    ASSERT_TRUE(paris.isValid());
    // Offsets are in minutes, positive east of Greenwich. The two rows of 26 March 2017 stand on
    // either side of the change, 01:59 giving 60 and 03:00 giving 120, so an offset kept from an
    // earlier call would fail.
    const struct {
        QDateTime maintenant;
        int16_t minutes;
    } cas[] = {
        {QDateTime(QDate(2016, 12, 26), QTime(14, 5), paris), 60},
        {QDateTime(QDate(2017, 3, 26), QTime(1, 59), paris), 60},
        {QDateTime(QDate(2017, 3, 26), QTime(3, 0), paris), 120}, // the clocks went forward during the run
        {QDateTime(QDate(2017, 7, 14), QTime(12, 0), paris), 120},
        {QDateTime(QDate(2017, 1, 10), QTime(8, 0), QTimeZone("America/New_York")), -300},
        {QDateTime(QDate(2017, 1, 10), QTime(8, 0), QTimeZone(-210 * 60)), -210},
        {QDateTime(QDate(2017, 1, 10), QTime(8, 0), QTimeZone("Asia/Kolkata")), 330},
    };
    for (const auto& c : cas) {
        Horloge_().maintenant = c.maintenant;
        EXPECT_EQ(GetGMTOffSet(), c.minutes) << c.maintenant.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(TestAvecRacine, TheSystemTextNamesDistributionKernelAndArchitecture) {
    const QString texte = GetOSDisplayString();
    EXPECT_TRUE(texte.contains(QSysInfo::kernelVersion())) << texte.toStdString();
    EXPECT_TRUE(texte.endsWith(QSysInfo::currentCpuArchitecture())) << texte.toStdString();
    QFile osRelease(QStringLiteral("/etc/os-release"));
    // This stays empty when the file cannot be read, and the startsWith check below then passes
    // whatever the text is.
    QString distribution;
    if (osRelease.open(QIODevice::ReadOnly)) {
        for (const QByteArray& ligne : osRelease.readAll().split('\n'))
            if (ligne.startsWith("PRETTY_NAME="))
                distribution = QString::fromUtf8(ligne.mid(12)).remove(u'"');
    }
    EXPECT_TRUE(texte.startsWith(distribution)) << texte.toStdString();
    EXPECT_EQ(VersionWindows, 0) << "no Windows version: the branches for an unlisted one are taken";
    EXPECT_TRUE(Windows64Bits);
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(TestAvecRacine, TheVersionRecordIsFilledOnce) {
    EXPECT_EQ(InfoVersionSysteme.dwPlatformId, 0u);
    RemplitInfoVersionSysteme();
    EXPECT_EQ(InfoVersionSysteme.dwPlatformId, PlateformeNT);
    EXPECT_GE(InfoVersionSysteme.dwMajorVersion, 2u);
    // A value no real system would give is planted here; if the second call filled the record
    // again, it would be overwritten.
    InfoVersionSysteme.dwMajorVersion = 99;
    RemplitInfoVersionSysteme();
    EXPECT_EQ(InfoVersionSysteme.dwMajorVersion, 99u);
}

TEST_F(TestAvecRacine, SpecialFolders) {
    // This has to be set before the startup folder is asked for, since that folder is looked up
    // under the configuration directory. It also keeps the result inside the test's own root.
    qputenv("XDG_CONFIG_HOME", (racine.Racine() + QStringLiteral("/config")).toUtf8());
    EXPECT_EQ(GetSpecialFolderLocation(CSIDL_PROGRAM_FILES), QStringLiteral("C:\\Program Files"));
    const QString demarrage = GetSpecialFolderLocation(CSIDL_STARTUP);
    EXPECT_FALSE(demarrage.endsWith(u'\\'));
    EXPECT_EQ(CheminNatif(demarrage), racine.Racine() + QStringLiteral("/config/autostart"));
    // Folder numbers that are not handled give an empty text and no incident.
    EXPECT_EQ(GetSpecialFolderLocation(5), QString());
    EXPECT_EQ(GetSpecialFolderLocation(-1), QString());
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(TestAvecRacine, FreeDiskSpaceInKilobytes) {
    racine.CreeDossier("C:\\Sons");
    const double attendu = static_cast<double>(QStorageInfo(racine.Racine()).bytesFree()) / 1024.0;
    const double libre = EspaceLibreDisque("C:\\Sons\\");
    EXPECT_GT(libre, 0);
    // Other processes may write to the disk between the two readings, hence a margin of 1% plus
    // 1024 KB: with 50,000,000 KB free, the results may differ by 501,024 KB.
    EXPECT_NEAR(libre, attendu, attendu * 0.01 + 1024);
    // A missing folder, an unknown drive and an empty path give 0, so a caller cannot tell them
    // from a full disk.
    EXPECT_EQ(EspaceLibreDisque("C:\\Absent\\"), 0);
    EXPECT_EQ(EspaceLibreDisque("Q:\\Sons\\"), 0); // a drive the map cannot place
    EXPECT_EQ(EspaceLibreDisque(""), 0);
}

} // namespace
