/*
 * Reads records for a client's session, moving the cursor and filling the caller's buffers. Lit
 * searches by key, Voisin steps from the cursor's place, and Directe goes back to an id that
 * Position gave out; a read that succeeds ends in Prend. The row passes between them in the
 * session's shared `ligne`, which the next read of the file overwrites, so it must be used or
 * copied before then. Steps start from the key value and rank kept in the cursor, not from the
 * record, and so still work once it is deleted.
 */
#include "platform/recordmanager/session_rm.h"

#include <algorithm>
#include <cstring>

// To be checked before a key number is cast to an index, since a negative one would become huge.
// With three keys, 0 to 2 pass.
bool CleValide(const Curseur& c, int numeroCle) {
    return numeroCle >= 0 && numeroCle < static_cast<int>(c.fichier->Cles().size());
}

void RendCle(const CleRM& cle, const uint8_t* image, ArgumentsRM& a) {
    if (!a.cle || a.longueurCle <= 0) return;
    // Each segment straight into the caller's buffer, cut at its end: a call per record, no room made.
    for (const auto& m : cle.morceaux) {
        if (m.debutCle >= a.longueurCle) continue;
        // A segment of 6 bytes at offset 4 of a 7-byte buffer is cut to 3; bytes outside the
        // segments are left as the caller had them.
        const int32_t n = std::min(m.longueur, a.longueurCle - m.debutCle);
        std::memcpy(a.cle + m.debutCle, image + m.debutEnregistrement, static_cast<size_t>(n));
    }
}

namespace {

// The cursor stands at the row's place in the key's order without holding it, as after a delete: next
// and previous go on from there.
void PlaceApres(Curseur& c, const LigneRM& ligne, int numeroCle) {
    // The version is not set: update, delete and Position refuse this state, so none of them can
    // act on the record passed over.
    c.etat = Curseur::Etat::ApresSuppression;
    c.cle = numeroCle;
    c.id = ligne.id;
    c.valeur = ligne.valeur;
    c.rang = ligne.rang;
}

} // namespace

int16_t ClientRM::Session::Prend(Curseur& c, ArgumentsRM& a, int numeroCle) {
    // Tested before the cursor or a buffer is touched, so that a refused record changes neither.
    if (c.fichier->EnregistrementAbime(ligne)) return StatutRM::ErreurEntreeSortie;
    const auto* image = reinterpret_cast<const uint8_t*>(ligne.image.data());
    const auto longueur = static_cast<int32_t>(ligne.image.size());
    c.etat = Curseur::Etat::SurEnregistrement;
    c.cle = numeroCle;
    c.id = ligne.id;
    c.version = ligne.version;
    c.valeur = ligne.valeur;
    c.rang = ligne.rang;
    // A null buffer or a negative length counts as no room.
    const int32_t offert = a.donnees ? std::max(a.longueurDonnees, 0) : 0;
    if (offert > 0) std::memcpy(a.donnees, image, static_cast<size_t>(std::min(offert, longueur)));
    a.longueurDonnees = longueur;
    RendCle(c.fichier->Cles()[static_cast<size_t>(numeroCle)], image, a);
    // A 100-byte record read into 60 bytes gives its first 60, the length 100 and the too-short
    // status, with the cursor on the record all the same.
    return offert < longueur ? StatutRM::TamponDonneesTropCourt : StatutRM::Succes;
}

// `siAucun` is the status given when no record answers the search, which lets each operation have
// its own.
int16_t ClientRM::Session::Lit(Curseur& c, ArgumentsRM& a, LectureSql lecture, int16_t siAucun) {
    if (!CleValide(c, a.numeroCle)) return StatutRM::NumeroCleInvalide;
    std::string cherche;
    // First and last seek no value, so the caller's key buffer is not read for them.
    if (lecture != LectureSql::Premiere && lecture != LectureSql::Derniere)
        ValeurCherchee(c.fichier->Cles()[static_cast<size_t>(a.numeroCle)], a.cle, a.longueurCle, cherche);
    const int16_t statut = c.fichier->Cherche(lecture, a.numeroCle, cherche, ligne, c.controle);
    if (statut == StatutRM::FinDeFichier) return siAucun;
    if (statut != StatutRM::Succes) return statut;
    // A walk that would start on a damaged record starts at the next whole one in its direction; the
    // record asked for by its key is refused (Prend).
    if (lecture != LectureSql::Egale && c.fichier->EnregistrementAbime(ligne)) {
        PlaceApres(c, ligne, a.numeroCle);
        // The place just set satisfies Voisin's checks on position and key. A search downwards,
        // such as Derniere, goes on to the previous record, the others to the next.
        const int16_t suite = Voisin(c, a, !Descendante(lecture));
        return suite == StatutRM::FinDeFichier ? siAucun : suite;
    }
    return Prend(c, a, a.numeroCle);
}

int16_t ClientRM::Session::Voisin(Curseur& c, ArgumentsRM& a, bool suivant) {
    if (c.etat == Curseur::Etat::SansPosition) return StatutRM::PositionInvalide;
    if (a.numeroCle != c.cle) return StatutRM::NumeroCleChange;
    // Works on a copy of the place: if the walk ends or fails, the cursor is still where it was.
    PlaceRM place{c.controle, c.cle, &c.valeur, c.rang};
    int16_t statut = c.fichier->Voisin(place, suivant, ligne);
    // Damaged records are passed over; the cursor moves only to a whole one.
    std::string passe;
    while (statut == StatutRM::Succes && c.fichier->EnregistrementAbime(ligne)) {
        // Copied because `ligne` is refilled by the next step while the place still points at the
        // value to start from.
        passe = ligne.valeur;
        place.valeur = &passe;
        place.rang = ligne.rang;
        statut = c.fichier->Voisin(place, suivant, ligne);
    }
    if (statut != StatutRM::Succes) return statut;
    return Prend(c, a, c.cle);
}

int16_t ClientRM::Session::Position(Curseur& c, ArgumentsRM& a) {
    if (c.etat != Curseur::Etat::SurEnregistrement) return StatutRM::PositionInvalide;
    if (!a.donnees || a.longueurDonnees < 4) return StatutRM::TamponDonneesTropCourt;
    const auto position = static_cast<uint32_t>(c.id);
    for (int i = 0; i < 4; ++i)
        a.donnees[i] = static_cast<char>((position >> (8 * i)) & 0xFF);
    a.longueurDonnees = 4;
    return StatutRM::Succes;
}

int16_t ClientRM::Session::Directe(Curseur& c, ArgumentsRM& a) {
    if (!CleValide(c, a.numeroCle)) return StatutRM::NumeroCleInvalide;
    if (!a.donnees || a.longueurDonnees < 4) return StatutRM::TamponDonneesTropCourt;
    uint32_t position = 0;
    // Taken out before the read, which writes the record over these same bytes. The cast to
    // uint8_t keeps a byte above 127 from spreading its sign into the higher bits.
    for (int i = 0; i < 4; ++i)
        position |= static_cast<uint32_t>(static_cast<uint8_t>(a.donnees[i])) << (8 * i);
    const int16_t statut = c.fichier->ParPosition(position, a.numeroCle, ligne);
    if (statut == StatutRM::FinDeFichier) return StatutRM::AdresseEnregistrementInvalide;
    if (statut != StatutRM::Succes) return statut;
    // The cursor now stands on the key asked for, which may differ from the one it followed
    // before; next and previous go on along it.
    return Prend(c, a, a.numeroCle);
}
