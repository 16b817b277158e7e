#include "settings/voisins_setup.h"

#include "foundation/controles.h"
#include "foundation/log_lignes.h"
#include "foundation/reseau.h"
#include "settings/setup.h"

namespace {

// Until the main window loads, its lists are plain controls that nobody shows.
class ListesParDefaut : public ListesFenetrePrincipale {
public:
    ListesParDefaut() {
        comboFluxWeb_.SurClick = [] { Voisins().audio->ComboFluxWeb_Click(0); };
    }
    ControleCombo& ComboBanque() override { return comboBanque_; }
    ControleCombo& ComboFluxWeb() override { return comboFluxWeb_; }

private:
    ControleCombo comboBanque_;
    ControleCombo comboFluxWeb_;
};

struct Defauts {
    AudioSetup audio;
    LiensGPIO gpio;
    LiensReseau reseau;
    ListesParDefaut listes;
    Bureau bureau;
};

Defauts& LesDefauts() {
    static Defauts defauts;
    return defauts;
}

} // namespace

void AudioSetup::AfficherErreurRURidaza(int code, int pipe, int stream, const QString& operation,
                                        const QString& appelant, bool versIncidents) {
    TraceLog(-1, static_cast<int16_t>(pipe), static_cast<int16_t>(stream),
             QStringLiteral("Err: %1: %2 (Source: %3)").arg(operation).arg(code).arg(appelant), versIncidents,
             true);
}

void LiensReseau::InitUDP() {
    FrmSetup& s = Setup();
    s.TexteComputerNameAdresse[0].DefinitTexte(ComputerName());
    s.TexteComputerNameAdresse[1].DefinitTexte(GetHostName());
    s.TexteComputerNameAdresse[2].DefinitTexte({});
    for (ControleTexte& adresse : s.TexteUDPIPSource) {
        const QString a = adresse.Texte().trimmed();
        if (a.isEmpty() || a == QStringLiteral("0.0.0.0"))
            adresse.DefinitTexte(s.TexteComputerNameAdresse[1].Texte());
    }
}

void Bureau::AfficherBarreDeTache(bool afficher) {
    TraceLog(-1, -1, -1,
             QStringLiteral("AfficherBarreDeTache: %1: the desktop's taskbar is left as it is")
                 .arg(afficher ? QStringLiteral("Show") : QStringLiteral("Hide")),
             false, true);
}

VoisinsSetup& Voisins() {
    static VoisinsSetup voisins{&LesDefauts().audio, &LesDefauts().gpio, &LesDefauts().reseau,
                                &LesDefauts().listes, &LesDefauts().bureau};
    return voisins;
}

void InstalleAudioSetup(AudioSetup* audio) {
    Voisins().audio = audio ? audio : &LesDefauts().audio;
}

void InstalleLiensGPIO(LiensGPIO* gpio) {
    Voisins().gpio = gpio ? gpio : &LesDefauts().gpio;
}

void InstalleLiensReseau(LiensReseau* reseau) {
    Voisins().reseau = reseau ? reseau : &LesDefauts().reseau;
}

void InstalleListesFenetrePrincipale(ListesFenetrePrincipale* listes) {
    Voisins().fenetrePrincipale = listes ? listes : &LesDefauts().listes;
}

void InstalleBureau(Bureau* bureau) {
    Voisins().bureau = bureau ? bureau : &LesDefauts().bureau;
}
