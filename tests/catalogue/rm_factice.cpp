/*
 * Stands in for the record manager so that database code can run without real files. The installed
 * handler records each call, lets an optional action fill the caller's buffers, then returns the
 * next queued status, or 0 once the queue is empty. OuvreFictivement marks a file as open in the
 * shared tables, so code that expects an open file can go straight to its operations.
 */
#include "rm_factice.h"

#include "catalogue/table_fichiers_base.h"

void RMFactice::Installe() {
    // The handler keeps a pointer to this object, which must stay alive for as long as the handler
    // is installed.
    InstalleRecordManagerBTr([this](int16_t operation, char* bloc, char* donnees, int32_t& longueur,
                                    char* cle, int longueurCle, int16_t noCle) {
        appels.append(
            {operation, QByteArray(cle, longueurCle), noCle, QByteArray(bloc, TailleBlocPosition), longueur});
        // Runs after the call is recorded, so the log keeps the length as passed in, even if the
        // action changes it.
        if (action) action(appels.constLast(), donnees, longueur, cle, longueurCle);
        bloc[0] = 'R'; // a block the record manager wrote
        if (statuts.empty()) return int16_t{0};
        const int16_t statut = statuts.front();
        statuts.pop_front();
        return statut;
    });
}

QList<int16_t> RMFactice::Operations() const {
    QList<int16_t> operations;
    for (const AppelRMFactice& a : appels)
        operations.append(a.operation);
    return operations;
}

void OuvreFictivement(int16_t base, int16_t fichier, int32_t station) {
    const auto b = static_cast<size_t>(base), f = static_cast<size_t>(fichier),
               s = static_cast<size_t>(station);
    FichiersAOuvrir[b][f][s] = true;
    FichiersOuverts[b][f][s] = true;
    BlocsPosition[b][f][s] = QByteArray(TailleBlocPosition, 'B');
    // The length is copied from TableFichiersBase, which must already be filled.
    LongueursDonnees[f] = TableFichiersBase[f].longueurEnregistrement;
    NomsFichiersBase[b][f] = QStringLiteral("FRAD%1").arg(fichier, 3, 10, QChar(u'0'));
}
