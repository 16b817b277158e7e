/*
 * Builds the song editor window, sets it up and governs its single loaded instance. Openers go
 * through OuvreFrmMorceau, which loads the window on first need, stores the sound path, applies
 * the mode and shows it. Loading runs the constructor, then Form_Load, which fills the lists and
 * ends by simulating a choice of the first nature. The mode is kept nowhere but in the enabled
 * state of ListeArtiste, written by RegleMode and read by ModeCreation. The Fermer button only
 * hides the window, while a real close saves its place and destroys it.
 */
#include "editors/frm_morceau.h"

#include "catalogue/enreg_morceau.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/habitude_fenetre.h"
#include "foundation/vb.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

// The one loaded window. WA_DeleteOnClose destroys it after a close, and the QPointer then turns
// null by itself, so the next load builds a new one.
QPointer<FrmMorceau> fenetre;

const QColor FondSaisie(255, 222, 173);
const QColor FondListe(64, 64, 64);

int Px(int twips) {
    return TwipsVersPixels(twips);
}

// Takes the geometry in twips and returns the control with its own type, so that it can be
// created, named, placed and assigned to its member in one statement.
template <class W> W* Place(W* controle, const QString& nom, int gauche, int haut, int largeur, int hauteur) {
    controle->setObjectName(nom);
    controle->setGeometry(Px(gauche), Px(haut), Px(largeur), Px(hauteur));
    return controle;
}

// Base is the role lists and text boxes paint behind their content and Button the one combo boxes
// use, so setting both lets one helper serve all these controls.
void Fond(QWidget* controle, const QColor& fond, const QColor& texte = Qt::black) {
    QPalette palette = controle->palette();
    palette.setColor(QPalette::Base, fond);
    palette.setColor(QPalette::Button, fond);
    palette.setColor(QPalette::Text, texte);
    controle->setPalette(palette);
    controle->setAutoFillBackground(true);
}

// The width of 900 twips from a left of 120 ends at 1020, short of the controls' column at 1080. A
// longer caption wraps instead of running under them.
QLabel* Libelle(QWidget* parent, const QString& nom, const QString& texte, int gauche, int haut) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->move(Px(gauche), Px(haut));
    l->setFixedWidth(Px(900));
    l->setWordWrap(true);
    return l;
}

// The lists' tick boxes drawn light, with a dark tick, over the lists' dark grey: the style draws them in
// the list's own colours, a dark box on the dark rows.
class CasesClaires final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The row is first painted whole by the base class, then a light box is laid over its tick
    // box. The order matters: painted first, the light box would be covered by the row.
    void paint(QPainter* peintre, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(peintre, option, index);
        QStyleOptionViewItem ligne = option;
        // The option received does not yet hold the row's own data. This call reads the check
        // state and features from the index, and the test below depends on them.
        initStyleOption(&ligne, index);
        if (!(ligne.features & QStyleOptionViewItem::HasCheckIndicator)) return;
        const QWidget* vue = ligne.widget;
        QStyle* style = vue ? vue->style() : QApplication::style();
        QStyleOptionViewItem boite = ligne;
        // The rectangle comes from the view's own style, style sheet included, so that the light
        // box falls exactly on the one the row has just drawn.
        boite.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &ligne, vue);
        // Clears the three tick states first so that exactly one is set below, and drops the
        // selection so that the box looks the same on a selected row.
        boite.state &=
            ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_Selected);
        boite.state |= ligne.checkState == Qt::Checked            ? QStyle::State_On
                       : ligne.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                  : QStyle::State_Off;
        for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
            boite.palette.setColor(role, QColor(250, 250, 250));
        boite.palette.setColor(QPalette::Text, Qt::black);
        boite.palette.setColor(QPalette::WindowText, Qt::black);
        // The style's own box, drawn without the list's style sheet over the one the row drew.
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &boite, peintre, nullptr);
    }
};

// The design's modes: caption, save button's caption, left and width.
struct Mode {
    const char16_t* titre;
    const char16_t* bouton;
    int gauche, largeur;
};
// Both modes keep the save button's right edge in place: 2580 + 1035 and 1745 + 1870 both give
// 3615, 105 twips before the Fermer button at 3720. The longer caption grows to the left, so
// change left and width together.
constexpr Mode ModeCreer{u"Morceau [Création]", u"Créer", 2580, 1035};
constexpr Mode ModeMettreAJour{u"Morceau [Mise-à-jour]", u"Mettre-à-jour le son", 1745, 1870};

} // namespace

FrmMorceau::FrmMorceau(QWidget* proprietaire) : QWidget(proprietaire, Qt::Window) {
    setObjectName(QStringLiteral("FrmMorceau"));
    setWindowTitle(QStringLiteral("Morceau"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A close that is accepted destroys the window and its controls; hide() does not. Pointers to
    // the window must not be kept across a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Px(4830), Px(6510));
    CreeControles();
    // The window takes its keys itself, only while it has the focus: typing in a box goes no further.
    habitude_ = new HabitudeFenetre(this, {.clavier = false, .position = true, .premierPlan = false});
}

FrmMorceau::~FrmMorceau() = default;

// Creates the controls as children of the window, which therefore owns them, and connects their
// signals last. Positions are the design's twips, converted by Place and Libelle.
void FrmMorceau::CreeControles() {
    Libelle(this, QStringLiteral("Label1_0"), QStringLiteral("Nature"), 120, 120);
    Libelle(this, QStringLiteral("Label1_2"), QStringLiteral("Catégorie"), 120, 540);
    Libelle(this, QStringLiteral("Label1_1"), QStringLiteral("Titre"), 120, 1020);
    Libelle(this, QStringLiteral("Label1_3"), QStringLiteral("Artiste"), 120, 2760);
    Libelle(this, QStringLiteral("Label1_4"), QStringLiteral("Sonorités et Voix"), 120, 4560);
    ComboNature = Place(new QComboBox(this), QStringLiteral("ComboNature"), 1080, 60, 3675, 315);
    ComboCategorie = Place(new QComboBox(this), QStringLiteral("ComboCategorie_0"), 1080, 480, 3675, 315);
    ListeTitre = Place(new QListWidget(this), QStringLiteral("ListeTitre_0"), 1080, 960, 3675, 1410);
    TexteTitre = Place(new QLineEdit(this), QStringLiteral("TexteTitre"), 1080, 2400, 3675, 285);
    TexteTitre->setToolTip(QStringLiteral("Recherche de titres dans la base"));
    // The box holds what the catalogue's title field holds; what it refuses, a key or a paste too long,
    // is said beside it.
    TexteTitre->setMaxLength(EnregMorceau::TitreMorceau.largeur);
    ListeArtiste = Place(new QListWidget(this), QStringLiteral("ListeArtiste_0"), 1080, 2760, 3675, 1410);
    TexteRechercheArtiste =
        Place(new QLineEdit(this), QStringLiteral("TexteRechercheArtiste"), 1080, 4200, 3675, 285);
    TexteRechercheArtiste->setToolTip(QStringLiteral("Recherche des artiste dans la liste"));
    ListeSonorite = Place(new QListWidget(this), QStringLiteral("ListeSonorite_0"), 1080, 4560, 1815, 1410);
    ListeVoix = Place(new QListWidget(this), QStringLiteral("ListeVoix_0"), 2940, 4560, 1815, 1410);
    // On two lines in a box wide enough for the caption, short of the save button in either mode.
    CheckDeleteSourceFile = Place(new QCheckBox(QStringLiteral("Détruire le son\nd'origine"), this),
                                  QStringLiteral("CheckDeleteSourceFile"), 60, 6060, 1600, 375);
    CheckDeleteSourceFile->setChecked(true);
    QFont petite = CheckDeleteSourceFile->font();
    petite.setPointSizeF(7);
    CheckDeleteSourceFile->setFont(petite);
    CommandSave = Place(new QPushButton(QStringLiteral("Enregistrer"), this), QStringLiteral("CommandSave"),
                        2580, 6060, 1035, 375);
    CommandFermer = Place(new QPushButton(QStringLiteral("Fermer"), this), QStringLiteral("CommandFermer"),
                          3720, 6060, 1035, 375);
    // For the four lists this colour is provisional: InitGeneral repaints them dark grey. The
    // combo boxes and text boxes keep it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ComboNature, ComboCategorie, ListeTitre, TexteTitre, ListeArtiste,
                                         TexteRechercheArtiste, ListeSonorite, ListeVoix})
        Fond(w, FondSaisie);

    // activated is emitted for a choice made by the user, not for setCurrentIndex. Code that
    // changes the nature must call ComboNature_Click itself, as InitGeneral does.
    connect(ComboNature, &QComboBox::activated, this, [this] { ComboNature_Click(); });
    connect(ComboCategorie, &QComboBox::activated, this, [this] { ComboCategorie_Click(); });
    connect(TexteTitre, &QLineEdit::textChanged, this, [this] { TexteTitre_Change(); });
    connect(TexteTitre, &QLineEdit::inputRejected, this, [this] {
        QToolTip::showText(TexteTitre->mapToGlobal(QPoint(0, TexteTitre->height())), TexteTitreTropLong(),
                           TexteTitre);
    });
    connect(TexteRechercheArtiste, &QLineEdit::textChanged, this, [this] { TexteRechercheArtiste_Change(); });
    // itemChanged is emitted for any change to a row's data, including those made by code, so
    // filling or ticking rows from the program also reaches this handler.
    connect(ListeTitre, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { ListeTitre_ItemCheck(ListeTitre->row(item)); });
    connect(CommandSave, &QPushButton::clicked, this, [this] { CommandSave_Click(); });
    connect(CommandFermer, &QPushButton::clicked, this, [this] { CommandFermer_Click(); });
}

// The place is restored after the set-up and outside its Tente, as a separate step.
void FrmMorceau::Form_Load() {
    Tente([&] { InitGeneral(); });
    habitude_->Charge();
}

void FrmMorceau::Form_Unload() {
    habitude_->Decharge();
}

// Fills the window for its first use. During the application's shutdown it returns at once,
// leaving the lists empty and EditeurMorceauCharge untouched. Each part has its own Tente, so that
// a failure in one does not take the following ones with it.
void FrmMorceau::InitGeneral() {
    if (ApplicationEnFermeture) return;
    Tente([&] { FeuillePremierPlan(this, -1); });
    Tente([&] {
        ComboNature->clear();
        ComboNature->addItems({QStringLiteral("Musique"), QStringLiteral("Jingle"), QStringLiteral("Liner"),
                               QStringLiteral("Rubrique"), QStringLiteral("Information")});
    });
    for (QListWidget* l : {ListeTitre, ListeArtiste, ListeSonorite, ListeVoix}) {
        Fond(l, FondListe, Qt::white);
        // The program's style sheet colours the lists: this one keeps the rows readable on dark grey.
        l->setStyleSheet(QStringLiteral("QListWidget { background-color: rgb(64, 64, 64); color: white; }"));
        // A view does not own its delegate, so the list is made its parent. The cast keeps a
        // repeated set-up from adding another delegate to the same list.
        if (!dynamic_cast<CasesClaires*>(l->itemDelegate())) l->setItemDelegate(new CasesClaires(l));
    }
    Tente([&] { RemplitArtistes(); });
    Tente([&] { RemplitTable(ListeSonorite, QStringLiteral("SONOR")); });
    // The type passed is five characters long, like "SONOR": the trailing space belongs to it and
    // must not be trimmed.
    Tente([&] { RemplitTable(ListeVoix, QStringLiteral("VOIX ")); });
    EditeurMorceauCharge = -1;
    Tente([&] {
        // Selecting by code does not emit activated, hence the explicit call that follows. It
        // comes last, once the other lists have been filled.
        ComboNature->setCurrentIndex(NatureMusique);
        ComboNature_Click();
    });
}

// Besides the look of the save button, this writes the mode itself: ModeCreation reads it back
// from ListeArtiste. Enabling or disabling that list for another reason would switch the mode.
void FrmMorceau::RegleMode(bool creation) {
    const Mode& m = creation ? ModeCreer : ModeMettreAJour;
    setWindowTitle(QString::fromUtf16(m.titre));
    CommandSave->setText(QString::fromUtf16(m.bouton));
    CommandSave->setGeometry(Px(m.gauche), CommandSave->y(), Px(m.largeur), CommandSave->height());
    for (QWidget* w :
         std::initializer_list<QWidget*>{ListeArtiste, TexteRechercheArtiste, ListeSonorite, ListeVoix})
        w->setEnabled(creation);
}

// A child of a disabled window also counts as disabled, so disabling the whole window would read
// as update mode.
bool FrmMorceau::ModeCreation() const {
    return ListeArtiste->isEnabled();
}

// The window stays loaded with its contents, and its place is not saved here, since no close event
// is sent.
void FrmMorceau::CommandFermer_Click() {
    hide();
}

// The place is saved while the window still exists; accepting the event then leads to its
// destruction.
void FrmMorceau::closeEvent(QCloseEvent* evenement) {
    Form_Unload();
    QWidget::closeEvent(evenement);
}

// Only while the window itself has the focus: a key typed in one of its boxes goes no further.
void FrmMorceau::keyPressEvent(QKeyEvent* evenement) {
    // Stays false when there is no handler or when the call fails, so the key then gets Qt's
    // ordinary treatment.
    bool utilisee = false;
    // A control that ignores a key lets Qt pass it up to this window, so arriving here does not
    // prove that the window had the focus.
    const QWidget* focus = QApplication::focusWidget();
    if (GestionClavier && (!focus || focus == this))
        Tente([&] {
            utilisee = GestionClavier(CodeToucheWindows(*evenement), EtatShiftWindows(evenement->modifiers()),
                                      false);
        });
    if (!utilisee) QWidget::keyPressEvent(evenement);
}

// Built from the same constant as the box's maximum length, so the message and the limit cannot
// drift apart.
QString TexteTitreTropLong() {
    return QStringLiteral("Le titre tient en %1 caractères au plus dans le catalogue")
        .arg(EnregMorceau::TitreMorceau.largeur);
}

// A row outside the list gives a null item and so an empty code, not an error.
QString FrmMorceau::CodeLigne(const QListWidget* liste, int ligne) {
    const QListWidgetItem* item = liste->item(ligne);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

FrmMorceau* FenetreMorceau() {
    return fenetre.data();
}

FrmMorceau& ChargeFrmMorceau() {
    if (!fenetre) {
        // The pointer is set before Form_Load runs, so that code called during the set-up finds
        // this window instead of building a second one.
        fenetre = new FrmMorceau;
        fenetre->Form_Load();
    }
    return *fenetre;
}

FrmMorceau& OuvreFrmMorceau(bool creation, const QString& fichierSon) {
    FrmMorceau& f = ChargeFrmMorceau();
    // Replaced at each opening: an empty path clears the one left by an earlier opening, which a
    // hidden window would otherwise still hold.
    f.LabelFichierSon = fichierSon;
    f.RegleMode(creation);
    f.show();
    f.raise();
    return f;
}

void CreationMorceau() {
    Procedure p(QStringLiteral("FrmMain:CreationMorceau"));
    p.Etape(10, [] { OuvreFrmMorceau(true, QString()); });
}

// Tests the pointer directly instead of calling ChargeFrmMorceau, which would create a window just
// to close it. The close runs closeEvent, and so saves the place.
void DechargeFrmMorceau() {
    if (!fenetre) return;
    fenetre->close();
}
