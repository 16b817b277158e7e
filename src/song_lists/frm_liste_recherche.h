#pragma once
// The search-list window ("Liste de recherche"): one saved query over the catalogue at a time, its name,
// answer mode, natures and one to ten rule rows; its storage as a "LISTE" record of the tables file, and
// its evaluation into the main window's song list. Loaded hidden at start-up and kept loaded until the
// program ends; its mailbox LabelCodeListe names the list shown (empty: a new list) and loads it when
// written with another text.

#include "foundation/liste_cachee.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class FrmMsg;

// The criteria in the order of the criterion box, with their stored codes; the operations with theirs.
namespace CodeCritere {
constexpr int Album = 0, Annee = 1, Artiste = 2, Auteur = 3, Categorie = 4, Bpm = 5, Compositeur = 6,
              Interprete = 7, Sonorite = 8, Titre = 9, Voix = 10, Duree = 11;
}
namespace CodeOperation {
constexpr int Contient = 0, NeContientPas = 1, Est = 2, NEstPas = 3, CommencePar = 4, SeTerminePar = 5,
              EstSuperieurA = 6, EstInferieurA = 7, EstEntre = 8, EstVrai = 9, EstFaux = 10;
}

class FrmListeRecherche : public QWidget {
    Q_OBJECT
public:
    static constexpr int NbLignesRegles = 10;

    explicit FrmListeRecherche(QWidget* proprietaire = nullptr);
    ~FrmListeRecherche() override;

    QLineEdit* TexteNomListe = nullptr;
    QComboBox* ComboReponses = nullptr;
    std::array<QCheckBox*, 5> CheckNature{};
    QGroupBox* FrameRegles = nullptr;
    std::array<QComboBox*, NbLignesRegles> ComboCritere{};
    std::array<QComboBox*, NbLignesRegles> ComboOperation{};
    std::array<QLineEdit*, NbLignesRegles> TexteValeur{};
    std::array<QLineEdit*, NbLignesRegles> TexteValeurSup{};
    std::array<QLabel*, NbLignesRegles> Label2{};
    std::array<QLabel*, NbLignesRegles> ImagePlus{};
    std::array<QLabel*, NbLignesRegles> ImageMoins{};
    QPushButton* CommandTester = nullptr;
    QPushButton* CommandStopper = nullptr;
    QPushButton* CommandNew = nullptr;
    QPushButton* CommandDelete = nullptr;
    QPushButton* CommandSave = nullptr;
    QPushButton* CommandFermer = nullptr;

    // The rule rows in use, 1 to 10; the stop asked of a running evaluation.
    int16_t NbRegles = 1;
    bool StopperDemande = false;

    // The mailbox: the code of the list shown, empty for a new one. A text other than the one held
    // loads that list (a blank one starts a new list).
    const QString& LabelCodeListe() const { return labelCodeListe_; }
    void DefinitLabelCodeListe(const QString& texte);

    void InitGeneral();
    void InitCritere(int ligne);
    void InitOperation(int ligne, int genre);
    void Resize();
    // The window's height as its layout counts it: client height plus the frame allowance (twips).
    int32_t HauteurTwips() const;
    // The value box's width of a row, in twips (1400 or 3015).
    int32_t LargeurValeur(int ligne) const { return largeurValeur_.at(static_cast<size_t>(ligne)); }

    void ComboCritere_Click(int ligne);
    void ComboOperation_Click(int ligne);
    void ImagePlus_Click(int ligne);
    void ImageMoins_Click(int ligne);
    void CommandFermer_Click();
    void CommandNew_Click();
    void CommandSave_Click();
    void CommandDelete_Click();
    void CommandTester_Click();
    void CommandStopper_Click();

    // Evaluates the list shown into the main window's song list.
    void Transferer();

    // The working lists of the evaluation: candidates' labels and codes, the retained ones, each rule's
    // songs and the combined result.
    std::array<ListeCachee, 4> Liste;
    std::array<ListeCachee, NbLignesRegles> ListeMorceaux;
    ListeCachee ListeMorceauxGlobale;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    void CreeControles();
    void NommeControles();
    void LabelCodeListe_Change();
    // Evaluation steps (frm_liste_recherche_evaluation.cpp).
    bool Arret() const;
    void LireAnnees();
    void LireBPM();
    void LireDurees();
    void LireArtistes();
    void LireTitres();
    void LoadAELDFLD(const QString& type);
    bool AjouteCandidat(const QString& libelle, const QString& code);
    void FiltrerChaine(int16_t operation, const QString& valeur);
    void FiltrerNumerique(int16_t operation, const QString& valeur, const QString& valeurSup);
    void AjouterMorceaux(int critere, int regle);
    bool AjouterMorceauxTest(const QString& valeur, int regle);
    void TransfererMorceaux();

    QString labelCodeListe_;
    std::array<int32_t, NbLignesRegles> largeurValeur_{};
    QPointer<FrmMsg> frmMsg_;
};

// True while the window is loaded; the main window's shutdown reads it.
inline bool ListeRechercheChargee = false;

namespace ListesRecherche {
// The window once loaded, nullptr before and after.
FrmListeRecherche* Fenetre();
// Loads it hidden (nothing when loaded); unloads it (its position saved).
void Charge();
void Decharge();
// "Modifier la liste de recherche...": the window shown and the right-clicked list written into its
// mailbox (5 characters), without emptying it first.
void MnuModifierListe_Click();
// The window shown (loaded when needed, non-modal, owned by the main window) or hidden, and whether
// it shows.
void Affiche(bool visible);
bool Visible();
// Its mailbox emptied: a blank new list.
void ViderLabelCodeListe();
// A search list of the source list: written into the mailbox (emptied first, so that it is read again)
// and evaluated; within the running fill when one runs, else as a fill.
void TransfereListeRecherche(const QString& codeListe);
} // namespace ListesRecherche
