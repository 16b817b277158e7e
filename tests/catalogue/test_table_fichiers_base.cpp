/*
 * Checks a fixed table of record files against the expected names, record lengths, flags and keys.
 * An entry is reached by its number; the key tests turn it into a record manager description with
 * DescriptionRM, and ClesDe then groups the segments of that description into keys. The table is
 * only read here, so the tests do not depend on their order.
 */
#include "catalogue/table_fichiers_base.h"
#include "platform/recordmanager/statuts_rm.h"
#include "support/impression_qt.h"

#include <gtest/gtest.h>
#include <set>

namespace {

const FichierBase& Fichier(int numero) {
    return ContenuTableFichiersBase()[static_cast<size_t>(numero)];
}

// Stored names can be padded, as in "FRAD005 ", so a name made of blanks alone also counts as no
// file.
bool AUnFichier(int numero) {
    return !Fichier(numero).nomFichier.trimmed().isEmpty();
}

TEST(TableFichiersBase, NumbersWithoutAFileStayBlank) {
    for (int numero : {8, 18, 37, 38, 39, 50}) {
        const FichierBase& f = Fichier(numero);
        EXPECT_TRUE(f.nomFichier.isEmpty() && f.description.isEmpty()) << numero;
        // One sum covers four fields: lengths and counts that are not negative add up to 0 only
        // when each of them is 0.
        EXPECT_EQ(f.longueurEnregistrement + f.taillePage + f.nombreCles + f.segments[0].longueur, 0)
            << numero;
        EXPECT_EQ(NomFichierStation(f, 1), QString()) << numero;
    }
    int avecFichier = 0;
    for (int n = 0; n < NombreFichiersBase; ++n)
        avecFichier += AUnFichier(n);
    EXPECT_EQ(avecFichier, 45);
}

TEST(TableFichiersBase, NamesCarryTheStationLetterOfPerStationFiles) {
    EXPECT_EQ(Fichier(5).nomFichier, "FRAD005 ");
    // The station letter (1 gives A, 10 gives J) takes the place of the first of the three digits,
    // and the padding blank goes: "FRAD005 " becomes "FRADA05".
    EXPECT_EQ(NomFichierStation(Fichier(5), 1), "FRADA05");
    EXPECT_EQ(NomFichierStation(Fichier(22), 10), "FRADJ22");
    EXPECT_EQ(NomFichierStation(Fichier(0), 3), "FRAD000");
    EXPECT_EQ(NomFichierStation(Fichier(36), 2), "FRAD036");
    EXPECT_EQ(Fichier(22).description, "Morceaux");
    EXPECT_EQ(Fichier(26).description, QString::fromUtf8("Table des morceaux pour le magnétophone"));
}

TEST(TableFichiersBase, OnlyFile47CarriesTheSecondFlag) {
    for (int n = 0; n < NombreFichiersBase; ++n)
        if (AUnFichier(n)) {
            EXPECT_EQ(Fichier(n).secondIndicateur, n == 47 ? "O" : "N") << n;
        }
}

TEST(TableFichiersBase, TheFilesTheProgramOpensHaveTheirRecordLengths) {
    const std::pair<int, int> longueurs[] = {{0, 1000}, {20, 300}, {21, 980}, {22, 900},
                                             {23, 100}, {24, 100}, {26, 150}, {28, 150},
                                             {29, 100}, {31, 50},  {35, 400}, {47, 4082}};
    for (auto [numero, longueur] : longueurs) {
        EXPECT_EQ(Fichier(numero).longueurEnregistrement, longueur) << numero;
        EXPECT_EQ(Fichier(numero).parStation, numero == 0 ? "N" : "O") << numero;
    }
}

TEST(TableFichiersBase, EveryFileMakesAValidDescriptionWithItsKeyCount) {
    for (int n = 0; n < NombreFichiersBase; ++n) {
        if (!AUnFichier(n)) continue;
        const DescriptionFichierRM d = DescriptionRM(Fichier(n));
        EXPECT_EQ(VerifieDescription(d), StatutRM::Succes) << n;
        EXPECT_EQ(static_cast<int>(ClesDe(d).size()), Fichier(n).nombreCles) << n;
        // The continuation mark and the attribute bit state the same fact twice, so a change to
        // one in the table needs the other.
        for (const auto& s : Fichier(n).segments)
            EXPECT_EQ(s.suite, (s.attributs & AttributCle::Segmentee) != 0) << n;
    }
}

TEST(TableFichiersBase, SegmentedKeysJoinTheirSlots) {
    const auto cles7 = ClesDe(DescriptionRM(Fichier(7)));
    ASSERT_EQ(cles7.size(), 4u);
    // The lengths add up, 10 + 13 = 23, and the pieces stand in key order, not record order.
    // Offsets count from 0, so byte 26 is offset 25.
    EXPECT_EQ(cles7[2].longueur, 23); // bytes 26-35 then 9-21
    EXPECT_EQ(cles7[2].morceaux[0].debutEnregistrement, 25);
    EXPECT_EQ(cles7[2].morceaux[1].debutEnregistrement, 8);
    EXPECT_EQ(cles7[3].morceaux[0].debutEnregistrement, 35);
    EXPECT_EQ(cles7[3].longueur, 21);
    std::vector<bool> suites;
    for (const auto& s : Fichier(21).segments)
        suites.push_back(s.suite);
    EXPECT_EQ(suites, (std::vector<bool>{false, true, false, false, false, false, false, false}));
    EXPECT_EQ(DescriptionRM(Fichier(12)).segments.size(), 7u);
    // The case-sensitive first segment and case-insensitive second of the stacks' key 2.
    const auto cles23 = ClesDe(DescriptionRM(Fichier(23)));
    EXPECT_FALSE(cles23[2].morceaux[0].sansCasse);
    EXPECT_TRUE(cles23[2].morceaux[1].sansCasse);
}

TEST(TableFichiersBase, KeyZeroAllowsDuplicatesInSixFilesOnly) {
    std::set<int> avecDoublons;
    // The name is tested first because an entry without a file has no keys, and taking key 0 of it
    // would read past an empty list.
    for (int n = 0; n < NombreFichiersBase; ++n)
        if (AUnFichier(n) && ClesDe(DescriptionRM(Fichier(n)))[0].doublons) avecDoublons.insert(n);
    EXPECT_EQ(avecDoublons, (std::set<int>{23, 24, 26, 29, 34, 40}));
}

} // namespace
