/*
 * Shared part of an open file, whatever back-end holds it: it accepts a description with its keys,
 * and detects records of the wrong size.
 */
#include "platform/recordmanager/fichier_rm.h"

#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/statuts_rm.h"

// A refused description leaves the previous description and keys untouched, so the two stay in
// step.
bool FichierRM::PrendDescription(const DescriptionFichierRM& description) {
    if (VerifieDescription(description) != StatutRM::Succes) return false;
    description_ = description;
    cles_ = ClesDe(description_);
    return true;
}

bool FichierRM::EnregistrementAbime(const LigneRM& ligne) {
    const auto longueur = static_cast<int64_t>(ligne.image.size());
    if (longueur == LongueurEnregistrement()) return false;
    // insert reports true only for an id not yet in the set, so repeated reads log it once.
    if (abimesSignales_.insert(ligne.id).second)
        JournalDuRM().Ecrit(
            QStringLiteral("Record manager: file %1: record %2 is %3 bytes long instead of %4, passed over")
                .arg(nom_)
                .arg(ligne.id)
                .arg(longueur)
                .arg(LongueurEnregistrement()));
    return true;
}
