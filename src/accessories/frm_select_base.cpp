/*
 * Asks the operator to choose among several bases and leaves the answer in ChoixBase. Installe
 * registers a factory for the window; once its combo is filled, AfficheModal shows it and waits
 * for the dialog to end. Selecting a line refreshes that base's name in InfosBases, but ChoixBase
 * is written only when the window is answered or closed. The buttons, Escape, a stop signal and a
 * close by the window system all lead to an answer, and fermeParBouton_ records that one was
 * given, so that later closing steps do not replace it.
 */
#include "accessories/frm_select_base.h"

#include "foundation/arret_boites.h"
#include "foundation/chargement_site.h"
#include "foundation/config_site.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/liaisons.h"
#include "foundation/vb.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>

namespace {

const QColor JauneClair(255, 239, 178);
const QColor FaceBoutons(128, 144, 177);

QRect Place(int gauche, int haut, int largeur, int hauteur) {
    return QRect(TwipsVersPixels(gauche), TwipsVersPixels(haut), TwipsVersPixels(largeur),
                 TwipsVersPixels(hauteur));
}

QFont Police(const QStringList& familles, double points) {
    QFont police;
    police.setFamilies(familles);
    police.setPointSizeF(points);
    police.setBold(true);
    return police;
}

QLabel* Etiquette(QWidget* parent, const QString& texte, const QFont& police, int gauche, int haut) {
    auto* label = new QLabel(texte, parent);
    label->setFont(police);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, JauneClair);
    label->setPalette(palette);
    label->move(TwipsVersPixels(gauche), TwipsVersPixels(haut));
    // The size is taken after the font is set, since the label has no layout to fit it to its
    // text.
    label->adjustSize();
    return label;
}

QPushButton* Bouton(QWidget* parent, const QString& texte, const QRect& place) {
    auto* bouton = new QPushButton(texte, parent);
    QPalette palette = bouton->palette();
    palette.setColor(QPalette::Button, FaceBoutons);
    bouton->setPalette(palette);
    bouton->setGeometry(place);
    return bouton;
}

} // namespace

FrmSelectBase::FrmSelectBase(QWidget* proprietaire)
    : QDialog(proprietaire, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmSelectBase"));
    setWindowTitle(QStringLiteral("Choix de la base"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    setFixedSize(TwipsVersPixels(7560), TwipsVersPixels(5895));

    const QStringList arial = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    labels_[1] = Etiquette(this, QStringLiteral("Velmora"), Police(arial, 24), 960, 360);
    labels_[2] = Etiquette(this, QStringLiteral("Sélectionnez la base"), Police(arial, 15.75), 1560, 1200);
    labels_[0] = Etiquette(this, QStringLiteral("Base:"),
                           Police({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")}, 9.75),
                           960, 2160);

    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i]->setObjectName(QStringLiteral("Label_%1").arg(i));
    liste_ = new QComboBox(this);
    liste_->setObjectName(QStringLiteral("ComboBase"));
    liste_->setEditable(false);
    liste_->setGeometry(Place(2220, 2580, 4335, 315));
    Lie(liste_, comboBase_);
    comboBase_.SurClick = [this] { ComboBase_Click(); };

    boutons_[0] = Bouton(this, QStringLiteral("Valider"), Place(6300, 5340, 1095, 375));
    boutons_[1] = Bouton(this, QStringLiteral("Abandonner"), Place(5040, 5340, 1155, 375));
    boutons_[0]->setDefault(true);
    // A focused auto-default button would take Enter for itself; without that property, Enter goes
    // to "Valider" even when the focus is on "Abandonner".
    boutons_[1]->setAutoDefault(false);
    for (int index = 0; index < 2; ++index) {
        boutons_[index]->setObjectName(QStringLiteral("CommandFermer_%1").arg(index));
        connect(boutons_[index], &QPushButton::clicked, this, [this, index] { CommandFermer_Click(index); });
    }

    Form_Load();
}

void FrmSelectBase::Installe() {
    // A factory is handed over, not a window: each call of it builds a new dialog without a parent
    // and gives its ownership to the caller.
    InstalleFenetreChoixBase([] { return std::make_unique<FrmSelectBase>(); });
}

void FrmSelectBase::Form_Load() {
    Procedure p(QStringLiteral("FrmSelectBase:Form_Load"));
}

void FrmSelectBase::AfficheModal() {
    Procedure p(QStringLiteral("FrmSelectBase:AfficheModal"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        // The flags must be passed again: setParent with the parent alone would clear the window
        // flags and turn the dialog into an embedded child widget.
        if (QWidget* principale = FenetrePrincipale()) setParent(principale, windowFlags());
        if (const QScreen* ecran = QGuiApplication::primaryScreen())
            move(ecran->geometry().center() - rect().center());
    });
    p.Etape(20, [&] {
        // Left at true by an earlier showing, the flag would let Escape or a system close end the
        // dialog without setting ChoixBase to -1.
        fermeParBouton_ = false;
        FeuillesPremierPlan(-1);
        // The guard undoes the foreground call on every way out of this step, an exception from
        // the dialogue included.
        const auto remet = qScopeGuard([] { FeuillesPremierPlan(0); });
        // A stop signal abandons the choice, as "Abandonner" does: the start ends.
        AttendDialogue(*this, [this] { CommandFermer_Click(1); });
    });
}

void FrmSelectBase::ComboBase_Click() {
    Procedure p(QStringLiteral("FrmSelectBase:ComboBase_Click"));
    const int ligne = comboBase_.ListIndex();
    if (ligne < 0) return;
    // The line names its base: a base without a folder has no line, so lines and bases may differ.
    const int position = comboBase_.ItemData(ligne);
    QString systeme;
    p.Etape(20, [&] { systeme = DetermineFichierSysteme(static_cast<int16_t>(position)); });
    p.Etape(30, [&] {
        // The position comes from the line's data, so it is checked before it indexes InfosBases.
        // Positions count from 0 and sections from 1: position 2 reads the section of base 3, and
        // its name falls back to "Base 3".
        if (position < 0 || position >= NbBasesMax) throw ErreurVB(NumErreur::IndiceHorsLimites);
        InfosBases[position].Lib = LectureIni(systeme, SectionBase(position + 1), QStringLiteral("Lib"),
                                              QStringLiteral("Base ") + QString::number(position + 1));
    });
}

void FrmSelectBase::CommandFermer_Click(int index) {
    Procedure p(QStringLiteral("FrmSelectBase:CommandFermer_Click"));
    p.Etape(10, [&] {
        const int ligne = comboBase_.ListIndex();
        ChoixBase = index == 0 && ligne >= 0 ? static_cast<int16_t>(comboBase_.ItemData(ligne)) : int16_t(-1);
    });
    // Set before done(), so that a close event arriving while the dialog ends does not put -1 over
    // the choice just made.
    fermeParBouton_ = true;
    done(index == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void FrmSelectBase::closeEvent(QCloseEvent* evenement) {
    Procedure p(QStringLiteral("FrmSelectBase:Form_QueryUnload"));
    if (!fermeParBouton_) {
        ChoixBase = -1;
        // QDialog::closeEvent calls the virtual reject() on a visible dialog; with the flag
        // already set, that call goes straight to the base class instead of through
        // CommandFermer_Click.
        fermeParBouton_ = true;
    }
    QDialog::closeEvent(evenement);
}

void FrmSelectBase::reject() {
    if (fermeParBouton_)
        QDialog::reject();
    else
        CommandFermer_Click(1);
}

void FrmSelectBase::paintEvent(QPaintEvent*) {
    QPainter peintre(this);
    QLinearGradient fond(0, 0, 0, height());
    fond.setColorAt(0, QColor(24, 40, 88));
    fond.setColorAt(1, QColor(6, 12, 36));
    peintre.fillRect(rect(), fond);
}
