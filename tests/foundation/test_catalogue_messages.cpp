/*
 * Checks the catalogue of texts, looked up by category name and number, against an independent
 * list of number ranges. The ranges are expanded into sets, then compared both with what the
 * lookup answers and with the rows of the table itself, so a row missing, added or out of order
 * shows up. A number without a row must answer a marker text built from the category and the
 * number. Further cases fix exact texts, and the last tests move the fake clock to tell a text
 * that follows it from one that does not.
 */
#include "foundation/catalogue_messages.h"
#include "foundation/etat_programme.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <set>
#include <utility>
#include <vector>

namespace {

// The numbers each category must answer, as the station's catalogue lists them.
struct PlagesCategorie {
    const char* nom;
    // Both ends of a range belong to it, so {10, 10} is the single number 10.
    std::vector<std::pair<int32_t, int32_t>> plages;
};

// The order matters: the table test below compares the categories with the catalogue's position by
// position, so a new category goes at the same place in both.
const std::vector<PlagesCategorie>& Plages() {
    static const std::vector<PlagesCategorie> plages{
        {"Internet", {{1, 20}}},
        {"Menu", {{10, 10}}},
        {"Setup", {{30, 31}}},
        {"Priorite", {{1, 48}, {52, 54}, {56, 75}, {1000, 1008}, {1010, 1011}, {1101, 1116}}},
        {"Jour", {{1, 7}}},
        {"Divers00", {{1, 1}, {4, 6}, {8, 9}, {12, 18}, {28, 29}, {33, 50}, {52, 63}, {65, 68}}},
        {"Divers02", {{1, 23}, {100, 124}}},
        {"Divers06", {{0, 61}, {101, 126}}},
        {"Divers08", {{1, 33}}},
        {"PCX", {{0, 74}, {79, 96}, {200, 200}}},
        {"Verification", {{1, 58}}},
        {"Grabber", {{1, 28}}},
        {"Precision", {{3, 3}}},
    };
    return plages;
}

// Expands the ranges into single numbers: {30, 31} gives 30 and 31. In a set, overlapping ranges
// would count a number once.
std::set<int32_t> Numeros(const PlagesCategorie& c) {
    std::set<int32_t> numeros;
    for (auto [debut, fin] : c.plages)
        for (int32_t n = debut; n <= fin; ++n)
            numeros.insert(n);
    return numeros;
}

// Only numbers 43 to 48 of this category have a row whose text is empty. Elsewhere an empty text
// is an error, as it differs from the answer for a missing row.
bool VideAutorise(const QString& categorie, int32_t numero) {
    return categorie == u"Priorite" && numero >= 43 && numero <= 48;
}

} // namespace

class CatalogueTest : public TestAvecRacine {};

TEST_F(CatalogueTest, EveryListedNumberHasItsRowAndNoOtherDoes) {
    int total = 0;
    for (const PlagesCategorie& c : Plages()) {
        const QString nom = QString::fromLatin1(c.nom);
        const std::set<int32_t> numeros = Numeros(c);
        total += static_cast<int>(numeros.size());
        // Runs past both ends of the ranges, whose highest number is 1116, so negative numbers and
        // the gaps between ranges are tried as well.
        for (int32_t n = -3; n <= 1200; ++n) {
            const QString texte = TexteMessageNumero(nom, n, 0);
            if (numeros.count(n)) {
                EXPECT_NE(texte, TexteCleManquante(nom, n)) << c.nom << ' ' << n;
                // Checked both ways: the listed exceptions must be empty, and other rows must not
                // be.
                EXPECT_EQ(texte.isEmpty(), VideAutorise(nom, n)) << c.nom << ' ' << n;
            } else {
                EXPECT_EQ(texte, TexteCleManquante(nom, n)) << c.nom << ' ' << n;
            }
        }
    }
    // The station's 526 rows, and the qualifier of the clock-bound rules.
    EXPECT_EQ(total, 526 + 1);
}

TEST_F(CatalogueTest, TheTableListsExactlyTheAnsweredRows) {
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(CatalogueMessages().size(), Plages().size());
    for (size_t i = 0; i < Plages().size(); ++i) {
        const CategorieCatalogue& c = CatalogueMessages()[i];
        EXPECT_STREQ(c.nom, Plages()[i].nom);
        std::set<int32_t> numeros;
        int32_t precedent = INT32_MIN;
        for (const LigneCatalogue& l : c.lignes) {
            // Numbers must strictly increase within a category, which also rules out duplicates.
            // Starting from INT32_MIN lets the first row be any number above it.
            EXPECT_GT(l.numero, precedent) << c.nom;
            precedent = l.numero;
            numeros.insert(l.numero);
            // Only a fixed row must be answered exactly as it is stored; a row with another rule
            // is left out of this comparison.
            if (l.regle == RegleLigne::Fixe) {
                EXPECT_EQ(TexteMessage(QString::fromLatin1(c.nom), l.numero), QString::fromUtf8(l.texte));
            }
        }
        EXPECT_EQ(numeros, Numeros(Plages()[i])) << c.nom;
    }
}

// One lookup and its exact text. The form matters for weekdays: 3 gives the short name, "Dim" for
// day 7, while 0 and 2 give "Dimanche".
struct CasTexte {
    const char* categorie;
    int32_t numero;
    int16_t forme;
    const char* attendu;
};

class TexteCatalogueTest : public CatalogueTest, public ::testing::WithParamInterface<CasTexte> {};

TEST_P(TexteCatalogueTest, Text) {
    const CasTexte& c = GetParam();
    EXPECT_EQ(TexteMessageNumero(QString::fromUtf8(c.categorie), c.numero, c.forme),
              QString::fromUtf8(c.attendu));
}

// The missing-key cases show that category names are case-sensitive: "Setup" 30 has a text, but
// "setup" 30 answers the marker with the name as it was passed. A form does not rescue a missing
// number either, as "Jour" 8 with form 3 shows.
INSTANTIATE_TEST_SUITE_P(
    Lignes, TexteCatalogueTest,
    ::testing::Values(
        // Rows other parts of the program show.
        CasTexte{"Internet", 1, 0, "Impossible d'établir la connexion"},
        CasTexte{"Internet", 8, 0, "Fichier"}, CasTexte{"Internet", 9, 0, "Date: Web"},
        CasTexte{"Internet", 10, 0, "Taille: Web"}, CasTexte{"Internet", 11, 0, "Date: Local"},
        CasTexte{"Internet", 12, 0, "Taille: Local"},
        CasTexte{
            "Menu", 10, 0,
            "L'erreur 372 se produit lorsque vous voulez ouvrir trop de fenêtres. Fermez quelques fenêtres"},
        CasTexte{"Setup", 30, 0, "Fichier non trouvé:"}, CasTexte{"Setup", 31, 0, "Clé non trouvée:"},
        CasTexte{"Priorite", 1, 0, "Liaisons de couleur"}, CasTexte{"Priorite", 1000, 0, "Liaisons"},
        CasTexte{"Priorite", 1101, 0, "Couleur"}, CasTexte{"Divers00", 1, 0, "Station "},
        CasTexte{"Divers00", 12, 0, "N'oubliez pas de faire des sauvegardes de la Base de données"},
        CasTexte{"Divers00", 18, 0, "Fichier FRAD000 endommagé. Récupération du Fichier de Backup"},
        CasTexte{"Divers00", 34, 0, "Faîtes une restauration de ce fichier"},
        CasTexte{"Divers00", 57, 0,
                 "Cela fait plus de 0 jours que le poste est allumé. Veuillez le redémarrer"},
        CasTexte{"Divers02", 1, 0, "Contrat:"}, CasTexte{"Divers02", 100, 0, "Inconnu"},
        CasTexte{"Divers06", 0, 0, "Général"}, CasTexte{"Divers06", 101, 0, "Timing"},
        CasTexte{"Divers08", 1, 0, "Titre"},
        CasTexte{"PCX", 0, 0, " **********           Démarrage de la session          **********"},
        CasTexte{"PCX", 3, 0, "Echec de la fonction TOOLUnregister"},
        CasTexte{"PCX", 200, 0,
                 "Vous devez augmenter le nombre de buffers de la carte dans le Digigram Control Center"},
        CasTexte{"Verification", 1, 0, "Vérification de la station"},
        CasTexte{"Grabber", 1, 0, "Lecture du CD impossible"},
        CasTexte{"Grabber", 25, 0, "Impossible de traiter la piste avec ffmpeg sur ce poste"},
        CasTexte{"Grabber", 28, 0, "Erreur du convertisseur: veuillez (ré)installer ffmpeg"},
        // Weekdays, long and short.
        CasTexte{"Jour", 1, 0, "Lundi"}, CasTexte{"Jour", 1, 3, "Lun"}, CasTexte{"Jour", 3, 3, "Mer"},
        CasTexte{"Jour", 7, 0, "Dimanche"}, CasTexte{"Jour", 7, 3, "Dim"}, CasTexte{"Jour", 7, 2, "Dimanche"},
        CasTexte{"Jour", 8, 3, "???:Jour:8:???"}, CasTexte{"Jour", 0, 0, "???:Jour:0:???"},
        // The rule groups' odd rows.
        CasTexte{"Priorite", 45, 0, ""}, CasTexte{"Priorite", 50, 0, "???:Priorite:50:???"},
        CasTexte{"Priorite", 53, 0, "Dans l'horloge"}, CasTexte{"Priorite", 1008, 0, "Dans l'horloge"},
        CasTexte{"Priorite", 1009, 0, "???:Priorite:1009:???"},
        CasTexte{"Priorite", 59, 0, "Liaisons de couleur (horloge)"},
        CasTexte{"Priorite", 68, 0, "Affinités d'énergie (horloge)"},
        // Missing keys: the category as passed, the number with its sign.
        CasTexte{"Setup", 99, 0, "???:Setup:99:???"}, CasTexte{"setup", 30, 0, "???:setup:30:???"},
        CasTexte{"Internet", -1, 0, "???:Internet:-1:???"}, CasTexte{"", 1, 0, "???::1:???"},
        CasTexte{"Inconnue", 0, 0, "???:Inconnue:0:???"},
        CasTexte{"PCX", 2147483647, 0, "???:PCX:2147483647:???"}));

TEST_F(CatalogueTest, NumberZeroHasARowOnlyInTwoCategories) {
    std::vector<std::string> avecZero;
    // Compares with the marker rather than with an empty text, since an empty text can be a real
    // row.
    for (const CategorieCatalogue& c : CatalogueMessages())
        if (TexteMessageNumero(QString::fromLatin1(c.nom), 0) !=
            TexteCleManquante(QString::fromLatin1(c.nom), 0))
            avecZero.emplace_back(c.nom);
    EXPECT_EQ(avecZero, (std::vector<std::string>{"Divers06", "PCX"}));
}

// The text is made anew at each call, from the fake clock that starts at 14:05:09.
TEST_F(CatalogueTest, NewBankTextFollowsTheClockAndTheProgramFormats) {
    EXPECT_EQ(TexteMessageNumero("Divers08", 11), "Nouvelle banque :26/12/2016 14:05:09");
    // One hour and 61 seconds take 14:05:09 to 15:06:10, carrying from seconds into minutes.
    Horloge_().Avance(3600 * 1000 + 61 * 1000);
    EXPECT_EQ(TexteMessageNumero("Divers08", 11), "Nouvelle banque :26/12/2016 15:06:10");
    // Ten more hours cross midnight, so the date must move on too.
    Horloge_().Avance(10 * 3600 * 1000);
    EXPECT_EQ(TexteMessageNumero("Divers08", 11), "Nouvelle banque :27/12/2016 01:06:10");
}

TEST_F(CatalogueTest, DamagedFileTextNeverVaries) {
    const QString avant = TexteMessageNumero("Divers00", 18);
    Horloge_().Avance(86400 * 1000);
    // Both the day and the date format have changed by now, so a text built from either would
    // differ from the first one.
    FormatDate = QStringLiteral("yyyy-mm-dd");
    EXPECT_EQ(TexteMessageNumero("Divers00", 18), avant);
}
