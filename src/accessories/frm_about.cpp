/*
 * Builds and shows the program's modeless about box, and keeps the loaded one reachable through a
 * guarded pointer. Affiche creates the box when none is loaded; the constructor lays out fixed
 * controls, then fills in the version and the years; closing the box destroys it. AProposAffiche
 * goes up in the constructor and down in the destructor or in Decharge, so other code can tell
 * whether the box is loaded.
 */
#include "accessories/frm_about.h"

#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/icone_programme.h"
#include "foundation/placement_fenetre.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "foundation/version.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Goes back to null by itself when the box is destroyed, also after the operator closes it, so the
// next Affiche builds a new one.
QPointer<FrmAbout>& InstanceAbout() {
    static QPointer<FrmAbout> instance;
    return instance;
}

QLabel* Texte(QWidget* parent, const QString& texte, int x, int y, int largeur, int hauteur) {
    auto* label = new QLabel(texte, parent);
    label->setGeometry(x, y, largeur, hauteur);
    label->setWordWrap(true);
    return label;
}

} // namespace

FrmAbout::FrmAbout(QWidget* proprietaire)
    : QDialog(proprietaire,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      habitude_(new HabitudeFenetre(this, {.avaler = false, .position = false, .centree = false})) {
    Procedure p(QStringLiteral("FrmAbout:Form_Load"));
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("À propos de Velmora Rotalier"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is fixed before any control is made because the positions below are computed from
    // width(). The notice, for instance, runs from 12 to width() - 118 and so ends 8 pixels before
    // the buttons at width() - 110.
    setFixedSize(TwipsVersPixels(5730), TwipsVersPixels(3555) - 30);
    auto* icone = new QLabel(this);
    icone->setObjectName(QStringLiteral("picIcon"));
    icone->setGeometry(12, 12, 32, 32);
    icone->setPixmap(IconeProgramme().pixmap(32, 32));
    auto* titre = Texte(this, QStringLiteral("Velmora Rotalier"), 60, 10, width() - 70, 28);
    titre->setObjectName(QStringLiteral("lblTitle"));
    QFont police(QStringLiteral("Arial"));
    police.setPointSizeF(15.75);
    police.setBold(true);
    titre->setFont(police);
    version_ = Texte(this, QStringLiteral("Version"), 60, 42, width() - 70, 18);
    version_->setObjectName(QStringLiteral("lblVersion"));
    auto* proprietaireTexte = Texte(this, {}, 60, 62, width() - 70, 18);
    proprietaireTexte->setObjectName(QStringLiteral("lblDescription"));
    auto* ligne = new QFrame(this);
    ligne->setFrameShape(QFrame::HLine);
    ligne->setGeometry(10, 88, width() - 20, 4);
    auto* avertissement =
        Texte(this,
              QStringLiteral(
                  "Ce programme est protégé par le droit d'auteur. Toute reproduction ou diffusion, même "
                  "partielle, sans autorisation est interdite."),
              12, 96, width() - 130, 80);
    avertissement->setObjectName(QStringLiteral("lblDisclaimer"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(width() - 110, 100, 100, 26);
    ok->setDefault(true);
    // With WA_DeleteOnClose set above, closing destroys the box rather than hiding it.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    sysInfo_ = new QPushButton(QStringLiteral("&Infos système..."), this);
    sysInfo_->setObjectName(QStringLiteral("cmdSysInfo"));
    sysInfo_->setGeometry(width() - 110, 134, 100, 26);
    connect(sysInfo_, &QPushButton::clicked, this, [] { StartSysInfo(); });
    p.Etape(10, [&] { habitude_->Charge(); });
    AProposAffiche = true;
    p.Etape(30, [&] { version_->setText(QStringLiteral("Version ") + VersionApplication()); });
    // The last year comes from the program's clock: a clock set in 2024 gives "1998-2024".
    p.Etape(40, [&] {
        proprietaireTexte->setText(
            QStringLiteral("© Quenbrel 1998-%1").arg(HorlogeCourante().Maintenant().date().year()));
    });
}

FrmAbout::~FrmAbout() {
    // The pointer still holds this address here: Qt clears it only in the base class destructors,
    // which run after this body.
    if (InstanceAbout() == this) AProposAffiche = false;
}

FrmAbout* FrmAbout::Chargee() {
    return InstanceAbout().data();
}

// Centred on its owner when it has one (a dialog centres itself over its owner), on the screen when it has
// none: the window system would otherwise centre it over the window that has the focus.
void FrmAbout::Affiche(QWidget* proprietaire) {
    // The owner counts only when the box is created; a box already loaded keeps the one it has,
    // and a visible one is not moved.
    if (!InstanceAbout()) InstanceAbout() = new FrmAbout(proprietaire);
    if (!InstanceAbout()->isVisible() && !InstanceAbout()->parentWidget()) CentreSurEcran(InstanceAbout());
    InstanceAbout()->show();
}

void FrmAbout::Decharge() {
    // Destroys the box at once, without a close event. Deleting a null pointer does nothing, so
    // the call is valid with no box loaded.
    delete InstanceAbout().data();
    AProposAffiche = false;
}

// The desktop here has no system-information program, and no program path is taken from the registry.
void StartSysInfo() {
    MessageBoite(QStringLiteral("Les informations système ne sont pas disponibles actuellement"),
                 BoutonsMsg::OK, QString());
}
