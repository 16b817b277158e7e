#include "catalogue/historique_btr.h"

#include "catalogue/etat_btr.h"

QString DeuxChiffresBTr(int64_t nombre) {
    return QString::number(nombre).rightJustified(2, u'0');
}

void AjouteHistoriqueBTr(int base, const QString& ligne) {
    if (base < 0 || base >= NombreBasesBTr) return;
    auto& lignes = HistoriqueAppelsBTr[static_cast<size_t>(base)];
    for (size_t i = lignes.size() - 1; i > 0; --i)
        lignes[i] = lignes[i - 1];
    lignes[0] = ligne;
}

void MarqueStatutHistoriqueBTr(int base, int16_t statut) {
    if (base < 0 || base >= NombreBasesBTr) return;
    QString& recente = HistoriqueAppelsBTr[static_cast<size_t>(base)][0];
    if (recente.startsWith(u"S:")) return;
    // Marked at every call of the record manager: the status put in front without a format.
    QString tete = QStringLiteral("S:");
    tete += QString::number(statut);
    tete += u' ';
    recente.prepend(tete);
}

QString AppelantAffiche(const QString& appelant) {
    QString texte = appelant;
    return texte.replace(u'>', QStringLiteral("Sub: "));
}
