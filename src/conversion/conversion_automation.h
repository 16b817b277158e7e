#pragma once
// The conversions through the converter's automation form (conversion/automation.h): the main
// window's Layer II conversion of an import or a recording, and the move of what the converter
// produced (the target's folder and the source's name) onto the wanted target.

#include "foundation/erreurs.h"

#include <QString>
#include <cstdint>
#include <memory>

class ConvertisseurAutomation;

namespace ConversionAutomation {
// Converts source into Layer II at frequence Hz in cible's folder; the codec values are written to the
// registry first (none when the key cannot be written, the conversion going on). When the converter
// reports no error, cible comes back naming the produced file; its errors are logged between dashed
// lines (also to the incident list) and cible is left as it was. attendre is not used: the call
// returns once the conversion has ended. True when the converter ended without error.
bool ConvertSonV09(int32_t frequence, const QString& source, QString& cible, bool attendre);
} // namespace ConversionAutomation

// Moves the produced file onto the target, each step logged; etiquette tags the copy line (" /B" for an
// import, " /E" for an export); signaleCopie logs a failed copy. True when the target now holds it
// and the produced file is gone.
bool DeplaceProduitConverti(const QString& produit, const QString& cible, const QString& etiquette,
                            bool signaleCopie);

// The automation server's failures told apart: a message for a lost server or a missing module, a
// report for a path error; true when the conversion must stop there.
bool TraiteErreurAutomation(int32_t numero, const QString& description, const QString& procedure);

// The steps of an automation conversion: a failure told apart stops them (the later ones do nothing),
// any other is reported under the procedure and the next step goes on.
class EtapesAutomation {
public:
    explicit EtapesAutomation(Procedure& p) : p_(p) {}
    template <class F> void operator()(int32_t ligne, F&& travail) {
        if (arret_) return;
        if (const auto e = Essaie(std::forward<F>(travail))) {
            if (TraiteErreurAutomation(e->Numero(), e->Description(), p_.Nom()))
                arret_ = true;
            else
                p_.Signale(ligne, *e);
        }
    }
    bool Arret() const { return arret_; }

private:
    Procedure& p_;
    bool arret_ = false;
};

// The Layer II codec values, in their order; none when the key cannot be written (false).
bool EcritCodecsMp2(int32_t debit, int32_t frequence);

// The converter's own window takes the focus while it converts; it goes back here: to the settings
// window when parSetup and that window is shown (not when it is minimised), else to the main window
// when it is shown and not minimised.
void RendFocusApresConversion(bool parSetup);

// The converter object made ready: no normalising, no tags, sources kept, the output into the folder
// (with its closing ""), the source added.
std::unique_ptr<ConvertisseurAutomation> PrepareConvertisseur(const QString& dossier, const QString& source);
