/*
 * Turns the commands into optional callbacks, so a test describes only the ones it cares about.
 * Installe makes the program's calls arrive at the overrides, which pass their arguments on
 * unchanged and hand the callback's answer back to the caller.
 */
#pragma once
// A spy in place of the state machine's commands (state_machine/machine_etats.h), for the tests of the
// floors above it: each command runs the test's function when it set one, and otherwise does nothing
// (a start or an arming answers "not done"). Installed by Installe until it goes.

#include "state_machine/machine_etats.h"

#include <functional>

// A test sets the functions it needs and calls Installe; they can be changed at any time, as each
// call looks at the current one.
class MachineEspion final : public MachineEtats {
public:
    MachineEspion() = default;
    // Clears the replacement whether or not this object was the one installed, so two spies should
    // not overlap in time.
    ~MachineEspion() override { SurchargeVoisin<MachineEtats>(nullptr); }
    void Installe() { SurchargeVoisin<MachineEtats>(this); }
    // The program holds this object's address, and a copy's destructor would remove the original
    // from service.
    MachineEspion(const MachineEspion&) = delete;
    MachineEspion& operator=(const MachineEspion&) = delete;

    std::function<bool(int16_t c, int16_t pipe, int16_t flux, bool stopper, const QString& sub)> surOn;
    std::function<void(int16_t c, int16_t pipe, int16_t flux, int32_t fondu, bool seul, const QString& sub)>
        surOff;
    std::function<int16_t(int16_t ligne, int16_t c, int16_t flux, bool look)> surArmer;
    std::function<int16_t(int16_t ligne, int16_t c)> surDesarmer;
    // `flux` is passed by reference: what the callback writes there reaches the caller.
    std::function<int16_t(int16_t ligne, int16_t forcer, int16_t& flux)> surArmement;
    std::function<void(int16_t pipe, int16_t c, bool ajouter)> surListe;
    std::function<void(int16_t c)> surGris, surJaune, surArmeSeul, surLoop, surEjecter;

    bool CartoucheONAIR_On(int16_t c, int16_t p, int16_t f, bool stop, const QString& sub) override {
        // Without a callback the left side is false, so the start is refused.
        return surOn && surOn(c, p, f, stop, sub);
    }
    void CartoucheONAIR_Off(int16_t c, int16_t p, int16_t f, int32_t fondu, bool seul,
                            const QString& sub) override {
        if (surOff) surOff(c, p, f, fondu, seul, sub);
    }
    int16_t CartoucheArmer(int16_t l, int16_t c, int16_t f, bool look) override {
        // 0 stands for not armed; the real command answers -1 on success.
        return surArmer ? surArmer(l, c, f, look) : int16_t(0);
    }
    int16_t CartoucheDesarmer(int16_t l, int16_t c) override {
        return surDesarmer ? surDesarmer(l, c) : int16_t(0);
    }
    int16_t GestionArmementCartouche(int16_t l, int16_t forcer, int16_t& f) override {
        return surArmement ? surArmement(l, forcer, f) : int16_t(0);
    }
    void GestionListeArmement(int16_t p, int16_t c, bool ajouter) override {
        if (surListe) surListe(p, c, ajouter);
    }
    // These three have no callback: the queue is empty for each pipe and state changes are
    // ignored.
    QList<int16_t> ListeArmement(int16_t) override { return {}; }
    void GestionEtatCartoucheLastOnAir(int16_t) override {}
    void GestionEtatCartouche(int16_t, int16_t, bool) override {}
    void ClickBtnPlayGris(int16_t c) override {
        if (surGris) surGris(c);
    }
    void ClickBtnPlayJaune(int16_t c) override {
        if (surJaune) surJaune(c);
    }
    void ArmeSansDemarrer(int16_t c) override {
        if (surArmeSeul) surArmeSeul(c);
    }
    void GestionLoop(int16_t c) override {
        if (surLoop) surLoop(c);
    }
    void EjecterCartouche(int16_t c) override {
        if (surEjecter) surEjecter(c);
    }
};
