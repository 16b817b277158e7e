#include "editors/historique_morceau.h"

#include "catalogue/btr_erreur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "catalogue/validite_morceau.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "running_order/grille_historique.h"
#include "wall/colonne_gauche.h"
#include "wall/couleurs_mur.h"

#include <QLabel>
#include <QTableWidget>
#include <algorithm>

namespace Editeurs {

namespace {

const QString Appelant = QStringLiteral("FrmMain:AfficheHistorique");
const QString CodeExterieur = QStringLiteral("xxxxxxxx");
constexpr int16_t FichierDiffusions = 28;
constexpr int16_t FichierHistorique = 47;
constexpr int TempsEntreCessions = 10;

// Raised by every call that rebuilds the grid: a call that finds it moved after a yield has been
// superseded and leaves the grid to the newer one.
uint64_t GenerationHisto = 0;

int32_t Station() {
    return NoStationBase[0];
}

QTableWidget* Grille() {
    Conducteur::WidgetsHistorique* w = Conducteur::WidgetsHisto();
    return w ? w->MSFlexGridHisto : nullptr;
}

// The cell of that day and hour (held within 0 to 23) coloured, when the grid has it.
void MarqueCellule(const QDateTime& moment, int heure) {
    QTableWidget* g = Grille();
    if (!g) return;
    const int colonne = Conducteur::ColonnesFixesHisto + std::clamp(heure, 0, 23);
    const int ligne = Conducteur::LignesFixesHisto +
                      static_cast<int>(std::abs(moment.date().daysTo(Conducteur::DateReferenceHisto.date())));
    if (ligne >= g->rowCount() || colonne >= g->columnCount()) return;
    QTableWidgetItem* item = g->item(ligne, colonne);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        g->setItem(ligne, colonne, item);
    }
    item->setBackground(
        CouleurQt(Conducteur::CouleurHistoDiffusion(colonne - Conducteur::ColonnesFixesHisto)));
}

bool DansFenetre(const QDateTime& moment, const QDateTime& debut, const QDateTime& fin) {
    return moment.isValid() && moment >= debut && moment <= fin;
}

// The packed times of the song's history record; false when a newer call took the grid over.
bool MarqueHistorique(const QString& code, const QDateTime& debut, const QDateTime& fin,
                      uint64_t generation) {
    QString cle = QStringLiteral("M") + Cadrer(code, QStringLiteral(" "), 10);
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, FichierHistorique, Station(), Appelant);
    if (AppelBTr.Statut == StatutBTr::CleIntrouvable) return true;
    if (AppelBTr.Statut != StatutBTr::Succes) {
        BTrErreur(0, FichierHistorique, cle, Appelant);
        return true;
    }
    const EnregHistoDiffusion& h = HistoDiffusionBTr();
    const int16_t nombre = h.Lit(EnregHistoDiffusion::NombreDates);
    if (nombre > EnregHistoDiffusion::DatesDiffusion.nombre) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Err: %1: history of %2 counts %3 times, only the %4 stored are read")
                     .arg(Appelant, code.trimmed())
                     .arg(nombre)
                     .arg(EnregHistoDiffusion::DatesDiffusion.nombre),
                 false, true);
        // The first time past the stored list is an empty text, whose conversion reports it; the ones
        // after it would only report the same again.
        ConvertHisto2Date(QString());
    }
    // Taken out of the record buffer first: the handlers run by the yields may read file 47 too.
    const QList<QDateTime> dates = h.DatesLues();
    for (int i = 0; i < dates.size(); ++i) {
        if (DansFenetre(dates[i], debut, fin)) MarqueCellule(dates[i], dates[i].time().hour());
        if (i % TempsEntreCessions != 0) continue;
        Cede();
        if (GenerationHisto != generation) return false;
    }
    return true;
}

// The song's broadcast events: key 1 of file 28 from the code on, as long as it is the code.
void MarqueDiffusions(const QString& code, const QDateTime& debut, const QDateTime& fin) {
    QString cle = code;
    BTRieve(0, OperationBTr::LectureSuperieureOuEgale, cle, 1, FichierDiffusions, Station(), Appelant);
    for (;;) {
        if (AppelBTr.Statut == StatutBTr::FinDeFichier) return;
        if (AppelBTr.Statut != StatutBTr::Succes) {
            BTrErreur(0, FichierDiffusions, cle, Appelant);
            return;
        }
        const EnregDiffuse& d = DiffuseBTr();
        if (d.Lit(EnregDiffuse::CodeMorceau) > code) return;
        const QDateTime jour(TexteEnDate(d.Lit(EnregDiffuse::DateDiffusion)), QTime(0, 0));
        if (DansFenetre(jour, debut, fin))
            MarqueCellule(jour, static_cast<int>(Val(d.Lit(EnregDiffuse::HeureDiffusion))));
        BTRieve(0, OperationBTr::LectureSuivante, cle, 1, FichierDiffusions, Station(), Appelant);
    }
}

void EcritTitre(const QString& Titre, const QString& Artiste) {
    const QString texte = TrimBlancs(Artiste).isEmpty() ? Titre : Titre + QStringLiteral(" - ") + Artiste;
    ColonneGauche().LabelTitreHistoriquePassage.Caption = texte;
    Conducteur::WidgetsHistorique* w = Conducteur::WidgetsHisto();
    if (w && w->LabelTitreHistoriquePassage) w->LabelTitreHistoriquePassage->setText(texte);
}

void Redessine(bool actif) {
    if (QTableWidget* g = Grille()) g->setUpdatesEnabled(actif);
}

} // namespace

void AfficheHistorique(int16_t, const QString& SongId, const QString& Titre, const QString& Artiste) {
    Procedure p(Appelant);
    const QString blanc = TrimBlancs(SongId);
    if (blanc.isEmpty() || blanc == CodeExterieur) return;
    const uint64_t generation = ++GenerationHisto;
    p.Etape(20, [] { Conducteur::InitGeneralTableurHisto(); });
    p.Etape(30, [] { Redessine(false); });
    const QString code = Cadrer(SongId, QStringLiteral(" "), 8);
    const QDateTime fin = Conducteur::DateReferenceHisto, debut = fin.addDays(-7);
    bool aJour = true;
    p.Etape(50, [&] { aJour = MarqueHistorique(code, debut, fin, generation); });
    if (!aJour) return;
    p.Etape(60, [&] { MarqueDiffusions(code, debut, fin); });
    p.Etape(80, [&] { EcritTitre(Titre, Artiste); });
    p.Etape(90, [] { Redessine(true); });
}

} // namespace Editeurs
