// A bank switch on the demo station keeps what it read and drew while it stands unchanged (caches
// read, waveforms drawn, texts laid out): a sound, a waveform cache or a song record changed between
// two switches shows as changed when its bank comes back.

#include "carts/copie_locale.h"
#include "carts/selection_fichier_son.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "main_window/station_chargement.h"
#include "support/doublures.h"
#include "wall/spectre_cartouche.h"
#include "wall/tuile_cartouche.h"
#include "wall/vue_mur.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

class ChangementBanque : public ChargementStationTest {
protected:
    ChangementBanque() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("2")};
    }
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
        ASSERT_TRUE(Charge());
        ASSERT_FALSE(Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Morceau).trimmed().isEmpty());
        // An hour ahead: every file of the station is old enough for its reading to be kept.
        horlogeProgramme.maintenant = QDateTime::currentDateTime().addSecs(3600);
        InstalleHorloge(&horlogeProgramme);
        // The bank shown again once, as the operator's switches do: what it read is kept from here.
        Banque(1);
        Banque(0);
    }
    void TearDown() override {
        InstalleHorloge(&Horloge_());
        ChargementStationTest::TearDown();
    }
    void Banque(int banque) {
        fenetre->ComboBanque().DefinitListIndex(banque);
        QApplication::processEvents();
    }
    // The native sound file the first cart's face draws, and its waveform cache.
    static QString SonFace() {
        bool relire = false;
        return SelectionFichierSon(static_cast<int16_t>(TableurCartouches::Ligne(0)), true, relire);
    }
    QString SonNatif() { return racine.Natif(SonFace()); }
    QString CacheNatif() { return racine.Natif(CheminCacheEnergie(SonFace())); }
    static QImage Onde() { return Tuile(0).PictureBMPCartouche.Image; }
    // The face drawn again with nothing kept: what it must show.
    static QImage OndeRefaite() {
        Mur::OublieOndesDessinees();
        Mur::AfficherSpectreSpecifique(0, true);
        return Onde();
    }
    HorlogeFactice horlogeProgramme;
};

QByteArray Lit(const QString& natif) {
    QFile f(natif);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Put in place as another station puts a file it wrote: a whole new file renamed over the old one.
void RemplaceFichier(const QString& natif, const QByteArray& octets) {
    QFile f(natif + QStringLiteral(".autre"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(octets), octets.size());
    f.close();
    ASSERT_TRUE(QFile::remove(natif));
    ASSERT_TRUE(QFile::rename(f.fileName(), natif));
}

} // namespace

TEST_F(ChangementBanque, AnUnchangedBankShowsTheSameWaveformAgain) {
    const QImage avant = Onde();
    ASSERT_FALSE(avant.isNull());
    Banque(1);
    Banque(0);
    EXPECT_EQ(Onde(), avant);
    EXPECT_EQ(OndeRefaite(), avant);
}

TEST_F(ChangementBanque, AWaveformCacheAnotherStationRewroteShowsItsNewLevels) {
    const QImage avant = Onde();
    ASSERT_FALSE(avant.isNull());
    const QString cache = CacheNatif();
    QByteArray octets = Lit(cache);
    ASSERT_GE(octets.size(), 4096);
    Banque(1);
    // The same length of levels, every one loud: a picture quite unlike the sound's own.
    for (int i = 30; i < 4030; ++i)
        if (octets[i] != ' ') octets[i] = static_cast<char>(95);
    RemplaceFichier(cache, octets);
    Banque(0);
    EXPECT_NE(Onde(), avant);
    EXPECT_EQ(Onde(), OndeRefaite());
}

TEST_F(ChangementBanque, ASoundReplacedOnDiskWithItsCacheGoneShowsItsNewWaveform) {
    const QImage avant = Onde();
    ASSERT_FALSE(avant.isNull());
    const QString son = SonNatif(), cache = CacheNatif();
    ASSERT_TRUE(QFileInfo::exists(cache));
    QByteArray octets = Lit(son);
    ASSERT_GT(octets.size(), 768 * 10);
    Banque(1);
    // The same frames, their levels now those of a sound growing from silence to full.
    const qsizetype trames = octets.size() / 768;
    for (qsizetype k = 0; k < trames; ++k) {
        const auto niveau = static_cast<uint16_t>(65535 * k / trames);
        for (qsizetype pos : {k * 768 + 763, k * 768 + 766}) {
            octets[pos] = static_cast<char>(niveau >> 8);
            octets[pos + 1] = static_cast<char>(niveau & 0xFF);
        }
    }
    RemplaceFichier(son, octets);
    ASSERT_TRUE(QFile::remove(cache));
    Banque(0);
    EXPECT_TRUE(QFileInfo::exists(cache));
    EXPECT_NE(Onde(), avant);
    EXPECT_EQ(Onde(), OndeRefaite());
}

TEST_F(ChangementBanque, ASongRecordChangedShowsItsNewTitleOnTheFace) {
    const QString code = Tableur().TextMatrix(TableurCartouches::Ligne(0), ColCart::Morceau).trimmed();
    const QString ancien = Tuile(0).LabelCartoucheTitre.Caption;
    ASSERT_FALSE(ancien.isEmpty());
    Banque(1);
    QString cle = code;
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, {});
    ASSERT_EQ(AppelBTr.Statut, 0);
    const QString nouveau = QStringLiteral("Autre titre");
    MorceauBTr().Ecrit(EnregMorceau::TitreMorceau, nouveau);
    cle = code;
    BTRieve(0, OperationBTr::MiseAJour, cle, 0, 22, 1, {});
    ASSERT_EQ(AppelBTr.Statut, 0);
    Banque(0);
    EXPECT_TRUE(Tuile(0).LabelCartoucheTitre.Caption.startsWith(nouveau))
        << Tuile(0).LabelCartoucheTitre.Caption.toStdString();
    QStringList textes;
    for (const TexteTuile& t : TextesTuile(Tuile(0)))
        textes << t.texte;
    EXPECT_TRUE(textes.filter(nouveau).size() == 1) << textes.join(u'|').toStdString();
}

TEST_F(ChangementBanque, ATextChangedOnATileOfTheSameLayoutIsLaidOutAnew) {
    TuileCartouche t = Tuile(0);
    ASSERT_FALSE(t.LabelCartoucheTitre.Caption.isEmpty());
    auto textes = [](const TuileCartouche& tuile) {
        QStringList tous;
        for (const TexteTuile& texte : TextesTuile(tuile))
            tous << texte.nom + u'=' + texte.texte;
        return tous;
    };
    const QStringList avant = textes(t);
    ASSERT_TRUE(avant.contains(QStringLiteral("Titre=") + t.LabelCartoucheTitre.Caption))
        << avant.join(u'|').toStdString();
    // The same places and sizes, other words: a title another station gave the song.
    t.LabelCartoucheTitre.Caption = QStringLiteral("Zz");
    t.LabelCartoucheArtiste.Caption = QStringLiteral("Yy");
    const QStringList apres = textes(t);
    EXPECT_TRUE(apres.contains(QStringLiteral("Titre=Zz"))) << apres.join(u'|').toStdString();
    EXPECT_TRUE(apres.contains(QStringLiteral("Artiste=Yy"))) << apres.join(u'|').toStdString();
    EXPECT_EQ(textes(Tuile(0)), avant);
}
