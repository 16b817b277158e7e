// What runs while a fill yields: the yields are counted by the test clock, which runs a handler at a
// chosen one, nested in the fill as a window event would be. A newer text or listing stops the running
// fill and is then run; a handler that moves the songs file's position (as a cart load does), or
// deletes the record the scan last read, leaves the listing whole; a read that fails ends a scan.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue_listes.h"
#include "platform/recordmanager/record_manager.h"
#include "settings/setup.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/recherche_titre.h"
#include "song_lists/remplissage.h"
#include "support/doublures.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

using namespace Listes;

namespace {

// Reads a song by its code, as a cart load does: the songs file's position moves.
void LitMorceau(const QString& code) {
    QString cle = code;
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, QStringLiteral("Essai:Charge"));
    ASSERT_EQ(AppelBTr.Statut, 0);
}

class Reentree : public CatalogueListes {
protected:
    void SetUp() override {
        CatalogueListes::SetUp();
        RemplitCatalogue();
        // Rock: 50 songs; pop: 3.
        for (int i = 1; i <= 50; ++i) {
            Morceau m;
            m.code = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
            m.titre = QStringLiteral("Tempo long titre %1").arg(i, 2, 10, QLatin1Char('0'));
            rock << m.code;
            AjouteMorceau(m);
        }
        for (int i = 1; i <= 3; ++i) {
            Morceau m;
            m.code = QStringLiteral("%1").arg(100 + i, 8, 10, QLatin1Char('0'));
            m.titre = QStringLiteral("Hot pop %1").arg(i);
            m.categorie = QStringLiteral("00002");
            AjouteMorceau(m);
        }
        ReInitData("FrmMain:InitGeneral");
        Selectionne(1);
        ASSERT_TRUE(ChoisitSource("Rock"));
    }
    QStringList rock;
};

TEST_F(Reentree, AKeystrokeDuringASearchIsSearchedAtOnceWithTheNewestText) {
    int appels = 0;
    Horloge_().DeclencheA(1, [&] {
        ++appels;
        BoiteTitre()->setText("hot");
    });
    const uint32_t debut = Horloge_().tick;
    BoiteTitre()->setText("tempo long t");
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(Titres(), (QStringList{"Hot pop 1", "Hot pop 2", "Hot pop 3"}));
    EXPECT_EQ(Entete(), "Titre (3)");
    EXPECT_LT(Horloge_().tick - debut, 1000u) << "no handler waited for another";
    EXPECT_FALSE(RechercheTitreEnCours);
    EXPECT_FALSE(RemplissageEnCours());
}

// A listing's first yield is its hourglass's; its second comes after the twentieth row.
TEST_F(Reentree, ASecondListingAtAYieldStopsTheFirst) {
    Horloge_().DeclencheA(2, [&] {
        ChoisitSource("pop");
        ListViewNature_DblClick(0);
        EXPECT_EQ(Titres().size(), 20) << "the running listing goes on until the handler has returned";
    });
    ListViewNature_DblClick(0);
    EXPECT_EQ(Colonne(ColMorceau::Id), (QStringList{"00000101", "00000102", "00000103"}));
    EXPECT_EQ(Entete(), "Titre (3)");
}

TEST_F(Reentree, AnEnterSearchAtAYieldStopsTheListing) {
    Horloge_().DeclencheA(2, [&] {
        BoiteTitre()->blockSignals(true);
        BoiteTitre()->setText("hot");
        BoiteTitre()->blockSignals(false);
        RechercheTitreDansBase(9999, -1);
    });
    ListViewNature_DblClick(0);
    EXPECT_EQ(Titres(), (QStringList{"Hot pop 1", "Hot pop 2", "Hot pop 3"}));
}

TEST_F(Reentree, AManualReloadDuringAListingLeavesTheListEmpty) {
    Horloge_().DeclencheA(2, [] { RefreshDonnees(); });
    ListViewNature_DblClick(0);
    EXPECT_TRUE(Titres().isEmpty());
    EXPECT_EQ(Entete(), "Titre");
}

struct CasPerturbation {
    const char* nom;
    std::function<void()> pendant;
};

// Each case twice: the scan through a position block of its own, and through the station's block when
// the songs file's second open is refused.
class Perturbations : public Reentree,
                      public ::testing::WithParamInterface<std::tuple<CasPerturbation, bool>> {};

void RefuseUnSecondBloc() {
    InstalleRecordManagerBTr([](int16_t operation, char* bloc, char* donnees, int32_t& longueur, char* cle,
                                int longueurCle, int16_t noCle) -> int16_t {
        if (operation == OperationBTr::Ouverture) return StatutBTr::FichierOccupe;
        return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
    });
}

std::string NomCas(const std::string& nom, bool blocDeLaStation) {
    return nom + (blocDeLaStation ? "_ThroughTheStationsBlock" : "_ThroughItsOwnBlock");
}

TEST_P(Perturbations, TheListingReadsOnFromItsOwnPlace) {
    if (std::get<1>(GetParam())) RefuseUnSecondBloc();
    Horloge_().DeclencheA(2, std::get<0>(GetParam()).pendant);
    ListViewNature_DblClick(0);
    EXPECT_EQ(Colonne(ColMorceau::Id), rock) << "complete, in order, each song once";
    EXPECT_EQ(Entete(), "Titre (50)");
    InstalleRecordManagerBTr(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Pendant, Perturbations,
    ::testing::Combine(
        ::testing::Values(CasPerturbation{"ASongLoaded", [] { LitMorceau("00000003"); }},
                          CasPerturbation{"TheLastSongOfTheFile", [] { LitMorceau("00000103"); }},
                          CasPerturbation{"AnotherKey",
                                          [] {
                                              QString cle = QStringLiteral("00002");
                                              BTRieve(0, OperationBTr::LectureSuperieureOuEgale, cle, 4, 22,
                                                      1, {});
                                              cle = QStringLiteral("Hot");
                                              BTRieve(0, OperationBTr::LectureSuperieureOuEgale, cle, 5, 22,
                                                      1, {});
                                          }},
                          // The song last read is deleted (by another station): the scan goes on past the
                          // songs of its category it has read.
                          CasPerturbation{"TheLastReadDeleted",
                                          [] {
                                              LitMorceau("00000020");
                                              QString cle = QStringLiteral("00000020");
                                              BTRieve(0, OperationBTr::Suppression, cle, 0, 22, 1, {});
                                              ASSERT_EQ(AppelBTr.Statut, 0);
                                          }}),
        ::testing::Bool()),
    [](const auto& info) { return NomCas(std::get<0>(info.param).nom, std::get<1>(info.param)); });

// Another program working on the songs file through its own record-manager client: it reads a song by
// its code and deletes it, rewrites one, or adds one of that category.
class AutreProgramme {
public:
    explicit AutreProgramme(const QString& chemin) {
        QByteArray cle = QFile::encodeName(chemin) + ' ';
        int32_t longueur = 0;
        statut_ = client_.Appel(OperationBTr::Ouverture, bloc_, nullptr, longueur, cle.data(),
                                static_cast<int>(cle.size()), 0);
    }
    int16_t Statut() const { return statut_; }
    void Supprime(const QString& code) {
        if (Lit(code)) Appel(OperationBTr::Suppression, code);
    }
    void Retitre(const QString& code, const QString& titre) {
        if (!Lit(code)) return;
        morceau_.Ecrit(EnregMorceau::TitreMorceau, titre);
        Appel(OperationBTr::MiseAJour, code);
    }
    void Ajoute(const QString& code, const QString& categorie) {
        morceau_.Vide();
        morceau_.PrepareNouveau(QDate(2016, 1, 1));
        morceau_.Ecrit(EnregMorceau::CodeMorceau, code);
        morceau_.Ecrit(EnregMorceau::TitreMorceau, QStringLiteral("Ajout ") + code);
        morceau_.Ecrit(EnregMorceau::CodesArtistes, 0, QStringLiteral("AR001"));
        morceau_.Ecrit(EnregMorceau::CodeCategorie, categorie);
        Appel(OperationBTr::Insertion, code);
    }

private:
    bool Lit(const QString& code) { return Appel(OperationBTr::LectureEgale, code) == StatutBTr::Succes; }
    int16_t Appel(int16_t operation, const QString& code) {
        QByteArray cle = code.toLatin1();
        int32_t longueur = 900;
        statut_ = client_.Appel(operation, bloc_, morceau_.Image().data(), longueur, cle.data(),
                                static_cast<int>(cle.size()), 0);
        EXPECT_EQ(statut_, StatutBTr::Succes) << operation << " " << code.toStdString();
        return statut_;
    }

    ClientRM client_;
    char bloc_[TailleBlocPosition] = {};
    EnregMorceau morceau_;
    int16_t statut_ = 0;
};

struct CasAutreProgramme {
    const char* nom;
    // The program itself reads the songs file during the same yield, as a cart load does.
    bool chargeAussi;
};

class EcrituresAutreProgramme : public Reentree,
                                public ::testing::WithParamInterface<std::tuple<CasAutreProgramme, bool>> {};

// At the listing's second yield (twenty songs listed), another program deletes the song last listed and
// one still to come, retitles one still to come and adds one to the category: every song there before
// and after is listed once, in the file's order, the added one last.
TEST_P(EcrituresAutreProgramme, TheListingStillListsEverySongOnce) {
    AutreProgramme autre(QDir(racine.Natif(Donnees)).filePath(QStringLiteral("FRADA22.bt6")));
    ASSERT_EQ(autre.Statut(), StatutBTr::Succes);
    if (std::get<1>(GetParam())) RefuseUnSecondBloc();
    Horloge_().DeclencheA(2, [&] {
        autre.Supprime(rock[19]);
        autre.Supprime(rock[29]);
        autre.Retitre(rock[24], QStringLiteral("Retitre"));
        autre.Ajoute(QStringLiteral("00000060"), QStringLiteral("00001"));
        autre.Ajoute(QStringLiteral("00000061"), QStringLiteral("00002"));
        if (std::get<0>(GetParam()).chargeAussi) LitMorceau(rock[2]);
    });
    ListViewNature_DblClick(0);
    QStringList attendus = rock;
    attendus.removeAt(29);
    attendus << QStringLiteral("00000060");
    EXPECT_EQ(Colonne(ColMorceau::Id), attendus);
    EXPECT_EQ(Colonne(ColMorceau::Titre).at(24), QStringLiteral("Retitre"));
    EXPECT_EQ(Entete(), "Titre (50)");
    InstalleRecordManagerBTr(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pendant, EcrituresAutreProgramme,
                         ::testing::Combine(::testing::Values(CasAutreProgramme{"AloneOnTheFile", false},
                                                              CasAutreProgramme{"WhileACartLoads", true}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return NomCas(std::get<0>(info.param).nom, std::get<1>(info.param));
                         });

TEST_F(Reentree, TheSearchAnywhereReadsOnFromItsOwnPlace) {
    ::Setup().ListeComportement.DefinitSelectionne(11, true);
    BoiteTitre()->setText("titre");
    Horloge_().DeclencheA(2, [] { LitMorceau("00000101"); });
    RechercheTitreDansBase(9999, 0);
    EXPECT_EQ(Colonne(ColMorceau::Id), rock);
}

// The record manager fails every get next: each scan ends at its first failure, the search anywhere
// going on with its next range.
TEST_F(Reentree, AFailedReadEndsTheScan) {
    int suivants = 0;
    InstalleRecordManagerBTr([&](int16_t operation, char* bloc, char* donnees, int32_t& longueur, char* cle,
                                 int longueurCle, int16_t noCle) -> int16_t {
        if (operation == OperationBTr::LectureSuivante) {
            ++suivants;
            return StatutBTr::ErreurEntreeSortie;
        }
        return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
    });
    Dialogues_().reponsesMsg = std::deque<int>(20, ReponseMsg::Ignorer);
    ListViewNature_DblClick(0);
    EXPECT_EQ(Colonne(ColMorceau::Id), QStringList{"00000001"});
    EXPECT_EQ(suivants, 1);
    ::Setup().ListeComportement.DefinitSelectionne(11, true);
    BoiteTitre()->setText("o");
    suivants = 0;
    RechercheTitreDansBase(9999, 0);
    EXPECT_EQ(suivants, 1) << "only the music range has records";
    EXPECT_EQ(Colonne(ColMorceau::Id), QStringList{"00000001"});
    InstalleRecordManagerBTr(nullptr);
}

TEST_F(Reentree, ATypedArtistDuringTheTypeAheadIsLookedForNext) {
    Selectionne(6);
    int appels = 0;
    Horloge_().DeclencheA(1, [&] {
        ++appels;
        BoiteArtiste()->setText("trio");
    });
    BoiteArtiste()->setText("zzz");
    EXPECT_EQ(appels, 1);
    ASSERT_TRUE(PanneauDesListes()->ListViewNature->currentItem());
    EXPECT_EQ(PanneauDesListes()->ListViewNature->currentItem()->text(0), "Trio Sirocco");
    EXPECT_FALSE(RechercheArtisteEnCours);
}

} // namespace
