// The makers of bound widgets that every page of the settings window uses.

#include "foundation/controles.h"
#include "foundation/liaisons.h"
#include "settings/pages_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace {

// The bindings show a hidden control only once the widget has a parent; a widget hidden before it is
// placed stays hidden when it is.
template <class W> W* Place(W* w, const Controle& c) {
    if (!c.Visible()) w->setVisible(false);
    return w;
}

} // namespace

QString NomControle(const char* nom, int index) {
    const QString n = QString::fromLatin1(nom);
    return index < 0 ? n : n + u'_' + QString::number(index);
}

QCheckBox* Case(ControleCase& c, const QString& nom, const QString& libelle) {
    auto* w = new QCheckBox(libelle);
    w->setObjectName(nom);
    Lie(w, c);
    return Place(w, c);
}

QLineEdit* Texte(ControleTexte& c, const QString& nom) {
    auto* w = new QLineEdit;
    w->setObjectName(nom);
    Lie(w, c);
    return Place(w, c);
}

void LargeurPourTexte(QLineEdit* texte, const QString& modele) {
    QStyleOptionFrame option;
    option.initFrom(texte);
    const int cadre = texte->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, texte);
    const QMargins marges = texte->textMargins();
    // The box's frame on each side, then the two pixels a line edit keeps on each side of its text.
    texte->setMinimumWidth(texte->fontMetrics().horizontalAdvance(modele) + 2 * cadre + marges.left() +
                           marges.right() + 4 + 2);
}

QComboBox* Combo(ControleCombo& c, const QString& nom, bool editable) {
    auto* w = new QComboBox;
    w->setObjectName(nom);
    w->setEditable(editable);
    Lie(w, c);
    return Place(w, c);
}

QComboBox* ComboAvecInfo(ControleCombo& c, const QString& nom, const QString& info) {
    QComboBox* w = Combo(c, nom);
    w->setToolTip(info);
    return w;
}

QComboBox* ComboPeripherique(ControleCombo& c, const QString& nom) {
    QComboBox* w = Combo(c, nom);
    // Wide enough for the longest of the program's own device names, so that a chosen device reads
    // whole; a longer name of the machine's reads whole in the open list.
    QStyleOptionComboBox option;
    option.initFrom(w);
    option.frame = true;
    const QSize texte(w->fontMetrics().horizontalAdvance(QStringLiteral("JACK Audio Connection Kit: system")),
                      w->fontMetrics().height());
    w->setMinimumWidth(w->style()->sizeFromContents(QStyle::CT_ComboBox, &option, texte, w).width());
    return w;
}

QListWidget* Liste(ControleListe& c, const QString& nom) {
    auto* w = new QListWidget;
    w->setObjectName(nom);
    Lie(w, c);
    return Place(w, c);
}

QPushButton* Bouton(const QString& libelle, const QString& nom) {
    auto* w = new QPushButton(libelle);
    w->setObjectName(nom);
    w->setAutoDefault(false);
    return w;
}

QPushButton* BoutonPoints(const QString& nom) {
    QPushButton* w = Bouton(QStringLiteral("..."), nom);
    const int marge = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
    w->setFixedWidth(w->fontMetrics().horizontalAdvance(w->text()) + 2 * marge + 8);
    return w;
}

QLabel* Etiquette(const QString& texte) {
    return new QLabel(texte);
}

QGroupBox* Cadre(const QString& titre, QGridLayout*& grille) {
    auto* cadre = new QGroupBox(titre);
    grille = new QGridLayout(cadre);
    return cadre;
}

QWidget* Colonne(std::initializer_list<QWidget*> cadres) {
    auto* zone = new QWidget;
    auto* colonne = new QVBoxLayout(zone);
    for (QWidget* c : cadres)
        colonne->addWidget(c);
    colonne->addStretch();
    return zone;
}
