/*
 * Opens rich text notes in read-only windows and works out where a note's file lies. AfficherNote
 * checks that the file exists, creates a window, fills its document and shows it; each successful
 * call makes a new window. FichierNote only builds the path, from an artist or disc code, and
 * gives an empty string when the code cannot be used.
 */
#include "accessories/frm_note.h"

#include "carts/services_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/numeros_fichiers.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "platform/richtext/rtf.h"

#include <QFile>
#include <QPushButton>
#include <QTextEdit>

FrmNote::FrmNote(QWidget* proprietaire)
    : QWidget(proprietaire, Qt::Window), texte_(new QTextEdit(this)),
      fermer_(new QPushButton(QStringLiteral("Fermer"), this)),
      habitude_(new HabitudeFenetre(this, {.clavier = true, .position = false, .premierPlan = true})) {
    setObjectName(QStringLiteral("FrmNote"));
    setWindowTitle(QStringLiteral("Note"));
    setAttribute(Qt::WA_DeleteOnClose);
    texte_->setObjectName(QStringLiteral("RTFData"));
    texte_->setReadOnly(true);
    fermer_->setObjectName(QStringLiteral("CommandFermer"));
    fermer_->resize(TwipsVersPixels(1215), TwipsVersPixels(375));
    connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
    resize(TwipsVersPixels(7245), TwipsVersPixels(5340) - 30);
    habitude_->Charge();
}

// The button at the bottom right, the text above it. The window's size here leaves out its frame and
// caption; the margin under the button is what the frame allowance left below it.
void FrmNote::resizeEvent(QResizeEvent* evenement) {
    QWidget::resizeEvent(evenement);
    Tente([&] {
        const int marge = TwipsVersPixels(100);
        fermer_->move(width() - fermer_->width() - TwipsVersPixels(150),
                      height() - fermer_->height() - marge);
        // Runs after the button has moved, because the text's height is taken from the button's
        // new position; the text stops 60 twips above it.
        texte_->setGeometry(0, 0, width() - TwipsVersPixels(60), fermer_->y() - TwipsVersPixels(60));
    });
}

FrmNote* AfficherNote(const QString& Titre, const QString& Fichier) {
    const QString nom = QStringLiteral("FrmMain:AfficherNote");
    Procedure p(nom);
    if (!File_Exist(Fichier, nom)) return nullptr;
    // Created without an owner and destroyed by its own closing (WA_DeleteOnClose), so the caller
    // must not use the returned pointer after that. The result is nullptr when the file does not
    // exist.
    auto* fenetre = new FrmNote;
    fenetre->setWindowTitle(Titre);
    // A note that exists but cannot be read is reported; its window opens all the same, empty.
    p.Etape(30, [&] {
        // Declared before the file, so it is released only after the file has closed: locals are
        // destroyed in reverse order.
        const NumeroFichier place(CheckFreeFile(nom, true));
        const auto natif = CheminNatif(Fichier);
        QFile f(natif.value_or(QString()));
        // Without a native path the file object has an empty name, so this test must come before
        // the open.
        if (!natif) throw ErreurVB(NumErreur::CheminIntrouvable, Fichier);
        if (const int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Lecture))
            throw ErreurVB(faute, Fichier);
        if (!f.open(QIODevice::ReadOnly)) throw ErreurVB(NumErreur::PermissionRefusee, Fichier);
        // Reached only when every check has passed; a throw above leaves the document empty.
        richtext::Fill(*fenetre->RTFData()->document(), richtext::Read(f.readAll()));
    });
    fenetre->show();
    return fenetre;
}

QString FichierNote(bool artiste, const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return {};
    // The code becomes a file name, so separators, a colon or ".." anywhere in it refuse it:
    // "AB..C" is turned down and logged, while "12.5" passes. An empty code returns earlier,
    // without a log line.
    if (c.contains(u'\\') || c.contains(u'/') || c.contains(u':') || c.contains(QStringLiteral(".."))) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Note refusée: code '") + code +
                     QStringLiteral("' hors du dossier des notes"),
                 false, true);
        return {};
    }
    // Nothing is inserted after DossierNotes[0], so that entry must end with its own separator.
    // The disc code " 1234 " gives that folder followed by "Disque\1234.Rtf".
    return DossierNotes[0] + (artiste ? QStringLiteral("Artiste\\") : QStringLiteral("Disque\\")) + c +
           QStringLiteral(".Rtf");
}
