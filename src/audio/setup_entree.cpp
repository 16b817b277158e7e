// The recorder page's input set-up: back-end choice, the recorder control's lists and the card record
// pipe's re-initialisation.

#include "audio/setup_entree.h"

#include "audio/carte_etat.h"
#include "audio/choix_sorties.h"
#include "audio/controles_entree.h"
#include "audio/entree_carte.h"
#include "audio/erreurs_carte.h"
#include "audio/erreurs_player.h"
#include "audio/pipes_carte.h"
#include "audio/recorder_controle.h"
#include "audio/tables_players.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "foundation/version.h"
#include "platform/recorder/active_sound_recorder.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"

#include <QWidget>

namespace {

// The two texts that fill the quality list when it has no format to offer. ComboInputQuality_Click
// recognises them by comparing the text, so whatever is added as a filler must come from these
// constants or it would be saved as a quality.
const QString kEnumeration = QStringLiteral("Enumerating...");
const QString kAucun = QStringLiteral("_");

ControlesEntree& Page() {
    return PageEntree();
}

// No range check: the number indexes DirectXRecorder directly, so it must be a valid recorder.
EnregDirectXRecorder& Reglage(int16_t recorder) {
    return DirectXRecorder[size_t(recorder)];
}

void Marque() {
    Setup().MarqueModifie();
}

// Selects a list position as the operator would; a position the list does not have selects nothing
// (the refusal is reported under the procedure and the caller goes on).
void Selectionne(Procedure& p, int32_t ligne, ControleCombo& liste, int index) {
    p.Etape(ligne, [&] { liste.DefinitListIndex(index); });
}

// The version of the control file: the first found of the places Windows keeps it; 0 when none.
float VersionFichierControle(QString& dernier) {
    // `dernier` is left on the last path tried, found or not, so that InitDirectXIn can log it.
    const QString sysWow = QStringLiteral("C:\\Windows\\sysWOW64\\asrecmms.ocx");
    const QString systeme = GetWinSysDir() + QStringLiteral("\\");
    QStringList essais;
    if (Windows64Bits)
        essais = {systeme + QStringLiteral("asrecmms64.ocx"), sysWow};
    else if (VersionWindows >= 7 && VersionWindows <= 11)
        essais = {sysWow, systeme + QStringLiteral("asrecmms.ocx")};
    else
        essais = {systeme + QStringLiteral("asrecmms.ocx")};
    for (const QString& f : essais) {
        dernier = f;
        if (!File_Exist(f)) continue;
        // VersionFichier leaves its answer in VersionProduitFichier, which the next line reads, so
        // the two must stay together. The first file that exists ends the search, even when its
        // version reads as 0.
        VersionFichier(f);
        return float(Val(VersionProduitFichier));
    }
    return 0.0f;
}

// Enables the recorder control's lists and their labels.
void ActiveListesControle(bool actif) {
    FrmSetup& s = Setup();
    for (Controle* c : std::initializer_list<Controle*>{
             &s.ComboCanalIn, &s.ComboInputFormats, &s.ComboInputQuality, &s.ComboFormatCaracteristiques,
             &s.LabelCanal, &s.LabelFormat[0], &s.LabelQualite, &s.LabelCaracteristiques})
        c->DefinitActive(actif);
}

// The handler is a hook that may not be set, so it is tested before each call.
void AppelleGestionCartesPCXIn(bool actif) {
    if (Page().GestionCartesPCXIn) Page().GestionCartesPCXIn(actif);
}

// Adds the device's format descriptions to the quality list, each once: a description already held,
// ignoring case, in the descriptions added so far (each followed by ",") is left out.
void RemplitQualites(ActiveSoundRecorder& rec, int16_t device, int16_t nombre) {
    ControleCombo& qualites = ::Setup().ComboInputQuality;
    QString dejaLa;
    for (int16_t i = 0; i < nombre; ++i) {
        const QString d = rec.GetInputDeviceFormatDesc(device, i);
        // Leaving out a repeat shifts what follows: formats A, A, B give a list where B is at
        // position 1, although the device numbers it 2. The saved Quality is a position in this
        // list, not a device format number.
        if (InStrTexte(dejaLa, d) > 0) continue;
        qualites.AjouteItem(d);
        dejaLa += d + QLatin1Char(',');
    }
}

} // namespace

// The leading :: selects the free function; without it the method would call itself for ever.
void SetupEntreeRecorder::ComboNatureIn_Click() {
    ::ComboNatureIn_Click();
}

// Takes the version from the control's file, or from the control itself when the file gives 0,
// then initialises the control and lists its devices. Selecting a device at the end starts the
// chain that fills the channel, format and quality lists.
void InitDirectXIn() {
    Procedure p(QStringLiteral("FrmSetup:InitDirectXIn"));
    ActiveSoundRecorder* rec = ActiveSoundRecorder1(0);
    VersionControleRecorder = 0.0f;
    QString fichier;
    p.Etape(20, [&] { VersionControleRecorder = VersionFichierControle(fichier); });
    TraceLog(-1, -1, -1,
             QStringLiteral("File: ") + fichier + QStringLiteral(" |ControlVersion: ") +
                 QString::number(double(VersionControleRecorder)),
             false, true);
    p.Etape(40, [&] {
        if (VersionControleRecorder == 0.0f && rec)
            VersionControleRecorder = float(Val(rec->ControlVersion()));
    });
    // Starts as a failure, so a missing control or an initialisation step that does not complete
    // skips the device listing.
    int32_t code = -1;
    p.Etape(50, [&] {
        if (!rec) return;
        const quintptr fenetre = Setup().Fenetre ? quintptr(Setup().Fenetre->winId()) : 0;
        // The version decides the call: 4.0 and above take the window alone, below that the legacy
        // call with its two extra arguments.
        code = VersionControleRecorder >= 4.0f ? rec->InitRecordingSystem(fenetre)
                                               : rec->InitRecordingSystemLegacy(fenetre, 0, true);
    });
    // A code of 0 can only come from the control, so `rec` is not null in this block and is used
    // without a test.
    if (code == 0) {
        ControleCombo& peripheriques = ::Setup().ComboPeripheriqueIn;
        QStringList entrees;
        p.Etape(61, [&] {
            peripheriques.Vide();
            const int16_t n = rec->GetInputDevicesCount();
            for (int16_t i = 0; i < n; ++i)
                entrees << rec->GetInputDeviceDesc(i);
            for (const QString& e : std::as_const(entrees))
                peripheriques.AjouteItem(e);
        });
        TraceLogEncadre(-1, 0, -1, QStringLiteral("Init DirectX: In"), QStringLiteral("="), false);
        TraceLog(-1, 0, -1, QStringLiteral("ControlVersion: ") + rec->ControlVersion(), false, true);
        TraceLog(-1, 0, -1, QStringLiteral("EngineVersion: ") + rec->EngineVersion(), false, true);
        if (peripheriques.NbItems() > 0) {
            // From here the level sliders address the recorder control. With an empty device list
            // the type keeps its former value.
            TypeEntreeRecorder[0] = 1;
            // The position is held within the list: with 3 devices, 5 becomes 2 and -1 becomes 0.
            // The clamp needs at least one item, which the test above ensures. Being a reference,
            // this also updates the saved setting.
            int16_t& device = Reglage(0).Device;
            // By the input's saved name wherever the list has it now.
            device = int16_t(
                std::clamp<int>(PositionEntreeNommee(QStringLiteral("DirectX_Recorder_00"), entrees, device),
                                0, peripheriques.NbItems() - 1));
            Selectionne(p, 63, peripheriques, device);
        } else {
            p.Etape(64, [&] {
                MessageBoite(QStringLiteral("Aucune carte trouvée |IN"),
                             BoutonsMsg::Critique | BoutonsMsg::PremierPlan, TitreFenetrePrincipale());
            });
        }
    }
    // Reached whatever the outcome above: the card's input handling is told false and its
    // re-initialisation button is disabled.
    p.Etape(65, [&] { AppelleGestionCartesPCXIn(false); });
    p.Etape(80, [&] { ::Setup().CommandReInitPipeIn.DefinitActive(false); });
}

// Position 1 is the recorder control and 2 the card; anything else, including no selection, only
// switches the card's input handling off.
void ComboNatureIn_Click() {
    Procedure p(QStringLiteral("FrmSetup:ComboNatureIn_Click"));
    const int index = Setup().ComboNatureIn.ListIndex();
    const bool actif = index == 1;
    // This must come before InitDirectXIn. The lists are enabled here, then the initialisation may
    // disable the quality list again while it has no formats. In the opposite order the list would
    // end up enabled on a filler text, and TimerFormat_Timer would take it as filled and stop.
    p.Etape(20, [&] {
        Page().TimerFormat.DefinitEnabled(actif);
        ActiveListesControle(actif);
    });
    p.Etape(30, [&] {
        if (index == 1)
            InitDirectXIn();
        else if (index == 2) {
            if (Page().InitZEDOvudaIn) Page().InitZEDOvudaIn();
        } else
            AppelleGestionCartesPCXIn(false);
    });
}

// Position 1 of the back-end list treats the choice as a recorder control device, position 2 as a
// card input. The settings are marked changed in both cases, and also when neither applies.
void ComboPeripheriqueIn_Click() {
    Procedure p(QStringLiteral("FrmSetup:ComboPeripheriqueIn_Click"));
    ControleCombo& peripheriques = ::Setup().ComboPeripheriqueIn;
    const int index = peripheriques.ListIndex();
    const int nature = Setup().ComboNatureIn.ListIndex();
    if (nature == 1 && index >= 0) {
        // From version 3.0 the device is only saved and passed along with the later calls. An
        // older control must first accept the change through RecorderChangeInputDevice.
        if (VersionControleRecorder >= 3.0f) {
            Reglage(0).Device = int16_t(index);
            p.Etape(20, [&] { DirectXUpdateInputCombos(0); });
        } else {
            // Starts at 0, so with no control present the choice is saved as if accepted.
            int32_t code = 0;
            p.Etape(30, [&] {
                if (ActiveSoundRecorder* rec = ActiveSoundRecorder1(0))
                    code = rec->RecorderChangeInputDevice(int16_t(index));
            });
            if (code == 0) {
                Reglage(0).Device = int16_t(index);
                p.Etape(31, [&] { DirectXUpdateInputCombos(0); });
            } else {
                AfficherErreurRURidaza(code, 0, -1, QStringLiteral("RecorderChangeInputDevice"),
                                       QStringLiteral("FrmSetup:ComboPeripheriqueIn_Click Device:") +
                                           QString::number(index),
                                       true);
                // Device still holds the last accepted choice, as it is written only on success:
                // if 0 was in use and 2 is refused, the list goes back to 0.
                Selectionne(p, 32, peripheriques, Reglage(0).Device);
            }
        }
    } else if (nature == 2) {
        // A position of -1 is stored too, as no input chosen, but it is not passed on to
        // DonneEntreeCarte.
        PCXRecorder[0] = int16_t(index);
        if (index >= 0) p.Etape(40, [&] { DonneEntreeCarte(index); });
    }
    Marque();
}

// Rebuilds the channel list for the device shown, selects the saved channel, gives it to the
// control as the default, then refreshes the formats. Selecting a channel runs ComboCanalIn_Click,
// which calls back here once; its guard stops the nesting there.
void DirectXUpdateInputCombos(int16_t NoRecorder) {
    Procedure p(QStringLiteral("FrmSetup:DirectXUpdateInputCombos"));
    ActiveSoundRecorder* rec = ActiveSoundRecorder1(NoRecorder);
    ControleCombo& canaux = ::Setup().ComboCanalIn;
    EnregDirectXRecorder& r = Reglage(NoRecorder);
    p.Etape(10, [&] { canaux.Vide(); });
    const auto device = int16_t(::Setup().ComboPeripheriqueIn.ListIndex());
    p.Etape(20, [&] {
        if (!rec) return;
        const int16_t n = rec->GetInputDeviceChannelsCount(device);
        for (int16_t i = 0; i < n; ++i)
            canaux.AjouteItem(rec->GetInputDeviceChannelDesc(device, i));
    });
    // A saved channel beyond the list is not tried: with 2 channels the last position is 1, so a
    // saved 3 falls through to channel 0 below.
    if (r.Channel <= canaux.NbItems() - 1) Selectionne(p, 30, canaux, r.Channel);
    if (canaux.ListIndex() < 0) {
        r.Channel = 0;
        Selectionne(p, 40, canaux, 0);
    }
    // Overrides the 0 just written: -1 records that the device offers no channel.
    if (canaux.NbItems() == 0) r.Channel = -1;
    if (canaux.ListIndex() >= 0 && rec) {
        int32_t code = 0;
        p.Etape(60, [&] { code = rec->SetInputDeviceChannelDefault(device, int16_t(canaux.ListIndex())); });
        if (code != 0)
            AfficherErreurRURidaza(code, NoRecorder, -1,
                                   QStringLiteral("SetInputDeviceChannelDefault |NoDeviceIn: ") +
                                       QString::number(device) + QStringLiteral(" ComboCanalIn: ") +
                                       QString::number(canaux.ListIndex()),
                                   QStringLiteral("FrmSetup:DirectXUpdateInputCombos"), true);
    }
    p.Etape(70, [&] { DirectXUpdateInputFormats(NoRecorder); });
}

// Selects the saved format and refills the quality list, falling back from the saved text to the
// saved position and then to the first item. TimerFormat_Timer calls it again for as long as the
// list stays disabled.
void DirectXUpdateInputFormats(int16_t NoRecorder) {
    Procedure p(QStringLiteral("FrmSetup:DirectXUpdateInputFormats"));
    FrmSetup& s = Setup();
    // The flag is put back to its former value at the end, not to false, so a call made in the
    // middle of a load does not end the loading state early.
    const bool enChargement = s.SetupEnChargement;
    s.SetupEnChargement = true;
    ActiveSoundRecorder* rec = ActiveSoundRecorder1(NoRecorder);
    EnregDirectXRecorder& r = Reglage(NoRecorder);
    ControleCombo& qualites = ::Setup().ComboInputQuality;
    const auto device = int16_t(::Setup().ComboPeripheriqueIn.ListIndex());
    int16_t nombre = 0;
    // The sign matters: a negative count means the control is still enumerating, 0 that there is
    // nothing to list, and a positive count is the number of formats to read.
    p.Etape(20, [&] { nombre = rec ? rec->GetInputDeviceFormatsCount(device) : int16_t(0); });
    // Runs ComboInputFormats_Click, which rebuilds the characteristics list for this format.
    Selectionne(p, 30, s.ComboInputFormats, r.Format);
    p.Etape(40, [&] { qualites.Vide(); });
    if (nombre <= 0) {
        qualites.DefinitActive(false);
        qualites.AjouteItem(nombre < 0 ? kEnumeration : kAucun);
    } else {
        qualites.DefinitActive(true);
        p.Etape(60, [&] { RemplitQualites(*rec, device, nombre); });
        // The text goes before the position because positions differ from one device to another: a
        // quality saved at position 1 that is now at 3 is selected at 3.
        if (!r.LibQuality.trimmed().isEmpty()) {
            const int trouve = qualites.Items().indexOf(r.LibQuality);
            if (trouve >= 0) Selectionne(p, 61, qualites, trouve);
        }
        if (qualites.ListIndex() < 0 && r.Quality <= qualites.NbItems() - 1)
            Selectionne(p, 62, qualites, r.Quality);
    }
    // Also the path taken with a filler text. Quality becomes 0, but LibQuality is kept because
    // ComboInputQuality_Click ignores fillers, so a later retry can still find the saved quality
    // by its text.
    if (qualites.ListIndex() < 0) {
        r.Quality = 0;
        Selectionne(p, 70, qualites, 0);
    }
    s.SetupEnChargement = enChargement;
}

// A disabled quality list means that no format has been read yet. Each tick tries again, and the
// timer switches itself off once the list is enabled; while the count stays at 0 or below it keeps
// running.
void TimerFormat_Timer() {
    Procedure p(QStringLiteral("FrmSetup:TimerFormat_Timer"), Procedure::Trace::Aucune);
    ControlesEntree& e = Page();
    const ControleCombo& qualites = ::Setup().ComboInputQuality;
    if (!qualites.Active()) {
        TraceLog(-1, -1, -1, QStringLiteral("Trying to init available input formats"), false, true);
        p.Etape(10, [&] { DirectXUpdateInputFormats(0); });
        TraceLog(-1, -1, -1,
                 QStringLiteral("Available input formats: ") +
                     (qualites.Active() ? QStringLiteral("true") : QStringLiteral("false")),
                 false, true);
    }
    if (qualites.Active()) e.TimerFormat.DefinitEnabled(false);
}

void ComboCanalIn_Click() {
    // DirectXUpdateInputCombos selects a channel and so runs this handler again; without the guard
    // the two would call each other endlessly.
    static bool enCours = false;
    if (enCours) return;
    enCours = true;
    Procedure p(QStringLiteral("FrmSetup:ComboCanalIn_Click"));
    // Saved before the update, which empties the list and then selects from this value.
    Reglage(0).Channel = int16_t(::Setup().ComboCanalIn.ListIndex());
    p.Etape(20, [&] { DirectXUpdateInputCombos(0); });
    Marque();
    enCours = false;
}

// Only positions 2 to 5 have characteristics; for the others the list stays empty and disabled,
// and no characteristic is selected.
void ComboInputFormats_Click() {
    Procedure p(QStringLiteral("FrmSetup:ComboInputFormats_Click"));
    const int format = Setup().ComboInputFormats.ListIndex();
    ControleCombo& liste = ::Setup().ComboFormatCaracteristiques;
    Reglage(0).Format = int16_t(format);
    p.Etape(20, [&] {
        liste.Vide();
        liste.DefinitActive(false);
    });
    // Both ends are included, so 0 to 10 gives 11 items. What is saved is the position, not the
    // number shown: in the list from 10 to 500, position 118 is "128".
    auto nombres = [&liste](int de, int a) {
        for (int i = de; i <= a; ++i)
            liste.AjouteItem(QString::number(i));
    };
    bool rempli = true;
    p.Etape(30, [&] {
        switch (format) {
        case 2:
            for (const char* t : {"VBR 150-180 Kbps", "VBR 170-210 Kbps", "VBR 200-240 Kbps", "CBR 320 Kbps"})
                liste.AjouteItem(QString::fromLatin1(t));
            break;
        case 3:
            nombres(0, 100);
            break;
        case 4:
            nombres(0, 10);
            break;
        case 5:
            nombres(10, 500);
            break;
        default:
            rempli = false;
        }
    });
    if (rempli) {
        Selectionne(p, 40, liste, Reglage(0).Characteristic);
        // A position saved for a longer list may not exist here: 50, valid for format 3, is past
        // the four items of format 2, which then takes its last one, position 3.
        if (liste.ListIndex() < 0) Selectionne(p, 41, liste, liste.NbItems() - 1);
        liste.DefinitActive(true);
    }
    Marque();
}

void ComboInputQuality_Click() {
    const ControleCombo& qualites = ::Setup().ComboInputQuality;
    const QString texte = qualites.Texte();
    // Returning here keeps the saved quality while the list holds only a filler.
    if (texte == kAucun || texte == kEnumeration) return;
    Reglage(0).Quality = int16_t(qualites.ListIndex());
    Reglage(0).LibQuality = texte;
    Marque();
}

void ComboFormatCaracteristiques_Click() {
    Reglage(0).Characteristic = int16_t(::Setup().ComboFormatCaracteristiques.ListIndex());
    Marque();
}

// Acts only for recorder 0 running on an available card, and after two confirmations, since
// recording may be cut. The pipe is released, its record cleared, and the initialisation hook
// called.
void CommandReInitPipeIn_Click(int16_t index) {
    Procedure p(QStringLiteral("FrmSetup:CommandReInitPipeIn_Click"));
    if (index != 0 || TypeEntreeRecorder[0] != 2 || !ZEDOvudaDisponible || !HandleZEDOvuda) return;
    const int style = BoutonsMsg::OuiNon | BoutonsMsg::Question;
    if (MessageBoiteSimple(QStringLiteral("Voulez-vous réinitialiser le pipe ?"), style, TitreSetup()) !=
        ReponseMsg::Oui)
        return;
    if (MessageBoiteSimple(
            QStringLiteral("Ceci risque de couper le son en cours d'enregistrement. Continuer ?"), style,
            TitreSetup()) != ReponseMsg::Oui)
        return;
    TraceLog(-1, index, -1, QStringLiteral("ReInit Pipe |IN"), false, true);
    // A record pipe the start did not allocate (the input was not on the card then) has nothing to
    // give back: it is allocated at once, as the output pipes' re-initialisation does.
    int16_t libere = PCXPipeIn[0].PipeAlloue ? 0 : 1;
    if (PCXPipeIn[0].PipeAlloue)
        p.Etape(40, [&] { libere = HandleZEDOvuda->TOOLReleasePipe(0, PCXPipeIn[0].PipeHandle); });
    // Any non-zero value means released. A release step that does not complete leaves 0 and ends
    // in the error report, with the pipe's record untouched.
    if (libere != 0) {
        // Cleared before the initialisation so that the released handle is not taken for a live
        // one.
        PCXPipeIn[0].PipeAlloue = false;
        PCXPipeIn[0].PipeHandle = 0;
        p.Etape(50, [&] {
            if (Page().InitGeneralZEDOvudaPipeIn) Page().InitGeneralZEDOvudaPipeIn(index);
        });
        return;
    }
    GestionErreurZEDOvuda(index, QStringLiteral("FrmSetup:CommandReInitPipeIn_Click"),
                          QStringLiteral("TOOLReleasePipe |IN"));
}
