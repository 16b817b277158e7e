#pragma once
// The cue editor "Points de start - intro - mix - end": one cart of the wall at a time, its sound as a
// waveform with the ten cue points over it as lines and handles, a time scale, the pre-listen of the
// start, the end, the loop or the hook, the song's saved cue values and the transfer of the edited
// points back into the cart's row. The window is loaded on a cart's "Edit" label and fed through the
// wall's mailboxes (Mur::FrmStart): the change of the song code loads the cart.
//
// The procedures keep the names of the events and operations they stand for; the model they share
// is ModeleEditeur.

#include "editors/modele_editeur.h"
#include "wall/tuile_cartouche.h"

#include <QStringList>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QTimer;
class ImageBouton;
class VueFormeOnde;

// Mouse buttons and shift bits as the editor's handlers take them.
namespace BoutonSouris {
constexpr int Gauche = 1, Droit = 2, Milieu = 4;
}

class FrmStart : public QWidget {
    Q_OBJECT
public:
    explicit FrmStart(QWidget* proprietaire = nullptr);
    ~FrmStart() override;

    // ---- Window life (frm_start.cpp) ----------------------------------------------------------------
    // On top, at its saved place, its controls set up and the time scale made; raises FrmStartOuvert.
    void Form_Load();
    // Saves its place, stops the pre-listen, takes the edit mark off every cart and lowers
    // FrmStartOuvert; nothing while the program closes.
    void Form_Unload();
    void Form_KeyUp(int16_t KeyCode, int16_t Shift);
    // A mailbox of Mur::FrmStart was written ("Caption", "LabelCodeMorceau", "LabelTeteLecture" ...).
    void LabelModifie(const QString& nom, const QString& texte);

    // ---- Loading a cart (chargement_editeur.cpp) ----------------------------------------------------
    void LabelCodeMorceau_Change();

    // ---- Pre-listen (pre_ecoute.cpp) ----------------------------------------------------------------
    // Button 0 the start (from SpecificStartPos when 0 or more), 1 the end, 2 the loop or the hook.
    void PlaySong(int16_t Index, int32_t SpecificStartPos);
    void StopSong();
    void ImagePlayGris_Click(int16_t Index);
    void ImagePlayJaune_Click(int16_t Index);
    void PictureBMPTravail_DblClick(int16_t Index);
    void CheckLoop_Click(int16_t Index);
    void CheckHook_Click(int16_t Index);
    void TimerPreEcoute_Timer();
    void LabelTeteLecture_Change(int16_t Index);

    // ---- Transfer (transfert_pointeurs.cpp) ---------------------------------------------------------
    void TransfererVersCartouche();

    // ---- Editing (edition_souris.cpp) ---------------------------------------------------------------
    void PictureBMPTravail_MouseDown(int16_t Index, int Button, int Shift, float X, float Y);
    void PictureBMPTravail_MouseMove(int16_t Index, int Button, int Shift, float X, float Y);
    void PictureBMPTravail_MouseUp(int16_t Index, int Button, int Shift, float X, float Y);
    void MoveTheHandle(int16_t Index, float X);
    // KeyCode 0 on return: the key goes no further.
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift);
    void ComboPtx_Click(int16_t Index);
    void AfficherMenu06();
    void MnuTrfVersCartouche_Click();

    // ---- What the painting and the tests read ----------------------------------------------------------
    ModeleEditeur& Modele() { return modele_; }
    ControleTuile& PictureBMPTravail() { return picture_; }
    VueFormeOnde* Vue() const { return vue_; }
    QLabel* LabelPosDuree(int k) const { return labelsPosDuree_.at(size_t(k)); }
    int32_t LinePosDuree(int k) const { return lignesPosDuree_.at(size_t(k)); }
    ImageBouton* ImagePlayGris(int k) const { return imagesGris_.at(size_t(k)); }
    ImageBouton* ImagePlayJaune(int k) const { return imagesJaunes_.at(size_t(k)); }
    // A stop image shown: a pre-listen runs (or failed to start) on that button.
    bool StopMontre(int k) const { return stops_.at(size_t(k)); }
    QCheckBox* CheckLoop() const { return checkLoop_; }
    QCheckBox* CheckHook() const { return checkHook_; }
    QGroupBox* Frame1() const { return frame1_; }
    QLabel* Label1(int k) const { return labels1_.at(size_t(k)); }
    QComboBox* ComboPtx(int k) const { return combosPtx_.at(size_t(k)); }
    const QStringList& ComboPtxValeur(int k) const { return combosValeur_.at(size_t(k)); }
    QTimer* TimerPreEcoute() const { return timerPreEcoute_; }
    QMenu* Mnu06() const { return mnu06_; }
    // The time-scale's tick captions.
    QStringList CaptionsPosDuree() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreeControles();
    void InitGeneral();
    void CreationDesObjets();
    void MontreStop(int k, bool stop);
    void Arrete(const QString& appelant);
    void CalculeTeteLecture();
    void RedessineVue();
    // The cart open in the editor: its index and its row of the cart table.
    int16_t NoCartouche() const;
    int NoLigne() const { return NoCartouche() + 1; }
    // A nudge of a held loop or hook handle by 24 ms in a direction.
    void Deplace(int direction);
    void ChargeValeursEnregistrees(int16_t base, int32_t station, const QString& code);
    void AfficheGraduations();

    ModeleEditeur modele_;
    ControleTuile picture_;
    VueFormeOnde* vue_ = nullptr;
    std::array<QLabel*, 11> labelsPosDuree_{};
    std::array<int32_t, 11> lignesPosDuree_{};
    std::array<ImageBouton*, 3> imagesGris_{};
    std::array<ImageBouton*, 3> imagesJaunes_{};
    std::array<bool, 3> stops_{};
    QCheckBox* checkLoop_ = nullptr;
    QCheckBox* checkHook_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    std::array<QLabel*, 6> labels1_{};
    std::array<QComboBox*, 6> combosPtx_{};
    std::array<QStringList, 6> combosValeur_{};
    QTimer* timerPreEcoute_ = nullptr;
    QMenu* mnu06_ = nullptr;
    QObject* filtreClavier_ = nullptr;
    int grip_ = 0; // the pointer's distance from the picked handle's centre
};
