// The title search: typed text against the titles' key (row limits by the length typed, the key's own
// case folding, the end of the listing), the search anywhere in the title on Enter with its four tests
// and its order, the three-character rule; and the artist type-ahead.

#include "catalogue_listes.h"
#include "foundation/fenetres.h"
#include "main_window/gestion_clavier.h"
#include "settings/setup.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/installation_listes.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/recherche_titre.h"
#include "support/doublures.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

using namespace Listes;
using namespace FrmMain;

namespace {

class RechercheTitre : public CatalogueListes {
protected:
    void SetUp() override {
        CatalogueListes::SetUp();
        RemplitCatalogue();
        int n = 0;
        const auto ajoute = [&](const QString& titre, const QString& code = {}) {
            Morceau m;
            m.code = code.isEmpty() ? QStringLiteral("%1").arg(++n, 8, 10, QLatin1Char('0')) : code;
            m.titre = titre;
            AjouteMorceau(m);
        };
        for (const char* titre :
             {"HOTEL", "Hotel", "hot dog", "Hot_x", "Hôtel", "Hotte", "Hors saison", "Glove"})
            ajoute(QString::fromUtf8(titre));
        for (int i = 1; i <= 25; ++i)
            ajoute(QStringLiteral("Tempo long titre %1").arg(i, 2, 10, QLatin1Char('0')));
        // Refused on station 1: listed by no search, and not counted.
        Morceau refuse;
        refuse.code = QStringLiteral("00000099");
        refuse.titre = QStringLiteral("Tempo long titre 00");
        refuse.zones = QStringLiteral("N2222");
        AjouteMorceau(refuse);
        ReInitData("FrmMain:InitGeneral");
    }
    static void Option(bool contient) { ::Setup().ListeComportement.DefinitSelectionne(11, contient); }
    void Tape(const QString& texte) { BoiteTitre()->setText(texte); }
};

struct CasTape {
    const char* texte;
    bool contient;
    int lignes;
    QStringList premiers; // the first titles listed
};

class Tapes : public RechercheTitre, public ::testing::WithParamInterface<CasTape> {};

TEST_P(Tapes, TypedTextListsTheTitlesThatBeginWithIt) {
    const CasTape& c = GetParam();
    Option(c.contient);
    Tape(QString::fromUtf8(c.texte));
    const QStringList titres = Titres();
    EXPECT_EQ(titres.size(), c.lignes) << titres.join(", ").toStdString();
    EXPECT_EQ(titres.mid(0, static_cast<int>(c.premiers.size())), c.premiers);
    if (c.lignes > 0) {
        EXPECT_EQ(Entete(), QStringLiteral("Titre (%1)").arg(c.lignes));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Textes, Tapes,
    ::testing::Values(
        // The key ignores case: so does the end of the listing, past an underscore, before the accent.
        CasTape{"hot", false, 5, {"hot dog", "HOTEL", "Hotel", "Hotte", "Hot_x"}},
        CasTape{"HOT", false, 5, {"hot dog", "HOTEL", "Hotel", "Hotte", "Hot_x"}},
        CasTape{"hOtE", false, 2, {"HOTEL", "Hotel"}}, CasTape{"hô", false, 1, {"Hôtel"}},
        // One to three characters typed: 10 rows; four to ten: 20; more: every one.
        CasTape{"t", false, 10, {"Tempo long titre 01"}},
        CasTape{"tempo", false, 20, {"Tempo long titre 01"}},
        CasTape{"tempo long t", false, 25, {"Tempo long titre 01"}},
        // Three blanks: an empty text, the first ten titles of the file.
        CasTape{"   ", false, 10, {"Glove", "Hors saison", "hot dog", "HOTEL", "Hotel", "Hotte", "Hot_x"}},
        CasTape{"zz", false, 0, {}},
        // With the search anywhere in the title, typing lists nothing.
        CasTape{"hot", true, 0, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(RechercheTitre, AnEmptiedBoxLeavesTheList) {
    Tape("hot");
    ASSERT_EQ(Titres().size(), 5);
    Tape("");
    EXPECT_EQ(Titres().size(), 5);
}

class RechercheContient : public RechercheTitre {
protected:
    void SetUp() override {
        RechercheTitre::SetUp();
        const auto ajoute = [&](const char* code, const char* titre, const char* categorie) {
            Morceau m;
            m.code = QString::fromLatin1(code);
            m.titre = QString::fromUtf8(titre);
            m.categorie = QString::fromLatin1(categorie);
            return m;
        };
        AjouteMorceau(ajoute("INF00001", "Loveline", "INF01"));
        AjouteMorceau(ajoute("RUB00001", "Rubrique love", "RUB01"));
        AjouteMorceau(ajoute("LIN00001", "Love liner", "LIN01"));
        AjouteMorceau(ajoute("JIN00001", "Love jingle", "JIN01"));
        AjouteMorceau(ajoute("PUB00001", "Love pub", "PUB01"));
        AjouteMorceau(ajoute("00000201", "Lovely day", "00001"));
        AjouteMorceau(ajoute("00000202", "Hot love", "00003")); // an inactive category
        Morceau nuit = ajoute("00000203", "Love in the night", "00001");
        nuit.exclusion = QStringLiteral("JOUR ");
        AjouteMorceau(nuit);
        Morceau ancien = ajoute("00000204", "Old love", "00001");
        ancien.horsPeriode = true;
        AjouteMorceau(ancien);
        Morceau zone = ajoute("00000205", "Love zone", "00001");
        zone.zones = QStringLiteral("N2222");
        AjouteMorceau(zone);
        // Songs of that exclusion are not played on Mondays from 14 to 15 h (the test's clock).
        QString heures(168, u' ');
        heures[14] = u'O';
        AjouteTable(QStringLiteral("EXCLU"), QStringLiteral("JOUR "), QStringLiteral("Jour"), heures);
        Option(true);
    }
};

TEST_F(RechercheContient, EnterSearchesTheTextAnywhereInNatureAndCodeOrder) {
    Tape("love");
    EXPECT_TRUE(Titres().isEmpty());
    RechercheTitreDansBase(9999, 0);
    EXPECT_EQ(Titres(),
              (QStringList{"Glove", "Lovely day", "Love jingle", "Love liner", "Rubrique love", "Loveline"}));
    EXPECT_EQ(Entete(), "Titre (6)");
    // The search from the start of the title keeps the inactive category.
    Option(false);
    Tape("hot l");
    EXPECT_EQ(Titres(), QStringList{"Hot love"});
}

TEST_F(RechercheContient, EnterNeedsThreeCharacters) {
    fenetre->show();
    BoiteTitre()->setFocus();
    const auto entree = [](const char* texte, QLineEdit* boite) {
        const QSignalBlocker silence(boite);
        boite->setText(QString::fromUtf8(texte));
        int16_t touche = 13;
        Form_KeyPress(touche);
        return touche;
    };
    Dialogues_().questions.clear();
    EXPECT_EQ(entree("lo", BoiteTitre()), 0);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions.first().texte,
              "Il faut au minimum 3 caractères pour lancer une recherche dans la base");
    EXPECT_TRUE(Titres().isEmpty());
    // Enter reaches the search through the song lists' answer to the main window.
    const auto listes = InstalleListesMorceaux();
    EXPECT_EQ(entree("lov", BoiteTitre()), 0);
    EXPECT_EQ(Titres().size(), 6);
    EXPECT_EQ(Dialogues_().questions.size(), 1);
}

TEST_F(RechercheTitre, TheArtistBoxSelectsTheFirstArtistThatBeginsWithIt) {
    Selectionne(6);
    QTreeWidget* sources = PanneauDesListes()->ListViewNature;
    const auto choisi = [&] { return sources->currentItem() ? sources->currentItem()->text(0) : QString(); };
    BoiteArtiste()->setText("an");
    EXPECT_EQ(choisi(), "Anna Belle");
    EXPECT_EQ(sources->currentIndex().row(), 0);
    BoiteArtiste()->setText("TRIO");
    EXPECT_EQ(choisi(), "Trio Sirocco");
    BoiteArtiste()->setText("é");
    EXPECT_EQ(choisi(), "Émile Roux");
    // No match, a blank text, a leading blank: the selection stays.
    for (const char* texte : {"xyz", "   ", " clara"}) {
        BoiteArtiste()->setText(QString::fromUtf8(texte));
        EXPECT_EQ(choisi(), "Émile Roux") << texte;
    }
}

} // namespace
