#pragma once
// The longest hold of the event loop during an operation, and so how late the program's 100 ms main
// timer could be: a 10 ms timer that keeps its largest gap between two ticks.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

class Ecart {
public:
    Ecart() {
        minuterie_.setInterval(10);
        QObject::connect(&minuterie_, &QTimer::timeout,
                         [this] { plusGrand_ = std::max(plusGrand_, dernier_.restart()); });
    }
    // The gap counts from the start: an operation shorter than one period is one gap of its length.
    void Demarre() {
        plusGrand_ = 0;
        dernier_.start();
        minuterie_.start();
    }
    qint64 Arrete() {
        plusGrand_ = std::max(plusGrand_, dernier_.elapsed());
        minuterie_.stop();
        return plusGrand_;
    }

private:
    QTimer minuterie_;
    QElapsedTimer dernier_;
    qint64 plusGrand_ = 0;
};
