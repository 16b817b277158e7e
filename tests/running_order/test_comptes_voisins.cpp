// Two studios raising one song's broadcast counts on one catalogue at once: another station's program
// (a record-manager client of its own, on the same files or the same server) counts the same play
// between this program's read of a record and its update. Both counts go in; a change that keeps
// meeting another's is said once, after its bounded tries. On SQLite files and on the tests' server.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "catalogue/tampons_btr.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "running_order/reconciliation.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "support/serveur_pg.h"
#include "support/station_voisine.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int16_t FichierArtistes = 20, FichierMorceaux = 22;
// Where the counts lie in the record images: the song's at 855, the artist's flag at 191 and count at 193.
constexpr size_t CompteMorceau = 854, DrapeauArtiste = 190, CompteArtiste_ = 192;

struct Catalogue {
    const char* nom;
    bool serveur;
};

class ComptesVoisins : public TestAvecRacine, public ::testing::WithParamInterface<Catalogue> {
protected:
    void SetUp() override {
        if (GetParam().serveur) {
            ASSERT_TRUE(ServeurPgEssai::Partage().Demarre())
                << ServeurPgEssai::Partage().Erreur().toStdString();
        }
        TestAvecRacine::SetUp();
        LogActif = true;
        DureeMinimum = 180;
        Horloge_().maintenant = QDateTime(QDate(2024, 12, 15), QTime(14, 22, 45));
        OptionsStationDemo options;
        options.morceauxParNature = 1;
        options.fichiersSons = false;
        options.outilCreeBase = QStringLiteral(ZQ3_CREE_BASE);
        if (GetParam().serveur) options.catalogueServeur = ServeurPgEssai::Partage().ConnexionTcp();
        QStringList journal, erreurs;
        ASSERT_TRUE(CreeStationDemo(options, journal, erreurs)) << erreurs.join('\n').toStdString();
        code = StationDemo::CodeMorceau(0, 1);
        // A song counted five times since the first of the month, its first artist three times.
        QString cle = code;
        ASSERT_EQ(BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceaux, Station(), {}), 0);
        EnregMorceau& m = MorceauBTr();
        m.Ecrit(EnregMorceau::JourDiffusions, QStringLiteral("20241201"));
        m.Ecrit(EnregMorceau::NombreDiffusionsJour, int16_t{5});
        artiste = m.Lit(EnregMorceau::CodesArtistes, 0);
        ASSERT_FALSE(artiste.trimmed().isEmpty());
        ASSERT_EQ(BTRieveBase(OperationBTr::MiseAJour, cle, 0, FichierMorceaux, Station(), {}), 0);
        cle = artiste;
        ASSERT_EQ(BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierArtistes, Station(), {}), 0);
        ArtisteBTr().Ecrit(EnregArtiste::DiffusionsValides, QStringLiteral("O"));
        ArtisteBTr().Ecrit(EnregArtiste::NombreDiffusionsArtiste, int16_t{3});
        ASSERT_EQ(BTRieveBase(OperationBTr::MiseAJour, cle, 0, FichierArtistes, Station(), {}), 0);
        const QString dossier = racine.Natif(StationDemo::DossierDonnees);
        for (int16_t f : {FichierMorceaux, FichierArtistes}) {
            const std::string chemin = CheminFichierStation(dossier, f, Station());
            ASSERT_EQ(voisines[f == FichierMorceaux ? 0 : 1]->Ouvre(chemin), 0) << chemin;
        }
        ListeLog().Vide();
    }
    void TearDown() override {
        InstalleRecordManagerBTr(nullptr);
        for (auto& v : voisines)
            v.reset();
        // The program's own client keeps a server's files, and what it read of them, until they are
        // closed: closed here, so that the next test's files on the same schema are opened afresh.
        for (size_t f = 0; f < NombreFichiersBTr; ++f)
            for (size_t st = 0; st <= NombreStationsBTr; ++st)
                if (FichiersOuverts[0][f][st]) {
                    int32_t longueur = 0;
                    char cle[1] = {0};
                    BTRCALL(OperationRM::Fermeture, BlocsPosition[0][f][st].data(), nullptr, longueur, cle, 0,
                            0);
                }
        TestAvecRacine::TearDown();
        if (!GetParam().serveur) return;
        ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
        const std::string schema = SchemaServeurRM(StationDemo::DossierDonnees).toStdString();
        EXPECT_EQ(admin.Execute("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE"), "");
    }
    static int32_t Station() { return NoStationBase[static_cast<size_t>(BaseCourante)]; }

    // Before each of this program's next `fois` updates of the file, the other station counts the same
    // play on the record, as this program does.
    void VoisineAvantMisesAJour(int16_t fichier, int fois) {
        restantes[fichier == FichierMorceaux ? 0 : 1] = fois;
        AvantMisesAJourBTr(Station(), [this](int16_t f) {
            const int k = f == FichierMorceaux ? 0 : f == FichierArtistes ? 1 : -1;
            if (k < 0 || restantes[k] == 0) return;
            --restantes[k];
            if (k == 0) {
                EXPECT_EQ(voisines[0]->Change(code.toStdString(),
                                              [](char* image) {
                                                  EcritEntier16Image(
                                                      image, CompteMorceau,
                                                      static_cast<int16_t>(
                                                          Entier16Image(image, CompteMorceau) + 1));
                                              }),
                          0);
                return;
            }
            EXPECT_EQ(voisines[1]->Change(artiste.toStdString(),
                                          [](char* image) {
                                              const bool compte = image[DrapeauArtiste] == 'O';
                                              image[DrapeauArtiste] = 'O';
                                              EcritEntier16Image(
                                                  image, CompteArtiste_,
                                                  compte ? static_cast<int16_t>(
                                                               Entier16Image(image, CompteArtiste_) + 1)
                                                         : int16_t{1});
                                          }),
                      0);
        });
    }
    DiffusionCartouche Diffusion() const {
        const QDateTime debut = Horloge_().maintenant.addSecs(-300);
        DiffusionCartouche d;
        d.cartouche = 0;
        d.pipe = QStringLiteral("1");
        d.code = code;
        d.titre = QStringLiteral("Chanson");
        d.debut = debut.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        d.fin = debut.addSecs(300).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return d;
    }
    int16_t CompteDuMorceau() {
        QString cle = code;
        EXPECT_EQ(BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceaux, Station(), {}), 0);
        return MorceauBTr().Lit(EnregMorceau::NombreDiffusionsJour);
    }
    int16_t CompteDeLArtiste() {
        QString cle = artiste;
        EXPECT_EQ(BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierArtistes, Station(), {}), 0);
        return ArtisteBTr().Lit(EnregArtiste::NombreDiffusionsArtiste);
    }
    static qsizetype LignesConflit() {
        return TextesLogAvec(QStringLiteral("changed by another station")).size();
    }

    QString code, artiste;
    std::array<std::unique_ptr<StationVoisine>, 2> voisines{
        std::make_unique<StationVoisine>(), std::make_unique<StationVoisine>()}; // song, artist file
    int restantes[2] = {0, 0};
};

TEST_P(ComptesVoisins, TwoStationsCountingOnePlayAtOnceAreBothCounted) {
    VoisineAvantMisesAJour(FichierMorceaux, 1);
    VoisineAvantMisesAJour(FichierArtistes, 1);
    Conducteur::ReconciliationHistorisation(Diffusion());
    EXPECT_EQ(voisines[0]->changes, 1);
    EXPECT_EQ(voisines[1]->changes, 1);
    EXPECT_EQ(CompteDuMorceau(), 7);
    EXPECT_EQ(CompteDeLArtiste(), 5);
    EXPECT_EQ(LignesConflit(), 0) << TextesLog().join('\n').toStdString();
}

// A record another station changes before every try: the change is made again a bounded number of
// times, then said once; the other station's counts stay.
TEST_P(ComptesVoisins, ARecordThatKeepsChangingIsTriedABoundedNumberOfTimesThenSaid) {
    VoisineAvantMisesAJour(FichierMorceaux, 1000);
    Conducteur::ReconciliationHistorisation(Diffusion());
    EXPECT_EQ(voisines[0]->changes, 11);
    EXPECT_EQ(CompteDuMorceau(), 5 + 11);
    const QStringList lignes = TextesLogAvec(QStringLiteral("changed by another station"));
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("applied again 10 times"))) << lignes[0].toStdString();
    // The artist's count, which no other station changed, still goes in.
    EXPECT_EQ(CompteDeLArtiste(), 4);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, ComptesVoisins,
                         ::testing::Values(Catalogue{"sqlite", false}, Catalogue{"server", true}),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
