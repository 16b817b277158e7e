// The load of the sound card's digital outputs and input and of its forced boards. The card's set-up
// reads these controls when it builds the pipes; the store keeps them so that a save writes back what
// was read, whether or not a card was set up in this run.

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "settings/cles_setup.h"
#include "settings/setup.h"
#include "settings/valeurs_setup.h"

using cles_setup::Section2;

void FrmSetup::ChargeNumerique(Procedure& p, const QString& fichier) {
    // A value the list refuses is left out here: the card's set-up, which reads the same keys for the
    // pipes it builds, reports it; where it does not read one, the list serves no pipe and keeps its
    // choice.
    auto index = [&](ControleCombo& combo, const QString& section, const QString& cle, const char* defaut) {
        p.Etape(1050, [&] {
            const int16_t i = Entier16(LectureIni(fichier, section, cle, defaut));
            if (i >= -1 && i < combo.NbItems()) combo.DefinitListIndex(i);
        });
    };
    const QString out = QStringLiteral("DigitalOut");
    for (int q = 0; q < 4; ++q) {
        const QString n = QString::number(q);
        p.Etape(1050, [&] {
            CheckSortieNumerique[q].DefinitValeur(Entier16(LectureIni(fichier, out, "Active_" + n, "0")));
        });
        index(ComboSortieNumeriqueFormat[q], out, "Format_" + n, "0");
        index(ComboSortieNumeriqueClock[q], out, "Clock_" + n, "4");
        index(ComboClockNoBoardOut[q], out, "NoBoard_" + n, "0");
        index(ComboClockUEROut[q], out, "NoInput_" + n, "1");
    }
    for (int q = 0; q < 4; ++q)
        index(ComboForcerCarteOut[q], Section2("ZEDOvuda_Player_", q), QStringLiteral("ForcerCarte"), "0");
    index(ComboForcerCarteIn, QStringLiteral("ZEDOvuda_Recorder_00"), QStringLiteral("ForcerCarte"), "0");
    const QString in = QStringLiteral("DigitalIn");
    // Read whether or not the card's tools are ready (only the card uses it), so that a save on a
    // machine without them does not clear it.
    p.Etape(1060,
            [&] { CheckNumeriqueIn.DefinitValeur(Entier16(LectureIni(fichier, in, "Active_00", "0"))); });
    index(ComboDigitalInputSource, in, QStringLiteral("Value_00"), "0");
    index(ComboEntreeeNumeriqueClock, in, QStringLiteral("Clock_00"), "4");
    index(ComboClockNoBoardIn, in, QStringLiteral("NoBoard_00"), "0");
    index(ComboClockUERIn, in, QStringLiteral("NoInput_00"), "1");
}
