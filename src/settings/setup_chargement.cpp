// The load of the main settings file into the store, in its fixed order, and the migration of the
// older layout whose wall keys lived in the section "General".

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/valeurs_setup.h"

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kGeneralOut = QStringLiteral("General_Out");

QString ClePipe(int p, const char* suffixe) {
    return QStringLiteral("Pipe_%1_").arg(p) + QLatin1String(suffixe);
}

} // namespace

void FrmSetup::InitSettings() {
    Procedure p(QStringLiteral("FrmSetup:InitSettings"));
    const QString fichier = NomFichierSettings();
    p.Etape(10, [&] {
        if (LectureIni(fichier, kGeneralOut, QStringLiteral("NoStation"), {}).isEmpty())
            MigrationAncienneDisposition(fichier);
    });
    ChargeStationEtMur(p, fichier);
    ChargePipes(p, fichier);
    ChargeContactsOnAir(p, fichier);
    ChargeComportement(p, fichier);
    ChargeLogEtDossiers(p, fichier);
    ChargeModeLink(p, fichier);
    ChargeRefreshAuto(p, fichier);
    ChargeMAJVersion(p, fichier);
    ChargeRecorder(p, fichier);
    ChargeNumerique(p, fichier);
    p.Etape(1100, [&] {
        CheckP8R8Presente.DefinitValeur(Entier16(
            LectureIni(fichier, QStringLiteral("Peripheriques"), QStringLiteral("CartePresente"), "0")));
    });
    ChargeInfosOnAir(p, fichier);
    ChargeLiensGPIO(p, fichier);
    ChargeContacts(p, fichier);
    ChargeTouches(p, fichier);
    ChargeWindows(p, fichier);
    RemplitTablesGPIO(p);
    ChargeLiensUDP(p, fichier);
    ChargeFTP(p, fichier);
}

// The wall's keys move from "General" to "General_Out", and the old per-column pipe and output type
// become per-pipe column counts and output types. "General" stays in the file as it was. The keys go
// in two writes of the file rather than one each (a first start fills them all): the copies, then
// the pipes, which follow the column count as the file then gives it.
void FrmSetup::MigrationAncienneDisposition(const QString& fichier) {
    const std::pair<const char*, const char*> copies[] = {{"NoStation", "1"},
                                                          {"NbTranches", "4"},
                                                          {"NbCartouchesParTranche", "8"},
                                                          {"CopieLocalDureeMax", "600"},
                                                          {"Image", "0"},
                                                          {"ForcerArmer", "1"},
                                                          {"IDCartouche", "1"}};
    QList<CleIni> cles;
    for (const auto& [cle, defaut] : copies)
        cles.append({kGeneralOut, cle, LectureIni(fichier, kGeneral, cle, defaut)});
    EcritureIniLot(fichier, cles);

    const int16_t colonnes = Entier16(LectureIni(fichier, kGeneralOut, QStringLiteral("NbTranches"), "4"));
    for (int c = 0; c < colonnes; ++c) {
        const QString pipe = LectureIni(fichier, kGeneral, QStringLiteral("Tranche_%1_Pipe").arg(c), {});
        if (!pipe.isEmpty()) {
            const int16_t q = Entier16(pipe);
            if (q >= 0 && q <= 3) ++NbTranchesPipe[q];
        } else if (c == 0) {
            NbTranchesPipe[0] = colonnes;
        } else if (c <= 3) {
            NbTranchesPipe[c] = 0;
        }
    }
    cles.clear();
    for (int p = 0; p < 4; ++p)
        cles.append({kGeneralOut, ClePipe(p, "NbTranches"), QString::number(NbTranchesPipe[p])});

    // A pipe takes the output type of the last of its old columns that has one.
    int k = -1;
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < NbTranchesPipe[p]; ++c) {
            ++k;
            const QString nature =
                LectureIni(fichier, kGeneral, QStringLiteral("Tranche_%1_Nature").arg(k), {});
            if (!nature.trimmed().isEmpty()) cles.append({kGeneralOut, ClePipe(p, "Nature"), nature});
        }
    EcritureIniLot(fichier, cles);
}
