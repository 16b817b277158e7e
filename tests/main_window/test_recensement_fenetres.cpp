// The census of the windows: every control that the program's design names on a window, read from the
// table beside this test (controles_fenetres.md), looked for in the widgets of that window as the
// program's own start on the demo station makes it and as the operator opens it. Each control must be
// there under its name (an element of a control array as "Name_index"), on the page the table gives
// and reachable there (its tab chosen, it shows), enabled or not as the table says, and tied to its
// handler: driven as the operator would (a click, a new choice, a typed character, a step of a slider),
// it reaches the handler's effect, or, where driving it would start what a test must not (a link, a
// question), its signal is connected. A control the table lists as left out must have no widget; a
// control drawn by a view is the view's. Each window's count of controls checked is printed.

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

    // Every control of the window's rows checked; the faults, one a line.
    QStringList Verifie(const QString& nom, QWidget* racine, const QList<LigneRecensement>& lignes);
    QString VerifieControle(QWidget* racine, const LigneRecensement& l, int index);

    std::unique_ptr<FenetreSetup> reglages;
    // Controls checked, by window.
    QMap<QString, int> comptes;
};

QString RecensementFenetres::VerifieControle(QWidget* racine, const LigneRecensement& l, int index) {
    const QString nom = l.NomObjet(index);
    const QString ou = l.fenetre + QStringLiteral(": ") + nom;
    auto* w = racine->findChild<QWidget*>(nom);
    if (l.LaisseDeCote())
        return w ? ou + QStringLiteral(" has a widget, though the table leaves it out") : QString();
    if (!w) return ou + QStringLiteral(" has no widget (page ") + l.page + QStringLiteral(")");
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
    switch (l.Verification()) {
    case GenreVerification::Aucune:
        return {};
    case GenreVerification::Signal:
        return SignalConnecte(w) ? QString() : ou + QStringLiteral(": no handler is connected to it");
    case GenreVerification::Marque: {
        if (!w->isEnabled())
            return SignalConnecte(w) ? QString() : ou + QStringLiteral(": no handler is connected to it");
        EffaceMarquesRecense();
        const QString faute = Actionne(w);
        if (!faute.isEmpty()) return ou + QStringLiteral(": ") + faute;
        QApplication::processEvents();
        return UnReglageMarqueRecense()
                   ? QString()
                   : ou + QStringLiteral(": driven, its handler did not mark the settings changed");
    }
    case GenreVerification::Trace: {
        if (!w->isEnabled())
            return SignalConnecte(w) ? QString() : ou + QStringLiteral(": no handler is connected to it");
        const qsizetype avant = ListeLog().Items().size();
        const QString faute = Actionne(w);
        if (!faute.isEmpty()) return ou + QStringLiteral(": ") + faute;
        QApplication::processEvents();
        for (const QString& ligne : ListeLog().Items().mid(avant))
            if (ligne.contains(l.Argument())) return {};
        return ou + QStringLiteral(": driven, the log does not show ") + l.Argument();
    }
    case GenreVerification::Question: {
        if (!w->isEnabled())
            return SignalConnecte(w) ? QString() : ou + QStringLiteral(": no handler is connected to it");
        const qsizetype avant = Dialogues_().questions.size();
        const QString faute = Actionne(w);
        if (!faute.isEmpty()) return ou + QStringLiteral(": ") + faute;
        QApplication::processEvents();
        for (const auto& q : Dialogues_().questions.mid(avant))
            if (q.texte.contains(l.Argument())) return {};
        return ou + QStringLiteral(": driven, no question shows ") + l.Argument();
    }
    }
    return {};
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
    const QStringList fautes = Verifie(QStringLiteral("FrmSetup"), s, lignes);
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}
