// The record pipe on the null input paced by the test's clock: when a file begins and ends (start
// conditions, the level's threshold, the pause), what the overwrite modes keep of the old file (its own
// frames or samples, decoded and compared), and the formats ffprobe reads back.

#include "carte_test.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kTaux = 48000;

// Silence with tone bursts [from, to) in seconds.
std::shared_ptr<const std::vector<float>> Salves(double secondes,
                                                 std::initializer_list<std::pair<double, double>> salves) {
    auto s = std::make_shared<std::vector<float>>(size_t(2 * secondes * kTaux), 0.0f);
    for (const auto& [de, a] : salves) {
        const auto salve = sons_test::Salve(secondes, de, a - de);
        for (size_t i = 0; i < s->size(); ++i)
            (*s)[i] += salve.samples[i];
    }
    return s;
}

// The first frame of a stretch whose level rises above 0.05, -1 when none.
int64_t PremierSon(const std::vector<float>& s, int64_t depuis = 0) {
    for (auto i = size_t(2 * depuis); i < s.size(); ++i)
        if (std::fabs(s[i]) > 0.05f) return int64_t(i / 2);
    return -1;
}

QJsonObject Flux(const QString& f) {
    const QJsonObject o = QJsonDocument::fromJson(sons_test::Ffprobe(f)).object();
    return o.value(QStringLiteral("streams")).toArray().at(0).toObject();
}

QByteArray Octets(const QString& f) {
    QFile fichier(f);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

// The largest difference between two decoded sounds over frames [de, a).
float Ecart(const std::vector<float>& x, const std::vector<float>& y, int64_t de, int64_t a) {
    float e = 0.0f;
    for (auto i = size_t(2 * de); i < size_t(2 * a) && i < x.size() && i < y.size(); ++i)
        e = std::max(e, std::fabs(x[i] - y[i]));
    return e;
}

class ModesEnregistrement : public CarteTest {
protected:
    // Starts the engine with the null input giving `entree`, and a record pipe.
    void Entree(std::shared_ptr<const std::vector<float>> entree) {
        soundcard::CardProfile profil = soundcard::defaultCardProfile();
        profil.inputDevice = QStringLiteral("Null input (test tone)");
        Demarre(profil, std::move(entree));
        carte->setRecordTimerEnabled(false);
        in = PipeEntree();
    }
    // The card's own file (64) or a 16-bit WAV (16) at 48 kHz.
    void Format(int16_t compression) {
        ASSERT_NE(carte->TOOLStreamSetRecordFormatEx(in, 1, 0, compression, compression == 64 ? 0 : 1,
                                                     compression == 64 ? 2 : 1, 256, 1, 0, kTaux, 24576, 0),
                  0);
    }
    // Lets this much of the input through, 100 ms at a time.
    void Passe(double secondes) {
        for (int i = 0; i < int(std::lround(secondes * 10)); ++i) {
            horloge.advanceMs(100);
            carte->pumpRecording();
        }
    }
    int16_t StatutEntree(int32_t masque = 1) {
        int16_t s = -1;
        EXPECT_NE(carte->TOOLStreamGetStatus(in, 1, masque, s), 0);
        return s;
    }
    int32_t PositionEntree() {
        int32_t p = -1, r = 0, u = 0;
        std::array<char, soundcard::CardTools::kFileNameSize> nom{};
        EXPECT_NE(carte->TOOLStreamGetInfo(in, 1, 1, p, r, nom, u), 0);
        return p;
    }
    int32_t in = 0;
};

// ---- Threshold start and stop ------------------------------------------------------------------------

TEST_F(ModesEnregistrement, LeSeuilOuvreEtFermeLeFichierSelonLeNiveauEtSesDurees) {
    // A 0.2 s click at 1 s, a tone from 2 to 4 s, a tone from 5.5 to 6.5 s.
    struct Cas {
        int32_t dureeDebut, dureeFin;
        double debut, fin; // the stretch of the input that the file holds, in seconds
    };
    const Cas cas[] = {{0, 500, 1.0, 1.7}, {500, 500, 2.0, 4.5}, {500, 2000, 2.0, 8.5}};
    for (const Cas& c : cas) {
        Entree(Salves(10, {{1.0, 1.2}, {2.0, 4.0}, {5.5, 6.5}}));
        Format(16);
        const QString f = dossier.filePath(QStringLiteral("seuil.wav"));
        ASSERT_NE(carte->TOOLRecordFileOnThreshold(in, 1, f, 1, 1, 0, 0, c.dureeDebut + 2000, -50.0f,
                                                   c.dureeDebut, c.dureeFin + 2000, -50.0f, c.dureeFin),
                  0);
        ASSERT_NE(carte->TOOLPipeStart(0, in), 0);
        ASSERT_NE(carte->TOOLStreamStart(0, in, 1), 0);
        Passe(0.5);
        EXPECT_EQ(StatutEntree(), 2) << "waiting for the level";
        EXPECT_EQ(PositionEntree(), 0);
        const double depart = c.debut + c.dureeDebut / 1000.0 + 0.1;
        Passe(depart - 0.5);
        EXPECT_EQ(StatutEntree(), 3) << c.dureeDebut;
        Passe(9.4 - depart);
        EXPECT_EQ(StatutEntree(), 1) << "ended by the quiet, the pipe still running";
        EXPECT_NEAR(PositionEntree(), (c.fin - c.debut) * 1000, 10.5);
        ASSERT_NE(carte->TOOLPipeStop(0, in), 0);

        const auto lu = sons_test::DecodeFfmpeg(f).samples;
        EXPECT_NEAR(double(lu.size()) / 2 / kTaux, c.fin - c.debut, 0.0105)
            << c.dureeDebut << "/" << c.dureeFin;
        EXPECT_LE(PremierSon(lu), 2) << "the file begins where the level rose";
        if (c.fin > 8) {
            // The pause shorter than the end duration is kept, and the second tone after it.
            EXPECT_NEAR(double(PremierSon(lu, Trames(2100))) / kTaux, 3.5, 0.002);
        }
    }
}

// ---- Start conditions ------------------------------------------------------------------------------------

TEST_F(ModesEnregistrement, LaConditionDeDepartDitQuandLeFichierCommence) {
    // The pipe runs 0.5 s before the stream's start, then 0.5 s.
    struct Cas {
        int16_t condition;
        double duree;
    };
    for (const Cas& c : {Cas{0, 1.0}, Cas{1, 0.5}, Cas{2, 1.0}}) {
        Entree({});
        Format(16);
        const QString f = dossier.filePath(QStringLiteral("depart.wav"));
        ASSERT_NE(carte->TOOLRecordFile(in, 1, f, 1, c.condition, 0, 0), 0);
        EXPECT_EQ(StatutEntree(), 2);
        ASSERT_NE(carte->TOOLPipeStart(0, in), 0);
        Passe(0.5);
        EXPECT_EQ(StatutEntree(), c.condition == 1 ? 2 : 3) << c.condition;
        ASSERT_NE(carte->TOOLStreamStart(0, in, 1), 0);
        Passe(0.5);
        EXPECT_EQ(PositionEntree(), int32_t(c.duree * 1000)) << c.condition;
        ASSERT_NE(carte->TOOLPipeStop(0, in), 0);
        EXPECT_NEAR(double(sons_test::DecodeFfmpeg(f).samples.size()) / 2 / kTaux, c.duree, 0.001);
    }
}

TEST_F(ModesEnregistrement, DesLaFinDeLEnregistrementEnCoursLeSuivantPrendLaSuite) {
    Entree({});
    Format(16);
    const QString premier = dossier.filePath(QStringLiteral("premier.wav"));
    const QString suivant = dossier.filePath(QStringLiteral("suivant.wav"));
    ASSERT_NE(carte->TOOLRecordFile(in, 1, premier, 1, 1, 0, 0), 0);
    ASSERT_NE(carte->TOOLRecordFile(in, 2, suivant, 1, 2, 0, 0), 0);
    ASSERT_NE(carte->TOOLPipeStart(0, in), 0);
    ASSERT_NE(carte->TOOLStreamStart(0, in, 1), 0);
    Passe(0.4);
    EXPECT_EQ(StatutEntree(2), 2) << "waits for the recording under way";
    ASSERT_NE(carte->TOOLStreamStop(0, in, 1, 0), 0);
    Passe(0.6);
    EXPECT_EQ(StatutEntree(2), 3);
    ASSERT_NE(carte->TOOLPipeStop(0, in), 0);
    EXPECT_NEAR(double(sons_test::DecodeFfmpeg(premier).samples.size()) / 2 / kTaux, 0.4, 0.001);
    EXPECT_NEAR(double(sons_test::DecodeFfmpeg(suivant).samples.size()) / 2 / kTaux, 0.6, 0.001);
}

// ---- Pause, status and position ------------------------------------------------------------------------

TEST_F(ModesEnregistrement, LaPauseDuPipeSuspendLeFichierEtSaPosition) {
    Entree({});
    Format(64);
    const QString f = dossier.filePath(QStringLiteral("pause.s48"));
    ASSERT_NE(carte->TOOLRecordFile(in, 1, f, 1, 1, 0, 0), 0);
    ASSERT_NE(carte->TOOLPipeStart(0, in), 0);
    ASSERT_NE(carte->TOOLStreamStart(0, in, 1), 0);
    Passe(0.6);
    EXPECT_EQ(StatutEntree(), 3);
    EXPECT_EQ(PositionEntree(), 600);
    ASSERT_NE(carte->TOOLPipePause(0, in, 1), 0);
    Passe(0.5);
    EXPECT_EQ(StatutEntree(), 5);
    EXPECT_EQ(PositionEntree(), 600);
    ASSERT_NE(carte->TOOLPipePause(0, in, 0), 0);
    Passe(0.6);
    EXPECT_EQ(StatutEntree(), 3);
    EXPECT_EQ(PositionEntree(), 1200);
    ASSERT_NE(carte->TOOLPipeStop(0, in), 0);
    EXPECT_EQ(StatutEntree(), 1);
    // Whole frames of 24 ms: 1.2 s and the last one completed with silence.
    EXPECT_NEAR(double(sons_test::DecodeFfmpeg(f).samples.size()) / 2 / kTaux, 1.2, 0.001);
}

// ---- Overwrite modes -----------------------------------------------------------------------------------

struct ModeEcrasement {
    int16_t mode;
    int32_t debut, fin;
};

class ModesEcrasement : public ModesEnregistrement, public ::testing::WithParamInterface<int16_t> {
protected:
    // Records `secondes` of the input into `f` with the mode given.
    void Enregistre(const QString& f, const ModeEcrasement& m, double secondes) {
        Format(GetParam());
        ASSERT_NE(carte->TOOLRecordFile(in, 1, f, m.mode, 1, m.debut, m.fin), 0) << m.mode;
        ASSERT_NE(carte->TOOLPipeStart(0, in), 0);
        ASSERT_NE(carte->TOOLStreamStart(0, in, 1), 0);
        Passe(secondes);
        ASSERT_NE(carte->TOOLPipeStop(0, in), 0);
    }
};

TEST_P(ModesEcrasement, LesModesGardentLAncienSonTelQuel) {
    const bool mpeg = GetParam() == 64;
    // MPEG: positions fall on whole frames of 1152 samples (24 ms); WAV: on samples.
    auto borne = [&](int32_t ms) { return mpeg ? int64_t(std::llround(ms / 24.0)) * 1152 : Trames(ms); };
    // The old sound: 1 s of the null input's tone; the new one 1 s of a 440 Hz tone.
    Entree({});
    const QString original = dossier.filePath(QStringLiteral("original"));
    Enregistre(original, {1, 0, 0}, 1.0);
    const auto ancien = sons_test::DecodeFfmpeg(original).samples;
    const int64_t n = int64_t(ancien.size() / 2);
    const auto nouveau = std::make_shared<std::vector<float>>(sons_test::Sinus(440, 2.0, 0.3).samples);
    const struct {
        ModeEcrasement m;
        int64_t tete, remplace, reprise; // frames of the old kept before, replaced, and where it resumes
    } cas[] = {{{1, 0, 0}, 0, 0, -1},
               {{2, 0, 0}, n, 0, -1},
               {{3, 200, 600}, borne(200), borne(600) - borne(200), borne(600)},
               {{4, 500, 0}, borne(500), 0, -1}};
    for (const auto& c : cas) {
        const QString f = dossier.filePath(QStringLiteral("mode%1").arg(c.m.mode));
        ASSERT_TRUE(QFile::copy(original, f));
        Entree(nouveau);
        Enregistre(f, c.m, 1.0);
        const auto lu = sons_test::DecodeFfmpeg(f).samples;
        const int64_t nouveaux = c.remplace > 0 ? c.remplace : (mpeg ? 42 * 1152 : Trames(1000));
        const int64_t attendu = c.tete + nouveaux + (c.reprise >= 0 ? n - c.reprise : 0);
        EXPECT_EQ(int64_t(lu.size() / 2), attendu) << c.m.mode;
        EXPECT_EQ(Ecart(lu, ancien, 0, c.tete), 0.0f) << "the old sound before, untouched: " << c.m.mode;
        EXPECT_NEAR(
            sons_test::Frequence(lu, 2, kTaux, c.tete + 1152, std::min<int64_t>(nouveaux - 2304, 9600)),
            440.0, 3.0)
            << c.m.mode;
        if (c.reprise >= 0) {
            // The old frames or samples after the end position, byte for byte at the file's end; decoded,
            // the same sound (the MPEG decoder's rounding carries a state from frame to frame: one step
            // of 16 bits at most).
            const int64_t octets = mpeg ? (n - c.reprise) / 1152 * 768 : (n - c.reprise) * 4;
            EXPECT_EQ(Octets(f).right(qsizetype(octets)), Octets(original).right(qsizetype(octets)));
            const int64_t apres = c.tete + nouveaux + 1152;
            float e = 0.0f;
            for (int64_t i = 0; i < n - c.reprise - 1152; ++i)
                e = std::max(
                    e, std::fabs(lu[size_t(2 * (apres + i))] - ancien[size_t(2 * (c.reprise + 1152 + i))]));
            EXPECT_LE(e, 1.0f / 32768) << "the old sound after, untouched";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fichiers, ModesEcrasement, ::testing::Values(int16_t(64), int16_t(16)),
                         [](const auto& info) { return info.param == 64 ? "Carte" : "Wav"; });

TEST_F(ModesEnregistrement, UnFichierCodeAutrementEstGardeParDecodage) {
    // A WAV to which the card's own file is appended: decoded and encoded again, with a line saying so.
    Entree({});
    const QString f = dossier.filePath(QStringLiteral("autre.s48"));
    ASSERT_TRUE(sons_test::EcritWav16(f, sons_test::Sinus(440, 0.5, 0.3)));
    QStringList journal;
    carte->setLog([&journal](const QString& t) { journal << t; });
    Format(64);
    ASSERT_NE(carte->TOOLRecordFile(in, 1, f, 2, 1, 0, 0), 0);
    ASSERT_NE(carte->TOOLPipeStart(0, in), 0);
    ASSERT_NE(carte->TOOLStreamStart(0, in, 1), 0);
    Passe(0.5);
    ASSERT_NE(carte->TOOLPipeStop(0, in), 0);
    EXPECT_EQ(Flux(f).value("codec_name").toString(), "mp2");
    EXPECT_NEAR(double(sons_test::DecodeFfmpeg(f).samples.size()) / 2 / kTaux, 1.0, 0.03);
    EXPECT_EQ(journal.filter(QStringLiteral("encoded again")).size(), 1);
}

TEST_F(ModesEnregistrement, UnMp3SeProlongeDeSesPropresTrames) {
    const QString f = dossier.filePath(QStringLiteral("suite.mp3"));
    auto enregistre = [&](int16_t mode) {
        ASSERT_NE(carte->TOOLStreamSetRecordFormatEx(in, 1, 0, 1, 0, 3, 192, 0, 0, kTaux, 24576, 0), 0);
        ASSERT_NE(carte->TOOLRecordFile(in, 1, f, mode, 1, 0, 0), 0);
        ASSERT_NE(carte->TOOLPipeStart(0, in), 0);
        ASSERT_NE(carte->TOOLStreamStart(0, in, 1), 0);
        Passe(1.0);
        ASSERT_NE(carte->TOOLPipeStop(0, in), 0);
    };
    Entree({});
    enregistre(1);
    const QByteArray avant = Octets(f);
    Entree(std::make_shared<std::vector<float>>(sons_test::Sinus(440, 2.0, 0.3).samples));
    enregistre(2);
    const QJsonObject flux = Flux(f);
    EXPECT_EQ(flux.value("codec_name").toString(), "mp3");
    EXPECT_EQ(flux.value("bit_rate").toString(), "192000");
    const auto lu = sons_test::DecodeFfmpeg(f).samples;
    EXPECT_NEAR(double(lu.size()) / 2 / kTaux, 2.0, 0.08);
    EXPECT_NEAR(sons_test::Frequence(lu, 2, kTaux, Trames(300), Trames(400)), 1000.0, 3.0);
    EXPECT_NEAR(sons_test::Frequence(lu, 2, kTaux, Trames(1400), Trames(400)), 440.0, 3.0);
    // The old frames lead the file as they were (the tag before them; the encoder's Xing frame, whose
    // counts no longer hold, dropped).
    EXPECT_GT(Octets(f).size(), avant.size());
    const QByteArray fin = avant.right(4096);
    EXPECT_TRUE(Octets(f).contains(fin)) << "the last old frames, byte for byte";
}

TEST_F(ModesEnregistrement, DesPositionsIncoherentesSontRefusees) {
    Entree({});
    Format(16);
    const QString f = dossier.filePath(QStringLiteral("refus.wav"));
    struct Cas {
        int16_t mode, condition;
        int32_t debut, fin;
    };
    for (const Cas& c :
         {Cas{3, 1, 600, 200}, Cas{3, 1, 600, 600}, Cas{5, 1, 0, 0}, Cas{1, 3, 0, 0}, Cas{4, 1, -5, 0}}) {
        EXPECT_EQ(carte->TOOLRecordFile(in, 1, f, c.mode, c.condition, c.debut, c.fin), 0) << c.mode;
        EXPECT_EQ(carte->TOOLGetLastError(0, -1), soundcard::CodesCarte::ParametreInvalide);
    }
}

// ---- Formats
// -----------------------------------------------------------------------------------------------

TEST_F(ModesEnregistrement, Layer3EtLineaireAuDebitEtALaFrequenceDemandes) {
    struct Cas {
        int16_t compression, typeFichier, layer, debit;
        int32_t frequence;
        const char *codec, *debitLu;
    };
    const Cas cas[] = {{1, 0, 3, 128, 44100, "mp3", "128000"},
                       {1, 0, 3, 256, 48000, "mp3", "256000"},
                       {16, 1, 1, 0, 44100, "pcm_s16le", "1411200"},
                       {16, 1, 1, 0, 48000, "pcm_s16le", "1536000"}};
    for (const Cas& c : cas) {
        Entree({});
        const QString f = dossier.filePath(QStringLiteral("format%1_%2").arg(c.layer).arg(c.frequence));
        ASSERT_NE(carte->TOOLStreamSetRecordFormatEx(in, 1, 0, c.compression, c.typeFichier, c.layer, c.debit,
                                                     c.layer == 3 ? 0 : 1, 0, c.frequence, 24576, 0),
                  0);
        ASSERT_NE(carte->TOOLRecordFile(in, 1, f, 1, 1, 0, 0), 0);
        ASSERT_NE(carte->TOOLPipeStart(0, in), 0);
        ASSERT_NE(carte->TOOLStreamStart(0, in, 1), 0);
        Passe(1.0);
        ASSERT_NE(carte->TOOLPipeStop(0, in), 0);
        const QJsonObject flux = Flux(f);
        EXPECT_EQ(flux.value("codec_name").toString(), QString::fromLatin1(c.codec));
        EXPECT_EQ(flux.value("sample_rate").toString(), QString::number(c.frequence));
        EXPECT_EQ(flux.value("bit_rate").toString(), QString::fromLatin1(c.debitLu));
        const auto lu = sons_test::DecodeFfmpeg(f, c.frequence).samples;
        EXPECT_NEAR(double(lu.size()) / 2 / c.frequence, 1.0, 0.06) << c.codec;
        EXPECT_NEAR(sons_test::Frequence(lu, 2, c.frequence, c.frequence / 4, c.frequence / 2), 1000.0, 3.0);
    }
    // A Layer 3 bit rate that MPEG does not have, and linear at a rate the card has not.
    EXPECT_EQ(carte->TOOLStreamSetRecordFormatEx(in, 1, 0, 1, 0, 3, 100, 0, 0, 48000, 24576, 0), 0);
    EXPECT_EQ(carte->TOOLGetLastError(0, -1), soundcard::CodesCarte::ParametreInvalide);
    EXPECT_EQ(carte->TOOLStreamSetRecordFormatEx(in, 1, 0, 16, 1, 1, 0, 1, 0, 22050, 24576, 0), 0);
}

} // namespace
