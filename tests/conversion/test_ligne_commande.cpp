// The converter's command line as the conversions log it, byte for byte, and the ffmpeg arguments
// that stand for it.

#include "conversion/ligne_commande.h"

#include <gtest/gtest.h>

namespace {

// Checks the text logged for an import or an export, and the ffmpeg arguments, filters and
// measurements that do the same work. The logged line is a fixed prefix, then the numbered
// effects, then the format, and it is mostly compared whole, so a lost space or quote fails. The
// same settings also go a second way: LitEffets turns their texts into numbers, LitAnalyse reads
// trim points and levels from an ffmpeg report, and FiltresFfmpeg joins the two into a filter
// chain. The tests share constants but no changing state, so they can run in any order.
const QString P = QStringLiteral("C:\\Outils\\ffmpeg");
const QString S = QStringLiteral("C:\\Sons\\Jingle.wav");
const QString C = QStringLiteral("D:\\Local\\BNK_03_CRT_05_Jingle.mp2");
const QString E = QStringLiteral("C:\\Log\\BNK_03_CRT_05_Jingle_Err_Convert.Log");
// Prefix shared by the import and export lines. No space follows its last quote, because the
// effect and format strings bring their own leading space.
const QString Debut = QStringLiteral("\"C:\\Outils\\ffmpeg\" -infile=\"C:\\Sons\\Jingle.wav\" "
                                     "-outfile=\"D:\\Local\\BNK_03_CRT_05_Jingle.mp2\" "
                                     "-errorfile=\"C:\\Log\\BNK_03_CRT_05_Jingle_Err_Convert.Log\"");

// Sets the six values the cases vary and fixes the thresholds and levels, so the expected strings
// can hold -45 dB, 250, 6, -3 and 4 as constants. seuilDb includes its unit: the logged line
// repeats it, while LitEffets has to read the number in front of it.
ReglagesConversion Reglages(int cut, int debut, int fin, int silence, int norm, int nature) {
    ReglagesConversion r;
    r.cutActif = cut;
    r.cutDebut = debut;
    r.cutFin = fin;
    r.silence = silence;
    r.normalisationActive = norm;
    r.nature = nature;
    r.seuilDb = QStringLiteral("-45 dB");
    r.seuilDuree = QStringLiteral("250");
    r.valeurMax = QStringLiteral("6");
    r.valeurDesiree = -3;
    r.valeurFixe = 4;
    return r;
}

TEST(LigneCommande, TheImportLineHasTheEffectsNumberedFromOneThenTheLayerTwoFormat) {
    // {qt} is expected literally: quotes nested inside an effect are logged as this marker, not as
    // a quote character.
    const QString trimTout =
        " -dspeffect1=\"Trim Silence= -dbsilence={qt}-45 dB{qt} -threshold={qt}250{qt}\"";
    // The first 19 characters, up to and including "Normalize=", are dropped by norme.mid(19) so
    // that a case can put its -mode before -maxamp. Nature -1 logs no mode and uses the string
    // whole. If the opening text changes, the 19 must change with it.
    const QString norme = "=\"Volume Normalize= -maxamp={qt}6{qt} -desiredb={qt}-3{qt} "
                          "-adapt_wnd={qt}6000{qt} -fixed={qt}4{qt}\"";
    const QString format = " -convert_to=\"mp2\" -s=\"48000\" -b=\"256\" -c=\"2\"";
    // A frequence of 0 still logs 48000. A zero debut or fin adds -nobegin or -noend, and silence
    // 0 adds -digsilence, while 1 and -1 add nothing. The effect number counts active effects, not
    // kinds: normalisation is dspeffect1 alone and dspeffect2 after a trim.
    const struct {
        ReglagesConversion r;
        int32_t frequence;
        QString effets;
    } cas[] = {
        {Reglages(0, 1, 1, 1, 0, 0), 0, ""},
        {Reglages(1, 1, 1, 1, 0, 0), 48000, trimTout},
        {Reglages(1, 0, 0, 0, 0, 0), 48000,
         " -dspeffect1=\"Trim Silence= -nobegin -noend -digsilence -dbsilence={qt}-45 dB{qt} "
         "-threshold={qt}250{qt}\""},
        {Reglages(1, 1, 0, -1, 0, 0), 48000,
         " -dspeffect1=\"Trim Silence= -noend -dbsilence={qt}-45 dB{qt} -threshold={qt}250{qt}\""},
        {Reglages(0, 1, 1, 1, 1, 0), 48000,
         " -dspeffect1=\"Volume Normalize= -mode={qt}peak{qt}" + norme.mid(19)},
        {Reglages(1, 1, 1, 1, 1, 1), 48000,
         trimTout + " -dspeffect2=\"Volume Normalize= -mode={qt}rg{qt}" + norme.mid(19)},
        {Reglages(1, 1, 1, 1, 1, 2), 48000,
         trimTout + " -dspeffect2=\"Volume Normalize= -mode={qt}adapt{qt}" + norme.mid(19)},
        {Reglages(0, 1, 1, 1, 1, 3), 48000,
         " -dspeffect1=\"Volume Normalize= -mode={qt}fixed{qt}" + norme.mid(19)},
        {Reglages(0, 1, 1, 1, 1, -1), 48000, " -dspeffect1" + norme},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LigneCommandeImport(P, S, C, E, c.frequence, c.r), Debut + c.effets + format);
    // A rate other than 48000 must come through unchanged, which the cases above cannot show.
    EXPECT_TRUE(LigneCommandeImport(P, S, C, E, 44100, {}).endsWith(" -s=\"44100\" -b=\"256\" -c=\"2\""));
}

TEST(LigneCommande, EveryExportFormatAndQualityGivesItsRunAndAnUnknownCodeNone) {
    // Codes arrive as text. Empty or non-numeric text counts as 0 and surrounding spaces are
    // ignored, but 1.5 is an unknown code and is not rounded. An unknown quality keeps the
    // format's -convert_to and ends in a space; an unknown format leaves just that space.
    const struct {
        const char* format;
        const char* qualite;
        const char* fin;
    } cas[] = {
        {"", "", " -convert_to=\"wave\" -compression=\"PCM\" -bits=\"8\" -freq=\"44100\""},
        {"0", "7", " -convert_to=\"wave\" -compression=\"PCM\" -bits=\"32\" -freq=\"48000\""},
        {"0", "8", " -convert_to=\"wave\" "},
        {"1", "0", " -convert_to=\"mp3 (Lame)\" -s=\"44100\" -b=\"128\" -c=\"2\""},
        {"5", "0", " -convert_to=\"mp2\" -s=\"44100\" -b=\"128\" -c=\"2\""},
        {"5", "7", " -convert_to=\"mp2\" -s=\"48000\" -b=\"320\" -c=\"2\""},
        {"2", "0", " -convert_to=\"Ogg Vorbis\" -q=\"-0.1\" -b=\"48\" --managed"},
        {"2", "11", " -convert_to=\"Ogg Vorbis\" -q=\"1.0\" -b=\"500\" --managed"},
        {"3", "3", " -convert_to=\"Aiff\" -bits=\"16\" -freq=\"192000\" -channels=\"2\""},
        {"4", "0",
         " -convert_to=\"Windows Media Audio 10\" -codec=\"Windows Media Audio 10 Professional\" "
         "-settings=\"256 kbps, 48 kHz, 2 channel 16 bit CBR\""},
        {"4", "1", " -convert_to=\"Windows Media Audio 10\" "},
        {"7", "0", " "},
        {"1.5", "0", " "},
        {"8", "0", " "},
        {" 1 ", "1.5", " -convert_to=\"mp3 (Lame)\" "},
        {"x", "x", " -convert_to=\"wave\" -compression=\"PCM\" -bits=\"8\" -freq=\"44100\""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LigneCommandeExport(P, S, C, E, LitFormatExport(c.format, c.qualite), {}), Debut + c.fin)
            << c.format << " / " << c.qualite;
    // With effects active, an unknown format still logs them: the line ends with the
    // normalisation's fixed gain of 4, its closing quote and the lone space.
    ReglagesConversion r = Reglages(0, 1, 1, 1, 1, 0);
    EXPECT_TRUE(LigneCommandeExport(P, S, C, E, LitFormatExport("7", "0"), r).endsWith("{qt}4{qt}\" "));
    EXPECT_EQ(ExtensionExport(3), ".aiff");
    EXPECT_EQ(ExtensionExport(6), "");
}

TEST(LigneCommande, TheEffectsReachFfmpegOnlyAsCheckedNumbers) {
    ReglagesConversion r = Reglages(1, 1, 1, 1, 1, 0);
    // "-45 dB" must give -45 although a unit follows the number.
    EffetsFfmpeg e = LitEffets(r);
    EXPECT_TRUE(e.trim);
    EXPECT_EQ(e.seuilDb, -45);
    EXPECT_EQ(e.dureeMs, 250);
    EXPECT_EQ(e.nature, 0);
    EXPECT_EQ(e.maxGainDb, 6);
    EXPECT_TRUE(e.erreurs.isEmpty());

    // Out of range or not a number: that effect is left out, with one error each.
    for (const auto& [seuil, duree] : {std::pair{"10", "100"}, {"-50", "-5"}, {"-50", "90000"}}) {
        // The three pairs fail in turn on a positive level, a negative duration and a duration
        // that is too long. Normalisation stays at nature 0, so one bad effect does not take the
        // other with it.
        r.seuilDb = seuil;
        r.seuilDuree = duree;
        e = LitEffets(r);
        EXPECT_FALSE(e.trim) << seuil << " " << duree;
        EXPECT_EQ(e.nature, 0);
        EXPECT_EQ(e.erreurs.size(), 1);
    }
    // A negative maximum gain drops the normalisation, reported as nature -1.
    r.valeurMax = "-3";
    EXPECT_EQ(LitEffets(r).nature, -1);
    r.nature = 3; // the fixed gain needs no maximum
    EXPECT_EQ(LitEffets(r).nature, 3);

    // Digital silence ignores the dB box.
    r = Reglages(1, 1, 0, 0, 0, 0);
    // With silence at 0 this text would be an error if it were read; the trim stays on with a
    // level below -140 dB instead.
    r.seuilDb = "abc";
    e = LitEffets(r);
    EXPECT_TRUE(e.trim);
    EXPECT_LT(e.seuilDb, -140);
}

TEST(LigneCommande, TheMeasureGivesTheOuterSilencesAndTheCappedGain) {
    EffetsFfmpeg e = LitEffets(Reglages(1, 1, 1, 1, 1, 0));
    // The first silence starts at 0, so its end, 1.002, becomes the start of the sound. The last
    // one starts at 4.001 and has no end line, so it runs to the end of the file and 4.001 becomes
    // the cut. The silence from 2.5 to 3 lies inside the sound and must not move either point.
    const QString rapport = "[silencedetect @ 0x1] silence_start: 0\n"
                            "[silencedetect @ 0x1] silence_end: 1.002 | silence_duration: 1.002\n"
                            "[silencedetect @ 0x1] silence_start: 2.5\n"
                            "[silencedetect @ 0x1] silence_end: 3 | silence_duration: 0.5\n"
                            "[silencedetect @ 0x1] silence_start: 4.001\n"
                            "size=N/A time=00:00:05.00 bitrate=N/A speed= 500x\n"
                            "[Parsed_volumedetect_1 @ 0x2] mean_volume: -21.5 dB\n"
                            "[Parsed_volumedetect_1 @ 0x2] max_volume: -12.0 dB\n";
    const auto m = LitAnalyse(rapport, e);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->debut, 1.002);
    EXPECT_DOUBLE_EQ(m->fin, 4.001);
    EXPECT_DOUBLE_EQ(m->maxDb, -12);
    EXPECT_DOUBLE_EQ(m->moyenDb, -21.5);
    // Peak to -3: 9 dB wanted, 6 allowed.
    EXPECT_DOUBLE_EQ(GainNormalisation(e, *m), 6);
    // atrim keeps the original timestamps, so asetpts brings the kept part back to zero before the
    // gain is applied.
    EXPECT_EQ(FiltresFfmpeg(e, *m), "atrim=start=1.002:end=4.001,asetpts=PTS-STARTPTS,volume=6dB");
    // Without an end trim, fin is -1 rather than a time, even though the report holds a closing
    // silence. Likewise debut is 0 below once the start trim is off.
    e.trimFin = false;
    EXPECT_EQ(LitAnalyse(rapport, e)->fin, -1);
    e.trimDebut = false;
    e.trimFin = true;
    EXPECT_EQ(LitAnalyse(rapport, e)->debut, 0);
    EXPECT_FALSE(LitAnalyse("garbage", e));

    // The levels become linear ratios here: p is 10^(-3/20), about 0.708, from the wanted -3 dB,
    // and m is 10^(6/20), about 1.995, from the maximum gain of 6 dB.
    e = LitEffets(Reglages(0, 0, 0, 0, 1, 2));
    EXPECT_EQ(FiltresFfmpeg(e, {}), "dynaudnorm=f=500:g=13:p=0.7079457844:m=1.995262315");
    e = LitEffets(Reglages(0, 0, 0, 0, 1, 3));
    // The fixed gain comes straight from valeurFixe, so an empty measure is enough.
    EXPECT_EQ(FiltresFfmpeg(e, {}), "volume=4dB");
    EXPECT_EQ(FiltresFfmpeg(LitEffets({}), {}), "");
}

TEST(LigneCommande, TheFfmpegArgumentsReadOnlyLocalFilesAndEncodeEachFormat) {
    // This name looks like a concat: or http: address. The file: prefix makes ffmpeg take the rest
    // as a plain path, and the whitelist, which must come before -i to apply to the input, refuses
    // other protocols. -vn leaves out pictures such as cover art.
    const QStringList a = ArgumentsCommuns("/sons/concat:x|http:y.wav");
    EXPECT_EQ(a, QStringList({"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-protocol_whitelist",
                              "file", "-i", "file:/sons/concat:x|http:y.wav", "-vn"}));
    // The lists are compared in order. WAV takes unsigned samples at 8 bits, and AIFF big-endian
    // ones. For Ogg, code 0 gives a bitrate and the later codes shown give the code less one as
    // -q:a: 1 gives 0, 6 gives 5. An unknown WMA quality keeps codec and container, while an
    // unknown format gives an empty list.
    const struct {
        const char* format;
        const char* qualite;
        QStringList arguments;
    } cas[] = {
        {"0", "2", {"-c:a", "pcm_s24le", "-ar", "44100", "-f", "wav"}},
        {"0", "4", {"-c:a", "pcm_u8", "-ar", "48000", "-f", "wav"}},
        {"1", "5", {"-ar", "48000", "-b:a", "192k", "-ac", "2", "-c:a", "libmp3lame", "-f", "mp3"}},
        {"5", "3", {"-ar", "44100", "-b:a", "320k", "-ac", "2", "-c:a", "mp2", "-f", "mp2"}},
        {"2", "0", {"-c:a", "libvorbis", "-b:a", "48k", "-f", "ogg"}},
        {"2", "1", {"-c:a", "libvorbis", "-q:a", "0", "-f", "ogg"}},
        {"2", "6", {"-c:a", "libvorbis", "-q:a", "5", "-f", "ogg"}},
        {"3", "1", {"-c:a", "pcm_s16be", "-ar", "48000", "-ac", "2", "-f", "aiff"}},
        {"4", "0", {"-c:a", "wmav2", "-b:a", "256k", "-ar", "48000", "-ac", "2", "-f", "asf"}},
        {"4", "3", {"-c:a", "wmav2", "-f", "asf"}},
        {"9", "0", {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ArgumentsEncodeur(LitFormatExport(c.format, c.qualite)), c.arguments)
            << c.format << "/" << c.qualite;
}

} // namespace
