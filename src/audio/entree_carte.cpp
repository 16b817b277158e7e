// The card record pipe's input among the machine's inputs.

#include "audio/entree_carte.h"

#include "audio/carte_etat.h"
#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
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
    // The input's name saved beside its position: the record pipe opens it by that name wherever the
    // list has it (and records from the null input while it lacks it, saying so).
    const QString nom =
        LectureIni(NomFichierSettings(), SectionEntreeCarte, QStringLiteral("DeviceName"), QString());
    if (!nom.isEmpty()) return nom;
    const QList<audioengine::DeviceInfo> entrees = engine.inputDevices();
    if (entrees.isEmpty()) return {};
    const QString stocke =
        LectureIni(NomFichierSettings(), SectionEntreeCarte, QStringLiteral("Device"), QStringLiteral("0"));
    return entrees.at(DansLaListe(Entier16(stocke), int(entrees.size()))).name;
}

int PositionEntreeNommee(const QString& section, const QStringList& entrees, int position) {
    const QString nom = LectureIni(NomFichierSettings(), section, QStringLiteral("DeviceName"), QString());
    if (nom.isEmpty()) return position;
    if (const int trouve = int(entrees.indexOf(nom)); trouve >= 0) {
        if (trouve != position)
            TraceLog(-1, 0, -1,
                     QStringLiteral("Input \"%1\" found at position %2 of the list (saved at %3)")
                         .arg(nom)
                         .arg(trouve)
                         .arg(position),
                     false, true);
        return trouve;
    }
    // The null input stands last in the list.
    TraceLog(-1, 0, -1,
             QStringLiteral("Err: input \"%1\" (saved at position %2) is missing from the input list: the "
                            "recorder records from \"%3\" until it is there")
                 .arg(nom)
                 .arg(position)
                 .arg(entrees.isEmpty() ? QString() : entrees.last()),
             true, true);
    return int(entrees.size()) - 1;
}
