// The back-ends' hooks into the player controls, and their settings records fed from the settings
// store's controls: a change of a control copies the store into the records at once.

#include "audio/erreurs_player.h"
#include "audio/init_lecteurs.h"
#include "audio/installation_audio.h"
#include "audio/lecteurs.h"
#include "audio/recorder_controle.h"
#include "audio/setup_entree.h"
#include "audio/tables_players.h"
#include "audio/voisins_audio.h"
#include "audio/voisins_carte.h"
#include "platform/player/amp3dj.h"
#include "settings/setup.h"

#include <QObject>

namespace {

// The connection has no receiver object, so it lasts as long as the control. Connecting the same
// control twice would run the copy twice per change.
void SurChangement(Controle& c) {
    QObject::connect(&c, &Controle::EtatChange, [] { ReglagesAudioDepuisSetup(); });
}

template <class C, std::size_t N> void SurChangement(std::array<C, N>& controles) {
    for (C& c : controles)
        SurChangement(c);
}

// Each control that ReglagesAudioDepuisSetup reads is wired here. One added there but not here
// would reach the records only when some other control changes.
void LieReglagesAudio() {
    FrmSetup& s = Setup();
    SurChangement(s.CheckSortieNumerique);
    SurChangement(s.ComboSortieNumeriqueClock);
    SurChangement(s.ComboClockNoBoardOut);
    SurChangement(s.ComboClockUEROut);
    SurChangement(s.ListeFormats);
    SurChangement(s.CheckUsePCCodec);
    SurChangement(s.ListeComportement);
    SurChangement(s.ComboEntreeeNumeriqueClock);
    SurChangement(s.ComboDigitalInputSource);
    SurChangement(s.ComboNatureTranche);
    for (auto& cases : s.CheckStream)
        SurChangement(cases);
    SurChangement(s.CheckComportement);
    SurChangement(s.CheckFluxWebActif);
    SurChangement(s.SliderAnalogLevelOut);
    SurChangement(s.OptionPreEcoute);
    SurChangement(s.ComboPipePreEcoute);
    // A first copy, so the records match the store before a control has signalled a change.
    ReglagesAudioDepuisSetup();
}

} // namespace

int32_t VolumeFluxLecteur(int16_t pipe, int16_t flux, float volume) {
    // Without a control for the pipe, the caller gets an error code of the same kind as the
    // control's own results and can report it the same way.
    Amp3dj* a = Amp3dj1(pipe);
    if (!a) return CodesPlayer::JoueurInvalide;
    // The control's version decides which member exists for the call: 5 or more takes the newer
    // one, below that the legacy one, with the same arguments.
    return VersionControleDirectX >= 5.0f ? a->StreamVolumeSet(flux, volume, 1)
                                          : a->StreamVolumeSetLegacy(flux, volume, 1);
}

namespace {

// The player controls and the recorder, as the card back-end and the state machine reach them.
class ServicesPourAudio final : public ServicesAudio {
public:
    // The leading :: is essential in these overrides: without it the name would resolve to the
    // member itself and the call would recurse endlessly.
    void InitDirectXOut(int16_t pipe, bool forcer) override { ::InitDirectXOut(pipe, forcer); }
    void InitGeneralDirectX(bool forcer) override { ::InitGeneralDirectX(forcer); }
    void InitDirectXPreEcoute(bool forcer) override { ::InitDirectXPreEcoute(forcer); }
    int32_t StreamVolumeSet(int16_t pipe, int16_t flux, float volume) override {
        return VolumeFluxLecteur(pipe, flux, volume);
    }
    void AfficherErreurRURidaza(int32_t code, int16_t pipe, int16_t flux, const QString& membre,
                                const QString& appelant, bool incident) override {
        ::AfficherErreurRURidaza(code, pipe, flux, membre, appelant, incident);
    }
    // The record level goes to the device and channel chosen on the recorder page.
    void NiveauEntreeRecorder(int16_t recorder, int16_t niveau) override {
        NiveauEntreeEnregistreur(recorder, niveau);
    }
};

} // namespace

void InstalleServicesAudio() {
    // Static, so the address handed over stays valid until the program ends and a repeated call
    // passes the same object.
    static ServicesPourAudio services;
    InstalleVoisin<ServicesAudio>(&services);
}

// Meant to run once, before the settings are loaded: the values the load puts in the controls then
// reach the records through the change signals. A second call would double those connections.
void LieVoisinsAudio() {
    InstalleServicesAudio();
    LieReglagesAudio();
    // The record input's handlers on the store that the load is about to fill, whatever the set-up
    // first touches.
    BrancheEntree();
}

// Copies everything on each change, whichever control moved. While several controls are being set
// one after the other, the records briefly mix old and new values until the last change.
void ReglagesAudioDepuisSetup() {
    FrmSetup& s = Setup();
    ReglagesCarte& c = Reglages;
    for (size_t p = 0; p < 4; ++p) {
        // Only the value 1 counts as ticked; the codec box below is kept as its number instead,
        // where 0 means off.
        c.CheckSortieNumerique[p] = s.CheckSortieNumerique[p].Valeur() == 1;
        c.ComboSortieNumeriqueClock[p] = s.ComboSortieNumeriqueClock[p].ListIndex();
        c.ComboClockNoBoardOut[p] = s.ComboClockNoBoardOut[p].ListIndex();
        c.ComboClockUEROut[p] = s.ComboClockUEROut[p].ListIndex();
        c.CheckUsePCCodec[p] = s.CheckUsePCCodec[p].Valeur();
    }
    for (size_t l = 0; l < 2; ++l)
        for (int i = 0; i < 6; ++i)
            c.ListeFormats[l][size_t(i)] = s.ListeFormats[l].Selectionne(i);
    // Rows of the behaviour list are read by position, 6 here and 7 for the deferred activation
    // below, so inserting a row above them would shift both meanings.
    c.JouerCompletSiNonLiee = s.ListeComportement.Selectionne(6);
    c.ComboEntreeeNumeriqueClock = s.ComboEntreeeNumeriqueClock.ListIndex();
    c.ComboDigitalInputSource = s.ComboDigitalInputSource.ListIndex();

    // The second record serves the player controls; the first one, above, serves the card.
    ReglagesLecteurs& l = ReglagesPlayers;
    for (size_t p = 0; p < 4; ++p) {
        l.ComboNatureTranche[p] = s.ComboNatureTranche[p].ListIndex();
        for (size_t j = 0; j < 4; ++j)
            l.CheckStream[p][j] = s.CheckStream[p][j].Cochee();
        l.SliderAnalogLevelOut[p] = s.SliderAnalogLevelOut[p].Valeur();
    }
    l.CheckComportement1 = s.CheckComportement[1].Cochee();
    l.DirectXActivationDifferee = s.ListeComportement.Selectionne(7);
    l.CheckFluxWebActif = s.CheckFluxWebActif.Cochee();
    l.OptionPreEcoute = s.OptionPreEcoute.Choisi();
    // The pre-listen pipe is taken from the first combo of the array alone, although the whole
    // array is wired for changes.
    l.ComboPipePreEcoute = s.ComboPipePreEcoute[0].ListIndex();
}
