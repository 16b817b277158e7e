// The program's icon: built into the program at every size, set on the application, and installed with
// the desktop entry for the user.

#include "foundation/icone_programme.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QList<int> kTailles{16, 24, 32, 48, 64, 128, 256};

TEST(IconeProgramme, EverySizeIsDrawnAndNotBlank) {
    const QIcon icone = IconeDessinee();
    ASSERT_FALSE(icone.isNull());
    QList<int> tailles;
    for (const QSize& t : icone.availableSizes())
        tailles << t.width();
    EXPECT_EQ(tailles, kTailles);
    for (const int taille : kTailles) {
        SCOPED_TRACE(taille);
        const QImage image = icone.pixmap(taille, taille).toImage();
        ASSERT_EQ(image.size(), QSize(taille, taille));
        // The wall's dark ground at the centre, transparent corners, and the red cart on air.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(taille / 2, taille / 2)), 255);
        const QRgb rouge = image.pixel(taille * 42 / 256, taille * 50 / 256);
        EXPECT_GT(qRed(rouge), 2 * qGreen(rouge)) << std::hex << rouge;
    }
}

TEST(IconeProgramme, SetOnTheApplication) {
    const QIcon avant = QApplication::windowIcon();
    InstalleIconeProgramme();
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(QApplication::windowIcon().availableSizes().size(), kTailles.size());
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("zq3-rotalier"));
    EXPECT_EQ(IconeProgramme().cacheKey(), QApplication::windowIcon().cacheKey());
    QApplication::setWindowIcon(avant);
}

// The set-up's script installs the icon and the entry under the user's data folder; the entry's Exec
// runs the program with the site root, whatever characters their paths hold.
TEST(IconeProgramme, TheDesktopEntryIsInstalledForTheUser) {
    QTemporaryDir donnees;
    ASSERT_TRUE(donnees.isValid());
    const QString programme = donnees.filePath(QStringLiteral("bin dir/ZQ3_Rotalier"));
    const QString site = donnees.filePath(QStringLiteral("site \"a\" $b"));
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), donnees.path());
    script.setProcessEnvironment(env);
    script.start(QStringLiteral(ZQ3_SOURCES "/scripts/installe_bureau.sh"), {programme, site});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    for (const int taille : kTailles) {
        SCOPED_TRACE(taille);
        QFile installe(
            donnees.filePath(QStringLiteral("icons/hicolor/%1x%1/apps/zq3-rotalier.png").arg(taille)));
        QFile source(QStringLiteral(ZQ3_SOURCES "/resources/icone/zq3-rotalier-%1.png").arg(taille));
        ASSERT_TRUE(installe.open(QIODevice::ReadOnly));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(installe.readAll(), source.readAll());
    }
    EXPECT_TRUE(
        QFile::exists(donnees.filePath(QStringLiteral("icons/hicolor/scalable/apps/zq3-rotalier.svg"))));

    QFile entree(donnees.filePath(QStringLiteral("applications/zq3-rotalier.desktop")));
    ASSERT_TRUE(entree.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> cles;
    for (const QByteArray& ligne : entree.readAll().split('\n'))
        if (const qsizetype egal = ligne.indexOf('='); egal > 0)
            cles.insert(QString::fromUtf8(ligne.left(egal)), QString::fromUtf8(ligne.mid(egal + 1)));
    EXPECT_EQ(cles.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(cles.value(QStringLiteral("Name")), QStringLiteral("Velmora Rotalier"));
    EXPECT_EQ(cles.value(QStringLiteral("Icon")), QStringLiteral("zq3-rotalier"));
    EXPECT_EQ(cles.value(QStringLiteral("StartupWMClass")), QStringLiteral("ZQ3_Rotalier"));
    // The string's escapes first (\\ is one backslash), then each quoted argument's (\" \$ \` \\).
    EXPECT_EQ(
        cles.value(QStringLiteral("Exec")),
        QStringLiteral("env \"VELMORA_ROOT=%1\" \"%2\"")
            .arg(QString(site).replace(u'"', QStringLiteral("\\\\\"")).replace(u'$', QStringLiteral("\\\\$")),
                 programme));
}

} // namespace
