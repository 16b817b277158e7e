// The card record pipe's input among the machine's inputs.

#include "audio/entree_carte.h"

#include "audio/carte_etat.h"
#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "platform/audioengine/engine.h"
#include "platform/soundcard/engine_card_tools.h"
#include "settings/valeurs_setup.h"

#include <algorithm>

namespace {

// The card tools on the engine, when the program's card library is them.
soundcard::EngineCardTools* OutilsSurMoteur() {
    return dynamic_cast<soundcard::EngineCardTools*>(HandleZEDOvuda);
}

// A stored position is brought into the list, never refused.
int DansLaListe(int position, int nombre) {
    return std::clamp(position, 0, std::max(0, nombre - 1));
}

} // namespace

QStringList EntreesMachineCarte() {
    soundcard::EngineCardTools* outils = OutilsSurMoteur();
    return outils ? outils->inputDeviceNames() : QStringList{};
}

void DonneEntreeCarte(int position) {
    Procedure p(QStringLiteral("Lib_ZEDOvuda:DonneEntreeCarte"));
    soundcard::EngineCardTools* outils = OutilsSurMoteur();
    if (!outils) return;
    p.Etape(10, [&] {
        const QStringList entrees = outils->inputDeviceNames();
        if (entrees.isEmpty()) return;
        outils->setInputDevice(entrees.at(DansLaListe(position, int(entrees.size()))));
    });
}

QString EntreeCarteReglee(audioengine::Engine& engine) {
    const QList<audioengine::DeviceInfo> entrees = engine.inputDevices();
    if (entrees.isEmpty()) return {};
    const QString stocke = LectureIni(NomFichierSettings(), QStringLiteral("ZEDOvuda_Recorder_00"),
                                      QStringLiteral("Device"), QStringLiteral("0"));
    return entrees.at(DansLaListe(Entier16(stocke), int(entrees.size()))).name;
}
