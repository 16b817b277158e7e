// The song editor's save: in create mode a new song with the next free code of its nature, written
// with its sound row and its complementary keys into every station of base 0; in both modes the chosen
// sound put in place of the song's sound; then the song list listed again.

#include "editors/sauvegarde_morceau.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "editors/frm_morceau.h"
#include "editors/numerotation.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/habitude_fenetre.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "song_lists/listage_source.h"
#include "song_lists/panneau_listes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

namespace {

using Saisie = NouveauMorceauSaisi;

// The rows ticked, in list order.
QList<int> Cochees(const QListWidget* liste) {
    QList<int> lignes;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->checkState() == Qt::Checked) lignes << i;
    return lignes;
}

// The codes of the ticked rows joined in list order, blank-filled or cut to the field's five codes.
QString CodesCoches(const QListWidget* liste) {
    QString codes;
    for (int i : Cochees(liste))
        codes += FrmMorceau::CodeLigne(liste, i).left(1);
    return Cadrer(codes, QString(), 5);
}

bool Refuse(const FrmMorceau& f, const QString& message) {
    MessageBoiteSimple(message, BoutonsMsg::OK | BoutonsMsg::Critique | BoutonsMsg::PremierPlan,
                       f.windowTitle());
    return false;
}

// The catalogue holds a title of 40 characters of the station's code page, which the planning programs
// read as they are: a title it cannot hold whole is refused, with the characters named, and the box
// shows the first of them selected, for the operator to change.
bool TitreEnregistrable(const FrmMorceau& f, const QString& titre) {
    const QStringList hors = HorsCp1252(titre);
    const int largeur = EnregMorceau::TitreMorceau.largeur;
    if (hors.isEmpty() && titre.size() <= largeur) return true;
    if (!hors.isEmpty()) {
        const qsizetype debut = f.TexteTitre->text().indexOf(hors.first());
        Refuse(f,
               QStringLiteral("Le titre contient des caractères que le catalogue ne peut pas enregistrer : "
                              "%1.\nRemplacez-les : le catalogue enregistre les lettres latines, "
                              "accentuées comprises.")
                   .arg(CaracteresLisibles(hors)));
        f.TexteTitre->setFocus();
        if (debut >= 0)
            f.TexteTitre->setSelection(static_cast<int>(debut), static_cast<int>(hors.first().size()));
        return false;
    }
    Refuse(f, QStringLiteral("Le titre tient en %1 caractères au plus dans le catalogue ; il en compte %2.")
                  .arg(largeur)
                  .arg(titre.size()));
    f.TexteTitre->setFocus();
    return false;
}

void ArtisteCoche(const FrmMorceau& f, Saisie& s) {
    const QList<int> artistes = Cochees(f.ListeArtiste);
    if (artistes.isEmpty()) return;
    s.codeArtiste = FrmMorceau::CodeLigne(f.ListeArtiste, artistes.first());
    s.nomArtiste = f.ListeArtiste->item(artistes.first())->text();
}

bool ControleCreation(const FrmMorceau& f, Saisie& s) {
    s.nature = f.ComboNature->currentIndex();
    const int categorie = f.ComboCategorie->currentIndex();
    if (categorie >= 0) s.categorie = f.ComboCategorie->itemData(categorie).toString();
    if (TrimBlancs(s.categorie).isEmpty())
        return Refuse(f, QStringLiteral("Vous devez sélectionner une catégorie"));
    const QString titre = TrimBlancs(f.TexteTitre->text());
    if (titre.isEmpty()) return Refuse(f, QStringLiteral("Vous devez saisir un titre"));
    if (!TitreEnregistrable(f, titre)) return false;
    s.titre = Cadrer(titre, QString(), EnregMorceau::TitreMorceau.largeur);
    ArtisteCoche(f, s);
    if (TrimBlancs(s.codeArtiste).isEmpty())
        return Refuse(f, QStringLiteral("Vous devez sélectionner un artiste"));
    if (s.nature == NatureMusique) {
        s.sonorites = CodesCoches(f.ListeSonorite);
        if (TrimBlancs(s.sonorites).isEmpty())
            return Refuse(f, QStringLiteral("Vous devez sélectionner au moins une sonorité"));
        s.voix = CodesCoches(f.ListeVoix);
        if (TrimBlancs(s.voix).isEmpty())
            return Refuse(f, QStringLiteral("Vous devez sélectionner au moins une voix"));
    }
    s.code = Cadrer(DetermineNouveauCodeMorceau(s.nature), QString(), 8);
    if (TrimBlancs(s.code).isEmpty()) return Refuse(f, TexteCodeImpossible());
    return true;
}

bool ControleMiseAJour(const FrmMorceau& f, Saisie& s) {
    const QList<int> titres = Cochees(f.ListeTitre);
    if (!titres.isEmpty()) {
        s.code = FrmMorceau::CodeLigne(f.ListeTitre, titres.first());
        s.titre = f.ListeTitre->item(titres.first())->text();
    }
    if (TrimBlancs(s.code).isEmpty()) return Refuse(f, QStringLiteral("Vous devez sélectionner un morceau"));
    ArtisteCoche(f, s);
    return true;
}

// Lists the selected source's songs again, when the source list has any item.
void RelisteMorceaux() {
    const PanneauListes* listes = PanneauDesListes();
    if (listes && listes->ListViewNature && listes->ListViewNature->topLevelItemCount() > 0)
        Listes::ListViewNature_DblClick(0);
}

} // namespace

QString TexteCodeImpossible() {
    return QStringLiteral("Impossible d'attribuer un nouveau code morceau");
}

QString LettreNature(int nature) {
    static const QString lettres[] = {QStringLiteral("*"), QStringLiteral("J"), QStringLiteral("L"),
                                      QStringLiteral("R"), QStringLiteral("I")};
    return nature >= NatureMusique && nature <= NatureInformation ? lettres[nature] : QString();
}

QString MotNature(int nature) {
    static const QString mots[] = {QStringLiteral("MUSIQ"), QStringLiteral("JINGL"), QStringLiteral("LINER"),
                                   QStringLiteral("RUBRI"), QStringLiteral("INFOR")};
    return nature >= NatureMusique && nature <= NatureInformation ? mots[nature] : QString();
}

EnregMorceau NouveauMorceau(const NouveauMorceauSaisi& s, const QDate& jour) {
    EnregMorceau m;
    m.Vide();
    m.Ecrit(EnregMorceau::CodeMorceau, s.code);
    m.Ecrit(EnregMorceau::CodesArtistes, 0, s.codeArtiste);
    m.Ecrit(EnregMorceau::TitreMorceau, s.titre);
    m.Ecrit(EnregMorceau::CodeCategorie, s.categorie);
    m.EcritCaracteres(EnregMorceau::CodesVoix.position, 5, Cadrer(s.voix, QString(), 5));
    m.EcritCaracteres(EnregMorceau::CodesSonorites.position, 5, Cadrer(s.sonorites, QString(), 5));
    m.PrepareNouveau(jour);
    // The song lists' "Création" column and their creation-date windows read this date: a new song
    // shows the day it was entered rather than the blank date's 30/11/1999.
    m.Ecrit(EnregMorceau::DateCreation, jour.toString(QStringLiteral("yyyyMMdd")));
    return m;
}

EnregMagnetophone NouveauSon(const NouveauMorceauSaisi& s, const EnregMorceau& m) {
    EnregMagnetophone r;
    r.Vide();
    r.EcritCodeEtNature(s.code, LettreNature(s.nature));
    r.Ecrit(EnregMagnetophone::CodeArtisteSon, s.codeArtiste);
    r.Ecrit(EnregMagnetophone::CodeCategorie, m.Lit(EnregMorceau::CodeCategorie));
    r.EcritTitre(Cadrer(s.titre, QString(), 40));
    r.Ecrit(EnregMagnetophone::LibelleArtiste, s.nomArtiste);
    r.PrepareNouveau();
    return r;
}

void FrmMorceau::CommandSave_Click() {
    // The window logs no failure of its own: the entry is its one line.
    TraceEntree(QStringLiteral("FrmMorceau:CommandSave_Click"));
    if (sauvegardeEnCours_) return;
    sauvegardeEnCours_ = true;
    Tente([&] {
        Saisie s;
        const bool creation = ModeCreation();
        if (!(creation ? ControleCreation(*this, s) : ControleMiseAJour(*this, s))) return;
        bool sonPermis = true;
        if (creation) {
            sonPermis = EcritNouveauMorceau(s, HorlogeCourante().Maintenant().date());
            if (!sonPermis) Refuse(*this, TexteCodeImpossible());
        }
        if (sonPermis)
            PlaceSonMorceau(s.code, LabelFichierSon, CheckDeleteSourceFile->isChecked(),
                            creation ? std::optional<NomsSon>(NomsSon{s.titre, s.nomArtiste}) : std::nullopt);
        RelisteMorceaux();
    });
    sauvegardeEnCours_ = false;
}
