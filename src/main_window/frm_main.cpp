/*
 * Builds the main window: a left column of menu labels, lists and tabs, a draggable bar, and a
 * place that receives the wall. Other modules reach the window through FenetreFrmMain and through
 * the registrations that its constructor makes and its destructor withdraws. DisposeZones places
 * the three zones from the shared width PvLLargeurMenu, kept in twips. Two timers drive the
 * periodic work. A close passes through Form_QueryUnload, which may refuse it, and then
 * Form_Unload, which does the release.
 */
#include "main_window/frm_main.h"

#include "accessories/frm_msg.h"
#include "audio/flux_web.h"
#include "carts/services_cartouches.h"
#include "foundation/cession.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/liaisons.h"
#include "foundation/vb.h"
#include "main_window/demarrage.h"
#include "main_window/fermeture.h"
#include "main_window/gestion_clavier.h"
#include "main_window/menus_barre.h"
#include "main_window/onglets_donnees.h"
#include "main_window/timer_listes.h"
#include "song_lists/panneau_listes.h"
#include "song_lists/voisins_listes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

Frm_Main*& Instance() {
    static Frm_Main* fenetre = nullptr;
    return fenetre;
}

// The splitter bar: hands its mouse events to the window, x in twips from its own left edge.
class BarreSeparateur : public QWidget {
public:
    BarreSeparateur(Frm_Main& fenetre, QWidget* parent) : QWidget(parent), fenetre_(fenetre) {
        setObjectName(QStringLiteral("PictureSeparateur_0"));
        setCursor(Qt::SplitHCursor);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { fenetre_.PictureSeparateur_MouseDown(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Without mouse tracking, Qt sends moves only while a button is held. The bar keeps the
        // mouse during the drag, so x is negative once the pointer is left of it.
        fenetre_.PictureSeparateur_MouseMove(static_cast<float>(e->position().x() * TwipsParPixel));
    }
    void mouseReleaseEvent(QMouseEvent*) override { fenetre_.PictureSeparateur_MouseUp(); }

private:
    Frm_Main& fenetre_;
};

QLabel* Libelle(const QString& nom, const QString& texte, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    return l;
}

// What the song lists ask of the window while it exists: the data-menu buttons that follow the search
// windows, and the search lists' menu.
class FenetrePourListes final : public FenetreListes {
public:
    void GestionMenuData(int16_t index, const QString& appelant) override {
        // The FrmMain:: qualifier is needed: the bare name would find this method and call it
        // without end.
        FrmMain::GestionMenuData(index, appelant);
    }
    void AfficherMenu03() override { FrmMain::AfficherMenu03(); }
};

FenetrePourListes& ReponsesListes() {
    static FenetrePourListes reponses;
    return reponses;
}

} // namespace

Frm_Main* FenetreFrmMain() {
    return Instance();
}

Frm_Main::Frm_Main(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Frm_Main"));
    // Set before the controls are built, so that code run while they are created already finds the
    // window.
    Instance() = this;
    CreeControles();
    InstalleVoisin<ListesFenetrePrincipale>(this);
    InstalleVoisin<FenetrePrincipaleSetup>(this);
    InstalleVoisin<FenetreListes>(&ReponsesListes());
    FrmMain::InstalleClavier(this);
    FrmMain::InstalleMenusOnglets(this);
}

// The keyboard filter is a child of the window and would die with it, but the global
// GestionClavier hook would not: InstalleClavier(nullptr) clears both. The registrations are
// withdrawn here too, before the window's memory goes.
Frm_Main::~Frm_Main() {
    FrmMain::InstalleClavier(nullptr);
    FrmMain::InstalleMenusOnglets(nullptr);
    InstalleVoisin<ListesFenetrePrincipale>(nullptr);
    InstalleVoisin<FenetrePrincipaleSetup>(nullptr);
    InstalleVoisin<FenetreListes>(nullptr);
    if (FenetrePrincipale() == this) DefinitFenetrePrincipale(nullptr);
    if (Instance() == this) Instance() = nullptr;
}

QString Frm_Main::Caption() const {
    return windowTitle();
}

void Frm_Main::CreeControles() {
    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("Centre"));
    setCentralWidget(centre);
    // The left column's controls are placed by the wall's layout of the column (branchement_mur).
    colonneGauche_ = new QWidget(centre);
    colonneGauche_->setObjectName(QStringLiteral("ColonneGauche"));
    const char* const menus[] = {"Menu", "Dossiers", "Outils", "?"};
    for (int i = 0; i < 4; ++i)
        LabelMenu01[size_t(i)] =
            Libelle(QStringLiteral("LabelMenu01_%1").arg(i), QString::fromUtf8(menus[i]), colonneGauche_);
    for (int i = 0; i < 2; ++i)
        ImageBtnMenuDonnees[size_t(i)] =
            Libelle(QStringLiteral("ImageBtnMenuDonnees_%1").arg(i),
                    i == 0 ? QStringLiteral("[L]") : QStringLiteral("[D]"), colonneGauche_);
    WidgetComboBanque = new QComboBox(colonneGauche_);
    WidgetComboBanque->setObjectName(QStringLiteral("ComboBanque"));
    Lie(WidgetComboBanque, comboBanque_);
    // A stream chosen in the list, by the operator, the settings' load or a remote command: its index is
    // kept for the next start, and a stream that plays changes to it.
    comboFluxWeb_.SurClick = [] { ComboFluxWeb_Click(0); };
    // The song lists' selector, source list, folder list and two lists, theirs.
    new PanneauListes(colonneGauche_);
    const char* const textes[] = {"Flux Web", "Recorder", "Incidents", "Historique"};
    for (int i = 0; i < 4; ++i) {
        PictureOngletData[size_t(i)] = new QWidget(colonneGauche_);
        PictureOngletData[size_t(i)]->setObjectName(QStringLiteral("PictureOngletData_%1").arg(i));
        auto* dans = new QVBoxLayout(PictureOngletData[size_t(i)]);
        dans->setContentsMargins(1, 1, 1, 1);
        LabelOngletData[size_t(i)] = Libelle(QStringLiteral("LabelOngletData_%1").arg(i),
                                             QString::fromUtf8(textes[i]), PictureOngletData[size_t(i)]);
        dans->addWidget(LabelOngletData[size_t(i)]);
    }
    separateur_ = new BarreSeparateur(*this, centre);
    placeMur_ = new QWidget(centre);
    placeMur_->setObjectName(QStringLiteral("PlaceMur"));
    // Ticks every 100 ms once running, but is not started here, unlike TimerReinitListe below. A
    // quit that only raises QuitterDemande waits for one of its ticks.
    TimerMain = new QTimer(this);
    TimerMain->setObjectName(QStringLiteral("TimerMain"));
    TimerMain->setInterval(100);
    connect(TimerMain, &QTimer::timeout, this, [] { ExecuteBattement(); });
    TimerReinitListe = new QTimer(this);
    TimerReinitListe->setObjectName(QStringLiteral("TimerReinitListe"));
    TimerReinitListe->setInterval(IntervalleTimerListes);
    connect(TimerReinitListe, &QTimer::timeout, this, [] { TimerReinitListe_Timer(); });
    TimerReinitListe->start();
}

// Takes ownership: the former wall is deleted first, so the one passed must not be the one already
// held. Null just removes the wall.
void Frm_Main::InstalleMur(QWidget* mur) {
    delete mur_;
    mur_ = mur;
    if (!mur_) return;
    mur_->setParent(placeMur_);
    mur_->setGeometry(placeMur_->rect());
    // setParent hides a widget, so the wall has to be shown again.
    mur_->show();
}

// The bar starts where the column ends and the wall 30 twips further. For example, at 15 twips per
// pixel a PvLLargeurMenu of 3000 puts the bar at pixel 200, 2 pixels wide, and the wall at 202. A
// window narrower than that gives the wall a width of 0, not a negative one.
void Frm_Main::DisposeZones() {
    auto* centre = centralWidget();
    const int hauteur = centre->height();
    const int gauche = TwipsVersPixels(PvLLargeurMenu);
    colonneGauche_->setGeometry(0, 0, gauche, hauteur);
    gaucheSeparateur_ = static_cast<float>(PvLLargeurMenu);
    separateur_->setGeometry(gauche, 0, std::max(2, TwipsVersPixels(30)), hauteur);
    const int debutMur = TwipsVersPixels(PvLLargeurMenu + 30);
    placeMur_->setGeometry(debutMur, 0, std::max(0, centre->width() - debutMur), hauteur);
    if (mur_) mur_->setGeometry(placeMur_->rect());
}

void Frm_Main::resizeEvent(QResizeEvent* evenement) {
    QMainWindow::resizeEvent(evenement);
    Form_Resize();
}

// The close box asks (mode 0); a close by the program (mode 1) goes straight to the unload.
void Frm_Main::closeEvent(QCloseEvent* evenement) {
    // Form_Unload raises this flag, so a close that arrives during or after the release is
    // accepted without running it a second time.
    if (ApplicationEnFermeture) return evenement->accept();
    int16_t annule = 0;
    // An event is spontaneous when it comes from the window system; a call to close() is not, and
    // so gets mode 1, which never sets annule.
    Form_QueryUnload(annule, evenement->spontaneous() ? 0 : 1);
    if (annule != 0) return evenement->ignore();
    Form_Unload(annule);
    evenement->accept();
}
