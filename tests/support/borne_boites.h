#pragma once
// A bound for a test that opens a real box and expects something else to close it: should nothing
// close it, the box would wait for ever. Past the bound every dialog still shown is cancelled and the
// bound counts as reached. It only ends a failing test.

#include <QApplication>
#include <QDialog>
#include <QTimer>

class BorneBoites {
public:
    explicit BorneBoites(int ms = 60000) {
        minuterie_.setSingleShot(true);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] {
            atteinte_ = true;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        });
        minuterie_.start(ms);
    }
    bool Atteinte() const { return atteinte_; }

private:
    QTimer minuterie_;
    bool atteinte_ = false;
};
