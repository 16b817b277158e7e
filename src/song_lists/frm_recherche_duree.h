#pragma once
// The duration search ("Recherche par durée"): the catalogue's songs whose duration lies between a
// minimum and a maximum, limited to the categories ticked in a tree of natures, found by walking the
// "DUREE" entries of the songs' complementary keys. Its result list is a song-list component (sorting,
// the history on a press, dragging onto carts). Shown and hidden through the main window's data menu;
// "Fermer" hides it with its results, the close box unloads it. It keeps its range, unit, ticks, size
// and place in the settings.

#include "song_lists/liste_morceaux.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

class FrmRechercheDuree : public QWidget, public ProprietaireListeMorceaux {
    Q_OBJECT
public:
    // The result list's columns: 0 the title, then the sub-items.
    enum Colonne {
        Titre,
        Duree,
        Artiste,
        Categorie,
        Creation,
        Modification,
        Id,
        CleCreation,
        CleModification
    };

    explicit FrmRechercheDuree(QWidget* proprietaire = nullptr);
    ~FrmRechercheDuree() override;

    QComboBox* ComboPlage = nullptr;
    std::array<QLineEdit*, 2> TexteDuree{};
    QTreeWidget* TreeViewRechercheParDuree = nullptr;
    QPushButton* CommandChercherDuree = nullptr;
    QPushButton* CommandFermer = nullptr;
    QTreeView* VueMorceaux = nullptr;
    // The five nature flags of the last search, in tree order.
    std::array<bool, 5> ListeDuree{};

    ListeMorceaux& ListViewMorceaux() { return *liste_; }

    // The tree built from the active categories, the ticks restored from the settings.
    void InitGeneral();
    static void CheckChildren(QTreeWidgetItem* noeud);
    static bool CheckIfChildChecked(const QTreeWidgetItem* noeud);
    void CommandChercherDuree_Click();
    void CommandFermer_Click();
    void Form_Resize();
    // The window's size in twips, the height counting the frame allowance.
    int32_t LargeurTwips() const;
    int32_t HauteurTwips() const;
    void DefinitTailleTwips(int32_t largeur, int32_t hauteur);

    void ListViewMorceaux_ColumnClick(int16_t membre, int colonne) override;
    void ListViewMorceaux_MouseDown(int16_t membre, Qt::MouseButton bouton, int ligne) override;
    void ListViewMorceaux_OLEStartDrag(int16_t membre) override;
    bool ListViewMorceaux_OLEDragOver(int16_t membre, const QMimeData& donnees) override;
    void ListViewMorceaux_OLEDragDrop(int16_t membre, const QMimeData& donnees) override;

    // The ticks that reached the handler (the operator's), for the record.
    int CochesOperateur = 0;

protected:
    void closeEvent(QCloseEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;

private:
    void TreeViewRechercheParDuree_NodeCheck(QTreeWidgetItem* noeud);
    void Recherche();
    void AjouteLigne(const QString& categories);
    void ColoreLigne(int ligne);

    QLabel* label1_ = nullptr;
    std::unique_ptr<ListeMorceaux> liste_;
    // The search running; a newer one makes the older one stop at its next yield.
    int64_t generation_ = 0;
    int16_t derniereColonneTriee_ = 0;
};

// True from the window's load to its unload; the main window's shutdown reads it.
inline bool RechercheDureeChargee = false;

namespace RecherchesDuree {
FrmRechercheDuree* Fenetre();
void Charge();
void Decharge();
// Shown (loaded when needed, its tree built again) or hidden.
void Affiche(bool visible);
} // namespace RecherchesDuree
