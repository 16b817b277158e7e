// Opens the main window on the station under VELMORA_ROOT as the program does, lets it settle and
// saves a picture of it: a check of what the window shows on a machine without a screen (Xvfb or the
// offscreen platform). With --edition, the cart's "Edit" is run as a click would, and the cue editor's
// window is saved beside, its name ending in "-edition".
//   zq3_capture OUT.png [--largeur PIXELS] [--hauteur PIXELS] [--attente MS] [--edition CART]

#include "carts/voisins_cartouches.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "editors/installation_editeurs.h"
#include "gpio/installation_gpio.h"
#include "main_window/frm_main.h"
#include "main_window/programme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZQ3_Rotalier"));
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
    const auto gpio = Gpio::InstalleGPIO();
    InstalleEditeurs();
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
        Voisin<MurCartouches>().GestionBtn(parser.value(QStringLiteral("edition")).toInt(), 1);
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
