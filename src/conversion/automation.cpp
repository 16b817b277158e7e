/*
 * Carries out the converter's automation interface by running ffmpeg on each queued file. A caller
 * gets its objects from the current factory, sets the folder and, for MP3, the bit rate, adds
 * files, then calls GoConversion and reads the errors. GoConversion maps the codec name to an
 * extension, Encodeur turns that into ffmpeg arguments, and a Conversion does the work. MP3
 * settings are shared by all converter objects, while Wave and Layer II values are read from the
 * registry for each file.
 */
#include "conversion/automation.h"

#include "conversion/convertisseur_son.h"
#include "foundation/chemins.h"
#include "foundation/convertisseur.h"
#include "foundation/eclate_chemin.h"
#include "foundation/registre.h"
#include "foundation/vb.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <vector>

namespace {

// The MP3 settings last set, which the next MP3 conversion uses.
struct Mp3Courant {
    int32_t debit = 256;
    int32_t frequence = 0;
};
Mp3Courant& Mp3() {
    static Mp3Courant m;
    return m;
}

// A failed read or a blank text gives the default, but a text without a number gives 0, which the
// callers must allow for.
int32_t ValeurCodec(const QString& nom, int32_t defaut) {
    QString texte;
    if (Reg_GetValue(RacineUtilisateur, CleCodecsAutomation, nom, texte) != 0 || texte.trimmed().isEmpty())
        return defaut;
    return int32_t(Val(texte));
}

class ReglagesMp3Ffmpeg final : public ReglagesMp3Automation {
public:
    // Acts on the shared settings, so it must be called before GoConversion and holds for later
    // MP3 conversions until set again. The last two arguments are ignored.
    void Set(int32_t debitKbps, int32_t frequence, int32_t, int32_t) override {
        Mp3().debit = debitKbps;
        Mp3().frequence = frequence;
    }
};

// The codec's encoder arguments from the values it reads back; empty for a Layer II card file.
QStringList Encodeur(const QString& extension) {
    if (extension == u".wav") {
        const int32_t bits = ValeurCodec(QStringLiteral("DMCWaveBits"), 16);
        // Any other bit depth, 0 included, falls back to 16 bits.
        const QString codec = bits == 8    ? QStringLiteral("pcm_u8")
                              : bits == 24 ? QStringLiteral("pcm_s24le")
                              : bits == 32 ? QStringLiteral("pcm_s32le")
                                           : QStringLiteral("pcm_s16le");
        QStringList a{QStringLiteral("-c:a"), codec};
        // With 0 no rate is passed, and ffmpeg keeps that of the source.
        if (const int32_t f = ValeurCodec(QStringLiteral("DMCWaveFreq"), 0); f > 0)
            a << QStringLiteral("-ar") << QString::number(f);
        const int32_t canaux = ValeurCodec(QStringLiteral("DMCWaveChannels"), 2);
        a << QStringLiteral("-ac") << QString::number(canaux == 1 ? 1 : 2) << QStringLiteral("-f")
          << QStringLiteral("wav");
        return a;
    }
    if (extension == u".mp3") {
        QStringList a{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                      QString::number(Mp3().debit) + QStringLiteral("k")};
        if (Mp3().frequence > 0) a << QStringLiteral("-ar") << QString::number(Mp3().frequence);
        a << QStringLiteral("-f") << QStringLiteral("mp3");
        return a;
    }
    // Layer II: the card's own file unless another bit rate or rate is asked for.
    const int32_t debit = ValeurCodec(QStringLiteral("DMCMP2BitRate"), 256);
    const int32_t frequence = ValeurCodec(QStringLiteral("DMCMP2Freq"), 48000);
    // The empty list is a signal to GoConversion, not an error. The defaults 256 and 48000 end
    // here, while 192, or 256 at 32000, gets explicit mp2 arguments.
    if (debit == 256 && (frequence == 0 || frequence == 44100 || frequence == 48000)) return {};
    QStringList a{QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-b:a"),
                  QString::number(debit) + QStringLiteral("k")};
    if (frequence > 0) a << QStringLiteral("-ar") << QString::number(frequence);
    a << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-f") << QStringLiteral("mp2");
    return a;
}

// Each file added is converted in turn by the one conversion road, waited for.
class ConvertisseurFfmpeg final : public ConvertisseurAutomation {
public:
    // These four settings are accepted without effect: sources are not deleted, and the output
    // goes to the folder given to ToFolder.
    void VolumeNormalize(bool) override {}
    void PreserveTags(bool) override {}
    void DeleteSourceFiles(bool) override {}
    void ConvertToFolder(bool) override {}
    // The folder is later joined to the file name with nothing between, so it must end with its
    // separator.
    void ToFolder(const QString& dossier) override { dossier_ = dossier; }
    void AddFromFile(const QString& fichier) override { fichiers_.push_back(fichier); }
    QString GetCompressions(int index) override {
        static const QStringList Codecs = {QStringLiteral("Mp2"), QStringLiteral("Mp3 (Lame)"),
                                           QStringLiteral("Wave")};
        return index >= 0 && index < Codecs.size() ? Codecs[index] : QString();
    }
    // Runs the whole queue before returning, and a file that fails does not stop the next. Errors
    // of the previous run are dropped first. The four flags are ignored. If the codec is unknown
    // or ffmpeg is not found, it returns early and the files stay queued.
    void GoConversion(const QString& codec, bool, bool, bool, bool) override {
        erreurs_.clear();
        const QString extension = ExtensionCodecAutomation(codec);
        if (extension.isEmpty()) {
            erreurs_ << QStringLiteral("Unknown codec: ") + codec;
            return;
        }
        // The automation form stands on ffmpeg too: the one set, else the one on the PATH.
        const QString reglage = CheminConvertisseurReglage.trimmed();
        const QString programme =
            reglage.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("ffmpeg")) : reglage;
        if (programme.isEmpty()) {
            erreurs_ << QStringLiteral("No ffmpeg");
            return;
        }
        for (const QString& source : fichiers_) {
            DemandeConversion d;
            d.programme = programme;
            d.source = source;
            d.cible = dossier_ + EclateRepFicExt(source).Fichier + extension;
            d.encodeur = Encodeur(extension);
            // No arguments means a card file, which needs only its sampling rate; otherwise an
            // export format is set beside the arguments.
            if (d.encodeur.isEmpty())
                d.frequence = FrequenceConversion(ValeurCodec(QStringLiteral("DMCMP2Freq"), 48000));
            else
                d.exportation = FormatExport{};
            d.appelant = QStringLiteral("dMCScripting.Converter:GoConversion");
            d.fichierErreur = FichierErreurPour(d.cible);
            Conversion c(d);
            // A conversion that does not start is not waited for, but still goes through the
            // success test below and is recorded as an error.
            if (c.Demarre()) c.Attends();
            if (!c.Reussie()) {
                QString texte;
                // The conversion's error file gives the message. It is trimmed before its first
                // line is taken, so leading blank lines do not hide the text; without any text the
                // source is named instead.
                if (const auto natif = CheminNatif(d.fichierErreur)) {
                    QFile f(*natif);
                    if (f.open(QIODevice::ReadOnly)) texte = QString::fromUtf8(f.readAll()).trimmed();
                }
                erreurs_ << (texte.isEmpty() ? QStringLiteral("Conversion failed: ") + source
                                             : texte.section(u'\n', 0, 0));
            }
        }
        // Emptied so that the next run does not convert these files again; the folder is kept.
        fichiers_.clear();
    }
    bool WasConvError() override { return !erreurs_.isEmpty(); }
    void GetConversionError(int index, QString& texte) override {
        texte = index >= 0 && index < erreurs_.size() ? erreurs_[index] : QString();
    }

private:
    QString dossier_;
    std::vector<QString> fichiers_;
    QStringList erreurs_;
};

// Returns the pointer by reference, so that the same function serves to read and to replace it.
FabriqueAutomation*& Installee() {
    static FabriqueAutomation* f = nullptr;
    return f;
}

} // namespace

std::unique_ptr<ConvertisseurAutomation> FabriqueAutomation::CreeConvertisseur() {
    return std::make_unique<ConvertisseurFfmpeg>();
}

std::unique_ptr<ReglagesMp3Automation> FabriqueAutomation::CreeReglagesMp3() {
    return std::make_unique<ReglagesMp3Ffmpeg>();
}

FabriqueAutomation& FabriqueAutomationCourante() {
    static FabriqueAutomation defaut;
    return Installee() ? *Installee() : defaut;
}

// Only the pointer is kept, not ownership: the factory must live until another one or nullptr is
// installed.
void InstalleFabriqueAutomation(FabriqueAutomation* fabrique) {
    Installee() = fabrique;
}

// Mp2 must match in full apart from case, while the others may be part of a longer name such as
// "Mp3 (Lame)". Wave is tested first, so a name holding both words gives ".wav".
QString ExtensionCodecAutomation(const QString& codec) {
    if (codec.compare(QStringLiteral("Mp2"), Qt::CaseInsensitive) == 0) return QStringLiteral(".mp2");
    if (codec.contains(QStringLiteral("wave"), Qt::CaseInsensitive)) return QStringLiteral(".wav");
    if (codec.contains(QStringLiteral("mp3"), Qt::CaseInsensitive)) return QStringLiteral(".mp3");
    return {};
}
