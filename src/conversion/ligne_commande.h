#pragma once
// The converter's command line, as the conversions log it, and the ffmpeg arguments it stands for.
// The text keeps the station's one form (the import's "Convert Parameters: " line); ffmpeg is always
// started with an argument list built from the same values, never from that text.

#include "conversion/reglages_conversion.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The effect run: for each applied effect one blank and its "-dspeffectN=" option, trim first.
QString TexteEffets(const ReglagesConversion& r);

// The import's line: the program, the three files, the effects and the Layer II format at the rate
// (0 gives 48000).
QString LigneCommandeImport(const QString& programme, const QString& source, const QString& cible,
                            const QString& fichierErreur, int32_t frequence, const ReglagesConversion& r);

// An export format as its codes select it: the format's row and the quality's row, when the codes
// select one. The codes are texts read by their leading number, which must equal a row exactly.
struct FormatExport {
    int format = -1;  // 0 wave, 1 mp3, 2 Ogg Vorbis, 3 AIFF, 4 WMA, 5 mp2; -1 none
    int qualite = -1; // the row of the format's quality table; -1 none
};
FormatExport LitFormatExport(const QString& formatTexte, const QString& qualiteTexte);

// The extension an export of the format takes (".wav" ... ".mp2"); empty for no format.
QString ExtensionExport(int format);

// The export's line: the same shape with the format's target and option run.
QString LigneCommandeExport(const QString& programme, const QString& source, const QString& cible,
                            const QString& fichierErreur, const FormatExport& f, const ReglagesConversion& r);

// The effects as ffmpeg applies them, with their values read as numbers and range-checked: an effect
// whose value is out of range is left out (erreurs tells why, one text each).
struct EffetsFfmpeg {
    bool trim = false;
    bool trimDebut = false, trimFin = false;
    double seuilDb = -50; // the level below which a sample is silence
    double dureeMs = 100; // the shortest silence removed
    int nature = -1;      // -1 no normalisation, else as ReglagesConversion::nature
    double desireDb = 0;
    double fixeDb = 0;
    double maxGainDb = 8;
    QStringList erreurs;
    bool Analyse() const { return trim || nature == 0 || nature == 1; }
};
EffetsFfmpeg LitEffets(const ReglagesConversion& r);

// What the analysis run found: where the kept sound starts and ends (seconds; fin < 0 to the end), the
// peak and mean levels (dBFS).
struct MesureSon {
    double debut = 0;
    double fin = -1;
    double maxDb = 0;
    double moyenDb = 0;
};

// The first arguments of every run: no console input, errors only, local files only.
QStringList ArgumentsCommuns(const QString& natifSource);

// The analysis run's arguments (silences of the trim, levels of the normalisation), its report read
// from ffmpeg's error output.
QStringList ArgumentsAnalyse(const QString& natifSource, const EffetsFfmpeg& e);
std::optional<MesureSon> LitAnalyse(const QString& rapport, const EffetsFfmpeg& e);

// The ffmpeg filter chain of the effects once measured; empty for none.
QString FiltresFfmpeg(const EffetsFfmpeg& e, const MesureSon& m);

// The gain the normalisation applies (dB), from its mode, the measure and the maximum gain.
double GainNormalisation(const EffetsFfmpeg& e, const MesureSon& m);

// The encoder arguments of an export format (codec, rate, bit rate, channels, container), before the
// output path; empty for no format.
QStringList ArgumentsEncodeur(const FormatExport& f);
