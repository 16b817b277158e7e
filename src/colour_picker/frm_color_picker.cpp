// The dialog's window: its controls and their constant layout, loading, Init and closing.

#include "colour_picker/frm_color_picker.h"

#include "colour_picker/cls_color_picker.h"
#include "foundation/arret_boites.h"
#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/vb.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWindow>

namespace {

// The high bit marks a system colour, with its index in the low bits. The value is negative but
// not -1, so the drawing surface does not take it for "no colour".
constexpr int32_t kFaceBouton = static_cast<int32_t>(0x8000000F);
// Red and blue are both 255, so the value reads the same in either byte order.
constexpr int32_t kMagenta = 0xFF00FF;
// The hue, saturation and brightness options with their boxes and units: designed 1080 twips wide for the
// old system face, in which "Luminosité" and "Saturation" ran into their boxes; the boxes and units stand
// 120 twips further right, still clear of the red, green and blue options at 1920.
constexpr int DecalageHSB = 120;
// That makes 1200 twips: the boxes start there and end at 1632, the percent signs follow at 1650
// and the degree sign at 1680.
constexpr int LargeurOptionHSB = 1080 + DecalageHSB;

// The dialog's fonts as drawn: the old system sans serif, here its metric-compatible stand-in.
QFont Police(const QString& famille, double points, bool gras = false) {
    QFont police;
    police.setFamilies({famille, QStringLiteral("Liberation Sans")});
    police.setPointSizeF(points);
    police.setBold(gras);
    return police;
}

QFont PoliceNormale() {
    return Police(QStringLiteral("MS Sans Serif"), 8.25);
}

QRect Twips(int gauche, int haut, int largeur, int hauteur) {
    return QRect(TwipsVersPixels(gauche), TwipsVersPixels(haut), TwipsVersPixels(largeur),
                 TwipsVersPixels(hauteur));
}

// The parent owns the control and deletes it, so the pointers kept in the dialog must not be
// deleted separately.
template <class W> W* Controle(QWidget* parent, const char* nom, const QRect& place) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(nom));
    w->setGeometry(place);
    return w;
}

QLabel* Libelle(QWidget* parent, const char* nom, const QString& texte, int gauche, int haut) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->move(TwipsVersPixels(gauche), TwipsVersPixels(haut));
    l->adjustSize();
    return l;
}

// A value box: white, right-aligned (or centred), its length bounded.
QLineEdit* Boite(QWidget* parent, const char* nom, const QRect& place, int longueur,
                 Qt::Alignment alignement = Qt::AlignRight) {
    auto* b = Controle<QLineEdit>(parent, nom, place);
    b->setMaxLength(longueur);
    b->setAlignment(alignement | Qt::AlignVCenter);
    QPalette p = b->palette();
    // The disabled group is set too, because the Lab boxes are disabled and would otherwise take
    // the style's own disabled background.
    for (const auto groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(groupe, QPalette::Base, Qt::white);
    b->setPalette(p);
    return b;
}

QGroupBox* Cadre(QWidget* parent, const char* nom, const QString& titre, const QRect& place) {
    auto* c = Controle<QGroupBox>(parent, nom, place);
    c->setTitle(titre);
    // Child controls inherit this bold font, which is why the containers placed inside the frames
    // are given the normal one again.
    c->setFont(Police(QStringLiteral("MS Sans Serif"), 8.25, true));
    return c;
}

// The colour shows only on a label that fills its own background, which CreeControles switches on
// for the two samples.
void DefinitFond(QLabel* label, int32_t couleur) {
    const int32_t c = CouleurRVB(couleur);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    label->setPalette(p);
}

} // namespace

// The owner is never the dialog's parent: a parent's style sheet would reach every control of the
// dialog (the settings window's makes labels transparent and widens the option buttons' captions).
FrmColorPicker::FrmColorPicker(QWidget* proprietaire)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmColorPicker"));
    setWindowTitle(QStringLiteral("Gestion des couleurs"));
    setFixedSize(TwipsVersPixels(10290), TwipsVersPixels(4905));
    TmrKeyboard_.setInterval(500);
    connect(&TmrKeyboard_, &QTimer::timeout, this, [this] { TmrKeyboard_Timer(); });
    // The order matters: Form_Load measures the reference box and places the samples in it, and
    // Form_Resize moves the two views, so the controls must exist before either runs.
    CreeControles();
    Form_Load();
    Form_Resize();
    DefinitProprietaire(proprietaire);
}

FrmColorPicker::~FrmColorPicker() = default;

// Creates the controls from positions in twips and connects their signals. The views, the
// reference box, the old sample and the web-safe caption have no signals of their own for this, so
// they are watched through eventFilter.
void FrmColorPicker::CreeControles() {
    setFont(PoliceNormale());
    imgRect_ = Controle<QWidget>(this, "ImgRect", Twips(60, 60, 4530, 4530));
    imgBar_ = Controle<QWidget>(this, "imgBar", Twips(4680, 60, 240, 4530));
    for (QWidget* vue : {imgRect_, imgBar_}) {
        vue->setCursor(Qt::CrossCursor);
        vue->installEventFilter(this);
    }

    QGroupBox* fraColors = Cadre(this, "fraColors", QStringLiteral("Référence"), Twips(5040, 60, 1515, 1425));
    picReference_ = Controle<QWidget>(fraColors, "picReference", Twips(120, 240, 1290, 1140));
    picReference_->setFont(PoliceNormale());
    picReference_->installEventFilter(this);
    // The samples get an empty rectangle here; Form_Load places them once the reference box has
    // its size.
    labOld_ = Controle<QLabel>(picReference_, "labOld", QRect());
    labNew_ = Controle<QLabel>(picReference_, "labNew", QRect());
    for (QLabel* l : {labOld_, labNew_}) {
        l->setAutoFillBackground(true);
        l->setAlignment(Qt::AlignCenter);
    }
    labOld_->installEventFilter(this);

    chkWebSafe_ = Controle<QCheckBox>(this, "chkWebSafe", Twips(5160, 1680, 1335, 450));
    // The caption runs on two lines beside the box, as the box is too narrow for it on one.
    libelleWebSafe_ = new QLabel(QStringLiteral("Couleurs Web seules"), chkWebSafe_);
    libelleWebSafe_->setWordWrap(true);
    // The caption label starts where the style would have put the check box's own text, after the
    // indicator and its spacing.
    const int marge = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, chkWebSafe_) +
                      style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, chkWebSafe_);
    libelleWebSafe_->setGeometry(marge, 0, chkWebSafe_->width() - marge, chkWebSafe_->height());
    // The label lies over the check box and receives the clicks made on the caption; eventFilter
    // passes them on.
    libelleWebSafe_->installEventFilter(this);
    connect(chkWebSafe_, &QCheckBox::toggled, this, [this] { chkWebSafe_Click(); });

    QGroupBox* fraNumeric = Cadre(this, "fraNumeric", QStringLiteral("Valeurs"), Twips(6720, 60, 3495, 4335));
    QWidget* picOptions = Controle<QWidget>(fraNumeric, "picOptions", Twips(60, 300, 3285, 1095));
    picOptions->setFont(PoliceNormale());
    // The rows follow the order of ModeCouleur, and the loop below is bounded by options_, so the
    // table needs a row for each of its elements.
    const struct {
        const char* nom;
        const char* texte;
        int gauche, haut, largeur;
    } options[] = {{"optHue", "&Teinte", 0, 0, LargeurOptionHSB},
                   {"optSat", "&Saturation", 0, 360, LargeurOptionHSB},
                   {"optBri", "&Luminosité", 0, 720, LargeurOptionHSB},
                   {"optRed", "&Rouge", 1920, 0, 855},
                   {"optGreen", "&Vert", 1920, 360, 855},
                   {"optBlue", "&Bleu", 1920, 720, 855}};
    for (size_t i = 0; i < options_.size(); ++i) {
        const auto& o = options[i];
        options_[i] = Controle<QRadioButton>(picOptions, o.nom, Twips(o.gauche, o.haut, o.largeur, 252));
        options_[i]->setText(QString::fromUtf8(o.texte));
    }
    // Checked before the signals are connected, so choosing the initial mode does not run
    // ModeChange while later controls do not exist yet.
    options_[0]->setChecked(true);
    // The signal fires for the option that goes off as well as for the one that comes on, so the
    // new state is passed along to tell them apart.
    for (QRadioButton* option : options_)
        connect(option, &QRadioButton::toggled, this, [this](bool choisi) { ModeChange(choisi); });
    txtHue_ = Boite(picOptions, "txtHue", Twips(LargeurOptionHSB, 0, 432, 285), 6);
    txtSat_ = Boite(picOptions, "txtSat", Twips(LargeurOptionHSB, 360, 432, 285), 6);
    txtBri_ = Boite(picOptions, "txtBri", Twips(LargeurOptionHSB, 720, 432, 285), 6);
    txtRed_ = Boite(picOptions, "txtRed", Twips(2820, 0, 432, 285), 6);
    txtGreen_ = Boite(picOptions, "txtGreen", Twips(2820, 360, 432, 285), 6);
    txtBlue_ = Boite(picOptions, "txtBlue", Twips(2820, 720, 432, 285), 6);
    QLabel* lblH = Libelle(picOptions, "lblH", QStringLiteral("°"), 1560 + DecalageHSB, 0);
    lblH->setFont(Police(QStringLiteral("Arial"), 9.75));
    // Libelle sized the label for the inherited font; after the font change it has to be measured
    // again.
    lblH->adjustSize();
    Libelle(picOptions, "Label1", QStringLiteral("%"), 1530 + DecalageHSB, 360);
    Libelle(picOptions, "Label2", QStringLiteral("%"), 1530 + DecalageHSB, 720);
    const std::pair<QLineEdit*, const char*> changes[] = {
        {txtRed_, "TxtRed_Change"}, {txtGreen_, "TxtGreen_Change"}, {txtBlue_, "TxtBlue_Change"},
        {txtHue_, "TxtHue_Change"}, {txtSat_, "TxtSat_Change"},     {txtBri_, "TxtBri_Change"}};
    for (const auto& [boite, nom] : changes) {
        const QString procedure = QString::fromLatin1(nom);
        const QString groupe = boite == txtRed_ || boite == txtGreen_ || boite == txtBlue_
                                   ? QStringLiteral("rgb")
                                   : QStringLiteral("hsb");
        // textChanged also fires when the program sets the text, not only on typing, so Change
        // runs in both cases. The two strings are captured by value because the loop's own are
        // gone by then.
        connect(boite, &QLineEdit::textChanged, this,
                [this, procedure, groupe] { Change(procedure, groupe); });
    }

    QWidget* picAdditional = Controle<QWidget>(fraNumeric, "picAdditional", Twips(60, 2160, 3375, 2010));
    picAdditional->setFont(PoliceNormale());
    txtLabLuminance_ = Boite(picAdditional, "txtLabLuminance", Twips(1020, 0, 615, 285), 6);
    txtLabA_ = Boite(picAdditional, "txtLabA", Twips(1020, 300, 615, 285), 6);
    txtLabB_ = Boite(picAdditional, "txtLabB", Twips(1020, 600, 615, 285), 6);
    for (QLineEdit* b : {txtLabLuminance_, txtLabA_, txtLabB_}) {
        b->setReadOnly(true);
        b->setEnabled(false);
    }
    txtCyan_ = Boite(picAdditional, "txtCyan", Twips(2700, 0, 615, 285), 3);
    txtMagenta_ = Boite(picAdditional, "txtMagenta", Twips(2700, 300, 615, 285), 3);
    txtYellow_ = Boite(picAdditional, "txtYellow", Twips(2700, 600, 615, 285), 3);
    txtBlack_ = Boite(picAdditional, "txtBlack", Twips(2700, 900, 615, 285), 3);
    // 32767 is QLineEdit's usual limit, so this box and the next are in effect unbounded; being
    // read-only, they are filled by the program alone.
    txtNewColor_ = Boite(picAdditional, "txtNewColor", Twips(780, 1515, 855, 285), 32767, Qt::AlignHCenter);
    txtNewHexColor_ =
        Boite(picAdditional, "txtNewHexColor", Twips(2460, 1485, 855, 285), 32767, Qt::AlignHCenter);
    for (QLineEdit* b : {txtCyan_, txtMagenta_, txtYellow_, txtBlack_, txtNewColor_, txtNewHexColor_})
        b->setReadOnly(true);
    Libelle(picAdditional, "Label4", QStringLiteral("Luminance"), 120, 60);
    Libelle(picAdditional, "Label5", QStringLiteral("a"), 360, 360);
    Libelle(picAdditional, "Label6", QStringLiteral("b"), 360, 660);
    Libelle(picAdditional, "Label7", QStringLiteral("Cyan"), 1980, 60);
    Libelle(picAdditional, "Label8", QStringLiteral("Magenta"), 1980, 360);
    Libelle(picAdditional, "Label9", QStringLiteral("Jaune"), 1980, 660);
    Libelle(picAdditional, "Label10", QStringLiteral("Noir"), 1980, 960);
    Libelle(picAdditional, "Label3_0", QStringLiteral("HTML"), 105, 1545);
    Libelle(picAdditional, "Label3_1", QStringLiteral("Hex"), 1980, 1500);

    cmdCancel_ = Controle<QPushButton>(this, "cmdCancel", Twips(8040, 4500, 1065, 375));
    cmdCancel_->setText(QStringLiteral("Annuler"));
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    cmdOk_ = Controle<QPushButton>(this, "cmdOk", Twips(9180, 4500, 1065, 375));
    cmdOk_->setText(QStringLiteral("Ok"));
    // As the default button, it is also pressed by Enter, through QDialog's own key handling.
    cmdOk_->setDefault(true);
    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
}

void FrmColorPicker::Form_Load() {
    Procedure p(QStringLiteral("FrmColorPicker:Form_Load"));
    // The two samples share the reference box, the old colour above the new one.
    const int w = picReference_->width(), h = picReference_->height();
    p.Etape(10, [&] {
        // Two pixels stay free on each side for the edge and the frame. Taking h - h / 2 keeps odd
        // heights exact: with h = 75 the old colour covers rows 2 to 36 and the new one rows 37 to
        // 72, leaving rows 73 and 74.
        labOld_->setGeometry(2, 2, w - 4, h / 2 - 2);
        labNew_->setGeometry(2, h / 2, w - 4, h - h / 2 - 2);
    });
    // A sunken edge and a black frame around the samples, kept in the box's own image.
    p.Etape(20, [&] {
        imageReference_ = QImage(w, h, QImage::Format_RGB32);
        Cls_ColorPicker reference;
        // The image is lent to the surface, so the drawing remains in imageReference_ after the
        // local object is gone; eventFilter paints from it.
        reference.Init(w, h, &imageReference_);
        reference.Cls(kFaceBouton);
        // The right and bottom of -1 are completed to the surface's size, so the edge takes the
        // outermost ring of pixels.
        reference.DrawEdge(0, 0, -1, -1, Cls_ColorPicker::BDR_SUNKENOUTER, Cls_ColorPicker::BF_RECT);
        // FrameRect does not complete inverted sides, so the next ring inwards is given in full;
        // colour 0 is black.
        reference.FrameRect(1, 1, w - 1, h - 1, 0);
    });
    // Two black arrows pointing inward, each 4 pixels wide and 7 high, on a transparent magenta ground.
    p.Etape(40, [&] {
        Cls_ColorPicker fleches;
        fleches.Init(29, 7);
        // Init leaves the image black, the same as the arrows, so without this fill they could not
        // be told from the ground.
        fleches.Cls(kMagenta);
        for (int i = 0; i < 4; ++i) {
            // The end point is not drawn, so column 0 gets rows 0 to 6, column 1 rows 1 to 5,
            // column 2 rows 2 to 4 and column 3 only row 3, the tip. The next line mirrors this
            // from column 28.
            fleches.DrawLine(i, i, i, 7 - i);
            fleches.DrawLine(28 - i, i, 28 - i, 7 - i);
        }
        ArrowsIcon_ = fleches.ExtractIcon(kMagenta);
    });
    p.Etape(50, [&] { FeuillePremierPlan(this, -1); });
}

// The views' sizes are constants: the window's own size plays no part.
void FrmColorPicker::Form_Resize() {
    Procedure p(QStringLiteral("FrmColorPicker:Form_Resize"));
    TaillesVues& t = vues_.Tailles;
    // The integer division gives 50, so the field is 300 pixels wide rather than 302 and splits
    // into six equal parts.
    t.SextantWidth = 302 / 6;
    t.RectWidth = 6 * t.SextantWidth;
    t.RectHeight = 302;
    t.BarHeight = t.RectHeight;
    // These pixel positions replace the ones given in twips when the views were created; the bar
    // starts at 310, 4 pixels after the field's right side.
    imgRect_->setGeometry(6, 6, t.RectWidth, t.RectHeight);
    imgBar_->setGeometry(t.RectWidth + 10, 6, 20, t.BarHeight);
    // Called once the sizes are set, because the view cache compares its pictures with them and
    // rebuilds those that do not match.
    RefreshObjects();
}

void FrmColorPicker::resizeEvent(QResizeEvent* evenement) {
    QDialog::resizeEvent(evenement);
    Form_Resize();
}

// Shows the dialog from a starting colour, waits for it to end and hands back the choice. The
// returned flag tells an accepted colour from a refused one, as resultat is written in both cases.
bool FrmColorPicker::Init(int32_t initiale, int32_t& resultat, QWidget* proprietaire) {
    Procedure p(QStringLiteral("FrmColorPicker:Init"));
    // A start of -1, no colour, becomes black; other values are first reduced to plain RGB.
    const int32_t depart = initiale == -1 ? 0 : CouleurRVB(initiale);
    p.Etape(10, [&] {
        CurrentHsb.Hue = -1;
        OldColor = depart;
        DefinitFond(labOld_, depart);
        Color(depart);
        RefreshObjects();
        // The flag survives from an earlier use of the same dialog, so it is cleared before
        // waiting; only cmdOk_Click sets it in the code here.
        Accepted = false;
    });
    TraceLog(-1, -1, -1, QStringLiteral("FrmColorPicker opened"), false, true);
    p.Etape(20, [&] {
        if (proprietaire) DefinitProprietaire(proprietaire);
        FeuillesPremierPlan(-1);
        AttendDialogue(*this, [this] { reject(); });
        FeuillesPremierPlan(0);
    });
    // After a refusal the caller gets the translated start, not the value it passed: -1 comes back
    // as 0.
    resultat = Accepted ? Color() : depart;
    return Accepted;
}

// The owner's window keeps the dialog above it and has it centred over it, as a parent would.
void FrmColorPicker::DefinitProprietaire(QWidget* proprietaire) {
    QWidget* fenetre = proprietaire ? proprietaire->window() : nullptr;
    // A missing owner, or the dialog itself, leaves the previous owner in place.
    if (!fenetre || fenetre == this) return;
    proprietaire_ = fenetre;
    if (!fenetre->windowHandle()) return; // an owner never shown has no window to stay above
    // Asking for the identifier forces the native window to be created; before that windowHandle()
    // may be null and the owner could not be attached.
    winId();
    if (QWindow* propre = windowHandle()) propre->setTransientParent(fenetre->windowHandle());
}

void FrmColorPicker::cmdOk_Click() {
    Procedure p(QStringLiteral("FrmColorPicker:cmdOk_Click"));
    // The member hides QDialog's enumerator of the same name, hence the qualified name in the next
    // line. It is set before done() so that Init finds it when the wait ends.
    Accepted = true;
    done(QDialog::Accepted);
    Cede();
}

void FrmColorPicker::cmdCancel_Click() {
    Procedure p(QStringLiteral("FrmColorPicker:cmdCancel_Click"));
    done(QDialog::Rejected);
    Cede();
}

void FrmColorPicker::closeEvent(QCloseEvent* evenement) {
    // A dialog already hidden has nothing left to cancel, so the close simply goes through.
    if (!isVisible()) {
        evenement->accept();
        return;
    }
    // While the dialog is visible the close is refused and sent through the Cancel path, so the
    // title bar's button ends it exactly as Annuler does.
    evenement->ignore();
    cmdCancel_Click();
}

void FrmColorPicker::keyPressEvent(QKeyEvent* evenement) {
    // QDialog would answer Escape with reject(); accepting the key here keeps the dialog open.
    // Other keys still reach QDialog.
    if (evenement->key() == Qt::Key_Escape) {
        evenement->accept();
        return;
    }
    QDialog::keyPressEvent(evenement);
}

void FrmColorPicker::labOld_Click() {
    Procedure p(QStringLiteral("FrmColorPicker:labOld_Click"));
    // Puts the starting colour back as the current one without closing the dialog; OldColor itself
    // is unchanged, so this can be repeated.
    Color(OldColor);
    RefreshObjects();
}

// Serves the watched controls in turn: painting the reference box, clicks on the caption and the
// old sample, then the mouse on the two views. Returning true ends the event here, false lets the
// control handle it as well.
bool FrmColorPicker::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == picReference_ && evenement->type() == QEvent::Paint) {
        QPainter(picReference_).drawImage(0, 0, imageReference_);
        return true;
    }
    if (objet == libelleWebSafe_ && evenement->type() == QEvent::MouseButtonRelease) {
        // click() toggles the box as a real click would, so its toggled signal runs
        // chkWebSafe_Click.
        chkWebSafe_->click();
        return true;
    }
    if (objet == labOld_ && evenement->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(evenement);
        // The label that took the press also receives the release, even outside its bounds; moving
        // off before letting go therefore cancels the click.
        if (labOld_->rect().contains(e->position().toPoint())) labOld_Click();
        return false;
    }
    const bool champ = objet == imgRect_;
    if (!champ && objet != imgBar_) return QDialog::eventFilter(objet, evenement);
    // A reference to the flag of the view concerned, so the cases below serve the field and the
    // bar alike.
    bool& suivi = champ ? TrackingRect : TrackingBar;
    const auto bouge = [&](QPointF position) {
        if (champ)
            ImgRect_MouseMove(position);
        else
            imgBar_MouseMove(position);
    };
    switch (evenement->type()) {
    case QEvent::MouseButtonPress:
        // Raised before the first move call and lowered only after the last one, so the press and
        // release positions are both handled with the flag set.
        suivi = true;
        bouge(static_cast<QMouseEvent*>(evenement)->position());
        return true;
    case QEvent::MouseMove:
        bouge(static_cast<QMouseEvent*>(evenement)->position());
        return true;
    case QEvent::MouseButtonRelease:
        bouge(static_cast<QMouseEvent*>(evenement)->position());
        suivi = false;
        return true;
    // Qt sends this in place of the second press, so the tracking flag is not raised. On the bar
    // the event is consumed without effect.
    case QEvent::MouseButtonDblClick:
        if (champ) ImgRect_DblClick();
        return true;
    default:
        return QDialog::eventFilter(objet, evenement);
    }
}
