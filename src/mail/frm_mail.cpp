/*
 * Builds a non-modal dialog with two tab pages, loads its lists and settings, and handles the
 * operator's actions except the send, whose steps are in frm_mail_envoi.cpp. The constructor
 * creates the controls first, then puts the key filter on them and runs Form_Load, which fills the
 * lists before it reads the stored settings into them. Affiche registers the window in Instance();
 * closing unregisters it, aborts the mail control and puts off the deletion while a send is
 * counted as running. A key press passes through the filter to the main window's dispatcher before
 * the focused control can use it.
 */
#include "mail/frm_mail.h"

#include "foundation/aides_fenetres.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/liaisons.h"
#include "foundation/log_lignes.h"
#include "foundation/placement_fenetre.h"
#include "foundation/programmes_externes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/version.h"
#include "mail/copie_ecran.h"
#include "platform/smtp/mail_control.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// The pages begin below the tab strip's captions: the controls' places are given from the window's top.
constexpr int kHautOnglets = 360;
// Sizes and places in this file are in twips; Place and the constructor turn them into pixels.
constexpr int kLargeurBouton = 1095;
constexpr int kHauteurBouton = 375;
constexpr int kHauteurTexte = 285;

// The QPointer turns null by itself when the window is destroyed, for instance along with its
// owner, so no dangling pointer stays registered. Only Affiche fills it: a window built directly
// with the constructor is not registered.
QPointer<FrmMail>& Instance() {
    static QPointer<FrmMail> instance;
    return instance;
}

// The caption height is taken off every top, because the parent is normally a tab page whose
// origin lies below the captions. A top of 450 becomes 90 twips on the page. A control placed
// directly on the window must add kHautOnglets first, as the constructor does for "Fermer".
void Place(QWidget* controle, int gauche, int haut, int largeur, int hauteur) {
    controle->setGeometry(TwipsVersPixels(gauche), TwipsVersPixels(haut - kHautOnglets),
                          TwipsVersPixels(largeur), TwipsVersPixels(hauteur));
}

QLabel* Libelle(QWidget* page, const QString& texte, int gauche, int haut, bool gras = false) {
    auto* libelle = new QLabel(texte, page);
    if (gras) {
        QFont police = libelle->font();
        police.setBold(true);
        libelle->setFont(police);
    }
    Place(libelle, gauche, haut, 3000, kHauteurTexte);
    return libelle;
}

// Returns the same pointer with its own type, so that a control can be created, named and assigned
// in one expression.
template <class T> T* Nomme(T* controle, const char* nom) {
    controle->setObjectName(QString::fromLatin1(nom));
    return controle;
}

QPushButton* Bouton(QWidget* parent, const char* nom, const QString& texte, int gauche, int haut,
                    int largeur) {
    auto* bouton = Nomme(new QPushButton(texte, parent), nom);
    // In a QDialog a focused auto-default button takes Enter for itself. With this off, Enter
    // stays with the button the constructor marks as default.
    bouton->setAutoDefault(false);
    Place(bouton, gauche, haut, largeur, kHauteurBouton);
    return bouton;
}

// The box is tied to its ControleTexte by Lie, and the loading, saving and sending code then works
// on that object in options_, not on the widget. The widget is returned only for further dressing,
// such as the right alignment of the port.
QLineEdit* Texte(QWidget* page, ControleTexte& controle, const char* nom, int haut, int largeur = 3000) {
    auto* champ = Nomme(new QLineEdit(page), nom);
    Place(champ, 3300, haut, largeur, kHauteurTexte);
    Lie(champ, controle);
    return champ;
}

// The width is what remains up to 6255 twips, so every box ends at the same right edge: one placed
// at 180 is 6075 wide.
QCheckBox* Case(QWidget* page, ControleCase& controle, const char* nom, const QString& texte, int gauche,
                int haut) {
    auto* c = Nomme(new QCheckBox(texte, page), nom);
    Place(c, gauche, haut, 6255 - gauche, kHauteurTexte);
    Lie(c, controle);
    return c;
}

} // namespace

// The mail control is held by a shared_ptr because Send_btn_Click takes a second reference for the
// length of the call. The order in the body matters: the pages must exist before the key filter is
// installed, and their controls must be tied to options_ before Form_Load fills them.
FrmMail::FrmMail(QWidget* proprietaire)
    : QDialog(proprietaire, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                Qt::MSWindowsFixedSizeDialogHint),
      kmail_(std::make_shared<smtp::MailControl>()) {
    setObjectName(QStringLiteral("FrmMail"));
    setWindowTitle(QStringLiteral("Envoi de mails"));
    setModal(false);
    setFixedSize(TwipsVersPixels(6390), TwipsVersPixels(6780));
    // The places are those of the design's 8-point face: in the desktop's wider one the Options page's
    // longest caption ("Nom d'utilisateur de la messagerie") ran into its box.
    PoliceDeDessin(this);
    SftTabsMail = Nomme(new QTabWidget(this), "SftTabsMail");
    SftTabsMail->setGeometry(0, 0, TwipsVersPixels(6375), TwipsVersPixels(6285));
    auto* envoi = new QWidget;
    auto* options = new QWidget;
    // The pages are created without a parent; addTab gives them to the tab widget, which then
    // deletes them.
    SftTabsMail->addTab(envoi, QStringLiteral("Envoi"));
    SftTabsMail->addTab(options, QStringLiteral("Options"));
    ConstruitEnvoi(envoi);
    ConstruitOptions(options);
    // This button stands on the window, not on a page, so kHautOnglets is added to cancel the
    // subtraction in Place. It ends up at 6360 twips, just below the tab widget, which is 6285
    // high.
    CommandFermer = Bouton(this, "CommandFermer", QStringLiteral("Fermer"), 5280, 6360 + kHautOnglets, 1035);
    CommandFermer->setDefault(true);
    connect(CommandFermer, &QPushButton::clicked, this, &FrmMail::CommandFermer_Click);

    // The function captures nothing of the window, so it stays valid when the control outlives it.
    kmail_->setYield([] { Cede(); });
    connect(kmail_.get(), &smtp::MailControl::Xfert, this, &FrmMail::kmail_Xfert);
    connect(kmail_.get(), &smtp::MailControl::ErrorOccured, this, &FrmMail::Kmail_ErrorOccured);
    // The window sees the keys before its controls.
    for (QWidget* controle : findChildren<QWidget*>())
        controle->installEventFilter(this);
    // Last, because it looks up the check boxes and changes controls whose handlers must already
    // be connected.
    Form_Load();
}

FrmMail::~FrmMail() = default;

// Creates the message page and connects its controls. Siblings are stacked in the order of their
// creation, so the progress rectangle, made after its frame, is drawn over it.
void FrmMail::ConstruitEnvoi(QWidget* page) {
    Libelle(page, QStringLiteral("Objet"), 180, 450);
    Libelle(page, QStringLiteral("Destinataire"), 180, 930);
    Libelle(page, QStringLiteral("Message"), 180, 1290);
    Libelle(page, QStringLiteral("Pièces jointes"), 180, 4050);
    // The index is a convention shared with the change handlers: 0 is the subject, 1 the
    // recipient, 2 the message. Each handler shows or hides its own asterisk.
    const std::array<int, 3> hauts{450, 870, 1290};
    for (int i = 0; i < 3; ++i) {
        LabelObligatoire[i] = new QLabel(QStringLiteral("*"), page);
        LabelObligatoire[i]->setObjectName(QStringLiteral("LabelObligatoire_%1").arg(i));
        QFont police = LabelObligatoire[i]->font();
        police.setPointSizeF(13.5);
        LabelObligatoire[i]->setFont(police);
        LabelObligatoire[i]->setStyleSheet(QStringLiteral("color: red"));
        Place(LabelObligatoire[i], 1560, hauts[i], 120, 330);
    }
    Subject_txt = Nomme(new QLineEdit(page), "Subject_txt");
    Place(Subject_txt, 1680, 450, 4575, kHauteurTexte);
    ComboDestinataire = Nomme(new QComboBox(page), "ComboDestinataire");
    Place(ComboDestinataire, 1680, 870, 4575, 315);
    RTFMessage = Nomme(new QTextEdit(page), "RTFMessage");
    Place(RTFMessage, 1680, 1290, 4575, 2655);
    attach_lst = Nomme(new QListWidget(page), "attach_lst");
    Place(attach_lst, 1680, 4050, 4575, 1005);
    CommandAddScreenCopy =
        Bouton(page, "CommandAddScreenCopy", QStringLiteral("Capturer"), 1680, 5130, kLargeurBouton);
    CommandAddScreenCopy->setToolTip(QStringLiteral("Faire une copie d'écran"));
    reset_btn = Bouton(page, "reset_btn", QStringLiteral("Vider"), 4020, 5130, kLargeurBouton);
    add_btn = Bouton(page, "add_btn", QStringLiteral("Ajouter..."), 5160, 5130, kLargeurBouton);
    ShapeProgressBarOut = Nomme(new QFrame(page), "ShapeProgressBarOut");
    ShapeProgressBarOut->setStyleSheet(QStringLiteral("background: black; border: 1px solid white"));
    Place(ShapeProgressBarOut, 60, 5550, 6255, 195);
    ShapeProgressBarIn = Nomme(new QFrame(page), "ShapeProgressBarIn");
    ShapeProgressBarIn->setStyleSheet(
        QStringLiteral("background: rgb(205, 92, 92); border: 1px solid white"));
    // Width 0 is the starting state; DefinitLargeurProgression later changes the width and keeps
    // this height.
    Place(ShapeProgressBarIn, 60, 5550, 0, 195);
    // The frame stands on the page at all times; the progress inside it shows during a send.
    ShapeProgressBarIn->hide();
    abort_btn = Bouton(page, "abort_btn", QStringLiteral("Abandonner"), 4080, 5850, kLargeurBouton);
    Send_btn = Bouton(page, "Send_btn", QStringLiteral("Envoyer"), 5220, 5850, kLargeurBouton);
    // The capture's holder lies below the visible part of the page.
    PicturePrint = Nomme(new QLabel(page), "PicturePrint");
    Place(PicturePrint, 0, 6800, 615, 720);
    PicturePrint->hide();

    connect(Subject_txt, &QLineEdit::textChanged, this, &FrmMail::Subject_txt_Change);
    connect(RTFMessage, &QTextEdit::textChanged, this, &FrmMail::RTFMessage_Change);
    connect(ComboDestinataire, &QComboBox::currentIndexChanged, this, &FrmMail::ComboDestinataire_Click);
    connect(add_btn, &QPushButton::clicked, this, &FrmMail::add_btn_Click);
    connect(reset_btn, &QPushButton::clicked, this, &FrmMail::reset_btn_Click);
    connect(attach_lst, &QListWidget::itemDoubleClicked, this, &FrmMail::attach_lst_DblClick);
    connect(CommandAddScreenCopy, &QPushButton::clicked, this, &FrmMail::CommandAddScreenCopy_Click);
    connect(Send_btn, &QPushButton::clicked, this, &FrmMail::Send_btn_Click);
    connect(abort_btn, &QPushButton::clicked, this, &FrmMail::abort_btn_Click);
}

// Each field is tied to a member of options_, which belongs to the window and so lives as long as
// the widgets' normal use. The combo boxes are tied while still empty; OptionsMail::RemplitListes
// gives them their entries during Form_Load.
void FrmMail::ConstruitOptions(QWidget* page) {
    OptionsMail& o = options_;
    Libelle(page, QStringLiteral("Adresse du serveur SMTP"), 180, 570);
    Texte(page, o.smtp_txt, "smtp_txt", 510);
    Libelle(page, QStringLiteral("Expéditeur"), 180, 930, true);
    Libelle(page, QStringLiteral("Nom"), 1080, 1110);
    Texte(page, o.FromName_txt, "FromName_txt", 1050);
    Libelle(page, QStringLiteral("Email"), 1080, 1470);
    Texte(page, o.FromMail_txt, "FromMail_txt", 1410);
    Libelle(page, QStringLiteral("Copie"), 180, 1830, true);
    Libelle(page, QStringLiteral("Nom"), 1080, 2070);
    Texte(page, o.ReplytoName_txt, "ReplytoName_txt", 2010);
    Libelle(page, QStringLiteral("Email"), 1080, 2370);
    Texte(page, o.ReplytoMail_txt, "ReplytoMail_txt", 2370);
    Libelle(page, QStringLiteral("Priorité"), 180, 2970);
    auto* priorite = Nomme(new QComboBox(page), "Priority_cmb");
    Place(priorite, 3300, 2910, 1335, 315);
    Lie(priorite, o.Priority_cmb);
    Libelle(page, QStringLiteral("Type des caractères"), 180, 3330);
    auto* jeu = Nomme(new QComboBox(page), "charset_cmb");
    Place(jeu, 3300, 3270, 1335, 315);
    Lie(jeu, o.charset_cmb);
    Libelle(page, QStringLiteral("Port"), 180, 3705);
    Texte(page, o.TexteNoPort, "TexteNoPort", 3705, 660)->setAlignment(Qt::AlignRight);
    Case(page, o.reqauth_chk, "reqauth_chk", QStringLiteral("Le serveur SMTP requiert une authentification"),
         120, 4290);
    Libelle(page, QStringLiteral("Nom d'utilisateur de la messagerie"), 420, 4590);
    Texte(page, o.login_txt, "login_txt", 4530);
    Libelle(page, QStringLiteral("Mot de passe"), 420, 4950);
    Texte(page, o.pass_txt, "pass_txt", 4890);
    Case(page, o.ackno_chk, "ackno_chk",
         QStringLiteral("Demander une confirmation de lecture pour les messages envoyés"), 180, 5310);
    Case(page, o.html_chk, "html_chk", QStringLiteral("Envoyer les mails en HTML"), 180, 5670);
    CommandSave = Bouton(page, "CommandSave", QStringLiteral("Enregistrer"), 5220, 5850, kLargeurBouton);
    connect(CommandSave, &QPushButton::clicked, this, &FrmMail::CommandSave_Click);
}

FrmMail* FrmMail::Chargee() {
    return Instance().data();
}

// A window that was closed is no longer registered, so the next call builds a new one, even if the
// old object is still finishing its send.
FrmMail* FrmMail::Affiche() {
    if (!Instance()) Instance() = new FrmMail(FenetrePrincipale());
    Instance()->show();
    return Instance().data();
}

// The steps follow an order: lists before settings, since a stored priority or character set is a
// position in a list that must already have its entries.
void FrmMail::Form_Load() {
    Procedure p(QStringLiteral("FrmMail:Form_Load"), Procedure::Trace::EcranSeul);
    // The check boxes take the system's 3-D highlight as their background.
    for (QCheckBox* c : findChildren<QCheckBox*>())
        p.Etape(10, [&] {
            QPalette palette = c->palette();
            palette.setColor(QPalette::Window, palette.color(QPalette::Light));
            c->setPalette(palette);
            c->setAutoFillBackground(true);
        });
    p.Etape(20, [&] { SftTabsMail->setCurrentIndex(0); });
    p.Etape(30, [&] { PlaceFenetre(this); });
    p.Etape(31, [&] { FeuillePremierPlan(this, -1); });
    p.Etape(40, [&] {
        // The combo rows are added in the order of destinataires_, so a row number is also an
        // index into it. Send_btn_Click finds the address that way.
        destinataires_ = LectureDestinataires();
        ComboDestinataire->clear();
        for (const DestinataireMail& d : destinataires_)
            ComboDestinataire->addItem(d.nom);
        // Adding the first entry to an empty combo box selects it. Going back to -1 leaves the
        // choice to the operator, and the change signal puts the recipient's asterisk back.
        ComboDestinataire->setCurrentIndex(-1);
    });
    p.Etape(50, [&] { options_.RemplitListes(); });
    p.Etape(70, [&] { options_.InitSettings(); });
}

// Runs from closeEvent, while the window still has its place on the screen to be saved. The abort
// makes a running send end early, but Send_btn_Click remains on the call stack until the control
// returns.
void FrmMail::Form_Unload() {
    Procedure p(QStringLiteral("FrmMail:Form_Unload"), Procedure::Trace::EcranSeul);
    p.Etape(10, [&] { PositionFeuilleSauvegarde(this); });
    p.Etape(20, [&] { kmail_->Abort(); });
}

void FrmMail::closeEvent(QCloseEvent* evenement) {
    Form_Unload();
    // Only the registered window clears the registration, so a second close of an old window
    // leaves a newer one in place.
    if (Instance() == this) Instance().clear();
    evenement->accept();
    // A send still running holds the window until its last steps are done.
    if (envoisEnCours_ > 0)
        fermeePendantEnvoi_ = true;
    else
        deleteLater();
}

void FrmMail::CommandFermer_Click() {
    Procedure p(QStringLiteral("FrmMail:CommandFermer_Click"), Procedure::Trace::EcranSeul);
    // Goes through close() so that the button and the title bar's cross share the same unloading
    // in closeEvent.
    p.Etape(10, [&] { close(); });
}

void FrmMail::CommandSave_Click() {
    Procedure p(QStringLiteral("FrmMail:CommandSave_Click"), Procedure::Trace::EcranSeul);
    p.Etape(10, [&] { options_.SaveSettings(); });
}

void FrmMail::Subject_txt_Change() {
    Procedure p(QStringLiteral("FrmMail:Subject_txt_Change"));
    // Blanks alone count as empty, by the same test that ChampManquant applies before a send.
    p.Etape(10, [&] { LabelObligatoire[0]->setVisible(TrimBlancs(Subject_txt->text()).isEmpty()); });
}

void FrmMail::RTFMessage_Change() {
    Procedure p(QStringLiteral("FrmMail:RTFMessage_Change"));
    p.Etape(10, [&] { LabelObligatoire[2]->setVisible(TrimBlancs(RTFMessage->toPlainText()).isEmpty()); });
}

void FrmMail::ComboDestinataire_Click() {
    Procedure p(QStringLiteral("FrmMail:ComboDestinataire_Click"));
    p.Etape(10, [&] { LabelObligatoire[1]->setVisible(ComboDestinataire->currentIndex() < 0); });
}

void FrmMail::add_btn_Click() {
    Procedure p(QStringLiteral("FrmMail:add_btn_Click"), Procedure::Trace::EcranSeul);
    DemandeFichier demande;
    demande.titre = NomProduitApplication();
    demande.dossierInitial = DossierLog;
    demande.filtre = QStringLiteral("Tous les fichiers (*.*)|*.*");
    std::optional<QStringList> choisis;
    FeuillesPremierPlan(-1);
    // A failure of the dialog comes back as a value instead of leaving the method, so the call
    // with 0 below still follows the one with -1. Then either an error or a choisis left empty
    // ends the method with the list unchanged.
    const auto erreur = Essaie([&] { choisis = DialoguesCourants().ChoixFichiers(demande); });
    FeuillesPremierPlan(0);
    if (erreur || !choisis) return;
    for (const QString& chemin : *choisis)
        p.Etape(40, [&] {
            // MatchFixedString ignores case, so a path that differs from a listed one only in
            // capitals is skipped. The return leaves this step only, and the loop goes on with the
            // next file.
            if (!attach_lst->findItems(chemin, Qt::MatchFixedString).isEmpty()) return;
            attach_lst->addItem(chemin);
            TraceLog(-1, -1, -1, QStringLiteral("Mail: Add list: ") + chemin, false, true);
        });
}

void FrmMail::reset_btn_Click() {
    Procedure p(QStringLiteral("FrmMail:reset_btn_Click"), Procedure::Trace::EcranSeul);
    p.Etape(10, [&] { attach_lst->clear(); });
    p.Etape(20, [] { TraceLog(-1, -1, -1, QStringLiteral("Mail: Clear list"), false, true); });
}

void FrmMail::attach_lst_DblClick() {
    Procedure p(QStringLiteral("FrmMail:attach_lst_DblClick"));
    p.Etape(10, [&] {
        // With no current row, nothing is opened.
        const QListWidgetItem* ligne = attach_lst->currentItem();
        if (ligne) ShellEx(ligne->text(), 1, QString(), QString(), QStringLiteral("open"), this);
    });
}

// The window is hidden before the capture so that it is not in the picture, and shown again in the
// last step. The path travels between the steps in a local variable.
void FrmMail::CommandAddScreenCopy_Click() {
    Procedure p(QStringLiteral("FrmMail:CommandAddScreenCopy_Click"));
    p.Etape(10, [&] { CacheAvantCopie(this); });
    QString chemin;
    p.Etape(20, [&] { ScreenCapture(this, chemin); });
    p.Etape(40, [&] {
        // A blank path means that there is no copy to attach. This leaves the step only, so the
        // window is still shown again below.
        if (TrimBlancs(chemin).isEmpty()) return;
        if (File_Exist(chemin, p.Nom()))
            attach_lst->addItem(chemin);
        else
            MessageBoite(QStringLiteral("Impossible de trouver la copie d'écran: \r\n\r\n") + chemin,
                         BoutonsMsg::Critique, TitreFenetrePrincipale());
    });
    p.Etape(50, [&] { show(); });
}

// The main window's dispatcher sees each key once, before the control that has the focus (a key that no
// control takes goes on to the parents, the window last).
bool FrmMail::ToucheVersDispatcher(QKeyEvent* touche) {
    // A key that a control ignores comes up to its parents as the same event object, so comparing
    // addresses is enough to recognise it. The pointer is only compared, never dereferenced, and
    // may outlive its event.
    if (touche == derniereTouche_) return false;
    derniereTouche_ = touche;
    bool utilisee = false;
    (void)Essaie([&] {
        // With no handler set, or if it fails, utilisee stays false and the key goes on to the
        // control as usual.
        if (GestionClavier)
            utilisee =
                GestionClavier(CodeToucheWindows(*touche), EtatShiftWindows(touche->modifiers()), false);
    });
    return utilisee;
}

bool FrmMail::eventFilter(QObject* objet, QEvent* evenement) {
    // Returning true stops the event here, so a key the dispatcher has used does not reach the
    // control.
    if (evenement->type() == QEvent::KeyPress && ToucheVersDispatcher(static_cast<QKeyEvent*>(evenement)))
        return true;
    // The window notes the release, and the control still receives it through the normal return
    // below.
    if (evenement->type() == QEvent::KeyRelease) keyReleaseEvent(static_cast<QKeyEvent*>(evenement));
    return QDialog::eventFilter(objet, evenement);
}

// Enter presses "Fermer"; the window has no cancel key.
void FrmMail::keyPressEvent(QKeyEvent* evenement) {
    if (ToucheVersDispatcher(evenement)) return evenement->accept();
    // The base class would turn Escape into reject(), which would dismiss the dialog.
    if (evenement->key() == Qt::Key_Escape) return evenement->ignore();
    QDialog::keyPressEvent(evenement);
}

void FrmMail::keyReleaseEvent(QKeyEvent* evenement) {
    // A later event can be created at the same address. Forgetting the pointer at each release
    // lets the next press count as new.
    derniereTouche_ = nullptr;
    const int shift = EtatShiftWindows(evenement->modifiers());
    // The state is a set of bits: 1 for Shift, 2 for Ctrl, 4 for Alt. With Ctrl and Alt held it is
    // 6, so ToucheCtrl and ToucheAlt become true and ToucheShift false. These flags are not
    // members of the window.
    ToucheCtrl = (shift & 2) != 0;
    ToucheAlt = (shift & 4) != 0;
    ToucheShift = (shift & 1) != 0;
}
