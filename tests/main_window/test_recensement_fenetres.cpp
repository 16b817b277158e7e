// The census of the windows: every control that the program's design names on a window, read from the
// table beside this test (controles_fenetres.md), looked for in the widgets of that window as the
// program's own start on the demo station makes it and as the operator opens it. Each control must be
// there under its name (an element of a control array as "Name_index"), on the page the table gives
// and reachable there (its tab chosen, it shows), enabled or not as the table says, and tied to its
// handler: driven as the operator would (a click, a new choice, a typed character, a step of a slider),
// it reaches the handler's effect, or, where driving it would start what a test must not (a link, a
// question), its signal is connected. A control the table lists as left out must have no widget; a
// control drawn by a view is the view's. Each window's count of controls checked is printed.

#include "accessories/frm_msg.h"
#include "accessories/frm_note.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/choix_base.h"
#include "foundation/log_lignes.h"
#include "main_window/entretien_timer.h"
#include "main_window/menus_barre.h"
#include "main_window/recensement_fenetres.h"
#include "main_window/station_chargement.h"
#include "network/mode_fonctionnement.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "support/doublures.h"
#include "wall/etat_mur.h"
#include "wall/tuile_cartouche.h"
#include "wall/vue_mur.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The tabs that hold the widget, from the window's outermost: each tab widget and the page's index.
QList<QPair<QTabWidget*, int>> OngletsDuControle(QWidget* w, QWidget* fenetre) {
    QList<QPair<QTabWidget*, int>> chaine;
    for (QWidget* enfant = w; enfant && enfant != fenetre; enfant = enfant->parentWidget()) {
        auto* pile = qobject_cast<QStackedWidget*>(enfant->parentWidget());
        auto* onglets = pile ? qobject_cast<QTabWidget*>(pile->parentWidget()) : nullptr;
        if (onglets) chaine.prepend({onglets, onglets->indexOf(enfant)});
    }
    return chaine;
}

QString PageDuControle(const QList<QPair<QTabWidget*, int>>& chaine) {
    QStringList titres;
    for (const auto& [onglets, index] : chaine)
        titres << onglets->tabText(index).remove(u'&');
    return titres.isEmpty() ? QStringLiteral("-") : titres.join(QStringLiteral(" > "));
}

bool MarqueReglages() {
    const FrmSetup& s = ::Setup();
    return s.SetupModifie || s.LookModifie || s.FluxWebModifie || s.BanqueModifie || s.ConvertModifie ||
           s.RecorderModifie;
}

void EffaceReglages() {
    FrmSetup& s = ::Setup();
    s.SetupModifie = s.LookModifie = s.FluxWebModifie = s.BanqueModifie = s.ConvertModifie =
        s.RecorderModifie = false;
}

// A window of the census: how the operator opens it, and its own mark of a change when it keeps one.
struct FenetreRecensee {
    const char* nom;
    // Opens the window as the operator does; the window open (nullptr when it did not open). A modal
    // window's opening returns when it is closed: the census runs while it is open.
    std::function<QWidget*()> ouvre;
    // The window's changed mark, and its clearing (the settings window's for those it does not keep).
    std::function<bool()> marque = MarqueReglages;
    std::function<void()> efface = EffaceReglages;
    bool modal = false;
};

// The shown top window of that name.
QWidget* FenetreMontree(const QString& nom) {
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nom && w->isVisible()) return w;
    return nullptr;
}

// A menu entry of the main window chosen; then the shown window of that name. An entry that opens or
// closes its window, as the window was, is chosen again when it closed it.
QWidget* ParLeMenu(const char* entree, const char* fenetre) {
    QAction* a = FrmMain::Menus().Entree(QString::fromLatin1(entree));
    if (!a) return nullptr;
    a->trigger();
    if (QWidget* f = FenetreMontree(QString::fromLatin1(fenetre))) return f;
    a->trigger();
    return FenetreMontree(QString::fromLatin1(fenetre));
}

// A button of a shown window clicked; then the shown window of that name.
QWidget* ParLeBouton(QWidget* depuis, const char* bouton, const char* fenetre) {
    auto* b = depuis ? ControleDeFenetre(depuis, QString::fromLatin1(bouton)) : nullptr;
    auto* clic = qobject_cast<QAbstractButton*>(b);
    if (!clic) return nullptr;
    clic->click();
    return FenetreMontree(QString::fromLatin1(fenetre));
}

QWidget* OuvreReglages() {
    return ParLeMenu("Mnu01_Options", "FrmSetup");
}

// The operating-mode window: pipe 0 set to "Maitre" on the audio page, then its "Options...".
QWidget* OuvreModeFonctionnement() {
    QWidget* reglages = OuvreReglages();
    auto* mode = qobject_cast<QComboBox*>(
        reglages ? ControleDeFenetre(reglages, QStringLiteral("ComboModeFonctionnement_0")) : nullptr);
    if (!mode) return nullptr;
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    return ParLeBouton(reglages, "CmdModeFonctionnementSettings_0", "FrmSetupModeFonctionnement");
}

// A mouse click (press and release) at the widget's centre, or at a point of it.
void Clique(QWidget* w, std::optional<QPointF> point = std::nullopt) {
    const QPointF ici = point.value_or(QPointF(w->width() / 2.0, w->height() / 2.0));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent clic(type, ici, w->mapToGlobal(ici), Qt::LeftButton,
                         type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &clic);
    }
}

QWidget* FenetrePrincipaleMontree() {
    return FenetreMontree(QStringLiteral("Frm_Main"));
}

// A label of the main window clicked; then the shown window of that name (clicked again when the click
// closed it).
QWidget* ParLeLibelle(const char* libelle, const char* fenetre) {
    QWidget* principale = FenetrePrincipaleMontree();
    QWidget* l = principale ? ControleDeFenetre(principale, QString::fromLatin1(libelle)) : nullptr;
    if (!l) return nullptr;
    Clique(l);
    if (QWidget* f = FenetreMontree(QString::fromLatin1(fenetre))) return f;
    Clique(l);
    return FenetreMontree(QString::fromLatin1(fenetre));
}

// The detail-data window: Ctrl+F1 on the main window.
QWidget* OuvreDetailDonnees() {
    QWidget* principale = FenetrePrincipaleMontree();
    if (!principale) return nullptr;
    // Ctrl+F1 where the main window's keys go.
    QWidget* cible = principale->focusWidget() ? principale->focusWidget() : principale;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent touche(type, Qt::Key_F1, Qt::ControlModifier);
        QApplication::sendEvent(cible, &touche);
    }
    return FenetreMontree(QStringLiteral("FrmDetailDonnees"));
}

// The cue editor: A1's "Edit" label clicked on the wall.
QWidget* OuvreEditeur() {
    QWidget* principale = FenetrePrincipaleMontree();
    auto* vue = principale ? principale->findChild<VueMur*>() : nullptr;
    if (!vue) return nullptr;
    const TuileCartouche& t = Tuile(0);
    const ControleTuile& edit = t.LabelStartCartouche;
    // The label's centre in the wall's view, whose origin is the wall's left edge (in twips).
    Clique(
        vue,
        QPointF((t.PictureCartouche.Left + edit.Left + edit.Width / 2 - (FenetreMur().LargeurMenu + 30)) / 15,
                (t.PictureCartouche.Top + edit.Top + edit.Height / 2) / 15));
    return FenetreMontree(QStringLiteral("FrmStart"));
}

// The running order's transfer window, from the running order's "Transfert...".
QWidget* OuvreTransfert() {
    return ParLeBouton(ParLeMenu("Mnu01_Conducteur", "FrmConducteur"), "CommandTranfert",
                       "FrmConducteurTransfert");
}

// The monitoring window: the log options' "Mode Debug Ecran" ticked on the settings window.
QWidget* OuvreMoniteur() {
    QWidget* reglages = OuvreReglages();
    auto* liste = qobject_cast<QListWidget*>(
        reglages ? ControleDeFenetre(reglages, QStringLiteral("ListeOptionsLog")) : nullptr);
    if (!liste || liste->count() < 2) return nullptr;
    liste->item(1)->setCheckState(Qt::Checked);
    return FenetreMontree(QStringLiteral("FrmDebugEcran"));
}

// The menu window: the behaviour option "Afficher le menu sous forme de menu flottant" ticked, then the
// main timer's next tick.
QWidget* OuvreMenuFlottant() {
    QWidget* reglages = OuvreReglages();
    auto* liste = qobject_cast<QListWidget*>(
        reglages ? ControleDeFenetre(reglages, QStringLiteral("ListeComportement")) : nullptr);
    if (!liste || liste->count() < 11) return nullptr;
    liste->item(10)->setCheckState(Qt::Checked);
    TimerMain_Timer();
    QWidget* menu = FenetreMontree(QStringLiteral("FrmMenu"));
    // Each menu of its bar as the operator opens it: its preparation runs first.
    if (menu)
        for (QMenu* m : menu->findChildren<QMenu*>())
            emit m->aboutToShow();
    return menu;
}

// The please-wait box as the main window's initialisation shows it, owned by the main window.
QWidget* OuvreAttente() {
    auto* boite = new FrmMsg(FenetreFrmMain());
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->show();
    return FenetreMontree(QStringLiteral("FrmMsg"));
}

// The base choice as the site's loading shows it, modally.
QWidget* OuvreChoixBase() {
    std::unique_ptr<FenetreChoixBase> choix = CreeFenetreChoixBase();
    if (!choix) return nullptr;
    choix->AfficheModal();
    return nullptr;
}

// A note window as the cart menu's note entries open it, on a note file of the station.
QWidget* OuvreNote() {
    const QString fichier = QStringLiteral("C:\\Quenbrel\\recensement_note.rtf");
    QFile f(CheminNatif(fichier).value_or(QString()));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write("{\\rtf1\\ansi Une note.}");
    f.close();
    FrmNote* note = AfficherNote(QStringLiteral("Note"), fichier);
    return note ? FenetreMontree(QStringLiteral("FrmNote")) : nullptr;
}

// The colour picker, from a colour slot's button of the look page: modal.
QWidget* OuvreSelecteurCouleur() {
    ParLeBouton(OuvreReglages(), "BtnCouleur_12", "FrmColorPicker");
    return nullptr;
}

const FenetreRecensee kFenetres[] = {
    {"FrmMsg", OuvreAttente},
    {"FrmSelectBase", OuvreChoixBase, MarqueReglages, EffaceReglages, true},
    {"FrmNote", OuvreNote},
    {"FrmColorPicker", OuvreSelecteurCouleur, MarqueReglages, EffaceReglages, true},
    {"Frm_Main", FenetrePrincipaleMontree, MarqueReglages, EffaceReglages},
    {"FrmPitch", [] { return ParLeMenu("Mnu01_Pitch", "FrmPitch"); }, MarqueReglages, EffaceReglages},
    {"FrmStartBox", [] { return ParLeMenu("Mnu01_StartBox", "FrmStartBox"); }, MarqueReglages,
     EffaceReglages},
    {"FrmConducteur", [] { return ParLeMenu("Mnu01_Conducteur", "FrmConducteur"); }, MarqueReglages,
     EffaceReglages},
    {"FrmConducteurTransfert", OuvreTransfert, MarqueReglages, EffaceReglages},
    {"FrmMorceau", [] { return ParLeMenu("Mnu01_CreerMorceau", "FrmMorceau"); }, MarqueReglages,
     EffaceReglages},
    {"FrmListeRecherche", [] { return ParLeMenu("Mnu01_CreerListeRecherche", "FrmListeRecherche"); },
     MarqueReglages, EffaceReglages},
    {"FrmRechercheDuree", [] { return ParLeLibelle("ImageBtnMenuDonnees_1", "FrmRechercheDuree"); },
     MarqueReglages, EffaceReglages},
    {"FrmClock", [] { return ParLeMenu("Mnu01_Horloge", "FrmClock"); }, MarqueReglages, EffaceReglages},
    {"FrmMail", [] { return ParLeMenu("Mnu01_Mail", "FrmMail"); }, MarqueReglages, EffaceReglages},
    {"FrmAbout", [] { return ParLeMenu("Mnu05_APropos", "FrmAbout"); }, MarqueReglages, EffaceReglages},
    {"FrmDetailDonnees", OuvreDetailDonnees, MarqueReglages, EffaceReglages},
    {"FrmStart", OuvreEditeur, MarqueReglages, EffaceReglages},
    {"FrmSetupFTPUpload",
     [] { return ParLeBouton(OuvreReglages(), "CommandFTPUpload_0", "FrmSetupFTPUpload"); }, MarqueReglages,
     EffaceReglages},
    {"FrmDebugEcran", OuvreMoniteur, MarqueReglages, EffaceReglages},
    {"FrmMenu", OuvreMenuFlottant, MarqueReglages, EffaceReglages},
    {"FrmSetup", OuvreReglages, MarqueReglages, EffaceReglages},
    {"FrmSetupModeFonctionnement", OuvreModeFonctionnement,
     [] { return ModeFonctionnement() && ModeFonctionnement()->ModeFonctionnementModifie; },
     [] {
         if (ModeFonctionnement()) ModeFonctionnement()->ModeFonctionnementModifie = false;
     }},
};

class RecensementFenetres : public ChargementStationTest, public ::testing::WithParamInterface<int> {
protected:
    RecensementFenetres() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("1")};
    }
    void TearDown() override {
        reglages.reset();
        ChargementStationTest::TearDown();
    }

    // The program as its start makes it: every subsystem's answers, the settings window made hidden
    // before the load (its pages at its first showing), then the load.
    void Demarre() {
        InstalleLeProgramme();
        reglages =
            std::make_unique<FenetreSetup>(::Setup(), nullptr, FenetreSetup::Pages::AuPremierAffichage);
        ASSERT_TRUE(Charge());
        fenetre->show();
        QApplication::processEvents();
        // The handlers' entry traces in the log, as the log option "Mode Debug Log" writes them; a
        // pop-up menu opened by a click is not left open over the test.
        TraceProcLog = true;
        FrmMain::MontreMenu = [](QMenu&) {};
    }

    // Every control of the window's rows checked; the faults, one a line. First each control's place
    // and state as the start left them, then, driving them, that each reaches its handler.
    QStringList Verifie(const QString& nom, QWidget* racine, const QList<LigneRecensement>& lignes);
    QString VerifieControle(QWidget* racine, const LigneRecensement& l, int index);
    QString VerifieLiaison(QWidget* racine, const LigneRecensement& l, int index);

    std::unique_ptr<FenetreSetup> reglages;
    const FenetreRecensee* fenetre_ = nullptr;
};

// A menu entry of the row: it lies in a menu of that name, shown or hidden and enabled as the table
// says, and a handler listens to its choice (none is chosen: each runs a command of the program).
QString VerifieEntree(QAction* a, const QString& menu, const LigneRecensement& l, int index) {
    const QString ou = l.fenetre + QStringLiteral(": ") + l.NomObjet(index);
    if (menu != l.page) return ou + QStringLiteral(" is in menu ") + menu + QStringLiteral(", not ") + l.page;
    const EtatAttendu attendu = l.Etat(index);
    if (a->isVisible() != (attendu != EtatAttendu::Cache))
        return ou +
               (a->isVisible() ? QStringLiteral(" shows, hidden expected") : QStringLiteral(" is hidden"));
    if (attendu != EtatAttendu::Cache && a->isEnabled() != (attendu == EtatAttendu::Actif))
        return ou + (a->isEnabled() ? QStringLiteral(" is enabled, disabled expected")
                                    : QStringLiteral(" is disabled, enabled expected"));
    if (l.Verification() != GenreVerification::Aucune && !a->isSeparator() && !ActionConnectee(a))
        return ou + QStringLiteral(": no handler is connected to it");
    return {};
}

QString RecensementFenetres::VerifieControle(QWidget* racine, const LigneRecensement& l, int index) {
    const QString nom = l.NomObjet(index);
    const QString ou = l.fenetre + QStringLiteral(": ") + nom;
    QWidget* w = ControleDeFenetre(racine, nom);
    QString menu;
    QAction* entree = w ? nullptr : EntreeDeMenu(racine, nom, &menu);
    if (l.LaisseDeCote())
        return w || entree ? ou + QStringLiteral(" has a widget, though the table leaves it out") : QString();
    if (entree) return VerifieEntree(entree, menu, l, index);
    if (!w) return ou + QStringLiteral(" has no widget (page ") + l.page + u')';
    const auto chaine = OngletsDuControle(w, racine);
    if (PageDuControle(chaine) != l.page)
        return ou + QStringLiteral(" is on page ") + PageDuControle(chaine) + QStringLiteral(", not ") +
               l.page;
    for (const auto& [onglets, i] : chaine) {
        if (!onglets->isTabEnabled(i) || !onglets->isTabVisible(i))
            return ou + QStringLiteral(": its tab cannot be chosen");
        onglets->setCurrentIndex(i);
    }
    QApplication::processEvents();
    const EtatAttendu attendu = l.Etat(index);
    if (attendu == EtatAttendu::Cache)
        return w->isVisibleTo(racine) ? ou + QStringLiteral(" shows, hidden expected") : QString();
    if (!w->isVisibleTo(racine)) return ou + QStringLiteral(" does not show on its page");
    if (w->isEnabled() != (attendu == EtatAttendu::Actif))
        return ou + (w->isEnabled() ? QStringLiteral(" is enabled, disabled expected")
                                    : QStringLiteral(" is disabled, enabled expected"));
    return {};
}

QString RecensementFenetres::VerifieLiaison(QWidget* racine, const LigneRecensement& l, int index) {
    const QString ou = l.fenetre + QStringLiteral(": ") + l.NomObjet(index);
    QWidget* w = ControleDeFenetre(racine, l.NomObjet(index));
    const GenreVerification genre = l.Verification();
    if (l.LaisseDeCote() || !w || genre == GenreVerification::Aucune) return {};
    for (const auto& [onglets, i] : OngletsDuControle(w, racine))
        onglets->setCurrentIndex(i);
    QApplication::processEvents();
    // A disabled control cannot be driven: a handler must listen to it all the same.
    if (genre == GenreVerification::Signal || !w->isEnabled())
        return SignalConnecte(w) ? QString() : ou + QStringLiteral(": no handler is connected to it");
    fenetre_->efface();
    // The log written so far is put aside; every line the drive writes is taken as it comes, since a
    // drive that logs many lines has the first ones written out of the buffer meanwhile.
    ListeLog().Vide();
    QStringList ecrites;
    const QMetaObject::Connection suivi = QObject::connect(
        &ListeLog(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int premiere, int derniere) {
            for (int i = premiere; i <= derniere; ++i)
                ecrites << ListeLog().Item(i);
        });
    const auto finSuivi = qScopeGuard([&] { QObject::disconnect(suivi); });
    const qsizetype questionsAvant = Dialogues_().questions.size();
    // A question is answered No: the census sees that it is asked, the action does not go on.
    if (genre == GenreVerification::Question) Dialogues_().reponsesMsg = {ReponseMsg::Non};
    std::function<void()> retour;
    const QString faute = Actionne(w, &retour);
    if (faute == SansAutreChoix)
        return SignalConnecte(w) ? QString() : ou + QStringLiteral(": no handler is connected to it");
    if (!faute.isEmpty()) return ou + QStringLiteral(": ") + faute;
    QApplication::processEvents();
    bool atteint = false;
    switch (genre) {
    case GenreVerification::Marque:
        atteint = fenetre_->marque();
        break;
    case GenreVerification::Trace:
        for (const QString& ligne : ecrites)
            atteint = atteint || ligne.contains(l.Argument());
        break;
    case GenreVerification::Question:
        for (const auto& q : Dialogues_().questions.mid(questionsAvant))
            atteint = atteint || q.texte.contains(l.Argument());
        Dialogues_().reponsesMsg.clear();
        break;
    default:
        break;
    }
    retour();
    QApplication::processEvents();
    if (atteint) return {};
    switch (genre) {
    case GenreVerification::Marque:
        return ou + QStringLiteral(": driven, its handler did not mark the settings changed");
    case GenreVerification::Trace:
        return ou + QStringLiteral(": driven, the log does not show ") + l.Argument();
    default:
        return ou + QStringLiteral(": driven, no question shows ") + l.Argument();
    }
}

QStringList RecensementFenetres::Verifie(const QString& nom, QWidget* racine,
                                         const QList<LigneRecensement>& lignes) {
    QStringList fautes;
    int compte = 0, deCote = 0;
    for (const LigneRecensement& l : lignes) {
        if (l.fenetre != nom) continue;
        for (int i : l.Index()) {
            ++(l.LaisseDeCote() ? deCote : compte);
            const QString faute = VerifieControle(racine, l, i);
            if (!faute.isEmpty()) fautes << faute;
        }
    }
    for (const LigneRecensement& l : lignes) {
        if (l.fenetre != nom) continue;
        for (int i : l.Index()) {
            const QString faute = VerifieLiaison(racine, l, i);
            if (!faute.isEmpty()) fautes << faute;
        }
    }
    std::printf("Census of %s: %d controls checked, %d left out with their reason, %lld faults\n",
                qPrintable(nom), compte, deCote, static_cast<long long>(fautes.size()));
    return fautes;
}

} // namespace

TEST_P(RecensementFenetres, EveryControlTheDesignNamesIsThereReachableAndTied) {
    fenetre_ = &kFenetres[GetParam()];
    const QString nom = QString::fromLatin1(fenetre_->nom);
    QStringList illisibles;
    const QList<LigneRecensement> lignes =
        LitRecensementFenetres(QStringLiteral(ZQ3_CONTROLES_FENETRES), &illisibles);
    EXPECT_TRUE(illisibles.isEmpty()) << illisibles.join(u'\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(Demarre());
    bool recense = false;
    const auto recensement = [&](QWidget* f) {
        if (!f) return;
        recense = true;
        if (qEnvironmentVariableIsSet("ZQ3_RECENSEMENT_LISTE"))
            EcritWidgetsNommes(f, qEnvironmentVariable("ZQ3_RECENSEMENT_LISTE"));
        if (qEnvironmentVariableIsSet("ZQ3_CAPTURE_RECENSEMENT"))
            CapturePages(f, qEnvironmentVariable("ZQ3_CAPTURE_RECENSEMENT"));
        const QStringList fautes = Verifie(nom, f, lignes);
        EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
    };
    if (fenetre_->modal) {
        // Its own loop runs once it is shown: the census then, and the window closed. The opening may
        // let events run before it shows the window: each pass of the loop looks for it.
        QTimer guet;
        guet.setInterval(0);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            QWidget* f = FenetreMontree(nom);
            if (!f || (!f->isModal() && !QApplication::activeModalWidget())) return;
            guet.stop();
            recensement(f);
            f->close();
        });
        guet.start();
        fenetre_->ouvre();
        guet.stop();
    } else {
        recensement(fenetre_->ouvre());
    }
    EXPECT_TRUE(recense) << fenetre_->nom << " did not open as the operator opens it";
    EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(), [&](const auto& l) { return l.fenetre == nom; }))
        << "no row of the table names " << fenetre_->nom;
}

// "Re-Init carte PCX", disabled on the demo station, is enabled where the recorder records from the
// card's input: its row checked there as the operator meets it, enabled, and pressed: its handler asks its
// question, and marks nothing changed.
class RecensementEntreeCarte : public RecensementFenetres {};

TEST_F(RecensementEntreeCarte, ReInitOfTheCardsInputAsksItsQuestionWhereTheDemoEnablesIt) {
    const auto reglages =
        std::find_if(std::begin(kFenetres), std::end(kFenetres),
                     [](const FenetreRecensee& f) { return f.nom == std::string("FrmSetup"); });
    ASSERT_NE(reglages, std::end(kFenetres));
    fenetre_ = &*reglages;
    QList<LigneRecensement> lignes = LitRecensementFenetres(QStringLiteral(ZQ3_CONTROLES_FENETRES));
    const auto ligne = std::find_if(lignes.begin(), lignes.end(), [](const LigneRecensement& l) {
        return l.fenetre == u"FrmSetup" && l.controle == u"CommandReInitPipeIn";
    });
    ASSERT_NE(ligne, lignes.end());
    ASSERT_EQ(ligne->Verification(), GenreVerification::Question);
    LigneRecensement activee = *ligne;
    activee.etat = QStringLiteral("actif");
    ASSERT_TRUE(EnregistreurSurCarte());
    ASSERT_NO_FATAL_FAILURE(Demarre());
    QWidget* f = OuvreReglages();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(VerifieControle(f, activee, 0), QString());
    EXPECT_EQ(VerifieLiaison(f, activee, 0), QString());
    EXPECT_FALSE(MarqueReglages()) << "the re-initialisation marks no setting changed";
}

// Every window the table names has its entry above.
TEST(RecensementFenetresTable, EveryWindowOfTheTableIsCensused) {
    QStringList connues;
    for (const FenetreRecensee& f : kFenetres)
        connues << QString::fromLatin1(f.nom);
    // A window that is no window here (every row left out, with its reason) has nothing to open.
    const QList<LigneRecensement> lignes = LitRecensementFenetres(QStringLiteral(ZQ3_CONTROLES_FENETRES));
    const auto ouvrable = [&](const QString& f) {
        return std::any_of(lignes.begin(), lignes.end(),
                           [&](const LigneRecensement& l) { return l.fenetre == f && !l.LaisseDeCote(); });
    };
    QStringList inconnues;
    for (const LigneRecensement& l : lignes)
        if (!connues.contains(l.fenetre) && !inconnues.contains(l.fenetre) && ouvrable(l.fenetre))
            inconnues << l.fenetre;
    EXPECT_TRUE(inconnues.isEmpty()) << inconnues.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(, RecensementFenetres, ::testing::Range(0, int(std::size(kFenetres))),
                         [](const auto& info) { return std::string(kFenetres[info.param].nom); });
