// The real file chooser as the program's filters ("Libellé|*.a;*.b|...") open it: each filter's
// patterns shown once, whether or not its label already names them, the filter asked for chosen, and
// the folder it opens on; a chooser that names no folder logs no fault.

#include "foundation/log_lignes.h"
#include "foundation/seams_reels.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTimer>

namespace {

struct CasFiltre {
    const char* nom;
    const char* filtre;
    int index;
    QStringList attendus;
    const char* choisi;
};

class FiltresDialogue : public TestAvecRacine, public ::testing::WithParamInterface<CasFiltre> {
protected:
    // The chooser opened on the request, read while it is open, then cancelled.
    struct Vu {
        QStringList filtres;
        QString choisi;
        QString dossier;
    };
    static Vu Ouvre(const DemandeFichier& demande) {
        DialoguesQt reels;
        Vu vu;
        QTimer::singleShot(0, [&] {
            auto* boite = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(boite, nullptr);
            vu.filtres = boite->nameFilters();
            vu.choisi = boite->selectedNameFilter();
            vu.dossier = boite->directory().absolutePath();
            boite->reject();
        });
        EXPECT_FALSE(reels.ChoixFichier(demande)) << "cancelled";
        return vu;
    }
};

TEST_P(FiltresDialogue, EachFiltersPatternsShowOnce) {
    const CasFiltre& c = GetParam();
    DemandeFichier demande;
    demande.filtre = QString::fromUtf8(c.filtre);
    demande.indexFiltre = c.index;
    demande.dossierInitial = QStringLiteral("C:\\Sons\\");
    racine.EcritFichier("C:\\Sons\\a.wav", "a");
    const Vu vu = Ouvre(demande);
    EXPECT_EQ(vu.filtres, c.attendus);
    EXPECT_EQ(vu.choisi, QString::fromUtf8(c.choisi));
    EXPECT_EQ(vu.dossier, QDir(racine.Natif("C:\\Sons")).absolutePath());
}

INSTANTIATE_TEST_SUITE_P(
    Filtres, FiltresDialogue,
    ::testing::Values(
        // The mail's attachments: the label already names its pattern.
        CasFiltre{"LabelNamesItsPattern",
                  "Tous les fichiers (*.*)|*.*",
                  1,
                  {"Tous les fichiers (*.*)"},
                  "Tous les fichiers (*.*)"},
        // The log menu's: a plain label.
        CasFiltre{"PlainLabel", "Logs|*.log", 1, {"Logs (*.log)"}, "Logs (*.log)"},
        // A new song's sound: several patterns with blanks and a trailing separator; the second chosen.
        CasFiltre{"SeveralPatterns",
                  "Wave|*.wav; *.wave;|MPEG|*.mp3;*.mp2;|Tous|*.*",
                  2,
                  {"Wave (*.wav *.wave)", "MPEG (*.mp3 *.mp2)", "Tous (*.*)"},
                  "MPEG (*.mp3 *.mp2)"},
        // The default filter: the label is its pattern.
        CasFiltre{"LabelIsThePattern", "*.*|*.*", 1, {"*.*"}, "*.*"},
        // Brackets in a label that name something else are the label's own.
        CasFiltre{
            "OtherBrackets", "Sons (studio)|*.wav", 1, {"Sons (studio) (*.wav)"}, "Sons (studio) (*.wav)"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(FiltresDialogue, AChooserThatNamesNoFolderLogsNoFault) {
    LogActif = true;
    DemandeFichier demande;
    demande.filtre = QStringLiteral("Logs|*.log");
    demande.fichierPropose = QStringLiteral("journal.log");
    demande.enregistrer = true;
    ListeLog().Vide();
    Ouvre(demande);
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("cannot be placed")).isEmpty())
        << TextesLog().join(u'\n').toStdString();
}

} // namespace
