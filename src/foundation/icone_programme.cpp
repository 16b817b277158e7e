/*
 * Gathers seven sizes of one picture into a single icon and makes it the application's.
 */
#include "foundation/icone_programme.h"

#include <QApplication>

QIcon IconeDessinee() {
    QIcon icone;
    // Each size has its own file: 16 loads "zq3-rotalier-16.png".
    for (const int taille : {16, 24, 32, 48, 64, 128, 256})
        icone.addFile(QStringLiteral(":/icone/zq3-rotalier-%1.png").arg(taille), QSize(taille, taille));
    return icone;
}

QIcon IconeProgramme() {
    const QIcon application = QApplication::windowIcon();
    return application.isNull() ? IconeDessinee() : application;
}

void InstalleIconeProgramme() {
    QApplication::setWindowIcon(IconeDessinee());
    QGuiApplication::setDesktopFileName(NomEntreeBureau);
}
