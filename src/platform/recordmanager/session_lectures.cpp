#include "platform/recordmanager/session_rm.h"

#include <algorithm>
#include <cstring>

bool CleValide(const Curseur& c, int numeroCle) {
    return numeroCle >= 0 && numeroCle < static_cast<int>(c.fichier->Cles().size());
}

void RendCle(const CleRM& cle, const uint8_t* image, ArgumentsRM& a) {
    if (!a.cle || a.longueurCle <= 0) return;
    std::string valeur;
    ValeurStockee(cle, image, valeur);
    std::memcpy(a.cle, valeur.data(), std::min<size_t>(valeur.size(), static_cast<size_t>(a.longueurCle)));
}

namespace {

// The cursor stands at the row's place in the key's order without holding it, as after a delete: next
// and previous go on from there.
void PlaceApres(Curseur& c, sqlite3_stmt* s, int numeroCle) {
    c.etat = Curseur::Etat::ApresSuppression;
    c.cle = numeroCle;
    c.id = sqlite3_column_int64(s, 0);
    c.valeur.assign(static_cast<const char*>(sqlite3_column_blob(s, 3)),
                    static_cast<size_t>(sqlite3_column_bytes(s, 3)));
    c.rang = sqlite3_column_int64(s, 4);
}

} // namespace

int16_t PrendLigne(Curseur& c, ArgumentsRM& a, sqlite3_stmt* s, int numeroCle, int16_t siAucun) {
    return PrendRangee(c, a, s, sqlite3_step(s), numeroCle, siAucun);
}

int16_t PrendRangee(Curseur& c, ArgumentsRM& a, sqlite3_stmt* s, int rc, int numeroCle, int16_t siAucun) {
    if (rc == SQLITE_DONE) return siAucun;
    if (rc != SQLITE_ROW) return StatutSqlite(rc, false);
    if (c.fichier->EnregistrementAbime(s)) return StatutRM::ErreurEntreeSortie;
    const auto* image = static_cast<const uint8_t*>(sqlite3_column_blob(s, 2));
    const int32_t longueur = sqlite3_column_bytes(s, 2);
    c.etat = Curseur::Etat::SurEnregistrement;
    c.cle = numeroCle;
    c.id = sqlite3_column_int64(s, 0);
    c.version = sqlite3_column_int64(s, 1);
    c.valeur.assign(static_cast<const char*>(sqlite3_column_blob(s, 3)),
                    static_cast<size_t>(sqlite3_column_bytes(s, 3)));
    c.rang = sqlite3_column_int64(s, 4);
    const int32_t offert = a.donnees ? std::max(a.longueurDonnees, 0) : 0;
    if (offert > 0) std::memcpy(a.donnees, image, static_cast<size_t>(std::min(offert, longueur)));
    a.longueurDonnees = longueur;
    RendCle(c.fichier->Cles()[static_cast<size_t>(numeroCle)], image, a);
    return offert < longueur ? StatutRM::TamponDonneesTropCourt : StatutRM::Succes;
}

int16_t ClientRM::Session::Lit(Curseur& c, ArgumentsRM& a, LectureSql lecture, int16_t siAucun) {
    if (!CleValide(c, a.numeroCle)) return StatutRM::NumeroCleInvalide;
    c.fichier->ArreteFlux();
    c.fichier->OuvreLecture();
    int16_t statut = StatutRM::Succes;
    sqlite3_stmt* s = c.fichier->Lecture(lecture, a.numeroCle, statut);
    if (!s) return statut;
    Remise remise(s);
    std::string cherche;
    if (lecture != LectureSql::Premiere && lecture != LectureSql::Derniere) {
        ValeurCherchee(c.fichier->Cles()[static_cast<size_t>(a.numeroCle)], a.cle, a.longueurCle, cherche);
        sqlite3_bind_blob(s, 1, cherche.data(), static_cast<int>(cherche.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(s);
    // A walk that would start on a damaged record starts at the next whole one in its direction; the
    // record asked for by its key or position is refused (PrendRangee).
    if (rc == SQLITE_ROW && lecture != LectureSql::Egale && lecture != LectureSql::ParPosition &&
        c.fichier->EnregistrementAbime(s)) {
        PlaceApres(c, s, a.numeroCle);
        const int16_t statut = Voisin(c, a, !Descendante(lecture));
        return statut == StatutRM::FinDeFichier ? siAucun : statut;
    }
    return PrendRangee(c, a, s, rc, a.numeroCle, siAucun);
}

int16_t ClientRM::Session::Voisin(Curseur& c, ArgumentsRM& a, bool suivant) {
    if (c.etat == Curseur::Etat::SansPosition) return StatutRM::PositionInvalide;
    if (a.numeroCle != c.cle) return StatutRM::NumeroCleChange;
    FichierSqlite& f = *c.fichier;
    FichierSqlite::Flux& flux = f.FluxCourant();
    // The statement left stepping by this cursor's last get next goes on from where it stands.
    const bool enCours = flux.s && flux.curseur == c.controle && flux.cle == c.cle &&
                         flux.suivant == suivant && c.etat == Curseur::Etat::SurEnregistrement;
    if (!enCours) {
        f.ArreteFlux();
        f.OuvreLecture();
        int16_t statut = StatutRM::Succes;
        sqlite3_stmt* s = f.LectureFlux(suivant, c.cle, statut);
        if (!s) return statut;
        // Copied: the statement outlives this call.
        sqlite3_bind_blob(s, 1, c.valeur.data(), static_cast<int>(c.valeur.size()), SQLITE_TRANSIENT);
        if (f.Cles()[static_cast<size_t>(c.cle)].doublons) sqlite3_bind_int64(s, 2, c.rang);
        flux = FichierSqlite::Flux{c.controle, c.cle, suivant, s};
    }
    sqlite3_stmt* s = flux.s;
    int rc = sqlite3_step(s);
    while (rc == SQLITE_ROW && f.EnregistrementAbime(s))
        rc = sqlite3_step(s);
    const int16_t statut = PrendRangee(c, a, s, rc, c.cle, StatutRM::FinDeFichier);
    if (rc != SQLITE_ROW) f.ArreteFlux();
    return statut;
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
    c.fichier->ArreteFlux();
    c.fichier->OuvreLecture();
    uint32_t position = 0;
    for (int i = 0; i < 4; ++i)
        position |= static_cast<uint32_t>(static_cast<uint8_t>(a.donnees[i])) << (8 * i);
    int16_t statut = StatutRM::Succes;
    sqlite3_stmt* s = c.fichier->Lecture(LectureSql::ParPosition, a.numeroCle, statut);
    if (!s) return statut;
    Remise remise(s);
    sqlite3_bind_int64(s, 1, position);
    return PrendLigne(c, a, s, a.numeroCle, StatutRM::AdresseEnregistrementInvalide);
}
