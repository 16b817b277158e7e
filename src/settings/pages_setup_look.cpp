// The look, web-stream and bank-label pages of the settings window.

#include "settings/liaisons_setup.h"
#include "settings/pages_setup.h"
#include "settings/setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

struct SlotPage {
    int numero;
    const char* libelle;
};

struct GroupeCouleurs {
    const char* titre;
    std::vector<SlotPage> cases;
};

const GroupeCouleurs kGroupes[] = {
    {"Recorder", {{12, "Fond général"}, {13, "Fond titre"}, {14, "Texte"}}},
    {"Flux Web", {{37, "Fond général"}, {38, "Fond titre"}, {39, "Texte"}}},
    {"Cartouche", {{19, "Id cartouche"}, {20, "Lien"}, {21, "Lien activé"}, {24, "Planning: Texte"}}},
    {"Spectre", {{25, "Général"}}},
    {"Texte par Nature",
     {{31, "Musique"}, {32, "Jingle"}, {33, "Liner"}, {34, "Rubrique"}, {35, "Information"}}},
    {"Tableur",
     {{102, "Texte"},
      {103, "Musique"},
      {104, "Jingle"},
      {105, "Rubrique"},
      {106, "Information"},
      {107, "Fond"}}},
    {"Sélection", {{100, "Texte"}, {101, "Fond"}}}};

// A colour slot: its label, the box showing the colour and its "..." button.
QGroupBox* CadreCouleurs(FrmSetup& s, const GroupeCouleurs& groupe) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QString::fromUtf8(groupe.titre), g);
    int ligne = 0;
    for (const SlotPage& slot : groupe.cases) {
        g->addWidget(new QLabel(QString::fromUtf8(slot.libelle)), ligne, 0);
        auto* couleur = new QLabel;
        couleur->setObjectName(NomControle("TexteCouleur", slot.numero));
        couleur->setFixedSize(40, 18);
        Lie(couleur, s.TexteCouleur[slot.numero]);
        g->addWidget(couleur, ligne, 1);
        QPushButton* bouton = BoutonPoints(NomControle("BtnCouleur", slot.numero));
        const int n = slot.numero;
        QObject::connect(bouton, &QPushButton::clicked, bouton, [&s, n] { s.BtnCouleur_Click(n); });
        g->addWidget(bouton, ligne, 2);
        ++ligne;
    }
    return cadre;
}

QGroupBox* CadreTextes(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Textes"), g);
    g->addWidget(Case(s.CheckBlocNote[0], NomControle("CheckBlocNote", 0), QStringLiteral("Italique")), 0, 0);
    g->addWidget(Case(s.CheckBlocNote[1], NomControle("CheckBlocNote", 1), QString::fromUtf8("Souligné")), 0,
                 1);
    g->addWidget(Case(s.CheckCouleurParNature, NomControle("CheckCouleurParNature"),
                      QString::fromUtf8("Utiliser des couleurs de texte différentes par Nature de morceau")),
                 1, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Taille pour les listes")), 2, 0);
    g->addWidget(Combo(s.ComboTaillePolice, NomControle("ComboTaillePolice")), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Taille pour l'Id cartouche")), 2, 2);
    g->addWidget(Combo(s.ComboTaillePoliceID, NomControle("ComboTaillePoliceID")), 2, 3);
    return cadre;
}

// The panels of the main window's left column offered as data tabs.
QGroupBox* CadreOnglets(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Onglets visibles"), g);
    const char* const onglets[] = {"Flux Web", "Recorder", "Incidents", "Historique"};
    for (int i = 0; i < 4; ++i)
        g->addWidget(
            Case(s.CheckOngletsMenu[i], NomControle("CheckOngletsMenu", i), QString::fromLatin1(onglets[i])),
            i, 0);
    return cadre;
}

} // namespace

QWidget* PageLook(FrmSetup& s) {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    int i = 0;
    for (const GroupeCouleurs& groupe : kGroupes) {
        g->addWidget(CadreCouleurs(s, groupe), i / 4, i % 4);
        ++i;
    }
    g->addWidget(CadreTextes(s), 2, 0, 1, 3);
    g->addWidget(CadreOnglets(s), 2, 3);
    QPushButton* raz = Bouton(QStringLiteral("RAZ"), NomControle("CommandRAZCouleurs"));
    QObject::connect(raz, &QPushButton::clicked, raz, [&s] { s.CommandRAZCouleurs_Click(); });
    // On a row of its own under the frames, at the right: it puts back every frame's colours, and beside
    // the texts' frame it would stand level with none of that frame's rows.
    g->addWidget(raz, 3, 3, Qt::AlignRight | Qt::AlignTop);
    return page;
}

QWidget* PageFluxWeb(FrmSetup& s) {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->addWidget(Case(s.CheckFluxWebActif, NomControle("CheckFluxWebActif"), QStringLiteral("Actif")), 0, 0);
    g->addWidget(new QLabel(QString::fromUtf8("N° Pipe")), 0, 1);
    // The pipe's list at its own width: its column is the addresses'.
    g->addWidget(Combo(s.ComboFluxWebNoPipe, NomControle("ComboFluxWebNoPipe")), 0, 2, Qt::AlignLeft);
    for (int i = 0; i < 10; ++i) {
        g->addWidget(new QLabel(QString::number(i)), i + 1, 0);
        g->addWidget(Texte(s.TexteFluxWebLibelle[i], NomControle("TexteFluxWebLibelle", i)), i + 1, 1);
        g->addWidget(Texte(s.TexteFluxWebAdresse[i], NomControle("TexteFluxWebAdresse", i)), i + 1, 2, 1, 2);
    }
    auto* curseur = new QSlider(Qt::Horizontal);
    curseur->setObjectName(NomControle("SliderVolumeFluxWeb", 0));
    auto* valeur = new QLabel;
    valeur->setObjectName(NomControle("SliderVolumeFluxWebTexte", 0));
    Lie(curseur, valeur, s.SliderVolumeFluxWeb[0]);
    g->addWidget(new QLabel(QStringLiteral("Volume")), 11, 0);
    g->addWidget(curseur, 11, 1, 1, 2);
    g->addWidget(valeur, 11, 3);
    g->setRowStretch(12, 1);
    // A stream's address is long, its name short: the addresses take three quarters of the page's width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 3);
    return page;
}

// The ten banks of a series one above the other, the nine series side by side.
QWidget* PageBanques(FrmSetup& s) {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->addWidget(new QLabel(QString::fromUtf8("Libellé des banques:")), 0, 0, 1, 9);
    for (int i = 0; i < 90; ++i) {
        QLineEdit* t = Texte(s.TexteLibBanque[i], NomControle("TexteLibBanque", i));
        t->setMaxLength(LongueurLibelleBanque);
        g->addWidget(t, 1 + i % 10, i / 10);
    }
    g->setRowStretch(11, 1);
    return page;
}
