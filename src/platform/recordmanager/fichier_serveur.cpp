#include "platform/recordmanager/fichier_serveur.h"

#include "platform/recordmanager/journal_rm.h"
#include "platform/recordmanager/statuts_rm.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace {

// Rows of a batch: a first get next reads a few (a caller often wants only the records of one value),
// a walk that goes on reads more each time.
constexpr int64_t kPremierLot = 16;
constexpr int64_t kLotMax = 2048;
// The first part of a get equal's announced values (each next part twice the last), and how many parts
// a file keeps at once: a listing's values of a whole batch make seven.
constexpr size_t kPremiereAnnonce = 32;
constexpr size_t kAnnoncesMax = 16;
// A walk that reached batches of this size is a long one: its next batch is asked for ahead. A short
// one (a search that lists its first rows) is not worth a batch it will not read.
constexpr int64_t kLotDevance = 256;
constexpr size_t kPlagesMax = 64;

// The layout of a file's table and its indexes, as the server's catalogue tells it: one row a column
// ('c', its number, name, type), one a unique valid index ('i', 0, its columns), one for the ranks'
// sequence ('s').
const std::string kTexteStructure =
    "SELECT 'c', a.attnum::int, a.attname::text, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
    "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped "
    "UNION ALL SELECT 'i', 0, array_to_string(ARRAY(SELECT a.attname FROM unnest(i.indkey::int2[]) WITH "
    "ORDINALITY AS u(n, o) JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = u.n ORDER BY u.o), "
    "','), '' FROM pg_index i WHERE i.indrelid = to_regclass($1) AND i.indisunique AND i.indisvalid AND "
    "i.indpred IS NULL AND i.indexprs IS NULL "
    "UNION ALL SELECT 's', 0, '', '' WHERE to_regclass($2) IS NOT NULL "
    "UNION ALL SELECT 't', 0, '', '' FROM pg_trigger t WHERE t.tgrelid = to_regclass($1) AND t.tgname = "
    "'rm_changed' AND t.tgenabled <> 'D' ORDER BY 1, 2";

// The writes of this program's clients on each file of a server, by connection string and table: a
// client's rows read ahead are read again once another client of the program wrote there, which its
// notices would tell too, but only some time after.
std::shared_ptr<uint64_t> EcrituresLocales(const std::string& connexion, const std::string& table) {
    static std::map<std::string, std::shared_ptr<uint64_t>> compteurs;
    auto& compteur = compteurs[connexion + '\n' + table];
    if (!compteur) compteur = std::make_shared<uint64_t>(0);
    return compteur;
}

std::string Texte(const PGresult* r, int ligne, int colonne) {
    return {PQgetvalue(r, ligne, colonne), static_cast<size_t>(PQgetlength(r, ligne, colonne))};
}

} // namespace

int16_t TablePresente(ConnexionServeur& connexion, const std::string& table) {
    ParametresPg p;
    p.Texte(table);
    ResultatPg r;
    if (const int16_t s =
            connexion.Execute("SELECT 1 WHERE to_regclass($1) IS NOT NULL", p, r, true, false, 0))
        return s;
    return PQntuples(r.get()) > 0 ? StatutRM::Succes : StatutRM::FichierIntrouvable;
}

std::vector<std::pair<std::string, std::string>> ColonnesServeur(const std::vector<CleRM>& cles) {
    std::vector<std::pair<std::string, std::string>> colonnes{
        {"id", "bigint"}, {"ver", "bigint"}, {"img", "bytea"}};
    for (int n = 0; n < static_cast<int>(cles.size()); ++n) {
        colonnes.emplace_back(ColonneCle(n), "bytea");
        if (cles[static_cast<size_t>(n)].doublons) colonnes.emplace_back(ColonneRang(n), "bigint");
    }
    return colonnes;
}

std::vector<std::string> IndexServeur(const std::vector<CleRM>& cles) {
    // A duplicate's rank is drawn from the file's sequence: with its value it is unique, and the walk's
    // keyset position holds one record.
    std::vector<std::string> index{"id"};
    for (int n = 0; n < static_cast<int>(cles.size()); ++n)
        index.push_back(cles[static_cast<size_t>(n)].doublons ? ColonneCle(n) + "," + ColonneRang(n)
                                                              : ColonneCle(n));
    return index;
}

NomsServeur NomsDe(const ConnexionServeur& connexion, const LieuServeur& lieu) {
    NomsServeur noms;
    noms.schema = connexion.Identifiant(lieu.schema);
    noms.table = noms.schema + "." + connexion.Identifiant(lieu.nom);
    noms.sequence = noms.schema + "." + connexion.Identifiant(lieu.nom + ".rang");
    return noms;
}

int16_t FichierServeur::Ouvre(ConnexionServeur& connexion, const LieuServeur& lieu, const QString& nom,
                              std::unique_ptr<FichierServeur>& sortie) {
    if (lieu.nom.empty()) return StatutRM::NomFichierInvalide;
    if (const int16_t s = connexion.Pret()) return s;
    std::unique_ptr<FichierServeur> f(new FichierServeur(connexion, nom));
    const NomsServeur noms = NomsDe(connexion, lieu);
    if (noms.schema.empty()) return StatutRM::ConnexionPerdue;
    f->dialecte_ = {true, noms.table, connexion.Litteral(noms.sequence)};
    f->sequence_ = noms.sequence;
    f->verrou_ = "LOCK TABLE " + noms.table + " IN ROW EXCLUSIVE MODE";
    std::string motif;
    int16_t statut = f->ChargeDescription(noms.schema, lieu.nom, motif);
    if (statut == StatutRM::FichierIntrouvable && TablePresente(connexion, noms.table) == StatutRM::Succes) {
        motif = "not a record-manager file (a table of another program, without a description)";
        statut = StatutRM::PasUnFichierRM;
    }
    if (statut == StatutRM::Succes) statut = f->VerifieTable(motif);
    if (statut == StatutRM::Succes) {
        f->canal_ = lieu.schema;
        f->tableAvis_ = lieu.nom;
        f->ecrituresLocales_ = EcrituresLocales(connexion.Chaine(), noms.table);
        if (f->surveille_) {
            connexion.Ecoute(lieu.schema);
        } else {
            // Once for the folder: its files were all made alike.
            static std::set<std::string> signales;
            if (signales.insert(connexion.Chaine() + '\n' + noms.schema).second)
                JournalDuRM().Ecrit(
                    QStringLiteral(
                        "Record manager: the files of schema %1 on the catalogue server (%2) send no "
                        "change notices (%3 has no rm_changed trigger): what they read is read "
                        "again after every pause; zq3_cree_base --serveur adds the triggers")
                        .arg(QString::fromStdString(lieu.schema), connexion.Serveur(), nom));
        }
        sortie = std::move(f);
        return statut;
    }
    // A file the folder does not hold, a busy file or a server away is the caller's to handle; any
    // other refusal is a file an engineer must look at.
    const bool reseau = statut == StatutRM::ServeurInjoignable || statut == StatutRM::ConnexionPerdue;
    if (statut != StatutRM::FichierIntrouvable && statut != StatutRM::FichierOccupe &&
        statut != StatutRM::EnregistrementOccupe && !reseau) {
        if (motif.empty())
            motif = statut == StatutRM::AccesRefuse ? "the server denies this role access to its tables"
                                                    : "the server could not read it";
        JournalDuRM().Ecrit(QStringLiteral("Record manager: file %1 refused (status %2): %3")
                                .arg(nom)
                                .arg(statut)
                                .arg(QString::fromStdString(motif)));
    }
    return statut;
}

int16_t FichierServeur::ChargeDescription(const std::string& schema, const std::string& nom,
                                          std::string& motif) {
    const std::string texte =
        "SELECT f.record_length, f.page_size, f.layout, s.position, s.length, s.flags FROM " + schema +
        ".rm_file f LEFT JOIN " + schema +
        ".rm_segment s ON s.name = f.name WHERE f.name = $1 ORDER BY s.slot";
    ParametresPg p;
    p.Texte(nom);
    ResultatPg r;
    if (const int16_t s = connexion_.Execute(texte, p, r, true, false, 0)) return s;
    if (PQntuples(r.get()) == 0) return StatutRM::FichierIntrouvable;
    if (std::stoi(Texte(r.get(), 0, 2)) != kVersionFormatServeur) {
        motif = "layout version " + Texte(r.get(), 0, 2) + ", this program reads version " +
                std::to_string(kVersionFormatServeur);
        return StatutRM::PasUnFichierRM;
    }
    DescriptionFichierRM d;
    d.longueurEnregistrement = std::stoi(Texte(r.get(), 0, 0));
    d.taillePage = std::stoi(Texte(r.get(), 0, 1));
    for (int i = 0; i < PQntuples(r.get()); ++i)
        if (!PQgetisnull(r.get(), i, 3))
            d.segments.push_back({std::stoi(Texte(r.get(), i, 3)), std::stoi(Texte(r.get(), i, 4)),
                                  std::stoi(Texte(r.get(), i, 5))});
    if (!PrendDescription(d)) {
        motif = "its description (record length, page size, key segments) is missing or invalid";
        return StatutRM::PasUnFichierRM;
    }
    lectures_.resize(cles_.size());
    textesLots_.resize(cles_.size());
    return StatutRM::Succes;
}

int16_t FichierServeur::VerifieTable(std::string& motif) {
    ParametresPg p;
    p.Texte(dialecte_.table);
    p.Texte(sequence_);
    ResultatPg r;
    if (const int16_t s = connexion_.Execute(kTexteStructure, p, r, true, false, 0)) return s;
    std::vector<std::pair<std::string, std::string>> colonnes;
    std::set<std::string> index;
    bool sequencePresente = false;
    for (int n = 0; n < PQntuples(r.get()); ++n) {
        const std::string sorte = Texte(r.get(), n, 0);
        if (sorte == "c")
            colonnes.emplace_back(Texte(r.get(), n, 2), Texte(r.get(), n, 3));
        else if (sorte == "i")
            index.insert(Texte(r.get(), n, 2));
        else if (sorte == "t")
            surveille_ = true;
        else
            sequencePresente = true;
    }
    if (colonnes.empty()) {
        motif = "its records table is missing";
        return StatutRM::PasUnFichierRM;
    }
    if (colonnes != ColonnesServeur(cles_)) {
        motif = "its records table's columns are not those its description calls for";
        return StatutRM::PasUnFichierRM;
    }
    for (const std::string& attendu : IndexServeur(cles_))
        if (!index.count(attendu)) {
            motif = "its records table lacks the unique index on " + attendu + " that its keys call for";
            return StatutRM::PasUnFichierRM;
        }
    if (!sequencePresente) {
        motif = "the sequence of its duplicates' ranks is missing";
        return StatutRM::PasUnFichierRM;
    }
    return StatutRM::Succes;
}

const std::string& FichierServeur::Lecture(LectureSql lecture, int cle) {
    auto& texte = lectures_[static_cast<size_t>(cle)][static_cast<size_t>(lecture)];
    if (texte.empty()) texte = TexteLecture(lecture, cle, cles_[static_cast<size_t>(cle)], dialecte_);
    return texte;
}

int16_t FichierServeur::Prend(const ResultatPg& r, int rangee, LigneRM& ligne) const {
    if (PQnfields(r.get()) != 5) return StatutRM::ErreurEntreeSortie;
    ligne.id = EntierPg(r.get(), rangee, 0);
    ligne.version = EntierPg(r.get(), rangee, 1);
    OctetsPg(r.get(), rangee, 2, ligne.image);
    OctetsPg(r.get(), rangee, 3, ligne.valeur);
    ligne.rang = EntierPg(r.get(), rangee, 4);
    return StatutRM::Succes;
}

namespace {

// The searches up a key that a range read ahead can answer.
bool MontePlage(LectureSql lecture) {
    return lecture == LectureSql::Egale || lecture == LectureSql::SuperieureOuEgale ||
           lecture == LectureSql::Superieure;
}

// A column's bytes compared with a value byte by byte, as the server's bytea order sorts them.
int Compare(const PGresult* r, int ligne, int colonne, const std::string& valeur) {
    const auto longueur = static_cast<size_t>(PQgetlength(r, ligne, colonne));
    const int c =
        std::memcmp(PQgetvalue(r, ligne, colonne), valeur.data(), std::min(longueur, valeur.size()));
    if (c != 0) return c;
    return longueur < valeur.size() ? -1 : longueur > valeur.size() ? 1 : 0;
}

} // namespace

int16_t FichierServeur::DansPlages(LectureSql lecture, int cle, const std::string& valeur,
                                   LigneRM& ligne) const {
    for (const Plage& plage : plages_) {
        if (plage.cle != cle || valeur < plage.bas) continue;
        const PGresult* r = plage.rangees.get();
        const int n = PQntuples(r);
        // The first row at or past the value (past it for a search strictly greater).
        int i = 0;
        while (i < n && Compare(r, i, 3, valeur) < (lecture == LectureSql::Superieure ? 1 : 0))
            ++i;
        if (i == n) {
            if (!plage.jusquAuBout) continue; // the answer lies past what this range holds
            return StatutRM::FinDeFichier;
        }
        if (lecture == LectureSql::Egale && Compare(r, i, 3, valeur) != 0) return StatutRM::FinDeFichier;
        return Prend(plage.rangees, i, ligne);
    }
    return -1;
}

void FichierServeur::GardePlage(int cle, const std::string& bas, bool jusquAuBout, ResultatPg rangees) {
    // A bank's worth of ranges at once (each cart's cue pointers are one); past that the oldest goes.
    if (plages_.size() >= kPlagesMax) plages_.erase(plages_.begin());
    Plage& plage = plages_.emplace_back();
    plage.cle = cle;
    plage.bas = bas;
    plage.jusquAuBout = jusquAuBout;
    plage.rangees = std::move(rangees);
}

const std::string& FichierServeur::TexteDepuis(int cle) {
    const size_t n = static_cast<size_t>(cle);
    if (textesPlages_.size() <= n) textesPlages_.resize(cles_.size());
    if (textesPlages_[n].empty()) textesPlages_[n] = TexteLectureDepuis(cle, cles_[n], dialecte_);
    return textesPlages_[n];
}

int16_t FichierServeur::LitDepuis(int cle, const std::string& valeur, int64_t lignes, ResultatPg& r) {
    ParametresPg p;
    p.Octets(valeur);
    p.Entier(lignes);
    NoteLecture();
    if (const int16_t s = connexion_.Execute(TexteDepuis(cle), p, r, false, false)) return s;
    return PQnfields(r.get()) == 5 ? StatutRM::Succes : StatutRM::ErreurEntreeSortie;
}

int16_t FichierServeur::LitPlage(int cle, const std::string& valeur) {
    ResultatPg r;
    if (const int16_t s = LitDepuis(cle, valeur, kPremierLot, r)) return s;
    const bool jusquAuBout = PQntuples(r.get()) < kPremierLot;
    GardePlage(cle, valeur, jusquAuBout, std::move(r));
    return StatutRM::Succes;
}

int16_t FichierServeur::Cherche(LectureSql lecture, int cle, const std::string& valeur, LigneRM& ligne,
                                uint64_t curseur) {
    connexion_.EnvoieDifferees();
    // The ranges announced are wanted whole before a search looks among them.
    for (const uint64_t ticket : std::exchange(plagesAttendues_, {}))
        connexion_.Attends(ticket);
    if (lecture == LectureSql::Egale) {
        // The value's announced part, when its rows are still on their way.
        for (const Annonce& a : annonces_)
            if (!a.rangees && a.attente && a.cle == cle && a.premieres.contains(valeur)) {
                connexion_.Attends(a.attente);
                break;
            }
        if (const int16_t s = DansAnnonces(cle, valeur, ligne); s >= 0) return s;
    }
    if (MontePlage(lecture)) {
        // A walk made again reads its batch at once: a range read ahead would answer only its first row.
        if (lecture == LectureSql::SuperieureOuEgale)
            if (const int16_t s = DebutMarche(curseur, cle, valeur, ligne); s >= 0) return s;
        if (const int16_t s = DansPlages(lecture, cle, valeur, ligne); s >= 0) return s;
        // A search at or past a value reads a batch, for the searches of its neighbours that follow.
        if (lecture != LectureSql::Egale) {
            if (const int16_t lu = LitPlage(cle, valeur)) return lu;
            // A search strictly greater past a batch of one value's duplicates asks the server itself.
            if (const int16_t s = DansPlages(lecture, cle, valeur, ligne); s >= 0) return s;
        }
    }
    ParametresPg p;
    if (lecture != LectureSql::Premiere && lecture != LectureSql::Derniere) p.Octets(valeur);
    ResultatPg r;
    if (lecture == LectureSql::Egale) NoteLecture();
    if (const int16_t s = connexion_.Execute(Lecture(lecture, cle), p, r, false, false)) return s;
    if (PQntuples(r.get()) == 0) return StatutRM::FinDeFichier;
    if (lecture != LectureSql::Egale) return Prend(r, 0, ligne);
    // A record sought by its key is most often the only one wanted: the one row found answers the
    // same search again.
    GardePlage(cle, valeur, false, std::move(r));
    return Prend(plages_.back().rangees, 0, ligne);
}

int16_t FichierServeur::ParPosition(int64_t id, int cle, LigneRM& ligne) {
    ParametresPg p;
    p.Entier(id);
    ResultatPg r;
    if (const int16_t s = connexion_.Execute(Lecture(LectureSql::ParPosition, cle), p, r, false, false))
        return s;
    if (PQntuples(r.get()) == 0) return StatutRM::FinDeFichier;
    return Prend(r, 0, ligne);
}

std::optional<int64_t> FichierServeur::TailleMarche(uint64_t curseur, int cle) const {
    if (!curseur || enTransaction_) return std::nullopt;
    const bool annoncee = std::any_of(bornes_.begin(), bornes_.end(),
                                      [&](const Borne& b) { return b.curseur == curseur && b.cle == cle; });
    // How far the cursor's walk went up this key: its batch still held, or the one remembered since the
    // reads ended.
    const auto lot =
        std::find_if(lots_.begin(), lots_.end(), [&](const Lot& l) { return l.curseur == curseur; });
    int64_t repondues = -1;
    if (lot != lots_.end() && lot->cle == cle && lot->suivant) {
        repondues = lot->repondues;
    } else {
        for (const Reprise& r : reprises_)
            if (r.curseur == curseur && r.cle == cle && r.suivant) repondues = r.repondues;
    }
    if (!annoncee || repondues < 0) return std::nullopt;
    return std::clamp(repondues + 1, kPremierLot, kLotMax);
}

void FichierServeur::AnnonceDebut(uint64_t curseur, int cle, const std::string& valeur) {
    OublieDebut();
    // The file's changes as they stand before the read, as NoteLecture notes them. What was read before
    // a change goes, but once the read is on its way: its memory is freed while the server works.
    const Marque avant = MarqueActuelle();
    const bool change = marque_ && !(*marque_ == avant);
    const std::optional<int64_t> taille = TailleMarche(curseur, cle);
    uint64_t ticket = 0;
    if (taille && !connexion_.EnTransaction()) {
        ParametresPg p;
        p.Octets(valeur);
        p.Entier(*taille);
        ticket = connexion_.Devance(TexteDepuis(cle), p);
    }
    if (change) TermineLecture();
    if (!ticket) return;
    if (!marque_) marque_ = avant;
    debutAnnonce_ = DebutAnnonce{curseur, cle, valeur, *taille, ticket};
}

void FichierServeur::OublieDebut() {
    if (debutAnnonce_) connexion_.Oublie(debutAnnonce_->ticket);
    debutAnnonce_.reset();
}

int16_t FichierServeur::DebutMarche(uint64_t curseur, int cle, const std::string& valeur, LigneRM& ligne) {
    std::optional<int64_t> taille = TailleMarche(curseur, cle);
    ResultatPg r;
    // The batch asked for ahead, when it is this one's.
    if (debutAnnonce_ && taille && debutAnnonce_->curseur == curseur && debutAnnonce_->cle == cle &&
        debutAnnonce_->valeur == valeur) {
        taille = debutAnnonce_->taille;
        const uint64_t ticket = debutAnnonce_->ticket;
        debutAnnonce_.reset();
        if (!connexion_.Recoit(ticket, r) || PQnfields(r.get()) != 5) r.reset();
    } else {
        OublieDebut();
    }
    if (!taille) return -1;
    if (!r)
        if (const int16_t s = LitDepuis(cle, valeur, *taille, r)) return s;
    Lot& lot = NouveauLot(curseur);
    lot.cle = cle;
    lot.suivant = true;
    lot.rangees = std::move(r);
    lot.courant = 0;
    lot.taille = *taille;
    lot.remis = 0;
    lot.repondues = 1;
    if (PQntuples(lot.rangees.get()) == 0) return StatutRM::FinDeFichier;
    return Prend(lot.rangees, 0, ligne);
}

FichierServeur::Lot& FichierServeur::NouveauLot(uint64_t curseur) {
    Lot* lot = LotDe(curseur);
    if (!lot) {
        // A few walks at once keep their batches; past that the oldest goes.
        if (lots_.size() >= 8) {
            Lache(lots_.front());
            lots_.erase(lots_.begin());
        }
        lot = &lots_.emplace_back();
    }
    Lache(*lot);
    lot->curseur = curseur;
    return *lot;
}

FichierServeur::Lot* FichierServeur::LotDe(uint64_t curseur) {
    for (Lot& lot : lots_)
        if (lot.curseur == curseur) return &lot;
    return nullptr;
}

bool FichierServeur::SurPlace(const Lot& lot, const PlaceRM& depuis) const {
    const PGresult* r = lot.rangees.get();
    if (!r || lot.courant >= PQntuples(r)) return false;
    const auto longueur = static_cast<size_t>(PQgetlength(r, lot.courant, 3));
    return longueur == depuis.valeur->size() &&
           std::equal(depuis.valeur->begin(), depuis.valeur->end(), PQgetvalue(r, lot.courant, 3)) &&
           EntierPg(r, lot.courant, 4) == depuis.rang;
}

int16_t FichierServeur::Voisin(const PlaceRM& depuis, bool suivant, LigneRM& ligne) {
    Lot* lot = LotDe(depuis.curseur);
    int64_t taille = kPremierLot;
    int64_t repondues = 0;
    uint64_t devance = 0;
    if (lot && lot->cle == depuis.cle && lot->suivant == suivant && SurPlace(*lot, depuis)) {
        if (lot->courant + 1 < PQntuples(lot->rangees.get())) {
            ++lot->repondues;
            Devance(*lot);
            return Prend(lot->rangees, ++lot->courant, ligne);
        }
        // What the server had when the batch was read ends here, as a read transaction of SQLite's would.
        if (PQntuples(lot->rangees.get()) < lot->taille) return StatutRM::FinDeFichier;
        taille = std::min(kLotMax, lot->taille * 4);
        repondues = lot->repondues;
        // Asked for ahead from this batch's last row, which the block stands on: the same read.
        devance = std::exchange(lot->devance, 0);
    } else if (!lot) {
        taille = TailleReprise(depuis, suivant);
    }
    ResultatPg r;
    if (!devance || !connexion_.Recoit(devance, r) || PQnfields(r.get()) != 5) {
        const CleRM& cle = cles_[static_cast<size_t>(depuis.cle)];
        ParametresPg p;
        p.Octets(*depuis.valeur);
        if (cle.doublons) p.Entier(depuis.rang);
        p.Entier(taille);
        NoteLecture();
        if (const int16_t s = connexion_.Execute(TexteLot(depuis.cle, suivant), p, r, false, false)) return s;
    }
    lot = &NouveauLot(depuis.curseur);
    lot->cle = depuis.cle;
    lot->suivant = suivant;
    lot->rangees = std::move(r);
    lot->courant = 0;
    lot->taille = taille;
    lot->remis = 0;
    lot->repondues = repondues + 1;
    if (PQntuples(lot->rangees.get()) == 0) return StatutRM::FinDeFichier;
    return Prend(lot->rangees, 0, ligne);
}

const std::string& FichierServeur::TexteLot(int cle, bool suivant) {
    auto& texte = textesLots_[static_cast<size_t>(cle)][suivant ? 1 : 0];
    if (texte.empty()) texte = TexteLectureFlux(suivant, cle, cles_[static_cast<size_t>(cle)], dialecte_);
    return texte;
}

void FichierServeur::Devance(Lot& lot) {
    const PGresult* r = lot.rangees.get();
    const int n = PQntuples(r);
    if (lot.devance || lot.taille < kLotDevance || n < lot.taille || enTransaction_ ||
        connexion_.EnTransaction())
        return;
    const std::string derniere(PQgetvalue(r, n - 1, 3), static_cast<size_t>(PQgetlength(r, n - 1, 3)));
    for (const Borne& b : bornes_)
        if (b.curseur == lot.curseur && b.cle == lot.cle && lot.suivant && derniere > b.valeur) return;
    ParametresPg p;
    p.Octets(derniere);
    if (cles_[static_cast<size_t>(lot.cle)].doublons) p.Entier(EntierPg(r, n - 1, 4));
    p.Entier(std::min(kLotMax, lot.taille * 4));
    lot.devance = connexion_.Devance(TexteLot(lot.cle, lot.suivant), p);
}

void FichierServeur::AnnonceJusqua(uint64_t curseur, int cle, const std::string& valeur) {
    std::erase_if(bornes_, [curseur](const Borne& b) { return b.curseur == curseur; });
    if (valeur.empty()) return;
    if (bornes_.size() >= 8) bornes_.erase(bornes_.begin());
    bornes_.push_back({curseur, cle, valeur});
}

void FichierServeur::Lache(Lot& lot) {
    if (lot.devance) connexion_.Oublie(std::exchange(lot.devance, 0));
}

FichierServeur::~FichierServeur() {
    connexion_.Abandonne(this);
    OublieDebut();
    for (Lot& lot : lots_)
        Lache(lot);
}

int64_t FichierServeur::TailleReprise(const PlaceRM& depuis, bool suivant) const {
    for (const Reprise& r : reprises_)
        if (r.curseur == depuis.curseur && r.cle == depuis.cle && r.suivant == suivant)
            return std::clamp(r.repondues + 1, kPremierLot, kLotMax);
    return kPremierLot;
}

void FichierServeur::TermineLecture() {
    connexion_.Abandonne(this);
    plagesAttendues_.clear();
    OublieDebut();
    for (const Lot& lot : lots_) {
        auto r = std::find_if(reprises_.begin(), reprises_.end(),
                              [&](const Reprise& x) { return x.curseur == lot.curseur; });
        if (r == reprises_.end()) {
            // A few walks are remembered; past that the oldest goes.
            if (reprises_.size() >= 8) reprises_.erase(reprises_.begin());
            r = reprises_.insert(reprises_.end(), Reprise{});
        }
        *r = {lot.curseur, lot.cle, lot.suivant, lot.repondues};
    }
    for (Lot& lot : lots_)
        Lache(lot);
    lots_.clear();
    plages_.clear();
    annonces_.clear();
    marque_.reset();
}

FichierServeur::Marque FichierServeur::MarqueActuelle() {
    Marque m;
    if (surveille_) m.avis = connexion_.Avis(canal_, tableAvis_);
    m.locaux = *ecrituresLocales_;
    return m;
}

void FichierServeur::NoteLecture() {
    if (!marque_) marque_ = MarqueActuelle();
}

void FichierServeur::FinLecturesPartagees() {
    // Before the program waits: the answers still on their way taken in, so that the change notices
    // that came behind them are read.
    connexion_.PrendArrivees(true);
    FinLectures();
}

void FichierServeur::FinLecturesCession() {
    // Within an operation, those that have come, without waiting for the others.
    connexion_.PrendArrivees(false);
    FinLectures();
}

void FichierServeur::FinLectures() {
    // Without notices, or inside a transaction, nothing says that the rows still hold: the reads end.
    if (!marque_ || !marque_->avis.ecoute || connexion_.EnTransaction())
        TermineLecture();
    else
        OublieSiChange();
}

void FichierServeur::Ecrit() {
    ++*ecrituresLocales_;
}

void FichierServeur::LuesDAvance(uint64_t curseur, std::vector<std::string>& images, size_t debut,
                                 size_t longueur) {
    Lot* lot = LotDe(curseur);
    if (!lot || !lot->rangees) return;
    const PGresult* r = lot->rangees.get();
    const int n = PQntuples(r);
    // Past the walk's announced end the rows are not the caller's: it will have stopped before them.
    const Borne* borne = nullptr;
    for (const Borne& b : bornes_)
        if (b.curseur == curseur && b.cle == lot->cle && lot->suivant) borne = &b;
    for (int i = std::max(lot->remis, lot->courant); i < n; ++i) {
        if (borne && std::string_view(PQgetvalue(r, i, 3), static_cast<size_t>(PQgetlength(r, i, 3))) >
                         std::string_view(borne->valeur))
            break;
        // A damaged row is the walk's to report when it meets it.
        if (PQgetlength(r, i, 2) == LongueurEnregistrement())
            images.emplace_back(
                std::string_view(PQgetvalue(r, i, 2), static_cast<size_t>(PQgetlength(r, i, 2)))
                    .substr(std::min(debut, static_cast<size_t>(PQgetlength(r, i, 2))), longueur));
    }
    lot->remis = std::max(lot->remis, n);
}

bool FichierServeur::Annoncee(int cle, const std::string& valeur) const {
    return std::any_of(annonces_.begin(), annonces_.end(),
                       [&](const Annonce& a) { return a.cle == cle && a.premieres.contains(valeur); });
}

int16_t FichierServeur::DansAnnonces(int cle, const std::string& valeur, LigneRM& ligne) const {
    for (const Annonce& a : annonces_) {
        if (!a.rangees || a.cle != cle) continue;
        const auto premiere = a.premieres.find(valeur);
        if (premiere == a.premieres.end()) continue;
        if (premiere->second < 0) return StatutRM::FinDeFichier;
        return Prend(a.rangees, premiere->second, ligne);
    }
    return -1;
}

void FichierServeur::OublieSiChange() {
    if (marque_ && !(*marque_ == MarqueActuelle())) TermineLecture();
}

int16_t FichierServeur::AnnonceEgales(int cle, const std::vector<std::string>& valeurs) {
    // What was read before a change would answer the hint's values as already read.
    OublieSiChange();
    // The values no row read since the reads began answers yet, in the caller's order, a batch's worth,
    // in parts of that order, each twice the one before: the caller reads the first values' records
    // while the server reads the next part's.
    const size_t n = static_cast<size_t>(cle);
    Annonce* annonce = nullptr;
    std::vector<std::string> part;
    size_t taille = kPremiereAnnonce;
    int64_t annoncees = 0;
    const auto envoie = [&] {
        std::sort(part.begin(), part.end());
        annonce->attente = connexion_.Differe(
            this, textesAnnonces_[n], {TableauOctetsPg(part)},
            [this, numero = annonce->numero](ResultatPg r) {
                if (PQnfields(r.get()) != 5) return;
                for (Annonce& a : annonces_) {
                    if (a.numero != numero) continue;
                    // The rows are in key order: the first row of a value is the first of its duplicates.
                    const int lignes = PQntuples(r.get());
                    for (int i = 0; i < lignes; ++i) {
                        const auto premiere = a.premieres.find(std::string_view(
                            PQgetvalue(r.get(), i, 3), static_cast<size_t>(PQgetlength(r.get(), i, 3))));
                        if (premiere != a.premieres.end() && premiere->second < 0) premiere->second = i;
                    }
                    a.rangees = std::move(r);
                }
            });
        annonce = nullptr;
        part.clear();
        taille *= 2;
    };
    for (const std::string& v : valeurs) {
        if (annoncees >= kLotMax) break;
        // The part being made is among the announced: a value repeated is announced once.
        if (Annoncee(cle, v)) continue;
        if (!annonce) {
            if (textesAnnonces_.size() <= n) textesAnnonces_.resize(cles_.size());
            if (textesAnnonces_[n].empty()) textesAnnonces_[n] = TexteLectureEgales(cle, cles_[n], dialecte_);
            NoteLecture();
            // A few lists at once; past that the oldest goes.
            if (annonces_.size() >= kAnnoncesMax) annonces_.erase(annonces_.begin());
            annonce = &annonces_.emplace_back();
            annonce->cle = cle;
            annonce->numero = ++annoncesFaites_;
            annonce->premieres.reserve(taille);
        }
        annonce->premieres.try_emplace(v, -1);
        part.push_back(v);
        ++annoncees;
        if (part.size() == taille) envoie();
    }
    if (annonce) envoie();
    return StatutRM::Succes;
}

int16_t FichierServeur::AnnonceDepuis(int cle, const std::string& valeur, int32_t lignes) {
    OublieSiChange();
    LigneRM inutile;
    if (DansPlages(LectureSql::SuperieureOuEgale, cle, valeur, inutile) >= 0) return StatutRM::Succes;
    NoteLecture();
    const int64_t taille = std::clamp<int64_t>(lignes, kPremierLot, kLotMax);
    plagesAttendues_.push_back(connexion_.Differe(this, TexteDepuis(cle), {valeur, EntierBinairePg(taille)},
                                                  [this, cle, valeur, taille](ResultatPg r) {
                                                      if (PQnfields(r.get()) != 5) return;
                                                      const bool jusquAuBout = PQntuples(r.get()) < taille;
                                                      GardePlage(cle, valeur, jusquAuBout, std::move(r));
                                                  }));
    return StatutRM::Succes;
}

int16_t FichierServeur::Insere(const uint8_t* image, const std::vector<std::string>& valeurs,
                               RetourEcritureRM& retour) {
    if (insertion_.empty()) insertion_ = TexteInsertion(cles_, dialecte_);
    ParametresPg p;
    p.Octets(image, static_cast<size_t>(LongueurEnregistrement()));
    for (const std::string& v : valeurs)
        p.Octets(v);
    ResultatPg r;
    const int16_t s = connexion_.Execute(insertion_, p, r, false, true);
    Ecrit();
    if (s) return s;
    if (PQntuples(r.get()) != 1 || PQnfields(r.get()) != static_cast<int>(valeurs.size()) + 1)
        return StatutRM::ErreurEntreeSortie;
    for (int i = 0; i < PQnfields(r.get()); ++i)
        retour.push_back(EntierPg(r.get(), 0, i));
    return StatutRM::Succes;
}

int16_t FichierServeur::MetAJour(const uint8_t* image, const std::vector<std::string>& valeurs, int64_t id,
                                 int64_t version, RetourEcritureRM& retour) {
    if (miseAJour_.empty()) miseAJour_ = TexteMiseAJour(cles_, dialecte_);
    ParametresPg p;
    p.Octets(image, static_cast<size_t>(LongueurEnregistrement()));
    for (const std::string& v : valeurs)
        p.Octets(v);
    p.Entier(id);
    p.Entier(version);
    ResultatPg r;
    const int16_t s = connexion_.Execute(miseAJour_, p, r, false, true);
    Ecrit();
    if (s) return s;
    if (PQntuples(r.get()) == 0) return StatutRM::Succes; // changed or deleted by another since it was read
    if (PQnfields(r.get()) != static_cast<int>(valeurs.size()) + 1) return StatutRM::ErreurEntreeSortie;
    for (int i = 0; i < PQnfields(r.get()); ++i)
        retour.push_back(EntierPg(r.get(), 0, i));
    return StatutRM::Succes;
}

int16_t FichierServeur::Supprime(int64_t id, int64_t version, bool& supprime) {
    if (suppression_.empty()) suppression_ = TexteSuppression(dialecte_);
    ParametresPg p;
    p.Entier(id);
    p.Entier(version);
    ResultatPg r;
    const int16_t s = connexion_.Execute(suppression_, p, r, false, true);
    Ecrit();
    if (s) return s;
    supprime = std::string(PQcmdTuples(r.get())) == "1";
    return StatutRM::Succes;
}

int16_t FichierServeur::PrepareEcriture(bool transaction) {
    TermineLecture();
    if (!transaction || enTransaction_) return StatutRM::Succes;
    // The file-wide lock that every write takes, taken when the file joins: another program's lock on
    // the whole file answers 85 here rather than 84 at a record.
    if (const int16_t s = connexion_.Rejoint(verrou_)) return s;
    enTransaction_ = true;
    return StatutRM::Succes;
}

int16_t FichierServeur::TermineTransaction(bool valider) {
    if (!enTransaction_) return StatutRM::Succes;
    enTransaction_ = false;
    TermineLecture();
    const int16_t s = connexion_.Termine(valider);
    Ecrit();
    return s;
}
