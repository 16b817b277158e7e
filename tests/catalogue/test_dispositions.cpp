// Every record layout covers its image exactly, keeps its numbers aligned, and gives back field by field
// the bytes of a hand-made image.

#include "catalogue/tampons_btr.h"
#include "support/impression_qt.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One record type under test. It holds a factory and not an instance, so that each test starts
// from a fresh buffer that no other test has written to.
struct Type {
    const char* nom;
    std::function<std::unique_ptr<TamponEnreg>()> cree;
    int tailleStockee;
    int longueur;
};

// Returns the new buffer as a pointer to the base class, which lets unrelated record types share
// one array.
template <class T> std::function<std::unique_ptr<TamponEnreg>()> Fabrique() {
    return [] { return std::make_unique<T>(); };
}

// The first number is the size of the image in memory, the second the length of the record. They
// differ for some types, as 908 and 900 for EnregMorceau. A type added here goes through all the
// Disposition tests.
const Type Types[] = {
    {"EnregMorceau", Fabrique<EnregMorceau>(), 908, 900},
    {"EnregArtiste", Fabrique<EnregArtiste>(), 300, 300},
    {"EnregTable", Fabrique<EnregTable>(), 980, 980},
    {"EnregPile", Fabrique<EnregPile>(), 100, 100},
    {"EnregMagnetophone", Fabrique<EnregMagnetophone>(), 152, 150},
    {"EnregDiffuse", Fabrique<EnregDiffuse>(), 150, 150},
    {"EnregCleMorceau", Fabrique<EnregCleMorceau>(), 100, 100},
    {"EnregPointeur", Fabrique<EnregPointeur>(), 50, 50},
    {"EnregHistoEvenement", Fabrique<EnregHistoEvenement>(), 408, 400},
    {"EnregHistoDiffusion", Fabrique<EnregHistoDiffusion>(), 4086, 4082},
    {"EnregEnteteSpot", Fabrique<EnregEnteteSpot>(), 404, 400},
};

class Disposition : public ::testing::TestWithParam<Type> {};

TEST_P(Disposition, FieldsTileTheImageWithAlignedNumbers) {
    const auto tampon = GetParam().cree();
    EXPECT_EQ(tampon->TailleStockee(), GetParam().tailleStockee);
    EXPECT_EQ(tampon->LongueurEnregistrement(), GetParam().longueur);
    ASSERT_EQ(tampon->Image().size(), GetParam().tailleStockee);
    std::vector<ChampQuelconque> champs(tampon->Disposition().begin(), tampon->Disposition().end());
    // The layout may list its fields in another order than their positions; the walk below needs
    // them sorted.
    std::sort(champs.begin(), champs.end(),
              [](const auto& a, const auto& b) { return PositionChamp(a) < PositionChamp(b); });
    // Positions count from 1. A field at 24 that is 40 wide makes the next one due at 64: a
    // smaller position is an overlap, a larger one a gap.
    int suivant = 1;
    for (const ChampQuelconque& c : champs) {
        EXPECT_EQ(PositionChamp(c), suivant) << "gap or overlap before byte " << PositionChamp(c);
        suivant = PositionChamp(c) + LargeurChamp(c);
        // Alignment is judged on the offset from 0: a 32-bit number at position 333 lies at offset
        // 332, a multiple of 4.
        const int decalage = PositionChamp(c) - 1;
        if (std::holds_alternative<ChampEntier16>(c)) {
            EXPECT_EQ(decalage % 2, 0) << PositionChamp(c);
        }
        if (std::holds_alternative<ChampEntier32>(c) || std::holds_alternative<ChampReel32>(c)) {
            EXPECT_EQ(decalage % 4, 0) << PositionChamp(c);
        }
    }
    // The loop can't see bytes left uncovered after the last field; this does. For EnregMorceau
    // the next position must be 909.
    EXPECT_EQ(suivant, GetParam().tailleStockee + 1);
}

// A hand-made image: every byte value somewhere (the code page's undefined ones included), zero
// alignment bytes, and a real number where a float lies.
QByteArray ImageFaite(const TamponEnreg& modele) {
    QByteArray image(modele.TailleStockee(), '\0');
    // 7 and 256 have no common factor, so 256 bytes in a row take each value once: 13, 20, 27 and
    // so on.
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>((i * 7 + 13) % 256);
    // Recopie skips alignment fields, so pattern bytes left in them would make the rebuilt image
    // differ. Floats get a fixed value because arbitrary bytes can form a NaN, which never
    // compares as an ordinary number.
    for (const ChampQuelconque& c : modele.Disposition()) {
        const int debut = PositionChamp(c) - 1;
        if (std::holds_alternative<ChampAlignement>(c))
            std::fill_n(image.begin() + debut, LargeurChamp(c), '\0');
        if (std::holds_alternative<ChampReel32>(c)) {
            const char octets[] = {'\x00', '\x00', '\x48', '\x41'}; // 12.5
            std::copy_n(octets, 4, image.begin() + debut);
        }
    }
    return image;
}

// Carries one field across through the typed Lit and Ecrit of its kind, occurrence by occurrence
// where it repeats. An alignment field matches no branch and stays as the target has it.
void Recopie(const TamponEnreg& source, TamponEnreg& cible, const ChampQuelconque& champ) {
    if (const auto* t = std::get_if<ChampTexte>(&champ)) {
        for (int i = 0; i < t->nombre; ++i)
            cible.Ecrit(*t, i, source.Lit(*t, i));
    } else if (const auto* e = std::get_if<ChampEntier16>(&champ)) {
        // For 16-bit integers Ecrit takes the index after the value; for texts it comes before.
        for (int i = 0; i < e->nombre; ++i)
            cible.Ecrit(*e, source.Lit(*e, i), i);
    } else if (const auto* l = std::get_if<ChampEntier32>(&champ)) {
        cible.Ecrit(*l, source.Lit(*l));
    } else if (const auto* r = std::get_if<ChampReel32>(&champ)) {
        cible.Ecrit(*r, source.Lit(*r));
    }
}

TEST_P(Disposition, EachFieldReadAndWrittenBackRebuildsTheImage) {
    const auto source = GetParam().cree();
    const QByteArray faite = ImageFaite(*source);
    source->ChargeImage(faite);
    const auto cible = GetParam().cree();
    for (const ChampQuelconque& c : source->Disposition())
        Recopie(*source, *cible, c);
    // A field read or written at a wrong place, or a byte that doesn't survive the trip through
    // text, shows up here.
    EXPECT_EQ(cible->Image(), faite);
}

TEST_P(Disposition, ABlankRecordIsBlankButForItsNumbersAndAlignment) {
    const auto tampon = GetParam().cree();
    // The image is filled first, so that Vide has something to erase in each field.
    tampon->ChargeImage(ImageFaite(*tampon));
    tampon->Vide();
    // The expected image comes from the layout itself: blanks everywhere, then zeros over each
    // field that isn't text.
    QByteArray attendu(GetParam().tailleStockee, ' ');
    for (const ChampQuelconque& c : tampon->Disposition())
        if (!std::holds_alternative<ChampTexte>(c))
            std::fill_n(attendu.begin() + PositionChamp(c) - 1, LargeurChamp(c), '\0');
    EXPECT_EQ(tampon->Image(), attendu);
}

// Names each case after its record type, so a failure shows the type and not an index. The test
// library accepts only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Enregistrements, Disposition, ::testing::ValuesIn(Types),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(Tampons, OpaqueBuffersHoldAWholeRecordEvenWhenTheirImageIsShorter) {
    struct Cas {
        int fichier, tailleStockee, longueur;
    };
    for (const Cas c : {Cas{3, 904, 900}, Cas{5, 148, 150}, Cas{36, 795, 800}, Cas{0, 1000, 1000}}) {
        const TamponEnreg* t = TamponFichierBTr(c.fichier);
        ASSERT_NE(t, nullptr) << c.fichier;
        EXPECT_EQ(t->TailleStockee(), c.tailleStockee) << c.fichier;
        // The image takes the larger of the two sizes: 150 bytes for file 5, which stores 148, and
        // 904 for file 3, whose record is 900.
        EXPECT_EQ(t->Image().size(), std::max(c.tailleStockee, c.longueur)) << c.fichier;
    }
}

TEST(Tampons, EachFileHasItsOwnBufferAndSomeHaveNone) {
    // Numbers outside the table, -1 and 51, give a null pointer just as files without a buffer do,
    // so a caller has to test the result.
    for (int n : {8, 11, 17, 18, 19, 39, 40, 46, 48, 50, -1, 51})
        EXPECT_EQ(TamponFichierBTr(n), nullptr) << n;
    EXPECT_NE(&PileSujetBTr(), &PileCategorieBTr());
    EXPECT_EQ(TamponFichierBTr(22), &MorceauBTr());
    EXPECT_NE(dynamic_cast<EnregHistoEvenement*>(TamponFichierBTr(37)), nullptr);
    // File 37 has the same record type as HistoEvenementBTr but a separate buffer: loading a
    // record into one leaves the other as it was.
    EXPECT_NE(TamponFichierBTr(37), &HistoEvenementBTr());
}

} // namespace
