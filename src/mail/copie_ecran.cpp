/*
 * Hides the requesting window, grabs the primary screen and writes it as a BMP. ScreenCapture sets
 * the path, then gets its picture from CaptureScreen, which measures the screen and delegates the
 * grab to CaptureWindow. ScreenCapture does not hide anything itself, so a caller that wants its
 * window out of the picture must run CacheAvantCopie first. A failed grab travels back as a null
 * pixmap, and the save step tests for it.
 */
#include "mail/copie_ecran.h"

#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "mail/ecran_x11.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace {

// How long the window may stay on the screen after it was hidden: 400 passes of at least 5 ms, about
// two seconds, far beyond what a window manager takes.
constexpr int kPassesDisparitionMax = 400;
constexpr unsigned long kPauseDisparitionMs = 5;

} // namespace

QPixmap CaptureWindow(quintptr fenetre, int gauche, int haut, int largeur, int hauteur) {
    Procedure p(QStringLiteral("Lib_Main:CaptureWindow"), Procedure::Trace::EcranSeul);
    QPixmap image;
    p.Etape(10, [&] {
        QScreen* ecran = QGuiApplication::primaryScreen();
        if (!ecran) throw ErreurVB(NumErreur::ObjetNonDefini, QStringLiteral("No screen"));
        image = ecran->grabWindow(static_cast<WId>(fenetre), gauche, haut, largeur, hauteur);
        // A refused grab shows up only as a null pixmap, so it is turned into an error here to get
        // reported.
        if (image.isNull())
            throw ErreurVB(
                NumErreur::AppelInvalide,
                QStringLiteral("The desktop gives no picture of the screen (screen copies need X11)"));
    });
    return image;
}

QPixmap CaptureScreen() {
    Procedure p(QStringLiteral("Lib_Main:CaptureScreen"), Procedure::Trace::EcranSeul);
    QPixmap image;
    p.Etape(10, [&] {
        QScreen* ecran = QGuiApplication::primaryScreen();
        if (!ecran) throw ErreurVB(NumErreur::ObjetNonDefini, QStringLiteral("No screen"));
        const QSize taille = ecran->size();
        // The size and the grab rectangle use the same device-independent units, so a scaled
        // display needs no conversion here.
        image = CaptureWindow(0, 0, 0, taille.width(), taille.height());
    });
    return image;
}

void CacheAvantCopie(QWidget* fenetre) {
    Procedure p(QStringLiteral("Lib_Public:CacheAvantCopie"), Procedure::Trace::EcranSeul);
    if (!fenetre) return;
    p.Etape(10, [&] {
        fenetre->hide();
        Cede();
    });
    p.Etape(20, [&] {
        int passes = 0;
        // Ends as soon as the window is gone. Off X11 the test is false at once, so no pass runs;
        // at worst 400 passes of 5 ms sleep make at least 2000 ms.
        for (; passes < kPassesDisparitionMax && FenetreSurEcranX11(fenetre); ++passes) {
            Cede();
            QThread::msleep(kPauseDisparitionMs);
        }
        // The counter reaches the maximum only when the wait ran out; an earlier exit leaves it
        // lower and logs nothing.
        if (passes == kPassesDisparitionMax)
            TraceLog(-1, -1, -1, QStringLiteral("Screen copy: the window is still on the screen"), false,
                     true);
    });
    // What the window covered is painted now, not when the server's exposure reaches each window; the
    // round trip has the server draw it before the copy reads the screen.
    p.Etape(30, [&] {
        // The window just hidden is left out, as are hidden and minimized ones, which show nothing
        // on the screen.
        for (QWidget* autre : QApplication::topLevelWidgets())
            if (autre != fenetre && autre->isVisible() && !autre->isMinimized()) autre->repaint();
        SynchroniseX11();
        Cede();
    });
}

void ScreenCapture(QWidget* fenetre, QString& chemin) {
    Procedure p(QStringLiteral("Lib_Public:ScreenCapture"), Procedure::Trace::EcranSeul);
    p.Etape(10, [&] {
        // Nothing is inserted between folder and name, so DossierLog must end with its separator.
        // Names are precise to the second: two copies within one second share a path, and the
        // later save replaces the earlier file.
        chemin = DossierLog +
                 FormatDateHeure(HorlogeCourante().Maintenant(), QStringLiteral("yyyyMMdd_hhmmss")) +
                 QStringLiteral(".bmp");
    });
    // Null when there is no window or it has no such label; the picture then stays in the local
    // pixmap alone.
    QLabel* support = fenetre ? fenetre->findChild<QLabel*>(QStringLiteral("PicturePrint")) : nullptr;
    QPixmap image;
    p.Etape(20, [&] {
        if (support) support->clear();
    });
    p.Etape(30, [&] {
        image = CaptureScreen();
        if (support) support->setPixmap(image);
    });
    p.Etape(40, [&] {
        // With Qt 6 the label returns its pixmap by value; binding the result to a const reference
        // keeps it alive until the step ends.
        const QPixmap& source = support ? support->pixmap() : image;
        // Leaves this step only. The path stays set although no file was written, so a caller
        // cannot take a filled path as proof of a copy.
        if (source.isNull()) return; // the capture has already been reported
        const std::optional<QString> natif = CheminNatif(chemin);
        if (!natif || !source.save(*natif, "BMP"))
            throw ErreurVB(NumErreur::ErreurAccesChemin,
                           QStringLiteral("The screen copy cannot be saved: ") + chemin);
    });
    // Done after the save, which reads the picture back from the label; clearing it earlier would
    // leave nothing to write.
    p.Etape(50, [&] {
        if (support) support->clear();
    });
}
