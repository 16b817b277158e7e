// The save's audio keys: digital outputs, forced boards, devices, levels, formats, codecs, buffer, the
// record input and pre-listen. Devices and levels are the audio set-up's: where it holds none, their
// keys keep what the file holds.

#include "foundation/erreurs.h"
#include "settings/cles_setup.h"
#include "settings/lot_setup.h"
#include "settings/periode_moteur.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/voisins_setup.h"

using cles_setup::Section2;

namespace {

// "1" per selected item, "0" per other, in item order.
QString Drapeaux(const ControleListe& liste) {
    QString texte;
    for (int i = 0; i < liste.NbItems(); ++i)
        texte += liste.Selectionne(i) ? u'1' : u'0';
    return texte;
}

void CleNiveaux(LotSetup& lot, int etape, const QString& section, int pipe) {
    const std::optional<NiveauxSetup> niveaux = Voisin<AudioSetup>().Niveaux(pipe);
    lot.Valeur(etape, section, QStringLiteral("Digital"), [&]() -> std::optional<QString> {
        if (!niveaux) return std::nullopt;
        return TexteNiveauIni(niveaux->numerique);
    });
    lot.Valeur(etape + 1, section, QStringLiteral("Analog"), [&]() -> std::optional<QString> {
        if (!niveaux) return std::nullopt;
        return TexteNiveauIni(niveaux->analogique);
    });
}

void Device(LotSetup& lot, int etape, const QString& section, std::optional<int16_t> device) {
    lot.Valeur(etape, section, QStringLiteral("Device"), [&]() -> std::optional<QString> {
        if (!device) return std::nullopt;
        return QString::number(*device);
    });
}

// The name of the device chosen in a list of the machine's devices, beside its position, so that the
// next start finds it again when the list has changed; nothing when the list holds no such item.
void NomDevice(LotSetup& lot, int etape, const QString& section, const ControleCombo& liste,
               std::optional<int16_t> position) {
    if (!position || *position < 0 || *position >= liste.NbItems()) return;
    lot.Valeur(etape, section, QStringLiteral("DeviceName"),
               [&]() -> std::optional<QString> { return liste.Item(*position); });
}

void EntreeEnregistrement(const FrmSetup& s, LotSetup& lot) {
    lot.Index(230, QStringLiteral("In"), QStringLiteral("Nature"), s.ComboNatureIn);
    lot.Nombre(231, QStringLiteral("ZEDOvuda_Recorder_00"), QStringLiteral("Device"), PCXRecorder[0]);
    const QString dx = QStringLiteral("DirectX_Recorder_00");
    const EnregDirectXRecorder& r = DirectXRecorder[0];
    lot.Nombre(232, dx, QStringLiteral("Device"), r.Device);
    lot.Nombre(232, dx, QStringLiteral("Channel"), r.Channel);
    lot.Nombre(232, dx, QStringLiteral("Format"), r.Format);
    lot.Nombre(232, dx, QStringLiteral("Quality"), r.Quality);
    lot.Valeur(232, dx, QStringLiteral("LibQuality"),
               [&]() -> std::optional<QString> { return r.LibQuality; });
    lot.Nombre(232, dx, QStringLiteral("Characteristic"), r.Characteristic);
    // The input's name beside its position, from the list of the back-end the record input is on.
    const int nature = s.ComboNatureIn.ListIndex();
    if (nature == 1) NomDevice(lot, 232, dx, s.ComboPeripheriqueIn, r.Device);
    if (nature == 2)
        NomDevice(lot, 231, QStringLiteral("ZEDOvuda_Recorder_00"), s.ComboPeripheriqueIn, PCXRecorder[0]);
    CleNiveaux(lot, 233, QStringLiteral("LevelIn_00"), -1);
    const QString in = QStringLiteral("DigitalIn");
    lot.Case(235, in, QStringLiteral("Active_00"), s.CheckNumeriqueIn);
    lot.Index(235, in, QStringLiteral("Value_00"), s.ComboDigitalInputSource);
    lot.Index(235, in, QStringLiteral("Clock_00"), s.ComboEntreeeNumeriqueClock);
    lot.Index(235, in, QStringLiteral("NoBoard_00"), s.ComboClockNoBoardIn);
    lot.Index(235, in, QStringLiteral("NoInput_00"), s.ComboClockUERIn);
}

} // namespace

// Step 8: the five keys of one pipe before the next.
void EnregistreSortiesNumeriques(const FrmSetup& s, LotSetup& lot) {
    const QString out = QStringLiteral("DigitalOut");
    for (int p = 0; p < 4; ++p) {
        const QString n = QString::number(p);
        lot.Case(80, out, QStringLiteral("Active_") + n, s.CheckSortieNumerique[p]);
        lot.Index(80, out, QStringLiteral("Format_") + n, s.ComboSortieNumeriqueFormat[p]);
        lot.Index(80, out, QStringLiteral("Clock_") + n, s.ComboSortieNumeriqueClock[p]);
        lot.Index(80, out, QStringLiteral("NoBoard_") + n, s.ComboClockNoBoardOut[p]);
        lot.Index(80, out, QStringLiteral("NoInput_") + n, s.ComboClockUEROut[p]);
    }
}

// Steps 16 to 24.
void EnregistreAudio(const FrmSetup& s, LotSetup& lot) {
    const QString forcer = QStringLiteral("ForcerCarte");
    for (int p = 0; p < 4; ++p)
        lot.Index(160, Section2("ZEDOvuda_Player_", p), forcer, s.ComboForcerCarteOut[p]);
    lot.Index(161, QStringLiteral("ZEDOvuda_Recorder_00"), forcer, s.ComboForcerCarteIn);
    const AudioSetup& audio = Voisin<AudioSetup>();
    for (int p = 0; p < 4; ++p) {
        // A player waiting for its saved device keeps it as the file holds it.
        if (audio.PeripheriqueAttendu(p)) continue;
        Device(lot, 170, Section2("DirectX_Player_", p), audio.DeviceDirectXPlayer(p));
        // The pipe's list holds the player's devices while the pipe is on the player.
        if (audio.TypeSortiePipe(p) == 1)
            NomDevice(lot, 171, Section2("DirectX_Player_", p), s.ComboPeripherique[size_t(p)],
                      audio.DeviceDirectXPlayer(p));
    }
    for (int p = 0; p < 4; ++p)
        Device(lot, 180, Section2("ZEDOvuda_Player_", p), audio.DevicePCXPlayer(p));
    for (int p = 0; p < 4; ++p)
        CleNiveaux(lot, 190, Section2("LevelOut_", p), p);
    const QString formats = QStringLiteral("Formats");
    lot.Valeur(200, formats, QStringLiteral("In"),
               [&]() -> std::optional<QString> { return Drapeaux(s.ListeFormats[0]); });
    lot.Valeur(201, formats, QStringLiteral("Out"),
               [&]() -> std::optional<QString> { return Drapeaux(s.ListeFormats[1]); });
    // Without the card's tools the codec boxes were never read: their keys stay as they are.
    if (audio.ZEDOvudaEnregistre())
        for (int p = 0; p < 4; ++p)
            lot.Case(210, QStringLiteral("PCCodecs"), QStringLiteral("Use_%1").arg(p), s.CheckUsePCCodec[p]);
    lot.Texte(220, QStringLiteral("DirectX"), QStringLiteral("BufferSize"), s.TexteTailleBuffer);
    lot.Valeur(221, QStringLiteral("PeripheriquesAudio"), CleTramesParPeriode,
               [&]() -> std::optional<QString> { return s.ComboTramesParPeriode.Texte(); });
    EntreeEnregistrement(s, lot);
    const QString preEcoute = QStringLiteral("PreEcoute");
    lot.Option(240, preEcoute, QStringLiteral("Value"), s.OptionPreEcoute);
    lot.Index(241, preEcoute, QStringLiteral("Pipe"), s.ComboPipePreEcoute[0]);
    if (!audio.PeripheriqueAttendu(4)) {
        lot.Index(242, preEcoute, QStringLiteral("Device"), s.ComboPipePreEcoute[1]);
        NomDevice(lot, 243, preEcoute, s.ComboPipePreEcoute[1], int16_t(s.ComboPipePreEcoute[1].ListIndex()));
    }
}
