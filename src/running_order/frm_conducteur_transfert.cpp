/*
 * Builds the transfer window and walks the running-order grid to fill carts from it. The
 * constructor makes the controls, fills the lists from the open running-order window, then lays
 * the saved options over the defaults. The transfer button goes down the grid, writes each song's
 * key and code into a cart, and calls ConducteurTransfert to set that cart's options from the same
 * check boxes. The flag TransfertConducteurEnCours covers the whole walk; closeEvent and
 * FermeTransfertConducteur both test it.
 */
#include "running_order/frm_conducteur_transfert.h"

#include "carts/boite_code_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/aides_fenetres.h"
#include "foundation/boites_messages.h"
#include "foundation/bouton_par_defaut.h"
#include "foundation/clavier.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/habitude_fenetre.h"
#include "foundation/placement_fenetre.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/verrous.h"
#include "running_order/frm_conducteur.h"
#include "wall/appels_interaction.h"
#include "wall/glisser_deposer.h"
#include "wall/labels_options.h"
#include "wall/tuile_cartouche.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace {

namespace G = ColGrilleConducteur;

// The guarded pointer clears itself when the window is destroyed, so null means that no window
// exists and the next opening makes one.
QPointer<FrmConducteurTransfert>& FenetreTransfert() {
    static QPointer<FrmConducteurTransfert> fenetre;
    return fenetre;
}

QString Fichier() {
    return NomFichierSettings(QStringLiteral("_Conducteur"));
}

// A cell that was never filled has no item in a QTableWidget; it reads as an empty string, so the
// walk sees a blank code.
QString Texte(const QTableWidget& g, int ligne, int colonne) {
    const QTableWidgetItem* item = g.item(ligne, colonne);
    return item ? item->text() : QString();
}

// An index outside the lock table, a negative one included, counts as unlocked.
bool BanqueVerrouillee() {
    const int16_t banque = Mur::IndexBanqueListe();
    return banque >= 0 && banque < static_cast<int>(VerrousBanques.size()) &&
           VerrousBanques.at(static_cast<size_t>(banque));
}

bool Coche(const QCheckBox* c) {
    return c && c->isChecked();
}

// From a check box's tick box to its caption, as its style draws them.
int RetraitSousCase(const QCheckBox* c) {
    QStyleOptionButton option;
    option.initFrom(c);
    // initFrom does not copy the caption, so it is set by hand before the style is asked for the
    // rectangles. With the tick box at x = 0 and the caption at x = 20, the result is 20.
    option.text = c->text();
    const QRect boite = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, c);
    const QRect texte = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, c);
    return texte.left() - boite.left();
}

QCheckBox* Case(const QString& nom, const QString& texte, QWidget* parent) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(nom);
    c->setChecked(true);
    return c;
}

} // namespace

FrmConducteurTransfert::FrmConducteurTransfert()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmConducteurTransfert"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Transfert du conducteur"));
    // The window sees the keys before its controls: a key down goes to the dispatcher, which may use it
    // up, a key up sets the held modifiers. It places itself.
    new HabitudeFenetre(this, {.position = false, .premierPlan = false});
    auto* mise = new QVBoxLayout(this);
    auto* source = new QGroupBox(QStringLiteral("Source: Conducteur"), this);
    auto* s = new QVBoxLayout(source);
    s->addWidget(new QLabel(QStringLiteral("Timing de départ"), source));
    ComboTimingConducteur = new QComboBox(source);
    ComboTimingConducteur->setObjectName(QStringLiteral("ComboTimingConducteur"));
    s->addWidget(ComboTimingConducteur);
    mise->addWidget(source);
    TitreCadreGras(source);
    auto* cible = new QGroupBox(QStringLiteral("Cible: Rotalier"), this);
    auto* c = new QVBoxLayout(cible);
    const QString libelles[] = {QStringLiteral("Cartouche de début"), QStringLiteral("Cartouche de fin")};
    for (size_t k = 0; k < 2; ++k) {
        c->addWidget(new QLabel(libelles[k], cible));
        ComboCartouche[k] = new QComboBox(cible);
        ComboCartouche[k]->setObjectName(QStringLiteral("ComboCartouche_%1").arg(k));
        c->addWidget(ComboCartouche[k]);
        // activated, like clicked on the boxes below, fires on the user's action and not on
        // setCurrentIndex or setChecked, so filling the lists and reading the options do not count
        // as a change.
        connect(ComboCartouche[k], &QComboBox::activated, this, [this] { OptionsModifiees = true; });
    }
    CheckOnAir = Case(QStringLiteral("CheckOnAir"),
                      QStringLiteral("Arrêter le transfert à la première cartouche ON AIR"), cible);
    CheckLinkerCartouches =
        Case(QStringLiteral("CheckLinkerCartouches"), QStringLiteral("Linker les cartouches"), cible);
    CheckLinkerElementsDiscontinus = Case(QStringLiteral("CheckLinkerElementsDiscontinus"),
                                          QStringLiteral("Linker les éléments discontinus"), cible);
    CheckEject = Case(QStringLiteral("CheckEject"),
                      QStringLiteral("Ejecter la cartouche après avoir été jouée"), cible);
    c->addWidget(CheckOnAir);
    c->addWidget(CheckLinkerCartouches);
    // Under the box it depends on, its tick box under that box's caption.
    auto* retrait = new QHBoxLayout;
    retrait->addSpacing(RetraitSousCase(CheckLinkerCartouches));
    retrait->addWidget(CheckLinkerElementsDiscontinus);
    c->addLayout(retrait);
    c->addWidget(CheckEject);
    mise->addWidget(cible);
    TitreCadreGras(cible);
    for (QCheckBox* k : {CheckOnAir, CheckLinkerElementsDiscontinus, CheckEject})
        connect(k, &QCheckBox::clicked, this, [this] { OptionsModifiees = true; });
    // The dependent box is greyed without Link but keeps its tick, which is still saved.
    connect(CheckLinkerCartouches, &QCheckBox::clicked, this, [this] {
        CheckLinkerElementsDiscontinus->setEnabled(CheckLinkerCartouches->isChecked());
        OptionsModifiees = true;
    });
    LabelTransfert = new QLabel(QStringLiteral("Transfert en cours..."), this);
    LabelTransfert->setObjectName(QStringLiteral("LabelTransfert"));
    // Its room stays while it is hidden: the window does not grow when it shows.
    QSizePolicy place = LabelTransfert->sizePolicy();
    place.setRetainSizeWhenHidden(true);
    LabelTransfert->setSizePolicy(place);
    LabelTransfert->hide();
    mise->addWidget(LabelTransfert);
    CommandTranfert = new QPushButton(QStringLiteral("Transférer"), this);
    CommandTranfert->setObjectName(QStringLiteral("CommandTranfert"));
    CommandFermer = new QPushButton(QStringLiteral("Fermer"), this);
    CommandFermer->setObjectName(QStringLiteral("CommandFermer"));
    CommandFermer->setDefault(true);
    new BoutonParDefaut(this); // a plain window: Return and Enter press "Fermer" through it
    mise->addWidget(CommandTranfert);
    mise->addWidget(CommandFermer);
    connect(CommandTranfert, &QPushButton::clicked, this, [this] { CommandTranfert_Click(); });
    connect(CommandFermer, &QPushButton::clicked, this, [this] { close(); });
    EnregistreFenetre(this);
    // Where it was left, wholly on a screen; never placed, over the main window as the others open.
    PlaceFenetre(this);
    // Last, because it needs every control made above; it ends by clearing OptionsModifiees.
    RemplirListesTransfert();
}

void FrmConducteurTransfert::RemplirListesTransfert() {
    FeuillePremierPlan(this, -1);
    ComboTimingConducteur->clear();
    if (FrmConducteur* f = Conducteur::FenetreConducteur()) {
        const QTableWidget& g = *f->MSFlexGrid1;
        int choisi = -1;
        // Item k stands for grid row k + 1, and CommandTranfert_Click relies on it: a line without
        // a song code must be listed too, and the first blank timing ends the list.
        for (int r = 1; r < g.rowCount(); ++r) {
            if (Texte(g, r, G::Timing).trimmed().isEmpty()) break;
            QString texte = Texte(g, r, G::Texte);
            texte.replace(QLatin1Char('\n'), QStringLiteral(" - "));
            ComboTimingConducteur->addItem(Texte(g, r, G::Heure) + Texte(g, r, G::Timing) +
                                           QStringLiteral("     ") + texte);
            // Proposes the first line that has a song code and no "*" mark. If rows 1 to 4 are
            // marked "*", row 5 has no code and row 6 is an unmarked song, item 5 is chosen; when
            // no line fits, -1 leaves the list without a choice.
            if (choisi < 0 && Texte(g, r, G::Marque) != u"*" && !Texte(g, r, G::Code).trimmed().isEmpty())
                choisi = r - 1;
        }
        ComboTimingConducteur->setCurrentIndex(choisi);
    }
    // Items follow the cart order, so an item's index is the cart number used by the walk. The
    // full range is set before the options are read, because a stored index that does not fit
    // leaves the list alone.
    for (QComboBox* liste : ComboCartouche) {
        liste->clear();
        for (int k = 0; k < TableurCartouches::NombreCartouches; ++k)
            liste->addItem(Tuile(k).LabelIdCartouche.Caption);
    }
    ComboCartouche[0]->setCurrentIndex(0);
    ComboCartouche[1]->setCurrentIndex(ComboCartouche[1]->count() - 1);
    LireOptionsTransfert();
}

void FrmConducteurTransfert::LireOptionsTransfert() {
    const QString f = Fichier();
    const auto liste = [&](QComboBox* c, const QString& cle, int defaut) {
        const int index =
            static_cast<int>(Val(LectureIni(f, QStringLiteral("Cartouche"), cle, QString::number(defaut))));
        // With 40 carts in the list, 39 is the last index accepted; -1 or 40 changes nothing.
        if (index >= 0 && index < c->count()) c->setCurrentIndex(index);
    };
    liste(ComboCartouche[0], QStringLiteral("Inf"), 0);
    liste(ComboCartouche[1], QStringLiteral("Sup"), ComboCartouche[1]->count() - 1);
    const auto coche = [&](QCheckBox* c, const QString& cle) {
        const QString v = LectureIni(f, QStringLiteral("Rotalier"), cle, QStringLiteral("1")).trimmed();
        if (v == u"0" || v == u"1") c->setChecked(v == u"1");
    };
    coche(CheckOnAir, QStringLiteral("OnAir"));
    coche(CheckLinkerElementsDiscontinus, QStringLiteral("LinkDisc"));
    coche(CheckLinkerCartouches, QStringLiteral("Link"));
    coche(CheckEject, QStringLiteral("Eject"));
    // setChecked does not emit clicked, so the handler that greys the dependent box has not run;
    // its state is set here, once Link is known.
    CheckLinkerElementsDiscontinus->setEnabled(CheckLinkerCartouches->isChecked());
    OptionsModifiees = false;
}

void FrmConducteurTransfert::SauverOptionsTransfert() {
    const auto v = [](const QCheckBox* c) {
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    // The boxes are written as "1" or "0", the two values LireOptionsTransfert accepts. The start
    // line is not saved: it is chosen anew from the grid each time the lists are filled.
    EcritureIniLot(Fichier(), {{QStringLiteral("Cartouche"), QStringLiteral("Inf"),
                                QString::number(ComboCartouche[0]->currentIndex())},
                               {QStringLiteral("Cartouche"), QStringLiteral("Sup"),
                                QString::number(ComboCartouche[1]->currentIndex())},
                               {QStringLiteral("Rotalier"), QStringLiteral("OnAir"), v(CheckOnAir)},
                               {QStringLiteral("Rotalier"), QStringLiteral("LinkDisc"),
                                v(CheckLinkerElementsDiscontinus)},
                               {QStringLiteral("Rotalier"), QStringLiteral("Link"), v(CheckLinkerCartouches)},
                               {QStringLiteral("Rotalier"), QStringLiteral("Eject"), v(CheckEject)}});
    OptionsModifiees = false;
}

void FrmConducteurTransfert::CommandTranfert_Click() {
    if (MessageBoiteSimple(
            QStringLiteral("Voulez-vous remplacer la banque existante par les éléments du conducteur ?"),
            BoutonsMsg::OuiNon | BoutonsMsg::Question, windowTitle()) != ReponseMsg::Oui)
        return;
    // Looked up only after the answer, so the grid used is that of the window open at this moment.
    FrmConducteur* f = Conducteur::FenetreConducteur();
    if (!f) return;
    QTableWidget& g = *f->MSFlexGrid1;
    // The walk holds a reference to the grid, which the flag protects from a reload or a close. A
    // return added between here and the reset at the end would leave the flag on and this window
    // unable to close.
    Conducteur::TransfertConducteurEnCours = true;
    LabelTransfert->show();
    int cartouche = ComboCartouche[0]->currentIndex();
    const int fin = ComboCartouche[1]->currentIndex();
    TableurCartouches& t = Tableur();
    try {
        for (int r = ComboTimingConducteur->currentIndex() + 1; r < g.rowCount(); ++r) {
            // A song is discontinuous when the row right after it has no song code. With songs in
            // rows 5, 6 and 8 and a codeless row 7, row 6 is discontinuous and row 5 is not.
            const bool discontinu = r + 1 < g.rowCount() && Texte(g, r + 1, G::Code).trimmed().isEmpty();
            const QString code = Texte(g, r, G::Code);
            if (code.trimmed().isEmpty()) continue;
            // A start cart after the end cart leaves no cart to fill.
            if (cartouche > fin) break;
            bool arret = false;
            // State 3 is an on-air cart, which is not overwritten. With the box ticked it ends the
            // transfer; otherwise the walk tries the next carts. For carts 4 to 9 with 5 and 6 on
            // air, the second song goes to cart 7.
            while (t.Nombre(TableurCartouches::Ligne(cartouche), ColCart::Etat) == 3) {
                if (Coche(CheckOnAir) || ++cartouche > fin) {
                    arret = true;
                    break;
                }
            }
            if (arret) break;
            // Tested before each cart is written, not once at the start: a lock found here ends
            // the walk, and the carts already filled stay as they are.
            if (BanqueVerrouillee()) {
                MessageBoiteSimple(QStringLiteral("Banque verrouillée"),
                                   BoutonsMsg::Information | BoutonsMsg::PremierPlan,
                                   CaptionFenetrePrincipale);
                break;
            }
            // The old code is emptied, the line's key is stored, then the new code is written, so
            // the new code never stands beside the previous line's key.
            EcritLabelCartoucheCode(cartouche, QString());
            t.DefinitTextMatrix(TableurCartouches::Ligne(cartouche), ColCart::CleConducteur,
                                Texte(g, r, G::Cle));
            EcritLabelCartoucheCode(cartouche, Cadrer(code, QStringLiteral(" "), 8));
            Conducteur::ConducteurTransfert(static_cast<int16_t>(cartouche), discontinu);
            if (QTableWidgetItem* marque = g.item(r, G::Marque)) marque->setText(QStringLiteral("T"));
            // Reached only by a line that filled a cart: codeless rows use none.
            if (++cartouche > fin) break;
        }
    } catch (...) {
        // The window's steps fail silently; the end below always runs.
    }
    LabelTransfert->hide();
    Conducteur::TransfertConducteurEnCours = false;
}

void FrmConducteurTransfert::closeEvent(QCloseEvent* e) {
    // Accepting the close could free the window while CommandTranfert_Click still uses its
    // controls.
    if (Conducteur::TransfertConducteurEnCours) {
        FeuillesPremierPlan(-1);
        raise();
        MessageBoiteSimple(QStringLiteral("Transfert en court"),
                           BoutonsMsg::Information | BoutonsMsg::PremierPlan, QStringLiteral("Velmora"));
        FeuillesPremierPlan(0);
        e->ignore();
        return;
    }
    PositionFeuilleSauvegarde(this);
    if (OptionsModifiees) SauverOptionsTransfert();
    e->accept();
}

void OuvreTransfertConducteur() {
    if (!FenetreTransfert()) FenetreTransfert() = new FrmConducteurTransfert;
    FenetreTransfert()->show();
    FenetreTransfert()->raise();
}

void FermeTransfertConducteur() {
    if (FenetreTransfert() && !Conducteur::TransfertConducteurEnCours) {
        // close() comes first so that closeEvent saves the position and options. WA_DeleteOnClose
        // leaves the deletion to the event loop; here it is done at once, and the guarded pointer
        // makes it harmless if the window has already gone.
        FenetreTransfert()->close();
        delete FenetreTransfert().data();
    }
}

FrmConducteurTransfert* FenetreTransfertConducteur() {
    return FenetreTransfert().data();
}

namespace Conducteur {

// Runs once the cart has its code. With Link ticked and the dependent box not, a song followed by
// another song is linked and one followed by a codeless line is not. Each flag is read before its
// click handler is called, so a cart that already has the option is left alone.
void ConducteurTransfert(int16_t NoCartouche, bool ElementDiscontinu) {
    Procedure p(QStringLiteral("FrmMain:ConducteurTransfert"));
    FrmConducteurTransfert* f = FenetreTransfertConducteur();
    if (!f) return;
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    p.Etape(10, [&] {
        if (Coche(f->CheckLinkerCartouches) &&
            !(!Coche(f->CheckLinkerElementsDiscontinus) && ElementDiscontinu) &&
            !Tableur().Drapeau(ligne, ColCart::Link))
            LabelLinkCartouche_Click(NoCartouche);
    });
    p.Etape(20, [&] {
        if (Coche(f->CheckEject) && !Tableur().Drapeau(ligne, ColCart::Eject))
            LabelEjectCartouche_Click(NoCartouche);
    });
}

// A drop reads none of the transfer window's options and does not need that window open.
void DragDropConducteur(int16_t NoCartouche) {
    Mur::DragDropConducteurMur(NoCartouche);
}

} // namespace Conducteur
