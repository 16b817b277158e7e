// The audio page's level rows: each output pipe's two level sliders with its digital output and its
// engine's re-initialisation, and the recorder's channel list, its two level sliders and the card's
// digital input; the recorder page's record format, quality and characteristics lists.

#include "foundation/liaisons.h"
#include "settings/liaisons_setup.h"
#include "settings/pages_setup.h"
#include "settings/setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// A slider of whole dB, a dB at a time by the arrow keys and ten by the page keys or a click on its
// track, with its value beside it.
QWidget* CurseurNiveau(ControleCurseur& c, const QString& nom) {
    auto* zone = new QWidget;
    auto* h = new QHBoxLayout(zone);
    h->setContentsMargins(0, 0, 0, 0);
    auto* curseur = new QSlider(Qt::Horizontal);
    curseur->setObjectName(nom);
    curseur->setSingleStep(1);
    curseur->setPageStep(10);
    curseur->setMinimumWidth(120);
    Lie(curseur, nullptr, c);
    auto* valeur = new QLabel;
    valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valeur->setMinimumWidth(valeur->fontMetrics().horizontalAdvance(QStringLiteral("-110 dB")) + 4);
    auto montre = [valeur, &c] { valeur->setText(QStringLiteral("%1 dB").arg(c.Valeur())); };
    montre();
    QObject::connect(&c, &Controle::EtatChange, valeur, montre);
    h->addWidget(curseur, 1);
    h->addWidget(valeur);
    return zone;
}

// A label that the set-up enables or disables with the list beside it.
QLabel* LibelleSuivi(Controle& c, const QString& nom, const QString& texte) {
    auto* l = new QLabel(texte);
    l->setObjectName(nom);
    Suit(l, c);
    return l;
}

// A list that the set-up fills or refills at the load (the card's clocks, sources, the recorder
// control's channels and qualities): its size follows its items as they now are, whenever the page
// was made.
QComboBox* ListeRemplie(ControleCombo& c, const QString& nom) {
    QComboBox* liste = Combo(c, nom);
    liste->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return liste;
}

QPushButton* BoutonReInit(ControleBouton& c, const QString& nom) {
    QPushButton* b = Bouton(c.Caption(), nom);
    Lie(b, c);
    return b;
}

} // namespace

QGroupBox* CadreFormatEnregistreur(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Record Format"), g);
    g->addWidget(LibelleSuivi(s.LabelFormat[0], NomControle("LabelFormat", 0), QStringLiteral("Format")), 0,
                 0);
    g->addWidget(ListeRemplie(s.ComboInputFormats, NomControle("ComboInputFormats")), 0, 1);
    g->addWidget(LibelleSuivi(s.LabelQualite, NomControle("LabelQualite"), QStringLiteral("Qualité")), 1, 0);
    g->addWidget(ListeRemplie(s.ComboInputQuality, NomControle("ComboInputQuality")), 1, 1);
    g->addWidget(LibelleSuivi(s.LabelCaracteristiques, NomControle("LabelCaracteristiques"),
                              QStringLiteral("Caractéristiques")),
                 2, 0);
    g->addWidget(ListeRemplie(s.ComboFormatCaracteristiques, NomControle("ComboFormatCaracteristiques")), 2,
                 1);
    g->setColumnStretch(1, 1);
    return cadre;
}

QGroupBox* CadreNiveauxSorties(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Niveaux et sortie numérique"), g);
    const char* const titres[] = {"Pipe", "Niveau analogique", "Niveau numérique", "Sortie numérique",
                                  "Clock"};
    for (int c = 0; c < 5; ++c)
        g->addWidget(Etiquette(QString::fromUtf8(titres[c])), 0, c);
    for (int p = 0; p < 4; ++p) {
        const int l = p + 1;
        g->addWidget(Etiquette(QString::number(p)), l, 0);
        g->addWidget(CurseurNiveau(s.SliderAnalogLevelOut[p], NomControle("SliderAnalogLevelOut", p)), l, 1);
        g->addWidget(CurseurNiveau(s.SliderDigitalLevelOut[p], NomControle("SliderDigitalLevelOut", p)), l,
                     2);
        g->addWidget(
            Case(s.CheckSortieNumerique[p], NomControle("CheckSortieNumerique", p), QStringLiteral("Actif")),
            l, 3);
        g->addWidget(
            ListeRemplie(s.ComboSortieNumeriqueClock[p], NomControle("ComboSortieNumeriqueClock", p)), l, 4);
        g->addWidget(BoutonReInit(s.CommandReInitPipeOut[p], NomControle("CommandReInitPipeOut", p)), l, 5);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    return cadre;
}

QGroupBox* CadreNiveauxEntree(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Enregistreur: canal, niveaux et entrée numérique"), g);
    g->addWidget(LibelleSuivi(s.LabelCanal, NomControle("LabelCanal"), QStringLiteral("Canal")), 0, 0);
    g->addWidget(ListeRemplie(s.ComboCanalIn, NomControle("ComboCanalIn")), 0, 1, 1, 3);
    g->addWidget(Etiquette(QStringLiteral("Niveau analogique")), 2, 0);
    g->addWidget(CurseurNiveau(s.SliderAnalogLevelIn, NomControle("SliderAnalogLevelIn")), 2, 1);
    g->addWidget(Etiquette(QStringLiteral("Niveau numérique")), 2, 2);
    g->addWidget(CurseurNiveau(s.SliderDigitalLevelIn, NomControle("SliderDigitalLevelIn")), 2, 3);
    g->addWidget(Etiquette(QStringLiteral("Entrée numérique")), 3, 0);
    g->addWidget(Case(s.CheckNumeriqueIn, NomControle("CheckNumeriqueIn"), QStringLiteral("Actif")), 3, 1);
    g->addWidget(ListeRemplie(s.ComboDigitalInputSource, NomControle("ComboDigitalInputSource")), 3, 2);
    g->addWidget(ListeRemplie(s.ComboEntreeeNumeriqueClock, NomControle("ComboEntreeeNumeriqueClock")), 3, 3);
    g->addWidget(BoutonReInit(s.CommandReInitPipeIn, NomControle("CommandReInitPipeIn", 0)), 4, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return cadre;
}
