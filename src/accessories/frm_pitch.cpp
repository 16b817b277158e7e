/*
 * Keeps one pitch value per output pipe and hands changed speeds to GestionPitch. A slider move
 * writes SliderPitch straight away through valueChanged, while the event filter calls GestionPitch
 * when the mouse is released on an enabled slider. Which sliders are enabled follows the column
 * counts in the settings, read again at each show and at each change. Charge builds the window, a
 * guarded pointer holds it and Decharge destroys it; in between, closing it by hand just hides it.
 */
#include "accessories/frm_pitch.h"

#include "audio/flux_carte.h"
#include "audio/voisins_carte.h"
#include "foundation/controles.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QSlider>

namespace {

// QPointer goes back to null when the window is destroyed, by Decharge or by its parent, so
// Chargee() cannot return a dangling pointer and Charge() can build a window again.
QPointer<FrmPitch>& InstancePitch() {
    static QPointer<FrmPitch> instance;
    return instance;
}

} // namespace

FrmPitch::FrmPitch(QWidget* proprietaire)
    : QWidget(proprietaire,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      habitude_(new HabitudeFenetre(this, {})) {
    setObjectName(QStringLiteral("FrmPitch"));
    setWindowTitle(QStringLiteral("Pitch"));
    setFixedSize(TwipsVersPixels(4380), 140);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QStringLiteral("Pipe %1").arg(i), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label->setGeometry(8, 10 + 32 * i, 50, 24);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("SliderPitch_%1").arg(i));
        slider->setRange(-20, 20);
        slider->setSingleStep(1);
        slider->setPageStep(2);
        slider->setTickInterval(5);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setGeometry(60, 8 + 32 * i, width() - 70, 28);
        slider->installEventFilter(this);
        connect(slider, &QSlider::valueChanged, this, [i](int v) { SliderPitch[size_t(i)] = v; });
        labels_[size_t(i)] = label;
        sliders_[size_t(i)] = slider;
        // The window is loaded before the settings: it follows the pipes' column counts as they come.
        connect(&Setup().ComboPipeNbTranches[size_t(i)], &Controle::EtatChange, this,
                [this] { Tente([&] { ActiveSelonColonnes(); }); });
    }
    habitude_->Charge();
    ActiverSlidersPitch();
}

FrmPitch::~FrmPitch() {
    // The base destructor no longer reaches this class's hideEvent when it hides a visible window,
    // so the flag is cleared here too.
    FrmPitchVisible = false;
}

void FrmPitch::ActiverSlidersPitch() {
    if (ApplicationEnFermeture) return;
    Tente([&] { FeuillePremierPlan(this, -1); });
    ActiveSelonColonnes();
}

void FrmPitch::ActiveSelonColonnes() {
    if (ApplicationEnFermeture) return;
    for (int i = 0; i < 4; ++i)
        Tente([&] {
            const bool colonnes = Val(Setup().ComboPipeNbTranches[size_t(i)].Texte()) > 0;
            sliders_[size_t(i)]->setEnabled(colonnes);
            labels_[size_t(i)]->setEnabled(colonnes);
        });
}

// Releasing the mouse applies the slider's value to its pipe at once; keyboard moves wait for a start.
// The filter sees the events a disabled slider ignores: a pipe without columns gets no speed from it.
bool FrmPitch::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < 4; ++i)
            if (objet == sliders_[size_t(i)] && sliders_[size_t(i)]->isEnabled()) {
                const auto pipe = static_cast<int16_t>(i);
                // The filter runs before the slider handles the release; with Qt's default
                // tracking, value() has already followed the drag.
                const float valeur = static_cast<float>(sliders_[size_t(i)]->value());
                Tente([&] { GestionPitch(pipe, valeur); });
            }
    // The release still goes on to the slider, which needs it to end its own drag.
    return QWidget::eventFilter(objet, evenement);
}

void FrmPitch::showEvent(QShowEvent* evenement) {
    FrmPitchVisible = true;
    Tente([&] { ActiveSelonColonnes(); });
    QWidget::showEvent(evenement);
}

void FrmPitch::hideEvent(QHideEvent* evenement) {
    FrmPitchVisible = false;
    QWidget::hideEvent(evenement);
}

// The operator's close only hides the window; the program's end unloads it.
void FrmPitch::closeEvent(QCloseEvent* evenement) {
    // A close sent by the window system is spontaneous; the close() call in Decharge is not, so it
    // gets past this test even before the program is ending.
    if (!ApplicationEnFermeture && evenement->spontaneous()) {
        evenement->ignore();
        hide();
        return;
    }
    habitude_->Decharge();
    evenement->accept();
}

FrmPitch* FrmPitch::Chargee() {
    return InstancePitch().data();
}

void FrmPitch::Charge() {
    if (InstancePitch()) return;
    auto* fenetre = new FrmPitch(FenetrePrincipale());
    InstancePitch() = fenetre;
}

void FrmPitch::Decharge() {
    if (FrmPitch* fenetre = InstancePitch().data()) {
        // close() comes first so that closeEvent runs habitude_->Decharge(), which a bare delete
        // would skip.
        fenetre->close();
        delete fenetre;
    }
}

void FrmPitch::BasculeVisibilite() {
    if (!InstancePitch()) Charge();
    FrmPitch* fenetre = InstancePitch().data();
    fenetre->setVisible(!fenetre->isVisible());
}
