/*
 * Builds the small catalogue the song-list tests run on and reads back what the window holds. The
 * writers fill a record and insert it for station 1: file 20 takes the artists, 21 the tables
 * (categories, their station records, search lists), 22 the songs. A record written does not reach
 * the lists kept in memory, so a test writes first and then calls ReInitData or the loader
 * concerned. The readers take their texts from the first song list's model and from the source
 * tree.
 */
#include "catalogue_listes.h"

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/fenetres.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "settings/setup.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/selecteur_nature.h"
#include "station/donnees_station.h"

#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Inserts what the shared buffer of that file holds at the call, so the caller fills the buffer
// just before.
void Insere(int16_t fichier) {
    QString cle(10, u' ');
    BTRieve(0, OperationBTr::Insertion, cle, 0, fichier, 1, QStringLiteral("Essai:Ecrit"));
    ASSERT_EQ(AppelBTr.Statut, 0) << "file " << fichier;
}

// A data text of the tables file with characters at data positions (from 1).
QString DonneesTable(std::initializer_list<std::pair<int, QString>> champs) {
    QString d(940, u' ');
    // Positions count from 1: {622, "O"} lands at index 621. Replacing as many characters as the
    // text has keeps the length at 940, provided the text ends within it.
    for (const auto& [position, texte] : champs)
        d.replace(position - 1, texte.size(), texte);
    return d;
}

} // namespace

// The selector's handler is attached after InitGeneralComposants, so that the set-up does not run
// ComboNature_Click through it. The caller owns the window.
std::unique_ptr<Frm_Main> FenetreAvecListes() {
    auto fenetre = std::make_unique<Frm_Main>();
    fenetre->setWindowTitle(QStringLiteral("Velmora - Radio Démo"));
    DefinitFenetrePrincipale(fenetre.get());
    CreeControlesColonneGauche(*fenetre);
    fenetre->InitGeneralComposants();
    PanneauDesListes()->ComboNature.SurClick = [] { Listes::ComboNature_Click(); };
    fenetre->resize(1200, 800);
    return fenetre;
}

void CatalogueListes::SetUp() {
    BaseCartouches::SetUp();
    // ReInitData reloads nothing while this flag is down.
    BaseOuverte = true;
    FrmSetup& s = ::Setup();
    for (int i = 0; i < 14; ++i)
        s.ListeComportement.AjouteItem(QStringLiteral("option %1").arg(i));
    for (const char* taille : {"08", "10", "12", "14", "18", "24"})
        s.ComboTaillePolice.AjouteItem(QString::fromLatin1(taille));
    s.ComboTaillePolice.DefinitListIndex(1);
    fenetre = FenetreAvecListes();
    PanneauDesListes()->ListViewNature->setGeometry(0, 0, 400, 300);
    PanneauDesListes()->ListViewMorceaux[0]->setGeometry(0, 300, 600, 400);
    ASSERT_TRUE(PanneauDesListes());
}

// The window goes first, while what BaseCartouches prepared is still in place.
void CatalogueListes::TearDown() {
    fenetre.reset();
    BaseCartouches::TearDown();
}

// The name key is the upper-case name cut at ten characters: "LES ROIS MAGES" gives "LES ROIS M".
// The two artists called "ANNA BELLE" therefore share a key, and their codes alone tell them
// apart.
void CatalogueListes::AjouteArtiste(const QString& code, const QString& nom) {
    EnregArtiste& a = ArtisteBTr();
    a.Vide();
    a.Ecrit(EnregArtiste::CodeArtiste, code);
    a.Ecrit(EnregArtiste::CleArtiste, nom.toUpper().left(10));
    a.Ecrit(EnregArtiste::NomArtisteEnreg, nom);
    Insere(20);
}

void CatalogueListes::AjouteCategorie(const QString& code, const QString& libelle, const QString& actif,
                                      const QString& affiche) {
    AjouteTable(QStringLiteral("CATEG"), code, libelle, DonneesTable({{622, actif}, {660, affiche}}));
}

// The category's own code under another table type pairs the two records. Station n is at data
// position 808 + n: "NO" refuses station 1 (809) and allows station 2 (810).
void CatalogueListes::AjouteStationsCategorie(const QString& code, const QString& stations) {
    AjouteTable(QStringLiteral("CAT_2"), code, QString(), DonneesTable({{809, stations}}));
}

void CatalogueListes::AjouteListe(const QString& code, const QString& libelle) {
    AjouteTable(QStringLiteral("LISTE"), code, libelle, DonneesTable({{1, QStringLiteral("00")}}));
}

// The buffer still holds the previous song, so it is emptied and prepared before the fields are
// written; the later writes win.
void CatalogueListes::AjouteMorceau(const Morceau& m) {
    EnregMorceau& e = MorceauBTr();
    e.Vide();
    e.PrepareNouveau(QDate(2016, 1, 1));
    e.Ecrit(EnregMorceau::CodeMorceau, m.code);
    e.Ecrit(EnregMorceau::CodesArtistes, 0, m.artiste1);
    e.Ecrit(EnregMorceau::CodesArtistes, 1, m.artiste2);
    e.Ecrit(EnregMorceau::TitreMorceau, m.titre);
    e.Ecrit(EnregMorceau::VersionTitre, m.complement);
    e.Ecrit(EnregMorceau::CodeCategorie, m.categorie);
    e.EcritDureeSecondes(m.duree);
    e.Ecrit(EnregMorceau::ZonesStations, m.zones);
    e.Ecrit(EnregMorceau::CodeExclusion, m.exclusion);
    e.Ecrit(EnregMorceau::DateCreation, m.creation);
    e.Ecrit(EnregMorceau::DateModification, m.modification);
    e.Ecrit(EnregMorceau::DateChangementSon, m.changementSon);
    // Valid by dates alone, and the last of them is past for a test clock standing in December
    // 2016.
    if (m.horsPeriode) {
        e.Ecrit(EnregMorceau::Permanent, QStringLiteral("N"));
        e.Ecrit(EnregMorceau::ValiditeParDates, QStringLiteral("O"));
        e.Ecrit(EnregMorceau::ValiditeParSemaines, QStringLiteral("N"));
        e.Ecrit(EnregMorceau::DateDebutValidite, QStringLiteral("20150101"));
        e.Ecrit(EnregMorceau::DateFinValidite, QStringLiteral("20151231"));
    } else {
        e.Ecrit(EnregMorceau::Permanent, QStringLiteral("O"));
    }
    // Runs last, so that a test can overwrite the fields set above. Calling an empty std::function
    // would throw.
    if (m.autres) m.autres(e);
    Insere(22);
}

void CatalogueListes::Selectionne(int mode) {
    ControleCombo& combo = PanneauDesListes()->ComboNature;
    for (int i = 0; i < combo.NbItems(); ++i)
        if (combo.ItemData(i) == mode) {
            // A position already chosen runs the change all the same, as the operator's click does.
            if (combo.ListIndex() == i) Listes::ComboNature_Click();
            combo.DefinitListIndex(i);
            return;
        }
    ADD_FAILURE() << "no selector entry of mode " << mode;
}

// Takes the first match, so of two sources with one name the upper one is chosen. Selecting does
// not list the songs: the tests call ListViewNature_DblClick for that.
bool CatalogueListes::ChoisitSource(const QString& texte) {
    QTreeWidget* sources = PanneauDesListes()->ListViewNature;
    for (int i = 0; i < sources->topLevelItemCount(); ++i)
        if (sources->topLevelItem(i)->text(0) == texte) {
            sources->setCurrentItem(sources->topLevelItem(i));
            return true;
        }
    return false;
}

QStringList CatalogueListes::Colonne(int colonne) const {
    const ModeleListeMorceaux& m = PanneauDesListes()->Liste(0).Modele();
    QStringList textes;
    for (int l = 0; l < m.NbLignes(); ++l)
        textes << m.Texte(l, colonne);
    return textes;
}

QString CatalogueListes::Entete(int colonne) const {
    return PanneauDesListes()
        ->Liste(0)
        .Modele()
        .headerData(colonne, Qt::Horizontal, Qt::DisplayRole)
        .toString();
}

QStringList CatalogueListes::Sources() const {
    QStringList textes;
    for (int i = 0; i < PanneauDesListes()->ListViewNature->topLevelItemCount(); ++i)
        textes << PanneauDesListes()->ListViewNature->topLevelItem(i)->text(0);
    return textes;
}

// Read from column 1 of the same items, so index i is the same source here and in Sources().
QStringList CatalogueListes::CodesSources() const {
    QStringList codes;
    for (int i = 0; i < PanneauDesListes()->ListViewNature->topLevelItemCount(); ++i)
        codes << PanneauDesListes()->ListViewNature->topLevelItem(i)->text(1);
    return codes;
}

QLineEdit* CatalogueListes::BoiteTitre() const {
    return PanneauDesListes()->TextRechercheDansLaBase;
}

QLineEdit* CatalogueListes::BoiteArtiste() const {
    return PanneauDesListes()->TexteRechercheArtiste;
}

void CatalogueListes::RemplitCatalogue() {
    const std::pair<const char*, const char*> artistes[] = {
        {"AR001", "LES ROIS MAGES"}, {"AR002", "zoé lune"},     {"AR003", "ÉMILE ROUX"},
        {"AR004", "ANNA BELLE"},     {"AR005", "ANNA BELLE"},   {"AR006", "HECTOR BLUES"},
        {"AR007", "CLARA NUIT"},     {"AR008", "TRIO SIROCCO"}, {"AR009", "MARC DUFOUR"},
        {"AR010", "ORCHESTRE 21"}};
    for (const auto& [code, nom] : artistes)
        AjouteArtiste(QString::fromUtf8(code), QString::fromUtf8(nom));
    // On station 1 the loaded list offers 00001, 00002, 00006, JIN01 and PUB01. 00003 (blank flag)
    // and 00007 ("N") count as inactive. 00004 is active but hidden and 00005 is active but
    // refused on station 1, so these two are in neither list.
    AjouteCategorie("00001", "Rock", "O");
    AjouteCategorie("00002", "pop", "y");
    AjouteCategorie("00003", "Archives", " ");
    AjouteCategorie("00004", "Cachée", "O", "N");
    AjouteCategorie("00005", "Hors station", "O");
    AjouteCategorie("00006", "Autre station", "O");
    AjouteCategorie("JIN01", "Jingles", "Y");
    AjouteCategorie("PUB01", "Publicités", "o");
    AjouteCategorie("00007", "Archives inactives", "N", "N");
    AjouteStationsCategorie("00005", "NO        ");
    AjouteStationsCategorie("00006", "ON        ");
    AjouteListe("LST01", "Nouveautés");
    AjouteListe("LST02", "Années 80");
    AjouteListe("LST03", "calmes");
}
