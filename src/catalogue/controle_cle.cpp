/*
 * Compares the length of a call's key buffer with the least its file and key number need, and
 * shows a message box when it is shorter. BTrControleCle gets that minimum from
 * LongueurMinimaleCle, where a negative value means there is nothing to check.
 */
#include "catalogue/controle_cle.h"

#include "catalogue/etat_btr.h"
#include "catalogue/table_fichiers_base.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/seams.h"

namespace {

bool FichierControle(int16_t fichier) {
    return (fichier >= 0 && fichier <= 7) || fichier == 9 || fichier == 10 ||
           (fichier >= 12 && fichier <= 16) || (fichier >= 20 && fichier <= 36) || fichier == 47;
}

bool EstTransaction(int16_t operation) {
    return operation == OperationBTr::DebutTransaction ||
           operation == OperationBTr::DebutTransactionConcurrente ||
           operation == OperationBTr::FinTransaction || operation == OperationBTr::AbandonTransaction;
}

} // namespace

int32_t LongueurMinimaleCle(int16_t fichier, int16_t noCle) {
    // File 38 has no entry in the file table: its keys are known here only.
    if (fichier == 38) {
        constexpr int32_t Cles38[] = {39, 30, 40};
        return noCle >= 0 && noCle < 3 ? Cles38[noCle] : -1;
    }
    // Tested before the table is indexed, so a negative or unlisted file number never reaches
    // TableFichiersBase.
    if (!FichierControle(fichier)) return -1;
    // A caller searches the artists by the first letters of their key.
    if (fichier == 20 && noCle == 1) return 3;
    return LongueurCle(TableFichiersBase[static_cast<size_t>(fichier)], noCle);
}

void BTrControleCle(int16_t operation, const QString& cle, int16_t noCle, int16_t fichier,
                    const QString& source) {
    // Whatever fails here must never stop the call it checks.
    Essaie([&] {
        // Begin, end and abort of a transaction address no record, so their key length means
        // nothing.
        if (EstTransaction(operation)) return;
        const int32_t minimum = LongueurMinimaleCle(fichier, noCle);
        if (minimum < 0 || cle.size() >= minimum) return;
        QString appelant = source;
        // A nested source "A>B" is shown as "A Sub:B".
        appelant.replace(u'>', QStringLiteral(" Sub:"));
        // The key and the source go in through one two-argument arg, so a "%6" inside the key is
        // not taken for a placeholder.
        const QString texte =
            QStringLiteral("Key too short: Fichier:%1 N° Clé:%2 Longueur Clé:%3 Opération:%4\n"
                           "Key:%5\n(Source:%6)")
                .arg(fichier)
                .arg(noCle)
                .arg(cle.size())
                .arg(operation)
                .arg(cle, appelant);
        MessageBoite(texte, BoutonsMsg::OK, QString());
    });
}
