#pragma once
// The conversion settings as the operator left them on the settings window's "Convert" page: the two
// effects the converter applies (trim silence, normalise); the always-convert option is the carts'
// CheckToujoursConvertir itself. The page fills and saves this one object; the conversions read it as
// it stands, saved or not.

#include <QString>

struct ReglagesConversion {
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

// The page's other state: the converter's version as shown ("9" until one is found), and whether
// its effects can be set (not with the automation form, which applies none). The command-line
// converter found is asked for its version when the page that shows it is there: started and waited
// for, it was a tenth of the program's start, for a text the settings window alone shows.
struct EtatPageConvert {
    QString version = QStringLiteral("9");
    bool effetsActifs = true;
    QString programmeAInterroger; // native path of the converter whose version is still to read
};
EtatPageConvert& EtatPageConvertCourant();
// The version of the converter found, read now when it is still to read.
void LitVersionAttendue(EtatPageConvert& etat);

// An operator's change on the page: marks it changed, unless the settings window is loading.
void PageConvertModifiee();

// Shows the converter found: its version for the command-line form (read once the page is there), the
// effects disabled for the automation form, nothing when none is found.
void InitRegisterConvert();

// The page's load from the main settings file (the always-convert option included): every key with
// its default; a value its control refuses (an option out of its group, a slider out of its range) is
// reported and skipped.
void ChargeReglagesConversion(ReglagesConversion& r, const QString& fichier);
// The page's save: the twelve keys in order; a group with no selected option writes nothing for it.
// Then the page is no longer marked changed.
void EnregistreReglagesConversion(const ReglagesConversion& r, const QString& fichier);

// The first line of the converter's "-version" answer; empty when it gives none.
QString VersionConvertisseur(const QString& programmeNatif);
