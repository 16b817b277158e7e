/*
 * Builds the tab that edits the conversion settings and keeps it in step with them.
 * CreePageConvert makes the widgets, stores their pointers in one static Page, connects the
 * operator's changes to the shared settings object, then calls RafraichitPageConvert to show the
 * current values. Data goes both ways: a handler writes its setting and calls PageConvertModifiee,
 * while a refresh copies the settings into the widgets with signals blocked. A guarded pointer to
 * the page tells whether the stored pointers may be used, so it is tested before they are touched.
 */
#include "conversion/page_convert.h"

#include "carts/services_cartouches.h"
#include "conversion/reglages_conversion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <vector>

namespace {

// Plain pointers to the page's widgets, which their Qt parents own. In actif, 0 is the cut and 1
// the normalisation; in seuil, 0 is the level in dB and 1 the duration in ms; in curseur, 0 is the
// desired value and 1 the fixed gain. In trim and normalise the index is also the button's id and
// the value stored in the settings.
struct Page {
    QCheckBox* toujours = nullptr;
    QLabel* version = nullptr;
    QTabWidget* effets = nullptr;
    std::array<QCheckBox*, 2> actif{};
    QCheckBox* debut = nullptr;
    QCheckBox* fin = nullptr;
    std::array<QLineEdit*, 2> seuil{};
    std::array<QRadioButton*, 2> trim{};
    QButtonGroup* groupeTrim = nullptr;
    std::array<QRadioButton*, 4> normalise{};
    QButtonGroup* groupeNormalise = nullptr;
    std::array<QSlider*, 2> curseur{};
    QLineEdit* max = nullptr;
};

// QPointer turns null by itself when the widget is destroyed, so closing the settings window needs
// no call here.
QPointer<QWidget>& PageOuverte() {
    static QPointer<QWidget> p;
    return p;
}

// The structure outlives the page: once the page is destroyed its pointers dangle, until the next
// CreePageConvert overwrites them. Test PageOuverte first.
Page& Controles() {
    static Page p;
    return p;
}

QCheckBox* Case(const QString& texte, const QString& nom) {
    auto* c = new QCheckBox(texte);
    c->setObjectName(nom);
    return c;
}

QLineEdit* Texte(const QString& nom) {
    auto* t = new QLineEdit;
    t->setObjectName(nom);
    t->setMaximumWidth(70);
    return t;
}

// The value is set before any handler is connected, so building the slider changes no setting.
QSlider* Curseur(const QString& nom, int min, int max) {
    auto* s = new QSlider(Qt::Horizontal);
    s->setObjectName(nom);
    s->setRange(min, max);
    s->setSingleStep(1);
    s->setPageStep(5);
    s->setValue(0);
    return s;
}

// An option group whose buttons may all be unselected (as a page loaded with no option chosen).
QButtonGroup* Groupe(QWidget* parent, const QList<QRadioButton*>& boutons) {
    // The parent owns the group but the group does not own its buttons, which belong to the widget
    // they are laid out in. Ids are given explicitly, from 0 in list order, because they are
    // stored as the setting; Qt's automatic ids are negative.
    auto* g = new QButtonGroup(parent);
    g->setExclusive(true);
    for (int i = 0; i < boutons.size(); ++i)
        g->addButton(boutons[i], i);
    return g;
}

// Checks the button with this id, or clears the whole group when there is none: -1 finds no
// button, so every option ends unselected.
void Selectionne(QButtonGroup* g, int index) {
    if (QAbstractButton* b = g->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop and then restored.
    g->setExclusive(false);
    for (QAbstractButton* b : g->buttons())
        b->setChecked(false);
    g->setExclusive(true);
}

} // namespace

// Returning early when the page is gone is what keeps the stale pointers in Controles from being
// used.
void RafraichitPageConvert() {
    if (!PageOuverte()) return;
    Page& c = Controles();
    const ReglagesConversion& r = ReglagesConversionCourants();
    EtatPageConvert& etat = EtatPageConvertCourant();
    // May start the converter and wait for it, so the first refresh after a converter is found can
    // be slow; later ones find nothing pending. It comes before the version label is filled, which
    // needs its result.
    LitVersionAttendue(etat);
    // The sliders are the reason for the blocking: valueChanged also fires on setValue, and would
    // mark the page changed on a mere refresh. The clicked, textEdited and idClicked handlers
    // answer the operator only.
    const std::array<QObject*, 14> tous = {c.toujours, c.actif[0],   c.actif[1],   c.debut,
                                           c.fin,      c.seuil[0],   c.seuil[1],   c.groupeTrim,
                                           c.max,      c.curseur[0], c.curseur[1], c.groupeNormalise,
                                           c.effets,   c.version};
    std::vector<std::unique_ptr<QSignalBlocker>> bloqueurs;
    for (QObject* o : tous)
        bloqueurs.push_back(std::make_unique<QSignalBlocker>(o));
    c.toujours->setChecked(CheckToujoursConvertir);
    // Only 1 counts as ticked. A setting loaded as 2 shows unticked and stays 2 until the box is
    // clicked, which writes 0 or 1.
    c.actif[0]->setChecked(r.cutActif == 1);
    c.actif[1]->setChecked(r.normalisationActive == 1);
    c.debut->setChecked(r.cutDebut == 1);
    c.fin->setChecked(r.cutFin == 1);
    c.seuil[0]->setText(r.seuilDb);
    c.seuil[1]->setText(r.seuilDuree);
    Selectionne(c.groupeTrim, r.silence);
    Selectionne(c.groupeNormalise, r.nature);
    c.curseur[0]->setValue(r.valeurDesiree);
    c.curseur[1]->setValue(r.valeurFixe);
    c.max->setText(r.valeurMax);
    c.version->setText(etat.version);
    // Disables both effect tabs at once; the always-convert box lies outside them and stays
    // usable.
    c.effets->setEnabled(etat.effetsActifs);
}

// The order matters: widgets first, then connections, then the page is registered, and the refresh
// last.
QWidget* CreePageConvert() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PageConvert"));
    Page& c = Controles();
    auto* disposition = new QVBoxLayout(page);

    c.toujours = Case(QString::fromUtf8("Toujours convertir un son importé (ZEDOvuda)"),
                      QStringLiteral("CheckToujoursConvertir"));
    disposition->addWidget(c.toujours);
    auto* ligneVersion = new QHBoxLayout;
    auto* titreVersion = new QLabel(QStringLiteral("Version du moteur de conversion:"));
    titreVersion->setObjectName(QStringLiteral("LabelConvertVersion_0"));
    c.version = new QLabel(QStringLiteral("9"));
    c.version->setObjectName(QStringLiteral("LabelConvertVersion_1"));
    ligneVersion->addWidget(titreVersion);
    ligneVersion->addWidget(c.version);
    ligneVersion->addStretch();
    disposition->addLayout(ligneVersion);

    c.effets = new QTabWidget;
    c.effets->setObjectName(QStringLiteral("SSTab4"));
    disposition->addWidget(c.effets);

    // "Cut": trim silence.
    auto* cut = new QWidget;
    auto* gc = new QGridLayout(cut);
    c.actif[0] = Case(QStringLiteral("Actif"), QStringLiteral("CheckEffectActif_0"));
    c.debut = Case(QString::fromUtf8("Couper le silence au début du fichier"),
                   QStringLiteral("CheckEffetCutDebut"));
    c.fin =
        Case(QString::fromUtf8("Couper le silence à la fin du fichier"), QStringLiteral("CheckEffetCutFin"));
    // The indexes run against the layout: 1 is the duration in the upper row, 0 the level beside
    // the second option.
    c.seuil[1] = Texte(QStringLiteral("TexteEffetCutSeuil_1"));
    c.seuil[0] = Texte(QStringLiteral("TexteEffetCutSeuil_0"));
    c.trim[0] = new QRadioButton(QStringLiteral("Silence digital"));
    c.trim[0]->setObjectName(QStringLiteral("OptionEffetTrim_0"));
    c.trim[1] = new QRadioButton(QStringLiteral("Toute valeur en dessous de"));
    c.trim[1]->setObjectName(QStringLiteral("OptionEffetTrim_1"));
    // List order fixes the ids: digital silence is 0 and the level threshold 1, as r.silence holds
    // them.
    c.groupeTrim = Groupe(cut, {c.trim[0], c.trim[1]});
    gc->addWidget(c.actif[0], 0, 0);
    gc->addWidget(c.debut, 1, 0, 1, 3);
    gc->addWidget(c.fin, 2, 0, 1, 3);
    gc->addWidget(new QLabel(QString::fromUtf8("Seuil de déclenchement")), 3, 0);
    gc->addWidget(c.seuil[1], 3, 1);
    gc->addWidget(new QLabel(QStringLiteral("ms")), 3, 2);
    gc->addWidget(new QLabel(QStringLiteral("Un silence correspond à:")), 4, 0);
    gc->addWidget(c.trim[0], 5, 0);
    gc->addWidget(c.trim[1], 6, 0);
    gc->addWidget(c.seuil[0], 6, 1);
    gc->addWidget(new QLabel(QStringLiteral("dB")), 6, 2);
    gc->setRowStretch(7, 1);
    c.effets->addTab(cut, QStringLiteral("Cut"));

    // "Normalisation".
    auto* norm = new QWidget;
    auto* gn = new QGridLayout(norm);
    c.actif[1] = Case(QStringLiteral("Actif"), QStringLiteral("CheckEffectActif_1"));
    // The order of these texts is the meaning of r.nature, 0 to 3, so a mode can't be moved
    // without changing what saved settings select.
    const char* modes[] = {
        "Recherche de la valeur maximum et cette valeur est remontée à la valeur désirée (en dB)",
        "Calcule le volume moyen et ce calcul est remonté à la valeur désirée (en dB)",
        ("Analyse et correction différenciée sur tout le fichier (remonte les parties calmes comme un "
         "loudness)"),
        "Amplification fixe de -12 dB à + 12 dB"};
    for (int i = 0; i < 4; ++i) {
        c.normalise[size_t(i)] = new QRadioButton(QString::fromUtf8(modes[i]));
        c.normalise[size_t(i)]->setObjectName(QStringLiteral("OptionEffetNormalise_%1").arg(i));
    }
    c.groupeNormalise = Groupe(norm, {c.normalise[0], c.normalise[1], c.normalise[2], c.normalise[3]});
    // These ranges repeat the limits ChargeReglagesConversion checks; change both together, or a
    // value saved from the slider could be refused at the next load.
    c.curseur[0] = Curseur(QStringLiteral("SliderEffetNormalisation_0"), -40, 0);
    c.curseur[1] = Curseur(QStringLiteral("SliderEffetNormalisation_1"), -12, 12);
    c.max = Texte(QStringLiteral("TexteEffetNormalisationMax"));
    gn->addWidget(c.actif[1], 0, 0);
    for (int i = 0; i < 4; ++i)
        gn->addWidget(c.normalise[size_t(i)], i + 1, 0, 1, 3);
    // Row 4 is that of the fourth mode (i = 3, row i + 1), which spans columns 0 to 2, so its
    // slider sits beside it in column 3.
    gn->addWidget(c.curseur[1], 4, 3);
    gn->addWidget(new QLabel(QString::fromUtf8("Valeur désirée (en dB)")), 5, 0);
    gn->addWidget(c.curseur[0], 5, 1, 1, 3);
    gn->addWidget(new QLabel(QStringLiteral("Amplification maximale")), 6, 0);
    gn->addWidget(c.max, 6, 1);
    gn->addWidget(new QLabel(QStringLiteral("dB")), 6, 2);
    gn->setRowStretch(7, 1);
    c.effets->addTab(norm, QStringLiteral("Normalisation"));
    disposition->addStretch();

    // The operator's changes: the settings follow, the page is marked changed.
    ReglagesConversion& r = ReglagesConversionCourants();
    // The box is both sender and context, so the connection ends with it. The setter is copied
    // into the handler, since this function has returned by the time it runs.
    const auto coche = [](QCheckBox* b, auto&& ecrit) {
        QObject::connect(b, &QCheckBox::clicked, b, [b, ecrit] {
            ecrit(b->isChecked() ? 1 : 0);
            PageConvertModifiee();
        });
    };
    coche(c.toujours, [](int v) { CheckToujoursConvertir = v == 1; });
    coche(c.actif[0], [&r](int v) { r.cutActif = v; });
    coche(c.actif[1], [&r](int v) { r.normalisationActive = v; });
    coche(c.debut, [&r](int v) { r.cutDebut = v; });
    coche(c.fin, [&r](int v) { r.cutFin = v; });
    // Stores the text as typed, at each edit and without checking that it is a number. The target
    // pointer stays valid because the settings object is static.
    const auto texte = [](QLineEdit* t, QString* cible) {
        QObject::connect(t, &QLineEdit::textEdited, t, [cible](const QString& s) {
            *cible = s;
            PageConvertModifiee();
        });
    };
    texte(c.seuil[0], &r.seuilDb);
    texte(c.seuil[1], &r.seuilDuree);
    texte(c.max, &r.valeurMax);
    // The id is stored directly as the setting, with no translation.
    QObject::connect(c.groupeTrim, &QButtonGroup::idClicked, page, [&r](int id) {
        r.silence = id;
        PageConvertModifiee();
    });
    QObject::connect(c.groupeNormalise, &QButtonGroup::idClicked, page, [&r](int id) {
        r.nature = id;
        PageConvertModifiee();
    });
    // The index is captured by value, so each handler keeps its own slider's: 0 writes the desired
    // value, 1 the fixed gain. Dragging writes each step on the way.
    for (int i = 0; i < 2; ++i) {
        QObject::connect(c.curseur[size_t(i)], &QSlider::valueChanged, page, [&r, i](int v) {
            (i == 0 ? r.valeurDesiree : r.valeurFixe) = v;
            PageConvertModifiee();
        });
    }
    // Must come before the refresh, which does nothing while no page is registered.
    PageOuverte() = page;
    RafraichitPageConvert();
    return page;
}
