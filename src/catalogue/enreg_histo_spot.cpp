/*
 * Lays three fixed-size records over byte images held by TamponEnreg and adds the conversions some
 * of their fields need. Each constructor gives the buffer size, the stored size and a table of the
 * header's fields. Broadcast times are packed one byte per part, and both reading and writing find
 * them through DecalageDate. The advert header turns a measured length into a duration and a
 * letter telling where it came from.
 */
#include "catalogue/enreg_histo_spot.h"

#include "catalogue/validite_morceau.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"

#include <algorithm>

namespace {

using H = EnregHistoEvenement;
// Fields stand in position order, each starting where the one before ends. The Alignement entries
// put 32-bit fields on offsets that are multiples of four: PosDebut, at position 333, has offset
// 332.
const ChampQuelconque DispositionEvenement[] = {
    H::DateEvenement, H::HeureEvenement, H::TypeEvenement,   H::MinuteEvenement, H::SecondeEvenement,
    H::Reserve018,    H::Reserve020,     H::Reserve025,      H::DureeEvenement,  H::CleElement0,
    H::CleElement1,   H::CleElement2,    H::CleElement3,     H::CleElement4,     H::Reserve069,
    H::Reserve071,    H::Reserve073,     H::Reserve079,      H::NatureEvenement, H::TitreEvenement,
    H::Reserve180,    H::Reserve183,     H::Reserve188,      H::Reserve193,      H::Reserve198,
    H::Reserve208,    H::Reserve218,     H::Reserve228,      H::Reserve238,      H::Reserve248,
    H::Reserve253,    H::Reserve259,     H::Reserve265,      H::Reserve266,      H::Reserve267,
    H::Reserve269,    H::Alignement272,  H::Reserve273,      H::Reserve277,      H::Reserve282,
    H::Reserve290,    H::Reserve295,     H::Reserve300,      H::Reserve308,      H::Reserve316,
    H::Reserve326,    H::Reserve327,     H::Reserve329,      H::PointeursDebut,  H::Alignement331,
    H::PosDebut,      H::PosFadeIn,      H::PosIntro,        H::PointeursFin,    H::Alignement346,
    H::PosFin,        H::PosFadeOut,     H::PosEnchainement, H::Reserve361,      H::Reserve365,
    H::Reserve370,    H::Reserve375,     H::Reserve380,      H::Reserve381,      H::Reserve382,
    H::Alignement407,
};

using D = EnregHistoDiffusion;
const ChampQuelconque DispositionHistoDiffusion[] = {D::TypeHisto,      D::CleHisto,      D::Reserve012,
                                                     D::Reserve013,     D::Alignement014, D::NombreDates,
                                                     D::DatesDiffusion, D::Reserve4049,   D::Alignement4086};

using S = EnregEnteteSpot;
const ChampQuelconque DispositionSpot[] = {
    S::CleSpotDebut,  S::CleSpotFin,    S::Reserve009,    S::Reserve049, S::Reserve059, S::Reserve089,
    S::Reserve093,    S::Alignement094, S::Reserve095,    S::Reserve097, S::Reserve137, S::Reserve177,
    S::Reserve217,    S::Reserve257,    S::Reserve297,    S::Reserve299, S::Reserve309, S::Reserve313,
    S::Reserve315,    S::DureeSpot,     S::TypeDureeSpot, S::Reserve330, S::Reserve331, S::Reserve333,
    S::Alignement334, S::Reserve337,    S::Reserve341,    S::Reserve345, S::Reserve365, S::Reserve366,
    S::Reserve368,    S::Reserve369,    S::Reserve373,
};

// Character code 32 + n stands for the number n.
constexpr int BaseCode = 32;
// One byte holds the year, so codes 32 to 255 span 2000 to 2223.
constexpr int AnneeBase = 2000;
// A sound this short is no advert: 30 s stands in for it.
constexpr int32_t SonCourtMs = 1000;
constexpr float DureeSpotRemplacement = 30.0f;

// Positions count from 1 and image offsets from 0, hence the minus 1: index 0 gives 16, index 671
// gives 4042. The check matters because callers slice or write the image at the result.
int DecalageDate(int index) {
    if (index < 0 || index >= EnregHistoDiffusion::DatesDiffusion.nombre)
        throw ErreurVB(NumErreur::IndiceHorsLimites);
    return EnregHistoDiffusion::DatesDiffusion.position - 1 +
           index * EnregHistoDiffusion::DatesDiffusion.largeur;
}

} // namespace

EnregHistoEvenement::EnregHistoEvenement() : TamponEnreg(408, 400, DispositionEvenement) {}

EnregHistoDiffusion::EnregHistoDiffusion() : TamponEnreg(4086, 4082, DispositionHistoDiffusion) {}

QDateTime EnregHistoDiffusion::DateDiffusion(int index) const {
    return ConvertHisto2Date(DepuisCp1252(QByteArrayView(Image()).sliced(DecalageDate(index), 6)));
}

// 15 March 2024 14:05:09 is written as codes 56, 35, 47, 46, 37, 41. NombreDates is not touched:
// the caller must raise it before DatesLues returns an added time.
void EnregHistoDiffusion::EcritDateDiffusion(int index, const QDateTime& moment) {
    const int debut = DecalageDate(index);
    const int n[6] = {
        moment.date().year() - AnneeBase, moment.date().month(), moment.date().day(), moment.time().hour(),
        moment.time().minute(),           moment.time().second()};
    for (int i = 0; i < 6; ++i) {
        // The year is tested first, so one outside 2000 to 2223 throws before a byte changes; a
        // null QDateTime, whose year is 0, ends here too.
        if (n[i] < 0 || n[i] + BaseCode > 255) throw ErreurVB(NumErreur::Debordement);
        Image()[debut + i] = static_cast<char>(n[i] + BaseCode);
    }
}

QList<QDateTime> EnregHistoDiffusion::DatesLues() const {
    QList<QDateTime> dates;
    // Without this cap, a stored count of 700 would make DateDiffusion(672) throw.
    const int nombre = std::min<int>(Lit(NombreDates), DatesDiffusion.nombre);
    for (int i = 0; i < nombre; ++i)
        dates.append(DateDiffusion(i));
    return dates;
}

EnregEnteteSpot::EnregEnteteSpot() : TamponEnreg(404, 400, DispositionSpot) {}

// The two fields are written together so that they agree: 1000 gives 30 s and "T", 1001 gives
// 1.001 s and "R". Zero and negative lengths take the first branch.
void EnregEnteteSpot::EcritDureeMesuree(int32_t millisecondes) {
    if (millisecondes <= SonCourtMs) {
        Ecrit(DureeSpot, DureeSpotRemplacement);
        Ecrit(TypeDureeSpot, QStringLiteral("T"));
    } else {
        Ecrit(DureeSpot, static_cast<float>(millisecondes / 1000.0));
        Ecrit(TypeDureeSpot, QStringLiteral("R"));
    }
}
