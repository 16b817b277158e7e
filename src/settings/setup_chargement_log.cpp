// The load of the log options, the local copy, the specific folders, the automatic refresh of loaded
// carts and the version update.

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "settings/cles_setup.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/valeurs_setup.h"

namespace {

const QString kGeneralOutLog = QStringLiteral("General_Out");

// The next time at minute m of an hour, second 0: later this hour, or in the next hour when minute m
// has already come.
QDateTime ProchainRefresh(const QDateTime& maintenant, int64_t minute) {
    const int64_t actuelle = maintenant.time().minute();
    const int64_t ecart = minute <= actuelle ? minute + 60 - actuelle : minute - actuelle;
    QDateTime prochain = maintenant.addSecs(ecart * 60);
    prochain.setTime(QTime(prochain.time().hour(), prochain.time().minute()));
    return prochain;
}

} // namespace

void FrmSetup::ChargeLogEtDossiers(Procedure& p, const QString& fichier) {
    auto lit = [&](const char* cle, const char* defaut) {
        return LectureIni(fichier, kGeneralOutLog, cle, defaut);
    };
    for (int i = 0; i < 3; ++i)
        p.Etape(600, [&] {
            ListeOptionsLog.DefinitSelectionne(i, Booleen(lit(cles_setup::OptionsLog[i], "False")));
        });
    p.Etape(610, [&] { TexteLogNbMaxlignes.DefinitTexte(lit("LogNbMaxLigBuffer", "200")); });
    p.Etape(620, [&] {
        CheckSoundCopy[0].DefinitValeur(
            Entier16(LectureIni(fichier, QStringLiteral("SoundCopy"), "Actif", "1")));
    });
    p.Etape(630, [&] {
        TexteDureeMaxCopieLocal.DefinitTexte(TexteNombre(Val(lit("CopieLocalDureeMax", "600"))));
    });
    for (int i = 0; i < 5; ++i)
        p.Etape(640, [&] { TexteDossiers[i].DefinitTexte(lit(cles_setup::Dossiers[i], "")); });
}

void FrmSetup::ChargeRefreshAuto(Procedure& p, const QString& fichier) {
    const QString section = QStringLiteral("Refresh_Auto");
    p.Etape(800, [&] {
        CheckRefreshAuto[0].DefinitValeur(Entier16(LectureIni(fichier, section, "Rubrique", "1")));
    });
    p.Etape(801, [&] {
        CheckRefreshAuto[1].DefinitValeur(Entier16(LectureIni(fichier, section, "Information", "1")));
    });
    for (int r = 0; r < 4; ++r) {
        p.Etape(810, [&] {
            RefreshAutoActif[r] = false;
            RefreshAutoHeure[r] = HorlogeCourante().Maintenant();
        });
        p.Etape(811, [&] {
            ComboRefreshAuto[r].DefinitTexte(
                LectureIni(fichier, section, QStringLiteral("Timing_%1").arg(r), "__"));
        });
        // Any text but "__" is a row in use, its number being the minute. A minute outside 0 to 59
        // (a damaged file) leaves the row unused, as its default, with a line in the log; the list keeps
        // the text read, which the next save writes back as the station wrote it.
        p.Etape(812, [&] {
            const QString texte = ComboRefreshAuto[r].Texte();
            if (texte == QStringLiteral("__")) return;
            const double minute = Val(texte);
            if (!(minute >= 0.0 && minute <= 59.0)) {
                TraceLog(-1, -1, -1,
                         QStringLiteral("Err: %1 [%2] Timing_%3: minute out of range (0 to 59): %4")
                             .arg(fichier, section)
                             .arg(r)
                             .arg(TexteEchappe(texte)),
                         false, true);
                return;
            }
            RefreshAutoActif[r] = true;
            RefreshAutoHeure[r] = ProchainRefresh(HorlogeCourante().Maintenant(), ArrondiEntier(minute));
        });
    }
}

void FrmSetup::ChargeMAJVersion(Procedure& p, const QString& fichier) {
    const QString section = QStringLiteral("MAJ_Version");
    for (int i = 0; i < 3; ++i)
        p.Etape(900, [&] {
            CheckMAJVersion[i].DefinitValeur(
                Entier16(LectureIni(fichier, section, cles_setup::MAJVersion[i], "0")));
        });
    p.Etape(910, [&] {
        ComboFormatVersion.DefinitListIndex(Entier16(LectureIni(fichier, section, "Format", "0")));
    });
}
