#pragma once
// The main window "Frm_Main": the program's start-up object and the frame that holds the left column
// (the bank selector, the top-bar menu labels and data tabs, and the panels the features own: the song
// lists', the recorder's, the history's), the splitter and the place of the cart wall. The wall's own
// widget and the left column's detailed layout are the wall display's; this window lays out the three
// places, makes the panels in the column and hosts the wall's widget.

#include "foundation/controles.h"
#include "settings/voisins_setup.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class FrmMsg;
class QComboBox;
class ServicesDemarrage;
namespace audioengine {
struct EngineOptions;
}
class QLabel;
class QTimer;

class Frm_Main : public QMainWindow, public ListesFenetrePrincipale, public FenetrePrincipaleSetup {
    Q_OBJECT
public:
    explicit Frm_Main(QWidget* parent = nullptr);
    ~Frm_Main() override;

    // ---- Selectors kept as plain values (the widgets show them) -----------------------------------
    ControleCombo& ComboBanque() override { return comboBanque_; }
    // The web-stream list (element 0): a choice in it runs the stream's choice (ComboFluxWeb_Click).
    ControleCombo& ComboFluxWeb() override { return comboFluxWeb_; }

    // ---- The settings window's view of the main window --------------------------------------------
    QString Caption() const override;
    // What the settings store asks of the window: FrmMain::SwapAffichageFrmSetup.
    void SwapAffichageFrmSetup() override;

    // ---- Start-up ----------------------------------------------------------------------------------
    // The load: false when the program must end at once (missing components, another copy running);
    // nothing of the running copy's settings is then touched. Once the previous-instance test has
    // passed it makes the program's services into services, on the audio engine's options (the
    // program's own, or a test's clock and devices): the caller keeps them for the window's run and
    // lets them go after the window.
    bool Form_Load(const QString& ligneCommande, std::unique_ptr<ServicesDemarrage>& services,
                   const audioengine::EngineOptions& moteur);
    // The song-source selector's entries and drives, and the lists' colours.
    void InitGeneralComposants();
    // Tool-tips, the cart table's fixed columns, the all-carts shortcuts, the file pattern, every cart
    // emptied and the tiles outside the wall hidden.
    void CreationDesObjets();

    // ---- Layout ------------------------------------------------------------------------------------
    // Lays out the left column, the splitter and the wall's place, then lets the wall lay itself out.
    void Form_Resize();
    // The splitter's mouse events; x in twips from the splitter's own left edge.
    void PictureSeparateur_MouseDown();
    void PictureSeparateur_MouseMove(float x);
    void PictureSeparateur_MouseUp();
    // The splitter's left edge in twips, while dragged or after the last layout.
    float GaucheSeparateur() const { return gaucheSeparateur_; }
    bool SeparateurEnDeplacement() const { return separateurEnDeplacement_; }
    // The wall's widget, placed to the right of the splitter (the window takes ownership).
    void InstalleMur(QWidget* mur);
    QWidget* PlaceMur() const { return placeMur_; }
    QWidget* ColonneGauche() const { return colonneGauche_; }
    QWidget* PictureSeparateur() const { return separateur_; }

    // ---- Recorder ----------------------------------------------------------------------------------
    // Starts a recording without the operator, as the record button and then, on the sound card, the
    // lit pause button would. Part of the window's interface for callers to come: nothing calls it yet.
    void StartRecordAuto(int16_t recorder);

    // ---- Controls ----------------------------------------------------------------------------------
    std::array<QLabel*, 4> LabelMenu01{};
    std::array<QLabel*, 2> ImageBtnMenuDonnees{};
    std::array<QLabel*, 4> LabelOngletData{}; // inside the data tabs PictureOngletData
    std::array<QWidget*, 4> PictureOngletData{};
    QComboBox* WidgetComboBanque = nullptr;
    QTimer* TimerMain = nullptr;
    QTimer* TimerReinitListe = nullptr;

    // The command line asked for a start in stand-by: the window stays hidden after the load.
    bool DemandeVeille = false;

    // The please-wait box while the start-up runs.
    FrmMsg* Msg = nullptr;

protected:
    void resizeEvent(QResizeEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    void CreeControles();
    void DisposeZones();
    void ChargeGeometrie();
    void SelectionneSauvegarde(ControleCombo& combo, const QString& section,
                               const std::function<void()>& clic);
    void OuvreOngletsSauvegardes();

    ControleCombo comboBanque_;
    ControleCombo comboFluxWeb_;
    QString caption_;
    QWidget* colonneGauche_ = nullptr;
    QWidget* separateur_ = nullptr;
    QWidget* placeMur_ = nullptr;
    QWidget* mur_ = nullptr;
    float gaucheSeparateur_ = 4000;
    bool separateurEnDeplacement_ = false;
    bool formResizeEnCours_ = false;
};

// The main window while it exists.
Frm_Main* FenetreFrmMain();
