/*
 * Takes a cart off the air by stopping its stream on the back-end of its pipe, then brings the
 * cart's row and everything that follows it into line. CartoucheONAIR_Off holds the whole
 * sequence, and StopperPlayer wraps it for the operator's stop. The steps share the cart's row in
 * the table, so their order matters: each value is read before the step that clears it, and the
 * broadcast copy is made before Eject can empty the row. A cart that is only armed leaves by a
 * shorter path, and a fade that is still sounding stops the sequence early.
 */
#include "state_machine/arret_antenne.h"

#include "audio/flux_carte.h"
#include "audio/lib_directx.h"
#include "carts/tableur_cartouches.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/sons_tronques.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/armement.h"
#include "state_machine/cellules_cartouche.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/sortie_pipe.h"
#include "state_machine/voisins_machine.h"

#include <cmath>
#include <optional>

namespace Machine {

namespace {

// Entry of the ListeComportement setting that makes a finished cart take state 4 instead of going
// back to state 1.
constexpr int ItemLastOnAir = 2;
constexpr uint32_t CouleurConducteurFin = 4210752;
constexpr int64_t AttenteAutoArmement = 500; // ms

// An empty cell is not valid either, which is how PrendDiffusion recognises a play whose times
// were already taken.
bool DateHeureValide(const QString& texte) {
    return QDateTime::fromString(texte.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss")).isValid();
}

// The play's cells copied once per take-off; the on-air times are cleared with the copy, so that a
// cart reloaded and started meanwhile keeps its new ones and one take-off is reconciled once.
void PrendDiffusion(DiffusionCartouche& d, int16_t cartouche, int ligne) {
    d.cartouche = cartouche;
    d.pipe = Cellule(ligne, ColCart::Pipe);
    d.flux = Cellule(ligne, ColCart::Stream);
    d.code = Cellule(ligne, ColCart::Morceau);
    d.titre = Cellule(ligne, ColCart::Titre);
    d.debut = Cellule(ligne, ColCart::TimingOnAir);
    d.fin = Cellule(ligne, ColCart::FinOnAir);
    // On a second call for the same play the times are blank, so the copy ends here and neither
    // the departure record nor the row is touched.
    if (!DateHeureValide(d.debut) || !DateHeureValide(d.fin)) return;
    if (cartouche >= 0 && cartouche < static_cast<int16_t>(DepartsAntenne.size())) {
        DepartAntenne& depart = DepartsAntenne[static_cast<size_t>(cartouche)];
        // The departure record counts only when its start text equals the row's, so a record left
        // by another start of this cart gives no durations.
        if (depart.tick >= 0 && depart.debut == d.debut) {
            d.jouees = (GetTickCount64() - depart.tick) / 1000;
            d.prevues = depart.prevues;
        }
        depart = {};
    }
    // The expected length of a truncated sound replaces the planned length taken from the
    // departure record just above. It comes in milliseconds: 12000 gives 12 seconds.
    const QString fichier = Cellule(ligne, ColCart::Fichier);
    if (const std::optional<double> attendu = AttenduSonTronque(cartouche, fichier)) {
        d.fichierTronque = fichier;
        d.prevues = ArrondiEntier(*attendu / 1000.0);
    }
    for (int colonne : {ColCart::TimingOnAir, ColCart::FinOnAir, ColCart::TimingAnalyse})
        Ecrit(ligne, colonne, QString());
}

// The console's lamp of the cart put out and its message sent; the cart is not stopped a second time.
void EteintLampeConsole(int ligne) {
    GPIOMachine& gpio = Voisin<GPIOMachine>();
    if (!gpio.ConsoleRAMIConnectee()) return;
    const auto colonne = static_cast<int16_t>(Nombre(ligne, ColCart::ColonneMur));
    const auto ligneMur = static_cast<int16_t>(Nombre(ligne, ColCart::LigneMur));
    // The call toggles the lamp, so it is made only when the lamp is lit; otherwise it would light
    // it.
    if (gpio.LampeRAMIAllumee(colonne, ligneMur)) gpio.BasculeLampeRAMI(colonne, ligneMur);
}

// The back-end's stop; true when the cart's stream is stopped for good (a player's fade is not).
bool Arrete(int16_t pipe, int16_t flux, int32_t fondu) {
    switch (TypeSortieDuPipe(pipe)) {
    case 1:
        return DirectXOutStopSound(pipe, flux, fondu) && fondu <= 0;
    case 2:
        // Here -1 is success, whatever the fade; any other value is traced and reported as not
        // stopped.
        if (ZEDOvudaOutStopSound(pipe, flux, fondu) == -1) return true;
        TraceLog(-1, pipe, flux, QStringLiteral("Err:ZEDOvudaOutStopSound"), false, true);
        return false;
    default:
        return false;
    }
}

// Statut goes with the stream because QuelqueChoseJoue reads it: a value left there would count
// the stopped cart as still playing. Once cleared, the stream cell reads 0 through Nombre, so the
// stream number has to be taken before this call.
void VideColonnesFlux(int ligne) {
    for (int c : {ColCart::Stream, ColCart::Statut, ColCart::LibStatut})
        Ecrit(ligne, c, QString());
}

// State 0 is kept as it is. Otherwise the cart goes to state 1, or to state 4 with the last-on-air
// option; in that case the pipe's other call runs first, while this cart does not yet have state
// 4.
void EtatSuivant(int16_t cartouche, int16_t pipe, int ligne) {
    if (static_cast<int>(Nombre(ligne, ColCart::Etat)) == 0) {
        GestionEtatCartouche(cartouche, 0, true);
    } else if (Setup().ListeComportement.Selectionne(ItemLastOnAir)) {
        GestionEtatCartoucheLastOnAir(pipe);
        GestionEtatCartouche(cartouche, 4, true);
    } else {
        GestionEtatCartouche(cartouche, 1, true);
    }
}

// Scans the whole table for a Statut of exactly 13 or 3 and stops at the first hit. A cart just
// taken off completely no longer counts, its Statut being cleared earlier.
bool QuelqueChoseJoue() {
    TableurCartouches& t = Tableur();
    for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
        const QString statut = t.TextMatrix(ligne, ColCart::Statut);
        if (statut == QStringLiteral("13") || statut == QStringLiteral("3")) return true;
    }
    return false;
}

// Carts of a card pipe stay armed when the behaviour says so: armed again on the stream it played on,
// never started again (the start command would, in the modes without arming).
void RearmeToujours(int16_t cartouche, int16_t pipe, int16_t flux) {
    if (!Setup().CheckComportement[1].Cochee() || TypeSortieDuPipe(pipe) != 2) return;
    // ArmeSansDemarrer takes the stream by reference, so it gets a copy. It does nothing for a
    // cart that is empty, armed or on air.
    int16_t stream = flux;
    ArmeSansDemarrer(cartouche, stream);
}

// Stopping linked carts can come back here through their own CartoucheONAIR_Off. The flag makes
// such a nested call return at once and so prevents endless recursion. It is shared by all carts,
// so a nested stop of another cart is not passed on either.
void MaitreEsclaveStop(int16_t cartouche) {
    static bool enCours = false;
    if (enCours) return;
    enCours = true;
    Voisin<ReseauMachine>().GestionMaitreEsclave(cartouche, QStringLiteral("Stop"), -1);
    enCours = false;
}

// An armed cart that never went on air gives its stream back and is loaded again: no played mark, no
// ejection, no Auto re-arm, no broadcast record, no on-air message.
void RendFluxArme(Procedure& p, int16_t cartouche, int16_t pipe, int16_t flux, int ligne) {
    bool arrete = false;
    // The fade is 0 so that both back-ends can report a full stop. If the stop fails, the function
    // returns with the row unchanged and the cart still armed.
    p.Etape(30, [&] { arrete = Arrete(pipe, flux, 0); });
    if (!arrete) return;
    int16_t fluxRendu = flux;
    p.Etape(80, [&] {
        // Read before the columns are cleared, so that step 160 can arm the cart again on the same
        // stream.
        fluxRendu = static_cast<int16_t>(Nombre(ligne, ColCart::Stream));
        VideColonnesFlux(ligne);
    });
    if (ApplicationEnFermeture) return;
    p.Etape(100, [&] {
        Voisin<MurMachine>().AfficheDureeDeJeuCartouche(cartouche);
        Voisin<MurMachine>().AfficherSpectreSpecifique(cartouche, true);
    });
    // The state must leave 2 before step 160, since ArmeSansDemarrer ignores a cart that is still
    // armed.
    p.Etape(110, [&] { GestionEtatCartouche(cartouche, 1, true); });
    p.Etape(160, [&] { RearmeToujours(cartouche, pipe, fluxRendu); });
}

} // namespace

// Runs as numbered steps over the cart's row. When Arrete reports no full stop, only the history
// step remains to be done; the clearing, the next state, Eject and the re-arming are skipped.
void CartoucheONAIR_Off(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream, int32_t FadeOutDuration,
                        bool FadeSeul, const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:CartoucheONAIR_Off"));
    (void)SubAppelant;
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    p.Etape(10, [&] { EteintLampeConsole(ligne); });
    p.Etape(20, [&] {
        if (NoPipe < 0) NoPipe = static_cast<int16_t>(Nombre(ligne, ColCart::Pipe));
        if (NoStream < 0) NoStream = static_cast<int16_t>(Nombre(ligne, ColCart::Stream));
    });
    // The state is tested before the stream is stopped, because an armed cart must not reach the
    // steps that mark, eject or record a play.
    if (static_cast<int>(Nombre(ligne, ColCart::Etat)) == 2) {
        RendFluxArme(p, NoCartouche, NoPipe, NoStream, ligne);
        return;
    }
    bool complet = false;
    p.Etape(30, [&] { complet = Arrete(NoPipe, NoStream, FadeOutDuration); });
    // From here the number comes from the row again: step 80 reads it just before clearing the
    // cell, and the contact and re-arming steps use that value.
    NoStream = -1;
    bool horsAntenne = false; // the cart has completely left the air
    DiffusionCartouche diffusion;
    if (complet) {
        p.Etape(60, [&] {
            TraceLog(-1, NoPipe, NoStream,
                     QStringLiteral("FadeSeul: %1 FadeOutDuration: %2")
                         .arg(FadeSeul ? QStringLiteral("True") : QStringLiteral("False"))
                         .arg(FadeOutDuration),
                     false, true);
        });
        // FadeSeul with 2000 ms stays out of this block and the cart keeps its stream cells.
        // FadeSeul with 0 ms, or a plain stop with 2000 ms, goes through it.
        if (!(FadeSeul && FadeOutDuration != 0)) {
            horsAntenne = true;
            p.Etape(80, [&] {
                NoStream = static_cast<int16_t>(Nombre(ligne, ColCart::Stream));
                VideColonnesFlux(ligne);
            });
            if (!ApplicationEnFermeture) {
                p.Etape(100, [&] {
                    MurMachine& mur = Voisin<MurMachine>();
                    mur.AfficheDureeDeJeuCartouche(NoCartouche);
                    mur.AfficherSpectreSpecifique(NoCartouche, true);
                    mur.SouligneLienCartouche(NoCartouche, false);
                });
                p.Etape(110, [&] { EtatSuivant(NoCartouche, NoPipe, ligne); });
            }
            p.Etape(120, [&] {
                // No end of contact is sent while a launch is under way on the pipe.
                if (!LancementEnCoursPipe.at(static_cast<size_t>(NoPipe)))
                    Voisin<GPIOMachine>().GestionFinContactContinu(
                        NoPipe, NoStream, static_cast<int16_t>(ligne),
                        QStringLiteral("FrmMain:CartoucheONAIR_Off"));
            });
            p.Etape(130, [&] { MaitreEsclaveStop(NoCartouche); });
            p.Etape(140, [&] {
                const QString cle = Cellule(ligne, ColCart::CleConducteur);
                ConducteurMachine& conducteur = Voisin<ConducteurMachine>();
                if (conducteur.ConducteurAffiche() && !cle.trimmed().isEmpty())
                    conducteur.ConducteurColorise(cle, CouleurConducteurFin, QStringLiteral("X"));
            });
            // What the broadcast history needs of the row, kept before the Eject option empties it.
            p.Etape(145, [&] { PrendDiffusion(diffusion, NoCartouche, ligne); });
            p.Etape(150, [&] {
                if (Nombre(ligne, ColCart::Eject) == 1 && !ApplicationEnFermeture)
                    Voisin<MurMachine>().GestionBtn(NoCartouche, 8);
            });
            // Comes after the state change and the Eject: a cart still armed, or emptied by then,
            // is left alone by ArmeSansDemarrer.
            p.Etape(160, [&] { RearmeToujours(NoCartouche, NoPipe, NoStream); });
        }
        p.Etape(170, [&] {
            if (!QuelqueChoseJoue()) Voisin<ReseauMachine>().SendUDPONAIR(false);
        });
    }
    p.Etape(180, [&] {
        // A negative cart number means step 145 did not run, as with a fade only or a stop that
        // was not complete, so the row is copied now.
        if (diffusion.cartouche < 0) PrendDiffusion(diffusion, NoCartouche, ligne);
        Voisin<ConducteurMachine>().ReconciliationHistorisation(diffusion);
    });
    // Auto: armed again only once the cart has completely left the air; a fade still sounding would
    // otherwise give the cart a second stream.
    if (!horsAntenne || Cellule(ligne, ColCart::Auto) != QStringLiteral("1")) return;
    p.Etape(190, [&] {
        const int64_t debut = GetTickCount64();
        // Control is yielded during the wait, and the loop resumes it if a yield ends early. The
        // test lets 500 ms through and ends at 501, hence the + 1 in the deadline. Closing the
        // application ends the wait.
        while (std::llabs(GetTickCount64() - debut) <= AttenteAutoArmement && !ApplicationEnFermeture)
            CedeJusqua(debut + AttenteAutoArmement + 1);
        CartoucheArmer(static_cast<int16_t>(ligne), NoCartouche, NoStream, true);
    });
}

// Pipe and stream are read before the stop, since CartoucheONAIR_Off clears the stream cell and
// the closing trace still needs them.
void StopperPlayer(int16_t NoCartouche, int16_t NoLig) {
    Procedure p(QStringLiteral("FrmMain:StopperPlayer"));
    p.Etape(10, [&] { Voisin<MurMachine>().AfficheDureeDeJeuCartouche(NoCartouche); });
    int16_t pipe = 0, flux = -1;
    p.Etape(20, [&] {
        pipe = static_cast<int16_t>(Nombre(NoLig, ColCart::Pipe));
        if (!Cellule(NoLig, ColCart::Stream).trimmed().isEmpty())
            flux = static_cast<int16_t>(Nombre(NoLig, ColCart::Stream));
    });
    p.Etape(30, [&] {
        CartoucheONAIR_Off(NoCartouche, pipe, flux, 0, false, QStringLiteral("FrmMain:StopperPlayer"));
    });
    // In the contact modes ClickBtnPlayJaune stops only a cart whose Contact cell is 1, so once
    // this is cleared a further stop click there does nothing.
    p.Etape(40, [&] { Ecrit(NoLig, ColCart::Contact, QString()); });
    p.Etape(50, [&] { Voisin<GPIOMachine>().OublieCartoucheContactPipe(pipe); });
    p.Etape(60, [&] {
        TraceLogEncadre(-1, pipe, flux,
                        QStringLiteral("CART STOPPED: %1 |%2")
                            .arg(NoCartouche)
                            .arg(Voisin<MurMachine>().LabelIdCartouche(NoCartouche)),
                        QStringLiteral("="), false);
    });
    p.Etape(70, [&] { Voisin<MurMachine>().GestionBtn(NoCartouche, 10); });
}

} // namespace Machine
