#include "song_lists/voisins_listes.h"

#include "foundation/log_lignes.h"

namespace {

HistoriqueMorceaux* historique = nullptr;
EvaluationListes* evaluation = nullptr;

void SignaleUneFois(bool& signale, const QString& methode) {
    if (signale) return;
    signale = true;
    TraceLog(-1, -1, -1, methode + QStringLiteral(": nothing answers it yet"), false, true);
}

} // namespace

void HistoriqueMorceaux::AfficheHistorique(int16_t, const QString&, const QString&, const QString&) {
    static bool signale = false;
    SignaleUneFois(signale, QStringLiteral("HistoriqueMorceaux:AfficheHistorique"));
}

void EvaluationListes::TransfereListeRecherche(const QString&) {
    static bool signale = false;
    SignaleUneFois(signale, QStringLiteral("EvaluationListes:TransfereListeRecherche"));
}

HistoriqueMorceaux& Historique() {
    static HistoriqueMorceaux defaut;
    return historique ? *historique : defaut;
}

EvaluationListes& Evaluation() {
    static EvaluationListes defaut;
    return evaluation ? *evaluation : defaut;
}

void InstalleHistoriqueMorceaux(HistoriqueMorceaux* h) {
    historique = h;
}

void InstalleEvaluationListes(EvaluationListes* e) {
    evaluation = e;
}
