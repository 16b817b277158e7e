// Opens the main window on the station under VELMORA_ROOT as the program does, lets it settle and
// saves a picture of it: a check of what the window shows on a machine without a screen (Xvfb or the
// offscreen platform). With --edition, the cart's "Edit" label is clicked on the wall, and the cue
// editor's window is saved beside, its name ending in "-edition".
//   zq3_capture OUT.png [--largeur PIXELS] [--hauteur PIXELS] [--attente MS] [--edition CART]

#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/icone_programme.h"
#include "main_window/frm_main.h"
#include "main_window/programme.h"
#include "wall/etat_mur.h"
#include "wall/tuile_cartouche.h"
#include "wall/vue_mur.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <cstdio>

int main(int argc, char* argv[]) {
    FixeFuseauHoraire();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZQ3_Rotalier"));
    InstalleIconeProgramme();
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("png"), QStringLiteral("The picture to write."));
    parser.addOption(
        {QStringLiteral("largeur"), QStringLiteral("Window width in pixels."), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("hauteur"), QStringLiteral("Window height in pixels."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("attente"), QStringLiteral("Milliseconds of events before the picture."),
                      QStringLiteral("ms"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("edition"), QStringLiteral("Cart (0 to 31) to open in the cue editor."),
                      QStringLiteral("cart")});
    parser.addHelpOption();
    parser.process(app);
    if (parser.positionalArguments().size() != 1) parser.showHelp(2);

    const QString png = parser.positionalArguments().first();
    const int largeur = parser.value(QStringLiteral("largeur")).toInt();
    const int hauteur = parser.value(QStringLiteral("hauteur")).toInt();
    const int ms = parser.value(QStringLiteral("attente")).toInt();
    const auto sousSystemes = InstalleSousSystemes();
    const auto code = ExecuteFenetrePrincipale(QString(), [&](Frm_Main& fenetre) {
        if (largeur > 0 && hauteur > 0) fenetre.resize(largeur, hauteur);
        fenetre.show();
        QElapsedTimer attente;
        attente.start();
        while (attente.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!fenetre.grab().toImage().save(png, "PNG")) {
            std::fprintf(stderr, "The picture could not be written\n");
            return 1;
        }
        if (!parser.isSet(QStringLiteral("edition"))) return 0;
        const int cartouche = parser.value(QStringLiteral("edition")).toInt();
        auto* vue = fenetre.PlaceMur() ? fenetre.PlaceMur()->findChild<VueMur*>() : nullptr;
        if (!vue || cartouche < 0 || cartouche >= NbTuiles) {
            std::fprintf(stderr, "No such cart on the wall\n");
            return 1;
        }
        // The label's centre in the wall's view, whose origin is the wall's left edge (in twips).
        const TuileCartouche& t = Tuile(cartouche);
        const ControleTuile& edit = t.LabelStartCartouche;
        const QPointF point(
            (t.PictureCartouche.Left + edit.Left + edit.Width / 2 - (FenetreMur().LargeurMenu + 30)) / 15,
            (t.PictureCartouche.Top + edit.Top + edit.Height / 2) / 15);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent clic(type, point, vue->mapToGlobal(point), Qt::LeftButton,
                             type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(vue, &clic);
        }
        for (attente.restart(); attente.elapsed() < 200;)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        FrmStart* editeur = FenetreEditeur();
        QString nom = png;
        nom.insert(png.endsWith(QStringLiteral(".png")) ? png.size() - 4 : png.size(),
                   QStringLiteral("-edition"));
        if (editeur && editeur->grab().toImage().save(nom, "PNG")) return 0;
        std::fprintf(stderr, "The cue editor's picture could not be written\n");
        return 1;
    });
    if (!code) std::fprintf(stderr, "The main window's load ended early\n");
    return code.value_or(1);
}
