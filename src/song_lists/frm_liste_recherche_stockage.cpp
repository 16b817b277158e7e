// The search list's stored form: one "LISTE" record of the tables file per list, key 0 = "LISTE" and
// the five-digit code. Loaded when the mailbox changes, saved and deleted by the window's buttons.

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "song_lists/chargement_listes.h"
#include "song_lists/frm_liste_recherche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// File number given to each read, write and error report in this source, so the lists are stored
// and looked up in one place.
constexpr int16_t FichierTablesStockage = 21;
const QString TypeListe = QStringLiteral("LISTE");

// Looked up at each call, so a change of NoStationBase[0] counts from the next operation on.
int32_t StationStockage() {
    return NoStationBase[0];
}

// Runs one operation on key 0 and hands back the status left in the shared AppelBTr. The key goes
// by reference, so a caller that needs the value it asked for keeps its own copy.
int16_t Appel(int16_t operation, QString& cle, const QString& appelant) {
    BTRieve(0, operation, cle, 0, FichierTablesStockage, StationStockage(), appelant);
    return AppelBTr.Statut;
}

QString Blancs(const QString& texte, int largeur) {
    return Cadrer(texte, QStringLiteral(" "), largeur);
}

} // namespace

// A blank code gives an empty list with a single rule; otherwise the code's record is read and
// spread over the controls. The layout read here is the one CommandSave_Click writes, so the two
// must change together.
void FrmListeRecherche::LabelCodeListe_Change() {
    Procedure p(QStringLiteral("FrmListeRecherche:LabelCodeListe_Change"));
    const QString appelant = p.Nom();
    if (TrimBlancs(labelCodeListe_).isEmpty()) {
        p.Etape(10, [&] {
            TexteNomListe->setText(QStringLiteral("Liste"));
            ComboReponses->setCurrentIndex(0);
            NbRegles = 1;
            InitCritere(0);
            TexteValeur[0]->clear();
            TexteValeurSup[0]->clear();
        });
    } else {
        p.Etape(20, [&] {
            // The code is padded to five characters to match the stored key: "00012" gives
            // "LISTE00012".
            QString cle = TypeListe + Blancs(labelCodeListe_, 5);
            // This return leaves the step, not the method: the controls keep what they showed, and
            // Resize still runs below.
            if (Appel(OperationBTr::LectureEgale, cle, appelant) != StatutBTr::Succes) return;
            const EnregTable& t = TableBTr();
            TexteNomListe->setText(TrimBlancs(t.Lit(EnregTable::LibelleTable)));
            // The stored mode is the combo's index; a value outside the combo leaves the present
            // choice alone.
            const int mode = static_cast<int>(Val(t.Lit(EnregTable::ListeMode)));
            if (mode >= 0 && mode < ComboReponses->count()) ComboReponses->setCurrentIndex(mode);
            // One character for each box, in the order of CheckNature; whatever is not "1" clears
            // the box.
            for (size_t j = 0; j < CheckNature.size(); ++j)
                CheckNature[j]->setChecked(t.Lit(EnregTable::ListeNatures, static_cast<int>(j)) == u"1");
            // The window has ten rows and keeps at least one.
            NbRegles = static_cast<int16_t>(std::clamp(
                static_cast<int>(Val(t.Lit(EnregTable::ListeNombreRegles))), 1, EnregTable::MaxReglesListe));
            for (int k = 0; k < NbRegles; ++k) {
                const EnregTable::RegleListe r = t.Regle(k);
                const auto i = static_cast<size_t>(k);
                // Rules store the item's data, not its position, so the row is found by value. A
                // code the combo does not hold leaves the row as it was.
                if (const int index = ComboCritere[i]->findData(static_cast<int>(Val(r.critere)));
                    index >= 0) {
                    ComboCritere[i]->setCurrentIndex(index);
                    // The criterion is chosen and its handler run first, so the operation below is
                    // sought in the combo as the criterion leaves it.
                    ComboCritere_Click(k);
                }
                if (const int index = ComboOperation[i]->findData(static_cast<int>(Val(r.operation)));
                    index >= 0) {
                    ComboOperation[i]->setCurrentIndex(index);
                    ComboOperation_Click(k);
                }
                TexteValeur[i]->setText(TrimBlancs(r.valeur));
                TexteValeurSup[i]->setText(TrimBlancs(r.valeurHaute));
            }
        });
    }
    p.Etape(30, [&] { Resize(); });
}

// A blank code is what marks a list as new: CommandSave_Click then picks a number for it.
void FrmListeRecherche::CommandNew_Click() {
    DefinitLabelCodeListe(QString());
}

// Picks a code if the list has none, builds the definition text from the controls, then swaps the
// record within a transaction. A refused code ends the method before anything is written.
void FrmListeRecherche::CommandSave_Click() {
    Procedure p(QStringLiteral("FrmListeRecherche:CommandSave_Click"));
    const QString appelant = p.Nom();
    QString code = labelCodeListe_;
    bool refuse = false;
    if (TrimBlancs(code).isEmpty())
        p.Etape(10, [&] {
            code = QStringLiteral("00001");
            // The read at or below "LISTE99999" lands on the highest list code in use: with
            // "LISTE00041" the new code becomes 42, written "00042".
            QString cle = TypeListe + QStringLiteral("99999");
            const int16_t statut = Appel(OperationBTr::LectureInferieureOuEgale, cle, appelant);
            if (statut == StatutBTr::FinDeFichier) return;
            // A failed read says nothing of the codes in use: the save gives up rather than store the
            // list over "00001", the operator told by the report.
            if (statut != StatutBTr::Succes) {
                refuse = true;
                BTrErreurSansRapport(0, FichierTablesStockage, cle, windowTitle());
                TraceLog(-1, -1, -1,
                         QStringLiteral("FrmListeRecherche:CommandSave_Click: no code read (status %1): the "
                                        "list is not saved")
                             .arg(statut),
                         false, true);
                return;
            }
            // The record found may belong to a type that sorts before the lists; no list exists
            // then, and "00001" stands.
            if (!(cle >= TypeListe + QStringLiteral("00000"))) return;
            const int64_t suivant = static_cast<int64_t>(Val(TableBTr().Lit(EnregTable::CodeTable))) + 1;
            // Five digits hold no code beyond 99999: the list is not stored rather than stored over another.
            if (suivant > 99999) {
                refuse = true;
                TraceLog(-1, -1, -1,
                         QStringLiteral(
                             "FrmListeRecherche:CommandSave_Click: no search-list code left after 99999"),
                         false, true);
                MessageBoiteSimple(QStringLiteral("Plus aucun code de liste n'est libre (99999 atteint) : la "
                                                  "liste n'est pas enregistrée."),
                                   64, TitreFenetrePrincipale());
                return;
            }
            // The leading zeros make the text order of the keys agree with the order of the
            // numbers, which the search for the highest code relies on.
            code = N2S(static_cast<double>(suivant), 5, 0, QStringLiteral("0"));
        });
    // The returns above leave only the step, so the flag carries the refusal out to the method.
    if (refuse) return;
    QString definition;
    p.Etape(20, [&] {
        // Fixed layout without separators: two digits of mode, one character per nature, two
        // digits of rule count, then 64 characters per rule (2 + 2 + 30 + 30). Ten rules take 640
        // of the 940 characters the record gets.
        definition = N2S(ComboReponses->currentIndex(), 2, 0, QStringLiteral("0"));
        for (QCheckBox* c : CheckNature)
            definition += c->isChecked() ? u'1' : u'0';
        definition += N2S(NbRegles, 2, 0, QStringLiteral("0"));
        for (int k = 0; k < NbRegles; ++k) {
            const auto i = static_cast<size_t>(k);
            definition += N2S(ComboCritere[i]->currentData().toInt(), 2, 0, QStringLiteral("0")) +
                          N2S(ComboOperation[i]->currentData().toInt(), 2, 0, QStringLiteral("0")) +
                          Blancs(TexteValeur[i]->text(), 30) + Blancs(TexteValeurSup[i]->text(), 30);
        }
    });
    // The old record goes and the new one comes in one transaction: a failed insert keeps the old list.
    // A failed delete or insert is reported to the operator before the transaction is given up.
    p.Etape(30, [&] {
        QString cle;
        // Without a transaction nothing is deleted or inserted.
        if (Appel(OperationBTr::DebutTransaction, cle, appelant) != StatutBTr::Succes) return;
        bool bon = true;
        cle = TypeListe + code;
        const QString cherchee = cle;
        // No record under this code is the normal case for a new list: the deletion is skipped and
        // the insertion goes ahead. The read must come first, as the deletion acts on the record
        // it made current.
        if (Appel(OperationBTr::LectureEgale, cle, appelant) == StatutBTr::Succes && cle <= cherchee) {
            bon = Appel(OperationBTr::Suppression, cle, appelant) == StatutBTr::Succes;
            if (!bon) BTrErreurSansRapport(0, FichierTablesStockage, cle, appelant);
        }
        if (bon) {
            EnregTable& t = TableBTr();
            // The read above may have left the old record in this shared buffer, so it is emptied
            // before the new fields go in.
            t.Vide();
            t.Ecrit(EnregTable::TypeTable, TypeListe);
            t.Ecrit(EnregTable::CodeTable, code);
            t.Ecrit(EnregTable::LibelleTable, Blancs(TexteNomListe->text(), 30));
            t.Ecrit(EnregTable::Donnees, Blancs(definition, 940));
            cle = QString(10, u' ');
            bon = Appel(OperationBTr::Insertion, cle, appelant) == StatutBTr::Succes;
            if (!bon) BTrErreurSansRapport(0, FichierTablesStockage, cle, appelant);
        }
        QString fin;
        // Success and failure both pass here, so the transaction opened above is either ended or
        // given up.
        Appel(bon ? OperationBTr::FinTransaction : OperationBTr::AbandonTransaction, fin, appelant);
        if (!bon)
            TraceLog(
                -1, -1, -1,
                QStringLiteral("FrmListeRecherche:CommandSave_Click: list %1 not saved, the stored one kept")
                    .arg(code),
                false, true);
    });
    // Reached even when the transaction failed.
    p.Etape(40, [] { Listes::InitGeneralListes(); });
}

// Deletes the record of the list shown, after the operator's answer; a list with no code has no
// record to remove.
void FrmListeRecherche::CommandDelete_Click() {
    Procedure p(QStringLiteral("FrmListeRecherche:CommandDelete_Click"));
    const QString appelant = p.Nom();
    if (TrimBlancs(labelCodeListe_).isEmpty()) return;
    int reponse = 0;
    p.Etape(10, [&] {
        reponse = MessageBoiteSimple(QStringLiteral("Voulez-vous supprimer cette liste ?"), 36,
                                     TitreFenetrePrincipale());
    });
    // The answer starts at 0, so nothing is deleted unless the box returned 6.
    if (reponse != 6) return;
    p.Etape(20, [&] {
        QString cle = TypeListe + labelCodeListe_;
        const QString cherchee = cle;
        // The read makes the record current for the deletion; if it fails, nothing is deleted.
        if (Appel(OperationBTr::LectureEgale, cle, appelant) == StatutBTr::Succes && cle <= cherchee)
            Appel(OperationBTr::Suppression, cle, appelant);
    });
    p.Etape(30, [] { Listes::InitGeneralListes(); });
}
