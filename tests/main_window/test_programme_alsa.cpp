// The real program, a child on the demo station, with every output on an ALSA PCM of the test's own
// that records what it is given at a card's pace, found by the name the settings save beside the
// position: the card pair of pipe 0 and the players of pipes 1 to 3 and pre-listen. A cart on the card
// pair and one on a player pipe are heard there; the PCM moved in the list is found by every output
// (nothing plays on what stands at the saved position now); a PCM the list lacks puts every output on
// the null device, each with its line, until it is listed; a card unplugged under a cart ends it,
// named with the device, and is joined again once plugged back; a PCM feeding a pipe whose reader ends
// is lost as that card is, and the program goes on; a card pair kept by its position alone waits on the
// null device for the PCM that comes there. Each wait is for a condition, under a
// bound that only ends a failing test.

#include "fixtures/sons_test.h"
#include "main_window/programme_audio.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSocketNotifier>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kStudio = QStringLiteral("ALSA: zq3studio");
const QString kNul = QStringLiteral("Null device (no sound card)");

class ProgrammeAlsaTest : public ProgrammeAudioTest {
protected:
    void SetUp() override {
        Prepare(secondes);
        // Saved when the list was: the other PCM, the studio's (position 1), the null device.
        SortiesSur(kStudio, 1);
        branchee = racine.Racine() + QStringLiteral("/branchee");
        QFile(branchee).open(QIODevice::WriteOnly);
    }
    // The configuration's PCMs, in this order, each recording into "<name>.raw"; the studio's stands
    // for a card that is plugged in while the file `branchee` exists.
    void Configure(const QStringList& pcms) {
        QString texte =
            QStringLiteral("pcm_type.zq3enreg { lib \"%1\" }\n").arg(QStringLiteral(ZQ3_PCM_ENREGISTREUR));
        for (const QString& nom : pcms)
            texte +=
                QStringLiteral("pcm.%1 { type zq3enreg file \"%2\" format \"FLOAT_LE\"%3 }\n")
                    .arg(nom, Brut(nom),
                         nom == QStringLiteral("zq3studio") ? QStringLiteral(" present \"%1\"").arg(branchee)
                                                            : QString());
        // A new file in its place, as an editor saves it (ALSA sees a change by the file's identity).
        QSaveFile conf(racine.Racine() + QStringLiteral("/asound.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(texte.toUtf8());
        ASSERT_TRUE(conf.commit());
    }
    QString Brut(const QString& pcm) const { return racine.Racine() + QStringLiteral("/%1.raw").arg(pcm); }
    void LanceSurAlsa() {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ALSA_CONFIG_PATH"), racine.Racine() + QStringLiteral("/asound.conf"));
        Lance(env);
        ASSERT_TRUE(AttendFinDuDemarrage()) << Log().right(3000).toStdString();
    }
    // What the studio's PCM received while `cart` played, from its start to a second past its sound.
    std::vector<float> EnregistreLeJeu(const QString& cart) {
        QFile brut(Brut(QStringLiteral("zq3studio")));
        // What it received before (the card's start sound, silence) is left out.
        EXPECT_TRUE(brut.resize(0));
        EXPECT_TRUE(Joue(cart));
        const qint64 octets = qint64(secondes + 1) * 48000 * 2 * qint64(sizeof(float));
        EXPECT_TRUE(
            Jusqua([&] { return QFile(Brut(QStringLiteral("zq3studio"))).size() >= octets; }, 120000));
        EXPECT_TRUE(brut.open(QIODevice::ReadOnly));
        const QByteArray lu = brut.readAll();
        std::vector<float> v(size_t(lu.size()) / sizeof(float));
        std::memcpy(v.data(), lu.constData(), v.size() * sizeof(float));
        return v;
    }
    void EntendSurLeStudio() {
        ASSERT_TRUE(Charge(QStringLiteral("A1"), 1));
        EstLeSon(EnregistreLeJeu(QStringLiteral("A1")), SecondesSon());
        ASSERT_TRUE(Charge(QStringLiteral("B1"), 2));
        EstLeSon(EnregistreLeJeu(QStringLiteral("B1")), SecondesSon());
    }

    int secondes = 2;
    QString branchee;
};

TEST_F(ProgrammeAlsaTest, ACartOnTheCardPairAndOneOnAPlayerPipeAreHeardOnTheirPcm) {
    Configure({QStringLiteral("zq3autre"), QStringLiteral("zq3studio")});
    ASSERT_NO_FATAL_FAILURE(LanceSurAlsa());
    EXPECT_TRUE(Log().contains(QStringLiteral("Device opened: \"%1\": period 128 frames").arg(kStudio)))
        << Log().right(3000).toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Card pair 0 plays on \"%1\"").arg(kStudio)))
        << Log().right(3000).toStdString();
    EntendSurLeStudio();
}

// The studio's PCM now first in the list, the other where it stood: every output finds it by name,
// says it moved, and nothing plays on the other.
TEST_F(ProgrammeAlsaTest, APcmMovedInTheListIsFoundByEveryOutput) {
    Configure({QStringLiteral("zq3studio"), QStringLiteral("zq3autre")});
    ASSERT_NO_FATAL_FAILURE(LanceSurAlsa());
    EXPECT_EQ(NombreDansLeLog(
                  QStringLiteral("Device \"%1\" found at position 0 of the list (saved at 1)").arg(kStudio)),
              4)
        << Log().right(5000).toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Card pair 0 plays on \"%1\"").arg(kStudio)))
        << Log().right(3000).toStdString();
    EntendSurLeStudio();
    EXPECT_FALSE(QFile::exists(Brut(QStringLiteral("zq3autre"))))
        << "an output played on the PCM at its saved position";
}

// The studio's PCM missing from the list at the start: every output plays on the null device, each
// with its line, then all go onto it as soon as it is listed, and a cart sounds there.
TEST_F(ProgrammeAlsaTest, APcmMissingFromTheListPutsEveryOutputOnTheNullDeviceUntilItIsListed) {
    Configure({QStringLiteral("zq3autre")});
    ASSERT_NO_FATAL_FAILURE(LanceSurAlsa());
    EXPECT_EQ(NombreDansLeLog(
                  QStringLiteral("Err: device \"%1\" (saved at position 1) is missing from the device list: "
                                 "the player plays on \"%2\" until it is there")
                      .arg(kStudio, kNul)),
              4)
        << Log().right(5000).toStdString();
    EXPECT_EQ(NombreDansLeLog(
                  QStringLiteral("Err: card pair 0: its device \"%1\" is missing from the device list: it "
                                 "plays on \"%2\" until it is there")
                      .arg(kStudio, kNul)),
              1)
        << Log().right(5000).toStdString();
    EXPECT_FALSE(QFile::exists(Brut(QStringLiteral("zq3autre"))))
        << "an output played on the PCM at its saved position";

    Configure({QStringLiteral("zq3autre"), QStringLiteral("zq3studio")});
    ASSERT_TRUE(AttendLog(QStringLiteral("Audio device \"%1\" is there: ").arg(kStudio)))
        << Log().right(3000).toStdString();
    for (const QString& sortie :
         {QStringLiteral("Card pair 0"), QStringLiteral("Player 1"), QStringLiteral("Player 2"),
          QStringLiteral("Player 3"), QStringLiteral("Player 4")})
        EXPECT_TRUE(Log().contains(QRegularExpression(
            QStringLiteral("Audio device \"ALSA: zq3studio\" is there: [^\\n]*%1").arg(sortie))))
            << sortie.toStdString() << Log().right(3000).toStdString();
    EntendSurLeStudio();
}

// The card pair kept by its position alone (no name saved), on a program started before any PCM is
// listed: the null device stands at that position, and the pair plays there meanwhile, with a line;
// once the studio's PCM is listed there, the pair goes onto it beside the players, a line says so, a
// cart of the card pipe sounds there, and the pair keeps the PCM's name from then on.
TEST_F(ProgrammeAlsaTest, ACardPairKeptByPositionGoesOntoItsDeviceWhenItComes) {
    Ecrit("PeripheriquesAudio", "CartePaireNom_0", "");
    Ecrit("PeripheriquesAudio", "CartePaire_0", "0");
    Configure({});
    ASSERT_NO_FATAL_FAILURE(LanceSurAlsa());
    EXPECT_EQ(NombreDansLeLog(QStringLiteral("Err: card pair 0: no device stands at position 0 of the device "
                                             "list: it plays on \"%1\" until one is there")
                                  .arg(kNul)),
              1)
        << Log().right(5000).toStdString();

    Configure({QStringLiteral("zq3studio")});
    ASSERT_TRUE(
        AttendLog(QStringLiteral("Audio device \"%1\" is there: Card pair 0 play on it now").arg(kStudio)))
        << Log().right(3000).toStdString();
    EXPECT_TRUE(Log().contains(
        QRegularExpression(QStringLiteral("Audio device \"ALSA: zq3studio\" is there: [^\\n]*Player 1"))))
        << Log().right(3000).toStdString();
    EntendSurLeStudio();
    EXPECT_TRUE(PaireGardeLeNom(kStudio));
}

// Sounds long enough to be still playing when the card goes.
class ProgrammeAlsaLongTest : public ProgrammeAlsaTest {
protected:
    ProgrammeAlsaLongTest() { secondes = 30; }
};

// The card unplugged under the card pair's cart: the cart ends as a failed play ends, named with the
// device; plugged back, the outputs go back onto it and a cart sounds there.
TEST_F(ProgrammeAlsaLongTest, AnUnpluggedCardEndsItsCartNamingItAndIsJoinedOncePluggedBack) {
    Configure({QStringLiteral("zq3autre"), QStringLiteral("zq3studio")});
    ASSERT_NO_FATAL_FAILURE(LanceSurAlsa());
    ASSERT_TRUE(Charge(QStringLiteral("A1"), 1));
    ASSERT_TRUE(Joue(QStringLiteral("A1")));
    const qsizetype avant = statut.Textes().size();
    ASSERT_TRUE(QFile::remove(branchee));
    ASSERT_TRUE(AttendStatut(QStringLiteral("<Cart:A1><Status:Loaded>"), avant))
        << statut.Textes().join('\n').toStdString();
    EXPECT_TRUE(
        AttendLog(QStringLiteral("Err: cart A1 ended: its audio device \"%1\" was lost").arg(kStudio)))
        << Log().right(3000).toStdString();
    EXPECT_TRUE(RepondSonde());
    QFile(branchee).open(QIODevice::WriteOnly);
    ASSERT_TRUE(AttendLog(QStringLiteral("Audio device \"%1\" is back").arg(kStudio)))
        << Log().right(3000).toStdString();
    ASSERT_TRUE(Charge(QStringLiteral("B1"), 2));
    const std::vector<float> entendu = EnregistreLeJeu(QStringLiteral("B1"));
    ASSERT_GT(entendu.size(), 2u);
    EXPECT_NEAR(sons_test::Crete(entendu, 2, int64_t(entendu.size() / 4), int64_t(entendu.size() / 4)), 0.5f,
                0.03f);
}

// The studio's PCM feeds a pipe that the test reads, as a PCM feeding another program does. The reader
// gone under the card pair's cart, the writes fail: that device is lost as an unplugged card is (its
// cart ended, named with it), and the program goes on: it answers, and a stop signal still ends it with
// every cart announced "Empty".
TEST_F(ProgrammeAlsaLongTest, ADeadReaderOfItsPipeEndsTheDeviceNotTheProgram) {
    const QByteArray tube = QFile::encodeName(Brut(QStringLiteral("zq3studio")));
    ASSERT_EQ(::mkfifo(tube.constData(), 0600), 0) << std::strerror(errno);
    int lecteur = ::open(tube.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(lecteur, 0) << std::strerror(errno);
    auto lit = std::make_unique<QSocketNotifier>(lecteur, QSocketNotifier::Read);
    QObject::connect(lit.get(), &QSocketNotifier::activated, [lecteur] {
        char octets[1 << 16];
        while (::read(lecteur, octets, sizeof octets) > 0) {
        }
    });
    Configure({QStringLiteral("zq3autre"), QStringLiteral("zq3studio")});
    ASSERT_NO_FATAL_FAILURE(LanceSurAlsa());
    ASSERT_TRUE(Charge(QStringLiteral("A1"), 1));
    ASSERT_TRUE(Joue(QStringLiteral("A1")));
    const qsizetype avant = statut.Textes().size();
    lit.reset();
    ::close(lecteur);
    ASSERT_TRUE(AttendStatut(QStringLiteral("<Cart:A1><Status:Loaded>"), avant))
        << statut.Textes().join('\n').toStdString() << Log().right(3000).toStdString();
    EXPECT_TRUE(
        AttendLog(QStringLiteral("Err: cart A1 ended: its audio device \"%1\" was lost").arg(kStudio)))
        << Log().right(3000).toStdString();
    EXPECT_TRUE(RepondSonde());

    const qsizetype avantFin = statut.Textes().size();
    ASSERT_EQ(::kill(static_cast<pid_t>(programme.processId()), SIGTERM), 0);
    ASSERT_TRUE(Fini());
    EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programme.exitCode(), 0);
    ASSERT_TRUE(statut.Attend(int(avantFin) + 32));
    QStringList autres;
    const QStringList cartes = CartesVides(statut.Textes().mid(avantFin), &autres);
    EXPECT_EQ(QSet<QString>(cartes.begin(), cartes.end()).size(), 32) << autres.join('\n').toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Unload_FrmSetup: End")));
}

} // namespace
