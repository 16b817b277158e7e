#include "main_window/programme_audio.h"

#include "fixtures/sons_test.h"
#include "foundation/chemins.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "network/messages_udp.h"
#include "station_demo.h"
#include "support/doublures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

void ProgrammeAudioTest::Prepare(int secondes) {
    secondes_ = secondes;
    optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                   QString::number(secondes), QStringLiteral("--sans-banque")};
    ProgrammeEnfantTest::SetUp();
    Ecrit("PeripheriquesAudio", "PeripheriquesReels", "1");
    Ecrit("PeripheriquesAudio", "OutilsCarte", "1");
    // One stereo pair on the card: pipe 0's.
    Ecrit("PeripheriquesAudio", "CarteSortiesMono", "2");
    // A cart that is not linked plays to its end: what is heard is the whole sound.
    Ecrit("General_Out", "PlayAll", "1");
    // A wall column a pipe (the station's own layout: no older one to migrate).
    Ecrit("General_Out", "NoStation", "1");
    for (int p = 0; p < 4; ++p) {
        Ecrit("General_Out", QStringLiteral("Pipe_%1_Nature").arg(p), p == 0 ? "2" : "1");
        Ecrit("General_Out", QStringLiteral("Pipe_%1_NbTranches").arg(p), "1");
    }
    Ecrit("UDP_IN", "IP_0", "127.0.0.1");
    Ecrit("UDP_IN", "Port_0", QString::number(port));
    Ecrit("UDP_IN", "Actif_0", "1");
    Ecrit("UDP_IN", "PostesAutorises_0", "127.0.0.2");
    // The music's songs sound as the test's tone, as long as the demo made them.
    QTemporaryDir temporaire;
    const QString wav = temporaire.filePath(QStringLiteral("ton.wav"));
    ASSERT_TRUE(sons_test::EcritWavFlottant(wav, sons_test::Sinus(1000, secondes, 0.5)));
    for (int rang = 1; rang <= 2; ++rang) {
        const auto natif = CheminNatif(StationDemo::DossierNature(0) + StationDemo::CodeMorceau(0, rang) +
                                       QStringLiteral(".s48"));
        ASSERT_TRUE(natif);
        ASSERT_TRUE(sons_test::ConvertitFfmpeg(wav, *natif,
                                               {"-c:a", "mp2", "-b:a", "256k", "-ar", "48000", "-f", "mp2"}));
    }
}

void ProgrammeAudioTest::Ecrit(const QString& section, const QString& cle, const QString& valeur) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), section, cle, valeur));
}

void ProgrammeAudioTest::SortiesSur(const QString& nom, int position) {
    Ecrit("PeripheriquesAudio", "CartePaireNom_0", nom);
    for (int p = 0; p < 4; ++p) {
        const QString section = QStringLiteral("DirectX_Player_0%1").arg(p);
        Ecrit(section, "Device", QString::number(position));
        Ecrit(section, "DeviceName", nom);
    }
    Ecrit("PreEcoute", "Device", QString::number(position));
    Ecrit("PreEcoute", "DeviceName", nom);
}

bool ProgrammeAudioTest::AttendStatut(const QString& texte, qsizetype depuis) {
    return Jusqua([&] { return statut.Textes().mid(depuis).contains(texte); }, 60000);
}

bool ProgrammeAudioTest::AttendLog(const QString& texte) {
    return Jusqua([&] { return Log().contains(texte); }, 60000);
}

bool ProgrammeAudioTest::PaireGardeLeNom(const QString& nom) {
    return Jusqua(
        [&] {
            return LectureIni(NomFichierSettings(), QStringLiteral("PeripheriquesAudio"),
                              QStringLiteral("CartePaireNom_0"), QString()) == nom;
        },
        60000);
}

int ProgrammeAudioTest::NombreDansLeLog(const QString& texte) const {
    return int(Log().count(texte));
}

bool ProgrammeAudioTest::Charge(const QString& cart, int rang) {
    const qsizetype avant = statut.Textes().size();
    station.Envoie(QStringLiteral("<Do:Load><Cart:%1><Song:%2>").arg(cart, StationDemo::CodeMorceau(0, rang)),
                   port);
    return AttendStatut(QStringLiteral("<Cart:%1><Status:Loaded>").arg(cart), avant);
}

bool ProgrammeAudioTest::Joue(const QString& cart) {
    const qsizetype avant = statut.Textes().size();
    station.Envoie(QStringLiteral("<Do:Play><Cart:%1>").arg(cart), port);
    return AttendStatut(QStringLiteral("<Cart:%1><Status:Playing>").arg(cart), avant);
}

bool ProgrammeAudioTest::RepondSonde() {
    const auto avant = station.octets.size();
    station.Envoie(BalisesUDP::Test, port);
    return Jusqua([&] { return station.octets.size() > avant; }, 60000) &&
           station.Textes().constLast() == QStringLiteral("<Info:Ok>");
}

void ProgrammeAudioTest::EstLeSon(const std::vector<float>& lu, double secondes, int canaux) const {
    ASSERT_GT(lu.size(), size_t(canaux));
    int64_t premier = -1, dernier = -1;
    for (size_t i = 0; i < lu.size(); ++i)
        if (std::fabs(lu[i]) > 1e-4f) {
            if (premier < 0) premier = int64_t(i) / canaux;
            dernier = int64_t(i) / canaux;
        }
    // What the program said of its devices and carts meanwhile tells a silent output from a late one.
    ASSERT_GE(premier, 0) << "nothing was heard in " << lu.size() / size_t(canaux) << " frames\n"
                          << Log().right(4000).toStdString();
    const int64_t trames = dernier - premier + 1;
    // Played to its end: its length is the sound's (a fade-in at its start, as its cue points say).
    EXPECT_NEAR(double(trames) / 48000.0, secondes, 0.05 * secondes);
    const int64_t milieu = premier + trames / 4;
    EXPECT_NEAR(sons_test::Crete(lu, canaux, milieu, trames / 2), 0.5f, 0.03f);
    // Within 1 %: a late cycle of a loaded machine's server may drop a period.
    EXPECT_NEAR(sons_test::Frequence(lu, canaux, 48000, milieu, trames / 2), 1000.0, 10.0);
}

ProgrammeAudioTest::Ressources ProgrammeAudioTest::RessourcesDuProgramme() const {
    const QString proc = QStringLiteral("/proc/%1/").arg(programme.processId());
    Ressources r;
    r.descripteurs =
        int(QDir(proc + QStringLiteral("fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    r.fils =
        int(QDir(proc + QStringLiteral("task")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    for (const QString& t :
         QDir(proc + QStringLiteral("task")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        QFile c(proc + QStringLiteral("task/") + t + QStringLiteral("/comm"));
        if (c.open(QIODevice::ReadOnly)) r.noms << QString::fromLocal8Bit(c.readAll()).trimmed();
    }
    r.noms.sort();
    QFile maps(proc + QStringLiteral("maps"));
    // The program's own folders: the build tree it runs from (its executable, the tests' plugins it
    // loads) and the station's root.
    const QString arbre =
        QDir(QFileInfo(programme.program()).absolutePath() + QStringLiteral("/../..")).canonicalPath();
    if (maps.open(QIODevice::ReadOnly))
        MappingsDuProgramme(maps.readAll(), {arbre, QDir(racine.Racine()).canonicalPath()}, r);
    return r;
}

void ProgrammeAudioTest::MappingsDuProgramme(const QByteArray& maps, const QStringList& propres,
                                             Ressources& r) {
    // Files the whole machine shares, which any other program may rebuild under the program's mapping
    // at any time (a package install runs fc-cache; locale-gen, ldconfig), and Qt's font engine maps
    // and unmaps the font files as it draws: none of them says what the program keeps.
    static const QRegularExpression partages(QStringLiteral(
        "/fonts/|^/var/cache/fontconfig/|/\\.cache/fontconfig/|^/usr/lib/locale/|^/etc/ld\\.so\\.cache"));
    // A JACK server's segments are numbered by its registry, anew at each start: the same segment
    // after a restart may carry another number.
    static const QRegularExpression segment(QStringLiteral("^(/dev/shm/jack-\\d+-)\\d+"));
    // The program maps the wake-up file of each client it meets on the server, and keeps the mapping
    // of one that left while it opened: which of the test's own clients (the server's check, its look
    // at the graph, a recorder) were there when the program opened says what the test did, not what
    // the program kept; their number is kept.
    static const QRegularExpression clientDuTest(
        QStringLiteral("^(/dev/shm/jack_sem\\.(?:\\d+_)?[^_]+_)zq3.*$"));
    const QString supprime = QStringLiteral(" (deleted)");
    const auto aLuiSeul = [&](const QString& chemin) {
        for (const QString& d : propres)
            if (!d.isEmpty() && chemin.startsWith(d + u'/')) return true;
        return false;
    };
    for (const QByteArray& l : maps.split('\n')) {
        if (l.isEmpty()) continue;
        // Address, permissions, offset, device, inode, then the path where there is one.
        const QList<QByteArray> champs = l.simplified().split(' ');
        if (champs.size() <= 5) {
            ++r.anonymes;
            continue;
        }
        QString chemin = QString::fromLocal8Bit(champs.mid(5).join(' '));
        if (partages.match(chemin).hasMatch()) continue;
        // The kernel marks the mapping of a file removed or replaced since it was mapped. In the
        // program's own folders that is the program's doing; elsewhere (a library an upgrade replaced,
        // JACK's metadata files that every server of the user shares and any of them removes at its
        // end) it says what other programs did, and the mapping is kept by its path alone.
        if (chemin.endsWith(supprime) && !aLuiSeul(chemin.chopped(supprime.size())))
            chemin.chop(supprime.size());
        chemin.replace(segment, QStringLiteral("\\1#"));
        chemin.replace(clientDuTest, QStringLiteral("\\1(a client of the test's)"));
        r.projections << chemin;
    }
    r.projections.sort();
}
