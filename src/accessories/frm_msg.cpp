/*
 * Draws the please-wait banner and registers it as the program's waiting box for as long as it
 * lives. The constructor sets the size, makes the labels, lets Form_Load place and shape the
 * window, and registers it last; the destructor withdraws it. Callers write the current step
 * straight into LabelMsgInit.
 */
#include "accessories/frm_msg.h"

#include "foundation/choix_base.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

// In pixels; the rounded rectangle takes a radius, so Form_Load halves this to 12.
constexpr int DiametreCoins = 24;

QLabel* Etiquette(QWidget* parent, const QString& texte, double points, bool gras, const QColor& couleur) {
    auto* label = new QLabel(texte, parent);
    QFont police;
    police.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    police.setPointSizeF(points);
    police.setBold(gras);
    label->setFont(police);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, couleur);
    label->setPalette(palette);
    return label;
}

} // namespace

FrmMsg::FrmMsg(QWidget* proprietaire) : QWidget(proprietaire, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmMsg"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFixedSize(TwipsVersPixels(5400), TwipsVersPixels(1125));

    const int relief = TwipsVersPixels(45);
    const QRect bandeau(0, TwipsVersPixels(120), width(), TwipsVersPixels(660));
    // The black copy is made first because later siblings are stacked above earlier ones: the
    // white text must lie over its shadow.
    LabelPatientez[1] = Etiquette(this, QStringLiteral("Patientez S.V.P."), 27.75, true, Qt::black);
    LabelPatientez[1]->setGeometry(bandeau.translated(relief, relief));
    LabelPatientez[0] = Etiquette(this, QStringLiteral("Patientez S.V.P."), 27.75, true, Qt::white);
    LabelPatientez[0]->setGeometry(bandeau);
    for (size_t i = 0; i < LabelPatientez.size(); ++i)
        LabelPatientez[i]->setObjectName(QStringLiteral("LabelPatientez_%1").arg(i));
    LabelMsgInit = Etiquette(this, QStringLiteral("Velmora"), 8.25, false, Qt::white);
    LabelMsgInit->setObjectName(QStringLiteral("LabelMsgInit"));
    LabelMsgInit->setGeometry(0, TwipsVersPixels(840), width(), TwipsVersPixels(225));

    Form_Load();
    DefinitBoiteAttente(this);
}

FrmMsg::~FrmMsg() {
    // Withdraws only itself: if another box has been registered since, that one stays.
    if (BoiteAttente() == this) DefinitBoiteAttente(nullptr);
}

void FrmMsg::Form_Load() {
    Procedure p(QStringLiteral("FrmMsg:Form_Load"));
    // On top of every window without the mark of the windows kept on top: message boxes do not step
    // it back.
    p.Etape(10, [&] { setWindowFlag(Qt::WindowStaysOnTopHint, true); });
    p.Etape(20, [&] {
        const QScreen* ecran = QGuiApplication::primaryScreen();
        if (!ecran) throw ErreurVB(NumErreur::ObjetNonDefini);
        // Adding left() keeps the box on the primary screen when that screen does not start at 0.
        // A 360 pixel box on a 1920 pixel screen starting at 0 lands at 960 - 180 = 780.
        move(ecran->geometry().left() + ecran->geometry().width() / 2 - width() / 2, ecran->geometry().top());
    });
    p.Etape(30, [&] {
        QPainterPath contour;
        contour.addRoundedRect(QRectF(0, 0, width(), height()), DiametreCoins / 2.0, DiametreCoins / 2.0);
        // The mask is computed from the current size, so it would have to be rebuilt if the size
        // stopped being fixed.
        setMask(QRegion(contour.toFillPolygon().toPolygon()));
        update();
    });
}

void FrmMsg::paintEvent(QPaintEvent*) {
    QPainter peintre(this);
    QLinearGradient fond(0, 0, 0, height());
    fond.setColorAt(0, QColor(40, 72, 140));
    fond.setColorAt(1, QColor(12, 24, 64));
    peintre.fillRect(rect(), fond);
}
