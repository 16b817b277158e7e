/*
 * Turns typed fields into bytes of a record image and back. Field reads and writes go through
 * Decalage, which checks the range and changes a position counted from 1 into an offset from 0.
 * Text then passes through the Windows-1252 conversion, numbers through LitBinaire and
 * EcritBinaire. The layout given to the constructor decides what Vide and NettoieAlignements zero;
 * Lit and Ecrit do not consult it and go by the field they are passed.
 */
#include "catalogue/tampon_enreg.h"

#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the value byte by byte, lowest first, so the result does not depend on the machine's byte
// order: 0x2C 0x01 gives 0x012C = 300. T must be 2 or 4 bytes wide, and the offset must already
// have been checked by Decalage.
template <class T> T LitBinaire(const QByteArray& image, int decalage) {
    using NonSigne = std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>;
    // Unsigned arithmetic, with each byte taken as uint8_t, keeps a byte of 0x80 or more from
    // spreading its sign into the higher ones.
    NonSigne valeur = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        valeur |= static_cast<NonSigne>(static_cast<uint8_t>(image[decalage + static_cast<int>(i)]))
                  << (8 * i);
    T resultat;
    // Copies the bits without converting them, which serves negative integers and float alike:
    // 0xFFFF becomes -1 as int16_t.
    std::memcpy(&resultat, &valeur, sizeof(T));
    return resultat;
}

// The reverse of LitBinaire: 300 is stored as 0x2C, then 0x01.
template <class T> void EcritBinaire(QByteArray& image, int decalage, T valeur) {
    using NonSigne = std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>;
    NonSigne bits;
    std::memcpy(&bits, &valeur, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        image[decalage + static_cast<int>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

} // namespace

int PositionChamp(const ChampQuelconque& champ) {
    return std::visit([](const auto& c) { return c.position; }, champ);
}

int LargeurChamp(const ChampQuelconque& champ) {
    struct Largeur {
        int operator()(const ChampTexte& c) const { return c.largeur * c.nombre; }
        int operator()(const ChampEntier16& c) const { return 2 * c.nombre; }
        int operator()(const ChampEntier32&) const { return 4; }
        int operator()(const ChampReel32&) const { return 4; }
        int operator()(const ChampAlignement& c) const { return c.largeur; }
    };
    // Largeur has one overload per field type, so a type added to the variant without its own does
    // not compile.
    return std::visit(Largeur{}, champ);
}

// The layout is kept as a span, not copied, so the array behind it must outlive the buffer and its
// copies. With sizes 904 and 900 the image has 904 bytes, with 148 and 150 it has 150.
TamponEnreg::TamponEnreg(int tailleStockee, int longueurEnregistrement,
                         std::span<const ChampQuelconque> disposition)
    : tailleStockee_(tailleStockee), longueur_(longueurEnregistrement), disposition_(disposition),
      image_(std::max(tailleStockee, longueurEnregistrement), ' ') {
    // Decalage also checks the range here, so an alignment field outside the image throws at
    // construction and NettoieAlignements can later write without checks.
    for (const ChampQuelconque& champ : disposition_)
        if (const auto* a = std::get_if<ChampAlignement>(&champ))
            alignements_.emplace_back(Decalage(a->position, a->largeur), a->largeur);
    Vide();
}

// Bytes in excess of the image are dropped. After a shorter record the tail still holds older
// data, so call Vide first where that matters.
void TamponEnreg::ChargeImage(const QByteArray& octets) {
    const int n = std::min<int>(static_cast<int>(octets.size()), static_cast<int>(image_.size()));
    std::memcpy(image_.data(), octets.constData(), static_cast<size_t>(n));
}

void TamponEnreg::NettoieAlignements() {
    if (alignements_.empty()) return;
    // The pointer is taken once, before the loop; data() also detaches the bytes from any copy of
    // the buffer that shares them.
    char* image = image_.data();
    for (const auto& [decalage, largeur] : alignements_)
        std::fill_n(image + decalage, largeur, '\0');
}

// Blanks first, then zeros over whatever is not text: a number left blank would read 0x2020 = 8224
// instead of 0. Bytes that the layout does not describe stay blank.
void TamponEnreg::Vide() {
    image_.fill(' ');
    for (const ChampQuelconque& champ : disposition_)
        if (!std::holds_alternative<ChampTexte>(champ))
            std::fill_n(image_.begin() + Decalage(PositionChamp(champ), LargeurChamp(champ)),
                        LargeurChamp(champ), '\0');
}

int TamponEnreg::Decalage(int position, int largeur) const {
    // The last byte may be the image's last: in 900 bytes, 4 bytes at position 897 fit (896 + 4 =
    // 900), at 898 they throw.
    if (position < 1 || largeur < 0 || position - 1 + largeur > image_.size())
        throw ErreurVB(NumErreur::IndiceHorsLimites);
    return position - 1;
}

QString TamponEnreg::Caracteres(int position, int largeur) const {
    return DepuisCp1252(QByteArrayView(image_.constData() + Decalage(position, largeur), largeur));
}

void TamponEnreg::EcritCaracteres(int position, int largeur, const QString& texte) {
    const int debut = Decalage(position, largeur);
    // Cut after the conversion, so the width counts bytes. A "?" in the result may be a real one,
    // hence the second look at the original text before anything is logged.
    QByteArray octets = VersCp1252(texte).left(largeur);
    // The code page's '?' stands for what it cannot hold: never in silence.
    if (octets.contains('?'))
        if (const QStringList hors = HorsCp1252(texte.left(largeur)); !hors.isEmpty())
            TraceLog(-1, -1, -1,
                     QStringLiteral(
                         "Err: Record: characters the code page cannot hold stored as \"?\" at byte %1: "
                         "%2 in \"%3\"")
                         .arg(position)
                         .arg(CaracteresLisibles(hors), TexteEchappe(texte)),
                     false, true);
    octets.append(largeur - octets.size(), ' ');
    std::memcpy(image_.data() + debut, octets.constData(), static_cast<size_t>(largeur));
}

QString TamponEnreg::Lit(ChampTexte champ, int index) const {
    // Decalage only knows the image's bounds; without this test an index beyond the array would
    // quietly read the next field.
    if (index < 0 || index >= champ.nombre) throw ErreurVB(NumErreur::IndiceHorsLimites);
    return Caracteres(champ.position + index * champ.largeur, champ.largeur);
}

// The view points into the image itself: it shows later writes and must not be kept once the
// buffer is destroyed or its image replaced.
QByteArrayView TamponEnreg::Octets(ChampTexte champ, int index) const {
    if (index < 0 || index >= champ.nombre) throw ErreurVB(NumErreur::IndiceHorsLimites);
    const int debut = Decalage(champ.position + index * champ.largeur, champ.largeur);
    return QByteArrayView(image_.constData() + debut, champ.largeur);
}

void TamponEnreg::Ecrit(ChampTexte champ, const QString& texte) {
    Ecrit(champ, 0, texte);
}

void TamponEnreg::Ecrit(ChampTexte champ, int index, const QString& texte) {
    if (index < 0 || index >= champ.nombre) throw ErreurVB(NumErreur::IndiceHorsLimites);
    EcritCaracteres(champ.position + index * champ.largeur, champ.largeur, texte);
}

double TamponEnreg::LitNombre(ChampTexte champ, int index) const {
    return Val(Lit(champ, index));
}

// Ecrit would cut an overlong text on the right, so N2S has to deliver the digits at the field's
// width. The value passes through a double, exact for whole numbers up to 2^53.
void TamponEnreg::EcritNombre(ChampTexte champ, int64_t valeur, int index) {
    Ecrit(champ, index,
          N2S(static_cast<double>(valeur), static_cast<int16_t>(champ.largeur), 0, QStringLiteral("0")));
}

int16_t TamponEnreg::Lit(ChampEntier16 champ, int index) const {
    if (index < 0 || index >= champ.nombre) throw ErreurVB(NumErreur::IndiceHorsLimites);
    // Elements are 2 bytes apart: index 3 of an array at position 101 is read at position 107.
    return LitBinaire<int16_t>(image_, Decalage(champ.position + 2 * index, 2));
}

void TamponEnreg::Ecrit(ChampEntier16 champ, int16_t valeur, int index) {
    if (index < 0 || index >= champ.nombre) throw ErreurVB(NumErreur::IndiceHorsLimites);
    EcritBinaire(image_, Decalage(champ.position + 2 * index, 2), valeur);
}

int32_t TamponEnreg::Lit(ChampEntier32 champ) const {
    return LitBinaire<int32_t>(image_, Decalage(champ.position, 4));
}

void TamponEnreg::Ecrit(ChampEntier32 champ, int32_t valeur) {
    EcritBinaire(image_, Decalage(champ.position, 4), valeur);
}

float TamponEnreg::Lit(ChampReel32 champ) const {
    return LitBinaire<float>(image_, Decalage(champ.position, 4));
}

void TamponEnreg::Ecrit(ChampReel32 champ, float valeur) {
    EcritBinaire(image_, Decalage(champ.position, 4), valeur);
}
