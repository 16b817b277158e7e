// The whole program on the demo station whose catalogue the demo tool laid on the tests' PostgreSQL
// server: the program's start with its installers, the wall loaded from the server's bank, a song list
// listed, a song saved by the song editor's save and read back by another program from the server's
// table with plain SQL, as a planning program reads the catalogue.

#include "carts/tableur_cartouches.h"
#include "editors/installation_editeurs.h"
#include "editors/numerotation.h"
#include "editors/sauvegarde_morceau.h"
#include "main_window/programme.h"
#include "main_window/station_chargement.h"
#include "platform/recordmanager/record_manager.h"
#include "song_lists/installation_listes.h"
#include "song_lists/listage_source.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/selecteur_nature.h"
#include "station_demo.h"
#include "support/serveur_pg.h"
#include "wall/etat_mur.h"

#include <QDir>
#include <QTreeWidget>

namespace {

class StationSurServeur : public ChargementStationTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServeurPgPret());
        optionsDemo << QStringLiteral("--catalogue-serveur") << ServeurPgEssai::Partage().ConnexionTcp();
        optionsDemo.removeAll(QStringLiteral("--sans-banque"));
        ChargementStationTest::SetUp();
    }
    void TearDown() override {
        ChargementStationTest::TearDown();
        ConnexionPgEssai(ServeurPgEssai::Instance().ConnexionSocket())
            .Execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    }
    // The songs the song list shows after a double click on the category of that label.
    QStringList Liste(const QString& categorie) {
        ControleCombo& combo = PanneauDesListes()->ComboNature;
        for (int i = 0; i < combo.NbItems(); ++i)
            if (combo.ItemData(i) == 1) {
                // A position already chosen runs the change all the same, as the operator's click does.
                if (combo.ListIndex() == i) Listes::ComboNature_Click();
                combo.DefinitListIndex(i);
            }
        QTreeWidget* sources = PanneauDesListes()->ListViewNature;
        for (int i = 0; i < sources->topLevelItemCount(); ++i)
            if (sources->topLevelItem(i)->text(0) == categorie)
                sources->setCurrentItem(sources->topLevelItem(i));
        Listes::ListViewNature_DblClick(0);
        const ModeleListeMorceaux& m = PanneauDesListes()->Liste(0).Modele();
        QStringList lignes;
        for (int l = 0; l < m.NbLignes(); ++l)
            lignes << m.Texte(l, Listes::ColMorceau::Id) + u' ' + m.Texte(l, Listes::ColMorceau::Titre);
        return lignes;
    }

    const std::string schema = "\"" + SchemaServeurRM(StationDemo::DossierDonnees).toStdString() + "\"";
};

TEST_F(StationSurServeur, TheWallLoadsASongListIsListedAndASavedSongIsReadBackByAnotherProgram) {
    EXPECT_TRUE(QDir(racine.Natif(StationDemo::DossierDonnees)).entryList(QDir::Files).isEmpty())
        << "no database file on this machine's disk";
    const auto sousSystemes = InstalleSousSystemes();
    ASSERT_TRUE(Charge());
    // The wall: the first bank the demo tool stored on the server.
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Morceau).trimmed(), "00010001");
    EXPECT_EQ(Tableur().TextMatrix(TableurCartouches::Ligne(8), ColCart::Morceau).trimmed(), "JIN00001");
    EXPECT_EQ(Liste(QStringLiteral("Musique")), (QStringList{"00010001 Musique 1", "00010002 Musique 2"}));

    // A new song, numbered and saved as the song editor saves it.
    NouveauMorceauSaisi s;
    s.nature = 0;
    s.code = DetermineNouveauCodeMorceau(0);
    s.titre = QStringLiteral("Enregistré au serveur");
    s.categorie = QStringLiteral("00001");
    s.codeArtiste = QStringLiteral("AR001");
    ASSERT_EQ(s.code, QStringLiteral("00010003"));
    ASSERT_TRUE(EcritNouveauMorceau(s, QDate(2026, 12, 19)));
    EXPECT_EQ(Liste(QStringLiteral("Musique")),
              (QStringList{"00010003 Enregistré au serveur", "00010001 Musique 1", "00010002 Musique 2"}))
        << "by title";

    // Another program on the server: the record's image by its code, the title at bytes 24 to 63 in
    // the station's code page.
    ConnexionPgEssai planning(ServeurPgEssai::Partage().ConnexionTcp());
    ASSERT_TRUE(planning.Connectee());
    for (const char* table : {"frada22.bt6", "fradb22.bt6"})
        EXPECT_EQ(planning.Valeur("SELECT convert_from(substring(img from 24 for 21), 'WIN1252') FROM " +
                                  schema + ".\"" + table + "\" WHERE k0 = convert_to('00010003', 'WIN1252')"),
                  "Enregistré au serveur")
            << table << ": written into every station of the base";
}

} // namespace
