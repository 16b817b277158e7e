/*
 * Lets a test answer, one method at a time, the calls the wall makes to its neighbours. One table
 * of functions is shared by nine stateless doubles, each standing in for one interface. A call
 * reaches a double, which looks up its entry in the table at that moment: a filled entry takes the
 * call and its result is final, an empty one sends the call on through VoisinDuProgramme.
 * CrochetsMur() must have run for the doubles to be in place, and entries may be set or changed at
 * any time afterwards.
 */
#pragma once
// What the wall asks of its neighbours, as a test sets it: one function per method, named as the
// method. CrochetsMur() puts its doubles over what the program installs (SurchargeVoisin); a method whose
// function is not set goes to the program's own answer, or to the interface's default. Every test starts
// with an empty table.

#include "support/remise_a_zero.h"
#include "wall/voisins_mur.h"

#include <functional>

// An empty std::function is what marks a method as not replaced, so assigning {} or nullptr to one
// entry gives back the usual answer for that method alone. The signatures follow the overrides
// below; std::function converts arguments and results silently, so a lambda that takes int16_t
// where the entry passes int gets a narrowed value. A new method needs an entry here and an
// override in its double, or a test cannot reach it.
struct CrochetsMurT {
    std::function<int16_t()> CartoucheFocusCourante;
    std::function<void(int)> MettreFocusSurCartouche;
    std::function<void()> SetFocusOnList;
    std::function<int16_t()> IndexListeBanques;
    std::function<void(int16_t)> DefinitIndexListeBanques;
    std::function<void(int)> GestionCurseur;
    std::function<void()> LibereCurseur;
    std::function<void(int16_t)> AfficherMenu04;
    std::function<void()> InitFluxWeb;
    std::function<void(const QPoint&)> AfficherMenuIncidents;
    std::function<void(bool)> MenuFenetreFlottante;
    std::function<int32_t(int, int, float)> VolumeFluxLecteur;
    std::function<bool(int, int, float)> NiveauNumeriqueFluxCarte;
    std::function<bool(int)> CarteSansNiveauNumerique;
    std::function<void()> ChargeFrmStart;
    std::function<void()> DechargeFrmStart;
    std::function<void(const QString&, const QString&)> LabelFrmStartModifie;
    // The QString& is the caller's own string, so a function set here can write the file name
    // through it as well as return its bool.
    std::function<bool(int16_t, QString&)> DetermineNomDuFichierAEnregistrer;
    std::function<bool(int16_t, int16_t)> ZEDOvudaInSetRecordFormat;
    std::function<bool(int16_t, int16_t, const QString&)> ZEDOvudaInRecordFile;
    std::function<bool(int16_t)> ZEDOvudaInPipeStart;
    std::function<bool(int16_t, int16_t)> ZEDOvudaInStreamStart;
    std::function<bool(int16_t)> ZEDOvudaInStopPipe;
    std::function<void(int16_t, int16_t, float, float)> AfficherVuMetre;
    std::function<bool(int32_t, const QString&, const QString&, bool, bool)> ConvertSon;
    std::function<void(const QString&, const QString&, const QString&)> SendDataUDPPlanning;
    std::function<void(int16_t)> DragDropConducteur;
    std::function<void(int16_t, int16_t)> CodesEnregistreurTransport;
    std::function<void(int16_t, int16_t)> CodesFluxWeb;
};

namespace detail_CrochetsMur {
// Being local to an inline function, the table is one object for all the sources that include this
// header, and it is built at first use, whatever the order in which their globals are initialised.
// What a lambda captures must outlive its stay here: one that holds a fixture's this must not be
// called once that fixture is gone.
inline CrochetsMurT& Table() {
    static CrochetsMurT table;
    return table;
}
// The overrides here set the pattern for the other doubles: test the entry, call it if filled,
// otherwise forward the same arguments. The test comes first because calling an empty
// std::function throws std::bad_function_call.
class FenetreMurCrochets final : public FrmMainMur {
public:
    int16_t CartoucheFocusCourante() override {
        // f is a reference into the table, not a copy, so a function must not replace its own
        // entry or empty the table while it runs: that would destroy the callable during its own
        // call.
        if (const auto& f = Table().CartoucheFocusCourante) return f();
        // The fallback relies on VoisinDuProgramme giving a neighbour other than this double; if
        // it gave the double back, an empty entry would call itself without end.
        return VoisinDuProgramme<FrmMainMur>().CartoucheFocusCourante();
    }
    void MettreFocusSurCartouche(int indexCartouche) override {
        // With no value to return, the two paths need an explicit else; without it a filled entry
        // would run and the program's own action would follow it.
        if (const auto& f = Table().MettreFocusSurCartouche)
            f(indexCartouche);
        else
            VoisinDuProgramme<FrmMainMur>().MettreFocusSurCartouche(indexCartouche);
    }
    void SetFocusOnList() override {
        if (const auto& f = Table().SetFocusOnList)
            f();
        else
            VoisinDuProgramme<FrmMainMur>().SetFocusOnList();
    }
    int16_t IndexListeBanques() override {
        if (const auto& f = Table().IndexListeBanques) return f();
        return VoisinDuProgramme<FrmMainMur>().IndexListeBanques();
    }
    void DefinitIndexListeBanques(int16_t index) override {
        if (const auto& f = Table().DefinitIndexListeBanques)
            f(index);
        else
            VoisinDuProgramme<FrmMainMur>().DefinitIndexListeBanques(index);
    }
    void GestionCurseur(int indexCartouche) override {
        if (const auto& f = Table().GestionCurseur)
            f(indexCartouche);
        else
            VoisinDuProgramme<FrmMainMur>().GestionCurseur(indexCartouche);
    }
    void LibereCurseur() override {
        if (const auto& f = Table().LibereCurseur)
            f();
        else
            VoisinDuProgramme<FrmMainMur>().LibereCurseur();
    }
    void AfficherMenu04(int16_t cartouche) override {
        if (const auto& f = Table().AfficherMenu04)
            f(cartouche);
        else
            VoisinDuProgramme<FrmMainMur>().AfficherMenu04(cartouche);
    }
    void InitFluxWeb() override {
        if (const auto& f = Table().InitFluxWeb)
            f();
        else
            VoisinDuProgramme<FrmMainMur>().InitFluxWeb();
    }
};
// SurchargeVoisin is handed a bare pointer, so the double is a static that outlives each test and
// has the same address at each installation. The accessors of the other doubles rest on the same
// rule.
inline FenetreMurCrochets& DoubleFenetreMur() {
    static FenetreMurCrochets d;
    return d;
}
class MenusMurCrochets final : public MenusMur {
public:
    void AfficherMenuIncidents(const QPoint& ecran) override {
        if (const auto& f = Table().AfficherMenuIncidents)
            f(ecran);
        else
            VoisinDuProgramme<MenusMur>().AfficherMenuIncidents(ecran);
    }
    void MenuFenetreFlottante(bool flottant) override {
        if (const auto& f = Table().MenuFenetreFlottante)
            f(flottant);
        else
            VoisinDuProgramme<MenusMur>().MenuFenetreFlottante(flottant);
    }
};
inline MenusMurCrochets& DoubleMenusMur() {
    static MenusMurCrochets d;
    return d;
}
// The results here are numbers or yes/no answers that the wall can act on, so a function set for
// one of them must return a meaningful value, not merely note the call.
class AudioMurCrochets final : public AudioMur {
public:
    int32_t VolumeFluxLecteur(int pipe, int stream, float niveau) override {
        if (const auto& f = Table().VolumeFluxLecteur) return f(pipe, stream, niveau);
        return VoisinDuProgramme<AudioMur>().VolumeFluxLecteur(pipe, stream, niveau);
    }
    bool NiveauNumeriqueFluxCarte(int pipe, int stream, float niveau) override {
        if (const auto& f = Table().NiveauNumeriqueFluxCarte) return f(pipe, stream, niveau);
        return VoisinDuProgramme<AudioMur>().NiveauNumeriqueFluxCarte(pipe, stream, niveau);
    }
    bool CarteSansNiveauNumerique(int pipe) override {
        if (const auto& f = Table().CarteSansNiveauNumerique) return f(pipe);
        return VoisinDuProgramme<AudioMur>().CarteSansNiveauNumerique(pipe);
    }
};
inline AudioMurCrochets& DoubleAudioMur() {
    static AudioMurCrochets d;
    return d;
}
// Loading, unloading and relabelling are three separate entries. A test that fills only
// ChargeFrmStart still sends the other two calls to the program, so a test that wants no editor at
// all fills the three.
class EditeurMurCrochets final : public EditeurMur {
public:
    void ChargeFrmStart() override {
        if (const auto& f = Table().ChargeFrmStart)
            f();
        else
            VoisinDuProgramme<EditeurMur>().ChargeFrmStart();
    }
    void DechargeFrmStart() override {
        if (const auto& f = Table().DechargeFrmStart)
            f();
        else
            VoisinDuProgramme<EditeurMur>().DechargeFrmStart();
    }
    void LabelFrmStartModifie(const QString& label, const QString& texte) override {
        if (const auto& f = Table().LabelFrmStartModifie)
            f(label, texte);
        else
            VoisinDuProgramme<EditeurMur>().LabelFrmStartModifie(label, texte);
    }
};
inline EditeurMurCrochets& DoubleEditeurMur() {
    static EditeurMurCrochets d;
    return d;
}
// A recording is spread over several entries and each one falls back on its own. If a test sets
// ZEDOvudaInSetRecordFormat but not ZEDOvudaInRecordFile, the first answer is the test's and the
// second the program's; fill each step that the tested path reaches.
class EnregistreurMurCrochets final : public EnregistreurMur {
public:
    bool DetermineNomDuFichierAEnregistrer(int16_t recorder, QString& fichier) override {
        if (const auto& f = Table().DetermineNomDuFichierAEnregistrer) return f(recorder, fichier);
        return VoisinDuProgramme<EnregistreurMur>().DetermineNomDuFichierAEnregistrer(recorder, fichier);
    }
    bool ZEDOvudaInSetRecordFormat(int16_t recorder, int16_t flux) override {
        if (const auto& f = Table().ZEDOvudaInSetRecordFormat) return f(recorder, flux);
        return VoisinDuProgramme<EnregistreurMur>().ZEDOvudaInSetRecordFormat(recorder, flux);
    }
    bool ZEDOvudaInRecordFile(int16_t recorder, int16_t flux, const QString& fichier) override {
        if (const auto& f = Table().ZEDOvudaInRecordFile) return f(recorder, flux, fichier);
        return VoisinDuProgramme<EnregistreurMur>().ZEDOvudaInRecordFile(recorder, flux, fichier);
    }
    bool ZEDOvudaInPipeStart(int16_t recorder) override {
        if (const auto& f = Table().ZEDOvudaInPipeStart) return f(recorder);
        return VoisinDuProgramme<EnregistreurMur>().ZEDOvudaInPipeStart(recorder);
    }
    bool ZEDOvudaInStreamStart(int16_t recorder, int16_t flux) override {
        if (const auto& f = Table().ZEDOvudaInStreamStart) return f(recorder, flux);
        return VoisinDuProgramme<EnregistreurMur>().ZEDOvudaInStreamStart(recorder, flux);
    }
    bool ZEDOvudaInStopPipe(int16_t recorder) override {
        if (const auto& f = Table().ZEDOvudaInStopPipe) return f(recorder);
        return VoisinDuProgramme<EnregistreurMur>().ZEDOvudaInStopPipe(recorder);
    }
    void AfficherVuMetre(int16_t recorder, int16_t genre, float gauche, float droite) override {
        if (const auto& f = Table().AfficherVuMetre)
            f(recorder, genre, gauche, droite);
        else
            VoisinDuProgramme<EnregistreurMur>().AfficherVuMetre(recorder, genre, gauche, droite);
    }
};
inline EnregistreurMurCrochets& DoubleEnregistreurMur() {
    static EnregistreurMurCrochets d;
    return d;
}
class ConversionMurCrochets final : public ConversionMur {
public:
    // The two trailing booleans have the same type, so a lambda that swaps them still compiles:
    // attendre comes first, then actionPlanning.
    bool ConvertSon(int32_t frequence, const QString& source, const QString& cible, bool attendre,
                    bool actionPlanning) override {
        if (const auto& f = Table().ConvertSon) return f(frequence, source, cible, attendre, actionPlanning);
        return VoisinDuProgramme<ConversionMur>().ConvertSon(frequence, source, cible, attendre,
                                                             actionPlanning);
    }
};
inline ConversionMurCrochets& DoubleConversionMur() {
    static ConversionMurCrochets d;
    return d;
}
class ReseauMurCrochets final : public ReseauMur {
public:
    // The three strings also share one type; the order is host, port, data, and the port is text,
    // not a number.
    void SendDataUDPPlanning(const QString& hote, const QString& port, const QString& donnees) override {
        if (const auto& f = Table().SendDataUDPPlanning)
            f(hote, port, donnees);
        else
            VoisinDuProgramme<ReseauMur>().SendDataUDPPlanning(hote, port, donnees);
    }
};
inline ReseauMurCrochets& DoubleReseauMur() {
    static ReseauMurCrochets d;
    return d;
}
class ConducteurMurCrochets final : public ConducteurMur {
public:
    void DragDropConducteur(int16_t cartouche) override {
        if (const auto& f = Table().DragDropConducteur)
            f(cartouche);
        else
            VoisinDuProgramme<ConducteurMur>().DragDropConducteur(cartouche);
    }
};
inline ConducteurMurCrochets& DoubleConducteurMur() {
    static ConducteurMurCrochets d;
    return d;
}
class CodesMurCrochets final : public CodesMur {
public:
    void CodesEnregistreurTransport(int16_t noCartouche, int16_t code) override {
        if (const auto& f = Table().CodesEnregistreurTransport)
            f(noCartouche, code);
        else
            VoisinDuProgramme<CodesMur>().CodesEnregistreurTransport(noCartouche, code);
    }
    void CodesFluxWeb(int16_t noCartouche, int16_t code) override {
        if (const auto& f = Table().CodesFluxWeb)
            f(noCartouche, code);
        else
            VoisinDuProgramme<CodesMur>().CodesFluxWeb(noCartouche, code);
    }
};
inline CodesMurCrochets& DoubleCodesMur() {
    static CodesMurCrochets d;
    return d;
}
// The interface is named in each call so that the double's pointer converts to its base and lands
// in that interface's place. Repeating the whole list does no harm, since the same nine addresses
// are given again. A new double must be added here and in RemetCrochetsMur.
inline void Installe() {
    SurchargeVoisin<FrmMainMur>(&DoubleFenetreMur());
    SurchargeVoisin<MenusMur>(&DoubleMenusMur());
    SurchargeVoisin<AudioMur>(&DoubleAudioMur());
    SurchargeVoisin<EditeurMur>(&DoubleEditeurMur());
    SurchargeVoisin<EnregistreurMur>(&DoubleEnregistreurMur());
    SurchargeVoisin<ConversionMur>(&DoubleConversionMur());
    SurchargeVoisin<ReseauMur>(&DoubleReseauMur());
    SurchargeVoisin<ConducteurMur>(&DoubleConducteurMur());
    SurchargeVoisin<CodesMur>(&DoubleCodesMur());
}
// An inline variable, so the reset is registered once for the program however many sources include
// this header. The reset itself empties only the table: a double still in place then finds no
// entry and forwards its calls.
inline const EnregistreRemise remise([] { Table() = CrochetsMurT{}; });
} // namespace detail_CrochetsMur

// The table, its doubles put over what the program installs.
inline CrochetsMurT& CrochetsMur() {
    // Done at each access, so a test can write CrochetsMur().LibereCurseur = ... with no
    // preparation, even after RemetCrochetsMur() has taken the doubles away. Merely reading the
    // table through this function puts them back too.
    detail_CrochetsMur::Installe();
    return detail_CrochetsMur::Table();
}

// The table emptied, the doubles taken away and the defaults put back.
inline void RemetCrochetsMur() {
    // The contents are replaced, not the object, so a reference kept from CrochetsMur() still
    // designates the table, now empty.
    detail_CrochetsMur::Table() = CrochetsMurT{};
    // Two layers are undone for each interface: first the test's double laid on top, then the
    // neighbour installed beneath it.
    SurchargeVoisin<FrmMainMur>(nullptr);
    // This also removes what the program had installed. A later CrochetsMur() brings back only the
    // doubles, so an empty entry then ends at the interface's default until a neighbour is
    // installed again.
    InstalleVoisin<FrmMainMur>(nullptr);
    SurchargeVoisin<MenusMur>(nullptr);
    InstalleVoisin<MenusMur>(nullptr);
    SurchargeVoisin<AudioMur>(nullptr);
    InstalleVoisin<AudioMur>(nullptr);
    SurchargeVoisin<EditeurMur>(nullptr);
    InstalleVoisin<EditeurMur>(nullptr);
    SurchargeVoisin<EnregistreurMur>(nullptr);
    InstalleVoisin<EnregistreurMur>(nullptr);
    SurchargeVoisin<ConversionMur>(nullptr);
    InstalleVoisin<ConversionMur>(nullptr);
    SurchargeVoisin<ReseauMur>(nullptr);
    InstalleVoisin<ReseauMur>(nullptr);
    SurchargeVoisin<ConducteurMur>(nullptr);
    InstalleVoisin<ConducteurMur>(nullptr);
    SurchargeVoisin<CodesMur>(nullptr);
    InstalleVoisin<CodesMur>(nullptr);
}
