#pragma once
// The converter's automation form: a converter object given files and a folder, converting them with
// a named codec whose values it reads from the registry, and its MP3 settings object. This system's
// one implementation runs ffmpeg; ConvertSonDetermineVersion never reports this form here
// (ConvertisseurAutomationPresent), so only tests reach it, often through a double.

#include <QString>
#include <cstdint>
#include <memory>

// The registry key whose codec values the automation form reads.
inline const QString CleCodecsAutomation = QStringLiteral("Software\\Illustrate\\dBpowerAmp");
// The current user's root.
constexpr uint32_t RacineUtilisateur = 0x80000001u;

// The automation server's failures that the conversions tell apart, and the others.
namespace ErreurAutomationCode {
constexpr int32_t Deconnecte = int32_t(0x80010108u);        // the server left its clients
constexpr int32_t ModuleIntrouvable = int32_t(0x8007007Eu); // a module of the server is missing
constexpr int32_t AccesChemin = 75;                         // path or file access error
} // namespace ErreurAutomationCode

// "dMCScripting.Converter". Any member may throw ErreurVB (foundation/erreurs.h), numbered as above
// or otherwise.
class ConvertisseurAutomation {
public:
    virtual ~ConvertisseurAutomation() = default;
    virtual void VolumeNormalize(bool valeur) = 0;
    virtual void PreserveTags(bool valeur) = 0;
    virtual void DeleteSourceFiles(bool valeur) = 0;
    virtual void ConvertToFolder(bool valeur) = 0;
    virtual void ToFolder(const QString& dossier) = 0;
    virtual void AddFromFile(const QString& fichier) = 0;
    // The codec names from index 0; empty after the last.
    virtual QString GetCompressions(int index) = 0;
    // Converts the files added with the codec; returns when the conversion has ended. The output is
    // the folder, the source's name and the codec's extension.
    virtual void GoConversion(const QString& codec, bool a, bool b, bool c, bool d) = 0;
    virtual bool WasConvError() = 0;
    // The error texts from index 0; empty after the last.
    virtual void GetConversionError(int index, QString& texte) = 0;
};

// "dMCScripting.mp3Settings".
class ReglagesMp3Automation {
public:
    virtual ~ReglagesMp3Automation() = default;
    virtual void Set(int32_t debitKbps, int32_t frequence, int32_t a, int32_t b) = 0;
};

// Creates the two objects by their names; a failure to create one throws ErreurVB.
class FabriqueAutomation {
public:
    virtual ~FabriqueAutomation() = default;
    virtual std::unique_ptr<ConvertisseurAutomation> CreeConvertisseur();
    virtual std::unique_ptr<ReglagesMp3Automation> CreeReglagesMp3();
};

// The factory in use (the ffmpeg one unless a test installed another; nullptr puts it back).
FabriqueAutomation& FabriqueAutomationCourante();
void InstalleFabriqueAutomation(FabriqueAutomation* fabrique);

// The codec's extension of an output: ".mp2", ".wav" (a name holding "wave"), ".mp3" (one holding
// "mp3"); empty for a codec the form does not know.
QString ExtensionCodecAutomation(const QString& codec);
