#pragma once
// The desktop's tray as a main window test sees it: installed for the double's life, it records each
// icon shown with its tip and what the caller wants to know at that moment; the stand-by it saw is left
// when it goes.

#include "accessories/veille.h"

#include <QStringList>
#include <functional>

class PlateauFactice final : public PlateauSysteme {
public:
    PlateauFactice() { InstallePlateau(this); }
    ~PlateauFactice() override {
        if (EnVeille()) AfficherFeuille();
        InstallePlateau(nullptr);
    }
    PlateauFactice(const PlateauFactice&) = delete;
    PlateauFactice& operator=(const PlateauFactice&) = delete;

    bool Disponible() override { return true; }
    void AjouteIcone(const QIcon&, const QString& infobulle) override {
        icones << (pendantAjout ? infobulle + u' ' + pendantAjout() : infobulle);
    }
    void RetireIcone() override { ++retraits; }
    void MontreMenu(QMenu&) override {}

    // The tips of the icons shown, each followed by what pendantAjout said then (when set).
    QStringList icones;
    std::function<QString()> pendantAjout;
    // How many times the icon was taken away.
    int retraits = 0;
};
