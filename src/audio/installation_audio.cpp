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
#include "audio/lecteurs.h"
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
    bool PeripheriqueAttendu(int player) const override {
        return player >= 0 && player <= 4 && !DirectXPlayer[size_t(player)].PeripheriqueAttendu.isEmpty();
    }
    void ActualisePeripheriques() override { ::ActualisePeripheriques(); }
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
    if (base.jackConnections.empty()) base.jackConnections = ConnexionsJack();
    return base;
}

audioengine::JackConnections ConnexionsJack() {
    // Every port the program makes: the player pipes, pre-listen, the card pairs, the recorder.
    QStringList ports;
    for (int p = 0; p < 4; ++p)
        ports << QStringLiteral("pipe%1").arg(p);
    ports << QStringLiteral("prelisten");
    for (int p = 0; p < 4; ++p)
        ports << QStringLiteral("pair%1").arg(p);
    ports << QStringLiteral("record") << QStringLiteral("record2");
    const QString absent = QStringLiteral("\x01");
    audioengine::JackConnections connexions;
    for (const QString& port : std::as_const(ports))
        for (const QString& cote : {QStringLiteral("_L"), QStringLiteral("_R")}) {
            // Read only where present: a port without its key goes to the server's physical ports.
            const QString valeur = Lit(CleConnexionJack + port + cote, absent);
            if (valeur == absent) continue;
            QStringList destinations;
            for (const QString& d : valeur.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!d.trimmed().isEmpty()) destinations << d.trimmed();
            connexions[port + cote] = destinations;
        }
    return connexions;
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
        p.pairDeviceNames[size_t(paire)] = Lit(CleNomCartePaire + QString::number(paire), QString());
        p.pairChannels[size_t(paire)] = Nombre(QStringLiteral("CarteCanal_%1").arg(paire), -1);
    }
    return p;
}

namespace {

// A pair kept by its position alone takes the name of the device it plays on there, written beside the
// position, so that it finds that device by its name wherever the list has it next.
void NommePaireCarte(soundcard::CardProfile& profil, int paire, const QString& nom) {
    const int position = profil.pairDevices[size_t(paire)];
    if (!profil.pairDeviceNames[size_t(paire)].isEmpty() || position < 0) return;
    profil.pairDeviceNames[size_t(paire)] = nom;
    EcritureIni(NomFichierSettings(), SectionPeripheriquesAudio, CleNomCartePaire + QString::number(paire),
                nom);
    TraceLog(-1, -1, -1,
             QStringLiteral("Card pair %1: its device \"%2\" (position %3) is kept by its name from now on")
                 .arg(paire)
                 .arg(nom)
                 .arg(position),
             false, true);
}

} // namespace

void NommePairesCarte(soundcard::CardProfile& profil, audioengine::Engine& engine) {
    for (int paire = 0; paire < 4; ++paire) {
        const int position = profil.pairDevices[size_t(paire)];
        if (!profil.pairDeviceNames[size_t(paire)].isEmpty() || position < 0) continue;
        const QList<audioengine::DeviceInfo> liste = engine.outputDevices();
        if (position >= liste.size()) continue;
        // The null device stands at a position only while no real device does (a program started
        // before its sound server): taken as the pair's name it would keep the pair on it for good. The
        // pair waits there for the device that comes, and takes its name then.
        if (liste.at(position).kind == audioengine::DeviceInfo::Null) continue;
        NommePaireCarte(profil, paire, liste.at(position).name);
    }
}

void InstalleOutilsCarte(audioengine::Engine& engine) {
    RetireOutilsCarte();
    if (Nombre(QStringLiteral("OutilsCarte"), 1) == 0) return;
    soundcard::CardProfile profil = ProfilCarteAudio();
    NommePairesCarte(profil, engine);
    profil.inputDevice = EntreeCarteReglee(engine);
    auto outils = std::make_unique<soundcard::EngineCardTools>(engine, profil);
    // The layer's failures reach the incidents too.
    outils->setLog([](const QString& texte) {
        TraceLog(-1, -1, -1, texte, texte.startsWith(QStringLiteral("Err: ")), true);
    });
    // A card pipe's device gone: its carts end as the player pipes' do.
    outils->setDeviceLost([](int32_t handle, int, const QString& device) {
        for (int16_t pipe = 0; pipe < 4; ++pipe) {
            const PCXPipeOutRecord& r = PCXPipeOut[size_t(pipe)];
            if (r.PipeAlloue && r.PipeHandle == handle)
                FinCartesPeripheriquePerdu(pipe, std::min<int16_t>(r.NbMaxStream, NbMaxFluxCarte), device,
                                           QStringLiteral("FrmMain:ZEDOvudaOutDeviceLost"));
        }
    });
    // A pair kept by position that waited on the null device takes the name of the device that came.
    outils->setDeviceJoined([profil](int paire, const QString& peripherique) mutable {
        if (paire >= 0 && paire < 4) NommePaireCarte(profil, paire, peripherique);
    });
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
