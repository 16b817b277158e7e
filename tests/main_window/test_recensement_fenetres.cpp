// The census of the windows: every control that the program's design names on a window, read from the
// table beside this test (controles_fenetres.md), looked for in the widgets of that window as the
// program's own start on the demo station makes it and as the operator opens it. Each control must be
// there under its name (an element of a control array as "Name_index"), on the page the table gives
// and reachable there (its tab chosen, it shows), enabled or not as the table says, and tied to its
// handler: driven as the operator would (a click, a new choice, a typed character, a step of a slider),
// it reaches the handler's effect, or, where driving it would start what a test must not (a link, a
// question), its signal is connected. A control the table lists as left out must have no widget; a
// control drawn by a view is the view's. Each window's count of controls checked is printed.

#include "foundation/boites_messages.h"
#include "foundation/log_lignes.h"
#include "main_window/menus_barre.h"
#include "main_window/recensement_fenetres.h"
#include "main_window/station_chargement.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "support/doublures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>
#include <cstdio>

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

// The window's store marks a change of its settings.
bool UnReglageMarqueRecense() {
    const FrmSetup& s = ::Setup();
    return s.SetupModifie || s.LookModifie || s.FluxWebModifie || s.BanqueModifie || s.ConvertModifie ||
           s.RecorderModifie;
}

void EffaceMarquesRecense() {
    FrmSetup& s = ::Setup();
    s.SetupModifie = s.LookModifie = s.FluxWebModifie = s.BanqueModifie = s.ConvertModifie =
        s.RecorderModifie = false;
}

class RecensementFenetres : public ChargementStationTest {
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
    }

    // Every control of the window's rows checked; the faults, one a line. First each control's place
    // and state as the start left them, then, driving them, that each reaches its handler.
    QStringList Verifie(const QString& nom, QWidget* racine, const QList<LigneRecensement>& lignes);
    QString VerifieControle(QWidget* racine, const LigneRecensement& l, int index);
    QString VerifieLiaison(QWidget* racine, const LigneRecensement& l, int index);

    std::unique_ptr<FenetreSetup> reglages;
    // Controls checked, by window.
    QMap<QString, int> comptes;
};

QString RecensementFenetres::VerifieControle(QWidget* racine, const LigneRecensement& l, int index) {
    const QString nom = l.NomObjet(index);
    const QString ou = l.fenetre + QStringLiteral(": ") + nom;
    QWidget* w = ControleDeFenetre(racine, nom);
    if (l.LaisseDeCote())
        return w ? ou + QStringLiteral(" has a widget, though the table leaves it out") : QString();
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
    EffaceMarquesRecense();
    const qsizetype lignesAvant = ListeLog().Items().size();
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
        atteint = UnReglageMarqueRecense();
        break;
    case GenreVerification::Trace:
        for (const QString& ligne : ListeLog().Items().mid(lignesAvant))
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
    int compte = 0;
    for (const LigneRecensement& l : lignes) {
        if (l.fenetre != nom) continue;
        for (int i : l.Index()) {
            ++compte;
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
    comptes[nom] = compte;
    std::printf("Census of %s: %d controls checked, %lld faults\n", qPrintable(nom), compte,
                static_cast<long long>(fautes.size()));
    return fautes;
}

} // namespace

TEST_F(RecensementFenetres, EveryControlOfTheSettingsWindowIsThereReachableAndTied) {
    const QList<LigneRecensement> lignes = LitRecensementFenetres(QStringLiteral(ZQ3_CONTROLES_FENETRES));
    ASSERT_FALSE(lignes.isEmpty());
    ASSERT_NO_FATAL_FAILURE(Demarre());
    // As the operator opens it: "Options..." of the menu.
    QAction* options = FrmMain::Menus().Entree(QStringLiteral("Mnu01_Options"));
    ASSERT_NE(options, nullptr);
    options->trigger();
    QApplication::processEvents();
    QWidget* s = ::Setup().Fenetre;
    ASSERT_TRUE(s && s->isVisible());
    if (qEnvironmentVariableIsSet("ZQ3_RECENSEMENT_LISTE"))
        EcritWidgetsNommes(s, qEnvironmentVariable("ZQ3_RECENSEMENT_LISTE"));
    if (qEnvironmentVariableIsSet("ZQ3_CAPTURE_RECENSEMENT"))
        CapturePages(s, qEnvironmentVariable("ZQ3_CAPTURE_RECENSEMENT"));
    const QStringList fautes = Verifie(QStringLiteral("FrmSetup"), s, lignes);
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}
