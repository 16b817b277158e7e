#include "state_machine/enchainement.h"

#include "audio/declencheurs.h"
#include "audio/pipes_carte.h"
#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/lignes_cartouches.h"
#include "state_machine/machine_etats.h"

#include <QDateTime>
#include <cstdlib>

using namespace lignes;

namespace {

const QString kAnalyse = QStringLiteral("FrmMain:DetermineCartoucheSuivante");

int DerniereLigne() {
    return Tableur().Rows() - 1;
}

bool DuPipe(int lig, int16_t pipe) {
    return Cel(lig, ColCart::Pipe) == QString::number(pipe);
}

// An armed cart of the pipe that holds its stream: the only kind a chain may start.
bool Candidat(int lig, int16_t pipe) {
    return DuPipe(lig, pipe) && !Cel(lig, ColCart::Stream).trimmed().isEmpty() && Nb(lig, ColCart::Etat) == 2;
}

// Walks the rows after `lig` (ending at the first row of a greater pipe), then the rows before it;
// the first row for which `essai` answers true is the result.
template <class Essai> int16_t Parcours(int16_t pipe, int lig, Essai essai) {
    const QString p = QString::number(pipe);
    for (int l = lig + 1; l <= DerniereLigne(); ++l) {
        if (Cel(l, ColCart::Pipe) > p) break;
        if (essai(l)) return int16_t(l - 1);
    }
    for (int l = 1; l < lig; ++l)
        if (essai(l)) return int16_t(l - 1);
    return -1;
}

// The head of the armed queue that is still armed on the pipe; entries left behind by a disarm, an
// eject or a bank change are passed over, never started.
int16_t TeteFile(int16_t pipe) {
    for (int16_t c : Voisin<MachineEtats>().ListeArmement(pipe))
        if (c >= 0 && c <= DerniereLigne() - 1 && Candidat(c + 1, pipe)) return c;
    return -1;
}

bool AnalyseDue(int lig) {
    const QDateTime date = QDateTime::fromString(Cel(lig, ColCart::TimingAnalyse).trimmed(),
                                                 QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!date.isValid()) return true;
    return std::llabs(date.secsTo(HorlogeCourante().Maintenant())) > 10;
}

void RetireFonduEntrant(int16_t pipe, int16_t flux) {
    if (TableTriggersActif[size_t(pipe)][size_t(flux)][5]) TriggerRemove(pipe, flux, 5, true, kAnalyse);
}

// The ratio the stored trigger positions of the pipe were divided by (a card keeps file time).
double RatioStocke(int16_t pipe) {
    const float ratio = RatioPitch[size_t(pipe)];
    return TypeSortiePipe[size_t(pipe)] == 1 && ratio > 0.0f ? double(ratio) : 1.0;
}

// The kind-5 trigger from the next cart's fade-in and this cart's start-next position.
void PlaceFonduEntrant(int16_t pipe, int16_t flux, int lig) {
    const int16_t suivant = PlayNextDetermineCartoucheSuivante(pipe, int16_t(lig), false);
    if (suivant < 0) return;
    const int32_t fondu = Nb(suivant + 1, ColCart::FadeIn);
    if (fondu < 1) {
        RetireFonduEntrant(pipe, flux);
        return;
    }
    const auto& t = TableTriggers[size_t(pipe)][size_t(flux)];
    const int32_t stocke = t[1] >= 1 ? t[1] : t[3] >= 1 ? t[3] : t[2] >= 1 ? t[2] : 0;
    if (stocke < 1) return;
    // A player keeps its positions in played time (divided by the tempo ratio) while the fade-in and
    // TriggerAdd count in the file's time: back to the file's time first, so the ratio applies once.
    const double ratio = RatioStocke(pipe);
    const int32_t position = int32_t(ArrondiEntier(stocke * ratio)) - fondu;
    if (position < 1) return;
    const int32_t attendu = ratio == 1.0 ? position : int32_t(ArrondiEntier(position / ratio));
    if (TableTriggersActif[size_t(pipe)][size_t(flux)][5] && t[5] != attendu) RetireFonduEntrant(pipe, flux);
    if (!TableTriggersActif[size_t(pipe)][size_t(flux)][5]) TriggerAdd(pipe, flux, 5, position, true, 0);
}

} // namespace

void PlayNext(int16_t NoPipe, int16_t NoCartouche, const QString& SubAppelant) {
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmMain:PlayNext"));
    const int lig = NoCartouche + 1;
    if (NoCartouche < 0 || lig > DerniereLigne()) return;
    const QString cart = QString::number(NoCartouche) + QLatin1Char(')');
    if (Cel(lig, ColCart::LinkOn) == QStringLiteral("1")) {
        TraceLog(-1, NoPipe, -1, QStringLiteral("Play Next too close with previous launch (NoCart:") + cart,
                 false, true);
        return;
    }
    TraceLog(-1, NoPipe, -1, QStringLiteral("Play Next with previous launch (NoCart:") + cart, false, true);
    Ecrit(lig, ColCart::LinkOn, QStringLiteral("1"));
    int16_t suivant = -1;
    p.Etape(4, [&] {
        suivant = PlayNextDetermineCartoucheSuivante(NoPipe, int16_t(lig),
                                                     Setup().ListeComportement.Selectionne(0));
    });
    if (suivant < 0) return;
    p.Etape(6, [&] {
        const int16_t flux = int16_t(Nb(suivant + 1, ColCart::Stream));
        PlayNextCartouche(NoPipe, flux, int16_t(suivant + 1), suivant, int16_t(lig),
                          SubAppelant + QStringLiteral(" (A)"));
    });
}

int16_t PlayNextDetermineCartoucheSuivante(int16_t NoPipe, int16_t NoLig, bool Forcer) {
    if (ApplicationEnFermeture) return -1;
    Procedure p(QStringLiteral("FrmMain:PlayNextDetermineCartoucheSuivante"));
    int16_t resultat = -1;
    p.Etape(2, [&] {
        if (Setup().ComboModeLink.ListIndex() == 1)
            resultat = TeteFile(NoPipe);
        else
            resultat = Parcours(NoPipe, NoLig, [&](int l) { return Candidat(l, NoPipe); });
    });
    if (resultat >= 0 || !Forcer) return resultat;
    p.Etape(5, [&] {
        resultat = Parcours(NoPipe, NoLig, [&](int l) {
            const int32_t etat = Nb(l, ColCart::Etat);
            if (!DuPipe(l, NoPipe) || (etat != 1 && etat != 4)) return false;
            return Voisin<MachineEtats>().CartoucheArmer(int16_t(l), int16_t(l - 1), -1, true) == -1;
        });
    });
    return resultat;
}

void PlayNextCartouche(int16_t NoPipe, int16_t NoStream, int16_t NoLigSuivante, int16_t NoCartoucheSuivante,
                       int16_t NoLigCourante, const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:PlayNextCartouche"));
    TraceLog(-1, NoPipe, NoStream, QStringLiteral("Link with the next cartridge |Sub:") + SubAppelant, false,
             true);
    bool parti = false;
    p.Etape(2, [&] {
        parti = Voisin<MachineEtats>().CartoucheONAIR_On(NoCartoucheSuivante, -1, -1, false,
                                                         QStringLiteral("FrmMain:PlayNextCartouche/A"));
    });
    if (!parti) return;
    p.Etape(3, [&] {
        for (int col : {ColCart::Contact, ColCart::ContactStart, ColCart::ContactStop})
            Ecrit(NoLigSuivante, col, Cel(NoLigCourante, col));
    });
}

void DetermineCartoucheSuivante(int16_t NoPipe, int16_t NoStream, int16_t NoLig) {
    const int64_t maintenant = GetTickCount64();
    if (std::llabs(maintenant - TickAnalyseSuivante) < 3000) return;
    TickAnalyseSuivante = maintenant;
    Procedure p(kAnalyse);
    if (NoPipe < 0 || NoPipe > 3 || NoStream < 0 || NoStream > 23) return;
    if (!AnalyseDue(NoLig)) return;
    p.Etape(3, [&] { PlaceFonduEntrant(NoPipe, NoStream, NoLig); });
    p.Etape(8,
            [&] { Ecrit(NoLig, ColCart::TimingAnalyse, DateHeureCellule(HorlogeCourante().Maintenant())); });
}

int16_t DetermineDelta(int32_t Valeur) {
    return Valeur >= 0 && Valeur <= 3 ? int16_t(Valeur + 1) : int16_t(0);
}
