/*
 * Checks how ConvertSonDetermineVersion finds the converter and what it leaves in its two output
 * arguments. CheminConvertisseurReglage decides when it is set; otherwise ffmpeg is looked up on
 * the PATH. Success writes both the kind and the path, while failure leaves the kind alone but
 * still writes the path. The fixture gives the main window a caption for the message to carry, and
 * saves the PATH that some tests replace.
 */
#include "foundation/chemins.h"
#include "foundation/convertisseur.h"
#include "foundation/fenetres.h"
#include "support/doublures.h"
#include "support/fenetre_dessus.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QFile>
#include <QWidget>

class ConvertisseurTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        // The PATH belongs to the whole process, so it is saved here and put back in TearDown;
        // otherwise later tests would run with the replaced one.
        ancienPath_ = qgetenv("PATH");
        principale_.setWindowTitle("Velmora - Studio A");
        DefinitFenetrePrincipale(&principale_);
    }
    void TearDown() override {
        qputenv("PATH", ancienPath_);
        TestAvecRacine::TearDown();
    }
    // An executable "ffmpeg" in a folder of the root, which becomes the only folder of the PATH.
    QString FfmpegSurLePath() {
        const QString dossier = racine.Racine() + QStringLiteral("/outils");
        QDir().mkpath(dossier);
        QFile programme(dossier + QStringLiteral("/ffmpeg"));
        EXPECT_TRUE(programme.open(QIODevice::WriteOnly));
        programme.write("#!/bin/sh\n");
        programme.close();
        // Without the execute permission the file would not count as a program in a PATH search.
        programme.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Replacing the PATH instead of extending it keeps an ffmpeg installed on the machine from
        // being found first.
        qputenv("PATH", dossier.toLocal8Bit());
        return programme.fileName();
    }

    QWidget principale_;
    QByteArray ancienPath_;
};

TEST_F(ConvertisseurTest, SettingNamesTheConverter) {
    racine.EcritFichier("C:\\Outils\\ffmpeg", "x");
    CheminConvertisseurReglage = QStringLiteral("C:\\Outils\\ffmpeg");
    // The 7 is a marker: reading another value afterwards shows that the call wrote it.
    int16_t genre = 7;
    QString chemin;
    EXPECT_TRUE(ConvertSonDetermineVersion(genre, chemin, true));
    EXPECT_EQ(genre, GenreConvertisseur::LigneDeCommande);
    EXPECT_EQ(chemin, "C:\\Outils\\ffmpeg");
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(ConvertisseurTest, SettingMayBeANativePath) {
    racine.EcritFichier("C:\\Outils\\ffmpeg", "x");
    CheminConvertisseurReglage = racine.Natif("C:\\Outils\\ffmpeg");
    int16_t genre = 0;
    QString chemin;
    EXPECT_TRUE(ConvertSonDetermineVersion(genre, chemin, false));
    EXPECT_EQ(genre, -1);
    // Both sides are compared as native paths, so the test does not depend on the form in which
    // the path comes back.
    EXPECT_EQ(CheminNatif(chemin), racine.Natif("C:\\Outils\\ffmpeg"));
}

TEST_F(ConvertisseurTest, EmptySettingTakesFfmpegFromThePath) {
    const QString natif = FfmpegSurLePath();
    int16_t genre = 0;
    QString chemin;
    EXPECT_TRUE(ConvertSonDetermineVersion(genre, chemin, true));
    EXPECT_EQ(genre, -1);
    EXPECT_EQ(CheminNatif(chemin), natif);
}

TEST_F(ConvertisseurTest, MissingConverterIsToldUnderTheMainCaption) {
    CheminConvertisseurReglage = QStringLiteral("C:\\Outils\\ffmpeg");
    // The witness has to exist before the call, because the mark it kept in marquePendant is
    // compared with the one it has afterwards: "-1" against "1".
    FenetreDessusTemoin horloge;
    int16_t genre = 7;
    QString chemin;

    EXPECT_FALSE(ConvertSonDetermineVersion(genre, chemin, true));
    EXPECT_EQ(genre, 7);
    // The path that was tried is handed back even though no file is there.
    EXPECT_EQ(chemin, "C:\\Outils\\ffmpeg");
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    const auto& q = Dialogues_().questions.constFirst();
    EXPECT_EQ(q.texte, MessageConvertisseurAbsent());
    EXPECT_EQ(q.texte, "ffmpeg n'est pas installé sur ce poste. Le Converter ne peut fonctionner");
    EXPECT_EQ(q.style, BoutonsMsg::Critique + BoutonsMsg::PremierPlan);
    EXPECT_EQ(q.titre, "Velmora - Studio A");
    EXPECT_EQ(horloge.marquePendant, "-1");
    EXPECT_EQ(horloge.Marque(), "1");
}

TEST_F(ConvertisseurTest, NothingOnThePathAndNoMessageWanted) {
    // The root itself holds no ffmpeg, so the search fails. The old text in chemin must then give
    // way to an empty one.
    qputenv("PATH", racine.Racine().toLocal8Bit());
    int16_t genre = 7;
    QString chemin = QStringLiteral("ancien");
    EXPECT_FALSE(ConvertSonDetermineVersion(genre, chemin, false));
    EXPECT_EQ(genre, 7);
    EXPECT_EQ(chemin, "");
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}
