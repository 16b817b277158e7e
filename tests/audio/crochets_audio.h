/*
 * Lets a test answer the calls that the audio code makes to its neighbours, one function at a
 * time. Each double overrides an interface by looking in one shared table: a function found there
 * takes the call, otherwise the call goes on through VoisinDuProgramme. CrochetsAudio() installs
 * the doubles and hands out the table to fill; RemetCrochetsAudio() undoes both. The table is
 * static, so a hook that captures a fixture must be removed before that fixture is destroyed.
 */
#pragma once
// What the audio back-ends ask of their neighbours, as a test sets it: one function per method, named as the
// method. CrochetsAudio() puts its doubles over what the program installs (SurchargeVoisin); a method whose
// function is not set goes to the program's own answer, or to the interface's default. Every test starts
// with an empty table.

#include "audio/voisins_audio.h"
#include "support/remise_a_zero.h"

#include <functional>

// Each field has the parameters and result of the method it stands in for. An empty std::function
// converts to false, which is how the doubles see that a method is not hooked, so a fresh
// CrochetsAudioT means no hooks at all. A new method takes a field here and an override below that
// looks at it.
struct CrochetsAudioT {
    std::function<int()> NbLignes;
    std::function<QString(int, int)> Cellule;
    std::function<void(int, int, const QString&)> EcritCellule;
    std::function<QString(int)> LabelCartoucheCode;
    std::function<QString()> LabelRecordCode;
    std::function<QString(int16_t, bool, bool&)> SelectionFichierSon;
    std::function<void(int16_t, int16_t, int16_t, bool, const QString&)> TriggerRemove;
    std::function<void(int16_t, int16_t, const QString&)> PlayNext;
    std::function<void(int16_t, int16_t, int16_t, int32_t, bool, const QString&)> CartoucheONAIR_Off;
    std::function<void(int16_t, int16_t, int16_t)> CartoucheONAIR_OnTrigger;
    std::function<void(int16_t, int16_t, int16_t, const QString&)> CheckStreamStatus;
    std::function<void(int16_t, int16_t, bool)> GestionEtatCartouche;
    std::function<void(int16_t, int16_t, const QString&)> StopperPlayers;
    std::function<void(int16_t, int16_t, int16_t, const QString&)> GestionFinContactContinu;
    std::function<void(int16_t, int16_t)> Amp3dj1_SoundStopped;
    std::function<void(int16_t, int16_t, int16_t)> Amp3dj1_TriggerReached;
    std::function<void(int16_t, int16_t, int32_t)> Amp3dj1_RangeLoopDone;
    std::function<void(int16_t)> CartoucheDesarmer;
    std::function<void(int16_t)> CartoucheArmer;
    std::function<void(int16_t)> AfficheDureeDeJeuCartouche;
    std::function<void()> ComboBanque_Click;
    std::function<bool()> OngletDataOuvert;
    std::function<void(int32_t)> FermeRelaisP8R8;
    std::function<void(const QString&)> LabelTeteLecture;
    std::function<void(int16_t, int16_t, int16_t)> RAZTeteDeLectureStartForm;
    std::function<void(int16_t, bool)> InitDirectXOut;
    std::function<void(bool)> InitGeneralDirectX;
    std::function<void(bool)> InitDirectXPreEcoute;
    std::function<int32_t(int16_t, int16_t, float)> StreamVolumeSet;
    std::function<void(int32_t, int16_t, int16_t, const QString&, const QString&, bool)>
        AfficherErreurRURidaza;
    std::function<void(int16_t, int16_t)> NiveauEntreeRecorder;
};

namespace detail_CrochetsAudio {
// A static local of an inline function is one object for the whole test program, whichever source
// files include this header. The doubles and the resets therefore work on the same table.
inline CrochetsAudioT& Table() {
    static CrochetsAudioT table;
    return table;
}
// Sets the pattern the other doubles follow. They hold no state and look in the table at each
// call, so a hook set, changed or emptied after the installation counts from the next call on.
class CartouchesAudioCrochets final : public CartouchesAudio {
public:
    int NbLignes() override {
        // f refers to the table's own field, not a copy. A hook must not reassign its field or
        // empty the table while it runs, as that would destroy the function being executed.
        if (const auto& f = Table().NbLignes) return f();
        // Asks for the neighbour beneath the double; asking for the one in force would lead back
        // to this method.
        return VoisinDuProgramme<CartouchesAudio>().NbLignes();
    }
    QString Cellule(int lig, int col) override {
        if (const auto& f = Table().Cellule) return f(lig, col);
        return VoisinDuProgramme<CartouchesAudio>().Cellule(lig, col);
    }
    // The hook replaces the write and does not add to it: the program's table stays unchanged
    // unless the hook changes it.
    void EcritCellule(int lig, int col, const QString& texte) override {
        if (const auto& f = Table().EcritCellule)
            f(lig, col, texte);
        else
            VoisinDuProgramme<CartouchesAudio>().EcritCellule(lig, col, texte);
    }
    QString LabelCartoucheCode(int cartouche) override {
        if (const auto& f = Table().LabelCartoucheCode) return f(cartouche);
        return VoisinDuProgramme<CartouchesAudio>().LabelCartoucheCode(cartouche);
    }
    QString LabelRecordCode() override {
        if (const auto& f = Table().LabelRecordCode) return f();
        return VoisinDuProgramme<CartouchesAudio>().LabelRecordCode();
    }
    // relireDuree is handed on by reference, so whichever side answers can set the caller's
    // variable.
    QString SelectionFichierSon(int16_t lig, bool forcerServeur, bool& relireDuree) override {
        if (const auto& f = Table().SelectionFichierSon) return f(lig, forcerServeur, relireDuree);
        return VoisinDuProgramme<CartouchesAudio>().SelectionFichierSon(lig, forcerServeur, relireDuree);
    }
};
// The double is installed by address and has to exist for as long as it may be called, which a
// static local does. Having no data, the one object can serve test after test.
inline CartouchesAudioCrochets& DoubleCartouchesAudio() {
    static CartouchesAudioCrochets d;
    return d;
}
// Hooks work singly: with only PlayNext set, PlayNext(2, 5, sub) runs the hook, while
// TriggerRemove still goes to the program's neighbour.
class MachineAudioCrochets final : public MachineAudio {
public:
    // A hook here takes over the whole removal. If the tested code reads the trigger tables
    // afterwards, the hook has to update them itself, as the one in CarteAudioTest does with
    // TableTriggers.
    void TriggerRemove(int16_t pipe, int16_t flux, int16_t genre, bool razData, const QString& sub) override {
        if (const auto& f = Table().TriggerRemove)
            f(pipe, flux, genre, razData, sub);
        else
            VoisinDuProgramme<MachineAudio>().TriggerRemove(pipe, flux, genre, razData, sub);
    }
    void PlayNext(int16_t pipe, int16_t cartouche, const QString& sub) override {
        if (const auto& f = Table().PlayNext)
            f(pipe, cartouche, sub);
        else
            VoisinDuProgramme<MachineAudio>().PlayNext(pipe, cartouche, sub);
    }
    // The cart comes first here and the pipe second, the reverse of PlayNext. Both are int16_t, so
    // a hook with the two swapped still compiles and records wrong values.
    void CartoucheONAIR_Off(int16_t cartouche, int16_t pipe, int16_t flux, int32_t fondu, bool fadeSeul,
                            const QString& sub) override {
        if (const auto& f = Table().CartoucheONAIR_Off)
            f(cartouche, pipe, flux, fondu, fadeSeul, sub);
        else
            VoisinDuProgramme<MachineAudio>().CartoucheONAIR_Off(cartouche, pipe, flux, fondu, fadeSeul, sub);
    }
    void CartoucheONAIR_OnTrigger(int16_t lig, int16_t pipe, int16_t flux) override {
        if (const auto& f = Table().CartoucheONAIR_OnTrigger)
            f(lig, pipe, flux);
        else
            VoisinDuProgramme<MachineAudio>().CartoucheONAIR_OnTrigger(lig, pipe, flux);
    }
    void CheckStreamStatus(int16_t pipe, int16_t flux, int16_t statut, const QString& sub) override {
        if (const auto& f = Table().CheckStreamStatus)
            f(pipe, flux, statut, sub);
        else
            VoisinDuProgramme<MachineAudio>().CheckStreamStatus(pipe, flux, statut, sub);
    }
    void GestionEtatCartouche(int16_t cartouche, int16_t etat, bool changerLook) override {
        if (const auto& f = Table().GestionEtatCartouche)
            f(cartouche, etat, changerLook);
        else
            VoisinDuProgramme<MachineAudio>().GestionEtatCartouche(cartouche, etat, changerLook);
    }
    void StopperPlayers(int16_t pipe, int16_t ligAGarder, const QString& sub) override {
        if (const auto& f = Table().StopperPlayers)
            f(pipe, ligAGarder, sub);
        else
            VoisinDuProgramme<MachineAudio>().StopperPlayers(pipe, ligAGarder, sub);
    }
    void GestionFinContactContinu(int16_t pipe, int16_t flux, int16_t lig, const QString& sub) override {
        if (const auto& f = Table().GestionFinContactContinu)
            f(pipe, flux, lig, sub);
        else
            VoisinDuProgramme<MachineAudio>().GestionFinContactContinu(pipe, flux, lig, sub);
    }
    // The first number is an instance, where most methods above take a pipe or a cart; the three
    // Amp3dj1 methods share this order.
    void Amp3dj1_SoundStopped(int16_t instance, int16_t flux) override {
        if (const auto& f = Table().Amp3dj1_SoundStopped)
            f(instance, flux);
        else
            VoisinDuProgramme<MachineAudio>().Amp3dj1_SoundStopped(instance, flux);
    }
    void Amp3dj1_TriggerReached(int16_t instance, int16_t flux, int16_t genre) override {
        if (const auto& f = Table().Amp3dj1_TriggerReached)
            f(instance, flux, genre);
        else
            VoisinDuProgramme<MachineAudio>().Amp3dj1_TriggerReached(instance, flux, genre);
    }
    void Amp3dj1_RangeLoopDone(int16_t instance, int16_t flux, int32_t valeur) override {
        if (const auto& f = Table().Amp3dj1_RangeLoopDone)
            f(instance, flux, valeur);
        else
            VoisinDuProgramme<MachineAudio>().Amp3dj1_RangeLoopDone(instance, flux, valeur);
    }
    void CartoucheDesarmer(int16_t cartouche) override {
        if (const auto& f = Table().CartoucheDesarmer)
            f(cartouche);
        else
            VoisinDuProgramme<MachineAudio>().CartoucheDesarmer(cartouche);
    }
    void CartoucheArmer(int16_t cartouche) override {
        if (const auto& f = Table().CartoucheArmer)
            f(cartouche);
        else
            VoisinDuProgramme<MachineAudio>().CartoucheArmer(cartouche);
    }
};
inline MachineAudioCrochets& DoubleMachineAudio() {
    static MachineAudioCrochets d;
    return d;
}
// One class for each interface, even for a single method, because neighbours are overridden and
// put back interface by interface.
class MurAudioCrochets final : public MurAudio {
public:
    void AfficheDureeDeJeuCartouche(int16_t cartouche) override {
        if (const auto& f = Table().AfficheDureeDeJeuCartouche)
            f(cartouche);
        else
            VoisinDuProgramme<MurAudio>().AfficheDureeDeJeuCartouche(cartouche);
    }
};
inline MurAudioCrochets& DoubleMurAudio() {
    static MurAudioCrochets d;
    return d;
}
class FenetreAudioCrochets final : public FenetreAudio {
public:
    void ComboBanque_Click() override {
        if (const auto& f = Table().ComboBanque_Click)
            f();
        else
            VoisinDuProgramme<FenetreAudio>().ComboBanque_Click();
    }
    // The hook's answer is returned as it is, false included; only an unset hook passes the
    // question on.
    bool OngletDataOuvert() override {
        if (const auto& f = Table().OngletDataOuvert) return f();
        return VoisinDuProgramme<FenetreAudio>().OngletDataOuvert();
    }
};
inline FenetreAudioCrochets& DoubleFenetreAudio() {
    static FenetreAudioCrochets d;
    return d;
}
class GPIOAudioCrochets final : public GPIOAudio {
public:
    void FermeRelaisP8R8(int32_t sortie) override {
        if (const auto& f = Table().FermeRelaisP8R8)
            f(sortie);
        else
            VoisinDuProgramme<GPIOAudio>().FermeRelaisP8R8(sortie);
    }
};
inline GPIOAudioCrochets& DoubleGPIOAudio() {
    static GPIOAudioCrochets d;
    return d;
}
class EditeurAudioCrochets final : public EditeurAudio {
public:
    void LabelTeteLecture(const QString& texte) override {
        if (const auto& f = Table().LabelTeteLecture)
            f(texte);
        else
            VoisinDuProgramme<EditeurAudio>().LabelTeteLecture(texte);
    }
    void RAZTeteDeLectureStartForm(int16_t cartouche, int16_t pipe, int16_t flux) override {
        if (const auto& f = Table().RAZTeteDeLectureStartForm)
            f(cartouche, pipe, flux);
        else
            VoisinDuProgramme<EditeurAudio>().RAZTeteDeLectureStartForm(cartouche, pipe, flux);
    }
};
inline EditeurAudioCrochets& DoubleEditeurAudio() {
    static EditeurAudioCrochets d;
    return d;
}
class ServicesAudioCrochets final : public ServicesAudio {
public:
    void InitDirectXOut(int16_t pipe, bool forcer) override {
        if (const auto& f = Table().InitDirectXOut)
            f(pipe, forcer);
        else
            VoisinDuProgramme<ServicesAudio>().InitDirectXOut(pipe, forcer);
    }
    // This initialisation, the one by pipe and the one for InitDirectXPreEcoute have a hook each.
    // Replacing one leaves the other two with the program, so a test that wants none of them run
    // must set all three.
    void InitGeneralDirectX(bool forcer) override {
        if (const auto& f = Table().InitGeneralDirectX)
            f(forcer);
        else
            VoisinDuProgramme<ServicesAudio>().InitGeneralDirectX(forcer);
    }
    void InitDirectXPreEcoute(bool forcer) override {
        if (const auto& f = Table().InitDirectXPreEcoute)
            f(forcer);
        else
            VoisinDuProgramme<ServicesAudio>().InitDirectXPreEcoute(forcer);
    }
    // The hook's number goes back to the caller as the call's result, so a test can choose the
    // code that the audio code has to handle.
    int32_t StreamVolumeSet(int16_t pipe, int16_t flux, float volume) override {
        if (const auto& f = Table().StreamVolumeSet) return f(pipe, flux, volume);
        return VoisinDuProgramme<ServicesAudio>().StreamVolumeSet(pipe, flux, volume);
    }
    // The hook receives membre and appelant along with the code, so a test can check where an
    // error was reported from as well as its number.
    void AfficherErreurRURidaza(int32_t code, int16_t pipe, int16_t flux, const QString& membre,
                                const QString& appelant, bool incident) override {
        if (const auto& f = Table().AfficherErreurRURidaza)
            f(code, pipe, flux, membre, appelant, incident);
        else
            VoisinDuProgramme<ServicesAudio>().AfficherErreurRURidaza(code, pipe, flux, membre, appelant,
                                                                      incident);
    }
    void NiveauEntreeRecorder(int16_t recorder, int16_t niveau) override {
        if (const auto& f = Table().NiveauEntreeRecorder)
            f(recorder, niveau);
        else
            VoisinDuProgramme<ServicesAudio>().NiveauEntreeRecorder(recorder, niveau);
    }
};
inline ServicesAudioCrochets& DoubleServicesAudio() {
    static ServicesAudioCrochets d;
    return d;
}
// Hands over the same static objects each time and leaves the table alone, so running it again
// keeps the hooks already set. An interface missing from this list would never reach its double.
inline void Installe() {
    SurchargeVoisin<CartouchesAudio>(&DoubleCartouchesAudio());
    SurchargeVoisin<MachineAudio>(&DoubleMachineAudio());
    SurchargeVoisin<MurAudio>(&DoubleMurAudio());
    SurchargeVoisin<FenetreAudio>(&DoubleFenetreAudio());
    SurchargeVoisin<GPIOAudio>(&DoubleGPIOAudio());
    SurchargeVoisin<EditeurAudio>(&DoubleEditeurAudio());
    SurchargeVoisin<ServicesAudio>(&DoubleServicesAudio());
}
// Registers the emptying of the table with the shared reset. As an inline variable it exists once,
// however many files include the header. It clears the hooks only: doubles already installed stay
// in place and pass their calls on to the program's neighbours.
inline const EnregistreRemise remise([] { Table() = CrochetsAudioT{}; });
} // namespace detail_CrochetsAudio

// The table, its doubles put over what the program installs.
inline CrochetsAudioT& CrochetsAudio() {
    // Done at each access, because RemetCrochetsAudio() may have taken the doubles away since the
    // last one. Setting a hook through this function is therefore enough to put it in force.
    detail_CrochetsAudio::Installe();
    return detail_CrochetsAudio::Table();
}

// The table emptied, the doubles taken away and the defaults put back.
inline void RemetCrochetsAudio() {
    // Dropping the hooks destroys the functions along with whatever they captured, so nothing
    // belonging to a finished test can be called through the table.
    detail_CrochetsAudio::Table() = CrochetsAudioT{};
    // Each interface has two layers to clear: the test's double, then the neighbour installed by
    // the program. Lifting the double alone would bring the program's neighbour back instead of
    // the interface's default. An interface added to Installe() needs its pair of calls here too.
    SurchargeVoisin<CartouchesAudio>(nullptr);
    InstalleVoisin<CartouchesAudio>(nullptr);
    SurchargeVoisin<MachineAudio>(nullptr);
    InstalleVoisin<MachineAudio>(nullptr);
    SurchargeVoisin<MurAudio>(nullptr);
    InstalleVoisin<MurAudio>(nullptr);
    SurchargeVoisin<FenetreAudio>(nullptr);
    InstalleVoisin<FenetreAudio>(nullptr);
    SurchargeVoisin<GPIOAudio>(nullptr);
    InstalleVoisin<GPIOAudio>(nullptr);
    SurchargeVoisin<EditeurAudio>(nullptr);
    InstalleVoisin<EditeurAudio>(nullptr);
    SurchargeVoisin<ServicesAudio>(nullptr);
    InstalleVoisin<ServicesAudio>(nullptr);
}
