// The general, behaviour and keyboard pages of the settings window.

#include "foundation/vb.h"
#include "settings/liaisons_setup.h"
#include "settings/pages_setup.h"
#include "settings/setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QGroupBox* CadrePoste(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Poste"), g);
    g->addWidget(Etiquette(QStringLiteral("Station")), 0, 0);
    g->addWidget(Combo(s.ComboStation, NomControle("ComboStation")), 0, 1);
    g->addWidget(Etiquette(QStringLiteral("Nombre de colonnes")), 1, 0);
    g->addWidget(Combo(s.ComboNbTranches, NomControle("ComboNbTranches")), 1, 1);
    g->addWidget(Etiquette(QStringLiteral("Cartouches par colonne")), 2, 0);
    g->addWidget(Combo(s.ComboNbCartouchesParTranche, NomControle("ComboNbCartouchesParTranche")), 2, 1);
    return cadre;
}

QGroupBox* CadreLog(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Log"), g);
    // The list spans both columns, above the caption and box of row 1. The frame for the local
    // copy of sounds does the same on row 2, with its own three-column grid.
    g->addWidget(Liste(s.ListeOptionsLog, NomControle("ListeOptionsLog")), 0, 0, 1, 2);
    g->addWidget(Etiquette(QString::fromUtf8("Nombre maximum de lignes bufferisées")), 1, 0);
    g->addWidget(Texte(s.TexteLogNbMaxlignes, NomControle("TexteLogNbMaxlignes")), 1, 1);
    QGridLayout* copie;
    QGroupBox* cadreCopie = Cadre(QStringLiteral("Copie des sons en local"), copie);
    copie->addWidget(Case(s.CheckSoundCopy[0], NomControle("CheckSoundCopy", 0), QStringLiteral("Actif")), 0,
                     0);
    copie->addWidget(Etiquette(QString::fromUtf8("Durée maximum (s)")), 0, 1);
    copie->addWidget(Texte(s.TexteDureeMaxCopieLocal, NomControle("TexteDureeMaxCopieLocal")), 0, 2);
    g->addWidget(cadreCopie, 2, 0, 1, 2);
    return cadre;
}

QGroupBox* CadreDossiers(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QString::fromUtf8("Dossiers spécifiques"), g);
    // The position of a caption is the index of its folder. Text box i, button i and the argument
    // of CommandDossier_Click all use it, so a caption must not be moved without its TexteDossiers
    // element and the handler's case.
    const char* const libelles[] = {"Fichiers sons recopiés pour diffuser", "Log", "Historique de Diffusion",
                                    "Log Publicité", "Local"};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(Etiquette(QString::fromUtf8(libelles[i])), i, 0);
        g->addWidget(Texte(s.TexteDossiers[i], NomControle("TexteDossiers", i)), i, 1);
        QPushButton* bouton = Bouton(QStringLiteral("..."), NomControle("CommandDossier", i));
        // i is copied because the click comes long after the loop, while s is held by reference
        // and must outlive the button.
        QObject::connect(bouton, &QPushButton::clicked, bouton, [&s, i] { s.CommandDossier_Click(i); });
        g->addWidget(bouton, i, 2);
    }
    return cadre;
}

QGroupBox* CadreRefresh(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QString::fromUtf8("Refresh automatique des cartouches chargées"), g);
    g->addWidget(Case(s.CheckRefreshAuto[0], NomControle("CheckRefreshAuto", 0), QStringLiteral("Rubrique")),
                 0, 0);
    g->addWidget(
        Case(s.CheckRefreshAuto[1], NomControle("CheckRefreshAuto", 1), QStringLiteral("Information")), 0, 1);
    // Each of the four times takes two columns, "H+" at 2r and its combo at 2r + 1. The last one,
    // r = 3, uses columns 6 and 7, which makes the grid eight columns wide.
    for (int r = 0; r < 4; ++r) {
        g->addWidget(Etiquette(QStringLiteral("H+")), 1, 2 * r);
        g->addWidget(Combo(s.ComboRefreshAuto[r], NomControle("ComboRefreshAuto", r), true), 1, 2 * r + 1);
    }
    QGridLayout* v;
    QGroupBox* version =
        Cadre(QString::fromUtf8("MAJ Version après conversion, enregistrement ou import"), v);
    const char* const natures[] = {"Rubrique", "Information", "Musique"};
    // The three boxes fill columns 0 to 2, and the format combo follows in column 3. A further box
    // would need that combo moved.
    for (int i = 0; i < 3; ++i)
        v->addWidget(
            Case(s.CheckMAJVersion[i], NomControle("CheckMAJVersion", i), QString::fromLatin1(natures[i])), 0,
            i);
    v->addWidget(Combo(s.ComboFormatVersion, NomControle("ComboFormatVersion")), 0, 3);
    // The span of 8 matches the four pairs of columns above and has to grow with them.
    g->addWidget(version, 2, 0, 1, 8);
    return cadre;
}

QGroupBox* CadreWindows(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Windows"), g);
    // Caption i belongs to CheckComportemenWindows[i], so the order of this table is tied to the
    // order of that array.
    const char* const libelles[] = {
        "Mettre dans le groupe de démarrage Windows", "Mettre à jour l'heure du poste via Internet",
        "Masquer les icones du bureau", "Masquer la barre de tâche du bureau", "Mode veille au lancement"};
    for (int i = 0; i < 5; ++i)
        g->addWidget(Case(s.CheckComportemenWindows[i], NomControle("CheckComportemenWindows", i),
                          QString::fromUtf8(libelles[i])),
                     i, 0);
    // The delay stands on row 0, beside the first box. Its caption and its unit each follow a
    // control of their own, so both need a call to Suit besides the binding of the text box.
    QLabel* tempo = Etiquette(QStringLiteral("Tempo."));
    Suit(tempo, s.LabelRebootTemporisation);
    QLabel* unite = Etiquette(QStringLiteral("ms"));
    Suit(unite, s.LabelRebootTemporisationUnite);
    g->addWidget(tempo, 0, 1);
    g->addWidget(Texte(s.TexteRebootTemporisation, NomControle("TexteRebootTemporisation")), 0, 2);
    g->addWidget(unite, 0, 3);
    return cadre;
}

} // namespace

QWidget* PageGeneral(FrmSetup& s) {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    // The two small frames share row 0; the others span both columns, so they get the full width
    // of the page.
    g->addWidget(CadrePoste(s), 0, 0);
    g->addWidget(CadreLog(s), 0, 1);
    g->addWidget(CadreDossiers(s), 1, 0, 1, 2);
    g->addWidget(CadreRefresh(s), 2, 0, 1, 2);
    g->addWidget(CadreWindows(s), 3, 0, 1, 2);
    return page;
}

QWidget* PageComportement(FrmSetup& s) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(Liste(s.ListeComportement, NomControle("ListeComportement")));
    // The table has three entries, not five: adjacent literals without a comma are joined, and the
    // last three make one caption. A comma between them would add entries that the loop below does
    // not reach and cut the third caption short.
    const char* const libelles[] = {
        "Start sans armement préalable (pour les déclenchements à la souris ou au clavier)",
        "Cartouches toujours armées (ZEDOvuda)",
        "Mettre le focus sur la cartouche par click avec le bouton central de la souris et Starter / Stopper "
        "la "
        "cartouche par <Enter>"};
    for (int i = 0; i < 3; ++i)
        v->addWidget(Case(s.CheckComportement[i], NomControle("CheckComportement", i),
                          QString::fromUtf8(libelles[i])));
    QGridLayout* g;
    QGroupBox* modes = Cadre(QStringLiteral("Modes"), g);
    g->addWidget(Etiquette(QStringLiteral("Start / Stop")), 0, 0);
    g->addWidget(Combo(s.ComboModeStart, NomControle("ComboModeStart")), 0, 1);
    g->addWidget(Etiquette(QStringLiteral("Link")), 1, 0);
    g->addWidget(Combo(s.ComboModeLink, NomControle("ComboModeLink")), 1, 1);
    v->addWidget(modes);
    return page;
}

// Each cart's row stands where its column and line put it, as on the wall, in the frame's room under its
// caption: the design's rows counted that caption in their tops, a few twips high where this frame's takes
// more. The window is made before the store's objects: the ids are the rows' own. The boxes keep their
// captions close, so that each caption stays whole in the room its row's places leave it. The id takes the
// boxes' height and draws its caption in its middle, level with theirs; the key list stands a little left of
// the design's place and the next column's id a little in, so that the two never meet.
QWidget* PageClavier(FrmSetup& s) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* cartes = new QGroupBox(QStringLiteral("Raccourcis clavier par cartouche"));
    cartes->setObjectName(QStringLiteral("FrameRaccourcis"));
    cartes->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    // This inner widget has no layout, because its children are placed by coordinates. Only the
    // widget itself is laid out, by dans, so the rows move as one block inside the frame.
    auto* rangees = new QWidget(cartes);
    rangees->setObjectName(QStringLiteral("RangeesRaccourcis"));
    auto* dans = new QVBoxLayout(cartes);
    dans->setContentsMargins(0, MargeRangeesRaccourcis, 0, MargeRangeesRaccourcis);
    dans->addWidget(rangees);
    // The first row's boxes at the room's top.
    const int hautRangees = OrigineRaccourci(0).haut + DecalageHautRaccourci;
    // The key list as wide as "F12" needs, from the design's place to the next column's id less a little;
    // it stands further left by what the "Shift" box's caption leaves.
    const int largeurTouche =
        TwipsVersPixels(OrigineRaccourci(8).gauche - OrigineRaccourci(0).gauche - DecalageTouche) - 3;
    // n is the cart's number throughout: it selects the row's place, its id, its three boxes and
    // its key list, and it ends each object name.
    for (int n = 0; n < 32; ++n) {
        const PlaceRaccourci o = OrigineRaccourci(n);
        // The units differ: decalage is in twips and is converted together with the row's origin,
        // while largeur is already in pixels. Callers that have a width in twips convert it first.
        // In the vertical position DecalageHautRaccourci cancels out, since hautRangees contains
        // it too, so cart 0 lands at 0 and the others at their distance below it.
        auto place = [&](QWidget* w, int decalage, int largeur) {
            // The parent has to be set first: setParent moves a widget to the parent's corner, so
            // a geometry set earlier would lose its position.
            w->setParent(rangees);
            w->setGeometry(TwipsVersPixels(o.gauche + decalage),
                           TwipsVersPixels(o.haut + DecalageHautRaccourci - hautRangees), largeur,
                           HauteurRangeeRaccourci);
        };
        auto* id = new QLabel(IdRaccourci(n));
        id->setObjectName(NomControle("LabelIdCartouche", n));
        id->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        id->setIndent(RetraitIdRaccourci);
        // The id is as wide as the distance to the "Ctrl" box, so it ends where that box starts.
        place(id, 0, TwipsVersPixels(DecalageCtrl));
        place(Case(s.CheckCtrl[n], NomControle("CheckCtrl", n), QStringLiteral("Ctrl")), DecalageCtrl, 40);
        place(Case(s.CheckAlt[n], NomControle("CheckAlt", n), QStringLiteral("Alt")), DecalageAlt, 36);
        // The "Shift" box gets the whole room up to the key list. Its width subtracts the same
        // RetraitToucheRaccourci that moves the list to the left, so changing that constant keeps
        // the two side by side.
        place(Case(s.CheckShift[n], NomControle("CheckShift", n), QStringLiteral("Shift")), DecalageShift,
              TwipsVersPixels(DecalageTouche - RetraitToucheRaccourci - DecalageShift));
        place(Combo(s.ComboClavier[n], NomControle("ComboClavier", n)),
              DecalageTouche - RetraitToucheRaccourci, largeurTouche);
    }
    // Children placed by hand give their parent no size hint, so without this minimum the layout
    // could squeeze the rows out of sight. The size is worked out from cart 31 alone, which
    // therefore has to be both the rightmost and the lowest. The 3000 twips are the width allowed
    // for its row, and the height adds one row to its top.
    rangees->setMinimumSize(TwipsVersPixels(OrigineRaccourci(31).gauche + 3000),
                            TwipsVersPixels(OrigineRaccourci(31).haut + DecalageHautRaccourci - hautRangees) +
                                HauteurRangeeRaccourci);
    v->addWidget(cartes);
    QGridLayout* g;
    QGroupBox* toutes = Cadre(QStringLiteral("Raccourcis clavier pour toutes les cartouches"), g);
    const char* const libelles[] = {"Armer", "Désarmer"};
    // Index 0 arms and index 1 disarms, in the captions as in the four arrays. These rows use an
    // ordinary grid, as they do not have to match the wall.
    for (int i = 0; i < 2; ++i) {
        g->addWidget(Etiquette(QString::fromUtf8(libelles[i])), i, 0);
        g->addWidget(Case(s.CheckToutCtrl[i], NomControle("CheckToutCtrl", i), QStringLiteral("Ctrl")), i, 1);
        g->addWidget(Case(s.CheckToutAlt[i], NomControle("CheckToutAlt", i), QStringLiteral("Alt")), i, 2);
        g->addWidget(Case(s.CheckToutShift[i], NomControle("CheckToutShift", i), QStringLiteral("Shift")), i,
                     3);
        g->addWidget(Combo(s.ComboToutClavier[i], NomControle("ComboToutClavier", i)), i, 4);
    }
    v->addWidget(toutes);
    v->addStretch();
    return page;
}
