#pragma once
// A mouse pointer that the test places and that records every move and confinement.

#include "platform/pointer/pointer.h"

#include <QList>

class PointeurFactice : public pointer::Pointer {
public:
    // Installed by the test after the program state is reset (which puts the desktop's back).
    void Installe() { pointer::Install(this); }
    ~PointeurFactice() override { pointer::Install(nullptr); }
    QPoint Position() const override { return position; }
    void MoveTo(const QPoint& p) override {
        deplacements << p;
        position = p;
    }
    void Confine(const QRect& z) override { zone = z; }
    void Release() override {
        zone.reset();
        ++liberations;
    }
    std::optional<QRect> Confinement() const override { return zone; }

    QPoint position;
    QList<QPoint> deplacements;
    std::optional<QRect> zone;
    int liberations = 0;
};
