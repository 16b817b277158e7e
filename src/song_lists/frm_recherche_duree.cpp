/*
 * Finds the songs whose length lies between two bounds, among the categories ticked in a tree, and
 * lists them in a window. RecherchesDuree holds the single instance: Affiche creates it if needed,
 * has InitGeneral build the tree, then shows it. Recherche gathers ticks and bounds, walks the
 * duration keys in order, reads the songs of the wanted natures and adds a row for each match,
 * yielding now and then. A click or a close can arrive during a yield, so generation_ and a
 * guarded pointer tell a search that it is stale. The constructor and destructor restore and save
 * bounds, unit and size; a completed search saves the ticks.
 */
#include "song_lists/frm_recherche_duree.h"

#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "foundation/aides_fenetres.h"
#include "foundation/bouton_par_defaut.h"
#include "foundation/cession.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/habitude_fenetre.h"
#include "foundation/log_lignes.h"
#include "foundation/placement_fenetre.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "platform/ole/colour.h"
#include "song_lists/listes_cachees.h"
#include "song_lists/nature_morceau.h"
#include "song_lists/parcours_cle.h"
#include "song_lists/voisins_listes.h"
#include "wall/etat_mur.h"
#include "wall/glisser_deposer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>
#include <cmath>

namespace {

// The search walks the keys of FichierCles and reads each candidate song from
// FichierMorceauxDuree.
constexpr int16_t FichierMorceauxDuree = 22, FichierCles = 29;
const QString Section = QStringLiteral("RechercheDuree");
// Measures in twips, shared by the constructor and Form_Resize and turned into pixels by Px at
// each use.
constexpr int32_t HauteurBoutonDuree = 375, LargeurBouton = 1035;
constexpr int32_t GaucheArbre = 60, HautArbre = 420, LargeurArbre = 2655;
// A search yields after each twenty rows added, or once more than a second has gone by since its
// last yield.
constexpr int LignesEntreCessions = 20;
constexpr uint32_t MsEntreCessions = 1000;

int Px(double twips) {
    return TwipsVersPixels(twips);
}

// cle heads the key kept in each node, and mid(3) takes it off again, so it must stay three
// characters long.
struct Nature {
    const char* cle;
    const char* texte;
};
// The order is relied on elsewhere: NatureCategorie and NatureMorceauIndex return positions in
// this table, and ListeDuree and the "Liste" setting follow it.
constexpr Nature Natures[] = {
    {"Mus", "Musique"}, {"Jin", "Jingle"}, {"Lin", "Liner"}, {"Rub", "Rubrique"}, {"Inf", "Information"}};

// The nature node of a category code: its first three characters, else music.
size_t NatureCategorie(const QString& code) {
    static const char* prefixes[] = {"JIN", "LIN", "RUB", "INF"};
    // Music, at 0, has no prefix of its own, hence the shift by one: "LIN02" matches the prefix at
    // 1 and gives 2.
    for (size_t i = 0; i < 4; ++i)
        if (code.startsWith(QLatin1String(prefixes[i]))) return i + 1;
    return 0;
}

// The flag of a song code's nature, nothing when it has none.
std::optional<size_t> NatureMorceauIndex(const QString& code) {
    // The numbers are positions in Natures. A song with no position is passed over by the search.
    switch (NatureDuCode(code)) {
    case NatureMorceau::Musique:
        return 0;
    case NatureMorceau::Jingle:
        return 1;
    case NatureMorceau::Liner:
        return 2;
    case NatureMorceau::Rubrique:
        return 3;
    case NatureMorceau::Information:
        return 4;
    default:
        return std::nullopt;
    }
}

// The order is that of the cells AjouteLigne fills. The last three have no width: they carry the
// song code and the sortable dates out of the operator's sight, and the code is read back for
// colours, dragging and history.
std::vector<ColonneListe> Colonnes() {
    return {{QStringLiteral("Titre"), 500, Qt::AlignLeft},
            {QStringLiteral("Durée"), 700, Qt::AlignRight},
            {QStringLiteral("Artiste"), 2700, Qt::AlignLeft},
            {QStringLiteral("Catégorie"), 1800, Qt::AlignLeft},
            {QStringLiteral("Création"), 1300, Qt::AlignLeft},
            {QStringLiteral("Modification"), 1800, Qt::AlignLeft},
            {QStringLiteral("Id"), 0, Qt::AlignLeft},
            {QStringLiteral("KeyDateCreation"), 0, Qt::AlignLeft},
            {QStringLiteral("KeyDateModification"), 0, Qt::AlignLeft}};
}

// A bound of the range: its leading number rounded half to even, in seconds, held within what five
// digits can write.
int64_t Borne(const QString& texte, bool minutes) {
    // Rounding comes before the change to seconds: "2.5" minutes becomes 2, thus 120 seconds,
    // while "3.5" becomes 4, thus 240.
    double valeur = ArrondiPair(Val(texte));
    if (minutes) valeur *= 60;
    // 2000 minutes would be 120000 seconds and is held at 99999; a negative number becomes 0. The
    // key built in Recherche has room for five digits.
    return std::clamp<int64_t>(static_cast<int64_t>(valeur), 0, 99999);
}

// The rows take fixed colours of their nature (salmon, amber, steel blue, green), legible on a dark
// ground only: on white the salmon reads at 2.5 : 1. On this one the four read at 4.7 : 1 or better,
// the rows of no nature in light grey, and a chosen row white on a deep blue.
void CouleursResultats(QTreeView* vue) {
    QPalette palette = vue->palette();
    // The three groups get the same colours, so the list does not change when the window loses the
    // focus or is disabled.
    for (const QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(groupe, QPalette::Base, QColor(10, 10, 14));
        palette.setColor(groupe, QPalette::AlternateBase, QColor(10, 10, 14));
        palette.setColor(groupe, QPalette::Text, QColor(220, 220, 220));
        palette.setColor(groupe, QPalette::Highlight, QColor(40, 90, 160));
        palette.setColor(groupe, QPalette::HighlightedText, Qt::white);
    }
    vue->setPalette(palette);
}

// The window can delete itself when closed; the QPointer then turns null, and Charge knows to
// build a new one.
QPointer<FrmRechercheDuree>& InstanceDuree() {
    static QPointer<FrmRechercheDuree> fenetre;
    return fenetre;
}

} // namespace

// Builds and connects the controls, then restores place, size, unit and bounds. The tree stays
// empty until InitGeneral fills it.
FrmRechercheDuree::FrmRechercheDuree(QWidget* proprietaire) : QWidget(proprietaire, Qt::Window) {
    setObjectName(QStringLiteral("FrmRechercheDuree"));
    setWindowTitle(QStringLiteral("Recherche par durée"));
    // Closing destroys the window, which is why the settings are saved in the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window sees the keys before its controls and hands each one to the dispatcher, so that the
    // cart keys work here; the controls get them too. It places itself.
    new HabitudeFenetre(this, {.avaler = false, .position = false, .premierPlan = false});
    ComboPlage = new QComboBox(this);
    ComboPlage->setObjectName(QStringLiteral("ComboPlage"));
    ComboPlage->addItems({QStringLiteral("Secondes"), QStringLiteral("Minutes")});
    ComboPlage->setGeometry(Px(60), Px(60), Px(1275), Px(315));
    for (size_t i = 0; i < 2; ++i) {
        TexteDuree[i] = new QLineEdit(i == 0 ? QStringLiteral("180") : QStringLiteral("240"), this);
        TexteDuree[i]->setObjectName(QStringLiteral("TexteDuree_%1").arg(i));
        TexteDuree[i]->setAlignment(Qt::AlignRight);
        TexteDuree[i]->setGeometry(Px(i == 0 ? 1500 : 2190), Px(60), Px(495), Px(285));
    }
    label1_ = new QLabel(QStringLiteral("à"), this);
    label1_->setObjectName(QStringLiteral("Label1_1"));
    label1_->move(Px(2040), Px(90));
    TreeViewRechercheParDuree = new QTreeWidget(this);
    TreeViewRechercheParDuree->setObjectName(QStringLiteral("TreeViewRechercheParDuree"));
    TreeViewRechercheParDuree->setHeaderHidden(true);
    TreeViewRechercheParDuree->setGeometry(Px(GaucheArbre), Px(HautArbre), Px(LargeurArbre), Px(3255));
    CommandChercherDuree = new QPushButton(QStringLiteral("Chercher"), this);
    CommandChercherDuree->setObjectName(QStringLiteral("CommandChercherDuree"));
    CommandChercherDuree->setGeometry(Px(1680), Px(3720), Px(LargeurBouton), Px(HauteurBoutonDuree));
    CommandFermer = new QPushButton(QStringLiteral("Fermer"), this);
    CommandFermer->setObjectName(QStringLiteral("CommandFermer"));
    CommandFermer->setDefault(true);
    new BoutonParDefaut(this); // a plain window: Return and Enter press "Fermer" through it
    CommandFermer->setGeometry(Px(11400), Px(6600), Px(LargeurBouton), Px(HauteurBoutonDuree));
    VueMorceaux = new QTreeView(this);
    CouleursResultats(VueMorceaux);
    VueMorceaux->setObjectName(QStringLiteral("ListViewMorceaux_0"));
    // Must exist before the size is restored below: a resize leads to Form_Resize, which sets
    // column widths through liste_. The window itself is passed in to answer the list's events.
    liste_ = std::make_unique<ListeMorceaux>(VueMorceaux, 0, Colonnes(), *this, nullptr);
    connect(CommandChercherDuree, &QPushButton::clicked, this, [this] { CommandChercherDuree_Click(); });
    connect(CommandFermer, &QPushButton::clicked, this, [this] { CommandFermer_Click(); });
    // itemChanged also fires for changes made by code, so the methods that set ticks block the
    // tree's signals first.
    connect(TreeViewRechercheParDuree, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* noeud, int) { TreeViewRechercheParDuree_NodeCheck(noeud); });

    // Form_Load
    Procedure p(QStringLiteral("FrmRechercheDuree:Form_Load"));
    // Its stored place, or, never placed, clear of the floating menu and the windows open (the
    // screen's top left, where the place's keys default to, is the floating menu's).
    p.Etape(10, [&] { PlaceFenetre(this, {}); });
    p.Etape(20, [&] { FeuillePremierPlan(this, -1); });
    p.Etape(30, [&] {
        const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
        // The stored height includes the frame margin, which DefinitTailleTwips takes off again.
        DefinitTailleTwips(static_cast<int32_t>(Val(LectureIni(positions, QStringLiteral("FrmPos"),
                                                               QStringLiteral("FrmRechercheDuree_Width"),
                                                               QStringLiteral("13125")))),
                           static_cast<int32_t>(Val(LectureIni(positions, QStringLiteral("FrmPos"),
                                                               QStringLiteral("FrmRechercheDuree_Height"),
                                                               QStringLiteral("3540")))));
    });
    p.Etape(40, [&] {
        const QString principal = NomFichierSettings();
        const int idx =
            static_cast<int>(Val(LectureIni(principal, Section, QStringLiteral("Idx"), QStringLiteral("0"))));
        // A value that is no index leaves the unit unchosen: the search then counts seconds.
        ComboPlage->setCurrentIndex(idx >= 0 && idx < ComboPlage->count() ? idx : -1);
        TexteDuree[0]->setText(LectureIni(principal, Section, QStringLiteral("Min"), QStringLiteral("180")));
        TexteDuree[1]->setText(LectureIni(principal, Section, QStringLiteral("Max"), QStringLiteral("240")));
    });
    // Set once the window is fully restored, and cleared at the end of the destructor.
    RechercheDureeChargee = true;
}

FrmRechercheDuree::~FrmRechercheDuree() {
    // Form_Unload
    Procedure p(QStringLiteral("FrmRechercheDuree:Form_Unload"));
    // Makes a search still waiting in a yield stale; once the object is gone, its guarded pointer
    // is null and is tested first.
    ++generation_;
    p.Etape(10, [&] { PositionFeuilleSauvegarde(this, {}); });
    p.Etape(20, [&] {
        const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
        // The size it was given, when only the fit to a smaller screen took it down.
        const QSize taille = TailleAEnregistrer(this);
        EcritureIni(positions, QStringLiteral("FrmPos"), QStringLiteral("FrmRechercheDuree_Width"),
                    QString::number(PixelsVersTwips(taille.width())));
        EcritureIni(positions, QStringLiteral("FrmPos"), QStringLiteral("FrmRechercheDuree_Height"),
                    QString::number(PixelsVersTwips(taille.height()) + FenetreMur().MargeCadreFenetre));
        // The child controls can still be read here: Qt deletes them after this body, in the base
        // class destructor.
        const QString principal = NomFichierSettings();
        EcritureIni(principal, Section, QStringLiteral("Min"), TexteDuree[0]->text());
        EcritureIni(principal, Section, QStringLiteral("Max"), TexteDuree[1]->text());
        EcritureIni(principal, Section, QStringLiteral("Idx"), QString::number(ComboPlage->currentIndex()));
    });
    RechercheDureeChargee = false;
}

int32_t FrmRechercheDuree::LargeurTwips() const {
    return PixelsVersTwips(width());
}

// Counts the frame margin in, as the stored height does; the width has no such correction.
int32_t FrmRechercheDuree::HauteurTwips() const {
    return PixelsVersTwips(height()) + FenetreMur().MargeCadreFenetre;
}

// The reverse of HauteurTwips: with a margin of 400, a height of 3540 gives a client area of 3140
// twips, reported as 3540 again but for pixel rounding. A height smaller than the margin gives 0.
void FrmRechercheDuree::DefinitTailleTwips(int32_t largeur, int32_t hauteur) {
    resize(Px(largeur), Px(std::max(0, hauteur - FenetreMur().MargeCadreFenetre)));
}

// Rebuilds the tree from the category lists, then puts back the ticks saved by the last completed
// search. Affiche calls it at each showing, so ticks changed since that search are replaced.
void FrmRechercheDuree::InitGeneral() {
    Procedure p(QStringLiteral("FrmRechercheDuree:InitGeneral"));
    QTreeWidget* arbre = TreeViewRechercheParDuree;
    // Ticks set here are the program's: no handler sees them.
    const QSignalBlocker bloqueur(arbre);
    p.Etape(10, [&] {
        arbre->clear();
        arbre->setFont(QFont(QStringLiteral("Arial"), 8));
        arbre->setRootIsDecorated(true);
        arbre->setIndentation(Px(250));
    });
    std::array<QTreeWidgetItem*, 5> natures{};
    p.Etape(20, [&] {
        for (size_t i = 0; i < natures.size(); ++i) {
            natures[i] = new QTreeWidgetItem(arbre, {QString::fromUtf8(Natures[i].texte)});
            natures[i]->setData(0, Qt::UserRole, QString::fromLatin1(Natures[i].cle));
            // Without the automatic tristate, Qt does not work out a nature's tick from its
            // categories: ticks travel downwards only, through CheckChildren.
            natures[i]->setFlags((natures[i]->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
            natures[i]->setCheckState(0, Qt::Unchecked);
        }
    });
    p.Etape(30, [&] {
        using Listes::ListeCategorie;
        using Listes::ListeCategorieInactive;
        using Listes::ListeTriee;
        // ListeTriee is a shared list borrowed as work space, so it is emptied before use and
        // again afterwards.
        ListeTriee.Vide();
        for (const QString& item : ListeCategorie.Items()) {
            // In ListeCategorie the label fills the first 30 characters and the code the five from
            // 35. Packed again below as label then code, the code starts at 30.
            const QString code = item.mid(35, 5);
            // An inactive category gets no node, so it can't be ticked and its songs are not found
            // by this search.
            if (ListeCategorieInactive.Trouve(code) >= 0) continue;
            ListeTriee.Ajoute(Cadrer(item.left(30), QStringLiteral(" "), 30) + code);
        }
        QSet<QString> cles;
        for (const QString& texte : ListeTriee.Items()) {
            const QString libelle = TrimBlancs(texte.left(30));
            const QString code = texte.mid(30, 5);
            const size_t nature = NatureCategorie(code);
            // The nature's three letters and then the code: "JIN01" gives "JinJIN01", and a code
            // with none of the known prefixes goes under "Mus".
            const QString cle = QString::fromLatin1(Natures[nature].cle) + code;
            if (cles.contains(cle)) {
                TraceLog(-1, -1, -1,
                         QStringLiteral("FrmRechercheDuree:InitGeneral: category %1 listed twice, left out")
                             .arg(code),
                         false, true);
                continue;
            }
            cles.insert(cle);
            auto* noeud = new QTreeWidgetItem(natures[nature], {libelle});
            noeud->setData(0, Qt::UserRole, cle);
            noeud->setFlags((noeud->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
            noeud->setCheckState(0, Qt::Unchecked);
        }
        ListeTriee.Vide();
    });
    p.Etape(40, [&] {
        const QString liste =
            LectureIni(NomFichierSettings(), Section, QStringLiteral("Liste"), QStringLiteral("10000"));
        // One character per nature in the order of Natures: the default "10000" ticks music alone.
        // With a shorter text, the natures left over stay unticked.
        for (int i = 0; i < liste.size() && i < static_cast<int>(natures.size()); ++i)
            natures[static_cast<size_t>(i)]->setCheckState(0, liste[i] == u'1' ? Qt::Checked : Qt::Unchecked);
    });
    p.Etape(50, [&] {
        // Before the first search nothing stored says which categories go with the default natures:
        // a nature ticked then has its categories ticked, as the operator's tick of it would, so that
        // what the tree shows is what the search finds.
        const QString jamais = QStringLiteral("\u0001");
        QString categories = LectureIni(NomFichierSettings(), Section, QStringLiteral("Categories"), jamais);
        if (categories == jamais) {
            categories.clear();
            for (QTreeWidgetItem* nature : natures)
                if (nature->checkState(0) == Qt::Checked) CheckChildren(nature);
        }
        // The codes are stored end to end in pieces of five, without separator, as Recherche
        // writes them: "ROCK1JIN01" holds two.
        const auto morceaux = static_cast<int>(std::lround(categories.size() / 5.0));
        for (int k = 0; k < morceaux; ++k) {
            const QString piece = categories.mid(5 * k, 5);
            bool trouve = false;
            for (QTreeWidgetItem* nature : natures)
                for (int c = 0; c < nature->childCount() && !trouve; ++c) {
                    QTreeWidgetItem* noeud = nature->child(c);
                    // mid(3) drops the nature letters, leaving the code to compare. A stored code
                    // whose category is no longer in the tree finds no node and is passed over.
                    if (Cadrer(noeud->data(0, Qt::UserRole).toString().mid(3), QStringLiteral(" "), 5) ==
                        piece) {
                        noeud->setCheckState(0, Qt::Checked);
                        trouve = true;
                    }
                }
        }
    });
}

// Copies a node's tick to its whole branch. Both outside callers hold the tree's signals blocked;
// otherwise each tick set here would come back through itemChanged as if the operator had made it.
void FrmRechercheDuree::CheckChildren(QTreeWidgetItem* noeud) {
    for (int c = 0; c < noeud->childCount(); ++c) {
        noeud->child(c)->setCheckState(0, noeud->checkState(0));
        CheckChildren(noeud->child(c));
    }
}

// Looks below the node and not at its own box: a ticked nature with no ticked category gives
// false.
bool FrmRechercheDuree::CheckIfChildChecked(const QTreeWidgetItem* noeud) {
    for (int c = 0; c < noeud->childCount(); ++c)
        if (noeud->child(c)->checkState(0) == Qt::Checked || CheckIfChildChecked(noeud->child(c)))
            return true;
    return false;
}

// Runs for the operator's ticks, since those set by the program are made with signals blocked; the
// counter therefore counts the operator's alone. The tick is passed down to the categories, never
// up to the nature.
void FrmRechercheDuree::TreeViewRechercheParDuree_NodeCheck(QTreeWidgetItem* noeud) {
    Procedure p(QStringLiteral("FrmRechercheDuree:TreeViewRechercheParDuree_NodeCheck"));
    ++CochesOperateur;
    const QSignalBlocker bloqueur(TreeViewRechercheParDuree);
    p.Etape(10, [&] { CheckChildren(noeud); });
    TreeViewRechercheParDuree->viewport()->update();
}

// Goes through the same menu call as the close box instead of closing the window here, so that the
// data button follows.
void FrmRechercheDuree::CommandFermer_Click() {
    Voisin<FenetreListes>().GestionMenuData(1, QStringLiteral("FrmRechercheDuree:CommandFermer_Click"));
}

void FrmRechercheDuree::closeEvent(QCloseEvent* evenement) {
    // The close box: the data button goes off (the window hidden), then the window unloads.
    if (!ApplicationEnFermeture && isVisible())
        Essaie([] {
            Voisin<FenetreListes>().GestionMenuData(1, QStringLiteral("FrmRechercheDuree:Form_QueryUnload"));
        });
    evenement->accept();
}

void FrmRechercheDuree::resizeEvent(QResizeEvent* evenement) {
    QWidget::resizeEvent(evenement);
    Form_Resize();
}

// Places everything from the present size: the tree on the left, the results on the right, the two
// buttons along the bottom.
void FrmRechercheDuree::Form_Resize() {
    Procedure p(QStringLiteral("FrmRechercheDuree:Form_Resize"));
    p.Etape(10, [&] {
        const int32_t largeur = LargeurTwips(), hauteur = HauteurTwips();
        // HauteurTwips includes the frame margin, so it is taken off here: the buttons end at the
        // bottom of the client area.
        const int32_t hautFermer = hauteur - HauteurBoutonDuree - FenetreMur().MargeCadreFenetre;
        CommandFermer->move(Px(largeur - LargeurBouton - 150), Px(hautFermer));
        TreeViewRechercheParDuree->setGeometry(Px(GaucheArbre), Px(HautArbre), Px(LargeurArbre),
                                               Px(std::max(0, hautFermer - 60 - HautArbre)));
        CommandChercherDuree->move(Px(GaucheArbre + LargeurArbre - LargeurBouton), Px(hautFermer));
        const int32_t gaucheListe = GaucheArbre + LargeurArbre + 60;
        // Held at zero, here and for the heights, so that a very small window asks for no negative
        // size.
        const int32_t largeurListe = std::max(0, largeur - gaucheListe - 90);
        VueMorceaux->setGeometry(Px(gaucheListe), 0, Px(largeurListe), Px(std::max(0, hautFermer - 60)));
        VueMorceaux->show();
        const int32_t largeurs[] = {700, 2700, 1800, 1300, 1800, 0, 0, 0};
        for (int c = 1; c <= 8; ++c)
            liste_->DefinitLargeurColonne(c, largeurs[c - 1]);
        // The title takes what the fixed columns leave. At a width of 13125 the list starts at
        // 2775 and is 10260 wide, so the title gets 1610. The fixed columns add up to 8300, which
        // leaves 350 spare; below 500 the title shrinks no further.
        liste_->DefinitLargeurColonne(0, std::max(500, largeurListe - 8650));
    });
}

void FrmRechercheDuree::CommandChercherDuree_Click() {
    // A click during a running search (reached through its yields) starts it again.
    Recherche();
}

// Works in steps: ticks, bounds, emptied list, walk of the keys, sort and count, saved ticks. The
// walk yields to the event loop, so after each yield it must check that it is still the current
// search of a living window.
void FrmRechercheDuree::Recherche() {
    Procedure p(QStringLiteral("FrmRechercheDuree:CommandChercherDuree_Click"));
    // The number is kept in a local; a later search or the destructor raises generation_, and the
    // difference tells this one to stop.
    const int64_t generation = ++generation_;
    QPointer<FrmRechercheDuree> garde(this);
    SablierOn(this);
    QString texteNatures, texteCategories, categories;
    p.Etape(10, [&] {
        QTreeWidget* arbre = TreeViewRechercheParDuree;
        for (int n = 0; n < arbre->topLevelItemCount() && n < 5; ++n) {
            QTreeWidgetItem* nature = arbre->topLevelItem(n);
            // The flag comes from the categories, whatever the nature's own box says, so a nature
            // with nothing ticked under it costs no song reads.
            ListeDuree[static_cast<size_t>(n)] = CheckIfChildChecked(nature);
            texteNatures += ListeDuree[static_cast<size_t>(n)] ? u'1' : u'0';
            for (int c = 0; c < nature->childCount(); ++c)
                if (nature->child(c)->checkState(0) == Qt::Checked) {
                    const QString code = nature->child(c)->data(0, Qt::UserRole).toString().mid(3);
                    // Two forms of the same choice: with commas for the lookup in the walk, in
                    // pieces of five for the settings. "ROCK1" and "JIN01" give "ROCK1,JIN01," and
                    // "ROCK1JIN01".
                    categories += code + u',';
                    texteCategories += Cadrer(code, QStringLiteral(" "), 5);
                }
        }
    });
    int64_t minimum = 0, maximum = 0;
    p.Etape(20, [&] {
        // An unchosen unit has index -1 and so counts as seconds.
        const bool minutes = ComboPlage->currentIndex() == 1;
        minimum = Borne(TexteDuree[0]->text(), minutes);
        maximum = Borne(TexteDuree[1]->text(), minutes);
    });
    ModeleListeMorceaux& m = liste_->Modele();
    uint32_t note = HorlogeCourante().Tick32();
    p.Etape(30, [&] {
        VueMorceaux->show();
        m.Vide();
        m.DefinitEntete(Titre, QStringLiteral("Titre"));
        // Rows are added in the order of the keys; the sort comes once, at the end, with the
        // column and direction the model holds.
        m.ArreteTri();
    });
    p.Etape(40, [&] {
        // Seconds are written on five digits so that the order of the keys is the order of the
        // lengths. With 180 and 240 the walk runs from "DUREE00180" followed by zero characters to
        // "DUREE00240" followed by 0xFF bytes; the fillers take in the songs lying exactly on a
        // bound.
        const QString bas = QStringLiteral("DUREE") +
                            N2S(static_cast<double>(minimum), 5, 0, QStringLiteral("0")) +
                            QString(20, QChar(0));
        // Built as bytes, so that the 0xFF filler stays that very byte.
        const QByteArray haut = "DUREE" +
                                N2S(static_cast<double>(maximum), 5, 0, QStringLiteral("0")).toLatin1() +
                                QByteArray(20, '\xFF');
        ParcoursCle parcours(FichierCles, 1, p.Nom());
        for (bool lu = parcours.Debut(bas, haut); lu; lu = parcours.Suivant()) {
            const QString code = CleMorceauBTr().Lit(EnregCleMorceau::CodeMorceau);
            // The nature is told from the song code in the key record, so a song of an unwanted
            // nature is dropped before its own record is read.
            const auto nature = NatureMorceauIndex(code);
            if (nature && ListeDuree[*nature]) {
                QString cle = code;
                // Brings the song into the shared buffer that AjouteLigne reads. A key whose song
                // can't be read adds no row.
                if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceauxDuree,
                                NoStationBase[static_cast<size_t>(BaseCourante)],
                                p.Nom()) == StatutBTr::Succes &&
                    categories.contains(MorceauBTr().Lit(EnregMorceau::CodeCategorie) + u',')) {
                    AjouteLigne(categories);
                    if (m.NbLignes() % LignesEntreCessions == 0) {
                        Cede();
                        // The yield may have destroyed the window, so the guard is tested before a
                        // member is touched. The return leaves the step only; the same test after
                        // it ends the method.
                        if (!garde || generation != generation_) return;
                        note = HorlogeCourante().Tick32();
                    }
                }
            }
            // Also covers long runs of keys that give no row. The unsigned difference stays right
            // when the 32-bit clock wraps: from 0xFFFFFF00 to 0x00000100 it gives 512.
            if (HorlogeCourante().Tick32() - note > MsEntreCessions) {
                Cede();
                if (!garde || generation != generation_) return;
                note = HorlogeCourante().Tick32();
            }
        }
    });
    // A newer search took over, or the window went: it finishes its own.
    if (!garde || generation != generation_) return;
    p.Etape(50, [&] {
        m.Trie(m.ColonneTri(), m.OrdreTri());
        m.DefinitEntete(Titre, QStringLiteral("Titre (%1)").arg(m.NbLignes()));
    });
    SablierOff(this);
    p.Etape(60, [&] {
        // Only a search that ran to its end gets here, so a stale one can't overwrite the ticks
        // saved by its successor. InitGeneral reads both values back.
        EcritureIni(NomFichierSettings(), Section, QStringLiteral("Liste"), texteNatures);
        EcritureIni(NomFichierSettings(), Section, QStringLiteral("Categories"), texteCategories);
    });
}

// Adds a row from the song in the shared buffer, so it must run right after the read that filled
// it. Each row has the texts shown and, for the two dates, a separate sort key.
void FrmRechercheDuree::AjouteLigne(const QString&) {
    const EnregMorceau& e = MorceauBTr();
    QStringList cellules(9), cles(9);
    cellules[Titre] = TrimBlancs(
        TexteCleAffichage(e.Lit(EnregMorceau::TitreMorceau), e.Lit(EnregMorceau::VersionTitre), true, false));
    const int32_t duree = e.DureeSecondes();
    // A length under one second shows as a blank.
    cellules[Duree] = duree < 1 ? QStringLiteral(" ") : TrimBlancs(DureeSecTexte(duree, 2));
    cellules[Artiste] =
        NomArtiste(e.Lit(EnregMorceau::CodesArtistes, 0), e.Lit(EnregMorceau::CodesArtistes, 1));
    const QString categorie = e.Lit(EnregMorceau::CodeCategorie);
    // The label is looked up by the code at 35, and the first match ends the search; a code not in
    // the list leaves the cell empty.
    for (const QString& item : Listes::ListeCategorie.Items())
        if (QStringView(item).mid(35, 5) == categorie) {
            // The label without the blanks that pad it in the list, which a narrow column would show
            // as a cut text.
            cellules[Categorie] = TrimBlancs(item.left(30));
            break;
        }
    const QString creation = e.Lit(EnregMorceau::DateCreation);
    cellules[Creation] = DateEnJJMMAAAA(TexteEnDate(creation));
    // The text shown begins with the day and would sort wrongly; the stored form, year first,
    // sorts by time.
    cles[Creation] = creation;
    const QString changement = e.Lit(EnregMorceau::DateChangementSon);
    const QString heure = e.Lit(EnregMorceau::HeureChangementSon);
    // A blank date, or this one particular value, shows as a blank. Otherwise the time is cut in
    // pairs: "142530" reads 14:25:30.
    cellules[Modification] = TrimBlancs(changement).isEmpty() || changement == u"19991130"
                                 ? QStringLiteral(" ")
                                 : DateEnJJMMAAAA(TexteEnDate(changement)) + u' ' + heure.mid(0, 2) + u':' +
                                       heure.mid(2, 2) + u':' + heure.mid(4, 2);
    // Date then time, so that changes made on the same day still sort in order.
    cles[Modification] = changement + heure;
    cellules[Id] = e.Lit(EnregMorceau::CodeMorceau);
    cellules[CleCreation] = creation;
    cellules[CleModification] = changement + heure;
    liste_->Modele().Ajoute(cellules, cles);
    // The row just added is the last one, as sorting is held off during the walk.
    ColoreLigne(liste_->Modele().NbLignes() - 1);
}

// This window's rows take a fixed colour of their nature (BGR), whatever the look settings say;
// "other" rows keep the list's own text colour.
void FrmRechercheDuree::ColoreLigne(int ligne) {
    ModeleListeMorceaux& m = liste_->Modele();
    uint32_t bgr = 0;
    switch (NatureDuCode(m.Texte(ligne, Id))) {
    case NatureMorceau::Musique:
        // The lowest byte is the red: 0x7280FA is red FA, green 80, blue 72.
        bgr = 0x7280FA;
        break;
    case NatureMorceau::Jingle:
    case NatureMorceau::Liner:
        bgr = 0x0085CC;
        break;
    case NatureMorceau::Rubrique:
        bgr = 0xB48246;
        break;
    case NatureMorceau::Information:
        bgr = 0x47A381;
        break;
    case NatureMorceau::Autre:
        return;
    }
    // When the colour can't be translated, the row keeps the list's own text colour.
    if (const auto rgb = ole::OleTranslateColor(bgr)) m.DefinitCouleur(ligne, *rgb);
}

// Columns arrive numbered from 1 while the model counts from 0. A first click on a column sorts
// upwards; another click on the same one reverses the direction, and a different column starts
// upwards again.
void FrmRechercheDuree::ListViewMorceaux_ColumnClick(int16_t, int colonne) {
    ModeleListeMorceaux& m = liste_->Modele();
    const auto c = static_cast<int16_t>(colonne - 1);
    Qt::SortOrder ordre = Qt::AscendingOrder;
    if (c == derniereColonneTriee_)
        ordre = m.OrdreTri() == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    derniereColonneTriee_ = c;
    m.Trie(c, ordre);
}

// The row pressed becomes current whether or not the history tab is open; its history is shown while
// the tab is open and the row is selected.
void FrmRechercheDuree::ListViewMorceaux_MouseDown(int16_t, Qt::MouseButton, int ligne) {
    Procedure p(QStringLiteral("FrmRechercheDuree:ListViewMorceaux_MouseDown"));
    // A press outside the rows comes with a negative number and changes nothing.
    if (ligne < 0) return;
    p.Etape(10, [&] { liste_->DefinitLigneCourante(ligne); });
    if (FenetreMur().TagOngletData[3] != QLatin1String("ON")) return;
    p.Etape(20, [&] {
        // Asks the list for its current row again instead of trusting the number pressed, then
        // goes on only if that row is selected.
        const int courante = liste_->LigneCourante();
        if (!liste_->Selectionnee(courante)) return;
        const ModeleListeMorceaux& m = liste_->Modele();
        Voisin<HistoriqueMorceaux>().AfficheHistorique(0, m.Texte(courante, Id), m.Texte(courante, Titre),
                                                       m.Texte(courante, Artiste));
    });
}

// Drags the current row, the one ListViewMorceaux_MouseDown set, and passes on its song code; with
// no current row no drag starts.
void FrmRechercheDuree::ListViewMorceaux_OLEStartDrag(int16_t) {
    Procedure p(QStringLiteral("FrmRechercheDuree:ListViewMorceaux_OLEStartDrag"));
    const int courante = liste_->LigneCourante();
    if (courante < 0) return;
    p.Etape(10, [&] { Mur::GlisserMorceau(VueMorceaux, liste_->Modele().Texte(courante, Id)); });
}

// Songs can be dragged out of this list but not dropped on it: refused here, with an empty drop
// handler below.
bool FrmRechercheDuree::ListViewMorceaux_OLEDragOver(int16_t, const QMimeData&) {
    return false;
}

void FrmRechercheDuree::ListViewMorceaux_OLEDragDrop(int16_t, const QMimeData&) {}

namespace RecherchesDuree {

// Null until Charge has run, and again once the window has been closed and destroyed.
FrmRechercheDuree* Fenetre() {
    return InstanceDuree().data();
}

// Does nothing when the window exists. The main window is its parent and so destroys it at the
// latest.
void Charge() {
    if (!InstanceDuree()) InstanceDuree() = new FrmRechercheDuree(FenetrePrincipale());
}

// The deletion runs the destructor, which saves the settings; with no window it has no effect.
void Decharge() {
    delete InstanceDuree().data();
    InstanceDuree() = nullptr;
}

// Hiding keeps the window with its results. Showing creates it if it was closed, and fills the
// tree before it appears.
void Affiche(bool visible) {
    if (!visible) {
        if (FrmRechercheDuree* f = Fenetre()) f->hide();
        return;
    }
    Charge();
    Fenetre()->InitGeneral();
    Fenetre()->show();
}

} // namespace RecherchesDuree
