#include "main_window/entretien_timer.h"

#include "audio/flux_web.h"
#include "carts/rafraichissement_cartouches.h"
#include "conversion/convertisseur_son.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/demarrage.h"
#include "main_window/entretien_audio.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/gestion_clavier.h"
#include "main_window/initialisation_generale.h"
#include "main_window/onglets_donnees.h"
#include "main_window/reprise_gardees.h"
#include "main_window/timer_cartouches.h"
#include "main_window/utilitaires_fenetre.h"
#include "network/envois_statut.h"
#include "platform/pointer/pointer.h"
#include "running_order/frm_conducteur.h"
#include "running_order/reconciliation.h"
#include "running_order/tableur_conducteur.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "song_lists/panneau_listes.h"
#include "state_machine/voisins_machine.h"
#include "station/etat_fenetre_principale.h"
#include "wall/colonne_gauche.h"
#include "wall/mur.h"
#include "wall/tuile_cartouche.h"

#include <cmath>

namespace {

const QString kTimer = QStringLiteral("FrmMain:TimerMain_Timer");
const QString kSeparateurLecteurs = QStringLiteral("----- Lecteurs:");
constexpr int kItemAfficherHeure = 9, kItemMenuFlottant = 10;

// What the tick keeps between its runs.
bool PremierFocusDonne = false;
int16_t CompteurIncident = 0;
uint32_t DernierMasqueLecteurs = 0;

QDateTime Maintenant() {
    return HorlogeCourante().Maintenant();
}

void PremierFocus() {
    const Frm_Main* f = FenetreFrmMain();
    if (PremierFocusDonne || !f || !f->isVisible()) return;
    // The operator was quicker: the control they chose keeps the focus, and what they type there.
    if (!FrmMain::FocusDonneParOperateur()) Listes::SetFocusOnList();
    PremierFocusDonne = true;
}

void SuitSouris() {
    if (!DemarrageTermine) return;
    const QPoint ici = pointer::Current().Position();
    if (ici.x() == DernierXSouris && ici.y() == DernierYSouris) return;
    DernierXSouris = ici.x();
    DernierYSouris = ici.y();
    TickDernierMouvementSouris = GetTickCount64();
}

// The floating menu follows its option at once: the left column is laid out again when the option no
// longer says what the column shows (the menu window loaded or the top bar), as after a resize.
void HorlogeFenetre() {
    ColonneGaucheMur& g = ColonneGauche();
    const ControleListe& comportement = Setup().ListeComportement;
    if (comportement.Selectionne(kItemMenuFlottant) != g.FrmMenuCharge) Mur::MenuFlottant();
    if (comportement.Selectionne(kItemMenuFlottant)) {
        g.PictureMenuHaut.Visible = false;
    } else if (comportement.Selectionne(kItemAfficherHeure)) {
        g.LabelHorloge.Caption = FormatDateHeure(Maintenant(), FormatHeure);
        g.LabelHorloge.Visible = true;
    } else {
        g.LabelHorloge.Visible = false;
    }
}

// Red (&H0000FF) and black in turn every fifth tick while an incident waits to be seen: the tab's text
// colour, which the drawn caption takes.
void ClignoteIncident() {
    if (!NouvelIncident) return;
    if (++CompteurIncident % 5 != 0) return;
    CompteurIncident = 0;
    uint32_t& couleur = ColonneGauche().PictureOngletData[2].ForeColor;
    couleur = couleur == 0 ? 0x0000FFu : 0u;
    if (FrmMain::OngletsModifies) FrmMain::OngletsModifies();
}

void RafraichitConducteur() {
    if (!ConducteurRafraichir || Maintenant() < ConducteurProchaineLigne) return;
    ConducteurRafraichir = false;
    Conducteur::ConducteurDetermineLignesJouees();
    if (Voisin<ConducteurMachine>().ConducteurAffiche()) Conducteur::ConducteurAfficherElementsDiffuses();
}

// A slot late by several hours runs once per tick until it has caught up: its next time moves on from
// its due time, not from now.
void RafraichissementAuto(int k) {
    if (!RefreshAutoActif[size_t(k)] || Maintenant() < RefreshAutoHeure[size_t(k)]) return;
    RefreshAutoHeure[size_t(k)] = RefreshAutoHeure[size_t(k)].addSecs(3600);
    TraceLog(-1, -1, -1, QStringLiteral("Refresh Auto: Start"), false, true);
    RefreshCartouchesAuto();
    TraceLog(-1, -1, -1, QStringLiteral("Refresh Auto: End"), false, true);
}

void FinConversion() {
    if (!ConversionTerminee) return;
    ConversionTerminee = false;
    ReseauUDP::PlanningFinConvert(PlanningCodeMorceau, PlanningFichier);
}

void HeurePoste() {
    if (!Setup().CheckComportemenWindows[1].Cochee()) return;
    const QDateTime maintenant = Maintenant();
    if (ProchaineMiseAHeure.isValid() && maintenant < ProchaineMiseAHeure) return;
    ProchaineMiseAHeure = maintenant.addSecs(3600);
    Setup().GestionHeurePosteViaInternet();
}

// The drive entries after the separator, rebuilt; the selection kept when it still exists, else the
// last entry selected and the source list filled again.
void Lecteurs(Procedure& p) {
    const uint32_t masque = MasqueLecteurs();
    if (masque == DernierMasqueLecteurs) return;
    DernierMasqueLecteurs = masque;
    PanneauListes* f = PanneauDesListes();
    if (!f) return;
    ControleCombo& combo = f->ComboNature;
    const int noteIndex = combo.ListIndex();
    const std::function<void()> clic = combo.SurClick;
    combo.SurClick = nullptr;
    p.Etape(162, [&] {
        const int separateur = combo.Items().indexOf(kSeparateurLecteurs);
        QList<std::pair<QString, int>> garde;
        for (int i = 0; i <= separateur; ++i)
            garde.append({combo.Item(i), combo.ItemData(i)});
        combo.Vide();
        for (const auto& [texte, donnee] : garde) {
            combo.AjouteItem(texte);
            combo.DefinitItemData(combo.NbItems() - 1, donnee);
        }
        for (int d = 0; d < 26; ++d)
            if (masque & (1u << d)) {
                combo.AjouteItem(QString(QChar(u'A' + d)) + QStringLiteral(":\\"));
                combo.DefinitItemData(combo.NbItems() - 1, d + 31);
            }
    });
    const bool auDela = noteIndex > combo.NbItems() - 1;
    p.Etape(164, [&] { combo.DefinitListIndex(auDela ? combo.NbItems() - 1 : noteIndex); });
    combo.SurClick = clic;
    if (auDela)
        p.Etape(165, [&] {
            if (clic) clic();
        });
}

} // namespace

uint32_t MasqueLecteurs() {
    uint32_t masque = 0;
    for (int d = 0; d < 26; ++d)
        if (LecteurPresent(QChar(u'A' + d))) masque |= 1u << d;
    return masque;
}

void TimerMain_Timer() {
    Procedure p(kTimer, Procedure::Trace::Aucune);
    if (ApplicationEnFermeture) return;
    if (QuitterDemande) {
        p.Etape(20, [] {
            if (!QuitterSansOperateur) return DechargeFrmMain();
            const SansOperateur arret;
            DechargeFrmMain();
        });
        p.Etape(21, [] { ArreteTimerMain(); });
        return;
    }
    // The tick's chores are no one's click: a box they meet does not hold the heartbeat.
    const SansOperateur battement;
    p.Etape(30, [] { PremierFocus(); });
    p.Etape(40, [] { SuitSouris(); });
    p.Etape(50, [] { TimerMainCartouches(); });
    EnregistreurTimer(p);
    p.Etape(80, [] { HorlogeFenetre(); });
    p.Etape(90, [] { ChronoFluxWeb(); });
    p.Etape(100, [] { ClignoteIncident(); });
    p.Etape(110, [] { FinImpulsionRelais(); });
    p.Etape(120, [] { RafraichitConducteur(); });
    for (int k = 0; k < 4; ++k)
        p.Etape(130, [&] { RafraichissementAuto(k); });
    p.Etape(140, [] { FinConversion(); });
    p.Etape(150, [] { HeurePoste(); });
    Lecteurs(p);
    p.Etape(160, [] { RejointCatalogue(); });
    p.Etape(165, [] { EssaieEcrituresGardees(); });
    // Whatever this tick changed in the left column's model reaches its widgets now.
    p.Etape(170, [] { MontreColonneGauche(); });
    // Last, so that what this tick logged goes with the lines that have waited long enough.
    p.Etape(180, [] { TraceLogEnAttente(); });
}

void ReinitialiseEntretienTimer() {
    PremierFocusDonne = false;
    CompteurIncident = 0;
    DernierMasqueLecteurs = 0;
    ProchaineMiseAHeure = QDateTime();
    DernierXSouris = DernierYSouris = 0;
    ConducteurRafraichir = false;
    ConducteurProchaineLigne = QDateTime();
    ConversionTerminee = false;
}
