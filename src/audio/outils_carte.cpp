// Registration of the card tools library and the software part of the configuration log.

#include "audio/outils_carte.h"

#include "audio/carte_etat.h"
#include "audio/releve_carte.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/version.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr int kOuiNonQuestion = 36;
constexpr int kOui = 6;

const QString kEgal = QStringLiteral("=");

// The name under which the program registers with the card library. completeBaseName drops just
// the last extension, so "studio.v2.exe" gives "STUDIO.V2".
QString NomProgrammeMajuscules() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();
}

// A type outside 0 to 2 is shown with its number, so an unknown release still leaves a readable
// trace in the log.
QString TexteVersion(int16_t type) {
    switch (type) {
    case 0:
        return QStringLiteral(" (Official version)");
    case 1:
        return QStringLiteral(" (Beta version)");
    case 2:
        return QStringLiteral(" (Alpha version)");
    default:
        return QStringLiteral(" (Unknow version: ") + QString::number(type) + ')';
    }
}

// Registration refused twice: asks once whether the station uses such cards, and keeps the answer.
void QuestionCartesUtilisees(Procedure& p) {
    const QString fichier = NomFichierSettings();
    const QString reponse =
        LectureIni(fichier, QStringLiteral("Init"), QStringLiteral("UseDigigramCard"), QString());
    // A missing key reads as empty, and that is what triggers the question. Once "O" or "N" is
    // written, later runs skip the box.
    if (reponse.isEmpty()) {
        const int r = MessageBoiteSimple(
            QStringLiteral("Utilisez-vous une ou plusieurs cartes Digigram (PCX ou LCM) pour le Rotalier ?"),
            kOuiNonQuestion, TitreFenetrePrincipale());
        if (r == kOui) {
            EcritureIni(fichier, QStringLiteral("Init"), QStringLiteral("UseDigigramCard"),
                        QStringLiteral("O"));
            // The library's error is fetched only when the station says it uses cards. With a
            // stored "N" neither branch runs and DerniereErreurTOOL keeps its value, so a station
            // without cards stays silent.
            DerniereErreurTOOL = HandleZEDOvuda->TOOLGetLastError(1, 1);
        } else {
            EcritureIni(fichier, QStringLiteral("Init"), QStringLiteral("UseDigigramCard"),
                        QStringLiteral("N"));
        }
    } else if (reponse == QStringLiteral("O")) {
        DerniereErreurTOOL = HandleZEDOvuda->TOOLGetLastError(1, 1);
    }
}

} // namespace

void InitTools() {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:InitTools"));
    // The flag is set at the end whatever the outcome, so a refused registration is not tried
    // again by a later call in the same run.
    if (InitToolsFait) return;
    const QString chemin = AjouteBackslash(GetWinSysDir()) + NomBibliothequeCarte;
    p.Etape(2, [&] {
        // This test must stay first: the registration branch below calls through the pointer.
        if (!HandleZEDOvuda) {
            ZEDOvudaDisponible = false;
        } else if (ChargementBibliothequeEchoue) {
            TraceLogEncadre(-1, -1, -1, QStringLiteral("Err: Unable to LoadLibrary ") + chemin, kEgal, false);
        } else {
            const QString nom = NomProgrammeMajuscules();
            const quintptr fenetre = quintptr(FenetrePrincipale());
            RetourTOOL = HandleZEDOvuda->TOOLRegister(fenetre, nom, 0, 0);
            // 0 means refused. The program unregisters, which clears a registration it may still
            // hold, then tries once more; the result of that second try decides the rest.
            if (RetourTOOL == 0) {
                RetourTOOL = HandleZEDOvuda->TOOLUnregister();
                RetourTOOL = HandleZEDOvuda->TOOLRegister(fenetre, nom, 0, 0);
            }
            if (RetourTOOL != 0) {
                ZEDOvudaDisponible = true;
                TraceLogEncadre(-1, -1, -1, QStringLiteral("ZEDOvuda Software configuration"), kEgal, false);
                // The software part must run before the hardware part: it sets ZEDOvudaVersion,
                // which PCXHardwareConfig compares with 5.9 to decide whether the board features
                // can be queried.
                PCXSoftwareConfig();
                TraceLogEncadre(-1, -1, -1, QStringLiteral("ZEDOvuda Hardware configuration"), kEgal, false);
                PCXHardwareConfig();
            } else {
                TraceLogEncadre(-1, -1, -1, QStringLiteral("ZEDOvuda: Unable to register ") + chemin, kEgal,
                                false);
                QuestionCartesUtilisees(p);
                ZEDOvudaDisponible = false;
            }
        }
    });
    InitToolsFait = true;
}

void PCXSoftwareConfig() {
    Procedure p(QStringLiteral("Lib_PCX_ZQ:PCXSoftwareConfig"), Procedure::Trace::Aucune);
    if (!HandleZEDOvuda) return;
    int16_t dMaj = 0, dMin = 0, dType = 0, lMaj = 0, lMin = 0, lType = 0;
    RetourTOOL = HandleZEDOvuda->TOOLGetVersions(dMaj, dMin, dType, lMaj, lMin, lType);
    // Zeroed versions mark the query as failed, and being below 5.9 they also make the hardware
    // survey skip the board features.
    if (RetourTOOL == 0) {
        PCXDriverVersion = 0.0f;
        ZEDOvudaVersion = 0.0f;
        return;
    }
    // The minor number counts as hundredths: 5 and 95 give 5.95, but 5 and 9 give 5.09, not 5.9.
    // Version thresholds elsewhere must be written with that in mind.
    PCXDriverVersion = float(dMaj) + float(dMin) / 100.0f;
    ZEDOvudaVersion = float(lMaj) + float(lMin) / 100.0f;
    TraceLog(-1, -1, -1,
             QStringLiteral("PCX Driver Version: ") + QString::number(PCXDriverVersion) + TexteVersion(dType),
             false, true);
    TraceLog(-1, -1, -1,
             QStringLiteral("PCX Tools  Version: ") + QString::number(ZEDOvudaVersion) + TexteVersion(lType),
             false, true);
}
