/*
 * Checks file descriptions and turns their flat segment list into keys, then uses those keys to
 * cut sorted, stored and searched values out of records and caller buffers. VerifieDescription has
 * to pass first: ClesDe and the value functions copy by offset without checking bounds. Values
 * from records and from searches are folded by the same routine, so they compare byte for byte.
 */
#include "platform/recordmanager/description_fichier.h"

#include "platform/recordmanager/statuts_rm.h"

#include <cstring>

namespace {

constexpr int32_t kAttributsConnus =
    AttributCle::Doublons | AttributCle::Modifiable | AttributCle::Segmentee | AttributCle::SansCasse;
constexpr int32_t kLongueurCleMax = 255;
constexpr int32_t kLongueurEnregistrementMax = 65535;

inline uint8_t Plie(uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c;
}

void PlieMorceaux(const CleRM& cle, std::string& valeur) {
    for (const auto& m : cle.morceaux) {
        if (!m.sansCasse) continue;
        for (int32_t i = 0; i < m.longueur; ++i) {
            auto& c = valeur[static_cast<size_t>(m.debutCle + i)];
            c = static_cast<char>(Plie(static_cast<uint8_t>(c)));
        }
    }
}

// Walks the flat list, with premierDeCle telling whether the next segment opens a new key. The
// length adds up across a key's segments and restarts after its last one: 200 then 56 bytes in one
// key makes 256 and is refused, while as two keys they pass.
int16_t VerifieSegments(const DescriptionFichierRM& d) {
    int32_t longueurCle = 0;
    bool doublonsCle = false;
    bool premierDeCle = true;
    for (const auto& s : d.segments) {
        // Positions count from 1: in a 100-byte record, 10 bytes at position 91 end at 100 and
        // fit, but at 92 they do not.
        if (s.position < 1 || s.longueur < 1 || s.position - 1 + s.longueur > d.longueurEnregistrement)
            return StatutRM::PositionCleInvalide;
        // Every key of the station's files may change on update; a fixed key would need a check
        // that nothing here exercises, so such a description is refused rather than half-kept.
        if ((s.attributs & ~kAttributsConnus) != 0 || (s.attributs & AttributCle::Modifiable) == 0)
            return StatutRM::PositionCleInvalide;
        const bool doublons = (s.attributs & AttributCle::Doublons) != 0;
        // A key's segments must agree on duplicates, since ClesDe keeps a single flag per key.
        if (!premierDeCle && doublons != doublonsCle) return StatutRM::PositionCleInvalide;
        doublonsCle = doublons;
        longueurCle += s.longueur;
        if (longueurCle > kLongueurCleMax) return StatutRM::LongueurCleInvalide;
        premierDeCle = (s.attributs & AttributCle::Segmentee) == 0;
        if (premierDeCle) longueurCle = 0;
    }
    // Still inside a key here means the last segment announced a following one that does not
    // exist.
    return premierDeCle ? StatutRM::Succes : StatutRM::PositionCleInvalide;
}

} // namespace

int16_t VerifieDescription(const DescriptionFichierRM& d) {
    if (d.longueurEnregistrement < 1 || d.longueurEnregistrement > kLongueurEnregistrementMax)
        return StatutRM::LongueurEnregistrementInvalide;
    if (d.taillePage < 512 || d.taillePage > 4096 || d.taillePage % 512 != 0)
        return StatutRM::TaillePageInvalide;
    // Without this test an empty list would pass VerifieSegments, whose loop would never run.
    if (d.segments.empty()) return StatutRM::LongueurCleInvalide;
    return VerifieSegments(d);
}

// Segments of 10 bytes at position 1 (segmented) and 5 at position 21 give one 15-byte key, with
// pieces copied from record offsets 0 and 20 to key offsets 0 and 10.
std::vector<CleRM> ClesDe(const DescriptionFichierRM& d) {
    std::vector<CleRM> cles;
    CleRM courante;
    for (const auto& s : d.segments) {
        courante.morceaux.push_back(
            {s.position - 1, courante.longueur, s.longueur, (s.attributs & AttributCle::SansCasse) != 0});
        courante.longueur += s.longueur;
        courante.doublons = (s.attributs & AttributCle::Doublons) != 0;
        if ((s.attributs & AttributCle::Segmentee) == 0) {
            cles.push_back(std::move(courante));
            courante = CleRM{};
        }
    }
    return cles;
}

// The record must hold the full described length, as no size is passed to check against.
void ValeurStockee(const CleRM& cle, const uint8_t* enregistrement, std::string& valeur) {
    valeur.resize(static_cast<size_t>(cle.longueur));
    for (const auto& m : cle.morceaux)
        std::memcpy(valeur.data() + m.debutCle, enregistrement + m.debutEnregistrement,
                    static_cast<size_t>(m.longueur));
}

void ValeurTriee(const CleRM& cle, const uint8_t* enregistrement, std::string& valeur) {
    ValeurStockee(cle, enregistrement, valeur);
    PlieMorceaux(cle, valeur);
}

// For a 10-byte key, a 3-byte buffer is followed by 7 blanks, a longer one is cut at 10, and a
// negative length counts as empty.
void ValeurCherchee(const CleRM& cle, const char* tampon, int longueurTampon, std::string& valeur) {
    valeur.assign(static_cast<size_t>(cle.longueur), ' ');
    const int32_t n = std::min<int32_t>(cle.longueur, std::max(longueurTampon, 0));
    if (n > 0) std::memcpy(valeur.data(), tampon, static_cast<size_t>(n));
    PlieMorceaux(cle, valeur);
}
