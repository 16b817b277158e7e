/*
 * Stands in for the program's commands in tests: each override formats its arguments as text and
 * passes it to one private method, which stores it and then runs the test's hook. No command has
 * any other effect, so a test compares the list of texts with what it expects.
 */
#pragma once
// The interpreter's reach into the program, recorded: each call as "Name(arg,arg,...)". A test may
// run something inside a call (a start that yields, for instance).

#include "network/interpreteur.h"

#include <QStringList>
#include <functional>

class CommandesEnregistrees : public CommandesReseau {
public:
    void ClickBtnPlayGris(int16_t n, int16_t forcerUnLock, int16_t flux, int16_t ctrl,
                          int16_t forcerPlay) override {
        Note(QStringLiteral("ClickBtnPlayGris(%1,%2,%3,%4,%5)")
                 .arg(n)
                 .arg(forcerUnLock)
                 .arg(flux)
                 .arg(ctrl)
                 .arg(forcerPlay));
    }
    void ArmeSansDemarrer(int16_t n) override { Note(QStringLiteral("ArmeSansDemarrer(%1)").arg(n)); }
    void ClickBtnPlayJaune(int16_t n, int16_t forcerStop) override {
        Note(QStringLiteral("ClickBtnPlayJaune(%1,%2)").arg(n).arg(forcerStop));
    }
    void GestionBtn(int16_t n, int16_t code) override {
        Note(QStringLiteral("GestionBtn(%1,%2)").arg(n).arg(code));
    }
    void AfficherSpectreSpecifique(int16_t n, bool sens) override {
        // The bool is written as a number: (3,true) gives "AfficherSpectreSpecifique(3,1)".
        Note(QStringLiteral("AfficherSpectreSpecifique(%1,%2)").arg(n).arg(sens));
    }
    void EcritLabelCartoucheCode(int16_t n, const QString& code) override {
        Note(QStringLiteral("EcritLabelCartoucheCode(%1,%2)").arg(n).arg(code));
    }
    void EcritLabelCodeMorceauAMettreAJour(const QString& code) override {
        Note(QStringLiteral("EcritLabelCodeMorceauAMettreAJour(%1)").arg(code));
    }
    void DefinitIndexListeBanques(int16_t banque) override {
        Note(QStringLiteral("DefinitIndexListeBanques(%1)").arg(banque));
    }
    void ChoisitFluxWeb(int index) override { Note(QStringLiteral("ChoisitFluxWeb(%1)").arg(index)); }
    bool RejoueClavierReseau(const QString& touches, const QString& expediteur,
                             const QStringList& pairs) override {
        // One arg call fills all three places in a single pass, so a "%2" inside touches stays as
        // typed. Pairs {x,y} end as "x y)", an empty list as ",)".
        Note(QStringLiteral("RejoueClavierReseau(%1,%2,%3)").arg(touches, expediteur, pairs.join(u' ')));
        return true;
    }

    QStringList appels;
    // Runs inside each call, after it was noted.
    std::function<void(const QString& appel)> pendant;

private:
    // A command called from the hook is noted after the outer one and enters the hook again, so a
    // hook that issues commands must stop itself.
    void Note(const QString& appel) {
        appels << appel;
        if (pendant) pendant(appel);
    }
};
