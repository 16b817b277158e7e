#pragma once
// The clock window "Horloge": the date, the hours and minutes and the seconds in large yellow digits on
// black, read afresh from the program's clock every 100 ms. Loaded when the menu shows it, unloaded when
// it hides it or the operator closes it; HorlogeAffichee follows its load.

#include "foundation/habitude_fenetre.h"

#include <QWidget>
#include <array>

class QLabel;
class QTimer;

// The clock window is loaded (the menu's "Horloge" mark).
inline bool HorlogeAffichee = false;

class FrmClock : public QWidget {
public:
    explicit FrmClock(QWidget* proprietaire = nullptr);
    ~FrmClock() override;

    // LabelTiming(3) the date, (0) hours and minutes, (2) seconds; (1) is not used.
    QLabel* LabelTiming(int index) const { return labels_[size_t(index)]; }
    // One tick of the 100 ms timer.
    void Timer1_Timer();

    static FrmClock* Chargee();
    // "Horloge": flips HorlogeAffichee, then loads and shows the window or unloads it.
    static void MnuHorloge_Click();

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    std::array<QLabel*, 4> labels_{};
    QTimer* timer_;
    HabitudeFenetre* habitude_;
};
