// The FTP window: its controls, load and unload, keys, and the guard around its FTP calls.

#include "ftp/frm_setup_ftp_upload.h"

#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/liaisons.h"
#include "foundation/placement_fenetre.h"
#include "foundation/vb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Sizes in twips, 1440 to the inch: at 96 dots per inch, 15 twips make a pixel and the window
// measures 702 by 360.
constexpr int LargeurTwips = 10530;
constexpr int HauteurTwips = 5400;

// The one slot for the loaded window, returned by reference so that callers can fill or empty it.
// Null means that no window is loaded.
FrmSetupFTPUpload*& Instance() {
    static FrmSetupFTPUpload* instance = nullptr;
    return instance;
}

// Builds the object name of one control of an array: "CommandFTP" and 2 give "CommandFTP_2".
QString Nom(const char* base, int index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index);
}

// The box is created without a parent; it gets one, and with it an owner, when its layout is
// installed on a page.
QLineEdit* Champ(const QString& nom, bool lectureSeule = false, bool aDroite = false) {
    auto* champ = new QLineEdit;
    champ->setObjectName(nom);
    if (lectureSeule) {
        champ->setReadOnly(true);
        // The button face's colour, as a box the operator cannot type in.
        champ->setStyleSheet(QStringLiteral("QLineEdit { background-color: palette(button); }"));
    }
    if (aDroite) champ->setAlignment(Qt::AlignRight);
    return champ;
}

// The width a right-aligned box needs to show `chiffres` digits whole, frame and margins included.
int LargeurPourChiffres(const QLineEdit* boite, int chiffres) {
    // The total is the text's width plus everything drawn around it: text margins, a frame on both
    // sides, the line edit's inner gap and room for the cursor.
    const QMargins marges = boite->textMargins();
    const int cadre = boite->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, boite);
    // QLineEdit keeps 2 px of its own on each side of the text.
    return boite->fontMetrics().horizontalAdvance(QString(chiffres, QLatin1Char('0'))) + marges.left() +
           marges.right() + 2 * cadre + 2 * 2 + 2;
}

QPushButton* Bouton(const QString& texte, const QString& nom) {
    auto* bouton = new QPushButton(texte);
    bouton->setObjectName(nom);
    return bouton;
}

QLabel* Etiquette(const QString& texte) {
    return new QLabel(texte);
}

} // namespace

// Builds both tabs first, then runs Form_Load, which needs their controls. The client itself is
// created only in that last step, so nothing before it may use PvTFTP.
FrmSetupFTPUpload::FrmSetupFTPUpload(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmSetupFTPUpload"));
    setWindowTitle(QStringLiteral("Connexion au serveur FTP"));
    // Replaces the flags given to the base class: the window can be closed and minimized, but has
    // no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TwipsVersPixels(LargeurTwips), TwipsVersPixels(HauteurTwips));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* parametrage = new QWidget;
    auto* download = new QWidget;
    ConstruitParametrage(parametrage);
    ConstruitDownload(download);
    SSTab1->addTab(parametrage, QStringLiteral("Paramétrage"));
    SSTab1->addTab(download, QStringLiteral("Download"));
    CommandFermer = Bouton(QStringLiteral("Fermer"), QStringLiteral("CommandFermer"));
    connect(CommandFermer, &QPushButton::clicked, this, [this] { CommandFermer_Click(); });

    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(4, 4, 4, 4);
    cadre->addWidget(SSTab1, 1);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(CommandFermer);
    cadre->addLayout(bas);

    // Installed on the application because keys are delivered to the focused control, not to the
    // window. eventFilter then keeps only the keys meant for this window; Qt drops the filter when
    // the window is destroyed.
    qApp->installEventFilter(this);
    Form_Load();
}

FrmSetupFTPUpload::~FrmSetupFTPUpload() {
    // closeEvent empties the slot before the deferred deletion, so a new window may already be
    // there by now; the test keeps this destructor from erasing it.
    if (Instance() == this) Instance() = nullptr;
}

// Builds the connection settings and the remote browser. Controls are created first and laid out
// afterwards; installing the layout on the tab gives them their parent.
void FrmSetupFTPUpload::ConstruitParametrage(QWidget* onglet) {
    TxtServer = Champ(QStringLiteral("TxtServer"));
    TexteNoPort = Champ(QStringLiteral("TexteNoPort"), false, true);
    TxtUser = Champ(QStringLiteral("TxtUser"));
    TxtPassword = Champ(QStringLiteral("TxtPassword"));
    MasqueMotDePasse(TxtPassword);
    TextDossierFTP = Champ(QStringLiteral("TextDossierFTP"), true);
    TextFichierFTP = Champ(QStringLiteral("TextFichierFTP"), true);
    for (int i = 0; i < 2; ++i) {
        OptionCnx[i] = new QRadioButton(i == 0 ? QStringLiteral("Active") : QStringLiteral("Passive"));
        OptionCnx[i]->setObjectName(Nom("OptionCnx", i));
        connect(OptionCnx[i], &QRadioButton::clicked, this,
                [this, i] { OptionCnx_Click(static_cast<int16_t>(i)); });
    }
    // setChecked does not emit clicked, so OptionCnx_Click does not run while PvTFTP is still
    // null. InitGeneralFTP later puts the client in the same active mode.
    OptionCnx[0]->setChecked(true);
    CommandTransferer = Bouton(QStringLiteral("Transférer"), QStringLiteral("CommandTransferer"));
    CommandTransferer->setToolTip(QStringLiteral("Transférer vers le paramétrage du Planning"));
    connect(CommandTransferer, &QPushButton::clicked, this, [this] { CommandTransferer_Click(); });

    lv = new QTreeWidget;
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setToolTip(QStringLiteral("Double cliquez pour sélectionner un dossier ou un fichier"));
    lv->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Taille"), QStringLiteral("Dernier accès"),
                         QStringLiteral("Attributs")});
    const int largeurs[] = {3000, 900, 1750, 1150};
    for (int c = 0; c < 4; ++c)
        lv->setColumnWidth(c, TwipsVersPixels(largeurs[c]));
    lv->headerItem()->setTextAlignment(1, Qt::AlignRight);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] { lv_DblClick(); });

    // The position of a label is the number that CommandFTP_Click receives: 0 for "Connecter", 4
    // for "Détruire". Reordering this list would change what each button does, and not just where
    // it stands.
    const char* libelles[] = {"Connecter", "Actualiser", "Uploader", "Downloader", "Détruire", "Déconnecter"};
    auto* commandes = new QVBoxLayout;
    for (int i = 0; i < 6; ++i) {
        CommandFTP[i] = Bouton(QString::fromUtf8(libelles[i]), Nom("CommandFTP", i));
        connect(CommandFTP[i], &QPushButton::clicked, this,
                [this, i] { CommandFTP_Click(static_cast<int16_t>(i)); });
        commandes->addWidget(CommandFTP[i]);
    }
    commandes->addStretch();

    LabelNocartouche = new QLabel(QStringLiteral("-1"));
    LabelNocartouche->setObjectName(QStringLiteral("LabelNocartouche"));
    LabelOrigine = new QLabel(QStringLiteral("-1"));
    LabelOrigine->setObjectName(QStringLiteral("LabelOrigine"));
    TxtFichier = Champ(QStringLiteral("TxtFichier"));
    TxtFichier->setToolTip(QStringLiteral("Fichier"));
    TextDossierCible = Champ(QStringLiteral("TextDossierCible"));
    // Hidden explicitly, so that showing the window later does not bring them up with the other
    // controls.
    for (QWidget* cache :
         std::initializer_list<QWidget*>{LabelNocartouche, LabelOrigine, TxtFichier, TextDossierCible})
        cache->setVisible(false);

    auto* champs = new QGridLayout;
    champs->addWidget(Etiquette(QStringLiteral("Serveur")), 0, 0);
    champs->addWidget(TxtServer, 0, 1);
    champs->addWidget(Etiquette(QStringLiteral("Port")), 0, 2);
    champs->addWidget(TexteNoPort, 0, 3);
    champs->addWidget(Etiquette(QStringLiteral("Utilisateur")), 1, 0);
    champs->addWidget(TxtUser, 1, 1);
    champs->addWidget(Etiquette(QStringLiteral("Mot de passe")), 1, 2);
    champs->addWidget(TxtPassword, 1, 3);
    champs->addWidget(Etiquette(QStringLiteral("Connexion")), 2, 0);
    auto* modes = new QHBoxLayout;
    modes->addWidget(OptionCnx[0]);
    modes->addWidget(OptionCnx[1]);
    modes->addStretch();
    champs->addLayout(modes, 2, 1);
    champs->addWidget(CommandTransferer, 2, 3);
    champs->addWidget(Etiquette(QStringLiteral("Dossier")), 3, 0);
    champs->addWidget(TextDossierFTP, 3, 1, 1, 3);
    champs->addWidget(Etiquette(QStringLiteral("Fichier")), 4, 0);
    champs->addWidget(TextFichierFTP, 4, 1, 1, 3);

    auto* navigateur = new QHBoxLayout;
    navigateur->addWidget(lv, 1);
    navigateur->addLayout(commandes);

    auto* page = new QVBoxLayout(onglet);
    page->addLayout(champs);
    page->addLayout(navigateur, 1);
    // The hidden controls still go into the layout: it gives them a parent, which deletes them
    // with the window.
    for (QWidget* cache :
         std::initializer_list<QWidget*>{LabelNocartouche, LabelOrigine, TxtFichier, TextDossierCible})
        page->addWidget(cache);
}

// Builds the download list, its four buttons and the two progress blocks. The loop builds both
// blocks alike, with b being 0 for the current file and 1 for the whole batch.
void FrmSetupFTPUpload::ConstruitDownload(QWidget* onglet) {
    ListView1[0] = new QTreeWidget;
    ListView1[0]->setObjectName(Nom("ListView1", 0));
    ListView1[0]->setRootIsDecorated(false);
    CommandConnect = Bouton(QStringLiteral("Connecter"), QStringLiteral("CommandConnect"));
    CommandDisconnect = Bouton(QStringLiteral("Déconnecter"), QStringLiteral("CommandDisconnect"));
    CommandDownload = Bouton(QStringLiteral("Télécharger"), QStringLiteral("CommandDownload"));
    CommandStop = Bouton(QStringLiteral("Stopper"), QStringLiteral("CommandStop"));
    // Until a connection is made, only "Connecter" can be used on this tab.
    for (QPushButton* b : {CommandDisconnect, CommandDownload, CommandStop})
        b->setEnabled(false);
    connect(CommandConnect, &QPushButton::clicked, this, [this] { CommandConnect_Click(); });
    connect(CommandDisconnect, &QPushButton::clicked, this, [this] { CommandDisconnect_Click(); });
    connect(CommandDownload, &QPushButton::clicked, this, [this] { CommandDownload_Click(); });
    connect(CommandStop, &QPushButton::clicked, this, [this] { CommandStop_Click(); });
    // Both the list number and the clicked column are passed on, since the sort works on a
    // numbered list.
    connect(ListView1[0]->header(), &QHeaderView::sectionClicked, this,
            [this](int colonne) { TriColonneListView(0, static_cast<int16_t>(colonne)); });

    Frame1 = new QGroupBox(QStringLiteral("Téléchargement"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The caption alone in bold: a style sheet's font does not pass to the boxes inside.
    Frame1->setStyleSheet(QStringLiteral("QGroupBox#Frame1 { font-weight: bold; }"));
    auto* progression = new QGridLayout(Frame1);
    const char* titres[] = {"Fichier en cours", "Ensemble des fichiers"};
    // Left to right under each bar: the file's boxes 2, 0, 1, 3, 4; the batch's 0, 1, 3, 4.
    const int ordreFichier[] = {2, 0, 1, 3, 4};
    // The batch has no speed box: index 2 of TexteCumul is not filled here, so code that walks
    // that array must skip it.
    const int ordreCumul[] = {0, 1, 3, 4};
    // Indexed by box number, not by place on screen: the file's row starts with box 2, and so
    // reads "Vitesse:" first, then "Total:" and "Reçu:".
    const char* legendes[] = {"Total:", "Reçu:", "Vitesse:", "Tps restant:", "Tps écoulé:"};
    for (int b = 0; b < 2; ++b) {
        auto* titre = new QLabel(QString::fromUtf8(titres[b]));
        QFont souligne = titre->font();
        souligne.setUnderline(true);
        titre->setFont(souligne);
        ShapeProgressBarOut[b] = new QFrame;
        ShapeProgressBarOut[b]->setObjectName(Nom("ShapeProgressBarOut", b));
        ShapeProgressBarOut[b]->setFrameShape(QFrame::Box);
        ShapeProgressBarOut[b]->setStyleSheet(QStringLiteral("QFrame { background-color: white; }"));
        ShapeProgressBarOut[b]->setFixedHeight(16);
        // The black bar is a child of the white frame and belongs to no layout, so its width can
        // be set by hand to show progress; a layout would override it.
        ShapeProgressBarIn[b] = new QFrame(ShapeProgressBarOut[b]);
        ShapeProgressBarIn[b]->setObjectName(Nom("ShapeProgressBarIn", b));
        ShapeProgressBarIn[b]->setStyleSheet(QStringLiteral("QFrame { background-color: black; }"));
        ShapeProgressBarIn[b]->setGeometry(0, 0, 0, 16);
        LabelPourcentage[b] = new QLabel(QStringLiteral("0%"));
        LabelPourcentage[b]->setObjectName(Nom("LabelPourcentage", b));
        // Each block takes three grid rows: title, bar with its percentage, boxes. The file uses
        // rows 0 to 2 and the batch rows 3 to 5.
        const int ligne = b * 3;
        progression->addWidget(titre, ligne, 0, 1, 5);
        progression->addWidget(ShapeProgressBarOut[b], ligne + 1, 0, 1, 4);
        progression->addWidget(LabelPourcentage[b], ligne + 1, 4);
        auto* boites = new QHBoxLayout;
        const int* ordre = b == 0 ? ordreFichier : ordreCumul;
        // Must match the length of the order array chosen just above, because the pointer no
        // longer carries it.
        const int nombre = b == 0 ? 5 : 4;
        for (int k = 0; k < nombre; ++k) {
            const int i = ordre[k];
            QLineEdit* boite = Champ(Nom(b == 0 ? "TexteFichierEnCours" : "TexteCumul", i), true, true);
            // The byte counts take up to ten digits (a file of some gigabytes): a narrower box shows
            // their end only, which reads as another number.
            if (i <= 1) boite->setMinimumWidth(LargeurPourChiffres(boite, 10));
            (b == 0 ? TexteFichierEnCours : TexteCumul)[i] = boite;
            boites->addWidget(Etiquette(QString::fromUtf8(legendes[i])));
            boites->addWidget(boite);
        }
        progression->addLayout(boites, ligne + 2, 0, 1, 5);
    }

    auto* boutons = new QVBoxLayout;
    for (QPushButton* b : {CommandConnect, CommandDisconnect, CommandDownload, CommandStop})
        boutons->addWidget(b);
    boutons->addStretch();
    auto* haut = new QHBoxLayout;
    haut->addWidget(ListView1[0], 1);
    haut->addLayout(boutons);
    auto* page = new QVBoxLayout(onglet);
    page->addLayout(haut, 1);
    page->addWidget(Frame1);
}

// The result of each step is not tested, so a step that fails does not keep the following ones
// from running.
void FrmSetupFTPUpload::Form_Load() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:Form_Load"));
    p.Etape(10, [&] { SSTab1->setCurrentIndex(0); });
    // Its stored place, or, never placed, clear of the floating menu and the windows open.
    p.Etape(20, [&] { PlaceFenetre(this); });
    p.Etape(30, [&] { InitGeneral(); });
}

// Brings the window to its starting state: empty bars, a fresh FTP client, then the columns of
// each list. Widths are set before InitListView is called for the same list.
void FrmSetupFTPUpload::InitGeneral() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:InitGeneral"));
    p.Etape(10, [&] { FeuillePremierPlan(this, -1); });
    p.Etape(20, [&] {
        for (QFrame* barre : ShapeProgressBarIn)
            barre->resize(0, barre->height());
    });
    // From here on PvTFTP exists, which the connection mode buttons rely on.
    p.Etape(30, [&] { InitGeneralFTP(); });
    for (int16_t i = 0; i < static_cast<int16_t>(ListView1.size()); ++i) {
        p.Etape(40, [&] { InitListViewPosLargeur(i, i); });
        p.Etape(50, [&] { InitListView(i, i); });
    }
}

void FrmSetupFTPUpload::InitGeneralFTP() {
    // The browser always transfers in binary.
    PvTFTP = std::make_unique<cFTP>();
    PvTFTP->SetModeActive();
    // Needed because a new cFTP starts in ASCII mode, in which line ends may be converted on the
    // way and a binary file damaged.
    PvTFTP->SetTransferBinary();
}

// Both bounds are included, so passing i twice treats list i alone. Only list 0 has widths; other
// numbers change nothing.
void FrmSetupFTPUpload::InitListViewPosLargeur(int16_t premiere, int16_t derniere) {
    for (int16_t i = premiere; i <= derniere; ++i)
        if (i == 0) LargeurColonne[0] = {3000, 1900, 1500, 1900, 1500};
}

// Run once by closeEvent, when no guarded call is under way. It saves the window's place, then
// closes the two independent connections: the browser's client and the download tab's own handles.
void FrmSetupFTPUpload::Form_Unload() {
    Procedure p(QStringLiteral("FrmSetupFTPUpload:Form_Unload"));
    p.Etape(10, [&] { PositionFeuilleSauvegarde(this); });
    p.Etape(20, [&] { ColonnesCreees.fill(false); });
    p.Etape(30, [&] {
        if (PvTFTP && PvTFTP->IsOpenConnection()) PvTFTP->CloseConnection();
    });
    // Any one sign is enough: "Connecter" disabled, or a session or connection handle still set. A
    // session opened without a connection is thus also released.
    p.Etape(40, [&] {
        if (!CommandConnect->isEnabled() || HandleSession != 0 || HandleConnexion != 0) Deconnexion();
    });
}

// Closing takes two passes when a call is running: the first cancels the call and refuses the
// event, the second, queued by the last Appel, really unloads. Without a running call the first
// pass unloads at once.
void FrmSetupFTPUpload::closeEvent(QCloseEvent* evenement) {
    if (appels_ > 0) {
        // A call waits for the server: cancel it (a batch stops as "Stopper" stops it); the window goes
        // once it has returned.
        dechargementDemande_ = true;
        // The flag test keeps a repeated close from stopping the batch a second time.
        if (lotEnCours_ && !TelechargementStoppe) Stopper();
        if (PvTFTP) PvTFTP->CloseConnection();
        // Accepting now would lead to the window being deleted while the waiting call still has to
        // return into it.
        evenement->ignore();
        return;
    }
    // A further close event can arrive before the deferred deletion; it must not save and
    // disconnect again.
    if (!decharge_) {
        decharge_ = true;
        Form_Unload();
        // Emptied at once, so that ChargeFrmSetupFTPUpload builds a new window instead of
        // returning one about to be deleted.
        if (Instance() == this) Instance() = nullptr;
        // Deferred because this handler, and perhaps its callers, are still running on the object.
        deleteLater();
    }
    evenement->accept();
}

void FrmSetupFTPUpload::CommandFermer_Click() {
    close();
}

// Guards an FTP call for the length of a scope. Calls may nest: going from 0 to 1 disables the
// browser's buttons, going from 1 to 2 changes nothing.
FrmSetupFTPUpload::Appel::Appel(FrmSetupFTPUpload& fenetre) : fenetre_(fenetre) {
    if (fenetre_.appels_++ == 0) fenetre_.ActiveCommandes(false);
}

// Only the outermost guard goes past this test: from 2 to 1 it returns, from 1 to 0 it enables the
// buttons and takes up a postponed close.
FrmSetupFTPUpload::Appel::~Appel() {
    if (--fenetre_.appels_ > 0) return;
    fenetre_.ActiveCommandes(true);
    if (fenetre_.dechargementDemande_) {
        fenetre_.dechargementDemande_ = false;
        // Queued, since the function that held the guard is still returning. closeEvent runs later
        // from the event loop, finds appels_ at 0 unless a new call has begun, and unloads.
        QMetaObject::invokeMethod(&fenetre_, &QWidget::close, Qt::QueuedConnection);
    }
}

// Covers the six browser buttons only; the download tab's buttons and the "Fermer" button stay as
// they are.
void FrmSetupFTPUpload::ActiveCommandes(bool actives) {
    for (QPushButton* b : CommandFTP)
        b->setEnabled(actives);
}

// The window sees each key once, from the control it was sent to, before that control does.
bool FrmSetupFTPUpload::eventFilter(QObject* objet, QEvent* evenement) {
    // The filter receives the events of the whole application, so whatever is not a key leaves
    // first.
    const QEvent::Type type = evenement->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(objet);
    // Keys for other windows, or for objects that are not widgets, pass through untouched.
    if (!widget || (widget != this && !isAncestorOf(widget))) return false;
    // A key that a control ignores is offered again to its parent, and would come through here
    // each time. Only the delivery to the focused widget counts, or to the window itself when
    // nothing has the focus.
    QWidget* premier = QApplication::focusWidget();
    if (widget != (premier ? premier : this)) return false;
    const auto* touche = static_cast<QKeyEvent*>(evenement);
    // Not const: Form_KeyDown takes it by reference and sets it to 0 when the key has been used.
    int code = CodeToucheWindows(*touche);
    const int shift = EtatShiftWindows(touche->modifiers());
    if (type == QEvent::KeyRelease) {
        Form_KeyUp(code, shift);
        // A release is only observed; the control receives it in every case.
        return false;
    }
    Form_KeyDown(code, shift);
    // A code of 0 swallows the key press; any other value lets it go on to the control.
    return code == 0;
}

// Offers the key to the program's shared handler, if one is installed. When the handler declines
// or fails, KeyCode keeps its value and the control gets the key.
void FrmSetupFTPUpload::Form_KeyDown(int& KeyCode, int Shift) {
    if (!GestionClavier) return;
    const auto utilise = Essaie([&] {
        if (GestionClavier(KeyCode, Shift, false)) KeyCode = 0;
    });
    (void)utilise; // the key handling reports its own failures
}

// Shift is a set of bits: 1 for Shift, 2 for Ctrl, 4 for Alt. A value of 3 sets ToucheShift and
// ToucheCtrl and clears ToucheAlt.
void FrmSetupFTPUpload::Form_KeyUp(int, int Shift) {
    ToucheCtrl = (Shift & 2) != 0;
    ToucheAlt = (Shift & 4) != 0;
    ToucheShift = (Shift & 1) != 0;
}

// The button number is ignored and the state of "Passive" read instead, so one handler serves both
// buttons. PvTFTP must already exist.
void FrmSetupFTPUpload::OptionCnx_Click(int16_t) {
    if (OptionCnx[1]->isChecked())
        PvTFTP->SetModePassive();
    else
        PvTFTP->SetModeActive();
}

// Returns the loaded window or creates it. The slot is filled only after the constructor returns,
// so during Form_Load the window does not yet count as loaded.
FrmSetupFTPUpload& ChargeFrmSetupFTPUpload() {
    FrmSetupFTPUpload*& instance = Instance();
    if (!instance) instance = new FrmSetupFTPUpload;
    return *instance;
}

// Looks without creating: null when no window is loaded, or once its unloading has run.
FrmSetupFTPUpload* FrmSetupFTPUploadChargee() {
    return Instance();
}

// Goes through closeEvent like a click on "Fermer", so the window may still be there on return if
// an FTP call is under way.
void DechargeFrmSetupFTPUpload() {
    if (FrmSetupFTPUpload* instance = Instance()) instance->close();
}
