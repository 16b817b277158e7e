#include "song_lists/recherche_titre.h"

#include "catalogue/tampons_btr.h"
#include "catalogue/validite_morceau.h"
#include "foundation/aides_fenetres.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "song_lists/ajoute_morceau.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/liste_morceaux_frm_main.h"
#include "song_lists/listes_cachees.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/parcours_cle.h"
#include "song_lists/remplissage.h"

#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

namespace Listes {

namespace {

constexpr int OptionRechercheContient = 11;
constexpr int16_t FichierMorceaux = 22;
constexpr int16_t CleCode = 0, CleTitre = 5;
constexpr int LongueurCleTitre = 20;
constexpr int RecordsEntreCessions = 20, ItemsEntreCessions = 10;
const QString NomRecherche = QStringLiteral("FrmMain:RechercheTitreDansBase");

bool RechercheContient() {
    return Setup().ListeComportement.Selectionne(OptionRechercheContient);
}

QString TexteTitre() {
    const PanneauListes* c = PanneauDesListes();
    return c && c->TextRechercheDansLaBase ? c->TextRechercheDansLaBase->text() : QString();
}

// The title key's own case folding: a to z as capitals, every other character as it is.
QString PlieCle(QString texte) {
    for (QChar& c : texte)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return texte;
}

// The same folding of a key's code-page bytes, compared with a folded prefix in the same bytes.
bool CommencePar(const QByteArray& cle, const QByteArray& prefixe) {
    const qsizetype n = std::min<qsizetype>(cle.size(), LongueurCleTitre);
    if (prefixe.size() > n) return false;
    for (qsizetype i = 0; i < prefixe.size(); ++i) {
        const char c = cle[i];
        if ((c >= 'a' && c <= 'z' ? char(c - 32) : c) != prefixe[i]) return false;
    }
    return true;
}

// The titles whose key begins with the text (its first 20 characters), in key order, until the row
// limit: the title key ignores case, so does the end of the listing.
void ParcoursPrefixe(const QString& texte, int32_t limite, const ModeleListeMorceaux& modele) {
    const QString prefixe = PlieCle(texte.left(LongueurCleTitre));
    // A character the code page has not is in no key: the first title read ends the listing.
    const bool possible =
        std::all_of(prefixe.cbegin(), prefixe.cend(), [](QChar c) { return CodeCp1252(c) >= 0; });
    const QByteArray octets = VersCp1252(prefixe);
    // The last key that can begin with the prefix, as the key sorts (folded): the record manager reads
    // nothing ahead past it, nor the sound records of songs that will not be listed.
    const QByteArray derniere = octets + QByteArray(LongueurCleTitre - octets.size(), char(0xFF));
    ParcoursCle parcours(FichierMorceaux, CleTitre, NomRecherche);
    for (bool lu = parcours.Debut(texte + QString(LongueurCleTitre, QChar(0)), {},
                                  possible ? derniere : QByteArray());
         lu; lu = parcours.Suivant()) {
        if (!possible || !CommencePar(parcours.CleOctets(), octets)) return;
        AnnonceSonsLusDAvance(parcours);
        AjouteMorceauListView();
        if (RemplissageInterrompu() || modele.NbLignes() >= limite) return;
    }
}

// The song in the buffer passes the four tests of the search anywhere in the title.
bool GardeContient(const MotifSansCasseCp1252& texte, PresentParcours& present) {
    const EnregMorceau& m = MorceauBTr();
    if (!texte.DansSansBlancs(m.Octets(EnregMorceau::TitreMorceau))) return false;
    if (!TestValiditeZone(NoStationBase[static_cast<size_t>(BaseCourante)])) return false;
    if (!TestValiditeEtExclusion(BaseCourante, present.Maintenant(), false)) return false;
    return ListeCategorieInactive.Trouve(MorceauBTr().Lit(EnregMorceau::CodeCategorie)) < 0;
}

// Every song of the five natures' code ranges, nature after nature, whose title holds the text. A failed
// read ends its range; the next range is read all the same.
void ParcoursContient(const QString& texte) {
    static const char* const Natures[] = {nullptr, "JIN", "LIN", "RUB", "INF"};
    const MotifSansCasseCp1252 motif(texte);
    PresentParcours present;
    for (const char* nature : Natures) {
        const QString debut = nature ? QString::fromLatin1(nature) : QStringLiteral("000");
        const QString fin = nature ? QString::fromLatin1(nature) : QStringLiteral("999");
        ParcoursCle parcours(FichierMorceaux, CleCode, NomRecherche);
        int lus = 0;
        for (bool lu =
                 parcours.Debut(debut + QString(5, QChar(0)), VersCp1252(fin) + QByteArray(5, char(0xFF)));
             lu; lu = parcours.Suivant()) {
            AnnonceSonsLusDAvance(parcours, [&](const std::string& image) {
                const ChampTexte titre = EnregMorceau::TitreMorceau;
                return motif.DansSansBlancs(QByteArrayView(image).sliced(titre.position - 1, titre.largeur));
            });
            if (GardeContient(motif, present)) {
                AjouteMorceauListView();
                if (RemplissageInterrompu()) return;
            }
            // The yield comes once the record is handled: a handler run meanwhile may read songs too.
            if (++lus % RecordsEntreCessions == 0) {
                Cede();
                if (RemplissageInterrompu()) return;
            }
        }
    }
}

void Recherche(int32_t limite, int16_t mode) {
    Procedure p(NomRecherche);
    ListeMorceaux* liste = ListViewMorceaux(0);
    if (!liste) return;
    VerrouDessin verrou(liste->Vue(), &liste->Modele());
    p.Etape(10, [] { ListeMorceauxClear(); });
    const QString texte = TrimBlancs(TexteTitre());
    if (mode != 0) {
        p.Etape(20, [&] { ParcoursPrefixe(texte, limite, liste->Modele()); });
    } else {
        const PanneauListes* panneau = PanneauDesListes();
        const Sablier sablier(panneau ? panneau->Fenetre() : nullptr);
        if (RemplissageInterrompu()) return;
        p.Etape(40, [&] { ParcoursContient(texte); });
    }
    if (RemplissageInterrompu()) return;
    p.Etape(50, [&] {
        liste->Modele().DefinitEntete(ColMorceau::Titre,
                                      QStringLiteral("Titre (%1)").arg(liste->Modele().NbLignes()));
    });
}

// The search of the title box's text as it stands when the search runs: a change typed while another
// search ran is searched with the newest text.
void RechercheTapee() {
    if (RechercheContient()) return;
    const qsizetype longueur = TexteTitre().size();
    if (longueur == 0) return;
    const int32_t limite = longueur <= 3 ? 10 : longueur <= 10 ? 20 : 9999;
    RechercheTitreEnCours = true;
    struct Fin {
        ~Fin() { RechercheTitreEnCours = false; }
    } fin;
    Recherche(limite, -1);
}

bool relanceArtiste = false;

// Selects the first source item that begins with the text; false when a newer text asks for the walk
// again.
bool ChercheArtiste(QTreeWidget* sources, const QString& texte) {
    for (int i = 0; i < sources->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = sources->topLevelItem(i);
        if (item->text(0).startsWith(texte, Qt::CaseInsensitive)) {
            sources->setCurrentItem(item);
            sources->scrollToItem(item);
            return true;
        }
        if ((i + 1) % ItemsEntreCessions == 0) {
            Cede();
            if (relanceArtiste || ApplicationEnFermeture) return false;
        }
    }
    return true;
}

} // namespace

void RechercheTitreDansBase(int32_t limite, int16_t mode) {
    DemandeRemplissage([limite, mode] { Recherche(limite, mode); });
}

void TextRechercheDansLaBase_Change() {
    if (RechercheContient() || TexteTitre().isEmpty()) return;
    DemandeRemplissage([] { RechercheTapee(); });
}

void TexteRechercheArtiste_Change(int16_t) {
    Procedure p(QStringLiteral("FrmMain:TexteRechercheArtiste_Change"));
    // A walk already running takes the newest text at its next yield.
    if (RechercheArtisteEnCours) {
        relanceArtiste = true;
        return;
    }
    const PanneauListes* f = PanneauDesListes();
    if (!f || !f->TexteRechercheArtiste) return;
    RechercheArtisteEnCours = true;
    struct Fin {
        ~Fin() { RechercheArtisteEnCours = false; }
    } fin;
    p.Etape(10, [&] {
        do {
            relanceArtiste = false;
            const QString texte = f->TexteRechercheArtiste->text();
            if (TrimBlancs(texte).isEmpty()) return;
            if (ChercheArtiste(f->ListViewNature, texte)) return;
        } while (relanceArtiste && !ApplicationEnFermeture);
    });
}

} // namespace Listes
