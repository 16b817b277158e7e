// The load of the station, the wall's size, the pipes and the recorder and pre-listen settings.

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/valeurs_setup.h"
#include "settings/voisins_setup.h"

#include <algorithm>

namespace {

const QString kGeneralOutMur = QStringLiteral("General_Out");

// Pipe 2 with the suffix "Nature" gives "Pipe_2_Nature". The save builds its keys the same way, so
// a change here must be made there too.
QString ClePipe(int p, const QString& suffixe) {
    return QStringLiteral("Pipe_%1_").arg(p) + suffixe;
}

// Without the card tools every pipe defaults to the player; with them, the first half of the card's
// outputs (rounded half to even) default to the card.
QString NatureParDefaut(int pipe) {
    const AudioSetup& audio = Voisin<AudioSetup>();
    if (!audio.ZEDOvudaEnregistre()) return QStringLiteral("1");
    // With 5 outputs, 2.5 rounds to 2: pipes 0 and 1 get "2" and pipes 2 and 3 get "1". The texts
    // returned are list indexes, which ChargePipes converts and selects.
    const int64_t surCarte = ArrondiEntier(audio.PCXNbSorties() / 2.0);
    return pipe < surCarte ? QStringLiteral("2") : QStringLiteral("1");
}

} // namespace

// Each list is set from the file first and tested for an empty choice (-1) in a later step, so the
// fallbacks must stay after the reads.
void FrmSetup::ChargeStationEtMur(Procedure& p, const QString& fichier) {
    auto lit = [&](const char* cle, const char* defaut) {
        return LectureIni(fichier, kGeneralOutMur, cle, defaut);
    };
    p.Etape(200, [&] { ComboStation.DefinitActive(true); });
    p.Etape(210, [&] {
        // The file counts stations from 1 and the list from 0. The clamp comes before the shift,
        // so a stored 0 selects index 0 and a stored 14 becomes 10, index 9.
        const int station = std::clamp<int>(Entier16(lit("NoStation", "1")), 1, 10);
        ComboStation.DefinitListIndex(station - 1);
    });
    // A count of 4 selects index 3, while a stored 0 gives -1, no choice, which the next step
    // replaces.
    p.Etape(220, [&] { ComboNbTranches.DefinitListIndex(Entier16(lit("NbTranches", "4")) - 1); });
    p.Etape(221, [&] {
        // The fallback is two columns (index 1), not the four that an absent key gives.
        if (ComboNbTranches.ListIndex() == -1) ComboNbTranches.DefinitListIndex(1);
    });
    // A text that is not one of the items leaves the combo without a choice, silently.
    (void)Essaie([&] { ComboNbCartouchesParTranche.DefinitTexte(lit("NbCartouchesParTranche", "8")); });
    p.Etape(231, [&] {
        // The last item is the tallest wall, 8 carts in the list filled by CreationDesObjets.
        if (ComboNbCartouchesParTranche.ListIndex() == -1)
            ComboNbCartouchesParTranche.DefinitListIndex(ComboNbCartouchesParTranche.NbItems() - 1);
    });
    p.Etape(240, [&] {
        // Logged after the fallbacks, from the lists, so the line shows the size in use and not
        // the text of the file.
        TraceLog(-1, -1, -1,
                 QStringLiteral("# Col: ") + ComboNbTranches.Texte() + QStringLiteral(" # Lig: ") +
                     ComboNbCartouchesParTranche.Texte(),
                 false, true);
    });
}

// The natures are settled before the streams are read, because a pipe's nature decides whether its
// stream keys are read at all.
void FrmSetup::ChargePipes(Procedure& p, const QString& fichier) {
    auto lit = [&](int pipe, const QString& suffixe, const QString& defaut) {
        return LectureIni(fichier, kGeneralOutMur, ClePipe(pipe, suffixe), defaut);
    };
    for (int q = 0; q < 4; ++q) {
        // The number read is also the list index, 0 meaning no column. The field takes it without
        // a range check.
        p.Etape(300, [&] { NbTranchesPipe[q] = Entier16(lit(q, QStringLiteral("NbTranches"), "0")); });
        p.Etape(301, [&] { ComboPipeNbTranches[q].DefinitListIndex(NbTranchesPipe[q]); });
    }
    // Raised before the loop and lowered by any pipe whose nature is above 0: natures 0, 0, 1, 0
    // leave it false.
    SansPipeDirectX = true;
    for (int q = 0; q < 4; ++q) {
        p.Etape(310, [&] {
            ComboNatureTranche[q].DefinitListIndex(
                Entier16(lit(q, QStringLiteral("Nature"), NatureParDefaut(q))));
        });
        p.Etape(311, [&] {
            // This must come before the test below: a pipe without a choice becomes a player, and
            // so lowers the flag as well.
            if (ComboNatureTranche[q].ListIndex() == -1) ComboNatureTranche[q].DefinitListIndex(1);
            if (ComboNatureTranche[q].ListIndex() > 0) SansPipeDirectX = false;
        });
    }
    for (int q = 0; q < 4; ++q) {
        const bool lecteur = ComboNatureTranche[q].ListIndex() == 1;
        for (int j = 0; j < 4; ++j)
            p.Etape(320, [&] {
                // For any other nature the keys are not read and the boxes are hidden; the save
                // leaves those keys alone too.
                if (lecteur)
                    CheckStream[q][j].DefinitValeur(
                        Entier16(lit(q, QStringLiteral("Stream_%1").arg(j), "1")));
                else
                    CheckStream[q][j].DefinitVisible(false);
            });
    }
    for (int q = 0; q < 4; ++q)
        p.Etape(330, [&] {
            // Stored as a position in the list of CreationDesObjets: 0 is "Normal", 1 "Maitre", 2
            // "Esclave".
            ComboModeFonctionnement[q].DefinitListIndex(
                Entier16(lit(q, QStringLiteral("Fonctionnement"), "0")));
        });
}

// Fills entry 0 of each recorder table from the sections ending in "_00", then the input nature
// and the pre-listen choices. Each key has its own default, so a section may be partly filled.
void FrmSetup::ChargeRecorder(Procedure& p, const QString& fichier) {
    auto lit = [&](const char* section, const char* cle, const char* defaut) {
        return LectureIni(fichier, section, cle, defaut);
    };
    p.Etape(1000, [&] { PCXRecorder[0] = Entier16(lit("ZEDOvuda_Recorder_00", "Device", "0")); });
    EnregDirectXRecorder& dx = DirectXRecorder[0];
    const char* kDx = "DirectX_Recorder_00";
    p.Etape(1010, [&] { dx.Device = Entier16(lit(kDx, "Device", "0")); });
    p.Etape(1011, [&] { dx.Channel = Entier16(lit(kDx, "Channel", "0")); });
    p.Etape(1012, [&] { dx.Format = Entier16(lit(kDx, "Format", "1")); });
    p.Etape(1013, [&] { dx.Quality = Entier16(lit(kDx, "Quality", "0")); });
    p.Etape(1014, [&] { dx.LibQuality = lit(kDx, "LibQuality", ""); });
    p.Etape(1015, [&] { dx.Characteristic = Entier16(lit(kDx, "Characteristic", "0")); });
    p.Etape(1020, [&] { ComboNatureIn.DefinitListIndex(Entier16(lit("In", "Nature", "0"))); });
    p.Etape(1021, [&] {
        // An absent key selects index 0, but a list left without a choice gets index 1.
        if (ComboNatureIn.ListIndex() == -1) ComboNatureIn.DefinitListIndex(1);
    });
    p.Etape(1030, [&] { OptionPreEcoute.Definit(Entier16(lit("PreEcoute", "Value", "0"))); });
    p.Etape(1040, [&] { ComboPipePreEcoute[0].DefinitListIndex(Entier16(lit("PreEcoute", "Pipe", "0"))); });
    p.Etape(1041, [&] {
        if (ComboPipePreEcoute[0].ListIndex() == -1) ComboPipePreEcoute[0].DefinitListIndex(0);
    });
}
