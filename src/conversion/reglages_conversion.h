#pragma once
// The conversion settings as the operator left them on the settings window's "Convert" page: the
// always-convert option and the two effects the converter applies (trim silence, normalise). The
// page fills and saves this one object; the conversions read it as it stands, saved or not.

#include <QString>

struct ReglagesConversion {
    int toujoursConvertir = 0;
    // Trim silence.
    int cutActif = 0;
    int cutDebut = 0;
    int cutFin = 0;
    QString seuilDb = QStringLiteral("-50");
    QString seuilDuree = QStringLiteral("100");
    // The selected "Un silence correspond à" option: 0 digital silence, 1 any level below the
    // threshold; -1 when none is selected.
    int silence = 0;
    // Normalise.
    int normalisationActive = 0;
    // The selected mode: 0 peak, 1 mean level, 2 adaptive, 3 fixed gain; -1 none.
    int nature = 0;
    int valeurDesiree = 0; // dB, -40 to 0
    int valeurFixe = 0;    // dB, -12 to +12
    QString valeurMax = QStringLiteral("8");
};

ReglagesConversion& ReglagesConversionCourants();

// The page's load from the main settings file: every key with its default; a value its control
// refuses (an option out of its group, a slider out of its range) is reported and skipped.
void ChargeReglagesConversion(ReglagesConversion& r, const QString& fichier);
// The page's save: the twelve keys in order; a group with no selected option writes nothing for it.
void EnregistreReglagesConversion(const ReglagesConversion& r, const QString& fichier);

// The first line of the converter's "-version" answer; empty when it gives none.
QString VersionConvertisseur(const QString& programmeNatif);
