// The song lists' walks on the demo station's catalogue (its own songs and a thousand more), each
// compared with a reference run kept beside this file: a category listing, a title search as typed and
// on Enter, a search anywhere in the titles and a search list's evaluation. What is compared is what the
// operator and the error report see: the rows (every cell and the row's colour) in their order and the
// header, the number of rows at each yield, the log lines, the history line of every database call as
// the call is made, and the text of an error report made at the end.
//
// ZQ3_REECRIT_REFERENCES=1 writes the references anew from the run instead of comparing.

#include "catalogue/btr_erreur.h"
#include "catalogue/etat_btr.h"
#include "catalogue_listes.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/frm_main.h"
#include "platform/recordmanager/record_manager.h"
#include "settings/setup.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/installation_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/recherche_titre.h"
#include "song_lists/selecteur_nature.h"
#include "station/donnees_station.h"
#include "station_demo.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "support/serveur_pg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

using namespace Listes;

namespace {

class ReferencesListes : public TestAvecRacine {
protected:
    // The catalogue's server, for the same walks on a catalogue held there; empty on SQLite.
    virtual QString Serveur() const { return {}; }

    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        FrmSetup& s = ::Setup();
        for (int i = 0; i < 14; ++i)
            s.ListeComportement.AjouteItem(QStringLiteral("option %1").arg(i));
        for (const char* taille : {"08", "10", "12"})
            s.ComboTaillePolice.AjouteItem(QString::fromLatin1(taille));
        s.ComboTaillePolice.DefinitListIndex(1);
        OptionsStationDemo options;
        options.secondesSon = 1;
        options.fichiersSons = false;
        options.grandCatalogue = 1000;
        options.outilCreeBase = QStringLiteral(ZQ3_CREE_BASE);
        options.catalogueServeur = Serveur();
        QStringList journal, erreurs;
        ASSERT_TRUE(CreeStationDemo(options, journal, erreurs)) << erreurs.join('\n').toStdString();
        fenetre = FenetreAvecListes();
        installation = InstalleListesMorceaux();
        BaseOuverte = true;
        ReInitData("FrmMain:InitGeneral");
        Dialogues_().questions.clear();
        ListeLog().Vide();
    }
    void TearDown() override {
        InstalleRecordManagerBTr(nullptr);
        installation.reset();
        fenetre.reset();
        TestAvecRacine::TearDown();
    }

    void Selectionne(int mode) {
        ControleCombo& combo = PanneauDesListes()->ComboNature;
        for (int i = 0; i < combo.NbItems(); ++i)
            if (combo.ItemData(i) == mode) {
                combo.DefinitListIndex(i);
                return;
            }
        ADD_FAILURE() << "no selector entry of mode " << mode;
    }
    void ChoisitSource(const QString& texte) {
        QTreeWidget* sources = PanneauDesListes()->ListViewNature;
        for (int i = 0; i < sources->topLevelItemCount(); ++i)
            if (sources->topLevelItem(i)->text(0) == texte)
                return sources->setCurrentItem(sources->topLevelItem(i));
        ADD_FAILURE() << "no source item " << texte.toStdString();
    }
    QLineEdit* BoiteTitre() const { return PanneauDesListes()->TextRechercheDansLaBase; }

    // Runs the walk and keeps what it showed; the history line of each database call is taken as the
    // record manager receives the call.
    void Releve(const std::function<void()>& marche) {
        QStringList appels;
        InstalleRecordManagerBTr([&appels](int16_t operation, char* bloc, char* donnees, int32_t& longueur,
                                           char* cle, int longueurCle, int16_t noCle) -> int16_t {
            const QString ligne = HistoriqueAppelsBTr[0][0];
            if (!ligne.startsWith(QStringLiteral("S:"))) appels << ligne;
            return BTRCALL(operation, bloc, donnees, longueur, cle, longueurCle, noCle);
        });
        const ModeleListeMorceaux& m = PanneauDesListes()->Liste(0).Modele();
        QStringList cessions;
        std::function<void()> compte = [&] {
            cessions << QString::number(m.NbLignes());
            Horloge_().DeclencheA(1, compte);
        };
        Horloge_().DeclencheA(1, compte);
        marche();
        Horloge_().DeclencheA(0, {});
        InstalleRecordManagerBTr(nullptr);

        releve_ << QStringLiteral("# rows") << m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
        for (int l = 0; l < m.NbLignes(); ++l) {
            QStringList cellules;
            for (int c = 0; c < m.NbColonnes(); ++c)
                cellules << m.Texte(l, c);
            const auto couleur = m.Couleur(l);
            cellules << (couleur ? QString::number(*couleur, 16) : QStringLiteral("-"));
            releve_ << cellules.join(QStringLiteral(" | "));
        }
        releve_ << QStringLiteral("# rows at each yield") << cessions.join(u' ');
        releve_ << QStringLiteral("# log") << TextesLog();
        releve_ << QStringLiteral("# calls") << appels;
        // The report of a failed call made now: the history as the error report reads it.
        AppelBTr.Statut = StatutBTr::ErreurEntreeSortie;
        Dialogues_().questions.clear();
        Dialogues_().reponsesMsg = {ReponseMsg::Ignorer};
        BTrErreur(0, 22, QStringLiteral("00000000"));
        releve_ << QStringLiteral("# report");
        for (const auto& q : Dialogues_().questions)
            releve_ << q.texte;
    }

    // The run against its reference (or the reference written from it).
    void Compare(const QString& nom) {
        const QString chemin = QStringLiteral(ZQ3_REFERENCES_LISTES "/") + nom + QStringLiteral(".txt");
        const QString obtenu = releve_.join(u'\n') + u'\n';
        QFile f(chemin);
        if (qEnvironmentVariableIntValue("ZQ3_REECRIT_REFERENCES") == 1) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
            f.write(obtenu.toUtf8());
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
        const QStringList attendu = QString::fromUtf8(f.readAll()).split(u'\n');
        const QStringList lignes = obtenu.split(u'\n');
        for (qsizetype i = 0; i < std::max(attendu.size(), lignes.size()); ++i)
            ASSERT_EQ(lignes.value(i).toStdString(), attendu.value(i).toStdString())
                << nom.toStdString() << ", line " << i + 1;
    }

    // The walks of the references, each against its own.
    void ListageCategorie() {
        Selectionne(1);
        ChoisitSource(QStringLiteral("Musique"));
        Releve([] { ListViewNature_DblClick(0); });
        Compare(QStringLiteral("listage_categorie"));
    }
    void RecherchePrefixe() {
        ::Setup().ListeComportement.DefinitSelectionne(11, false);
        Releve([this] { BoiteTitre()->setText(QStringLiteral("ka")); });
        Releve([this] {
            BoiteTitre()->blockSignals(true);
            BoiteTitre()->setText(QStringLiteral("Ka"));
            BoiteTitre()->blockSignals(false);
            RechercheTitreDansBase(9999, -1);
        });
        Compare(QStringLiteral("recherche_prefixe"));
    }
    void RechercheContient() {
        ::Setup().ListeComportement.DefinitSelectionne(11, true);
        BoiteTitre()->setText(QStringLiteral("love"));
        Releve([] { RechercheTitreDansBase(9999, 0); });
        Compare(QStringLiteral("recherche_contient"));
    }

    std::unique_ptr<Frm_Main> fenetre;
    std::unique_ptr<InstallationListes> installation;
    QStringList releve_;
};

TEST_F(ReferencesListes, ACategoryListing) {
    ListageCategorie();
}

TEST_F(ReferencesListes, ATitleSearchAsTypedAndOnEnter) {
    RecherchePrefixe();
}

TEST_F(ReferencesListes, ASearchAnywhereInTheTitles) {
    RechercheContient();
}

TEST_F(ReferencesListes, ASearchListsEvaluation) {
    ListesRecherche::Charge();
    FrmListeRecherche* f = ListesRecherche::Fenetre();
    ASSERT_TRUE(f);
    for (QCheckBox* c : f->CheckNature)
        c->setChecked(true);
    const auto regle = [f](int ligne, const QString& critere, const QString& operation,
                           const QString& valeur) {
        const auto i = static_cast<size_t>(ligne);
        f->ComboCritere[i]->setCurrentIndex(f->ComboCritere[i]->findText(critere));
        f->ComboCritere_Click(ligne);
        f->ComboOperation[i]->setCurrentIndex(f->ComboOperation[i]->findText(operation));
        f->ComboOperation_Click(ligne);
        f->TexteValeur[i]->setText(valeur);
    };
    f->ImagePlus_Click(0);
    regle(0, QStringLiteral("Titre"), QStringLiteral("contient"), QStringLiteral("rain"));
    regle(1, QStringLiteral("Catégorie"), QStringLiteral("commence par"), QStringLiteral("musique"));
    f->ComboReponses->setCurrentIndex(0);
    Releve([f] { f->Transferer(); });
    ListesRecherche::Decharge();
    Compare(QStringLiteral("evaluation_liste"));
}

// The same walks on the same catalogue held on the tests' server, each in a schema of its own: the same
// rows in the same order, the same calls, whatever the server reads ahead and however it plans them.
class ReferencesListesServeur : public ReferencesListes {
protected:
    QString Serveur() const override {
        const ServeurPgEssai& pg = ServeurPgEssai::Partage();
        return pg.Demarre() ? pg.ConnexionTcp() : QStringLiteral("host=/nonexistent");
    }
    void SetUp() override {
        ASSERT_TRUE(ServeurPgEssai::Partage().Demarre()) << ServeurPgEssai::Partage().Erreur().toStdString();
        ReferencesListes::SetUp();
    }
    void TearDown() override {
        ReferencesListes::TearDown();
        // The station's schema, named from its data folder, goes with the test.
        ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
        const std::string schema = SchemaServeurRM(StationDemo::DossierDonnees).toStdString();
        EXPECT_NE(admin.Valeur("SELECT count(*) FROM pg_tables WHERE schemaname = '" + schema + "'"), "0")
            << "the songs were read from the server";
        EXPECT_EQ(admin.Execute("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE"), "");
    }
};

TEST_F(ReferencesListesServeur, ACategoryListing) {
    ListageCategorie();
}

TEST_F(ReferencesListesServeur, ATitleSearchAsTypedAndOnEnter) {
    RecherchePrefixe();
}

TEST_F(ReferencesListesServeur, ASearchAnywhereInTheTitles) {
    RechercheContient();
}

} // namespace
