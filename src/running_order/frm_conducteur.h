#pragma once
// The running-order window ("Conducteur"): one grid row per line of the running-order table, the hour
// in the fixed column (equal neighbouring hours joined), the minute and second, the artist and title
// or the line's own title, the duration, coloured by kind of line and, for songs, by nature. Song
// lines whose song is in the catalogue are dragged onto carts. While it is open the played lines are
// repainted and the window scrolls to the next ones; after many played lines it reloads.

#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <cstdint>

namespace ColGrilleConducteur {
constexpr int Heure = 0, Marque = 1, Timing = 2, Texte = 3, Duree = 4, Code = 5, Cle = 6;
constexpr int NombreLignes = 202, NombreColonnes = 7;
} // namespace ColGrilleConducteur

// The grid: a press on a line takes its song code and key, a move with the left button held drags
// them when the code is not blank, a release forgets them.
class GrilleConducteurVue : public QTableWidget {
public:
    explicit GrilleConducteurVue(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class FrmConducteur : public QWidget {
public:
    FrmConducteur();
    ~FrmConducteur() override;

    GrilleConducteurVue* MSFlexGrid1 = nullptr;
    QPushButton* CommandTranfert = nullptr;
    QPushButton* CommandFermer = nullptr;

    // The grid's and buttons' places for the window's size.
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void SauvePosition();
};

namespace Conducteur {

// Tick of the last automatic reload (0 at start: the first is never held back).
inline int64_t DernierRechargementConducteur = 0;
// A transfer into the carts runs: the window neither reloads nor closes meanwhile.
inline bool TransfertConducteurEnCours = false;

// The open window, nullptr when closed.
FrmConducteur* FenetreConducteur();
bool ConducteurAffiche();

// A toggle: closes the open window; otherwise loads the running order from 900 s before now, opens the
// window, fills its grid and, when asked, paints the played lines.
void ConducteurAfficher(bool voirElementsAffiches);
// Played marks painted, the window scrolled to the first line to come, and a reload when a played line
// lies beyond row 60 and the last reload is more than ten minutes old.
void ConducteurAfficherElementsDiffuses();
// The first line whose key is exactly the cart's gets the mark and the colour (BGR) on columns 1 to 4.
void ConducteurColorise(const QString& cle, uint32_t couleur, const QString& marque);
// Closes the window at shutdown.
void DechargeFrmConducteur();

// Back and text colours (BGR) of a line by its kind and sub-kind, and of a song line by its code.
struct CouleursLigne {
    uint32_t fond;
    uint32_t texte;
};
CouleursLigne CouleursTypeConducteur(const QString& type, const QString& sousType);
uint32_t CouleurNatureConducteur(const QString& code);

} // namespace Conducteur
