/*
 * Saves the selector's position, empties the source list and refills it by the mode held in the
 * chosen entry's item data. Category, artist, search-list and date modes add rows of a label and a
 * code through Remplit. A drive mode goes through OuvreLecteur and, if the drive opens, swaps the
 * source list and first song list for the folder list and second song list. Visibility is settled
 * last, so a refused drive or an empty selection shows the source list without rows.
 */
#include "song_lists/selecteur_nature.h"

#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "song_lists/listes_cachees.h"
#include "song_lists/navigateur_fichiers.h"
#include "song_lists/panneau_listes.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTreeView>
#include <QTreeWidget>

namespace Listes {

namespace {

constexpr int ModeArtistes = 6, ModeListes = 7, PremierLecteur = 31, DernierLecteur = 56;
constexpr int32_t PeripheriqueNonDisponibleNature = 68;

struct FenetreDates {
    const char* texte;
    const char* jours; // the newest day, then the oldest, counted back from today
};
// Each string is two five-digit day counts: "0000200002" splits into 00002 and 00002, that single
// day, while "0000000007" runs from today back to seven days ago.
const FenetreDates Dates[] = {{"Ajourd'hui", "0000000000"},           {"Hier", "0000100001"},
                              {"Avant hier", "0000200002"},           {"Les 3 derniers jours", "0000000003"},
                              {"Les 7 derniers jours", "0000000007"}, {"Le dernier mois", "0000000031"},
                              {"Les 2 derniers mois", "0000000061"}};

// The nature a category code belongs to: the four prefixes, every other code (adverts included) music.
int NatureCategorie(const QString& debut) {
    if (debut == u"JIN") return 2;
    if (debut == u"LIN") return 3;
    if (debut == u"RUB") return 4;
    if (debut == u"INF") return 5;
    return 1;
}

void AjouteSource(QTreeWidget* liste, const QString& texte, const QString& code) {
    // The parent given to the constructor adds the item to the list and owns it, so nothing
    // deletes it here; clear() does.
    new QTreeWidgetItem(liste, {texte, code});
}

void Remplit(QTreeWidget* liste, int mode) {
    if (mode >= 1 && mode <= 5) {
        // Items have fixed columns: the name in the first 30 characters, the code in the five from
        // offset 35. The code's first three letters choose the nature, so a code starting with LIN
        // is listed in mode 3 only.
        for (const QString& item : ListeCategorie.Items())
            if (NatureCategorie(item.mid(35, 3)) == mode)
                AjouteSource(liste, TrimBlancs(item.left(30)), item.mid(35, 5));
    } else if (mode == ModeArtistes) {
        // The code follows the name directly here, at offset 30 instead of the categories' 35.
        for (const QString& item : ListeArtiste.Items())
            AjouteSource(liste, TrimBlancs(item.left(30)), item.mid(30, 5));
    } else if (mode == ModeListes) {
        for (const QString& item : ListeListe.Items())
            AjouteSource(liste, TrimBlancs(item.left(30)), item.mid(30, 5));
    } else if (mode >= 8 && mode <= 10) {
        // The three date modes get the same rows; which date is meant can only be told from the
        // selector's mode.
        for (const FenetreDates& d : Dates)
            AjouteSource(liste, QString::fromUtf8(d.texte), QString::fromLatin1(d.jours));
    }
}

// The drive entry opened in the browser; false (after the message) when the drive cannot be used.
bool OuvreLecteur(Procedure& p, const QString& racine) {
    const auto erreur = Essaie([&] { DirListe_Ouvre(racine); });
    if (!erreur) return true;
    QString suite;
    switch (erreur->Numero()) {
    case PeripheriqueNonDisponibleNature:
        suite = QStringLiteral(" Périphérique non disponible");
        break;
    case NumErreur::PermissionRefusee:
        suite = QStringLiteral(" Permission refusée");
        break;
    case NumErreur::DisqueNonPret:
        suite = QStringLiteral(" Disque non prêt");
        break;
    default:
        p.Signale(60, *erreur);
        return false;
    }
    MessageBoite(racine + suite, BoutonsMsg::OK + BoutonsMsg::Critique, TitreFenetrePrincipale());
    return false;
}

} // namespace

void ComboNature_Click() {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:ComboNature_Click"));
    PanneauListes* f = PanneauDesListes();
    if (!f) return;
    const ControleCombo& combo = f->ComboNature;
    QTreeWidget* sources = f->ListViewNature;
    p.Etape(10, [&] {
        // The position is stored, not the mode, and before the list is filled; -1 is written when
        // nothing is selected.
        EcritureIni(NomFichierSettings(), QStringLiteral("Nature"), QStringLiteral("Idx"),
                    QString::number(combo.ListIndex()));
    });
    p.Etape(20, [&] {
        sources->clear();
        // A size below 1 leaves the three fonts alone, as Qt accepts only point sizes above zero.
        const double taille = Val(Setup().ComboTaillePolice.Texte());
        for (QWidget* w : {static_cast<QWidget*>(sources), static_cast<QWidget*>(f->DirListe),
                           static_cast<QWidget*>(f->ListViewMorceaux[1])})
            if (taille >= 1) {
                QFont police = w->font();
                police.setPointSizeF(taille);
                w->setFont(police);
            }
        // Both drive views are hidden on each change and come back only once a drive has opened.
        f->DirListe->hide();
        f->ListViewMorceaux[1]->hide();
    });
    // Stays false when the drive is refused, which makes the last step show the source list again.
    bool lecteur = false;
    if (combo.ListIndex() >= 0) {
        const int mode = combo.ItemData(combo.ListIndex());
        p.Etape(30, [&] {
            if (f->TexteRechercheArtiste) f->TexteRechercheArtiste->setVisible(mode == ModeArtistes);
        });
        p.Etape(40, [&] { Remplit(sources, mode); });
        // Remplit adds nothing for these modes, nor for 20 and 30, which fall outside this range
        // too.
        if (mode >= PremierLecteur && mode <= DernierLecteur) {
            lecteur = OuvreLecteur(p, combo.Item(combo.ListIndex()));
            if (lecteur) {
                f->DirListe->show();
                f->ListViewMorceaux[1]->show();
            }
        }
    }
    p.Etape(70, [&] {
        sources->setVisible(!lecteur);
        f->ListViewMorceaux[0]->setVisible(!lecteur);
        SetFocusOnList();
    });
}

} // namespace Listes
