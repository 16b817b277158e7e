/*
 * Fills the in-memory lists of categories, artists and saved search lists by scanning key ranges
 * of the tables and artists files, taking each record from the shared buffer while the scan stands
 * on it. The timer's and the operator's reloads both run categories, then artists, then search
 * lists, under one shared flag, because the category load lets events run halfway. Items are
 * fields joined end to end and cut again by column, so their widths and order matter to whoever
 * reads them. The nature selector is run again afterwards where the source list on screen depends
 * on what was reloaded.
 */
#include "song_lists/chargement_listes.h"

#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/capitalisation.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue/validite_morceau.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/listes_cachees.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/parcours_cle.h"
#include "song_lists/remplissage.h"
#include "song_lists/selecteur_nature.h"
#include "station/donnees_station.h"

namespace Listes {

namespace {

constexpr int16_t FichierArtistes = 20;
constexpr int16_t FichierTables = 21;
constexpr int16_t CleNomArtiste = 2;
constexpr int16_t CleTypeLibelle = 1;
constexpr int16_t CleTypeCode = 0;
constexpr int ModeListesRecherche = 7;

// Raised for the length of a reload and tested by both ReInitData and RefreshDonnees, so neither
// starts its loads inside the other's.
bool ReInitDataEnCours = false;

void Log(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

QString Zeros(int n) {
    return QString(n, QChar(0));
}

// The end bound of a prefix followed by n bytes of code 255.
QByteArray Borne(const QString& prefixe, int n) {
    // The 255 bytes are added after the conversion to code page bytes. With "CATEG" and 10 the
    // bound is 15 bytes long, and together with a start of "CATEG" plus ten zero characters it
    // encloses the keys beginning with that type.
    return VersCp1252(prefixe) + QByteArray(n, char(0xFF));
}

int32_t StationListes() {
    return NoStationBase[static_cast<size_t>(BaseCourante)];
}

// The station check: from the last category to the first, those whose station record marks this
// station as not using them are taken out.
void RetireCategoriesHorsStation(Procedure& p) {
    const int32_t station = StationListes();
    // Going down, a removal at i leaves the positions still to be visited unchanged; going up
    // would skip the item after each one removed.
    for (int i = ListeCategorie.NbItems() - 1; i >= 0; --i)
        p.Etape(40, [&] {
            // An item is label, type, code: the five letters of "CATEG" end at column 35, which
            // requires the label to fill 30 characters.
            const QString code = ListeCategorie.Item(i).mid(35, 5);
            QString cle = QStringLiteral("CAT_2") + code;
            // A category whose station record can't be read stays in the list; the return ends
            // this step and the loop goes on.
            if (BTRieveBase(OperationBTr::LectureEgale, cle, CleTypeCode, FichierTables, station, p.Nom()) !=
                StatutBTr::Succes)
                return;
            if (EstCeQueLaStationDeLaCategorieEstActive(station)) return;
            ListeCategorie.Retire(i);
            Log(QStringLiteral("Station: %1: Category not active: %2").arg(station).arg(code));
        });
}

} // namespace

void VideListesCachees() {
    for (ListeCachee* liste :
         {&ListeListe, &ListeArtiste, &ListeCategorie, &ListeCategorieInactive, &ListeTriee})
        liste->Vide();
    for (ListeCachee& liste : ListeArtisteCodeEtLibelle)
        liste.Vide();
    ReInitDataEnCours = false;
}

void InitGeneralListes() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralListes"));
    p.Etape(10, [] { ListeListe.Vide(); });
    p.Etape(20, [&] {
        ParcoursCle parcours(FichierTables, CleTypeLibelle, p.Nom());
        for (bool lu =
                 parcours.Debut(QStringLiteral("LISTE") + Zeros(10), Borne(QStringLiteral("LISTE"), 10));
             lu; lu = parcours.Suivant()) {
            const EnregTable& t = TableBTr();
            ListeListe.Ajoute(t.Lit(EnregTable::LibelleTable) + t.Lit(EnregTable::CodeTable));
        }
    });
    p.Etape(30, [] {
        PanneauListes* f = PanneauDesListes();
        if (!f) return;
        const ControleCombo& combo = f->ComboNature;
        // The position is tested first because -1, no choice, has no item data to read.
        if (combo.ListIndex() >= 0 && combo.ItemData(combo.ListIndex()) == ModeListesRecherche)
            ComboNature_Click();
    });
}

void InitGeneralArtistes() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralArtistes"));
    p.Etape(10, [] {
        ListeArtiste.Vide();
        for (ListeCachee& liste : ListeArtisteCodeEtLibelle)
            liste.Vide();
    });
    bool complet = false;
    p.Etape(20, [&] {
        // Every artist, whatever byte its name begins with: an end bound of "z" would leave out the
        // names that begin with an accented capital.
        ParcoursCle parcours(FichierArtistes, CleNomArtiste, p.Nom());
        bool lu = parcours.Debut(Zeros(20), QByteArray(20, char(0xFF)));
        for (; lu; lu = parcours.Suivant()) {
            const EnregArtiste& a = ArtisteBTr();
            const QString nom = MettreEnMinuscule(TrimBlancs(a.Lit(EnregArtiste::NomArtisteEnreg)));
            const QString code = a.Lit(EnregArtiste::CodeArtiste);
            // The name is set on 30 columns so that the code begins at column 30.
            ListeArtiste.Ajoute(Cadrer(nom, QStringLiteral(" "), 30) + code);
            // Name and code go in together, so the same position in the pair of lists stands for
            // the same artist.
            ListeArtisteCodeEtLibelle[0].Ajoute(nom);
            ListeArtisteCodeEtLibelle[1].Ajoute(code);
        }
        // Stays false when the step is broken off before this line or the scan stopped on a
        // failure, and the reload date is then left as it was.
        complet = !parcours.EnEchec();
    });
    if (complet) p.Etape(30, [] { DateRechargementListes = HorlogeCourante().Maintenant(); });
}

void InitGeneralCategories() {
    Procedure p(QStringLiteral("FrmMain:InitGeneralCategories"));
    p.Etape(10, [] {
        ListeCategorie.Vide();
        ListeCategorieInactive.Vide();
    });
    p.Etape(20, [&] {
        ParcoursCle parcours(FichierTables, CleTypeLibelle, p.Nom());
        for (bool lu =
                 parcours.Debut(QStringLiteral("CATEG") + Zeros(10), Borne(QStringLiteral("CATEG"), 10));
             lu; lu = parcours.Suivant()) {
            p.Etape(30, [] {
                const EnregTable& t = TableBTr();
                if (t.Lit(EnregTable::TypeTable) != QStringLiteral("CATEG")) return;
                const QString code = t.Lit(EnregTable::CodeTable);
                // Tested before the display mark, so an inactive category is recorded as such even
                // when it is marked "N"; an active one marked "N" enters neither list.
                if (!EstCeQueLaCategorieEstActive()) {
                    ListeCategorieInactive.Ajoute(code);
                    return;
                }
                if (t.Lit(EnregTable::CategAffichee) == QStringLiteral("N")) return;
                ListeCategorie.Ajoute(t.Lit(EnregTable::LibelleTable) + t.Lit(EnregTable::TypeTable) + code);
            });
            // Events run here once the record's fields have been copied into the lists, so nothing
            // read from the shared buffer is needed after the yield.
            Cede();
        }
    });
    // Done once the scan is over: its look-ups read the same file through another key and would
    // move the scan's position.
    RetireCategoriesHorsStation(p);
}

void ReInitData(const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:ReInitData"));
    if (!BaseOuverte) {
        Log(QStringLiteral("Err: Re-InitData: To do, but Pervasive files not open |Sub: ") + SubAppelant);
        return;
    }
    // The category load yields: a timer's reload asked for meanwhile would clear the lists under it.
    if (ReInitDataEnCours) return;
    ReInitDataEnCours = true;
    struct Fin {
        // The destructor lowers the flag on any way out of the function, an exception included;
        // left raised, it would block later reloads.
        ~Fin() { ReInitDataEnCours = false; }
    } fin;
    Log(QStringLiteral("Re-InitData: Start |Sub: ") + SubAppelant);
    Log(QStringLiteral("Re-InitData: InitGeneralCategories"));
    p.Etape(10, [] { InitGeneralCategories(); });
    Log(QStringLiteral("Re-InitData: InitGeneralArtistes"));
    p.Etape(20, [] { InitGeneralArtistes(); });
    Log(QStringLiteral("Re-InitData: InitGeneralListes"));
    // Last, since it may run the selector, which then finds categories and artists already
    // reloaded.
    p.Etape(30, [] { InitGeneralListes(); });
    Log(QStringLiteral("Re-InitData: End |Sub: ") + SubAppelant);
}

void RefreshDonnees() {
    Procedure p(QStringLiteral("FrmMain:RefreshDonnees"));
    Log(QStringLiteral("Re-InitData: Manual start"));
    // With the database closed or a load under way only the three loads are skipped: the song list
    // is still cleared and the selector still run.
    if (BaseOuverte && !ReInitDataEnCours)
        p.Etape(10, [] {
            ReInitDataEnCours = true;
            struct Fin {
                ~Fin() { ReInitDataEnCours = false; }
            } fin;
            InitGeneralCategories();
            InitGeneralArtistes();
            InitGeneralListes();
        });
    // A fill running meanwhile would go on adding to the cleared list: it is stopped first.
    p.Etape(20, [] { DemandeRemplissage([] { ListeMorceauxClear(); }); });
    p.Etape(30, [] {
        PanneauListes* f = PanneauDesListes();
        if (!f) return;
        ControleCombo& combo = f->ComboNature;
        // Kept because the detour changes it: from 3 the selector goes to 0 and back to 3, from 0
        // it goes to 1 and back to 0.
        const int position = combo.ListIndex();
        // Each move runs the selector: the source list is built again from the reloaded lists.
        combo.DefinitListIndex(position == 0 ? 1 : 0);
        combo.DefinitListIndex(position);
    });
    Log(QStringLiteral("Re-InitData: Manual end"));
}

} // namespace Listes
