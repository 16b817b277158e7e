/*
 * Builds the operating-mode dialog and brings it to the front on request.
 * CreeDialogueModeFonctionnement places the tabs made by OngletMaitre and OngletEsclave above the
 * two buttons, and both builders pass the fields of the caller's rows to the control helpers, one
 * grid line per row. The save button keeps a reference to the settings object, which must
 * therefore outlive the dialog. MontreDialogueModeFonctionnement later finds the tab widget by its
 * object name and picks a tab by index, so that name and the order of the tabs tie the two
 * functions together.
 */
#include "network/dialogue_mode_fonctionnement.h"

#include "network/mode_fonctionnement.h"
#include "settings/pages_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// CustomizeWindowHint switches off Qt's default title-bar buttons, so only the title and the close
// box listed here appear. The same set serves at creation and at a change of owner, because
// setParent replaces the window flags.
constexpr Qt::WindowFlags Drapeaux = Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                     Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QWidget* OngletMaitre(FrmSetupModeFonctionnement& f) {
    auto* onglet = new QWidget;
    auto* g = new QGridLayout(onglet);
    const QStringList entetes{QStringLiteral("Pipe"), QStringLiteral("IP cible ou nom du poste"),
                              QStringLiteral("Port"), QString::fromUtf8("Données à envoyer")};
    for (int c = 0; c < entetes.size(); ++c)
        g->addWidget(Etiquette(entetes[c]), 0, c);
    for (int i = 0; i < NombreLignesMode; ++i) {
        // A reference, not a copy: the controls must be given the fields of the row held by the
        // settings object.
        LigneMaitre& m = f.Maitres[size_t(i)];
        g->addWidget(Combo(m.ComboNoPipe, NomControle("ComboNoPipe", i)), i + 1, 0);
        g->addWidget(Texte(m.TexteUDPIPCible, NomControle("TexteUDPIPCible", i)), i + 1, 1);
        QLineEdit* port = Texte(m.TexteUDPPortCible, NomControle("TexteUDPPortCible", i));
        port->setAlignment(Qt::AlignRight);
        g->addWidget(port, i + 1, 2);
        auto* actions = new QHBoxLayout;
        actions->addWidget(Case(m.CheckMaitreCharger, NomControle("CheckMaitreCharger", i),
                                QString::fromUtf8("(Dé)Charger la cartouche")));
        actions->addWidget(
            Case(m.CheckMaitrePlay, NomControle("CheckMaitrePlay", i), QStringLiteral("Play")));
        actions->addWidget(
            Case(m.CheckMaitreStop, NomControle("CheckMaitreStop", i), QStringLiteral("Stop")));
        actions->addWidget(
            Case(m.CheckMaitreBanque, NomControle("CheckMaitreBanque", i), QStringLiteral("Banque")));
        actions->addWidget(Case(m.CheckMaitreLockBanque, NomControle("CheckMaitreLockBanque", i),
                                QStringLiteral("Lock des banques")));
        // The five boxes share one cell under the fourth heading. They get the page as parent only
        // here, when their layout joins the grid.
        g->addLayout(actions, i + 1, 3);
    }
    return onglet;
}

QWidget* OngletEsclave(FrmSetupModeFonctionnement& f) {
    auto* onglet = new QWidget;
    auto* g = new QGridLayout(onglet);
    const QStringList entetes{QStringLiteral("IP source"), QStringLiteral("Port"),
                              QString::fromUtf8("Données reçues"), QString::fromUtf8("IP maître")};
    // Columns 0 and 1 (the pipe's name and its switch) have no heading, hence the shift: "IP
    // source", c = 0, lands on column 2 and "IP maître", c = 3, on column 5.
    for (int c = 0; c < entetes.size(); ++c)
        g->addWidget(Etiquette(entetes[c]), 0, c + 2);
    for (int i = 0; i < NombreLignesMode; ++i) {
        LigneEsclave& e = f.Esclaves[size_t(i)];
        QLabel* pipe = Etiquette(QStringLiteral("Pipe %1").arg(i));
        QFont gras = pipe->font();
        gras.setBold(true);
        pipe->setFont(gras);
        g->addWidget(pipe, i + 1, 0);
        g->addWidget(Case(e.CheckReseau, NomControle("CheckReseau", i), QStringLiteral("Activer")), i + 1, 1);
        g->addWidget(Texte(e.TexteUDPIPSource, NomControle("TexteUDPIPSource", i)), i + 1, 2);
        QLineEdit* port = Texte(e.TexteUDPPortSource, NomControle("TexteUDPPortSource", i));
        port->setAlignment(Qt::AlignRight);
        // A five-digit port shows whole.
        LargeurPourTexte(port, QStringLiteral("65535"));
        g->addWidget(port, i + 1, 3);
        QLineEdit* recues = Texte(e.TexteUDPDonneeRecues, NomControle("TexteUDPDonneeRecues", i));
        // Read-only stops typing, not setText, so the program can still show what arrives. The
        // field takes the window's background colour to look different from the ones that can be
        // edited.
        recues->setReadOnly(true);
        QPalette gris = recues->palette();
        gris.setColor(QPalette::Base, gris.color(QPalette::Window));
        recues->setPalette(gris);
        g->addWidget(recues, i + 1, 4);
        g->addWidget(Texte(e.TexteMaitres, NomControle("TexteMaitres", i)), i + 1, 5);
    }
    return onglet;
}

} // namespace

// The dialog belongs to `proprietaire`; with a null owner the caller has to delete it.
QDialog* CreeDialogueModeFonctionnement(FrmSetupModeFonctionnement& fenetre, QWidget* proprietaire) {
    auto* d = new QDialog(proprietaire, Drapeaux);
    d->setObjectName(QStringLiteral("FrmSetupModeFonctionnement"));
    d->setWindowTitle(FrmSetupModeFonctionnement::Caption());
    d->setModal(false);
    auto* v = new QVBoxLayout(d);
    auto* onglets = new QTabWidget;
    onglets->setObjectName(QStringLiteral("SSTab1"));
    // The order of these two calls gives the tabs the numbers 0 and 1 that
    // MontreDialogueModeFonctionnement accepts.
    onglets->addTab(OngletMaitre(fenetre), QStringLiteral("Maitre"));
    onglets->addTab(OngletEsclave(fenetre), QStringLiteral("Esclave"));
    v->addWidget(onglets);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    QPushButton* enregistrer = Bouton(QStringLiteral("Enregistrer"), QStringLiteral("CommandSave"));
    QPushButton* fermer = Bouton(QStringLiteral("Fermer"), QStringLiteral("CommandFermer"));
    // In a QDialog push buttons are auto-default: without these two lines, Enter in a text field
    // could press one of them.
    enregistrer->setAutoDefault(false);
    fermer->setAutoDefault(false);
    boutons->addWidget(enregistrer);
    boutons->addWidget(fermer);
    v->addLayout(boutons);
    // The dialog follows its layout's size hint and cannot be resized by hand.
    v->setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(enregistrer, &QPushButton::clicked, d, [&fenetre] { fenetre.CommandSave_Click(); });
    // Hiding keeps the dialog and its controls alive, ready for the next show.
    QObject::connect(fermer, &QPushButton::clicked, d, &QDialog::hide);
    return d;
}

void MontreDialogueModeFonctionnement(QDialog* dialogue, int onglet, QWidget* proprietaire) {
    if (!dialogue) return;
    // setParent also hides the widget, so this has to come before show(). A null owner leaves the
    // present one in place.
    if (proprietaire && dialogue->parentWidget() != proprietaire) dialogue->setParent(proprietaire, Drapeaux);
    if (onglet == 0 || onglet == 1)
        if (auto* onglets = dialogue->findChild<QTabWidget*>(QStringLiteral("SSTab1")))
            onglets->setCurrentIndex(onglet);
    dialogue->show();
    // show() alone does not bring forward a dialog that is already visible behind another window.
    dialogue->raise();
    dialogue->activateWindow();
}
