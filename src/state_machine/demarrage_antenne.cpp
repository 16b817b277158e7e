/*
 * Starts a cart on its pipe and records and signals that it is on air. CartoucheONAIR_On checks
 * the pipe, turns away a second start of the same cart, waits for the pipe's spacing, launches the
 * sound on the back-end and, if that worked, does the bookkeeping, outputs and network notices.
 * The wait lets events run, so other starts can come in meanwhile; the list of starts under way,
 * the per-pipe ticks and the launch flags keep them apart. StopperPlayers walks the cart table and
 * takes the other carts of a pipe off the air.
 */
#include "state_machine/demarrage_antenne.h"

#include "audio/flux_carte.h"
#include "audio/lib_directx.h"
#include "audio/voisins_carte.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/cellules_cartouche.h"
#include "state_machine/drapeaux_machine.h"
#include "state_machine/sortie_pipe.h"
#include "state_machine/voisins_machine.h"

#include <QList>
#include <cmath>
#include <optional>

namespace Machine {

namespace {

constexpr int64_t EspacementLancements = 200; // ms
constexpr int ItemStartLierCartoucheOnAir = 1;
constexpr int ItemActivationDiffereeAntenne = 7;
constexpr uint32_t CouleurConducteurOnAir = 755384;
constexpr int NbSortiesWheatstone = 32;

QString DateHeure(const QDateTime& d) {
    return DateHeureCellule(d);
}

// The console's lamp of the cart lit and its message sent; the cart is not pressed a second time.
void AllumeLampeConsole(int ligne) {
    GPIOMachine& gpio = Voisin<GPIOMachine>();
    if (!gpio.ConsoleRAMIConnectee()) return;
    const auto colonne = static_cast<int16_t>(Nombre(ligne, ColCart::ColonneMur));
    const auto ligneMur = static_cast<int16_t>(Nombre(ligne, ColCart::LigneMur));
    // The call toggles the lamp, so its state is tested first; without the test a lamp already lit
    // would go out.
    if (!gpio.LampeRAMIAllumee(colonne, ligneMur)) gpio.BasculeLampeRAMI(colonne, ligneMur);
}

// Waits, letting the window live, until more than 200 ms have passed since the pipe's last start. The
// thread sleeps between events: a start launched meanwhile on the pipe moves the end of the wait.
void AttendEspacement(int16_t pipe, int16_t flux, const QString& sub) {
    // A reference, not a copy: each turn of the loop must see the tick written by a start that was
    // launched during the wait.
    const int64_t& dernier = DernierLancementPipe[static_cast<size_t>(pipe)];
    bool premier = true;
    // With the last start at tick 10000 and the count now at 10150, 50 ms are logged as remaining
    // and the thread yields until 10201; 201 is over 200, so the loop ends.
    while (std::llabs(GetTickCount64() - dernier) <= EspacementLancements) {
        if (premier) {
            const int64_t reste = EspacementLancements - std::llabs(GetTickCount64() - dernier);
            TraceLog(-1, pipe, flux,
                     QStringLiteral("Waiting %1 ms before launch next sound (Sub: %2)").arg(reste).arg(sub),
                     false, true);
            premier = false;
        }
        CedeJusqua(dernier + EspacementLancements + 1);
        // The program may begin closing while events run; the caller tests the same flag again
        // before it launches anything.
        if (ApplicationEnFermeture) return;
    }
}

// The carts whose start is under way, from its wait for the spacing to its launch: a start asked for
// again meanwhile (a held key, a second click) is the same start, not a second one.
QList<int16_t>& DemarragesEnCours() {
    static QList<int16_t> carts;
    return carts;
}

// Holds the cart in the list for the guard's lifetime, so each early return takes it out again.
// Copying is forbidden because a second destructor would remove an entry it did not add.
class DemarrageEnCours {
public:
    explicit DemarrageEnCours(int16_t cartouche) : cartouche_(cartouche) {
        DemarragesEnCours().append(cartouche);
    }
    ~DemarrageEnCours() { DemarragesEnCours().removeOne(cartouche_); }
    DemarrageEnCours(const DemarrageEnCours&) = delete;
    DemarrageEnCours& operator=(const DemarrageEnCours&) = delete;

private:
    int16_t cartouche_;
};

// Must run on the failed exit as well as the successful one once the flags are raised.
// LancementEnCours is shared by the pipes, while the array holds one flag per pipe.
void FinLancement(int16_t pipe) {
    LancementEnCoursPipe[static_cast<size_t>(pipe)] = false;
    LancementEnCours = false;
}

// Writes the level rounded to two decimals, so 0.456 is written as 0.46. The star comes first so
// that the label's text changes even when the level is the one already shown, and the force flag
// covers just these two writes.
void Niveau(int16_t cartouche, double niveau) {
    PvBForceLevelChange = true;
    MurMachine& mur = Voisin<MurMachine>();
    mur.EcritLabelCartoucheLevel(cartouche, QStringLiteral("*"));
    mur.EcritLabelCartoucheLevel(cartouche, QString::number(std::round(niveau * 100) / 100));
    PvBForceLevelChange = false;
}

// Brings the back-ends' results to one bool: the DirectX start already returns one, while the card
// start reports success as -1. A pipe of another type fails unless its set-up is deferred to the
// first use.
bool LanceSurBackEnd(int16_t pipe, int16_t flux, int16_t cartouche, int ligne, bool stopper) {
    switch (TypeSortieDuPipe(pipe)) {
    case 1:
        return DirectXOutPlaySound(pipe, flux, cartouche, static_cast<int16_t>(ligne), stopper);
    case 2:
        return ZEDOvudaOutPlaySound(pipe, flux, cartouche, static_cast<int16_t>(ligne), stopper) == -1;
    default:
        // The player of a pipe whose set-up waits for its first use sets itself up here.
        if (Setup().ListeComportement.Selectionne(ItemActivationDiffereeAntenne))
            return DirectXOutPlaySound(pipe, flux, cartouche, static_cast<int16_t>(ligne), stopper);
        return false;
    }
}

void TempsAntenne(int ligne) {
    const int32_t debut = static_cast<int32_t>(Nombre(ligne, ColCart::StartPos));
    int32_t fin = static_cast<int32_t>(Nombre(ligne, ColCart::EndPos));
    // An end position of 0 means none was set, and the sound's duration takes its place. With a
    // start at 1500 and a duration of 181700, the planned length is 180200 ms, rounded to 180
    // seconds.
    if (fin == 0) fin = static_cast<int32_t>(Nombre(ligne, ColCart::Duree));
    const QDateTime maintenant = HorlogeCourante().Maintenant();
    const int64_t prevues = ArrondiEntier((fin - debut) / 1000.0);
    Ecrit(ligne, ColCart::TimingOnAir, DateHeure(maintenant));
    Ecrit(ligne, ColCart::FinOnAir, DateHeure(maintenant.addSecs(prevues)));
    // The cell holds whole seconds: the tick taken back to the start of that second, so that the play
    // is timed from the same instant as the cell says.
    const int cartouche = ligne - 1;
    // At 10:00:00.400 the start cell says 10:00:00, and 400 is taken off the tick to match. The
    // bounds test keeps a row outside the 32 entries from writing past the array.
    if (cartouche >= 0 && cartouche < static_cast<int>(DepartsAntenne.size()))
        DepartsAntenne[static_cast<size_t>(cartouche)] = {
            Cellule(ligne, ColCart::TimingOnAir), GetTickCount64() - maintenant.time().msec(), prevues};
    // Emptied at each start so that values from an earlier play of the cart do not carry over.
    Ecrit(ligne, ColCart::LinkOn, QString());
    Ecrit(ligne, ColCart::TimingAnalyse, QString());
}

void SortieOnAir(Procedure& p, int16_t pipe, int16_t flux, int ligne) {
    const FrmSetup& s = Setup();
    if (!s.CheckContactSurOnAir.at(static_cast<size_t>(pipe)).Cochee()) return;
    const int k = s.ComboContactOnAir.at(static_cast<size_t>(pipe)).ListIndex();
    // A number outside the outputs marks nothing: the release would read the empty number as relay 0.
    if (k < 0 || k > 183) return;
    // The cell keeps the list index as it is, before 16 or 56 is taken off, so whoever reads it
    // back has to split the ranges in the same way.
    Ecrit(ligne, ColCart::SortieOnAir, QStringLiteral("1"));
    Ecrit(ligne, ColCart::NoSortieOnAir, QString::number(k));
    auto log = [&](const QString& texte, int n) {
        TraceLog(-1, pipe, flux, texte + QString::number(n), false, true);
    };
    // The list runs the devices together: 0 to 15 are P8R8, 16 to 55 Axia, and from 56 on
    // Wheatstone. Index 20 raises Axia output 4, index 60 raises Wheatstone output 4, and index 90
    // gives 34, which is reported and raises nothing.
    if (k <= 15) {
        log(QStringLiteral("P8R8: Send On on peripheral: "), k);
        Voisin<GPIOMachine>().LeveSortieP8R8(static_cast<int16_t>(k));
    } else if (k <= 55) {
        log(QStringLiteral("GPIO Axia: Send On on peripheral: "), k - 16);
        Voisin<GPIOMachine>().LeveSortieAxia(static_cast<int16_t>(k - 16));
    } else {
        log(QStringLiteral("Wheatstone: Send On on peripheral: "), k - 56);
        // The settings page has 32 Wheatstone outputs: a higher one names nothing.
        if (k - 56 >= NbSortiesWheatstone) {
            p.Signale(160, 340, QStringLiteral("Wheatstone output %1 does not exist").arg(k - 56));
            return;
        }
        Voisin<GPIOMachine>().LeveSortieWheatstone(static_cast<int16_t>(k - 56));
    }
}

void SuitEditeur(int16_t cartouche) {
    const FrmSetup& s = Setup();
    if (!FrmStartOuvert || !s.ListeComportement.Selectionne(ItemStartLierCartoucheOnAir)) return;
    // The click is simulated just for a cart whose label is not active yet; an active one is left
    // as it is.
    if (Voisin<MurMachine>().LabelStartCartoucheActif(cartouche)) return;
    Voisin<MurMachine>().LabelStartCartouche_Click(cartouche);
}

void AvisOnAir(int16_t cartouche, int16_t pipe, int16_t flux, const QString& idMorceau, int colonneMur) {
    const FrmSetup& s = Setup();
    if (!PbBSendInfoOnAirPulsaires) {
        TraceLog(-1, pipe, flux, QStringLiteral("Cart ON AIR: PbBSendInfoOnAirPulsaires = False"), false,
                 true);
        return;
    }
    // A wall column cell of 0 arrives here as -1, which the cast turns into the largest size_t, so
    // the size test refuses it before it can index the list.
    const auto c = static_cast<size_t>(colonneMur);
    if (c >= s.CheckInfosOnAirPulsaires.size() || !s.CheckInfosOnAirPulsaires[c].Cochee()) {
        TraceLog(-1, pipe, flux, QStringLiteral("Cart ON AIR: CheckInfosOnAirPulsaires = UnChecked"), false,
                 true);
        return;
    }
    Voisin<ReseauMachine>().SendUDPInfosOnAir(cartouche, static_cast<int16_t>(s.ComboStation.ListIndex()),
                                              idMorceau, DateHeure(HorlogeCourante().Maintenant()),
                                              s.CheckInfosOnAirPulsairesArchiver[c].Cochee());
}

// A master/slave message is not sent again while the previous one has not returned.
void MaitreEsclave(int16_t cartouche, const QString& action, bool& enCours) {
    // The flag belongs to the caller and is passed by reference, so a start that comes in while
    // the message is being handled finds it raised and sends nothing.
    if (enCours) return;
    enCours = true;
    Voisin<ReseauMachine>().GestionMaitreEsclave(cartouche, action, -1);
    enCours = false;
}

} // namespace

bool CartoucheONAIR_On(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream,
                       bool StopperImmediatementLesAutresCartouches, const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:CartoucheONAIR_On"));
    if (ApplicationEnFermeture) return false;
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    p.Etape(20, [&] { AllumeLampeConsole(ligne); });
    // Done before the range check, so a pipe taken from the cart's cells is checked like one that
    // was passed in.
    p.Etape(30, [&] {
        if (NoPipe < 0) NoPipe = static_cast<int16_t>(Nombre(ligne, ColCart::Pipe));
        if (NoStream < 0) NoStream = static_cast<int16_t>(Nombre(ligne, ColCart::Stream));
    });
    // The per-pipe arrays have four entries and are indexed without a check further down, so a
    // pipe outside 0 to 3 must stop here.
    if (NoPipe < 0 || NoPipe > 3) {
        p.Signale(30, 9, QStringLiteral("Pipe %1").arg(NoPipe));
        return false;
    }
    // Tested before the guard is built, otherwise the cart would find its own entry and never
    // start.
    if (DemarragesEnCours().contains(NoCartouche)) {
        TraceLog(
            -1, NoPipe, NoStream,
            QStringLiteral("Cart ON AIR: %1 already starting (Sub: %2)").arg(NoCartouche).arg(SubAppelant),
            false, true);
        return false;
    }
    // An optional, so that the entry can be dropped right after the launch instead of at the end
    // of the function; built in place because the guard cannot be copied.
    std::optional<DemarrageEnCours> enCours(std::in_place, NoCartouche);
    double niveau = 0;
    p.Etape(40, [&] { niveau = Nombre(ligne, ColCart::Level); });
    p.Etape(50, [&] { AttendEspacement(NoPipe, NoStream, SubAppelant); });
    // The launch flags are not raised yet, so this return has none to lower; the guard removes the
    // cart from the list by itself.
    if (ApplicationEnFermeture) return false;
    LancementEnCours = true;
    // Raised before the launch and kept up through the on-air output of step 160, so that a cart
    // leaving the pipe meanwhile does not touch that output.
    LancementEnCoursPipe[static_cast<size_t>(NoPipe)] = true;
    p.Etape(70, [&] {
        TraceLogEncadre(-1, NoPipe, NoStream,
                        QStringLiteral("Cart ON AIR: %1 |%2 |Sub:%3")
                            .arg(NoCartouche)
                            .arg(Voisin<MurMachine>().LabelIdCartouche(NoCartouche), SubAppelant),
                        QStringLiteral("="), false);
    });
    // The level is written before the launch, ahead of the first sound.
    p.Etape(80, [&] { Niveau(NoCartouche, niveau); });
    bool ok = false;
    p.Etape(90, [&] {
        ok = LanceSurBackEnd(NoPipe, NoStream, NoCartouche, ligne, StopperImmediatementLesAutresCartouches);
    });
    // Stamped whether or not the sound started, so a failed launch also holds back the next start
    // on this pipe.
    DernierLancementPipe[static_cast<size_t>(NoPipe)] = GetTickCount64();
    enCours.reset();
    if (!ok) {
        TraceLog(-1, NoPipe, NoStream, QStringLiteral("Cart ON AIR: False"), false, true);
        FinLancement(NoPipe);
        TraceLog(-1, NoPipe, NoStream, QStringLiteral("Cart ON AIR: Ok = False"), false, true);
        return false;
    }
    // The arming list is touched after a successful launch; a failed one has already returned and
    // leaves it as it was.
    p.Etape(130, [&] { GestionListeArmement(NoPipe, NoCartouche, false); });
    p.Etape(140, [&] { TempsAntenne(ligne); });
    QString idMorceau;
    int colonneMur = 0;
    p.Etape(150, [&] {
        idMorceau = Cadrer(Cellule(ligne, ColCart::Morceau), QStringLiteral(" "), 8);
        colonneMur = static_cast<int>(Nombre(ligne, ColCart::ColonneMur)) - 1;
    });
    p.Etape(160, [&] { SortieOnAir(p, NoPipe, NoStream, ligne); });
    p.Etape(170, [&] { Voisin<MurMachine>().AfficherSpectreSpecifique(NoCartouche, true); });
    p.Etape(180, [&] {
        const QString cle = Cellule(ligne, ColCart::CleConducteur);
        ConducteurMachine& conducteur = Voisin<ConducteurMachine>();
        // A cart without a key has no line in the playlist to colour, and a playlist that is not
        // displayed is left alone.
        if (conducteur.ConducteurAffiche() && !cle.trimmed().isEmpty())
            conducteur.ConducteurColorise(cle, CouleurConducteurOnAir, QStringLiteral("P"));
    });
    p.Etape(190, [&] { SuitEditeur(NoCartouche); });
    // Lowered once the local work is finished, before the network messages, so these do not
    // prolong the launch.
    FinLancement(NoPipe);
    // Static, so that the flag is shared by overlapping calls; a local one would start at false in
    // each call and block nothing.
    static bool maitreEsclaveEnCours = false;
    p.Etape(210, [&] { MaitreEsclave(NoCartouche, QStringLiteral("Play"), maitreEsclaveEnCours); });
    p.Etape(220, [&] { AvisOnAir(NoCartouche, NoPipe, NoStream, idMorceau, colonneMur); });
    p.Etape(230, [&] { Voisin<ReseauMachine>().SendUDPONAIR(true); });
    return true;
}

void StopperPlayers(int16_t NoPipe, int16_t NoLigAGarder, const QString& SubAppelant) {
    Procedure p(QStringLiteral("FrmMain:StopperPlayers"));
    (void)SubAppelant;
    p.Etape(10, [&] {
        TableurCartouches& t = Tableur();
        const int16_t type = TypeSortieDuPipe(NoPipe);
        for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
            if (Cellule(ligne, ColCart::Morceau).trimmed().isEmpty()) continue;
            const auto pipe = static_cast<int16_t>(Nombre(ligne, ColCart::Pipe));
            // Stops at the first loaded row of a higher pipe, which relies on the rows being in
            // ascending order of pipe. Empty rows are passed over above, so their pipe cell cannot
            // end the walk.
            if (pipe > NoPipe) break;
            if (pipe != NoPipe || Cellule(ligne, ColCart::Stream).trimmed().isEmpty() ||
                ligne == NoLigAGarder)
                continue;
            const auto flux = static_cast<int16_t>(Nombre(ligne, ColCart::Stream));
            const int etat = static_cast<int>(Nombre(ligne, ColCart::Etat));
            // State 3 is on air and is stopped on both types; on a card pipe the loaded and played
            // carts, states 1 and 4, are stopped too. For another output type the test is false
            // and nothing is stopped.
            const bool arreter =
                (type == 1 && etat == 3) || (type == 2 && (etat == 3 || etat == 1 || etat == 4));
            if (!arreter) continue;
            const auto cartouche = static_cast<int16_t>(ligne - 1);
            Voisin<MurMachine>().AfficheDureeDeJeuCartouche(cartouche);
            // The fade is 0, so the carts are cut at once instead of fading under the one that
            // starts.
            CartoucheONAIR_Off(cartouche, NoPipe, flux, 0, false, QStringLiteral("FrmMain:StopperPlayers"));
            Voisin<MurMachine>().GestionBtn(cartouche, 10);
        }
    });
}

} // namespace Machine
