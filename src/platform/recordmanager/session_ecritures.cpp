#include "platform/recordmanager/session_rm.h"

namespace {

// The image of an insert or update: the record length taken from the caller's data.
const uint8_t* Image(const Curseur& c, const ArgumentsRM& a) {
    if (!a.donnees || a.longueurDonnees < c.fichier->LongueurEnregistrement()) return nullptr;
    return reinterpret_cast<const uint8_t*>(a.donnees);
}

// The sorted value of each key of the image.
std::vector<std::string> Valeurs(const FichierRM& f, const uint8_t* image) {
    std::vector<std::string> valeurs(f.Cles().size());
    for (size_t n = 0; n < valeurs.size(); ++n)
        ValeurTriee(f.Cles()[n], image, valeurs[n]);
    return valeurs;
}

} // namespace

int16_t ClientRM::Session::Insere(Curseur& c, ArgumentsRM& a) {
    if (!CleValide(c, a.numeroCle)) return StatutRM::NumeroCleInvalide;
    const uint8_t* image = Image(c, a);
    if (!image) return StatutRM::TamponDonneesTropCourt;
    if (const int16_t s = RejointTransaction(*c.fichier)) return s;
    const std::vector<std::string> valeurs = Valeurs(*c.fichier, image);
    RetourEcritureRM retour; // id, then each key's duplicate rank
    if (const int16_t s = c.fichier->Insere(image, valeurs, retour)) return s;
    c.etat = Curseur::Etat::SurEnregistrement;
    c.cle = a.numeroCle;
    c.id = retour[0];
    c.version = 1;
    c.valeur = valeurs[static_cast<size_t>(a.numeroCle)];
    c.rang = retour[static_cast<size_t>(1 + a.numeroCle)];
    RendCle(c.fichier->Cles()[static_cast<size_t>(a.numeroCle)], image, a);
    return StatutRM::Succes;
}

int16_t ClientRM::Session::MetAJour(Curseur& c, ArgumentsRM& a) {
    if (c.etat != Curseur::Etat::SurEnregistrement) return StatutRM::PositionInvalide;
    if (a.numeroCle != c.cle) return StatutRM::NumeroCleChange;
    const uint8_t* image = Image(c, a);
    if (!image) return StatutRM::TamponDonneesTropCourt;
    if (const int16_t s = RejointTransaction(*c.fichier)) return s;
    const std::vector<std::string> valeurs = Valeurs(*c.fichier, image);
    RetourEcritureRM retour; // new version, then each key's duplicate rank
    if (const int16_t s = c.fichier->MetAJour(image, valeurs, c.id, c.version, retour)) return s;
    if (retour.empty()) return StatutRM::Conflit; // changed or deleted by another since it was read
    c.version = retour[0];
    c.valeur = valeurs[static_cast<size_t>(c.cle)];
    c.rang = retour[static_cast<size_t>(1 + c.cle)];
    RendCle(c.fichier->Cles()[static_cast<size_t>(c.cle)], image, a);
    return StatutRM::Succes;
}

int16_t ClientRM::Session::Supprime(Curseur& c) {
    if (c.etat != Curseur::Etat::SurEnregistrement) return StatutRM::PositionInvalide;
    if (const int16_t s = RejointTransaction(*c.fichier)) return s;
    bool supprime = false;
    if (const int16_t s = c.fichier->Supprime(c.id, c.version, supprime)) return s;
    if (!supprime) return StatutRM::Conflit;
    // The place in the key's order stays, so that next and previous go on from the deleted record.
    c.etat = Curseur::Etat::ApresSuppression;
    return StatutRM::Succes;
}
