// One song-list row from the song record just read: the display title, the duration (with the sound
// record's say), the artists, the dates, the code; nothing for a song its zones refuse; a yield after
// every twentieth row.

#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue_listes.h"
#include "foundation/etat_programme.h"
#include "song_lists/ajoute_morceau.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "support/doublures.h"

#include <cstdint>

using namespace Listes;

namespace {

class AjouteMorceau_ : public CatalogueListes {
protected:
    void SetUp() override {
        CatalogueListes::SetUp();
        RemplitCatalogue();
        ReInitData("FrmMain:InitGeneral");
    }
    // Writes the song, reads it back as a listing does and adds its row; the row's cells.
    QStringList Ligne(const Morceau& m) {
        AjouteMorceau(m);
        QString cle = m.code;
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, {});
        EXPECT_EQ(AppelBTr.Statut, 0);
        const int avant = Titres().size();
        AjouteMorceauListView();
        if (Titres().size() == avant) return {};
        QStringList cellules;
        for (int c = 0; c < 6; ++c)
            cellules << Colonne(c).last();
        return cellules;
    }
};

struct CasLigne {
    const char* nom;
    std::function<void(CatalogueListes::Morceau&)> prepare;
    QStringList cellules; // empty: no row
};

class Lignes : public AjouteMorceau_, public ::testing::WithParamInterface<CasLigne> {};

TEST_P(Lignes, TheRowShowsTheSong) {
    Morceau m;
    m.code = QStringLiteral("00000001");
    m.titre = QStringLiteral("Hello");
    m.artiste1 = QStringLiteral("AR007");
    GetParam().prepare(m);
    EXPECT_EQ(Ligne(m), GetParam().cellules);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Lignes,
    ::testing::Values(
        CasLigne{
            "Plain", [](auto&) {}, {"Hello", "  3:00", "Clara Nuit", "01/12/2016", "02/12/2016", "00000001"}},
        CasLigne{"Complement",
                 [](auto& m) {
                     m.titre = "  A\\B ";
                     m.complement = " Live ";
                 },
                 {"A/B [Live]", "  3:00", "Clara Nuit", "01/12/2016", "02/12/2016", "00000001"}},
        CasLigne{"ComplementOfNuls",
                 [](auto& m) { m.complement = QString(20, QChar(0)); },
                 {"Hello", "  3:00", "Clara Nuit", "01/12/2016", "02/12/2016", "00000001"}},
        CasLigne{"NoTitle",
                 [](auto& m) { m.titre = "   "; },
                 {"Titre: 00000001", "  3:00", "Clara Nuit", "01/12/2016", "02/12/2016", "00000001"}},
        CasLigne{"TwoArtists",
                 [](auto& m) { m.artiste2 = "AR003"; },
                 {"Hello", "  3:00", "Clara Nuit + Émile Roux", "01/12/2016", "02/12/2016", "00000001"}},
        CasLigne{"NoDuration",
                 [](auto& m) { m.duree = 0; },
                 {"Hello", " ", "Clara Nuit", "01/12/2016", "02/12/2016", "00000001"}},
        CasLigne{"LongDurations",
                 [](auto& m) { m.duree = 3725; },
                 {"Hello", " 62:05", "Clara Nuit", "01/12/2016", "02/12/2016", "00000001"}},
        CasLigne{"HundredMinutes",
                 [](auto& m) { m.duree = 6000; },
                 {"Hello", "100:00", "Clara Nuit", "01/12/2016", "02/12/2016", "00000001"}},
        CasLigne{"BlankDates",
                 [](auto& m) { m.creation = m.modification = "        "; },
                 {"Hello", "  3:00", "Clara Nuit", "30/11/1999", "30/11/1999", "00000001"}},
        CasLigne{"RefusedByItsZones", [](auto& m) { m.zones = "N2222"; }, {}},
        CasLigne{"OnTheOtherStationOnly", [](auto& m) { m.zones = "12222"; }, {}},
        CasLigne{"OnThisStationOnly",
                 [](auto& m) { m.zones = "O2222"; },
                 {"Hello", "  3:00", "Clara Nuit", "01/12/2016", "02/12/2016", "00000001"}}),
    [](const auto& info) { return std::string(info.param.nom); });

// No sound record for the song.
constexpr int32_t SansSon = INT32_MIN;

struct CasSon {
    int32_t dureeSon;     // the sound record's duration (ms), or SansSon
    int32_t dureeFichier; // the card sound file's length (ms); 0: an empty file
    const char* affichee;
};

class Sons : public AjouteMorceau_, public ::testing::WithParamInterface<CasSon> {};

// The sound record may only blank the duration: when it and its file give none. The file is a card
// file (".s48", 32 bytes a millisecond), which the state machine's probe measures by its size.
TEST_P(Sons, TheSoundRecordOnlyBlanksTheDuration) {
    const CasSon& c = GetParam();
    if (c.dureeSon != SansSon) {
        DossiersSonsStation[0][0][0] = QStringLiteral("C:\\Sons\\Musique");
        AjouteSon("00000001", "0", c.dureeSon);
        QString fichier;
        int32_t duree = 0;
        int16_t courbe = 0;
        ASSERT_TRUE(LectureDonneesSonMorceau("00000001", fichier, duree, courbe));
        ASSERT_TRUE(fichier.endsWith(QStringLiteral(".s48"))) << fichier.toStdString();
        racine.EcritFichier(fichier, QByteArray(c.dureeFichier * 32, '\0'));
    }
    Morceau m;
    m.code = QStringLiteral("00000001");
    m.titre = QStringLiteral("Son");
    EXPECT_EQ(Ligne(m).value(ColMorceau::Duree), QString::fromLatin1(c.affichee));
}

INSTANTIATE_TEST_SUITE_P(Cas, Sons,
                         ::testing::Values(CasSon{SansSon, 0, "  3:00"}, CasSon{12000, 0, "  3:00"},
                                           CasSon{0, 5000, "  3:00"}, CasSon{0, 0, " "},
                                           CasSon{-2000, 5000, " "}));

TEST_F(AjouteMorceau_, EveryTwentiethRowYields) {
    for (int i = 1; i <= 41; ++i) {
        Morceau m;
        m.code = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        m.titre = QStringLiteral("Titre %1").arg(i);
        Horloge_().cessions = 0;
        Ligne(m);
        EXPECT_EQ(Horloge_().cessions, i % 20 == 0 ? 1 : 0) << i;
    }
}

} // namespace
