// The screen copy of "Capturer". The offscreen platform composes the shown windows into its screen
// image (800 x 800), as an X11 screen does: a shown window is in the grab, a hidden one is not.

#include "fixture_mail.h"
#include "mail/copie_ecran.h"
#include "support/sous_x11.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

namespace {

const QString kCopie = QStringLiteral("C:\\Logs\\20161226_140509.bmp");

class CopieEcran : public TestMail {
protected:
    void SetUp() override {
        TestMail::SetUp();
        temoin.setGeometry(20, 20, 120, 90);
        temoin.setStyleSheet(QStringLiteral("background: rgb(0, 160, 0)"));
        temoin.show();
        QCoreApplication::processEvents();
    }
    // Pixels of this colour in the picture.
    static int Compte(const QImage& image, QRgb couleur) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == (couleur & 0xffffff);
        return n;
    }

    QWidget temoin;
};

TEST_F(CopieEcran, TheCaptureIsABmpOfTheScreenWithoutTheMailWindow) {
    FrmMail* f = FrmMail::Affiche();
    f->move(300, 250);
    f->setStyleSheet(QStringLiteral("background: rgb(255, 0, 255)"));
    QCoreApplication::processEvents();
    // Before the capture, the mail window is on the screen.
    EXPECT_GT(Compte(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), qRgb(255, 0, 255)), 0);

    f->CommandAddScreenCopy_Click();
    ASSERT_TRUE(racine.Existe(kCopie));
    EXPECT_TRUE(racine.LitFichier(kCopie).startsWith("BM"));
    const QImage image(racine.Natif(kCopie), "BMP");
    EXPECT_EQ(image.size(), QGuiApplication::primaryScreen()->size());
    EXPECT_EQ(image.size(), QSize(1600, 1000)) << "the tests' screen";
    EXPECT_EQ(Compte(image, qRgb(255, 0, 255)), 0);
    EXPECT_EQ(image.pixel(60, 60) & 0xffffff, qRgb(0, 160, 0) & 0xffffff);
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(f->attach_lst->count(), 1);
    EXPECT_EQ(f->attach_lst->item(0)->text(), kCopie);
    EXPECT_TRUE(f->PicturePrint->pixmap().isNull());
    EXPECT_TRUE(Boites().isEmpty());

    // A second copy in the same second takes the same name: the list shows it twice.
    f->CommandAddScreenCopy_Click();
    EXPECT_EQ(f->attach_lst->count(), 2);
    EXPECT_EQ(f->attach_lst->item(1)->text(), kCopie);
}

TEST_F(CopieEcran, AMissingLogFolderGivesTheMessageWithThePath) {
    DossierLog = QStringLiteral("C:\\Absent\\");
    FrmMail* f = FrmMail::Affiche();
    f->CommandAddScreenCopy_Click();
    EXPECT_EQ(
        Boites(),
        QStringList({"Impossible de trouver la copie d'écran: \r\n\r\nC:\\Absent\\20161226_140509.bmp"}));
    EXPECT_EQ(Dialogues_().questions.value(0).style & 0x70, BoutonsMsg::Critique);
    EXPECT_EQ(f->attach_lst->count(), 0);
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(Rapports().size(), 1);
    EXPECT_TRUE(Rapports()[0].contains("Lib_Public:ScreenCapture")) << Rapports()[0].toStdString();
}

TEST_F(CopieEcran, ThePathIsSetBeforeTheCaptureAndGivenBackAlways) {
    QString chemin;
    ScreenCapture(nullptr, chemin);
    EXPECT_EQ(chemin, kCopie);
    EXPECT_TRUE(racine.Existe(kCopie));
}

// The copy under a window manager: on a real X11 screen the mail window leaves the screen some time
// after it is hidden (its frame goes when the window manager sees it go, and the windows beneath paint
// again what it covered). The test runs its child on a virtual screen that openbox manages.
class CopieEcranX11 : public TestMail {
protected:
    void SetUp() override {
        if (!EnfantSousX11()) GTEST_SKIP() << "run on its own X11 screen by CopieSousGestionnaire";
        TestMail::SetUp();
        enfant = true;
    }
    void TearDown() override {
        if (enfant) TestMail::TearDown();
    }
    static int Compte(const QImage& image, QRgb couleur) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == (couleur & 0xffffff);
        return n;
    }
    static QImage Ecran() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

    bool enfant = false;
};

TEST_F(CopieEcranX11, ThreeCopiesInARowLeaveTheMailWindowOut) {
    GestionnaireFenetresX11 gestionnaire;
    ASSERT_TRUE(gestionnaire.Pret()) << "openbox manages the screen";
    const QRgb vert = qRgb(0, 160, 0), magenta = qRgb(255, 0, 255);
    // A window of the program under the mail window, as the main window is.
    QWidget dessous;
    dessous.setStyleSheet(QStringLiteral("background: rgb(0, 160, 0)"));
    dessous.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 30, 0, 0));
    dessous.show();
    FrmMail* f = FrmMail::Affiche();
    f->setStyleSheet(QStringLiteral("background: rgb(255, 0, 255)"));
    for (int copie = 0; copie < 3; ++copie) {
        // The mail window is on the screen before each copy.
        ASSERT_TRUE(AttendX11([&] { return Compte(Ecran(), magenta) > 10000; })) << "copy " << copie;
        f->CommandAddScreenCopy_Click();
        ASSERT_TRUE(racine.Existe(kCopie));
        const QImage image(racine.Natif(kCopie), "BMP");
        EXPECT_EQ(image.size(), QGuiApplication::primaryScreen()->size());
        EXPECT_EQ(Compte(image, magenta), 0) << "copy " << copie << " holds the mail window";
        EXPECT_GT(Compte(image, vert), 10000) << "copy " << copie;
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(f->attach_lst->count(), 3);
}

TEST(CopieSousGestionnaire, TheCopyWaitsUntilTheMailWindowHasLeftTheScreen) {
    const std::optional<ResultatX11> resultat = LanceSousX11(QStringLiteral("CopieEcranX11.*"));
    if (!resultat) GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_TRUE(resultat->Reussi()) << resultat->sortie.toStdString();
}

} // namespace
