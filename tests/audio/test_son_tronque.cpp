// A cart's sound file cut short, loaded on a player pipe: its decoding reaches the end at the load, well
// before what its header announces or the song's stored duration, and the load names it in the log and
// the incidents, with the cart, the file and both lengths. A whole file, or one a little shorter than a
// rounded duration, is named nowhere.

#include "audio/lib_directx.h"
#include "fixture_audio.h"
#include "foundation/log_lignes.h"
#include "support/lignes_log.h"

#include <QFile>
#include <QRegularExpression>

namespace {

struct CasTronque {
    const char* nom;
    const char* format; // "wav" or "mp3"
    double secondes;    // the sound's length before its file is cut
    qint64 octets;      // the file cut to that size; 0: whole
    const char* duree;  // the song's stored duration (cart table), ms
    bool signale;
    const char* attendu; // what the line says of the lengths, when named
};

class SonTronqueTest : public AudioTest, public ::testing::WithParamInterface<CasTronque> {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        table.Ecrit(3, 1, "1");
        table.Ecrit(3, 2, "3");
        table.Ecrit(3, 14, "JIN00012");
        table.Ecrit(3, 18, "Générique");
    }
    // The sound file of the case, its path text.
    QString Fichier(const CasTronque& c) {
        const QString wav = Son(QStringLiteral("son.wav"), sons_test::Sinus(440, c.secondes));
        QString texte = wav;
        if (QString::fromLatin1(c.format) == u"mp3") {
            texte = QStringLiteral("C:\\Sons\\son.mp3");
            EXPECT_TRUE(sons_test::ConvertitFfmpeg(racine.Natif(wav), racine.Natif(texte),
                                                   {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                                    QStringLiteral("-b:a"), QStringLiteral("128k")}));
        }
        if (c.octets > 0) {
            EXPECT_TRUE(QFile::resize(racine.Natif(texte), c.octets));
        }
        return texte;
    }
};

} // namespace

TEST_P(SonTronqueTest, UnFichierCoupeEstNommeASonChargement) {
    const CasTronque c = GetParam();
    const QString fichier = Fichier(c);
    table.Ecrit(3, 40, QString::fromLatin1(c.duree));
    ListeLog().Vide();
    ListeIncidents().Vide();
    ASSERT_TRUE(DirectXOutLoadSound(3, 1, 2, fichier, 0, 0, 0, 0)) << "a damaged file still plays";
    const QString debut =
        QStringLiteral("Err: cart A3: its sound file ") + fichier + QStringLiteral(" is damaged: ");
    const QStringList lignes = TextesLog().filter(debut);
    if (!c.signale) {
        EXPECT_EQ(lignes, QStringList{});
        EXPECT_TRUE(ListeIncidents().Items().isEmpty()) << ListeIncidents().Items().join('\n').toStdString();
        return;
    }
    ASSERT_EQ(lignes.size(), 1) << TextesLog().join('\n').toStdString();
    EXPECT_TRUE(lignes[0].contains(QRegularExpression(QString::fromLatin1(c.attendu))))
        << lignes[0].toStdString();
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Items().at(0).contains(debut));
}

INSTANTIATE_TEST_SUITE_P(
    Fichiers, SonTronqueTest,
    ::testing::Values(
        // 3 000 B of a 4 s MP3 whose header counts its frames: 0.17 s of sound.
        CasTronque{"Mp3CoupeSonEnTeteLeDit", "mp3", 4.0, 3000, "", true,
                   "it holds 1[0-9]{2} ms of sound, its header gives 40[0-9]{2} ms and the song's duration "
                   "is none$"},
        // A WAV file's header declares its data's length, which its demuxer drops once the data lie
        // past the end: the header's and the song's stored duration both say what it lacks.
        CasTronque{
            "WavCoupeLaDureeDuMorceauLeDit", "wav", 4.0, 3000, "4000", true,
            "it holds [0-9] ms of sound, its header gives 4000 ms and the song's duration is 4000 ms$"},
        CasTronque{"WavCoupeSonEnTeteLeDit", "wav", 4.0, 1044, "", true,
                   "it holds [0-9] ms of sound, its header gives 4000 ms and the song's duration is none$"},
        CasTronque{"WavEntier", "wav", 0.3, 0, "300", false, ""},
        CasTronque{"Mp3Entier", "mp3", 0.3, 0, "", false, ""},
        CasTronque{"UneDureeArrondieNeNommeRien", "wav", 0.3, 0, "1000", false, ""},
        CasTronque{"UnFichierLongEntierNeNommeRien", "wav", 4.0, 0, "4000", false, ""}),
    [](const ::testing::TestParamInfo<CasTronque>& i) { return std::string(i.param.nom); });
