#include "platform/recordmanager/session_rm.h"

namespace {

// The record image as ?1 and the sorted value of each of its keys from ?2 on; the image and the
// strings must outlive the step.
void LieEnregistrement(sqlite3_stmt* s, const FichierSqlite& f, const uint8_t* image,
                       std::vector<std::string>& valeurs) {
    sqlite3_bind_blob(s, 1, image, f.LongueurEnregistrement(), SQLITE_STATIC);
    const auto& cles = f.Cles();
    valeurs.resize(cles.size());
    for (size_t n = 0; n < cles.size(); ++n) {
        ValeurTriee(cles[n], image, valeurs[n]);
        sqlite3_bind_blob(s, static_cast<int>(n) + 2, valeurs[n].data(), static_cast<int>(valeurs[n].size()),
                          SQLITE_STATIC);
    }
}

// The image of an insert or update: the record length taken from the caller's data.
const uint8_t* Image(const Curseur& c, const ArgumentsRM& a) {
    if (!a.donnees || a.longueurDonnees < c.fichier->LongueurEnregistrement()) return nullptr;
    return reinterpret_cast<const uint8_t*>(a.donnees);
}

// Runs a write to its end and takes the row it returns. Only a write stepped to its end commits
// through SQLite's own path, which reports a failed commit and checkpoints the log as it grows.
int Acheve(sqlite3_stmt* s, std::vector<int64_t>& retour) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            retour.push_back(sqlite3_column_int64(s, i));
        rc = sqlite3_step(s);
    }
    return rc;
}

} // namespace

int16_t ClientRM::Session::Insere(Curseur& c, ArgumentsRM& a) {
    if (!CleValide(c, a.numeroCle)) return StatutRM::NumeroCleInvalide;
    const uint8_t* image = Image(c, a);
    if (!image) return StatutRM::TamponDonneesTropCourt;
    int16_t statut = RejointTransaction(*c.fichier);
    sqlite3_stmt* s = statut ? nullptr : c.fichier->Insertion(statut);
    if (!s) return statut;
    Remise remise(s);
    std::vector<std::string> valeurs;
    LieEnregistrement(s, *c.fichier, image, valeurs);
    std::vector<int64_t> retour; // id, then each key's duplicate rank
    const int rc = Acheve(s, retour);
    if (rc != SQLITE_DONE) return StatutSqlite(rc, false);
    if (retour.size() != valeurs.size() + 1) return StatutRM::ErreurEntreeSortie;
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
    int16_t statut = RejointTransaction(*c.fichier);
    sqlite3_stmt* s = statut ? nullptr : c.fichier->MiseAJour(statut);
    if (!s) return statut;
    Remise remise(s);
    const auto& cles = c.fichier->Cles();
    std::vector<std::string> valeurs;
    LieEnregistrement(s, *c.fichier, image, valeurs);
    const int n = static_cast<int>(cles.size());
    sqlite3_bind_int64(s, n + 2, c.id);
    sqlite3_bind_int64(s, n + 3, c.version);
    std::vector<int64_t> retour; // new version, then each key's duplicate rank
    const int rc = Acheve(s, retour);
    if (rc != SQLITE_DONE) return StatutSqlite(rc, false);
    if (retour.empty()) return StatutRM::Conflit; // changed or deleted by another since it was read
    if (retour.size() != valeurs.size() + 1) return StatutRM::ErreurEntreeSortie;
    c.version = retour[0];
    c.valeur = valeurs[static_cast<size_t>(c.cle)];
    c.rang = retour[static_cast<size_t>(1 + c.cle)];
    RendCle(cles[static_cast<size_t>(c.cle)], image, a);
    return StatutRM::Succes;
}

int16_t ClientRM::Session::Supprime(Curseur& c) {
    if (c.etat != Curseur::Etat::SurEnregistrement) return StatutRM::PositionInvalide;
    int16_t statut = RejointTransaction(*c.fichier);
    sqlite3_stmt* s = statut ? nullptr : c.fichier->Suppression(statut);
    if (!s) return statut;
    Remise remise(s);
    sqlite3_bind_int64(s, 1, c.id);
    sqlite3_bind_int64(s, 2, c.version);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return StatutSqlite(rc, false);
    if (sqlite3_changes(c.fichier->Base()) == 0) return StatutRM::Conflit;
    // The place in the key's order stays, so that next and previous go on from the deleted record.
    c.etat = Curseur::Etat::ApresSuppression;
    return StatutRM::Succes;
}
