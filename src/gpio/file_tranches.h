#pragma once
// What a peer sent, handled in its order of arrival a slice at a time: a desk's block of 50 000 lines
// must not hold the wall. Past a slice's items the rest waits for the event loop's next turn, so that a
// cart's start, a probe or the heartbeat come between two slices; the slice is counted in items, not
// in time, so that its cut falls in the same place whatever the machine's speed.
//
// An item's handling may yield (a send, a cart's start): what arrives meanwhile only joins the queue,
// behind what waits, and the running slice goes on with it in order; the next turn's slice never starts
// inside a running one.

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <utility>

namespace Gpio {

template <class Element> class FileTranches : public QObject {
public:
    // parTranche items at most between two turns of the event loop, each handed to traite in turn.
    FileTranches(int parTranche, std::function<void(Element&)> traite)
        : parTranche_(parTranche), traite_(std::move(traite)) {
        suite_.setSingleShot(true);
        suite_.setInterval(0);
        QObject::connect(&suite_, &QTimer::timeout, this, [this] { Tranche(); });
    }

    // Queues an item behind those that wait.
    void Ajoute(Element element) { file_.push_back(std::move(element)); }
    // Runs a slice now, unless one is running (which goes on with what was queued).
    void Traite() { Tranche(); }
    // What waits goes at the next turn of the event loop (unless a running slice goes on with it).
    void Programme() {
        if (!enCours_ && !file_.empty() && !suite_.isActive()) suite_.start();
    }
    // Drops what waits (the operator closed the link) and hands it back.
    std::deque<Element> Vide() { return std::exchange(file_, {}); }
    size_t EnAttente() const { return file_.size(); }
    // True while a slice runs or items wait for the next one.
    bool Occupee() const { return enCours_ || !file_.empty(); }

private:
    void Tranche() {
        if (enCours_) return;
        enCours_ = true;
        for (int n = 0; n < parTranche_ && !file_.empty(); ++n) {
            // Taken off first: a yield inside its handling must not see it again.
            Element element = std::move(file_.front());
            file_.pop_front();
            traite_(element);
        }
        enCours_ = false;
        if (!file_.empty() && !suite_.isActive()) suite_.start();
    }

    int parTranche_;
    std::function<void(Element&)> traite_;
    std::deque<Element> file_;
    QTimer suite_;
    bool enCours_ = false;
};

} // namespace Gpio
