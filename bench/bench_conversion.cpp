// How long the import conversion takes: a 4-minute MP3 converted into the pipe's Layer II card file
// (".mp2", at 44100 Hz) and into a recording's ".s48" (48000 Hz), through the real ffmpeg and the card
// writer, each waited for as the cart loader waits. Printed as "name: value unit"; the program fails
// when one takes more than 5 s.

#include "conversion/convertisseur_son.h"
#include "foundation/log_lignes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A site of its own: "C:\" is <root>/C.
    QTemporaryDir racine;
    qputenv("VELMORA_ROOT", racine.path().toUtf8());
    for (const char* d : {"C/Sons", "C/Local", "C/Log"})
        QDir(racine.path()).mkpath(QString::fromLatin1(d));
    DossierLog = QStringLiteral("C:\\Log\\");
    const QString source = QStringLiteral("C:\\Sons\\Quatre minutes.mp3");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "sine=frequency=997:sample_rate=44100:duration=240", "-ac", "2", "-c:a", "libmp3lame",
                  "-b:a", "192k", racine.filePath(QStringLiteral("C/Sons/Quatre minutes.mp3"))});
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
        std::printf("the 4-minute MP3 could not be made\n");
        return 1;
    }
    bool tout = true;
    const struct {
        const char* nom;
        const char* cible;
        int32_t frequence;
    } cas[] = {{"import_4min_mp3_to_mp2", "C:\\Local\\BNK_00_CRT_00_Quatre minutes.mp2", 44100},
               {"import_4min_mp3_to_s48", "C:\\Local\\REC00001.s48", 48000}};
    for (const auto& c : cas) {
        QElapsedTimer chrono;
        chrono.start();
        const bool reussie = ConvertSon(c.frequence, source, QString::fromLatin1(c.cible), true, false);
        const double secondes = double(chrono.nsecsElapsed()) / 1e9;
        std::printf("%s: %.3f s\n", c.nom, secondes);
        if (!reussie || secondes > 5.0) {
            std::printf("  (target missed%s)\n", reussie ? "" : ": the conversion failed");
            tout = false;
        }
    }
    return tout ? 0 : 1;
}
