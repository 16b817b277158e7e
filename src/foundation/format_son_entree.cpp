/*
 * Turns two codes from the sound-card settings file into a file extension and a sampling rate. An
 * extension is kept per slot and the rate once for all slots, each behind its own flag, so a later
 * change to the file reaches only the answers not yet kept.
 */
#include "foundation/format_son_entree.h"

#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/vb.h"

namespace {

QString LitFormat(const QString& cle) {
    // Starts as "0" so that a read that fails still leaves a usable code.
    QString valeur = QStringLiteral("0");
    (void)Essaie([&] {
        valeur = LectureIni(DossierLocal + QStringLiteral("QB_PCX.ini"), QStringLiteral("Format_Son"), cle,
                            QStringLiteral("0"));
    });
    return valeur;
}

QString ExtensionLue() {
    const double format = Val(LitFormat(QStringLiteral("Format_Son_In")));
    if (format == 1) return QStringLiteral(".mp3");
    if (format == 2 || format == 3 || format == 4) return QStringLiteral(".wav");
    // Codes other than 1 to 4 depend on the rate: 0 with a rate code of 1 gives ".s44".
    return FormatSonEntreeFrequence() == 44100 ? QStringLiteral(".s44") : QStringLiteral(".s48");
}

} // namespace

QString FormatSonEntree(int16_t poste, const QString&, int32_t) {
    // A slot outside the four is answered from the file each time, and nothing is kept for it.
    if (poste < 0 || poste >= static_cast<int16_t>(FormatSonCharge.extensions.size())) return ExtensionLue();
    if (!FormatSonCharge.extensionsChargees[poste]) {
        FormatSonCharge.extensions[poste] = ExtensionLue();
        FormatSonCharge.extensionsChargees[poste] = true;
    }
    return FormatSonCharge.extensions[poste];
}

int32_t FormatSonEntreeFrequence() {
    if (!FormatSonCharge.frequenceChargee) {
        FormatSonCharge.frequence = Val(LitFormat(QStringLiteral("Format_Son_In_Freq"))) == 1 ? 44100 : 48000;
        FormatSonCharge.frequenceChargee = true;
    }
    return FormatSonCharge.frequence;
}
