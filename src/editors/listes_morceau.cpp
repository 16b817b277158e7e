// The song editor's lists: artists, sonorities and voices at the set-up, the categories of a nature,
// the titles of a category, the two type-ahead finders and the single title ticked in update mode.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "editors/frm_morceau.h"
#include "foundation/cp1252.h"
#include "foundation/etat_programme.h"
#include "foundation/habitude_fenetre.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "song_lists/listes_cachees.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

namespace {

constexpr int16_t FichierTables = 21;
constexpr int16_t FichierMorceauxListes = 22;

QString AppelantListes(const char* procedure) {
    return QStringLiteral("FrmMorceau:") + QLatin1String(procedure);
}

// Reads along one key of a file of base 0 from the start key, while the key found sorts at or below
// the bound (bytes of the code page), and hands each record to `traite`. Ends at the end of the file,
// at the first key beyond the bound and at any other failure, so that a failing base never keeps it
// running.
void Parcours(int16_t fichier, int16_t noCle, const QString& debut, const QByteArray& borne,
              const QString& appelant, const std::function<void()>& traite) {
    QString cle = debut;
    int16_t operation = OperationBTr::LectureSuperieureOuEgale;
    for (;;) {
        BTRieve(0, operation, cle, noCle, fichier, NoStationBase[0], appelant);
        if (AppelBTr.Statut != StatutBTr::Succes || VersCp1252(cle) > borne) return;
        traite();
        operation = OperationBTr::LectureSuivante;
    }
}

QListWidgetItem* Ligne(QListWidget* liste, const QString& libelle, const QString& code) {
    auto* item = new QListWidgetItem(libelle);
    item->setData(Qt::UserRole, code);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    liste->addItem(item);
    return item;
}

// The first row of the list whose text equals the text, ignoring case; else the first that begins with
// it; -1 when none.
int TrouveLigne(const QListWidget* liste, const QString& texte) {
    for (const bool exact : {true, false})
        for (int i = 0; i < liste->count(); ++i) {
            const QString ligne = liste->item(i)->text();
            if (exact ? ligne.compare(texte, Qt::CaseInsensitive) == 0
                      : ligne.startsWith(texte, Qt::CaseInsensitive))
                return i;
        }
    return -1;
}

void Cherche(QListWidget* liste, const QString& texte) {
    if (TrimBlancs(texte).isEmpty()) return;
    const int ligne = TrouveLigne(liste, texte);
    if (ligne >= 0) liste->setCurrentRow(ligne);
}

// The first three characters of a category code belong to the nature of the index.
bool CategorieDeNature(const QString& code, int nature) {
    static const QString prefixes[] = {
        {}, QStringLiteral("JIN"), QStringLiteral("LIN"), QStringLiteral("RUB"), QStringLiteral("INF")};
    const QString debut = code.left(3);
    if (nature == NatureMusique) return debut >= QStringLiteral("000") && debut <= QStringLiteral("999");
    if (nature < NatureJingle || nature > NatureInformation) return false;
    return debut == prefixes[nature];
}

// Ticks exactly the rows whose code the test accepts.
void Coche(QListWidget* liste, const std::function<bool(const QString&)>& accepte) {
    for (int i = 0; i < liste->count(); ++i)
        liste->item(i)->setCheckState(accepte(FrmMorceau::CodeLigne(liste, i)) ? Qt::Checked : Qt::Unchecked);
}

} // namespace

void FrmMorceau::RemplitArtistes() {
    ListeArtiste->clear();
    for (const QString& item : Listes::ListeArtiste.Items())
        Ligne(ListeArtiste, TrimBlancs(item.left(30)), item.mid(30, 5));
}

void FrmMorceau::RemplitTable(QListWidget* liste, const QString& type) {
    liste->clear();
    EnregTable& t = TableBTr();
    Parcours(FichierTables, 1, type + QString(10, QChar(0)), VersCp1252(type) + QByteArray(10, '\xFF'),
             AppelantListes("InitGeneral"), [&] {
                 Ligne(liste, TrimBlancs(t.Lit(EnregTable::LibelleTable)),
                       t.Lit(EnregTable::CodeTable).left(1));
             });
}

void FrmMorceau::ComboNature_Click() {
    ComboCategorie->clear();
    ListeTitre->clear();
    const int nature = ComboNature->currentIndex();
    for (const QString& item : Listes::ListeCategorie.Items()) {
        const QString code = item.mid(35, 5);
        if (CategorieDeNature(code, nature)) ComboCategorie->addItem(TrimBlancs(item.left(30)), code);
    }
    ComboCategorie->setCurrentIndex(-1);
}

void FrmMorceau::ComboCategorie_Click() {
    ListeTitre->clear();
    Listes::ListeTriee.Vide();
    const int ligne = ComboCategorie->currentIndex();
    if (ligne < 0) return;
    const QString code = ComboCategorie->itemData(ligne).toString();
    if (TrimBlancs(code).isEmpty()) return;
    const int nature = ComboNature->currentIndex();
    if (nature < NatureMusique || nature > NatureInformation) return;
    Tente([&] { RemplitTitres(Cadrer(code, QString(), 5)); });
}

void FrmMorceau::RemplitTitres(const QString& codeCategorie) {
    const EnregMorceau& m = MorceauBTr();
    Parcours(FichierMorceauxListes, 4, codeCategorie, VersCp1252(codeCategorie),
             AppelantListes("ComboCategorie_Click"), [&] {
                 const QString titre =
                     TexteCleAffichage(m.Lit(EnregMorceau::TitreMorceau), m.Lit(EnregMorceau::VersionTitre));
                 Listes::ListeTriee.Ajoute(Cadrer(titre, QString(), 40) + m.Lit(EnregMorceau::CodeMorceau));
             });
    for (const QString& item : Listes::ListeTriee.Items())
        Ligne(ListeTitre, TrimBlancs(item.left(40)), item.mid(40, 8));
    Listes::ListeTriee.Vide();
}

void FrmMorceau::TexteTitre_Change() {
    ChercherTitre(TexteTitre->text());
}

void FrmMorceau::TexteRechercheArtiste_Change() {
    ChercherArtiste(TexteRechercheArtiste->text());
}

void FrmMorceau::ChercherTitre(const QString& texte) {
    Tente([&] { Cherche(ListeTitre, texte); });
}

void FrmMorceau::ChercherArtiste(const QString& texte) {
    Tente([&] { Cherche(ListeArtiste, texte); });
}

void FrmMorceau::ListeTitre_ItemCheck(int Item) {
    if (gardeCoche_) return;
    gardeCoche_ = true;
    Tente([&] {
        QListWidgetItem* coche = ListeTitre->item(Item);
        if (ModeCreation() || !coche || coche->checkState() != Qt::Checked) return;
        for (int i = 0; i < ListeTitre->count(); ++i)
            if (i != Item) ListeTitre->item(i)->setCheckState(Qt::Unchecked);
        MontreMorceau(Item);
    });
    gardeCoche_ = false;
}

// The song of the title row: its artist, sonorities and voices ticked in the disabled lists.
void FrmMorceau::MontreMorceau(int Item) {
    QString cle = CodeLigne(ListeTitre, Item);
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, FichierMorceauxListes, NoStationBase[0],
            AppelantListes("ListeTitre_ItemCheck"));
    if (AppelBTr.Statut != StatutBTr::Succes) return;
    const EnregMorceau& m = MorceauBTr();
    const QString artiste = m.Lit(EnregMorceau::CodesArtistes, 0);
    const QString sonorites = m.Caracteres(EnregMorceau::CodesSonorites.position, 5);
    const QString voix = m.Caracteres(EnregMorceau::CodesVoix.position, 5);
    Coche(ListeArtiste, [&](const QString& code) { return code == artiste; });
    for (int i = 0; i < ListeArtiste->count(); ++i)
        if (ListeArtiste->item(i)->checkState() == Qt::Checked)
            TexteRechercheArtiste->setText(ListeArtiste->item(i)->text());
    const auto dans = [](const QString& champ) {
        return [champ](const QString& code) { return !TrimBlancs(code).isEmpty() && champ.contains(code); };
    };
    Coche(ListeSonorite, dans(sonorites));
    Coche(ListeVoix, dans(voix));
}
