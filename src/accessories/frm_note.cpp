#include "accessories/frm_note.h"

#include "carts/services_cartouches.h"
#include "foundation/chemins.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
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
        texte_->setGeometry(0, 0, width() - TwipsVersPixels(60), fermer_->y() - TwipsVersPixels(60));
    });
}

FrmNote* AfficherNote(const QString& Titre, const QString& Fichier) {
    if (Fichier.trimmed().isEmpty() || !File_Exist(Fichier)) return nullptr;
    const auto natif = CheminNatif(Fichier);
    if (!natif) return nullptr;
    QFile f(*natif);
    if (!f.open(QIODevice::ReadOnly)) {
        TraceLog(-1, -1, -1, QStringLiteral("Note illisible: ") + Fichier, false, true);
        return nullptr;
    }
    auto* fenetre = new FrmNote;
    fenetre->setWindowTitle(Titre);
    richtext::Fill(*fenetre->RTFData()->document(), richtext::Read(f.readAll()));
    fenetre->show();
    return fenetre;
}

QString FichierNote(bool artiste, const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return {};
    if (c.contains(u'\\') || c.contains(u'/') || c.contains(u':') || c.contains(QStringLiteral(".."))) {
        TraceLog(-1, -1, -1,
                 QStringLiteral("Note refusée: code '") + code +
                     QStringLiteral("' hors du dossier des notes"),
                 false, true);
        return {};
    }
    return DossierNotes[0] + (artiste ? QStringLiteral("Artiste\\") : QStringLiteral("Disque\\")) + c +
           QStringLiteral(".Rtf");
}
