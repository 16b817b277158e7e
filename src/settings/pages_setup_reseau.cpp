// The network links and FTP pages of the settings window.

#include "settings/pages_setup.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace {

const QString AdresseLaPlusLongue = QStringLiteral("255.255.255.255");
const QString PortLePlusLong = QStringLiteral("65535");

// An address box that shows the longest address whole.
QLineEdit* Adresse(ControleTexte& c, const QString& nom) {
    QLineEdit* t = Texte(c, nom);
    LargeurPourTexte(t, AdresseLaPlusLongue);
    return t;
}

// A port box that shows a five-digit port whole.
QLineEdit* Port(ControleTexte& c, const QString& nom) {
    QLineEdit* t = Texte(c, nom);
    LargeurPourTexte(t, PortLePlusLong);
    return t;
}

void Entetes(QGridLayout* g, const QStringList& entetes) {
    for (int c = 0; c < entetes.size(); ++c)
        g->addWidget(Etiquette(entetes[c]), 0, c + 1);
}

// A tab holding one frame at its top.
QWidget* Onglet(QGroupBox* cadre) {
    auto* onglet = new QWidget;
    auto* v = new QVBoxLayout(onglet);
    v->addWidget(cadre);
    v->addStretch();
    return onglet;
}

// This computer's name and addresses, shown only (InitUDP fills them).
QGroupBox* CadrePoste(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Poste"), g);
    const QStringList libelles{QStringLiteral("Nom du poste"), QStringLiteral("Adresse IP locale du poste"),
                               QStringLiteral("Adresse IP internet du poste")};
    for (int i = 0; i < 3; ++i) {
        g->addWidget(Etiquette(libelles[i]), i, 0);
        QLineEdit* t = Texte(s.TexteComputerNameAdresse[i], NomControle("TexteComputerNameAdresse", i));
        t->setReadOnly(true);
        LargeurPourTexte(t, AdresseLaPlusLongue);
        g->addWidget(t, i, 1);
    }
    return cadre;
}

QWidget* OngletConvert(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QString::fromUtf8("Postes à avertir après conversion, import, ..."), g);
    Entetes(g, {QStringLiteral("IP ou nom du poste"), QStringLiteral("Port"), QStringLiteral("Retour")});
    for (int i = 0; i < 8; ++i) {
        g->addWidget(Etiquette(QString::number(i)), i + 1, 0);
        g->addWidget(Adresse(s.TexteUDPIPCibleAvertir[i], NomControle("TexteUDPIPCibleAvertir", i)), i + 1,
                     1);
        g->addWidget(Port(s.TexteUDPPortCibleAvertir[i], NomControle("TexteUDPPortCibleAvertir", i)), i + 1,
                     2);
        QLineEdit* retour =
            Port(s.TexteUDPPortCibleAvertirRetour[i], NomControle("TexteUDPPortCibleAvertirRetour", i));
        retour->setReadOnly(true);
        g->addWidget(retour, i + 1, 3);
    }
    QPushButton* tester = Bouton(QStringLiteral("Tester"), QStringLiteral("CommandPlanningTestUDP"));
    QObject::connect(tester, &QPushButton::clicked, tester,
                     [] { Voisin<LiensReseau>().CommandPlanningTestUDP_Click(); });
    g->addWidget(tester, 9, 3);
    return Onglet(cadre);
}

QWidget* OngletReception(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QString::fromUtf8("Réception UDP"), g);
    Entetes(g, {QStringLiteral("IP source"), QStringLiteral("Port")});
    // Its heading stands over the received data and the "Activer" boxes: the row keeps to the page's
    // width with a five-digit port.
    g->addWidget(Etiquette(QString::fromUtf8("Données reçues")), 0, 3, 1, 2);
    g->addWidget(Etiquette(QString::fromUtf8("Postes autorisés")), 0, 5);
    for (int i = 0; i < 4; ++i) {
        g->addWidget(Etiquette(QString::number(i)), i + 1, 0);
        g->addWidget(Adresse(s.TexteUDPIPSource[i], NomControle("TexteUDPIPSource", i)), i + 1, 1);
        g->addWidget(Port(s.TexteUDPPortSource[i], NomControle("TexteUDPPortSource", i)), i + 1, 2);
        QLineEdit* recues = Texte(s.TexteUDPDonneeRecues[i], NomControle("TexteUDPDonneeRecues", i));
        recues->setReadOnly(true);
        g->addWidget(recues, i + 1, 3);
        g->addWidget(Case(s.CheckReseau[i], NomControle("CheckReseau", i), QStringLiteral("Activer")), i + 1,
                     4);
        QLineEdit* postes = Texte(s.TexteUDPPostesAutorises[i], NomControle("TexteUDPPostesAutorises", i));
        postes->setPlaceholderText(QString::fromUtf8("cible et postes à avertir"));
        LargeurPourTexte(postes, postes->placeholderText());
        g->addWidget(postes, i + 1, 5);
    }
    return Onglet(cadre);
}

QWidget* OngletEmission(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Envoi UDP"), g);
    Entetes(g, {QString(), QStringLiteral("IP ou nom du poste"), QStringLiteral("Port"),
                QString::fromUtf8("Données à envoyer")});
    const QStringList roles{{},
                            {},
                            QStringLiteral("Status"),
                            QStringLiteral("Clavier"),
                            QStringLiteral("Infos On Air"),
                            QStringLiteral("ON AIR")};
    for (int i = 0; i < 6; ++i) {
        g->addWidget(Etiquette(QString::number(i)), i + 1, 0);
        g->addWidget(Etiquette(roles[i]), i + 1, 1);
        g->addWidget(Adresse(s.TexteUDPIPCible[i], NomControle("TexteUDPIPCible", i)), i + 1, 2);
        g->addWidget(Port(s.TexteUDPPortCible[i], NomControle("TexteUDPPortCible", i)), i + 1, 3);
        g->addWidget(Texte(s.TexteUDPSend[i], NomControle("TexteUDPSend", i)), i + 1, 4);
        QPushButton* envoyer = Bouton(QStringLiteral("Envoyer"), NomControle("BtnUDPSend", i));
        QObject::connect(envoyer, &QPushButton::clicked, envoyer,
                         [i] { Voisin<LiensReseau>().BtnUDPSend_Click(i); });
        g->addWidget(envoyer, i + 1, 5);
    }
    return Onglet(cadre);
}

// Both rows of boxes go by wall column; the second row's caption says it archives.
QGroupBox* CadreInfosOnAir(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Infos On Air vers le Pulsaire"), g);
    g->addWidget(Etiquette(QStringLiteral("Archiver dans la base")), 1, 0);
    for (int c = 0; c < 4; ++c) {
        const QString colonne = QStringLiteral("Col. ") + QChar(u'A' + c);
        g->addWidget(Case(s.CheckInfosOnAirPulsaires[c], NomControle("CheckInfosOnAirPulsaires", c), colonne),
                     0, c + 1);
        g->addWidget(Case(s.CheckInfosOnAirPulsairesArchiver[c],
                          NomControle("CheckInfosOnAirPulsairesArchiver", c), colonne),
                     1, c + 1);
    }
    return cadre;
}

// Keeps each button of a column level with the control of its row, which another layout places: at every
// move or resize of the column or of those controls.
class BoutonsAuNiveauDesLignes final : public QObject {
public:
    explicit BoutonsAuNiveauDesLignes(QWidget* colonne) : QObject(colonne), colonne_(colonne) {
        colonne->installEventFilter(this);
    }
    void Ajoute(QWidget* bouton, QWidget* ligne) {
        lignes_.push_back({bouton, ligne});
        ligne->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* evenement) override {
        const QEvent::Type type = evenement->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) Aligne();
        return false;
    }

private:
    void Aligne() {
        const QWidget* fenetre = colonne_->window();
        for (const auto& [bouton, ligne] : lignes_) {
            const QPoint haut = colonne_->mapFrom(fenetre, ligne->mapTo(fenetre, QPoint(0, 0)));
            const int hauteur = bouton->sizeHint().height();
            bouton->setGeometry(0, haut.y() + (ligne->height() - hauteur) / 2, colonne_->width(), hauteur);
        }
    }

    QWidget* colonne_;
    std::vector<std::pair<QWidget*, QWidget*>> lignes_;
};

} // namespace

QWidget* PageReseau(FrmSetup& s) {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    auto* onglets = new QTabWidget;
    onglets->setObjectName(QStringLiteral("SSTabReseau"));
    onglets->addTab(OngletReception(s), QString::fromUtf8("Réception"));
    onglets->addTab(OngletEmission(s), QStringLiteral("Emission"));
    onglets->addTab(OngletConvert(s), QStringLiteral("Convert"));
    g->addWidget(onglets, 0, 0);
    g->addWidget(CadrePoste(s), 0, 1, Qt::AlignTop);
    g->addWidget(CadreInfosOnAir(s), 1, 0, 1, 2);
    return page;
}

// The tab "Action": the manual FTP imports' rows, whose password fields are masked, each character
// shown as "*".
QWidget* PageAction(FrmSetup& s) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("FTP: Imports manuels"), g);
    Entetes(g, {QStringLiteral("Serveur"), QStringLiteral("No Port"), QStringLiteral("Utilisateur"),
                QStringLiteral("Mot de passe"), QStringLiteral("Connexion"), QStringLiteral("Dossier")});
    for (int i = 0; i < 4; ++i) {
        g->addWidget(Etiquette(QString::number(i)), i + 1, 0);
        g->addWidget(Texte(s.TexteFTPServeur[i], NomControle("TexteFTPServeur", i)), i + 1, 1);
        g->addWidget(Texte(s.TexteFTPNoPort[i], NomControle("TexteFTPNoPort", i)), i + 1, 2);
        g->addWidget(Texte(s.TexteFTPUser[i], NomControle("TexteFTPUser", i)), i + 1, 3);
        g->addWidget(Texte(s.TexteFTPPW[i], NomControle("TexteFTPPW", i)), i + 1, 4);
        g->addWidget(Combo(s.ComboFTPCnx[i], NomControle("ComboFTPCnx", i)), i + 1, 5);
        g->addWidget(Texte(s.TexteFTPDossier[i], NomControle("TexteFTPDossier", i)), i + 1, 6);
    }
    // The rows' "..." buttons stand just right of the frame, each level with its row.
    auto* boutons = new QWidget;
    boutons->setObjectName(QStringLiteral("ColonneFTPUpload"));
    auto* niveaux = new BoutonsAuNiveauDesLignes(boutons);
    for (int i = 0; i < 4; ++i) {
        QPushButton* bouton = Bouton(QStringLiteral("..."), NomControle("CommandFTPUpload", i));
        bouton->setParent(boutons);
        QObject::connect(bouton, &QPushButton::clicked, bouton, [&s, i] { s.CommandFTPUpload_Click(i); });
        niveaux->Ajoute(bouton, g->itemAtPosition(i + 1, 6)->widget());
    }
    boutons->setFixedWidth(boutons->findChild<QPushButton*>()->sizeHint().width());
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(cadre, 1);
    ligne->addWidget(boutons);
    v->addLayout(ligne);
    v->addStretch();
    return page;
}
