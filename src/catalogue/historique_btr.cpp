/*
 * Keeps each base's recent calls in a ring of slots, where adding one overwrites the oldest and
 * moves no other. The adding methods fill a slot with parts or a whole line, and the text is
 * composed only when Ligne is called. A status goes to whichever entry is newest, so it must be
 * marked before the next call is added.
 */
#include "catalogue/historique_btr.h"

#include "catalogue/etat_btr.h"
#include "foundation/cp1252.h"
#include "foundation/textes.h"

#include <cstring>

namespace {

// What DeuxChiffresBTr writes, without a text of its own for the usual numbers below 100.
void AjouteDeuxChiffres(QString& ligne, int64_t nombre) {
    // The digit arithmetic below holds for 0 to 99 only; 123 or -5 takes the general path.
    if (nombre < 0 || nombre > 99) {
        ligne += DeuxChiffresBTr(nombre);
        return;
    }
    // For 42 the two characters are 4 and 2; for 7 they are 0 and 7.
    ligne += QChar(u'0' + static_cast<char16_t>(nombre / 10));
    ligne += QChar(u'0' + static_cast<char16_t>(nombre % 10));
}

} // namespace

QString DeuxChiffresBTr(int64_t nombre) {
    // Padding never cuts: 7 gives "07", 123 stays "123".
    return QString::number(nombre).rightJustified(2, u'0');
}

QString AppelantAffiche(const QString& appelant) {
    // Works on a copy because replace changes the string in place: "A>B" becomes "ASub: B".
    QString texte = appelant;
    return texte.replace(u'>', QStringLiteral("Sub: "));
}

QString AppelHistoriqueBTr::Ligne() const {
    QString ligne;
    if (marque_) {
        ligne += QLatin1String("S:");
        ligne += QString::number(statut_);
        ligne += u' ';
    }
    // A line given whole has no parts to compose. An unused slot also leaves here, with its empty
    // text.
    if (!parties_) return ligne + texte_;
    // The key as the caller gave it, cleaned for the history only: the record manager got its bytes.
    QString imprimable = cleOctets_ ? DepuisCp1252(octets_) : texte_;
    TexteImprimable(imprimable);
    // One allocation for the usual line: 64 is room for the fixed words and numbers. It is no
    // limit, as the string grows if callers' ">" expand beyond it.
    ligne.reserve(ligne.size() + 64 + imprimable.size() + appelant_.size());
    ligne += QLatin1String("File:");
    AjouteDeuxChiffres(ligne, fichier_);
    ligne += QLatin1String(" Station:");
    ligne += QString::number(station_);
    ligne += QLatin1String(" OP:");
    AjouteDeuxChiffres(ligne, operation_);
    ligne += QLatin1String(" K:");
    AjouteDeuxChiffres(ligne, noCle_);
    ligne += QLatin1String(" [");
    ligne += imprimable;
    ligne += QLatin1String("] [");
    ligne += AppelantAffiche(appelant_);
    ligne += u']';
    return ligne;
}

AppelHistoriqueBTr& HistoriqueBaseBTr::Nouveau() {
    // Steps back one place in the ring. Adding size() first keeps the unsigned value from
    // wrapping: with 6 slots, 0 becomes 5, and the former newest at 0 is then read as slot 1.
    tete_ = (tete_ + size() - 1) % size();
    AppelHistoriqueBTr& a = appels_[tete_];
    // The slot still holds the call it replaces: an old mark would show that call's status and
    // make MarqueStatut skip the new one.
    a.marque_ = false;
    a.texteMarque_ = false;
    return a;
}

void HistoriqueBaseBTr::AjouteLigne(const QString& ligne) {
    AppelHistoriqueBTr& a = Nouveau();
    a.parties_ = false;
    a.texte_ = ligne;
    // Counts as marked already, so MarqueStatut does not add a second status.
    a.texteMarque_ = ligne.startsWith(QLatin1String("S:"));
    a.appelant_.clear();
}

AppelHistoriqueBTr& HistoriqueBaseBTr::NouvelAppel(int16_t fichier, int32_t station, int16_t operation,
                                                   int16_t noCle, const QString& appelant) {
    AppelHistoriqueBTr& a = Nouveau();
    // The key is left to the two AjouteAppel overloads, which must each set cleOctets_, or Ligne
    // would read the key from the wrong member.
    a.parties_ = true;
    a.fichier_ = fichier;
    a.station_ = station;
    a.operation_ = operation;
    a.noCle_ = noCle;
    a.appelant_ = appelant;
    return a;
}

void HistoriqueBaseBTr::AjouteAppel(int16_t fichier, int32_t station, int16_t operation, int16_t noCle,
                                    const QString& cle, const QString& appelant) {
    AppelHistoriqueBTr& a = NouvelAppel(fichier, station, operation, noCle, appelant);
    a.cleOctets_ = false;
    a.texte_ = cle;
}

void HistoriqueBaseBTr::AjouteAppel(int16_t fichier, int32_t station, int16_t operation, int16_t noCle,
                                    const QByteArray& cle, const QString& appelant) {
    AppelHistoriqueBTr& a = NouvelAppel(fichier, station, operation, noCle, appelant);
    a.cleOctets_ = true;
    a.texte_.clear();
    // Copied into the slot's own buffer: the caller's key is rewritten by the call that follows.
    a.octets_.resize(cle.size());
    if (!cle.isEmpty()) std::memcpy(a.octets_.data(), cle.constData(), static_cast<size_t>(cle.size()));
}

void HistoriqueBaseBTr::MarqueStatut(int16_t statut) {
    AppelHistoriqueBTr& recente = appels_[tete_];
    // The first status stays: a second mark is ignored until a new entry is added.
    if (recente.Marque()) return;
    recente.marque_ = true;
    recente.statut_ = statut;
}

void AjouteHistoriqueBTr(int base, const QString& ligne) {
    // An entry for a base outside the table is dropped silently.
    if (base < 0 || base >= NombreBasesBTr) return;
    HistoriqueAppelsBTr[static_cast<size_t>(base)].AjouteLigne(ligne);
}

void MarqueStatutHistoriqueBTr(int base, int16_t statut) {
    if (base < 0 || base >= NombreBasesBTr) return;
    HistoriqueAppelsBTr[static_cast<size_t>(base)].MarqueStatut(statut);
}
