/*
 * Lists the carts of the wall in a combo box and starts them from the keyboard. The constructor
 * reads the column and line counts from the settings once, so the entries and the arithmetic of
 * CartoucheEntree rest on the same lignes_ for the life of the box. An event filter on the combo
 * turns a fresh press of Enter into a call of StartBox on FenetreAccessoires. The menu command
 * loads or unloads the box according to CocheStartBox, while StartBoxOuverte tells whether one is
 * loaded.
 */
#include "accessories/frm_start_box.h"

#include "accessories/voisins_accessoires.h"
#include "foundation/clavier.h"
#include "foundation/fenetres.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace {

QPointer<FrmStartBox>& InstanceStartBox() {
    static QPointer<FrmStartBox> instance;
    return instance;
}

} // namespace

FrmStartBox::FrmStartBox(QWidget* proprietaire)
    : QWidget(proprietaire,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      combo_(new QComboBox(this)),
      habitude_(new HabitudeFenetre(this, {.clavier = false, .premierPlan = false})) {
    Procedure p(QStringLiteral("FrmStartBox:Form_Load"));
    setObjectName(QStringLiteral("FrmStartBox"));
    setWindowTitle(QStringLiteral("Start Box"));
    setFixedSize(TwipsVersPixels(2955), TwipsVersPixels(690));
    move(TwipsVersPixels(45), TwipsVersPixels(435));
    auto* label = new QLabel(QStringLiteral("Cartouche à starter"), this);
    label->setObjectName(QStringLiteral("Label"));
    label->move(TwipsVersPixels(120), TwipsVersPixels(240) - 6);
    label->adjustSize();
    combo_->setObjectName(QStringLiteral("ComboCartouche"));
    // The list stands right of its caption, whatever the width of the caption's font.
    const int gauche = std::max(TwipsVersPixels(1680), label->geometry().right() + 6);
    combo_->setGeometry(gauche, TwipsVersPixels(180) - 6, TwipsVersPixels(1155), 22);
    // The window only ever widens here, to keep a margin on the right when a wide caption has
    // pushed the list along.
    setFixedWidth(std::max(width(), combo_->geometry().right() + TwipsVersPixels(120)));
    combo_->installEventFilter(this);
    p.Etape(10, [&] { habitude_->Charge(); });
    int16_t colonnes = 1;
    p.Etape(20, [&] {
        // With nothing selected ListIndex() is -1, which gives 0 and is raised to 1. The line
        // count is held between 1 and 8: CartoucheEntree divides by it, and a column has 8 cart
        // numbers.
        colonnes = static_cast<int16_t>(std::max(1, Setup().ComboNbTranches.ListIndex() + 1));
        lignes_ =
            static_cast<int16_t>(std::clamp<double>(Val(Setup().ComboNbCartouchesParTranche.Texte()), 1, 8));
    });
    p.Etape(30, [&] {
        for (int c = 0; c < colonnes; ++c)
            for (int l = 1; l <= lignes_; ++l)
                combo_->addItem(QStringLiteral("  %1 %2").arg(QChar(u'A' + c)).arg(l));
    });
    p.Etape(40, [&] { combo_->setCurrentIndex(0); });
    StartBoxOuverte = true;
}

FrmStartBox::~FrmStartBox() {
    StartBoxOuverte = false;
}

int16_t FrmStartBox::CartoucheEntree(int entree) const {
    if (entree < 0 || entree >= combo_->count()) return -1;
    // Entries run column by column without gaps, cart numbers do not. With 5 lines, entry 7 is "
    // B 3": 8 * (7 / 5) + 7 % 5 = 10, and carts 5 to 7 have no entry.
    return static_cast<int16_t>(8 * (entree / lignes_) + entree % lignes_);
}

// Enter starts the selection; the list keeps its other keys (arrows move the selection). A held Enter
// is one press: the presses the keyboard repeats start nothing, however the window system marks them.
bool FrmStartBox::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == combo_ && evenement->type() == QEvent::KeyRelease)
        NoteRelache(*static_cast<QKeyEvent*>(evenement));
    if (objet == combo_ && evenement->type() == QEvent::KeyPress) {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        // Asked before the key is tested, so that presses of every key pass through AppuiRepete,
        // as every release passes through NoteRelache.
        const bool repete = AppuiRepete(*touche);
        if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) {
            if (!repete) Voisin<FenetreAccessoires>().StartBox();
            // Repeated presses are consumed as well: the combo never sees Enter.
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

// The operator's close unticks "Start Box..."; the menu's own close has already changed it.
void FrmStartBox::closeEvent(QCloseEvent* evenement) {
    Procedure p(QStringLiteral("FrmStartBox:Form_Unload"));
    if (!parMenu_) CocheStartBox = false;
    p.Etape(10, [&] { habitude_->Decharge(); });
    // Cleared here without waiting for the destructor, because WA_DeleteOnClose defers the
    // deletion to the event loop.
    StartBoxOuverte = false;
    evenement->accept();
}

FrmStartBox* FrmStartBox::Chargee() {
    return InstanceStartBox().data();
}

void FrmStartBox::Decharge() {
    if (FrmStartBox* fenetre = InstanceStartBox().data()) {
        fenetre->parMenu_ = true;
        fenetre->close();
        // The close has only scheduled a deletion; deleting now frees the box at once, and Qt
        // drops the pending request with the object.
        delete fenetre;
    }
}

void FrmStartBox::MnuStartBox_Click() {
    Procedure p(QStringLiteral("FrmMenu:MnuStartBox_Click"));
    CocheStartBox = !CocheStartBox;
    if (CocheStartBox) {
        p.Etape(10, [] {
            if (!InstanceStartBox()) {
                InstanceStartBox() = new FrmStartBox(FenetrePrincipale());
                InstanceStartBox()->setAttribute(Qt::WA_DeleteOnClose);
            }
            InstanceStartBox()->show();
        });
    } else if (StartBoxOuverte) {
        p.Etape(20, [] { Decharge(); });
    }
}
