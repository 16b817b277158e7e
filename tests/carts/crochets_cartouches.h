/*
 * Lets a test answer, one function at a time, the calls that the cart code makes to its
 * neighbours. A call reaches one of eight doubles without state, which looks up its slot in a
 * single shared table and either runs the function there or passes the same arguments to the
 * program's own neighbour. CrochetsCartouches() has to be called for the doubles to be in place;
 * slots may then be filled or changed between calls, as each call looks again.
 * RemetCrochetsCartouches() undoes both the table and the installation.
 */
#pragma once
// What the cart table and the cart loading ask of their neighbours, as a test sets it: one function per
// method, named as the method. CrochetsCartouches() puts its doubles over what the program installs
// (SurchargeVoisin); a method whose function is not set goes to the program's own answer, or to the
// interface's default. Every test starts with an empty table.

#include "carts/services_cartouches.h"
#include "support/remise_a_zero.h"

#include <functional>

// An empty std::function tests false, and that alone sends a call on to the program. Each
// signature follows the interface's method, references included. A new method needs a field here
// and an override below that tests it; without the override the field is never called.
struct CrochetsCartouchesT {
    // The second argument is the caller's frequency variable: a function set here must write it
    // itself, since the program's own method is not run as well.
    std::function<int32_t(const QString&, int32_t&)> VerificationDureeSon;
    std::function<void(int, int16_t)> GestionEtatCartouche;
    std::function<void(int)> ArmeSansDemarrer;
    std::function<void(int)> AnalyseMorceauInRecorder;
    std::function<void(int, float, const QString&)> AfficheNiveauCartouche;
    std::function<void(int)> AfficheDureeDeJeuCartouche;
    std::function<void(int, int)> CouleurLabelSolo;
    std::function<void(int, int16_t)> GestionBtn;
    std::function<uint32_t(const QString&, uint32_t)> CouleurArtisteTitre;
    // The texts come by reference to the caller's object, so a test that looks at them after the
    // call keeps a copy, not the address.
    std::function<void(int, const TextesFace&)> AfficheFaceCartouche;
    std::function<void(int)> AffichePointeurs;
    std::function<void(int, bool)> AfficherSpectreSpecifique;
    std::function<void(int, bool, bool)> AfficheMarquesCartouche;
    std::function<void(int, const MarqueNote&)> MarqueNoteCartouche;
    std::function<void()> ActiveFenetrePrincipale;
    std::function<int(int)> TypeSortiePipeAudio;
    std::function<int32_t(int)> FrequencePipe;
    std::function<void(const QString&, int16_t)> SendUDPStatus;
    std::function<void(int, const QString&, int16_t)> GestionMaitreEsclave;
    std::function<void(const QString&, const QString&, const QString&)> MAJLigneListeMorceaux;
    std::function<QString()> CodeMorceauEnregistreur;
    std::function<void(const QString&)> AfficheChronoEnregistreur;
    std::function<void(const QString&)> AfficheTitreEnregistreur;
    std::function<bool(const QString&, QString&, QString&)> GetID3v1;
    std::function<bool(const QString&, QString&, QString&)> GetWMATags;
    std::function<void(int, int, QString&)> ConvertSonInit;
};

namespace detail_CrochetsCartouches {
// One table serves the whole test program, since the static of an inline function is shared by all
// the files that include this header. It is built at first use, so code run during static
// initialisation can reach it too.
inline CrochetsCartouchesT& Table() {
    static CrochetsCartouchesT table;
    return table;
}
// VoisinDuProgramme is asked again at each call that has no function set, so no address of a
// program neighbour is kept here that could go stale.
class MachineCartouchesCrochets final : public MachineCartouches {
public:
    int32_t VerificationDureeSon(const QString& fichier, int32_t& frequence) override {
        // f refers to the slot itself and not to a copy, so a function must not replace or empty
        // its own slot while it runs: that would destroy the captures it is using.
        if (const auto& f = Table().VerificationDureeSon) return f(fichier, frequence);
        return VoisinDuProgramme<MachineCartouches>().VerificationDureeSon(fichier, frequence);
    }
    void GestionEtatCartouche(int indexCartouche, int16_t etat) override {
        // With a function set, the program's method does not run at all, so its effects are
        // missing unless the function brings them about.
        if (const auto& f = Table().GestionEtatCartouche)
            f(indexCartouche, etat);
        else
            VoisinDuProgramme<MachineCartouches>().GestionEtatCartouche(indexCartouche, etat);
    }
    void ArmeSansDemarrer(int indexCartouche) override {
        if (const auto& f = Table().ArmeSansDemarrer)
            f(indexCartouche);
        else
            VoisinDuProgramme<MachineCartouches>().ArmeSansDemarrer(indexCartouche);
    }
    void AnalyseMorceauInRecorder(int recorder) override {
        if (const auto& f = Table().AnalyseMorceauInRecorder)
            f(recorder);
        else
            VoisinDuProgramme<MachineCartouches>().AnalyseMorceauInRecorder(recorder);
    }
};
// The static lives until the program ends, as SurchargeVoisin is handed its bare address. The
// other Double functions work the same way.
inline MachineCartouchesCrochets& DoubleMachineCartouches() {
    static MachineCartouchesCrochets d;
    return d;
}
// Each display call has its own slot, so one can be recorded while the others go on: with
// AfficheNiveauCartouche alone set, a level goes to the test and a GestionBtn call still goes to
// the program.
class MurCartouchesCrochets final : public MurCartouches {
public:
    void AfficheNiveauCartouche(int indexCartouche, float niveau, const QString& texte) override {
        if (const auto& f = Table().AfficheNiveauCartouche)
            f(indexCartouche, niveau, texte);
        else
            VoisinDuProgramme<MurCartouches>().AfficheNiveauCartouche(indexCartouche, niveau, texte);
    }
    void AfficheDureeDeJeuCartouche(int indexCartouche) override {
        if (const auto& f = Table().AfficheDureeDeJeuCartouche)
            f(indexCartouche);
        else
            VoisinDuProgramme<MurCartouches>().AfficheDureeDeJeuCartouche(indexCartouche);
    }
    void CouleurLabelSolo(int indexCartouche, int slotCouleur) override {
        if (const auto& f = Table().CouleurLabelSolo)
            f(indexCartouche, slotCouleur);
        else
            VoisinDuProgramme<MurCartouches>().CouleurLabelSolo(indexCartouche, slotCouleur);
    }
    void GestionBtn(int indexCartouche, int16_t code) override {
        if (const auto& f = Table().GestionBtn)
            f(indexCartouche, code);
        else
            VoisinDuProgramme<MurCartouches>().GestionBtn(indexCartouche, code);
    }
    uint32_t CouleurArtisteTitre(const QString& codeMorceau, uint32_t defaut) override {
        // The function's result is used as it is. To colour one song only, it returns defaut for
        // the others, as the program's method is not asked after it.
        if (const auto& f = Table().CouleurArtisteTitre) return f(codeMorceau, defaut);
        return VoisinDuProgramme<MurCartouches>().CouleurArtisteTitre(codeMorceau, defaut);
    }
    void AfficheFaceCartouche(int indexCartouche, const TextesFace& textes) override {
        if (const auto& f = Table().AfficheFaceCartouche)
            f(indexCartouche, textes);
        else
            VoisinDuProgramme<MurCartouches>().AfficheFaceCartouche(indexCartouche, textes);
    }
    void AffichePointeurs(int indexCartouche) override {
        if (const auto& f = Table().AffichePointeurs)
            f(indexCartouche);
        else
            VoisinDuProgramme<MurCartouches>().AffichePointeurs(indexCartouche);
    }
    void AfficherSpectreSpecifique(int indexCartouche, bool avecSpectre) override {
        if (const auto& f = Table().AfficherSpectreSpecifique)
            f(indexCartouche, avecSpectre);
        else
            VoisinDuProgramme<MurCartouches>().AfficherSpectreSpecifique(indexCartouche, avecSpectre);
    }
    void AfficheMarquesCartouche(int indexCartouche, bool loop, bool hook) override {
        if (const auto& f = Table().AfficheMarquesCartouche)
            f(indexCartouche, loop, hook);
        else
            VoisinDuProgramme<MurCartouches>().AfficheMarquesCartouche(indexCartouche, loop, hook);
    }
    void MarqueNoteCartouche(int indexCartouche, const MarqueNote& marque) override {
        if (const auto& f = Table().MarqueNoteCartouche)
            f(indexCartouche, marque);
        else
            VoisinDuProgramme<MurCartouches>().MarqueNoteCartouche(indexCartouche, marque);
    }
};
inline MurCartouchesCrochets& DoubleMurCartouches() {
    static MurCartouchesCrochets d;
    return d;
}
class FenetreCartouchesCrochets final : public FenetreCartouches {
public:
    void ActiveFenetrePrincipale() override {
        if (const auto& f = Table().ActiveFenetrePrincipale)
            f();
        else
            VoisinDuProgramme<FenetreCartouches>().ActiveFenetrePrincipale();
    }
};
inline FenetreCartouchesCrochets& DoubleFenetreCartouches() {
    static FenetreCartouchesCrochets d;
    return d;
}
// The two questions are answered apart: a test that sets only FrequencePipe still gets the output
// type from the program, so it sets both when the two answers must agree.
class AudioCartouchesCrochets final : public AudioCartouches {
public:
    int TypeSortiePipeAudio(int pipe) override {
        if (const auto& f = Table().TypeSortiePipeAudio) return f(pipe);
        return VoisinDuProgramme<AudioCartouches>().TypeSortiePipeAudio(pipe);
    }
    int32_t FrequencePipe(int pipe) override {
        if (const auto& f = Table().FrequencePipe) return f(pipe);
        return VoisinDuProgramme<AudioCartouches>().FrequencePipe(pipe);
    }
};
inline AudioCartouchesCrochets& DoubleAudioCartouches() {
    static AudioCartouchesCrochets d;
    return d;
}
class ReseauCartouchesCrochets final : public ReseauCartouches {
public:
    void SendUDPStatus(const QString& idCartouche, int16_t etat) override {
        if (const auto& f = Table().SendUDPStatus)
            f(idCartouche, etat);
        else
            VoisinDuProgramme<ReseauCartouches>().SendUDPStatus(idCartouche, etat);
    }
    void GestionMaitreEsclave(int indexCartouche, const QString& action, int16_t banque) override {
        if (const auto& f = Table().GestionMaitreEsclave)
            f(indexCartouche, action, banque);
        else
            VoisinDuProgramme<ReseauCartouches>().GestionMaitreEsclave(indexCartouche, action, banque);
    }
};
inline ReseauCartouchesCrochets& DoubleReseauCartouches() {
    static ReseauCartouchesCrochets d;
    return d;
}
class ListesCartouchesCrochets final : public ListesCartouches {
public:
    void MAJLigneListeMorceaux(const QString& codeMorceau, const QString& texteDuree,
                               const QString& titre) override {
        // Three texts of one type follow each other, so the compiler would not notice a swap: the
        // function takes the code, the duration and the title in that order.
        if (const auto& f = Table().MAJLigneListeMorceaux)
            f(codeMorceau, texteDuree, titre);
        else
            VoisinDuProgramme<ListesCartouches>().MAJLigneListeMorceaux(codeMorceau, texteDuree, titre);
    }
};
inline ListesCartouchesCrochets& DoubleListesCartouches() {
    static ListesCartouchesCrochets d;
    return d;
}
class EnregistreurCartouchesCrochets final : public EnregistreurCartouches {
public:
    QString CodeMorceauEnregistreur() override {
        // The presence of a function decides, not its answer: one that returns an empty code gives
        // the caller an empty code, with no second try at the program.
        if (const auto& f = Table().CodeMorceauEnregistreur) return f();
        return VoisinDuProgramme<EnregistreurCartouches>().CodeMorceauEnregistreur();
    }
    void AfficheChronoEnregistreur(const QString& texte) override {
        if (const auto& f = Table().AfficheChronoEnregistreur)
            f(texte);
        else
            VoisinDuProgramme<EnregistreurCartouches>().AfficheChronoEnregistreur(texte);
    }
    void AfficheTitreEnregistreur(const QString& titre) override {
        if (const auto& f = Table().AfficheTitreEnregistreur)
            f(titre);
        else
            VoisinDuProgramme<EnregistreurCartouches>().AfficheTitreEnregistreur(titre);
    }
};
inline EnregistreurCartouchesCrochets& DoubleEnregistreurCartouches() {
    static EnregistreurCartouchesCrochets d;
    return d;
}
class ConversionCartouchesCrochets final : public ConversionCartouches {
public:
    bool GetID3v1(const QString& fichier, QString& titre, QString& artiste) override {
        // A false from the function is final too, and titre and artiste keep what the caller had
        // in them unless the function wrote them.
        if (const auto& f = Table().GetID3v1) return f(fichier, titre, artiste);
        return VoisinDuProgramme<ConversionCartouches>().GetID3v1(fichier, titre, artiste);
    }
    bool GetWMATags(const QString& fichier, QString& titre, QString& artiste) override {
        if (const auto& f = Table().GetWMATags) return f(fichier, titre, artiste);
        return VoisinDuProgramme<ConversionCartouches>().GetWMATags(fichier, titre, artiste);
    }
    void ConvertSonInit(int indexCartouche, int pipe, QString& source) override {
        if (const auto& f = Table().ConvertSonInit)
            f(indexCartouche, pipe, source);
        else
            VoisinDuProgramme<ConversionCartouches>().ConvertSonInit(indexCartouche, pipe, source);
    }
};
inline ConversionCartouchesCrochets& DoubleConversionCartouches() {
    static ConversionCartouchesCrochets d;
    return d;
}
// Runs at each CrochetsCartouches() call with the same addresses, as the doubles are statics.
// Another interface would need a line here and two in RemetCrochetsCartouches().
inline void Installe() {
    SurchargeVoisin<MachineCartouches>(&DoubleMachineCartouches());
    SurchargeVoisin<MurCartouches>(&DoubleMurCartouches());
    SurchargeVoisin<FenetreCartouches>(&DoubleFenetreCartouches());
    SurchargeVoisin<AudioCartouches>(&DoubleAudioCartouches());
    SurchargeVoisin<ReseauCartouches>(&DoubleReseauCartouches());
    SurchargeVoisin<ListesCartouches>(&DoubleListesCartouches());
    SurchargeVoisin<EnregistreurCartouches>(&DoubleEnregistreurCartouches());
    SurchargeVoisin<ConversionCartouches>(&DoubleConversionCartouches());
}
// Registered once for the whole program, as the variable is inline. The function given empties the
// table and leaves the doubles alone; with no function set, they pass each call on. Emptying also
// drops functions that captured a finished test's local variables, which must not be called again.
inline const EnregistreRemise remise([] { Table() = CrochetsCartouchesT{}; });
} // namespace detail_CrochetsCartouches

// The table, its doubles put over what the program installs.
inline CrochetsCartouchesT& CrochetsCartouches() {
    // Installing comes with the access, so a test cannot fill the table through here and forget
    // the doubles. Once CrochetsCartouches().FrequencePipe holds a function that returns 48000, a
    // question about pipe 2 gets 48000 through AudioCartouchesCrochets.
    detail_CrochetsCartouches::Installe();
    return detail_CrochetsCartouches::Table();
}

// The table emptied, the doubles taken away and the defaults put back.
inline void RemetCrochetsCartouches() {
    detail_CrochetsCartouches::Table() = CrochetsCartouchesT{};
    // Two layers are cleared for each interface: the double put over the program's neighbour, then
    // what the program itself installed. Clearing the first alone would bring the program's
    // neighbour back, not the default. A test that needs that neighbour afterwards has to install
    // it again.
    SurchargeVoisin<MachineCartouches>(nullptr);
    InstalleVoisin<MachineCartouches>(nullptr);
    SurchargeVoisin<MurCartouches>(nullptr);
    InstalleVoisin<MurCartouches>(nullptr);
    SurchargeVoisin<FenetreCartouches>(nullptr);
    InstalleVoisin<FenetreCartouches>(nullptr);
    SurchargeVoisin<AudioCartouches>(nullptr);
    InstalleVoisin<AudioCartouches>(nullptr);
    SurchargeVoisin<ReseauCartouches>(nullptr);
    InstalleVoisin<ReseauCartouches>(nullptr);
    SurchargeVoisin<ListesCartouches>(nullptr);
    InstalleVoisin<ListesCartouches>(nullptr);
    SurchargeVoisin<EnregistreurCartouches>(nullptr);
    InstalleVoisin<EnregistreurCartouches>(nullptr);
    SurchargeVoisin<ConversionCartouches>(nullptr);
    InstalleVoisin<ConversionCartouches>(nullptr);
}
