/*
 * Builds the window for a cart's start, intro, hook, loop, next and end points, and handles its
 * loading, unloading, keys and time scale. The constructor creates the controls and an
 * application-wide key filter; Form_Load then places the window, creates the scale's captions and
 * raises FrmStartOuvert, which Form_Unload lowers. The wall reaches the window through
 * LabelModifie, which turns named label writes into handler calls. The close box does not close
 * the window directly but hands over to DechargeEditeur.
 */
#include "editors/frm_start.h"

#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "editors/controles_editeur.h"
#include "editors/editeur_cue.h"
#include "foundation/aides_fenetres.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/placement_fenetre.h"
#include "foundation/vb.h"
#include "wall/appels_interaction.h"
#include "wall/gestion_boutons.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

const QColor FondFenetre(35, 103, 154);
// The picture's place and size in the window, twips.
constexpr int HautPicture = 300;
// Shared by the waveform view, picture_ and the scale's step, so that they keep the same width: a
// tenth of it, 1260 twips, separates two graduations.
constexpr int LargeurPicture = 12600;
constexpr int HauteurPicture = 2160;

int Px(int twips) {
    return TwipsVersPixels(twips);
}

// Text and WindowText both get the colour, so that labels, check boxes and the frame can share
// this palette whichever of the two roles they paint with.
QPalette Palette(const QColor& texte) {
    QPalette palette;
    palette.setColor(QPalette::WindowText, texte);
    palette.setColor(QPalette::Window, FondFenetre);
    palette.setColor(QPalette::Text, texte);
    return palette;
}

QLabel* Libelle(QWidget* parent, const QString& texte) {
    auto* l = new QLabel(texte, parent);
    l->setPalette(Palette(Qt::white));
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->adjustSize();
    return l;
}

// The keys of the editor's window, seen before its controls: the window's key-down and key-up, once
// per key, on the key's first receiver inside the window.
class FiltreClavierEditeur : public QObject {
public:
    // The window is made the filter's parent and so deletes it; the filter itself holds only a
    // guarded pointer back.
    explicit FiltreClavierEditeur(FrmStart& fenetre) : QObject(&fenetre), fenetre_(&fenetre) {}

protected:
    // Installed on the application, it sees the events of every object, so the cheap tests come
    // first and everything foreign to this window is let through with false.
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        const QEvent::Type type = evenement->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        // Qt also delivers key events to window objects that are not widgets. They are turned away
        // here, which makes the cast below valid.
        if (!fenetre_ || !objet->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(objet);
        if (w->window() != fenetre_) return false;
        // A key ignored by a control is sent again to each of its parents, passing through this
        // filter every time. Only the delivery to the focused control counts, or to the window
        // itself when nothing has the focus; otherwise one press would be handled several times.
        QWidget* focus = fenetre_->focusWidget();
        if (w != (focus ? focus : fenetre_.data())) return false;
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        // Not const, unlike shift: Form_KeyDown can set it to 0 to say that it has used the key.
        auto code = static_cast<int16_t>(CodeToucheWindows(*touche));
        const auto shift = static_cast<int16_t>(EtatShiftWindows(touche->modifiers()));
        // A release only updates the modifier flags, so it is passed on to the control in every
        // case.
        if (type == QEvent::KeyRelease) {
            fenetre_->Form_KeyUp(code, shift);
            return false;
        }
        // A key without a code must leave here, because after Form_KeyDown a 0 means "used" and
        // the key would be withheld from the control.
        if (code == 0) return false;
        fenetre_->Form_KeyDown(code, shift);
        // True stops the event, so a key used by the editor is not also typed into the control or
        // acted on by it.
        return code == 0;
    }

private:
    // Turns null when the window is destroyed, which the filter tests before using it.
    QPointer<FrmStart> fenetre_;
};

} // namespace

FrmStart::FrmStart(QWidget* proprietaire)
    : QWidget(proprietaire,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmStart"));
    setWindowTitle(QStringLiteral("Points de start - intro - mix - end"));
    setFixedSize(Px(12585), Px(3345));
    setAutoFillBackground(true);
    setPalette(Palette(Qt::white));
    // Describes, in twips, the same rectangle that the waveform view occupies in pixels; move or
    // resize the two together.
    picture_ = ControleTuile(0, HautPicture, LargeurPicture, HauteurPicture);
    picture_.BackColor = 0;
    CreeControles();
    filtreClavier_ = new FiltreClavierEditeur(*this);
    // On the application rather than on the window, because a key goes first to the control that
    // has the focus and may never reach the window.
    if (qApp) qApp->installEventFilter(filtreClavier_);
}

// The filter is a child, so it still exists here and is deleted later by the base class. Taking it
// off first keeps events from reaching it while the window is being taken down.
FrmStart::~FrmStart() {
    if (qApp && filtreClavier_) qApp->removeEventFilter(filtreClavier_);
}

void FrmStart::CreeControles() {
    vue_ = new VueFormeOnde(*this);
    vue_->setGeometry(0, Px(HautPicture), Px(LargeurPicture), Px(HauteurPicture));
    // Only the first caption of the scale is created here; CreationDesObjets adds the ten others
    // and sets their texts.
    labelsPosDuree_[0] = Libelle(this, QStringLiteral("0:00"));
    labelsPosDuree_[0]->setObjectName(QStringLiteral("LabelPosDuree_0"));
    // Play and stop images: start, end, loop or hook.
    const int x[] = {30, 11940, 840};
    for (int k = 0; k < 3; ++k) {
        imagesGris_[size_t(k)] = new ImageBouton(false, this);
        imagesJaunes_[size_t(k)] = new ImageBouton(true, this);
        imagesGris_[size_t(k)]->setObjectName(QStringLiteral("ImagePlayGris_%1").arg(k));
        imagesJaunes_[size_t(k)]->setObjectName(QStringLiteral("ImagePlayJaune_%1").arg(k));
        // The grey image, which starts listening, and the yellow one, which stops it, share one
        // place. Only one of the two should be visible at a time, and the grey one is at first.
        for (ImageBouton* i : {imagesGris_[size_t(k)], imagesJaunes_[size_t(k)]})
            i->move(Px(x[k]), Px(2670));
        imagesJaunes_[size_t(k)]->hide();
        connect(imagesGris_[size_t(k)], &ImageBouton::Click, this,
                [this, k] { ImagePlayGris_Click(int16_t(k)); });
        connect(imagesJaunes_[size_t(k)], &ImageBouton::Click, this,
                [this, k] { ImagePlayJaune_Click(int16_t(k)); });
    }
    checkLoop_ = new QCheckBox(QStringLiteral("Loop"), this);
    checkLoop_->setObjectName(QStringLiteral("CheckLoop_0"));
    checkLoop_->setPalette(Palette(QColor(0, 255, 255)));
    checkLoop_->setGeometry(Px(1560), Px(2700), Px(735), Px(195) + 3);
    checkHook_ = new QCheckBox(QStringLiteral("Hook"), this);
    checkHook_->setObjectName(QStringLiteral("CheckHook_0"));
    // The hook marker's orange reads at 2.8 : 1 on the window's blue: its caption lies on a deep navy of
    // that blue, where it reads at 7.7 : 1 (the loop's cyan reads at 4.8 : 1 on the window's own, as it
    // stands).
    QPalette crochet = Palette(QColor(253, 152, 0));
    crochet.setColor(QPalette::Window, QColor(12, 30, 50));
    crochet.setColor(QPalette::Button, QColor(12, 30, 50));
    checkHook_->setPalette(crochet);
    // Without it the navy set in the palette would not be painted behind the caption, and the
    // window's blue would show through.
    checkHook_->setAutoFillBackground(true);
    checkHook_->setGeometry(Px(1560), Px(2940), Px(735), Px(195) + 3);
    // toggled is also emitted when code changes the box, so setting either box from the program
    // runs its handler too.
    connect(checkLoop_, &QCheckBox::toggled, this, [this] { CheckLoop_Click(0); });
    connect(checkHook_, &QCheckBox::toggled, this, [this] { CheckHook_Click(0); });

    frame1_ = new QGroupBox(QStringLiteral("Liste des pointeurs déjà paramétrés"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(Px(2340), Px(2460), Px(9495), Px(855));
    frame1_->setPalette(Palette(Qt::white));
    QFont gras(QStringLiteral("MS Sans Serif"));
    gras.setPointSizeF(8.25);
    gras.setBold(true);
    frame1_->setFont(gras);
    const QString captions[] = {QStringLiteral("Fade In"),    QStringLiteral("Intro"),
                                QStringLiteral("Hook"),       QStringLiteral("Loop"),
                                QStringLiteral("Start Next"), QStringLiteral("Fade Out")};
    const int colonnes[] = {120, 1680, 3240, 4800, 6360, 7920};
    // The index k ties together a caption, its label, its combo box and the number given to
    // ComboPtx_Click. Columns are 1560 twips apart for combos 1515 wide, leaving a gap of 45, and
    // the last ends at 7920 + 1515 = 9435, inside the frame's 9495. Positions are relative to the
    // frame, and each pair starts hidden.
    for (int k = 0; k < 6; ++k) {
        labels1_[size_t(k)] = Libelle(frame1_, captions[k]);
        labels1_[size_t(k)]->setObjectName(QStringLiteral("Label1_%1").arg(k));
        labels1_[size_t(k)]->move(Px(colonnes[k]), Px(180));
        labels1_[size_t(k)]->hide();
        auto* combo = new QComboBox(frame1_);
        combo->setObjectName(QStringLiteral("ComboPtx_%1").arg(k));
        combo->setGeometry(Px(colonnes[k]), Px(420), Px(1515), Px(315));
        // A narrow face, so that "01:23:45 02:50" fits the list as it did in the window's design.
        QFont liste(QStringLiteral("Liberation Sans Narrow"));
        liste.setPointSizeF(8);
        combo->setFont(liste);
        combo->hide();
        connect(combo, &QComboBox::activated, this, [this, k] { ComboPtx_Click(int16_t(k)); });
        combosPtx_[size_t(k)] = combo;
    }
    timerPreEcoute_ = new QTimer(this);
    // Ticks ten times a second once started; creating it here does not start it.
    timerPreEcoute_->setInterval(100);
    connect(timerPreEcoute_, &QTimer::timeout, this, [this] { TimerPreEcoute_Timer(); });

    mnu06_ = new QMenu(QStringLiteral("06"), this);
    mnu06_->setObjectName(QStringLiteral("Mnu06"));
    QAction* transfert = mnu06_->addAction(QStringLiteral("Transférer les pointeurs vers la cartouche"));
    transfert->setObjectName(QStringLiteral("MnuTrfVersCartouche"));
    connect(transfert, &QAction::triggered, this, [this] { MnuTrfVersCartouche_Click(); });
}

void FrmStart::Form_Load() {
    Procedure p(QStringLiteral("FrmStart:Form_Load"));
    p.Etape(10, [&] { FeuillePremierPlan(this, -1); });
    p.Etape(20, [&] { PlaceFenetre(this); });
    p.Etape(30, [&] { InitGeneral(); });
    p.Etape(40, [&] { CreationDesObjets(); });
    // Raised last, so that code testing it finds the window placed and its captions created.
    FrmStartOuvert = true;
}

void FrmStart::InitGeneral() {
    Procedure p(QStringLiteral("FrmStart:InitGeneral"));
    p.Etape(10, [&] {
        SettingsPointer(imagesGris_, QStringLiteral("Ecouter le son"), true, -1);
        SettingsPointer(imagesJaunes_, QStringLiteral("Stopper l'écoute"), true, -1);
    });
    // These three come after SettingsPointer, which receives one common text per row of images, so
    // that each grey image ends with a tooltip of its own.
    imagesGris_[0]->setToolTip(QStringLiteral("Ecouter le Fade In"));
    imagesGris_[1]->setToolTip(QStringLiteral("Ecouter le Fade Out"));
    imagesGris_[2]->setToolTip(QStringLiteral("Ecouter le Loop"));
    TraceLog(-1, -1, -1,
             QStringLiteral("Editeur: PictureBMPTravail.ScaleWidth: ") +
                 QString::number(TwipsVersPixels(picture_.Width)),
             false, true);
}

void FrmStart::CreationDesObjets() {
    Procedure p(QStringLiteral("FrmStart:CreationDesObjets"));
    labelsPosDuree_[0]->clear();
    const int pas = int(ArrondiEntier(LargeurPicture / 10.0));
    for (int k = 0; k <= 10; ++k) {
        p.Etape(10 + k, [&] {
            // A caption is created only when it is missing, so a second call reuses the existing
            // ones and merely resets their texts.
            if (k > 0 && !labelsPosDuree_[size_t(k)]) {
                labelsPosDuree_[size_t(k)] = Libelle(this, QStringLiteral("0:00"));
                labelsPosDuree_[size_t(k)]->setObjectName(QStringLiteral("LabelPosDuree_%1").arg(k));
                labelsPosDuree_[size_t(k)]->setAlignment(k == 10 ? Qt::AlignRight : Qt::AlignHCenter);
            }
            // Graduation k stands at k times 1260 twips, 3780 for the third. The last would fall
            // at 12600, beyond the window's 12585, so it is drawn back to 12540.
            lignesPosDuree_[size_t(k)] = Px(k == 10 ? LargeurPicture - 60 : k * pas);
            labelsPosDuree_[size_t(k)]->setText(QStringLiteral("0:00"));
        });
    }
    AfficheGraduations();
}

// Each tick's caption sits on its line, the last one ending at it so that it stays in the window.
void FrmStart::AfficheGraduations() {
    for (int k = 0; k <= 10; ++k) {
        QLabel* l = labelsPosDuree_[size_t(k)];
        if (!l) continue;
        // The size must follow the current text before the move, since the last caption is placed
        // by its width.
        l->adjustSize();
        const int x = lignesPosDuree_[size_t(k)];
        // With the last line at x = 800 and a caption 24 pixels wide, the label goes to 777 and
        // its last pixel column is 800, on the line.
        l->move(k == 10 ? x - l->width() + 1 : x, 0);
        l->show();
        l->raise();
    }
    // The captions are widgets but the lines are painted by the window, so it has to be asked to
    // repaint.
    update();
}

// A missing caption gives an empty string rather than being skipped, so a position in the list
// remains the graduation's number.
QStringList FrmStart::CaptionsPosDuree() const {
    QStringList captions;
    for (const QLabel* l : labelsPosDuree_)
        captions << (l ? l->text() : QString());
    return captions;
}

// Draws the graduations in the strip above the waveform: each is 120 twips high and stops one
// pixel before the view, which would cover anything painted lower.
void FrmStart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::white);
    const int haut = Px(HautPicture);
    for (int x : lignesPosDuree_)
        p.drawLine(x, haut - Px(120), x, haut - 1);
}

// Ignoring the event keeps Qt from closing the window itself, which leaves the unloading to
// DechargeEditeur.
void FrmStart::closeEvent(QCloseEvent* event) {
    // The close box unloads the window as the wall's "Edit" label does.
    event->ignore();
    DechargeEditeur();
}

void FrmStart::Form_Unload() {
    // During the application's shutdown nothing is done: neither the place, the sound, the table
    // nor the flag is touched.
    if (ApplicationEnFermeture) return;
    Procedure p(QStringLiteral("FrmStart:Form_Unload"));
    p.Etape(10, [&] { PositionFeuilleSauvegarde(this); });
    p.Etape(20, [&] { StopSong(); });
    p.Etape(30, [&] {
        TableurCartouches& t = Tableur();
        for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
            t.DefinitTextMatrix(ligne, ColCart::Fade, QString());
            // Row 1 of the table belongs to tile 0, hence the shift by one. A row with no matching
            // tile has its Fade cell emptied but changes nothing on the wall.
            if (ligne - 1 >= 0 && ligne - 1 < NbTuiles) {
                Tuile(ligne - 1).LabelStartCartouche.ForeColor = CouleurOptionInactive();
                SignaleTuileModifiee(ligne - 1);
            }
        }
    });
    picture_.AutoRedraw = false;
    FrmStartOuvert = false;
}

// Shift is a set of bits: 1 for Shift, 2 for Ctrl, 4 for Alt. A value of 3 thus sets ToucheShift
// and ToucheCtrl and clears ToucheAlt.
void FrmStart::Form_KeyUp(int16_t KeyCode, int16_t Shift) {
    Q_UNUSED(KeyCode);
    ToucheCtrl = (Shift & 2) != 0;
    ToucheAlt = (Shift & 4) != 0;
    ToucheShift = (Shift & 1) != 0;
}

// Dispatches on the label's name; a name not listed here is ignored. For LabelTeteLecture the text
// itself is not passed on, only the notice that it changed.
void FrmStart::LabelModifie(const QString& nom, const QString& texte) {
    if (nom == u"Caption") {
        setWindowTitle(texte);
    } else if (nom == u"LabelCodeMorceau") {
        // Every write loads the cart again (the wall writes the code whenever the cart may have changed),
        // except the placeholder.
        if (texte != u"*") LabelCodeMorceau_Change();
    } else if (nom == u"LabelTeteLecture") {
        LabelTeteLecture_Change(0);
    }
}

// Read again from the wall's label at each call and not kept here, so it follows the wall without
// any notification.
int16_t FrmStart::NoCartouche() const {
    return int16_t(Val(Mur::FrmStart.LabelNocartouche));
}

void FrmStart::RedessineVue() {
    // update() only schedules the painting, so several requests in a row are merged into one
    // repaint.
    if (vue_) vue_->update();
}
