/*
 * Shows the time in a small black tool window whose labels are rewritten by a repeating timer.
 * MnuHorloge_Click flips HorlogeAffichee and creates or destroys the window to match; the
 * constructor starts the timer and runs a first tick. closeEvent and the destructor both clear the
 * flag, so it also drops when the operator closes the window or its owner is destroyed.
 */
#include "accessories/frm_clock.h"

#include "foundation/fenetres.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace {

QPointer<FrmClock>& InstanceClock() {
    static QPointer<FrmClock> instance;
    return instance;
}

// Takes its width from the parent, so the window must have its final size first. The three boxes
// overlap by 2 pixels (0 to 26, 24 to 62, 60 to 116), which their transparent background allows.
QLabel* Label(QWidget* parent, int index, double points, int haut, int hauteur) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LabelTiming_%1").arg(index));
    label->setAlignment(Qt::AlignCenter);
    QFont police(QStringLiteral("Arial"));
    police.setPointSizeF(points);
    label->setFont(police);
    label->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
    label->setGeometry(0, haut, parent->width(), hauteur);
    return label;
}

// The window manager writes the caption in the title bar between the window's icon and its buttons
// (close, and the minimise and maximise buttons that some managers add to every window), in a bold
// face: the design's width cut it to "...".
int LargeurPourTitre(const QString& titre) {
    QFont police = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    police.setBold(true);
    constexpr int IconeEtBoutons = 88;
    // A caption 60 pixels wide, for example, asks for a window of 60 + 88 = 148 pixels.
    return QFontMetrics(police).horizontalAdvance(titre) + IconeEtBoutons;
}

} // namespace

FrmClock::FrmClock(QWidget* proprietaire)
    : QWidget(proprietaire,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      timer_(new QTimer(this)), habitude_(new HabitudeFenetre(this, {})) {
    setObjectName(QStringLiteral("FrmClock"));
    setWindowTitle(QStringLiteral("Horloge"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(std::max(TwipsVersPixels(1815), LargeurPourTitre(windowTitle())), TwipsVersPixels(1725) + 2);
    // The class has no Q_OBJECT, so Qt knows it as a QWidget and the selector by object name is
    // the one that matches; it needs the name set above.
    setStyleSheet(QStringLiteral("FrmClock, QWidget#FrmClock { background: black; }"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    labels_[3] = Label(this, 3, 15.75, 0, 26);
    labels_[0] = Label(this, 0, 24, 24, 38);
    labels_[2] = Label(this, 2, 36, 60, 56);
    labels_[3]->setText(QStringLiteral("Lun 18 Déc"));
    labels_[0]->setText(QStringLiteral("00:00"));
    labels_[2]->setText(QStringLiteral("00"));
    habitude_->Charge();
    HorlogeAffichee = true;
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &FrmClock::Timer1_Timer);
    timer_->start();
    // Replaces the placeholder texts at once instead of leaving them until the first timeout.
    Timer1_Timer();
}

FrmClock::~FrmClock() {
    HorlogeAffichee = false;
}

void FrmClock::Timer1_Timer() {
    Tente([&] {
        labels_[3]->setText(QLocale::system().toString(HorlogeCourante().Maintenant(), u"ddd dd MMM"));
    });
    Tente([&] {
        labels_[0]->setText(FormatDateHeure(HorlogeCourante().Maintenant(), QStringLiteral("HH:mm")));
    });
    Tente(
        [&] { labels_[2]->setText(FormatDateHeure(HorlogeCourante().Maintenant(), QStringLiteral("ss"))); });
}

void FrmClock::closeEvent(QCloseEvent* evenement) {
    habitude_->Decharge();
    // Cleared here already, because WA_DeleteOnClose leaves the destructor to the event loop.
    HorlogeAffichee = false;
    evenement->accept();
}

FrmClock* FrmClock::Chargee() {
    return InstanceClock().data();
}

void FrmClock::MnuHorloge_Click() {
    HorlogeAffichee = !HorlogeAffichee;
    if (HorlogeAffichee) {
        if (!InstanceClock()) InstanceClock() = new FrmClock(FenetrePrincipale());
        InstanceClock()->show();
    } else if (FrmClock* fenetre = InstanceClock().data()) {
        // close() runs closeEvent, and with it the Decharge of habitude_, which a bare delete
        // would skip. The delete then destroys the window now, and Qt drops the deletion that
        // close() had queued.
        fenetre->close();
        delete fenetre;
    }
}
