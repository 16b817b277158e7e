#pragma once
// The settings window as the operator reaches it on a started station: made hidden before the load
// (its pages at its first showing), then shown from "Options..." of the menu on its page "Audio".

#include "main_window/menus_barre.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <memory>

// The window the program makes before its load.
inline std::unique_ptr<FenetreSetup> ReglagesAvantChargement() {
    return std::make_unique<FenetreSetup>(::Setup(), nullptr, FenetreSetup::Pages::AuPremierAffichage);
}

// The window shown from its menu entry, on its page "Audio"; nothing when it does not show.
inline FenetreSetup* AfficheLaPageAudio() {
    QAction* options = FrmMain::Menus().Entree(QStringLiteral("Mnu01_Options"));
    if (!options) return nullptr;
    options->trigger();
    QApplication::processEvents();
    auto* fenetre = qobject_cast<FenetreSetup*>(::Setup().Fenetre);
    if (!fenetre || !fenetre->isVisible()) return nullptr;
    QTabWidget* onglets = fenetre->Onglets();
    for (int i = 0; i < onglets->count(); ++i)
        if (onglets->tabText(i) == u"Audio") onglets->setCurrentIndex(i);
    QApplication::processEvents();
    return fenetre;
}
