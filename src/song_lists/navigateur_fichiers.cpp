#include "song_lists/navigateur_fichiers.h"

#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "main_window/frm_main.h"
#include "song_lists/liste_morceaux.h"
#include "song_lists/liste_morceaux_frm_main.h"

#include <QDir>
#include <QListWidget>

namespace FrmMain {

namespace {

constexpr int32_t PeripheriqueNonDisponible = 68;

QListWidgetItem* Entree(QListWidget* liste, const QString& texte, const QString& chemin) {
    auto* item = new QListWidgetItem(texte, liste);
    item->setData(Qt::UserRole, chemin);
    return item;
}

// The parent folder's path text, empty at a drive's root.
QString Parent(const QString& chemin) {
    const QString sans = chemin.endsWith(u'\\') ? chemin.chopped(1) : chemin;
    const int barre = sans.lastIndexOf(u'\\');
    return barre < 0 || !sans.contains(u'\\') ? QString() : sans.left(barre + 1);
}

QDate DateFichier(const QFileInfo& fichier, bool creation) {
    const QDateTime naissance = fichier.birthTime();
    return (creation && naissance.isValid() ? naissance : fichier.lastModified()).date();
}

} // namespace

void DirListe_Ouvre(const QString& dossier) {
    const QString chemin = AjouteBackslash(dossier);
    const auto natif = CheminNatif(chemin);
    if (!natif) throw ErreurVB(PeripheriqueNonDisponible);
    if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Lecture))
        throw ErreurVB(faute);
    const QFileInfo info(*natif);
    if (!info.exists() || !info.isDir()) throw ErreurVB(NumErreur::CheminIntrouvable);
    if (!info.isReadable()) throw ErreurVB(NumErreur::PermissionRefusee);
    Frm_Main* f = FenetreFrmMain();
    if (!f) return;
    QListWidget* liste = f->DirListe;
    liste->clear();
    liste->setCurrentItem(Entree(liste, chemin, chemin));
    if (const QString parent = Parent(chemin); !parent.isEmpty()) Entree(liste, QStringLiteral(".."), parent);
    const QFileInfoList dossiers =
        QDir(*natif).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& d : dossiers)
        Entree(liste, QStringLiteral("  ") + d.fileName(), chemin + d.fileName() + u'\\');
    DirListePath = chemin;
    FileListe_PathChange(chemin);
}

void FileListe_PathChange(const QString& dossier) {
    Procedure p(QStringLiteral("FrmMain:FileListe_PathChange"));
    Frm_Main* f = FenetreFrmMain();
    ListeMorceaux* liste = ListViewMorceaux(1);
    if (!f || !liste) return;
    FileListePath = dossier;
    ModeleListeMorceaux& m = liste->Modele();
    p.Etape(10, [&] { m.Vide(); });
    p.Etape(20, [&] {
        const auto natif = CheminNatif(dossier);
        if (!natif) return;
        const QStringList motifs = f->FileListePattern.split(u';', Qt::SkipEmptyParts);
        const QFileInfoList fichiers =
            QDir(*natif).entryInfoList(motifs, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& fichier : fichiers) {
            const QDate creation = DateFichier(fichier, true), modification = DateFichier(fichier, false);
            m.Ajoute({fichier.fileName(), QStringLiteral(" "), dossier + fichier.fileName(),
                      creation.toString(QStringLiteral("dd/MM/yyyy")),
                      modification.toString(QStringLiteral("dd/MM/yyyy"))},
                     {{},
                      {},
                      {},
                      creation.toString(QStringLiteral("yyyyMMdd")),
                      modification.toString(QStringLiteral("yyyyMMdd"))});
        }
    });
}

} // namespace FrmMain
