/*
 * Builds the texts and argument lists that launch a sound conversion, and reads back ffmpeg's
 * analysis. There are two dialects: a single quoted command line (LigneCommandeImport,
 * LigneCommandeExport) and ffmpeg argument lists. Both draw on the same quality tables, so a
 * quality code means the same row in either. For ffmpeg, LitEffets first checks the settings,
 * ArgumentsAnalyse asks for a measuring pass, LitAnalyse turns its report into cut points and
 * levels, and FiltresFfmpeg uses these for the filters of the real pass. Nothing here starts a
 * program or touches a file.
 */
#include "conversion/ligne_commande.h"

#include "foundation/vb.h"

#include <QRegularExpression>
#include <array>
#include <cmath>

namespace {

const QString Q = QStringLiteral("\"");
// Stands for a quote inside a value that is itself quoted, where a plain quote would end the outer
// value too early.
const QString Qt_ = QStringLiteral("{qt}");

QString Entre(const QString& nom, const QString& valeur) {
    return nom + Q + valeur + Q;
}

struct QualiteOnde {
    const char* bits;
    const char* frequence;
};
// The row number is the quality code, so reordering rows changes what existing codes mean: code 5
// is 16 bits at 48000. The bits text is also the key of the Codecs map in ArgumentsEncodeur, so a
// new depth needs an entry there.
constexpr std::array<QualiteOnde, 8> TableOnde = {{{"8", "44100"},
                                                   {"16", "44100"},
                                                   {"24", "44100"},
                                                   {"32", "44100"},
                                                   {"8", "48000"},
                                                   {"16", "48000"},
                                                   {"24", "48000"},
                                                   {"32", "48000"}}};
struct QualiteMpeg {
    const char* frequence;
    const char* debit;
};
// Shared by MP3 and Layer II: code 6 is 256 kbps at 48000 for both.
constexpr std::array<QualiteMpeg, 8> TableMpeg = {{{"44100", "128"},
                                                   {"44100", "192"},
                                                   {"44100", "256"},
                                                   {"44100", "320"},
                                                   {"48000", "128"},
                                                   {"48000", "192"},
                                                   {"48000", "256"},
                                                   {"48000", "320"}}};
struct QualiteOgg {
    const char* qualite;
    const char* debit;
};
constexpr std::array<QualiteOgg, 12> TableOgg = {{{"-0.1", "48"},
                                                  {"0.0", "64"},
                                                  {"0.1", "80"},
                                                  {"0.2", "96"},
                                                  {"0.3", "112"},
                                                  {"0.4", "128"},
                                                  {"0.5", "160"},
                                                  {"0.6", "192"},
                                                  {"0.7", "224"},
                                                  {"0.8", "256"},
                                                  {"0.9", "350"},
                                                  {"1.0", "500"}}};
constexpr std::array<const char*, 4> TableAiff = {"44100", "48000", "96000", "192000"};

// Indexed by format code, in the same order as Extensions and the switches on the format. Its size
// is also the limit LitFormatExport sets on a format code, so a new format must be added in all of
// them.
const std::array<QString, 6> Cibles = {QStringLiteral("wave"),
                                       QStringLiteral("mp3 (Lame)"),
                                       QStringLiteral("Ogg Vorbis"),
                                       QStringLiteral("Aiff"),
                                       QStringLiteral("Windows Media Audio 10"),
                                       QStringLiteral("mp2")};

int TailleTable(int format) {
    switch (format) {
    case 0:
        return int(TableOnde.size());
    case 1:
    case 5:
        return int(TableMpeg.size());
    case 2:
        return int(TableOgg.size());
    case 3:
        return int(TableAiff.size());
    case 4:
        // WMA has a single fixed setting, so 0 is its one valid quality code.
        return 1;
    default:
        return 0;
    }
}

// The row a code selects: its leading number when it is a whole row number of the table.
int Rangee(const QString& code, int taille) {
    const double v = Val(code);
    // A fraction or a number past the table is refused, not rounded or clamped: with 4 rows, "3"
    // gives 3, while "4" and "1.5" give -1.
    if (v != std::floor(v) || v < 0 || v >= taille) return -1;
    return int(v);
}

// Without a quality, no options are given. The rows are indexed without a further check, so f must
// come from LitFormatExport, which has bounded the quality by the format's own table.
QString OptionsFormat(const FormatExport& f) {
    if (f.qualite < 0) return {};
    const size_t q = size_t(f.qualite);
    switch (f.format) {
    case 0:
        return Entre(QStringLiteral("-compression="), QStringLiteral("PCM")) +
               Entre(QStringLiteral(" -bits="), QLatin1String(TableOnde[q].bits)) +
               Entre(QStringLiteral(" -freq="), QLatin1String(TableOnde[q].frequence));
    case 1:
    case 5:
        return Entre(QStringLiteral("-s="), QLatin1String(TableMpeg[q].frequence)) +
               Entre(QStringLiteral(" -b="), QLatin1String(TableMpeg[q].debit)) +
               Entre(QStringLiteral(" -c="), QStringLiteral("2"));
    case 2:
        return Entre(QStringLiteral("-q="), QLatin1String(TableOgg[q].qualite)) +
               Entre(QStringLiteral(" -b="), QLatin1String(TableOgg[q].debit)) + QStringLiteral(" --managed");
    case 3:
        return Entre(QStringLiteral("-bits="), QStringLiteral("16")) +
               Entre(QStringLiteral(" -freq="), QLatin1String(TableAiff[q])) +
               Entre(QStringLiteral(" -channels="), QStringLiteral("2"));
    case 4:
        return Entre(QStringLiteral("-codec="), QStringLiteral("Windows Media Audio 10 Professional")) +
               Entre(QStringLiteral(" -settings="), QStringLiteral("256 kbps, 48 kHz, 2 channel 16 bit CBR"));
    default:
        return {};
    }
}

QString Debut(const QString& programme, const QString& source, const QString& cible, const QString& erreur) {
    return Q + programme + Q + QStringLiteral(" ") + Entre(QStringLiteral("-infile="), source) +
           Entre(QStringLiteral(" -outfile="), cible) + Entre(QStringLiteral(" -errorfile="), erreur);
}

QString Nombre(double v) {
    // QString::number writes a decimal point whatever the system's locale. A decimal comma would
    // be read as a separator between ffmpeg filters.
    return QString::number(v, 'g', 10);
}

// A number box read as the settings page's text: its leading number, within its range.
bool DansLimites(const QString& texte, double min, double max, double& valeur, const QString& nom,
                 QStringList& erreurs) {
    // valeur is written even when it is then refused, so a caller must go by the result and not by
    // the value.
    valeur = Val(texte);
    if (std::isfinite(valeur) && valeur >= min && valeur <= max) return true;
    erreurs << QStringLiteral("%1 \"%2\" out of %3 to %4").arg(nom, texte, Nombre(min), Nombre(max));
    return false;
}

// Returns the first match's number, or the last one's when dernier is set. trouve tells a real 0
// from no match.
double Lit(const QRegularExpression& motif, const QString& texte, bool dernier, bool& trouve) {
    trouve = false;
    double v = 0;
    auto it = motif.globalMatch(texte);
    while (it.hasNext()) {
        const auto m = it.next();
        v = m.captured(1).toDouble(&trouve);
        if (!dernier) break;
    }
    return v;
}

} // namespace

// Each effect brings its own leading space, so the result can follow the file arguments directly
// and is empty when no effect is on. Numbers are given as effects are added: with both on, the
// trim is 1 and the normalisation 2; the normalisation alone is 1.
QString TexteEffets(const ReglagesConversion& r) {
    QString run;
    int numero = 0;
    if (r.cutActif == 1) {
        QString t = QStringLiteral("-dspeffect%1=").arg(++numero) + Q + QStringLiteral("Trim Silence=");
        if (r.cutDebut == 0) t += QStringLiteral(" -nobegin");
        if (r.cutFin == 0) t += QStringLiteral(" -noend");
        if (r.silence == 0) t += QStringLiteral(" -digsilence");
        t += QStringLiteral(" -dbsilence=") + Qt_ + r.seuilDb + Qt_ + QStringLiteral(" -threshold=") + Qt_ +
             r.seuilDuree + Qt_ + Q;
        run += QStringLiteral(" ") + t;
    }
    if (r.normalisationActive == 1) {
        static const std::array<const char*, 4> Modes = {"peak", "rg", "adapt", "fixed"};
        QString t = QStringLiteral("-dspeffect%1=").arg(++numero) + Q + QStringLiteral("Volume Normalize=");
        // A nature outside the table leaves the mode out, and the other values are still written.
        if (r.nature >= 0 && r.nature < 4)
            t += QStringLiteral(" -mode=") + Qt_ + QLatin1String(Modes[size_t(r.nature)]) + Qt_;
        t += QStringLiteral(" -maxamp=") + Qt_ + r.valeurMax + Qt_ + QStringLiteral(" -desiredb=") + Qt_ +
             QString::number(r.valeurDesiree) + Qt_ + QStringLiteral(" -adapt_wnd=") + Qt_ +
             QStringLiteral("6000") + Qt_ + QStringLiteral(" -fixed=") + Qt_ + QString::number(r.valeurFixe) +
             Qt_ + Q;
        run += QStringLiteral(" ") + t;
    }
    return run;
}

QString LigneCommandeImport(const QString& programme, const QString& source, const QString& cible,
                            const QString& fichierErreur, int32_t frequence, const ReglagesConversion& r) {
    // A frequency of 0 means none was asked for and gives 48000. The target is otherwise fixed:
    // Layer II, 256 kbps, 2 channels.
    const int32_t f = frequence == 0 ? 48000 : frequence;
    return Debut(programme, source, cible, fichierErreur) + TexteEffets(r) +
           Entre(QStringLiteral(" -convert_to="), QStringLiteral("mp2")) + QStringLiteral(" ") +
           Entre(QStringLiteral("-s="), QString::number(f)) +
           Entre(QStringLiteral(" -b="), QStringLiteral("256")) +
           Entre(QStringLiteral(" -c="), QStringLiteral("2"));
}

FormatExport LitFormatExport(const QString& formatTexte, const QString& qualiteTexte) {
    FormatExport f;
    f.format = Rangee(formatTexte, int(Cibles.size()));
    // The format is read first because it decides how many qualities are valid. Format "3" with
    // quality "5" keeps format 3 but gives quality -1, as the AIFF table has 4 rows; the encoder
    // is then left to its defaults.
    if (f.format >= 0) f.qualite = Rangee(qualiteTexte, TailleTable(f.format));
    return f;
}

QString ExtensionExport(int format) {
    static const std::array<const char*, 6> Extensions = {".wav", ".mp3", ".ogg", ".aiff", ".wma", ".mp2"};
    // The empty result is what ExportSon relies on to refuse an unknown format code.
    if (format < 0 || format >= int(Extensions.size())) return {};
    return QLatin1String(Extensions[size_t(format)]);
}

QString LigneCommandeExport(const QString& programme, const QString& source, const QString& cible,
                            const QString& fichierErreur, const FormatExport& f,
                            const ReglagesConversion& r) {
    QString run = TexteEffets(r);
    if (f.format >= 0) run += Entre(QStringLiteral(" -convert_to="), Cibles[size_t(f.format)]);
    run += QStringLiteral(" ") + OptionsFormat(f);
    return Debut(programme, source, cible, fichierErreur) + run;
}

EffetsFfmpeg LitEffets(const ReglagesConversion& r) {
    EffetsFfmpeg e;
    // With neither end to be cut the trim is pointless, so its boxes are not read and cannot
    // report an error.
    if (r.cutActif == 1 && (r.cutDebut == 1 || r.cutFin == 1)) {
        bool bon =
            DansLimites(r.seuilDuree, 0, 60000, e.dureeMs, QStringLiteral("Trim duration (ms)"), e.erreurs);
        if (r.silence == 0) {
            // Digital silence: only samples at zero, below the least step of a 24-bit sound.
            e.seuilDb = -150;
        } else {
            // The call stands before "&& bon" on purpose: the other way round, a bad duration
            // would skip it and the threshold's own error would go unreported.
            bon = DansLimites(r.seuilDb, -150, 0, e.seuilDb, QStringLiteral("Trim threshold (dB)"),
                              e.erreurs) &&
                  bon;
        }
        e.trim = bon;
        e.trimDebut = r.cutDebut == 1;
        e.trimFin = r.cutFin == 1;
    }
    if (r.normalisationActive == 1 && r.nature >= 0 && r.nature <= 3) {
        bool bon = true;
        // The fixed gain does not use the maximum, so a bad value in that box must not block it.
        if (r.nature != 3)
            bon =
                DansLimites(r.valeurMax, 0, 60, e.maxGainDb, QStringLiteral("Maximum gain (dB)"), e.erreurs);
        if (bon) e.nature = r.nature;
        // Clamped without an error, unlike the boxes above: a desired level of 3 becomes 0 and a
        // fixed gain of -20 becomes -12.
        e.desireDb = std::clamp(r.valeurDesiree, -40, 0);
        e.fixeDb = std::clamp(r.valeurFixe, -12, 12);
    }
    return e;
}

// -nostdin keeps ffmpeg from waiting on the console, and -y from asking before it overwrites the
// output. The whitelist stops an input from pulling in anything but files, and the "file:" prefix
// keeps a name with a colon or a leading dash from being read as a protocol or an option. -vn
// drops embedded pictures. ArgumentsAnalyse looks up the "error" item and needs it to be here.
QStringList ArgumentsCommuns(const QString& natifSource) {
    return {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
            QStringLiteral("error"),    QStringLiteral("-y"),           QStringLiteral("-protocol_whitelist"),
            QStringLiteral("file"),     QStringLiteral("-i"),           QStringLiteral("file:") + natifSource,
            QStringLiteral("-vn")};
}

// Decodes the whole sound into ffmpeg's null output, so the report is the only result. The trim
// duration goes from milliseconds to seconds: 250 becomes duration=0.25.
QStringList ArgumentsAnalyse(const QString& natifSource, const EffetsFfmpeg& e) {
    QStringList a = ArgumentsCommuns(natifSource);
    // The report is read from the info lines of the two detectors only.
    a[a.indexOf(QStringLiteral("error"))] = QStringLiteral("info");
    QStringList filtres;
    if (e.trim)
        filtres << QStringLiteral("silencedetect=noise=%1dB:duration=%2")
                       .arg(Nombre(e.seuilDb), Nombre(e.dureeMs / 1000));
    filtres << QStringLiteral("volumedetect");
    a << QStringLiteral("-af") << filtres.join(u',') << QStringLiteral("-f") << QStringLiteral("null")
      << QStringLiteral("-");
    return a;
}

// Gives nothing when the report holds no peak level, which tells a failed analysis from a measured
// sound. Cut points are in seconds. The trim needs the report of an analysis made with the same
// effects, since silences are listed only when e.trim was set.
std::optional<MesureSon> LitAnalyse(const QString& rapport, const EffetsFfmpeg& e) {
    MesureSon m;
    bool trouve = false;
    m.maxDb =
        Lit(QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+|-inf) dB")), rapport, false, trouve);
    if (!trouve) {
        // A sound of nothing but zeros reports no finite level.
        if (!rapport.contains(QStringLiteral("max_volume: -inf"))) return std::nullopt;
        m.maxDb = -150;
    }
    m.moyenDb =
        Lit(QRegularExpression(QStringLiteral("mean_volume: (-?[0-9.]+) dB")), rapport, false, trouve);
    // Without a readable mean, the peak stands in for it.
    if (!trouve) m.moyenDb = m.maxDb;
    if (!e.trim) return m;
    // The silences found, in order: a silence at 0 is the leading one; one that has no end, or whose
    // end is the end of the stream (the last reported), the trailing one. Pauses inside stay.
    static const QRegularExpression debutSilence(QStringLiteral("silence_start: (-?[0-9.]+)"));
    static const QRegularExpression finSilence(QStringLiteral("silence_end: (-?[0-9.]+)"));
    static const QRegularExpression duree(QStringLiteral("time=([0-9]+):([0-9]+):([0-9.]+)"));
    QList<double> debuts, fins;
    for (auto it = debutSilence.globalMatch(rapport); it.hasNext();)
        debuts << it.next().captured(1).toDouble();
    for (auto it = finSilence.globalMatch(rapport); it.hasNext();)
        fins << it.next().captured(1).toDouble();
    double total = -1;
    // The progress time is reported repeatedly, so the last one read is kept as the length:
    // time=00:03:25.50 gives 3 * 60 + 25.5 = 205.5. If none is found, total stays -1 and a silence
    // that has an end is never taken for the trailing one.
    for (auto it = duree.globalMatch(rapport); it.hasNext();) {
        const auto c = it.next();
        total = c.captured(1).toDouble() * 3600 + c.captured(2).toDouble() * 60 + c.captured(3).toDouble();
    }
    if (debuts.isEmpty()) return m;
    if (e.trimDebut && debuts.first() <= 0.001 && !fins.isEmpty()) m.debut = fins.first();
    if (e.trimFin) {
        const double dernier = debuts.last();
        // More starts than ends means the last silence was still running when the sound stopped.
        // Otherwise its end must lie within 0.05 s of the length: for a 60 s sound, a silence from
        // 58.5 to 60 is trailing, and one from 30 to 32 is a pause.
        const bool ouvert = fins.size() < debuts.size();
        const bool jusquAuBout = !ouvert && total > 0 && fins.last() >= total - 0.05;
        // Starting past m.debut keeps one silence from being cut as both leading and trailing, and
        // the end from falling before the start.
        if ((ouvert || jusquAuBout) && dernier > m.debut) m.fin = dernier;
    }
    return m;
}

// Peak and mean modes raise or lower the measured level to the desired one. The maximum limits
// only the increase: for a desired -1 and a peak of -6.5 the gain is 5.5, or 3 if the maximum is
// 3. The adaptive mode gets 0 because FiltresFfmpeg gives it a filter of its own.
double GainNormalisation(const EffetsFfmpeg& e, const MesureSon& m) {
    switch (e.nature) {
    case 0:
        return std::min(e.desireDb - m.maxDb, e.maxGainDb);
    case 1:
        return std::min(e.desireDb - m.moyenDb, e.maxGainDb);
    case 3:
        return e.fixeDb;
    default:
        return 0;
    }
}

// Builds the chain for the real pass, the cut before the gain, for instance
// "atrim=start=1.2:end=58.5,asetpts=PTS-STARTPTS,volume=3dB". It is empty when there is nothing to
// do.
QString FiltresFfmpeg(const EffetsFfmpeg& e, const MesureSon& m) {
    QStringList f;
    if (e.trim && (m.debut > 0 || m.fin >= 0)) {
        QString t = QStringLiteral("atrim=start=") + Nombre(m.debut);
        if (m.fin >= 0) t += QStringLiteral(":end=") + Nombre(m.fin);
        // atrim keeps the original timestamps, so they are reset for the kept part to begin at
        // zero.
        f << t << QStringLiteral("asetpts=PTS-STARTPTS");
    }
    switch (e.nature) {
    case 0:
    case 1:
    case 3:
        f << QStringLiteral("volume=%1dB").arg(Nombre(GainNormalisation(e, m)));
        break;
    case 2:
        // Adaptive: frames of 500 ms smoothed over 13 of them (some 6000 ms), up to the desired peak,
        // never above the maximum gain.
        f << QStringLiteral("dynaudnorm=f=500:g=13:p=%1:m=%2")
                 .arg(Nombre(std::pow(10.0, e.desireDb / 20)),
                      Nombre(std::max(1.0, std::pow(10.0, e.maxGainDb / 20))));
        break;
    default:
        break;
    }
    return f.join(u',');
}

// The container is always named with -f, so it does not depend on the target's extension. Without
// a quality only codec and container are set. Format 1 with quality 2 gives 44100, 256k and 2
// channels with libmp3lame.
QStringList ArgumentsEncodeur(const FormatExport& f) {
    const bool q = f.qualite >= 0;
    const size_t i = size_t(std::max(f.qualite, 0));
    switch (f.format) {
    case 0: {
        // Wave samples of 8 bits are unsigned, while the deeper ones are signed and little-endian;
        // AIFF below uses big-endian samples.
        static const QMap<QString, QString> Codecs = {
            {"8", "pcm_u8"}, {"16", "pcm_s16le"}, {"24", "pcm_s24le"}, {"32", "pcm_s32le"}};
        if (!q) return {"-c:a", "pcm_s16le", "-f", "wav"};
        return {"-c:a", Codecs.value(QLatin1String(TableOnde[i].bits)),
                "-ar",  QLatin1String(TableOnde[i].frequence),
                "-f",   "wav"};
    }
    case 1:
    case 5: {
        const QStringList codec = f.format == 1 ? QStringList{"-c:a", "libmp3lame", "-f", "mp3"}
                                                : QStringList{"-c:a", "mp2", "-f", "mp2"};
        if (!q) return codec;
        return QStringList{"-ar",  QLatin1String(TableMpeg[i].frequence),
                           "-b:a", QLatin1String(TableMpeg[i].debit) + QStringLiteral("k"),
                           "-ac",  "2"} +
               codec;
    }
    case 2: {
        if (!q) return {"-c:a", "libvorbis", "-f", "ogg"};
        // ffmpeg's quality runs ten times the table's scale, from 0: a negative one is taken as none
        // and the encoder's default comes out. The quality below 0 is reached through the table's bit
        // rate, which the encoder manages down to its lowest.
        const double qualite = QString::fromLatin1(TableOgg[i].qualite).toDouble() * 10;
        if (qualite < 0)
            return {"-c:a", "libvorbis", "-b:a", QLatin1String(TableOgg[i].debit) + QStringLiteral("k"),
                    "-f",   "ogg"};
        return {"-c:a", "libvorbis", "-q:a", Nombre(qualite), "-f", "ogg"};
    }
    case 3:
        if (!q) return {"-c:a", "pcm_s16be", "-f", "aiff"};
        return {"-c:a", "pcm_s16be", "-ar", QLatin1String(TableAiff[i]), "-ac", "2", "-f", "aiff"};
    case 4:
        // No encoder of the Professional codec here: WMA version 2 at the same rate and channels.
        if (!q) return {"-c:a", "wmav2", "-f", "asf"};
        return {"-c:a", "wmav2", "-b:a", "256k", "-ar", "48000", "-ac", "2", "-f", "asf"};
    default:
        return {};
    }
}
