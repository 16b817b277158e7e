/*
 * Lets a test replace single methods of CommandesFenetre and AccessoiresFenetre while the others
 * keep their usual answer. A call on either interface reaches a double, which looks in one shared
 * table for the function of the same name and, when that entry is empty, forwards the call through
 * VoisinDuProgramme. A test calls CrochetsFenetre() first, which installs both doubles and returns
 * the table to fill. The table and the doubles live until the program ends; a registered reset
 * empties the table.
 */
#pragma once
// What the main window asks of its neighbours, as a test sets it: one function per method, named as the
// method. CrochetsFenetre() puts its doubles over what the program installs (SurchargeVoisin); a method
// whose function is not set goes to the program's own answer, or to the interface's default. Every test
// starts with an empty table.

#include "main_window/voisins_fenetre.h"
#include "support/remise_a_zero.h"

#include <functional>

// An empty std::function stands for "not set", and calling one would throw, so the doubles test an
// entry before they use it. What a function captures by reference must live until the entry is
// replaced or the table is reset.
struct CrochetsFenetreT {
    std::function<void()> TimerMain_Timer;
    std::function<void()> MiseEnVeilleForcee;
    std::function<void(bool, const QString&)> MiseEnVeille;
    std::function<void(int16_t)> GestionOngletData;
    std::function<void()> Quitter;
    std::function<void()> SwapAffichageFrmSetup;
    std::function<void()> StartBox;
    std::function<void()> ChargeFrmPitch;
    std::function<void()> DechargeFrmPitch;
    std::function<bool()> FrmStartBoxOuvert;
    std::function<int16_t()> IndexStartBox;
    std::function<int16_t()> EntreeStartBox;
    std::function<int16_t()> NbEntreesStartBox;
    std::function<void(int16_t)> DefinitIndexStartBox;
    std::function<void(const QString&, int16_t, const QVariant&)> CommandeMenu;
    std::function<bool(const QString&)> EntreeMenuCochee;
};

namespace detail_CrochetsFenetre {
// A static inside an inline function is a single object for the whole program, whichever files
// include this header. It is built at the first call, so it does not depend on the order of static
// initialisation.
inline CrochetsFenetreT& Table() {
    static CrochetsFenetreT table;
    return table;
}
// The table is read at each call and not at installation, so an entry set or cleared in the middle
// of a test counts from the next call on.
class CommandesFenetreCrochets final : public CommandesFenetre {
public:
    void TimerMain_Timer() override {
        // f refers to the entry itself and is no copy: a function must not replace its own entry
        // while it runs.
        if (const auto& f = Table().TimerMain_Timer)
            f();
        else
            VoisinDuProgramme<CommandesFenetre>().TimerMain_Timer();
    }
    void MiseEnVeilleForcee() override {
        if (const auto& f = Table().MiseEnVeilleForcee)
            f();
        else
            VoisinDuProgramme<CommandesFenetre>().MiseEnVeilleForcee();
    }
    void MiseEnVeille(bool toutMasquer, const QString& infobulle) override {
        if (const auto& f = Table().MiseEnVeille)
            f(toutMasquer, infobulle);
        else
            VoisinDuProgramme<CommandesFenetre>().MiseEnVeille(toutMasquer, infobulle);
    }
    void GestionOngletData(int16_t onglet) override {
        if (const auto& f = Table().GestionOngletData)
            f(onglet);
        else
            VoisinDuProgramme<CommandesFenetre>().GestionOngletData(onglet);
    }
    void Quitter() override {
        if (const auto& f = Table().Quitter)
            f();
        else
            VoisinDuProgramme<CommandesFenetre>().Quitter();
    }
    void SwapAffichageFrmSetup() override {
        if (const auto& f = Table().SwapAffichageFrmSetup)
            f();
        else
            VoisinDuProgramme<CommandesFenetre>().SwapAffichageFrmSetup();
    }
    void StartBox() override {
        if (const auto& f = Table().StartBox)
            f();
        else
            VoisinDuProgramme<CommandesFenetre>().StartBox();
    }
};
// The static gives the double an address that stays valid for as long as the installation may hold
// it.
inline CommandesFenetreCrochets& DoubleCommandesFenetre() {
    static CommandesFenetreCrochets d;
    return d;
}
class AccessoiresFenetreCrochets final : public AccessoiresFenetre {
public:
    void ChargeFrmPitch() override {
        if (const auto& f = Table().ChargeFrmPitch)
            f();
        else
            VoisinDuProgramme<AccessoiresFenetre>().ChargeFrmPitch();
    }
    void DechargeFrmPitch() override {
        if (const auto& f = Table().DechargeFrmPitch)
            f();
        else
            VoisinDuProgramme<AccessoiresFenetre>().DechargeFrmPitch();
    }
    bool FrmStartBoxOuvert() override {
        // An unset question gets the program's answer, not a plain false or 0.
        if (const auto& f = Table().FrmStartBoxOuvert) return f();
        return VoisinDuProgramme<AccessoiresFenetre>().FrmStartBoxOuvert();
    }
    int16_t IndexStartBox() override {
        if (const auto& f = Table().IndexStartBox) return f();
        return VoisinDuProgramme<AccessoiresFenetre>().IndexStartBox();
    }
    int16_t EntreeStartBox() override {
        if (const auto& f = Table().EntreeStartBox) return f();
        return VoisinDuProgramme<AccessoiresFenetre>().EntreeStartBox();
    }
    int16_t NbEntreesStartBox() override {
        if (const auto& f = Table().NbEntreesStartBox) return f();
        return VoisinDuProgramme<AccessoiresFenetre>().NbEntreesStartBox();
    }
    // This entry and IndexStartBox are not connected: a test that wants the index it receives here
    // to be read back must set both, over a variable of its own.
    void DefinitIndexStartBox(int16_t index) override {
        if (const auto& f = Table().DefinitIndexStartBox)
            f(index);
        else
            VoisinDuProgramme<AccessoiresFenetre>().DefinitIndexStartBox(index);
    }
    void CommandeMenu(const QString& entree, int16_t cartouche, const QVariant& donnee) override {
        if (const auto& f = Table().CommandeMenu)
            f(entree, cartouche, donnee);
        else
            VoisinDuProgramme<AccessoiresFenetre>().CommandeMenu(entree, cartouche, donnee);
    }
    // One function answers for all the menu entries, so once set it must also give a sensible
    // result for those the test does not care about.
    bool EntreeMenuCochee(const QString& entree) override {
        if (const auto& f = Table().EntreeMenuCochee) return f(entree);
        return VoisinDuProgramme<AccessoiresFenetre>().EntreeMenuCochee(entree);
    }
};
inline AccessoiresFenetreCrochets& DoubleAccessoiresFenetre() {
    static AccessoiresFenetreCrochets d;
    return d;
}
// Both interfaces are overridden together, even when a test sets functions of one alone; the
// other's calls then pass through its double unchanged.
inline void Installe() {
    SurchargeVoisin<CommandesFenetre>(&DoubleCommandesFenetre());
    SurchargeVoisin<AccessoiresFenetre>(&DoubleAccessoiresFenetre());
}
// Being an inline variable, it registers the reset once however many files include the header.
// Assigning a new struct clears the entries and frees what they captured; doubles still in place
// then forward their calls.
inline const EnregistreRemise remise([] { Table() = CrochetsFenetreT{}; });
} // namespace detail_CrochetsFenetre

// The table, its doubles put over what the program installs.
inline CrochetsFenetreT& CrochetsFenetre() {
    // Repeated at each call with the same two addresses, so asking for the table again also puts
    // the doubles back if they were taken off.
    detail_CrochetsFenetre::Installe();
    return detail_CrochetsFenetre::Table();
}
