/*
 * Builds the search-list window, keeps its rule rows coherent and gives the rest of the program
 * access to its single instance. The ten rows are created once; NbRegles says how many are in use
 * and Resize cuts the frame to that number. Within a row the choices cascade: the criterion
 * decides which operations are offered, and the operation decides the width of the value box.
 * Callers go through ListesRecherche, which loads the window when needed and writes a list's code
 * into its mailbox; a changed text there is what loads a list.
 */
#include "song_lists/frm_liste_recherche.h"

#include "accessories/frm_msg.h"
#include "foundation/aides_fenetres.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/habitude_fenetre.h"
#include "foundation/placement_fenetre.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "song_lists/listage_source.h"
#include "song_lists/remplissage.h"
#include "song_lists/voisins_listes.h"
#include "wall/etat_mur.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace {

// The layout is reckoned in twips throughout and turned into pixels only when a control is placed,
// by PxRecherche.
constexpr int32_t LargeurFenetre = 8835;
constexpr int32_t HautFrame = 840, HauteurBouton = 375;
// The value box starts at 4500: narrow, it ends at 5900, just before the "et" at 5940; wide, it
// ends at 7515, over the upper value's box.
constexpr int32_t LargeurValeurEtroite = 1400, LargeurValeurLarge = 3015;

int PxRecherche(double twips) {
    return TwipsVersPixels(twips);
}

void Place(QWidget* w, int32_t gauche, int32_t haut, int32_t largeur, int32_t hauteur) {
    w->setGeometry(PxRecherche(gauche), PxRecherche(haut), PxRecherche(largeur), PxRecherche(hauteur));
}

// The code travels as the item's data, so the order shown may differ from the codes: "BPM" stands
// at index 4 with code 5, "Catégorie" at index 5 with code 4.
struct Critere {
    const char* libelle;
    int code;
};
// The criterion box's order (alphabetical by caption) and the stored codes.
constexpr Critere Criteres[] = {
    {"Album", 0},      {"Année", 1},     {"Artiste", 2},     {"Auteur", 3},
    {"BPM", 5},        {"Catégorie", 4}, {"Compositeur", 6}, {"Durée (en secondes)", 11},
    {"Interprète", 7}, {"Sonorité", 8},  {"Titre", 9},       {"Voix", 10}};

struct Operation {
    const char* libelle;
    int code;
};
// Here position and code agree, 0 to 5. The evaluation works with the position, so a new operation
// must not be inserted in the middle.
constexpr Operation OperationsTexte[] = {{"contient", 0},  {"ne contient pas", 1}, {"est", 2},
                                         {"n'est pas", 3}, {"commence par", 4},    {"se termine par", 5}};
// Position and code differ here: "est supérieur à" is at index 2 with code 6. FiltrerNumerique
// switches on the position, and ComboOperation_Click knows "est entre" by index 4, so reordering
// this table changes what the rules mean.
constexpr Operation OperationsNumeriques[] = {
    {"est", 2}, {"n'est pas", 3}, {"est supérieur à", 6}, {"est inférieur à", 7}, {"est entre", 8}};
constexpr Operation OperationsBooleennes[] = {{"est vrai", 9}, {"est faux", 10}};

// The kind of a criterion code: 2 numeric, 1 text, 3 anything else.
int GenreCritere(int code) {
    // Tested first, because the codes of the year (1) and the BPM (5) also lie within the text
    // range 0 to 10 below.
    if (code == CodeCritere::Annee || code == CodeCritere::Bpm || code == CodeCritere::Duree) return 2;
    if (code >= 0 && code <= 10) return 1;
    return 3;
}

// The add and remove pictures: a plus or a minus drawn in a 480 x 405 twip image.
QPixmap ImageSigne(bool plus) {
    QPixmap image(PxRecherche(480), PxRecherche(405));
    // A new QPixmap has undefined content; without the fill, whatever it held would show around
    // the sign.
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(plus ? QColor(0x2e, 0x8b, 0x57) : QColor(0xb2, 0x22, 0x22), 3));
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    peintre.drawEllipse(centre, 10, 10);
    peintre.drawLine(centre + QPointF(-5, 0), centre + QPointF(5, 0));
    if (plus) peintre.drawLine(centre + QPointF(0, -5), centre + QPointF(0, 5));
    return image;
}

// The QPointer goes back to null when the window is destroyed, also when its parent does it. It is
// returned by reference so that Charge and Decharge can assign it.
QPointer<FrmListeRecherche>& Instance() {
    static QPointer<FrmListeRecherche> fenetre;
    return fenetre;
}

} // namespace

FrmListeRecherche::FrmListeRecherche(QWidget* proprietaire) : QWidget(proprietaire, Qt::Window) {
    setObjectName(QStringLiteral("FrmListeRecherche"));
    setWindowTitle(QStringLiteral("Liste de recherche"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    PoliceDeDessin(this);
    // The controls must exist before Form_Load below: InitGeneral fills the boxes and Resize moves
    // the buttons.
    CreeControles();
    // The window sees the keys before its controls: a key down goes to the dispatcher, which may use it
    // up, a key up sets the held modifiers. It places itself.
    new HabitudeFenetre(this, {.position = false, .premierPlan = false});
    // Form_Load
    Procedure p(QStringLiteral("FrmListeRecherche:Form_Load"));
    p.Etape(10, [&] { PlaceFenetre(this); });
    p.Etape(20, [&] { InitGeneral(); });
    ListeRechercheChargee = true;
}

FrmListeRecherche::~FrmListeRecherche() {
    // Form_Unload
    Procedure p(QStringLiteral("FrmListeRecherche:Form_Unload"));
    // The position is saved while the widget is still whole; its QWidget part is destroyed only
    // after this body.
    p.Etape(10, [&] { PositionFeuilleSauvegarde(this, {}); });
    StopperDemande = true;
    ListeRechercheChargee = false;
}

void FrmListeRecherche::CreeControles() {
    auto* label1 = new QLabel(QStringLiteral("Nom de la liste"), this);
    label1->move(PxRecherche(120), PxRecherche(120));
    TexteNomListe = new QLineEdit(QStringLiteral("Liste"), this);
    TexteNomListe->setMaxLength(30);
    Place(TexteNomListe, 1380, 60, 3135, 315);
    ComboReponses = new QComboBox(this);
    Place(ComboReponses, 4560, 60, 4155, 315);
    auto* bande = new QLabel(this);
    Place(bande, 1380, 420, 7335, 375);
    bande->setStyleSheet(QStringLiteral("background-color: #808080; border-radius: 6px;"));
    const char* natures[] = {"Musique", "Jingle", "Liner", "Rubrique", "Information"};
    const int32_t gauches[] = {1620, 2940, 4320, 5640, 6960};
    // The index of a box is the nature's number in the evaluation, where PlageNature keeps its
    // prefixes in this same order.
    for (size_t i = 0; i < CheckNature.size(); ++i) {
        CheckNature[i] = new QCheckBox(QString::fromUtf8(natures[i]), this);
        Place(CheckNature[i], gauches[i], 480, 1095, 255);
        // A face wider than the designed one would cut "Information": the band leaves room on the right.
        CheckNature[i]->resize(std::max(CheckNature[i]->width(), CheckNature[i]->sizeHint().width()),
                               CheckNature[i]->height());
        CheckNature[i]->setStyleSheet(QStringLiteral("background-color: #808080;"));
        // A new window starts with Musique, Rubrique and Information ticked.
        CheckNature[i]->setChecked(i == 0 || i == 3 || i == 4);
    }
    FrameRegles = new QGroupBox(QStringLiteral("Règles de recherche"), this);
    for (int i = 0; i < NbLignesRegles; ++i) {
        const auto k = static_cast<size_t>(i);
        // Rows are 480 twips apart: row 0 at 300, row 1 at 780, row 9 at 4620. Resize counts on
        // this same step.
        const int32_t haut = 300 + 480 * i;
        ComboCritere[k] = new QComboBox(FrameRegles);
        Place(ComboCritere[k], 60, haut, 2175, 315);
        ComboOperation[k] = new QComboBox(FrameRegles);
        Place(ComboOperation[k], 2280, haut, 2175, 315);
        Label2[k] = new QLabel(QStringLiteral("et"), FrameRegles);
        Label2[k]->move(PxRecherche(5940), PxRecherche(haut + 60));
        TexteValeurSup[k] = new QLineEdit(FrameRegles);
        TexteValeurSup[k]->setMaxLength(30);
        Place(TexteValeurSup[k], 6120, haut, 1400, 315);
        // In front of "et" and the upper value: at its full width it covers both.
        TexteValeur[k] = new QLineEdit(FrameRegles);
        TexteValeur[k]->setMaxLength(30);
        largeurValeur_[k] = LargeurValeurLarge;
        Place(TexteValeur[k], 4500, haut, LargeurValeurLarge, 315);
        ImagePlus[k] = new QLabel(FrameRegles);
        ImagePlus[k]->setPixmap(ImageSigne(true));
        Place(ImagePlus[k], 7620, 240 + 480 * i, 480, 405);
        // The last row has no plus and the first no minus, which matches the limits of 10 and 1
        // kept by the click handlers.
        ImagePlus[k]->setVisible(i != NbLignesRegles - 1);
        ImageMoins[k] = new QLabel(FrameRegles);
        ImageMoins[k]->setPixmap(ImageSigne(false));
        Place(ImageMoins[k], 8160, 240 + 480 * i, 480, 405);
        ImageMoins[k]->setVisible(i != 0);
        // A QLabel has no clicked signal, so the window's event filter watches these pictures for
        // a mouse release.
        for (QLabel* image : {ImagePlus[k], ImageMoins[k]})
            image->installEventFilter(this);
        // "activated" is sent for a choice made by the user, not for an index set by code. Code
        // that fills or sets these boxes therefore has to call the _Click method itself, as
        // InitCritere and InitOperation do.
        connect(ComboCritere[k], &QComboBox::activated, this, [this, i] { ComboCritere_Click(i); });
        connect(ComboOperation[k], &QComboBox::activated, this, [this, i] { ComboOperation_Click(i); });
    }
    TitreCadreGras(FrameRegles);
    // The top is left at 0, because Resize places the buttons under the frame and changes only
    // their height on the page, keeping the x given here.
    const auto bouton = [this](const char* texte, int32_t gauche) {
        auto* b = new QPushButton(QString::fromUtf8(texte), this);
        Place(b, gauche, 0, 1035, HauteurBouton);
        return b;
    };
    CommandTester = bouton("Evaluer", 60);
    CommandTester->setToolTip(QStringLiteral("Tester la liste"));
    CommandStopper = bouton("Stopper", 1140);
    CommandStopper->setToolTip(QStringLiteral("Tester la liste"));
    // It becomes available only while CommandTester_Click runs an evaluation.
    CommandStopper->setEnabled(false);
    CommandNew = bouton("Nouveau", 4320);
    CommandDelete = bouton("Supprimer", 5460);
    CommandSave = bouton("Enregistrer", 6600);
    CommandFermer = bouton("Fermer", 7740);
    connect(CommandTester, &QPushButton::clicked, this, [this] { CommandTester_Click(); });
    connect(CommandStopper, &QPushButton::clicked, this, [this] { CommandStopper_Click(); });
    connect(CommandNew, &QPushButton::clicked, this, [this] { CommandNew_Click(); });
    connect(CommandDelete, &QPushButton::clicked, this, [this] { CommandDelete_Click(); });
    connect(CommandSave, &QPushButton::clicked, this, [this] { CommandSave_Click(); });
    connect(CommandFermer, &QPushButton::clicked, this, [this] { CommandFermer_Click(); });
    setFixedWidth(PxRecherche(LargeurFenetre));
    label1->setObjectName(QStringLiteral("Label1"));
    bande->setObjectName(QStringLiteral("Shape1"));
    NommeControles();
}

// Each control under its design name, an element of an array as "Name_index".
void FrmListeRecherche::NommeControles() {
    const auto nomme = [](QWidget* w, const char* nom, int index = -1) {
        w->setObjectName(index < 0 ? QString::fromLatin1(nom)
                                   : QStringLiteral("%1_%2").arg(QLatin1String(nom)).arg(index));
    };
    nomme(TexteNomListe, "TexteNomListe");
    nomme(ComboReponses, "ComboReponses");
    for (size_t i = 0; i < CheckNature.size(); ++i)
        nomme(CheckNature[i], "CheckNature", int(i));
    nomme(FrameRegles, "FrameRegles");
    for (int i = 0; i < NbLignesRegles; ++i) {
        const auto k = static_cast<size_t>(i);
        nomme(ComboCritere[k], "ComboCritere", i);
        nomme(ComboOperation[k], "ComboOperation", i);
        nomme(TexteValeur[k], "TexteValeur", i);
        nomme(Label2[k], "Label2", i);
        nomme(TexteValeurSup[k], "TexteValeurSup", i);
        nomme(ImagePlus[k], "ImagePlus", i);
        nomme(ImageMoins[k], "ImageMoins", i);
    }
    nomme(CommandTester, "CommandTester");
    nomme(CommandStopper, "CommandStopper");
    nomme(CommandNew, "CommandNew");
    nomme(CommandDelete, "CommandDelete");
    nomme(CommandSave, "CommandSave");
    nomme(CommandFermer, "CommandFermer");
}

bool FrmListeRecherche::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < NbLignesRegles; ++i) {
            // The release counts as the click. The event is still handed to the base class
            // afterwards, so nothing is swallowed.
            if (objet == ImagePlus[static_cast<size_t>(i)]) ImagePlus_Click(i);
            if (objet == ImageMoins[static_cast<size_t>(i)]) ImageMoins_Click(i);
        }
    return QWidget::eventFilter(objet, evenement);
}

void FrmListeRecherche::InitGeneral() {
    Procedure p(QStringLiteral("FrmListeRecherche:InitGeneral"));
    p.Etape(10, [&] { FeuillePremierPlan(this, -1); });
    p.Etape(30, [&] {
        SettingsPointer(ImageMoins, QStringLiteral("Enlever une règle"), true, -1);
        SettingsPointer(ImagePlus, QStringLiteral("Ajouter une règle"), true, -1);
    });
    p.Etape(40, [&] {
        ComboReponses->clear();
        // The order of these two entries is a contract: Transferer reads index 0 as "all rules"
        // and index 1 as "any rule".
        ComboReponses->addItem(QStringLiteral("Répondre à toutes les règles"));
        ComboReponses->addItem(QStringLiteral("Répondre à n'importe quelle règle"));
        ComboReponses->setCurrentIndex(0);
    });
    // All ten rows are prepared, not just the visible one, so a row revealed later is ready to
    // use.
    for (int i = 0; i < NbLignesRegles; ++i)
        p.Etape(50, [&] { InitCritere(i); });
    NbRegles = 1;
    p.Etape(60, [&] { Resize(); });
}

void FrmListeRecherche::InitCritere(int ligne) {
    Procedure p(QStringLiteral("FrmListeRecherche:InitCritere"), Procedure::Trace::Aucune);
    QComboBox* combo = ComboCritere.at(static_cast<size_t>(ligne));
    p.Etape(10, [&] {
        combo->clear();
        for (const Critere& c : Criteres)
            combo->addItem(QString::fromUtf8(c.libelle), c.code);
    });
    p.Etape(20, [&] {
        // Setting the index does not send "activated", hence the direct call that fills the
        // operations to match "Titre".
        combo->setCurrentIndex(combo->findText(QStringLiteral("Titre")));
        ComboCritere_Click(ligne);
    });
}

void FrmListeRecherche::ComboCritere_Click(int ligne) {
    Procedure p(QStringLiteral("FrmListeRecherche:ComboCritere_Click"));
    p.Etape(10, [&] {
        // The item's data is read, not its position, since the box is sorted by caption.
        const int code = ComboCritere.at(static_cast<size_t>(ligne))->currentData().toInt();
        InitOperation(ligne, GenreCritere(code));
    });
}

void FrmListeRecherche::InitOperation(int ligne, int genre) {
    Procedure p(QStringLiteral("FrmListeRecherche:InitOperation"));
    QComboBox* combo = ComboOperation.at(static_cast<size_t>(ligne));
    p.Etape(10, [&] {
        // Changing the criterion rebuilds the operations and goes back to the first one, even when
        // the new criterion is of the same kind.
        combo->clear();
        const auto ajoute = [combo](const auto& operations) {
            for (const Operation& o : operations)
                combo->addItem(QString::fromUtf8(o.libelle), o.code);
        };
        if (genre == 1) ajoute(OperationsTexte);
        if (genre == 2) ajoute(OperationsNumeriques);
        if (genre == 3) ajoute(OperationsBooleennes);
        // The kind is kept on the box itself. It has to be written before the next step, whose
        // ComboOperation_Click reads it.
        combo->setProperty("Tag", QString::number(genre));
    });
    p.Etape(20, [&] {
        combo->setCurrentIndex(0);
        ComboOperation_Click(ligne);
    });
}

void FrmListeRecherche::ComboOperation_Click(int ligne) {
    Procedure p(QStringLiteral("FrmListeRecherche:ComboOperation_Click"));
    const auto k = static_cast<size_t>(ligne);
    p.Etape(10, [&] {
        // The index alone is not enough: 4 is "est entre" among the numeric operations but
        // "commence par" among the text ones.
        const bool entre =
            ComboOperation[k]->property("Tag").toString() == u"2" && ComboOperation[k]->currentIndex() == 4;
        largeurValeur_[k] = entre ? LargeurValeurEtroite : LargeurValeurLarge;
        // Only the width changes. "et" and the upper value stay in place behind the box and come
        // into view when it shrinks.
        TexteValeur[k]->resize(PxRecherche(largeurValeur_[k]), TexteValeur[k]->height());
    });
}

// The row pressed does not matter: the new rule is added after the last one in use. At ten rules
// the click does nothing.
void FrmListeRecherche::ImagePlus_Click(int) {
    Procedure p(QStringLiteral("FrmListeRecherche:ImagePlus_Click"));
    if (NbRegles > 9) return;
    ++NbRegles;
    p.Etape(10, [&] {
        // Filled only when empty, so that a row taken away and brought back keeps its earlier
        // choices.
        if (ComboCritere[static_cast<size_t>(NbRegles - 1)]->count() == 0) InitCritere(NbRegles - 1);
    });
    p.Etape(20, [&] { Resize(); });
}

// Takes away the last rule in use, whichever row was pressed, and keeps at least one. With three
// rules, the minus of the second row hides the third. The hidden row's content is not cleared.
void FrmListeRecherche::ImageMoins_Click(int) {
    Procedure p(QStringLiteral("FrmListeRecherche:ImageMoins_Click"));
    if (NbRegles < 2) return;
    --NbRegles;
    p.Etape(10, [&] { Resize(); });
}

void FrmListeRecherche::Resize() {
    Procedure p(QStringLiteral("FrmListeRecherche:Resize"));
    p.Etape(10, [&] {
        // The frame hides the unused rows by cutting them off: with one rule it is 720 high, and
        // the second row starts at 780. Ten rules give 5040.
        const int32_t hauteurFrame = 480 * NbRegles + 240;
        Place(FrameRegles, 60, HautFrame, 8715, hauteurFrame);
        const int32_t hautBoutons = HautFrame + hauteurFrame + 60;
        for (QPushButton* b :
             {CommandSave, CommandDelete, CommandNew, CommandFermer, CommandTester, CommandStopper})
            b->move(b->x(), PxRecherche(hautBoutons));
        // The window's height counts the frame allowance; the client area is the rest.
        const int32_t hauteur = hautBoutons + HauteurBouton + FenetreMur().MargeCadreFenetre;
        // With one rule the buttons stand at 840 + 720 + 60 = 1620 and the client area is 1620 +
        // 375 = 1995 high; with ten it is 6315. The allowance added above is taken off again
        // because setFixedHeight excludes the frame.
        setFixedHeight(PxRecherche(hauteur - FenetreMur().MargeCadreFenetre));
    });
}

int32_t FrmListeRecherche::HauteurTwips() const {
    return PixelsVersTwips(height()) + FenetreMur().MargeCadreFenetre;
}

// Takes the same road as the close box in closeEvent: the window is not destroyed and keeps its
// content.
void FrmListeRecherche::CommandFermer_Click() {
    Voisin<FenetreListes>().GestionMenuData(0, QStringLiteral("FrmListeRecherche:CommandFermer_Click"));
}

void FrmListeRecherche::CommandStopper_Click() {
    // This only raises a flag; the evaluation notices it when it next calls Arret.
    StopperDemande = true;
}

void FrmListeRecherche::closeEvent(QCloseEvent* evenement) {
    // The close box hides through the data menu; the window stays loaded until the program ends.
    Procedure p(QStringLiteral("FrmListeRecherche:Form_QueryUnload"));
    // When the program is ending, the event is left accepted and the window really closes.
    if (ApplicationEnFermeture) return;
    evenement->ignore();
    p.Etape(10, [] {
        Voisin<FenetreListes>().GestionMenuData(0, QStringLiteral("FrmListeRecherche:Form_QueryUnload"));
    });
}

void FrmListeRecherche::DefinitLabelCodeListe(const QString& texte) {
    // Writing the code already held does nothing, so edits in progress survive. To force a reading
    // from the file, the mailbox must be emptied first.
    if (texte == labelCodeListe_) return;
    labelCodeListe_ = texte;
    LabelCodeListe_Change();
}

namespace ListesRecherche {

FrmListeRecherche* Fenetre() {
    return Instance().data();
}

void Charge() {
    if (Instance()) return;
    // The main window is the parent, so it also destroys this window if Decharge was not called
    // before.
    Instance() = new FrmListeRecherche(FenetrePrincipale());
}

void Decharge() {
    delete Instance().data();
    Instance() = nullptr;
}

void MnuModifierListe_Click() {
    Procedure p(QStringLiteral("FrmMenu:MnuModifierListe_Click"));
    Charge();
    FrmListeRecherche* f = Fenetre();
    if (!f) return;
    p.Etape(10, [&] { f->show(); });
    // If this list is already in the mailbox, nothing is reloaded and the window comes back as it
    // was left.
    p.Etape(20, [&] { f->DefinitLabelCodeListe(Cadrer(Listes::CodeListeMenu, QStringLiteral(" "), 5)); });
}

void TransfereListeRecherche(const QString& codeListe) {
    Charge();
    // The code is captured by value, since the evaluation may run as a later fill. For the same
    // reason the window is looked up again inside, and may be gone by then.
    const auto evaluation = [codeListe] {
        FrmListeRecherche* f = Fenetre();
        if (!f) return;
        f->DefinitLabelCodeListe(QString());
        f->DefinitLabelCodeListe(Cadrer(codeListe, QStringLiteral(" "), 5));
        f->Transferer();
    };
    // Within a fill already running, the evaluation is part of that fill; asking for another one
    // would interrupt it.
    if (Listes::RemplissageEnCours())
        evaluation();
    else
        Listes::DemandeRemplissage(evaluation);
}

void Affiche(bool visible) {
    // Hiding does not load the window; only a request to show it does.
    if (visible) Charge();
    if (FrmListeRecherche* f = Fenetre()) f->setVisible(visible);
}

bool Visible() {
    const FrmListeRecherche* f = Fenetre();
    // A window not loaded counts as not visible.
    return f && f->isVisible();
}

void ViderLabelCodeListe() {
    if (FrmListeRecherche* f = Fenetre()) f->DefinitLabelCodeListe(QString());
}

} // namespace ListesRecherche
