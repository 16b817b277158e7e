// The audio subsystem in place: engine options, card tools, the store's neighbour and the settings
// records fed from the store.

#include "audio/installation_audio.h"

#include "audio/carte_etat.h"
#include "audio/choix_sorties.h"
#include "audio/entree_carte.h"
#include "audio/erreurs_player.h"
#include "audio/flux_libre.h"
#include "audio/flux_web.h"
#include "audio/init_carte.h"
#include "audio/init_lecteurs.h"
#include "audio/journal_moteur.h"
#include "audio/niveaux_carte.h"
#include "audio/peripheriques_carte.h"
#include "audio/pipes_carte.h"
#include "audio/setup_entree.h"
#include "audio/tables_players.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "platform/soundcard/engine_card_tools.h"
#include "settings/periode_moteur.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"

#include <memory>

namespace {

QString Lit(const QString& cle, const QString& defaut) {
    return LectureIni(NomFichierSettings(), SectionPeripheriquesAudio, cle, defaut);
}

int Nombre(const QString& cle, int defaut) {
    return int(Val(Lit(cle, QString::number(defaut))));
}

std::unique_ptr<soundcard::EngineCardTools>& OutilsCarte() {
    static std::unique_ptr<soundcard::EngineCardTools> outils;
    return outils;
}

// The settings store's audio neighbour: the set-up's procedures behind the settings page's controls,
// the record input's with them.
class AudioPourSetup final : public SetupEntreeRecorder {
public:
    bool ZEDOvudaEnregistre() const override { return ZEDOvudaDisponible; }
    int PCXNbSorties() const override { return Carte.NbMonoOutput; }
    int TypeSortiePipe(int pipe) const override {
        return pipe >= 0 && pipe < 5 ? ::TypeSortiePipe[size_t(pipe)] : 0;
    }
    int RechercheStreamLibre(int pipe, bool requeteFluxWeb) override {
        return ::RechercheStreamLibre(int16_t(pipe), requeteFluxWeb);
    }
    int StreamVolumeSet(int pipe, int stream, float volume, int) override {
        return VolumeFluxLecteur(int16_t(pipe), int16_t(stream), volume);
    }
    void AfficherErreurRURidaza(int code, int pipe, int stream, const QString& operation,
                                const QString& appelant, bool versIncidents) override {
        ::AfficherErreurRURidaza(code, int16_t(pipe), int16_t(stream), operation, appelant, versIncidents);
    }
    void InitGeneralZEDOvuda() override { ::InitGeneralZEDOvuda(); }
    std::optional<int16_t> DeviceDirectXPlayer(int pipe) const override {
        if (pipe < 0 || pipe > 3) return std::nullopt;
        return DirectXPlayer[size_t(pipe)].NoPeripherique;
    }
    std::optional<int16_t> DevicePCXPlayer(int pipe) const override {
        if (pipe < 0 || pipe > 3) return std::nullopt;
        return PeripheriquePCXOut[size_t(pipe)];
    }
    // The settings keep one value per kind: the left side's.
    std::optional<NiveauxSetup> Niveaux(int pipe) const override {
        if (pipe < -1 || pipe > 3) return std::nullopt;
        const auto& n = pipe < 0 ? NiveauxPipe[0].Entree : NiveauxPipe[size_t(pipe)].Sortie;
        return NiveauxSetup{n[NumeriqueGauche], n[AnalogiqueGauche]};
    }
    void DefinitNiveaux(int pipe, NiveauxSetup niveaux) override {
        if (pipe < -1 || pipe > 3) return;
        auto& n = pipe < 0 ? NiveauxPipe[0].Entree : NiveauxPipe[size_t(pipe)].Sortie;
        n[NumeriqueGauche] = n[NumeriqueDroite] = niveaux.numerique;
        n[AnalogiqueGauche] = n[AnalogiqueDroite] = niveaux.analogique;
    }
    void InitSortiesDirectX() override {
        InitGeneralDirectX(false);
        InitDirectXPreEcoute(false);
    }
    void ComboNatureTranche_Click(int pipe) override { ::ComboNatureTranche_Click(int16_t(pipe)); }
    void ComboFluxWeb_Click(int element) override { ::ComboFluxWeb_Click(int16_t(element)); }
    void ComboPeripherique_Click(int pipe) override { ::ComboPeripherique_Click(int16_t(pipe)); }
    void CommandReInitPipeOut_Click(int pipe) override { ::CommandReInitPipeOut_Click(int16_t(pipe)); }
    void SliderAnalogLevelOut_Scroll(int pipe) override {
        if (pipe < 0 || pipe > 3) return;
        const float v = float(Setup().SliderAnalogLevelOut[size_t(pipe)].Valeur());
        auto& n = NiveauxPipe[size_t(pipe)].Sortie;
        n[AnalogiqueGauche] = n[AnalogiqueDroite] = v;
        if (::TypeSortiePipe[size_t(pipe)] == 1)
            DirectXPipeSetLevelOut(int16_t(pipe));
        else if (::TypeSortiePipe[size_t(pipe)] == 2)
            ZEDOvudaPipeSetLevelOut(int16_t(pipe), 0);
    }
    void SliderDigitalLevelOut_Scroll(int pipe) override {
        if (pipe < 0 || pipe > 3 || ::TypeSortiePipe[size_t(pipe)] != 2) return;
        auto& n = NiveauxPipe[size_t(pipe)].Sortie;
        n[NumeriqueGauche] = n[NumeriqueDroite] = float(Setup().SliderDigitalLevelOut[size_t(pipe)].Valeur());
        ZEDOvudaPipeSetLevelOut(int16_t(pipe), 1);
    }
};

AudioPourSetup& ObjetAudioPourSetup() {
    static AudioPourSetup voisin;
    return voisin;
}

} // namespace

audioengine::EngineOptions OptionsMoteurAudio(audioengine::EngineOptions base) {
    base.realDevices = Nombre(QStringLiteral("PeripheriquesReels"), 1) != 0;
    base.framesPerBuffer = TramesParPeriodeAcceptee(Nombre(CleTramesParPeriode, TramesParPeriodeDefaut));
    if (!base.log) base.log = &JournalMoteurStation();
    return base;
}

soundcard::CardProfile ProfilCarteAudio() {
    soundcard::CardProfile p = soundcard::defaultCardProfile();
    p.monoOutputs = int16_t(std::clamp(Nombre(QStringLiteral("CarteSortiesMono"), 8), 0, 8));
    p.monoInputs = int16_t(std::clamp(Nombre(QStringLiteral("CarteEntreesMono"), 2), 0, 8));
    p.output.boardType = p.input.boardType = int16_t(Nombre(QStringLiteral("CarteType"), 24));
    p.output.nbOutputs = p.input.nbOutputs = p.monoOutputs;
    p.output.nbInputs = p.input.nbInputs = p.monoInputs;
    for (int paire = 0; paire < 4; ++paire) {
        p.pairDevices[size_t(paire)] = Nombre(QStringLiteral("CartePaire_%1").arg(paire), -1);
        p.pairChannels[size_t(paire)] = Nombre(QStringLiteral("CarteCanal_%1").arg(paire), -1);
    }
    return p;
}

void InstalleOutilsCarte(audioengine::Engine& engine) {
    RetireOutilsCarte();
    if (Nombre(QStringLiteral("OutilsCarte"), 1) == 0) return;
    soundcard::CardProfile profil = ProfilCarteAudio();
    profil.inputDevice = EntreeCarteReglee(engine);
    auto outils = std::make_unique<soundcard::EngineCardTools>(engine, profil);
    outils->setLog([](const QString& texte) { TraceLog(-1, -1, -1, texte, false, true); });
    HandleZEDOvuda = outils.get();
    OutilsCarte() = std::move(outils);
}

void RetireOutilsCarte() {
    if (HandleZEDOvuda == OutilsCarte().get()) HandleZEDOvuda = nullptr;
    OutilsCarte().reset();
}

void InstalleAudio() {
    InstalleVoisin<AudioSetup>(&ObjetAudioPourSetup());
    LieVoisinsAudio();
    LieEvenementsFluxWeb();
}

void RetireAudio() {
    InstalleVoisin<AudioSetup>(nullptr);
}
