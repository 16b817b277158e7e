#include "settings/fenetre_setup.h"

#include "settings/pages_setup.h"
#include "settings/setup.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A page taller than the window scrolls.
QWidget* Defilante(QWidget* page) {
    auto* zone = new QScrollArea;
    zone->setWidget(page);
    zone->setWidgetResizable(true);
    zone->setFrameShape(QFrame::NoFrame);
    return zone;
}

} // namespace

FenetreSetup::FenetreSetup(FrmSetup& setup, QWidget* proprietaire) : QDialog(proprietaire), setup_(setup) {
    setObjectName(QStringLiteral("FrmSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(QStringLiteral("Onglets"));
    const struct {
        const char* titre;
        QWidget* (*page)(FrmSetup&);
    } pages[] = {{"Général", PageGeneral},  {"Comportement", PageComportement},
                 {"Clavier", PageClavier},  {"Audio", PageAudio},
                 {"GPIO", PageGPIO},        {"Réseau", PageReseau},
                 {"FTP", PageFTP},          {"Look", PageLook},
                 {"Flux Web", PageFluxWeb}, {"Banques", PageBanques}};
    for (const auto& p : pages)
        onglets_->addTab(Defilante(p.page(setup_)), QString::fromUtf8(p.titre));
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(onglets_);
    resize(900, 650);
    setup_.Fenetre = this;
}

FenetreSetup::~FenetreSetup() {
    if (setup_.Fenetre == this) setup_.Fenetre = nullptr;
}
