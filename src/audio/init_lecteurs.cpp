// Binding the player controls to their devices.

#include "audio/init_lecteurs.h"

#include "audio/curseurs_niveaux.h"
#include "audio/erreurs_player.h"
#include "audio/lecteurs.h"
#include "audio/niveaux_carte.h"
#include "audio/peripheriques_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/version.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"
#include "settings/valeurs_setup.h"

#include <algorithm>

namespace {

// Both names go to the error display as the calling procedure; kOut also names the Procedure that
// traces the output set-up.
const QString kOut = QStringLiteral("FrmSetup:InitDirectXOut");
const QString kPreEcoute = QStringLiteral("FrmSetup:InitDirectXPreEcoute");
const QString kEgal = QStringLiteral("=");
// Index of the behaviour list's item that, when selected, puts the player set-up off until a call
// comes with Forcer true.
constexpr int kElementDifferee = 7;
// Last-error code on which a failed bind marks its device in PeripheriqueIndisponible; other codes
// are reported and leave the device open to another try.
constexpr int16_t kPiloteInvalide = -22;

// True when the set-up must be skipped for now. Forcer wins over the setting, so a forced call
// goes through whatever the list says.
bool Differee(bool forcer) {
    return !forcer && Setup().ListeComportement.Selectionne(kElementDifferee);
}

quintptr Fenetre() {
    return quintptr(FenetrePrincipale());
}

// The player control is part of the program: its version is the one it reports, under the file name
// the control has on a 64-bit system.
void VersionControle() {
    // Zeroed before the version is read, so that a value from an earlier call can't survive; 0
    // would send Route to its legacy call.
    VersionControleDirectX = 0.0f;
    const QString fichier = AjouteBackslash(GetWinSysDir()) + QStringLiteral("amp3dj64.ocx");
    VersionControleDirectX = Amp3dj::ReportedVersion();
    TraceLog(-1, -1, -1,
             QStringLiteral("File: ") + fichier + QStringLiteral(" |ControlVersion: ") +
                 QString::number(VersionControleDirectX),
             false, true);
}

// The list is filled in device order, so an item's index is the device's position. The callers
// rely on this when they select by position or read a name back with Item.
void ListePeripheriques(ControleCombo& liste, Amp3dj& lecteur, int16_t nombre) {
    liste.Vide();
    for (int16_t d = 0; d < nombre; ++d)
        liste.AjouteItem(lecteur.GetDeviceDescription(d));
}

// Sends one stream to a device through the call that fits the control's version: 5.0 and above
// takes the current one, 4.9 the legacy one. VersionControle must have set the version before
// this. A negative result is a failure.
int32_t Route(Amp3dj& lecteur, int16_t flux, int16_t device) {
    return VersionControleDirectX >= 5.0f ? lecteur.SetPlayerOutputDevice(flux, device)
                                          : lecteur.SetPlayerOutputDeviceLegacy(flux, device);
}

// Binds with one retry: the second attempt comes once 6 s have passed since the first began. A player
// that waits for its saved device binds on the null device standing in for it.
int32_t Lie(Amp3dj& lecteur, int16_t pipe, int16_t device, const QString& attendu) {
    // Taken before the first attempt, so the time that attempt takes counts in the wait: if it
    // lasts 2 s, about 4 s are left before the second.
    const int64_t t0 = GetTickCount64();
    const quintptr f = Fenetre();
    for (int essai = 0;; ++essai) {
        // With no awaited name the four outputs are bound by position, all on the same device.
        // With one, the bind goes by name, so the control knows which device it is waiting for.
        const int32_t r = attendu.isEmpty() ? lecteur.InitDJSystem(4, f, device, device, device, device)
                                            : lecteur.InitDJSystemNamed(4, f, attendu);
        // A result above 0 is a success. The second result is returned whatever it is, and a pipe
        // outside 0 to 3 gets a single attempt.
        if (r > 0 || essai > 0 || pipe < 0 || pipe > 3) return r;
        // The engine, then the control, are reset before the wait, so the second attempt doesn't
        // start from what the failed one left.
        lecteur.ResetEngine();
        lecteur.ResetControl(4, f, device, device, device, device);
        TraceLog(-1, pipe, -1,
                 QStringLiteral("Err: Init Sound Card. New try in few seconds: Selected Device: %1 (%2)")
                     .arg(device)
                     .arg(lecteur.GetDeviceDescription(device)),
                 false, true);
        // The elapsed time is tested again after each yield, so one that ends early doesn't
        // shorten the wait. Closing the program ends the loop at once instead of holding the exit
        // for up to 6 s.
        while (GetTickCount64() - t0 < AttenteNouvelEssaiInitMs && !ApplicationEnFermeture)
            CedeJusqua(t0 + AttenteNouvelEssaiInitMs);
        TraceLog(-1, pipe, -1,
                 QStringLiteral("Err: Init Sound Card. New try ") +
                     FormatDateHeure(HorlogeCourante().Maintenant(), QStringLiteral("dd/mm/yyyy hh:nn:ss")),
                 false, true);
    }
}

// The log's line of the device a player opened: its name, period and output latency.
void LogPeripheriqueOuvert(Amp3dj& lecteur, int16_t pipe) {
    // The latency is counted in frames and turned into milliseconds at 48000 frames per second:
    // 480 frames give 480 * 1000 / 48000 = 10.0 ms.
    const int64_t latence = lecteur.BoundDeviceLatency();
    TraceLog(-1, pipe, -1,
             QStringLiteral("Device opened: \"%1\": period %2 frames, output latency %3 frames (%4 ms)")
                 .arg(lecteur.BoundDeviceName())
                 .arg(lecteur.BoundDevicePeriod())
                 .arg(latence)
                 .arg(QString::number(double(latence) * 1000.0 / 48000.0, 'f', 1)),
             false, true);
}

// Finishes a player whose bind returned r > 0: its four streams are routed, the sliders placed,
// the level and buffer size set, and EndSetup closes the sequence, so any new setting belongs
// before it.
void Lie_Succes(Procedure& p, Amp3dj& lecteur, int16_t pipe, int16_t device, int32_t r) {
    const size_t i = size_t(pipe);
    FrmSetup& s = Setup();
    TraceLog(-1, pipe, -1, QStringLiteral("InitDJSystem: %1 Selected Device: %2").arg(r).arg(device), false,
             true);
    LogPeripheriqueOuvert(lecteur, pipe);
    // Set before the routing: a stream that fails to route is reported, but the player still
    // counts as bound and InitDirectXOut won't bind it a second time.
    DirectXPlayer[i].Initialise = true;
    for (int16_t flux = 0; flux < 4; ++flux)
        p.Etape(120, [&] {
            // A refused stream doesn't stop the loop; the streams after it are still routed.
            const int32_t resultat = Route(lecteur, flux, device);
            if (resultat < 0)
                AfficherErreurRURidaza(resultat, pipe, flux, QStringLiteral("SetPlayerOutputDevice"), kOut,
                                       true);
            else
                TraceLog(-1, pipe, flux, QStringLiteral("SetPlayerOutputDevice: %1").arg(flux), false, true);
        });
    // The slider takes the left side's value, standing for the pair.
    p.Etape(130, [&] { PlaceCurseur(s.SliderDigitalLevelOut[i], NiveauxPipe[i].Sortie[NumeriqueGauche]); });
    p.Etape(131, [&] { PlaceCurseur(s.SliderAnalogLevelOut[i], NiveauxPipe[i].Sortie[AnalogiqueGauche]); });
    p.Etape(140, [&] { DirectXPipeSetLevelOut(pipe); });
    p.Etape(150, [&] { lecteur.SetBufferSize(Val(s.TexteTailleBuffer.Texte())); });
    p.Etape(160, [&] { lecteur.EndSetup(0); });
    GestionCartesPCXOut(pipe, false);
}

// Records a failed bind. The bind's own result is passed in the error display's stream argument,
// and the cause comes from GetLastError, where 0 means there is nothing to show.
void Lie_Echec(Amp3dj& lecteur, int16_t pipe, int16_t device, int32_t r) {
    DirectXPlayer[size_t(pipe)].Initialise = false;
    const int32_t code = lecteur.GetLastError();
    if (code != 0)
        AfficherErreurRURidaza(code, pipe, int16_t(r), QStringLiteral("InitDJSystem"), kOut, false);
    // The mark makes the next InitDirectXOut that settles on this device stop before the bind,
    // sparing it the failed attempt and the 6 s wait.
    if (code == kPiloteInvalide) MarquePeripheriqueIndisponible(device);
    GestionCartesPCXOut(pipe, false);
}

} // namespace

// Turns a saved position and name into the position to use now. With "X" saved at 2 and now listed
// at 4, the result is 4 with no missing name; if "X" is gone, it is the null device's position
// with "X" as the missing name.
PeripheriqueNomme PositionPeripheriqueNommee(const QString& section, Amp3dj& lecteur, int16_t position,
                                             int16_t pipe) {
    const QString nom = LectureIni(NomFichierSettings(), section, QStringLiteral("DeviceName"), QString());
    // The saved position comes back unchecked here and may lie beyond the list: InitDirectXOut
    // clamps it, InitDirectXPreEcoute refuses it.
    if (nom.isEmpty()) return {position, {}};
    const int trouve = lecteur.DeviceIndexOf(nom);
    if (trouve >= 0) {
        if (trouve != position)
            TraceLog(-1, pipe, -1,
                     QStringLiteral("Device \"%1\" found at position %2 of the list (saved at %3)")
                         .arg(nom)
                         .arg(trouve)
                         .arg(position),
                     false, true);
        return {int16_t(trouve), {}};
    }
    const int16_t nul = lecteur.NullDeviceIndex();
    TraceLog(-1, pipe, -1,
             QStringLiteral("Err: device \"%1\" (saved at position %2) is missing from the device list: the "
                            "player plays on \"%3\" until it is there")
                 .arg(nom)
                 .arg(position)
                 .arg(lecteur.GetDeviceDescription(nul)),
             true, true);
    return {nul, nom};
}

namespace {

// One player's list read again; the position of its device in it (its name kept).
void ActualiseListe(ControleCombo& liste, int16_t lecteur) {
    Amp3dj* a = Amp3dj1(lecteur);
    if (!a) return;
    EnregDirectXPlayer& x = DirectXPlayer[size_t(lecteur)];
    // Read before the list is emptied below, since the current item is the one place the name is
    // taken from. A player already waiting keeps the name it waits for, because its item shows the
    // null device instead.
    const QString choisi =
        x.PeripheriqueAttendu.isEmpty() ? liste.Item(liste.ListIndex()) : x.PeripheriqueAttendu;
    const int16_t nombre = a->GetDeviceCount();
    x.NbPeripheriques = nombre;
    ListePeripheriques(liste, *a, nombre);
    // An empty name isn't looked up and counts as not found: the player goes to the null device's
    // position with no name to wait for.
    const int16_t trouve = choisi.isEmpty() ? int16_t(-1) : a->DeviceIndexOf(choisi);
    // A device gone from the list (lost under the player) is waited for, and its keys kept.
    x.PeripheriqueAttendu = trouve >= 0 ? QString() : choisi;
    // The position first, so that the list's click keeps the wait of a player still waiting.
    x.NoPeripherique = trouve >= 0 ? trouve : a->NullDeviceIndex();
    liste.DefinitListIndex(x.NoPeripherique);
}

} // namespace

// Rereads the lists of the output pipes of type 1 and, if the pre-listen player is bound, its own.
// It changes lists and records but binds nothing.
void ActualisePeripheriques() {
    Procedure p(QStringLiteral("FrmSetup:ActualisePeripheriques"));
    FrmSetup& s = Setup();
    // The devices chosen stay the same: the settings are not marked as changed.
    const bool chargement = s.SetupEnChargement;
    s.SetupEnChargement = true;
    for (int16_t pipe = 0; pipe < NbPipesSortie; ++pipe)
        if (TypeSortiePipe[size_t(pipe)] == 1)
            p.Etape(10, [&] { ActualiseListe(s.ComboPeripherique[size_t(pipe)], pipe); });
    if (PreEcouteDisponible) p.Etape(20, [&] { ActualiseListe(s.ComboPipePreEcoute[1], IndexPreEcoute); });
    // The earlier value is put back rather than false, so a call made while the settings are
    // loading doesn't end that state too soon.
    s.SetupEnChargement = chargement;
}

// The range is tested before the index is used, so -1 or 32 reads as not marked.
bool PeripheriqueMarqueIndisponible(int device) {
    return device >= 0 && device < int(PeripheriqueIndisponible.size()) &&
           PeripheriqueIndisponible[size_t(device)];
}

void MarquePeripheriqueIndisponible(int device) {
    if (device >= 0 && device < int(PeripheriqueIndisponible.size()))
        PeripheriqueIndisponible[size_t(device)] = true;
}

// Sets up one output pipe: fills its device list, settles the saved device, then binds through Lie
// and ends in Lie_Succes or Lie_Echec. Once the pipe is known to be active and its player exists,
// each way out calls GestionCartesPCXOut, failures included.
void InitDirectXOut(int16_t NoPipe, bool Forcer) {
    Procedure p(kOut);
    // Done ahead of the deferred test, so the version Route depends on is known even when the rest
    // is put off.
    p.Etape(10, [&] { VersionControle(); });
    if (Differee(Forcer) || NoPipe < 0 || NoPipe > 3) return;
    FrmSetup& s = Setup();
    const size_t i = size_t(NoPipe);
    if (!s.ComboNatureTranche[i].Active()) {
        GestionCartesPCXOut(NoPipe, false);
        return;
    }
    Amp3dj* lecteur = Amp3dj1(NoPipe);
    if (!lecteur) return;
    int16_t nombre = 0;
    p.Etape(40, [&] {
        nombre = lecteur->GetDeviceCount();
        DirectXPlayer[i].NbPeripheriques = nombre;
        ListePeripheriques(s.ComboPeripherique[i], *lecteur, nombre);
    });
    // Leaving here also protects the clamp further down, whose upper bound would be -1 with an
    // empty list.
    if (s.ComboPeripherique[i].NbItems() == 0) {
        p.Etape(50, [&] {
            FeuillesPremierPlan(-1);
            MessageBoiteSimple(QStringLiteral("Aucune carte son trouvée |OUT"), BoutonsMsg::Critique,
                               TitreFenetrePrincipale());
            FeuillesPremierPlan(0);
        });
        GestionCartesPCXOut(NoPipe, false);
        return;
    }
    // Set before the bind, so a pipe whose bind fails still has type 1 and ActualisePeripheriques
    // keeps refreshing its list.
    TypeSortiePipe[i] = 1;
    int16_t device = 0;
    p.Etape(70, [&] {
        const QString section = QStringLiteral("DirectX_Player_") + N2S(NoPipe, 2, 0, QStringLiteral("0"));
        const int16_t sauve = Entier16(
            LectureIni(NomFichierSettings(), section, QStringLiteral("Device"), QStringLiteral("0")));
        const PeripheriqueNomme choix = PositionPeripheriqueNommee(section, *lecteur, sauve, NoPipe);
        // A position saved without a name may exceed today's list: 9 in a list of three devices
        // becomes 2, the last one.
        device = int16_t(std::clamp<int>(choix.position, 0, s.ComboPeripherique[i].NbItems() - 1));
        // Position and awaited name are recorded before the list's index is set, so that the click
        // this raises finds the record up to date.
        DirectXPlayer[i].NoPeripherique = device;
        DirectXPlayer[i].PeripheriqueAttendu = choix.manquant;
        s.ComboPeripherique[i].DefinitListIndex(device);
    });
    if (PeripheriqueMarqueIndisponible(device)) {
        TraceLogEncadre(-1, NoPipe, -1,
                        QStringLiteral("Device %1 unavailable (").arg(device) +
                            QStringLiteral("InitDirectXOut") + QStringLiteral(")"),
                        kEgal, true);
        GestionCartesPCXOut(NoPipe, false);
        return;
    }
    // A bound player stops here, with its list refilled but no second bind; RelieLecteur is the
    // way to bind it again.
    if (DirectXPlayer[i].Initialise) {
        GestionCartesPCXOut(NoPipe, false);
        return;
    }
    p.Etape(100, [&] {
        TraceLogEncadre(-1, NoPipe, -1, QStringLiteral("Init DirectX: Out"), kEgal, false);
        TraceLog(-1, NoPipe, -1, QStringLiteral("ControlVersion: ") + lecteur->ControlVersion(), false, true);
        TraceLog(-1, NoPipe, -1, QStringLiteral("EngineVersion: ") + lecteur->EngineVersion(), false, true);
        TraceLog(-1, NoPipe, -1, QStringLiteral("Nb Devices: %1").arg(nombre), false, true);
        for (int n = 0; n < s.ComboPeripherique[i].NbItems(); ++n)
            TraceLog(-1, NoPipe, -1,
                     QStringLiteral("Device #") + N2S(n, 2, 0, QStringLiteral("0")) + QStringLiteral(": ") +
                         s.ComboPeripherique[i].Item(n),
                     false, true);
    });
    // 0 counts as a failure, so r leads to Lie_Echec unless the bind gives a positive result.
    int32_t r = 0;
    p.Etape(110, [&] { r = Lie(*lecteur, NoPipe, device, DirectXPlayer[i].PeripheriqueAttendu); });
    if (r > 0)
        Lie_Succes(p, *lecteur, NoPipe, device, r);
    else
        p.Etape(170, [&] { Lie_Echec(*lecteur, NoPipe, device, r); });
}

// The name comes from the wait if there is one, otherwise from the list's item at the recorded
// position; the position itself serves when that item is empty. The pipe indexes the tables
// unchecked, so the caller must pass a valid one.
void RelieLecteur(Amp3dj& lecteur, int16_t pipe, quintptr fenetre) {
    const EnregDirectXPlayer& x = DirectXPlayer[size_t(pipe)];
    const QString nom = x.PeripheriqueAttendu.isEmpty()
                            ? Setup().ComboPeripherique[size_t(pipe)].Item(x.NoPeripherique)
                            : x.PeripheriqueAttendu;
    const int16_t d = x.NoPeripherique;
    if (nom.isEmpty())
        lecteur.ResetControl(4, fenetre, d, d, d, d);
    else
        lecteur.ResetControlNamed(4, fenetre, nom);
}

// Concerns the recorder's input: it does nothing unless recorder 0 has type 1, then applies the
// input level and places both sliders from the left side's values.
void InitGeneralDirectX(bool Forcer) {
    Procedure p(QStringLiteral("FrmSetup:InitGeneralDirectX"));
    if (Differee(Forcer) || TypeEntreeRecorder[0] != 1) return;
    FrmSetup& s = Setup();
    p.Etape(10, [&] { DirectXPipeSetLevelIn(0); });
    p.Etape(20, [&] { PlaceCurseur(s.SliderDigitalLevelIn, NiveauxPipe[0].Entree[NumeriqueGauche]); });
    p.Etape(21, [&] { PlaceCurseur(s.SliderAnalogLevelIn, NiveauxPipe[0].Entree[AnalogiqueGauche]); });
}

// Sets up the pre-listen player on its own device, with two streams and a single bind attempt.
// Unlike the output pipes, a position outside the list makes pre-listen unavailable instead of
// being clamped.
void InitDirectXPreEcoute(bool Forcer) {
    Procedure p(kPreEcoute);
    if (Differee(Forcer)) return;
    Amp3dj* lecteur = Amp3dj1(IndexPreEcoute);
    if (!lecteur) return;
    FrmSetup& s = Setup();
    const int16_t pipe = IndexPreEcoute;
    int16_t nombre = 0;
    int device = -1;
    p.Etape(20, [&] {
        nombre = lecteur->GetDeviceCount();
        device = Entier16(LectureIni(NomFichierSettings(), QStringLiteral("PreEcoute"),
                                     QStringLiteral("Device"), QStringLiteral("0")));
    });
    p.Etape(30, [&] {
        ListePeripheriques(s.ComboPipePreEcoute[1], *lecteur, nombre);
        // Cleared first, so a wait left from an earlier set-up doesn't outlive a change of the
        // saved device, including a change to -1, where no name is looked up.
        DirectXPlayer[IndexPreEcoute].PeripheriqueAttendu.clear();
        if (device >= 0) {
            const PeripheriqueNomme choix =
                PositionPeripheriqueNommee(QStringLiteral("PreEcoute"), *lecteur, int16_t(device), pipe);
            device = choix.position;
            DirectXPlayer[IndexPreEcoute].PeripheriqueAttendu = choix.manquant;
        }
    });
    const int liste = s.ComboPipePreEcoute[1].NbItems();
    TraceLog(-1, pipe, -1,
             QStringLiteral("Init Pre-Listenning: SelectedDevice: %1. Nb Devices: %2").arg(device).arg(liste),
             false, true);
    // -1 is the saved value for no device and gets its own log line, apart from a position that
    // doesn't fit the list.
    if (device == -1) {
        TraceLogEncadre(
            -1, pipe, -1,
            QStringLiteral("Init Pre-Listenning: unable to use any device for internal management"),
            QStringLiteral("+"), false);
        PreEcouteDisponible = false;
        return;
    }
    // With three devices, position 3 is refused since 3 > 2. An empty list refuses position 0 too,
    // as 0 > -1.
    if (device > liste - 1 || device < 0) {
        TraceLog(
            -1, pipe, -1,
            QStringLiteral("Init Pre-Listenning: SelectedDevice: %1>= Nb Devices: %2").arg(device).arg(liste),
            false, true);
        PreEcouteDisponible = false;
        return;
    }
    p.Etape(70, [&] {
        s.ComboPipePreEcoute[1].DefinitListIndex(device);
        DirectXPlayer[IndexPreEcoute].NoPeripherique = int16_t(device);
    });
    const int16_t d = int16_t(device);
    int32_t r = 0;
    const QString attendu = DirectXPlayer[IndexPreEcoute].PeripheriqueAttendu;
    p.Etape(80, [&] {
        // A saved device that is missing is bound by its name, while d holds the null device's
        // position and is what the streams are routed to below.
        r = attendu.isEmpty() ? lecteur->InitDJSystem(2, Fenetre(), d, d, d, d)
                              : lecteur->InitDJSystemNamed(2, Fenetre(), attendu);
    });
    if (r > 0) {
        TraceLogEncadre(-1, pipe, -1, QStringLiteral("Init Pre-Listenning"), kEgal, false);
        TraceLog(-1, pipe, -1,
                 QStringLiteral("InitDJSystem: %1 Prelistenning. Selected Device: %2").arg(r).arg(d), false,
                 true);
        LogPeripheriqueOuvert(*lecteur, pipe);
        for (int16_t flux = 0; flux < 2; ++flux)
            p.Etape(90, [&] {
                const int32_t resultat = Route(*lecteur, flux, d);
                if (resultat < 0)
                    AfficherErreurRURidaza(resultat, pipe, flux, QStringLiteral("SetPlayerOutputDevice"),
                                           kPreEcoute, false);
                else
                    TraceLog(-1, pipe, flux, QStringLiteral("SetPlayerOutputDevice: %1").arg(flux), false,
                             true);
            });
        // Pre-listen counts as available once the bind succeeds, even if a stream's routing was
        // reported as failed.
        PreEcouteDisponible = true;
        p.Etape(95, [&] { lecteur->EndSetup(0); });
        return;
    }
    p.Etape(100, [&] {
        const int32_t code = lecteur->GetLastError();
        if (code != 0)
            AfficherErreurRURidaza(code, pipe, int16_t(r), QStringLiteral("InitDJSystem"), kPreEcoute, false);
        // The mark goes into the table the output pipes read, so an output pipe that settles on
        // the same index is stopped before its bind as well.
        if (code == kPiloteInvalide)
            MarquePeripheriqueIndisponible(DirectXPlayer[IndexPreEcoute].NoPeripherique);
    });
}
