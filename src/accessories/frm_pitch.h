#pragma once
// The pitch window "Pitch": one speed slider per output pipe, -20 % to +20 %. Releasing the mouse on a
// slider applies its speed to the pipe at once; a slider moved with the keyboard only sets the value that
// the next start of a cart on that pipe reads (SliderPitch) while the window is shown (FrmPitchVisible).
// Loaded once at start-up, shown and hidden by the menu; its close box only hides it.

#include "foundation/habitude_fenetre.h"

#include <QWidget>
#include <array>

class QLabel;
class QSlider;

class FrmPitch : public QWidget {
public:
    explicit FrmPitch(QWidget* proprietaire = nullptr);
    ~FrmPitch() override;

    QSlider* Slider(int pipe) const { return sliders_[size_t(pipe)]; }
    QLabel* Label(int pipe) const { return labels_[size_t(pipe)]; }

    // Puts the window on top and enables the sliders of the pipes that have columns on the wall
    // (settings' ComboPipeNbTranches).
    void ActiverSlidersPitch();
    // The enabling alone, from the column counts as they stand: run at each show of the window and at
    // each change of a count, so that a window loaded before the settings still follows them.
    void ActiveSelonColonnes();

    // The window of the run while it is loaded, nullptr otherwise.
    static FrmPitch* Chargee();
    static void Charge();
    static void Decharge();
    // "Pitch...": shown when hidden, hidden when shown.
    static void BasculeVisibilite();

protected:
    void showEvent(QShowEvent* evenement) override;
    void hideEvent(QHideEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    std::array<QSlider*, 4> sliders_{};
    std::array<QLabel*, 4> labels_{};
    HabitudeFenetre* habitude_;
};
