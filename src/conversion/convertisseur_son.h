#pragma once
// The one road of every conversion through the outside converter (ffmpeg, found by
// ConvertSonDetermineVersion), started with an argument list, never through a shell.
// - A Layer II target (an import, a recording, the cue editor's copy): ffmpeg decodes the source,
//   applies the effects and resamples; the audio engine's card writer encodes the samples, with each
//   frame's levels.
// - An export: ffmpeg encodes the format itself.
// Either way the result is written to a temporary file beside the target, which takes the target's
// place only once complete: a failed, stopped or abandoned conversion leaves the old target as it was.
// The converter's error output goes to the error file: an empty one is removed, one with text stays.

#include "conversion/ligne_commande.h"
#include "conversion/reglages_conversion.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The longest a converter may run: then it is stopped and its conversion has failed.
constexpr int32_t LimiteConversionMs = 900000;

// The card writer's rates: 44100 when asked for, 48000 for every other value (0 included).
int32_t FrequenceConversion(int32_t frequence);

// A file name (no folder) made safe to be put after a folder: no separator may lead it elsewhere.
QString NomSansSeparateur(const QString& nom);

// The error file of a conversion into cible: the log folder, the target's name, "_Err_Convert.Log".
QString FichierErreurPour(const QString& cible);

struct DemandeConversion {
    QString programme;     // the converter's path text (ConvertSonDetermineVersion)
    QString source, cible; // path texts
    QString fichierErreur; // path text; empty keeps none
    int32_t frequence = 48000;
    std::optional<FormatExport> exportation; // none: a Layer II card file
    QStringList encodeur;                    // an export's encoder arguments in place of those of its format
    ReglagesConversion reglages;
    QString appelant; // named in the failure reports
};

// One conversion under way: an analysis run when the effects need a measure, then the conversion.
class Conversion {
public:
    explicit Conversion(DemandeConversion demande);
    ~Conversion();
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // Starts the first run; false when nothing could start (reported, nothing left behind).
    bool Demarre();
    // Without waiting: handles a run that has ended and starts the next. True once it is over.
    bool Suit();
    // Waits (the window's events handled) until it is over, the converter stopped at the limit.
    void Attends();
    bool Reussie() const { return reussie_; }

private:
    // The run that ended with the code: the next one started (false), or the conversion over (true).
    bool Fin(std::optional<int32_t> code);
    // The converter stopped at the limit: the conversion has failed.
    void Abandonne();
    struct Etat;
    std::unique_ptr<Etat> e_;
    bool reussie_ = false;
};

// Converts source into the Layer II cible at frequence Hz (with the settings page's effects when
// effets), waiting; true when cible now holds the complete conversion.
bool ConvertitEnMp2(const QString& source, const QString& cible, int32_t frequence, bool attendre,
                    const QString& appelant);

// The watch of the conversions nobody waited for: one on the main window (imports, recordings), one
// on the settings window (exports). Its 500 ms tick finishes those whose converter has ended, and once
// none is left logs the end line.
class SurveillanceConversion {
public:
    explicit SurveillanceConversion(bool exportation);
    // Takes over a started conversion and switches the timer on.
    void Surveille(std::unique_ptr<Conversion> conversion, const QString& programme);
    void TimerConvert_Timer();
    bool Actif() const;
    QString ConvertisseurEnCours;
    QString FichierErreurConversion;

private:
    struct Etat;
    std::shared_ptr<Etat> e_;
};
SurveillanceConversion& SurveillanceFrmMain();
SurveillanceConversion& SurveillanceFrmSetup();

// The file and song code of a conversion a planning program asked for, and the flag its end raises
// for the main timer.
inline QString PlanningFichier;
inline QString PlanningCodeMorceau;
inline bool ConversionTerminee = false;

// The import's conversion (the main window's command-line form): the source and target logged, the
// converter looked for (its absence told), the command line logged, then converted with the settings
// page's effects. Waited: true when the target is complete. Not waited: true when the converter
// started; the main window's watch finishes it.
bool ConvertSonV13(const QString& programme, int32_t frequence, const QString& source, const QString& cible,
                   bool attendre);

// The conversion as the recorder, the cue editor and the import ask for it (frequence 0: 48000).
bool ConvertSon(int32_t frequence, const QString& source, const QString& cible, bool attendre,
                bool actionPlanning);
