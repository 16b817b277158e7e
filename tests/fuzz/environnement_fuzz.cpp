/*
 * Builds what a fuzz entry runs in and keeps it in one static object shared by the set-up and the
 * root's getter. The getter runs the set-up itself, so the root exists whichever is called first.
 * The file writer stands apart and takes a native path as it is.
 */
#include "environnement_fuzz.h"

#include "foundation/chemins.h"
#include "foundation/seams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace {

// Every box answered by its first button, every file or folder choice cancelled.
class DialoguesFuzz : public Dialogues {
public:
    int MsgBox(const QString&, int, const QString&) override { return 1; }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&, bool,
                                    std::optional<QPoint>) override {
        return std::nullopt;
    }
    std::optional<QString> ChoixFichier(const DemandeFichier&) override { return std::nullopt; }
    std::optional<QStringList> ChoixFichiers(const DemandeFichier&) override { return std::nullopt; }
    std::optional<QString> ChoixDossier(const QString&, const QString&) override { return std::nullopt; }
};

struct Environnement {
    QTemporaryDir dossier;
    QString racine;
};

// Removed at the process's end with its temporary folder.
std::optional<Environnement>& EnvironnementFuzz() {
    static std::optional<Environnement> environnement;
    return environnement;
}

} // namespace

void PrepareEnvironnementFuzz() {
    std::optional<Environnement>& environnement = EnvironnementFuzz();
    // A filled optional is the mark that the set-up was done.
    if (environnement) return;
    // Must come before the QApplication, which chooses its platform when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char nom[] = "fuzz";
    static char* argv[] = {nom, nullptr};
    static QApplication application(argc, argv);
    static DialoguesFuzz dialogues;
    InstalleDialogues(&dialogues);
    environnement.emplace();
    environnement->racine = environnement->dossier.path();
    QDir(environnement->racine).mkpath(QStringLiteral("C/Quenbrel/Velmora/Settings"));
    qputenv("VELMORA_ROOT", QFile::encodeName(environnement->racine));
    // Comes last, once the variable names the new root and its folders exist.
    RechargeCarteLecteurs();
}

const QString& RacineFuzz() {
    PrepareEnvironnementFuzz();
    return EnvironnementFuzz()->racine;
}

void EcritFichierFuzz(const QString& natif, const QByteArray& contenu) {
    QFile fichier(natif);
    if (fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) fichier.write(contenu);
}
