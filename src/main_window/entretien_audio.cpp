/*
 * Follows the card recorder while it records and ends the send-on relay's pulse, both from the
 * main timer's tick. EnregistreurTimer reads the stream's position once, then uses it for the
 * chrono and for the length limit; the VU levels come from a separate reading. FinImpulsionRelais
 * compares the tick kept at the pulse's start with the clock, so neither method waits.
 */
#include "main_window/entretien_audio.h"

#include "audio/carte_etat.h"
#include "audio/niveaux_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "carts/services_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/systeme_info.h"
#include "foundation/vb.h"
#include "gpio/sorties_on_air.h"
#include "recorder/panneau_enregistreur.h"
#include "settings/setup.h"
#include "state_machine/enchainement.h"
#include "wall/face_cartouche.h"
#include "wall/tuile_cartouche.h"

#include <cstdlib>

namespace {

const QString kTimer = QStringLiteral("FrmMain:TimerMain_Timer");
constexpr int32_t kMargeArretEnregistrement = 350;
constexpr int64_t kDureeImpulsion = 300;

} // namespace

void EnregistreurTimer(Procedure& p) {
    constexpr int16_t n = 0;
    const PCXPipeInRecord& in = PCXPipeIn[n];
    if (!(in.RecordPret && in.RecordEnCours && in.RecordDemarre) || TypeEntreeRecorder[n] != 2) return;
    int16_t statut = 0;
    p.Etape(71, [&] { statut = StreamGetStatus(n, 0, 1, kTimer); });
    if (statut != 3) return;
    int32_t position = 0, reste = 0, autre = 0;
    // A failing read is not reported: the step goes on with the values at hand.
    p.Etape(72, [&] {
        // Without the card object the position stays 0: the chrono shows zero and the limit below
        // cannot be reached.
        if (!HandleZEDOvuda) return;
        std::array<char, soundcard::CardTools::kFileNameSize> fichier{};
        const QByteArray nom = PanneauEnregistreur().LabelRecordFichierSon.Caption.toLocal8Bit();
        // One byte less than the buffer is copied at most; the array starts zeroed, so the name
        // always ends with a zero.
        std::copy_n(nom.constData(), std::min<qsizetype>(nom.size(), qsizetype(fichier.size()) - 1),
                    fichier.begin());
        HandleZEDOvuda->TOOLStreamGetInfo(in.PipeHandle, 1, in.StreamHwnd[0], position, reste, fichier,
                                          autre);
    });
    p.Etape(73, [&] {
        Mur::AfficherChrono(PanneauEnregistreur().LabelRecordChrono,
                            int32_t(ArrondiPair(double(position) / 1000.0)), -1);
        SignaleTuileModifiee(-1);
    });
    p.Etape(74, [&] {
        const double limite = Val(PanneauEnregistreur().LabelRecordMaxDuration.Caption);
        // The limit is in milliseconds, and 0 or an empty caption means none. With 60000, the stop
        // comes on the first tick that reads 60350 or more.
        if (limite > 0 && limite + kMargeArretEnregistrement <= position)
            Voisin<MurCartouches>().GestionBtn(n, 15);
    });
    float gauche = 0, droite = 0, a = 0, b = 0, c = 0, d = 0;
    p.Etape(75, [&] { CheckPipeLevel(1, n, gauche, droite, a, b, c, d, 0); });
    p.Etape(76, [&] {
        if (in.EntreeNumeriqueCochee) {
            AfficherVuMetre(n, 1, int32_t(ArrondiPair(gauche)), int32_t(ArrondiPair(droite)));
            return;
        }
        const float ajout = Carte.LevelFeaturesIn[size_t(DetermineDelta(n))].OffsetGain +
                            float(Setup().SliderAnalogLevelIn.Valeur());
        AfficherVuMetre(n, 0, int32_t(ArrondiPair(gauche + ajout)), int32_t(ArrondiPair(droite + ajout)));
    });
}

// The send-on relay is released a little over 300 ms after it closed, while the card is in service.
void FinImpulsionRelais() {
    // A start of 0 means no pulse is pending. While the card is out of service the start is kept,
    // so the release comes once it is back.
    if (DebutImpulsionSendOn <= 0 || std::abs(GetTickCount64() - DebutImpulsionSendOn) <= kDureeImpulsion ||
        !CarteP8R8Active)
        return;
    // Cleared first, so that the following ticks do not release the relay again.
    DebutImpulsionSendOn = 0;
    Gpio::DecocheRelaisP8R8(SortieSendOnEnCours);
}
