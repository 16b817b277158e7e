#include "settings/fenetre_setup.h"

#include "foundation/aides_fenetres.h"
#include "foundation/clavier.h"
#include "foundation/etat_programme.h"
#include "settings/pages_setup.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A page taller than the window scrolls. Its scroll area stands in the window before it takes the
// page: the scroll area measures the page, and measured under the window, every widget of the page
// takes the window's style sheet once, rather than its own style first and the sheet again.
void AjouteOnglet(QTabWidget* onglets, QWidget* page, const QString& titre) {
    auto* zone = new QScrollArea;
    zone->setWidgetResizable(true);
    zone->setFrameShape(QFrame::NoFrame);
    onglets->addTab(zone, titre);
    zone->setWidget(page);
}

bool EstListePeripherique(const QComboBox* combo) {
    for (int p = 0; p < 4; ++p)
        if (combo->objectName() == NomControle("ComboPeripherique", p)) return true;
    return false;
}

} // namespace

FenetreSetup::FenetreSetup(FrmSetup& setup, QWidget* proprietaire, Pages pages)
    : QDialog(proprietaire), setup_(setup) {
    setObjectName(QStringLiteral("FrmSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(QStringLiteral("Onglets"));
    if (pages == Pages::Maintenant) ConstruitPages();
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(onglets_);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    QPushButton* enregistrer = Bouton(QStringLiteral("Enregistrer"), QStringLiteral("CommandSave"));
    QPushButton* fermer = Bouton(QStringLiteral("Fermer"), QStringLiteral("CommandFermer"));
    boutons->addWidget(enregistrer);
    boutons->addWidget(fermer);
    disposition->addLayout(boutons);
    connect(enregistrer, &QPushButton::clicked, this, [this] { setup_.CommandSave_Click(); });
    connect(fermer, &QPushButton::clicked, this, [this] { setup_.CommandFermer_Click(); });
    resize(900, 650);
    setup_.Fenetre = this;
    qApp->installEventFilter(this);
}

void FenetreSetup::ConstruitPages() {
    if (pagesConstruites_) return;
    pagesConstruites_ = true;
    const struct {
        const char* titre;
        QWidget* (*page)(FrmSetup&);
    } pages[] = {{"Général", PageGeneral},   {"Comportement", PageComportement},
                 {"Clavier", PageClavier},   {"Audio", PageAudio},
                 {"Recorder", PageRecorder}, {"GPIO", PageGPIO},
                 {"Réseau", PageReseau},     {"Action", PageAction},
                 {"Look", PageLook},         {"Flux Web", PageFluxWeb},
                 {"Banques", PageBanques}};
    for (const auto& p : pages)
        AjouteOnglet(onglets_, p.page(setup_), QString::fromUtf8(p.titre));
    if (QWidget* convert = Voisin<ConversionSetup>().PageConvert())
        AjouteOnglet(onglets_, convert, QStringLiteral("Convert"));
    // The window system gives a control that takes the wheel the focus with the wheel's first turn:
    // these take it from a click or Tab only, so that a turn over them scrolls their page.
    for (QWidget* w : onglets_->findChildren<QWidget*>())
        if (w->focusPolicy() == Qt::WheelFocus && Reglable(w)) w->setFocusPolicy(Qt::StrongFocus);
    if (elargir_) ElargitPeripheriques();
}

QTabWidget* FenetreSetup::Onglets() {
    ConstruitPages();
    return onglets_;
}

void FenetreSetup::setVisible(bool visible) {
    if (visible) ConstruitPages();
    QDialog::setVisible(visible);
}

void FenetreSetup::closeEvent(QCloseEvent* evenement) {
    // Closing by code at program end (the unload) goes on; the operator's close box only hides.
    if (!ApplicationEnFermeture && evenement->spontaneous() && setup_.Form_QueryUnload(0))
        evenement->ignore();
    else
        QDialog::closeEvent(evenement);
}

// A key goes to the store once, from the widget it was first sent to, and on to that widget as usual. A bank
// label that takes the focus has its whole text selected, ready to be typed over.
bool FenetreSetup::eventFilter(QObject* objet, QEvent* evenement) {
    auto* widget = qobject_cast<QWidget*>(objet);
    if (!widget || (widget != this && !isAncestorOf(widget))) return false;
    switch (evenement->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Key events go to the focused widget first, then climb to its parents: hand it on once.
        QWidget* premier = QApplication::focusWidget();
        if (widget != (premier ? premier : this)) return false;
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        const int code = CodeToucheWindows(*touche);
        const int shift = EtatShiftWindows(touche->modifiers());
        if (evenement->type() == QEvent::KeyPress)
            setup_.Form_KeyDown(code, shift);
        else
            setup_.Form_KeyUp(code, shift);
        return false;
    }
    case QEvent::Wheel:
        return RenvoieMolette(widget, evenement);
    case QEvent::Resize:
        // The pipes' device lists drop down twice as wide as the layout makes them.
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && elargir_ && EstListePeripherique(combo))
            ExpandCombo(combo, 0, 2);
        return false;
    case QEvent::FocusIn:
        if (auto* texte = qobject_cast<QLineEdit*>(widget);
            texte && texte->objectName().startsWith(QStringLiteral("TexteLibBanque_")))
            QTimer::singleShot(0, texte, [texte] { texte->selectAll(); });
        return false;
    default:
        return false;
    }
}

// A list, slider or number box; a page's own scroll bar is the one that scrolls, not one of them.
bool FenetreSetup::Reglable(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

// A turn of the wheel to scroll a page must not change the list, slider or number box that happens to
// pass under the mouse: such a control takes the wheel only once the operator has given it the focus,
// and otherwise the page that holds it scrolls.
bool FenetreSetup::RenvoieMolette(QWidget* widget, QEvent* evenement) {
    if (!Reglable(widget) || widget->hasFocus()) return false;
    for (QWidget* parent = widget->parentWidget(); parent && parent != this; parent = parent->parentWidget())
        if (auto* zone = qobject_cast<QScrollArea*>(parent)) {
            QCoreApplication::sendEvent(zone->viewport(), evenement);
            break;
        }
    return true;
}

void FenetreSetup::Restyle() {
    setBackgroundRole(QPalette::Window);
    onglets_->setCurrentIndex(0);
    setStyleSheet(QStringLiteral(
        "QGroupBox { background-color: palette(button); border: 1px solid rgb(80, 80, 80); margin-top: 20px;"
        " font-family: Arial; font-weight: bold; font-size: 8pt; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 0px; right: 0px;"
        " padding: 2px 6px; color: black; border: 1px solid rgb(80, 80, 80);"
        " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgb(252, 252, 254),"
        " stop: 1 rgb(80, 80, 80)); }"
        "QGroupBox#MyFramePointeurs { font-family: 'Arial Rounded MT Bold'; font-size: 16pt; }"
        "QCheckBox, QTabWidget > QWidget { background-color: palette(button); }"
        "QLabel { background: transparent; }"));
}

void FenetreSetup::ElargitListesPeripheriques() {
    elargir_ = true;
    if (pagesConstruites_) ElargitPeripheriques();
}

// A list not yet shown has no width of the layout yet: it is widened once it gets one (its resize).
void FenetreSetup::ElargitPeripheriques() {
    for (int p = 0; p < 4; ++p)
        if (auto* combo = findChild<QComboBox*>(NomControle("ComboPeripherique", p));
            combo && combo->isVisible())
            ExpandCombo(combo, 0, 2);
}

FenetreSetup::~FenetreSetup() {
    if (setup_.Fenetre == this) setup_.Fenetre = nullptr;
}
