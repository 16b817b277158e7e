#include "audio/flux_libre.h"

#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"

#include <QSet>
#include <algorithm>

namespace {

// The streams of the pipe that something holds, as the texts that name them.
QSet<QString> FluxTenus(int16_t NoPipe) {
    QSet<QString> tenus;
    const QString pipe = QString::number(NoPipe);
    if (LabelNoPipePreEcoute.trimmed() == pipe && !LabelNoStreamPreEcoute.trimmed().isEmpty())
        tenus.insert(LabelNoStreamPreEcoute.trimmed());
    for (int lig = 1; lig <= LignesCarte(); ++lig) {
        const QString flux = CelluleCarte(lig, ColCart::Stream).trimmed();
        if (CelluleCarte(lig, ColCart::Pipe) == pipe && !flux.isEmpty()) tenus.insert(flux);
    }
    if (ReglagesPlayers.CheckFluxWebActif && NoPipe == PipeFluxWeb.Pipe && PipeFluxWeb.Stream >= 0)
        tenus.insert(QString::number(PipeFluxWeb.Stream));
    // A stream still fading out before its delayed close is not free: a sound loaded there now would
    // be closed with it.
    for (int s = 0; s < NbMaxFluxCarte; ++s)
        if (TickFermetureStream[size_t(NoPipe)][size_t(s)] > 0) tenus.insert(QString::number(s));
    return tenus;
}

// The first stream of [de, jusqua] that is allowed and not held, or -1.
template <class Permis> int16_t Premier(int de, int jusqua, const QSet<QString>& tenus, Permis permis) {
    for (int s = de; s <= jusqua; ++s)
        if (permis(s) && !tenus.contains(QString::number(s))) return int16_t(s);
    return -1;
}

} // namespace

int16_t RechercheStreamLibre(int16_t NoPipe, bool NoStreamFluxWeb) {
    // Never stream 0 by default: another cart may hold it, and a caller must be able to tell "none".
    if (ApplicationEnFermeture) return -1;
    Procedure p(QStringLiteral("FrmMain:RechercheStreamLibre"));
    if (NoPipe < 0 || NoPipe >= NbPipesSortie) return -1;
    if (NoStreamFluxWeb && NoPipe == PipeFluxWeb.Pipe) return PipeFluxWeb.Stream;
    const int n = NbFluxDuPipe(NoPipe);
    if (n < 1) return -1;

    const QSet<QString> tenus = FluxTenus(NoPipe);
    const int dernier = DernierStreamPipe[size_t(NoPipe)];
    int16_t resultat = -1;
    if (ReglagesPlayers.ComboNatureTranche[size_t(NoPipe)] == 1) {
        const auto& coches = ReglagesPlayers.CheckStream[size_t(NoPipe)];
        const int fin = std::min(NbFluxPlayer, n) - 1;
        auto coche = [&](int s) { return coches[size_t(s)]; };
        resultat = Premier(dernier + 1, fin, tenus, coche);
        if (resultat < 0) resultat = Premier(0, fin, tenus, coche);
    } else {
        auto tous = [](int) { return true; };
        resultat = Premier(dernier + 1, n - 1, tenus, tous);
        if (resultat < 0) resultat = Premier(0, n - 1, tenus, tous);
    }
    if (resultat >= 0) {
        DernierStreamPipe[size_t(NoPipe)] = resultat;
        return resultat;
    }
    if (!ArmementGlobalEnCours && !ReglagesPlayers.CheckComportement1)
        MessageBoiteSimple(QStringLiteral("Aucun stream de libre"), BoutonsMsg::Exclamation,
                           TitreFenetrePrincipale());
    else // the box would stop an arm-all or every always-armed load: the log keeps the word
        TraceLog(-1, NoPipe, -1, QStringLiteral("Aucun stream de libre"), false, true);
    return -1;
}
