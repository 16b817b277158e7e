#pragma once
// The colour picker "Gestion des couleurs": a modal dialog in which the operator chooses one colour,
// opened by the look page's colour buttons. The colour space shows in two views, a field and a bar
// beside it; six option buttons choose the mode (hue, saturation, brightness, red, green or blue),
// which the bar runs through while the field spreads the other two components. A press and drag on
// either view moves the current colour, shown by a ringed marker on the field and two arrows beside the
// bar. Beside them: the colour given (a click on it brings it back) and the current one, a web-safe
// box, six editable values and the read-only L*a*b*, CMYK, HTML and hexadecimal fields.
//
// Each opening is a new dialog: the caller makes it, calls Init once and deletes it; nothing survives
// from one opening to the next.

#include "colour_picker/cache_vues.h"
#include "colour_picker/modeles_couleur.h"
#include "platform/ole/picture.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmColorPicker : public QDialog {
    Q_OBJECT
public:
    // The owner (any of its widgets) is the window the dialog stays above; it is not the dialog's parent,
    // so that nothing of the owner's look reaches the dialog.
    explicit FrmColorPicker(QWidget* proprietaire = nullptr);
    ~FrmColorPicker() override;

    // Shows the dialog modally, owned by proprietaire, starting from the colour given (-1 is black, a
    // system colour its current RGB). True when closed by "Ok" (or a double click in the field);
    // resultat receives the chosen colour then, otherwise the starting colour as plain RGB.
    bool Init(int32_t initiale, int32_t& resultat, QWidget* proprietaire);
    // The window the dialog stays above, nullptr when it has none.
    QWidget* Proprietaire() const { return proprietaire_; }

    int32_t Color() const { return CurrentColor; }
    // Makes the value the current colour (snapped while web-safe) and writes every field.
    void Color(int32_t valeur);

    // The state a test or the painting reads.
    const HsbColor& Hsb() const { return CurrentHsb; }
    int32_t Ancienne() const { return OldColor; }
    bool WebSafe() const { return WebSafe_; }
    bool Acceptee() const { return Accepted; }
    const CacheVues& Vues() const { return vues_; }
    ModeCouleur Mode() const;
    // The window's persistent image, as last painted.
    const QImage& ImagePersistante() const { return image_; }
    const std::optional<ole::Picture>& ArrowsIcon() const { return ArrowsIcon_; }
    const QImage& ImageReference() const { return imageReference_; }

    // The controls, by their names.
    QWidget* ImgRect() const { return imgRect_; }
    QWidget* imgBar() const { return imgBar_; }
    QRadioButton* Option(ModeCouleur mode) const { return options_.at(static_cast<size_t>(mode)); }
    QCheckBox* chkWebSafe() const { return chkWebSafe_; }
    QLabel* LibelleWebSafe() const { return libelleWebSafe_; }
    QLabel* labOld() const { return labOld_; }
    QLabel* labNew() const { return labNew_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QLineEdit* txtRed() const { return txtRed_; }
    QLineEdit* txtGreen() const { return txtGreen_; }
    QLineEdit* txtBlue() const { return txtBlue_; }
    QLineEdit* txtHue() const { return txtHue_; }
    QLineEdit* txtSat() const { return txtSat_; }
    QLineEdit* txtBri() const { return txtBri_; }
    QLineEdit* txtCyan() const { return txtCyan_; }
    QLineEdit* txtMagenta() const { return txtMagenta_; }
    QLineEdit* txtYellow() const { return txtYellow_; }
    QLineEdit* txtBlack() const { return txtBlack_; }
    QLineEdit* txtLabLuminance() const { return txtLabLuminance_; }
    QLineEdit* txtLabA() const { return txtLabA_; }
    QLineEdit* txtLabB() const { return txtLabB_; }
    QLineEdit* txtNewColor() const { return txtNewColor_; }
    QLineEdit* txtNewHexColor() const { return txtNewHexColor_; }

    // The typing timer: 500 ms after the last keystroke it applies the pending group of values ("rgb"
    // or "hsb", its tag).
    QTimer& TmrKeyboard() { return TmrKeyboard_; }
    const QString& TagTmrKeyboard() const { return tagTmrKeyboard_; }
    void TmrKeyboard_Timer();

    void cmdOk_Click();
    void cmdCancel_Click();
    void labOld_Click();

protected:
    void resizeEvent(QResizeEvent* evenement) override;
    void paintEvent(QPaintEvent* evenement) override;
    // The close box is "Annuler": the dialog is only hidden.
    void closeEvent(QCloseEvent* evenement) override;
    // No button answers Escape; Enter presses "Ok", the default button.
    void keyPressEvent(QKeyEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void CreeControles();
    void DefinitProprietaire(QWidget* proprietaire);
    void Form_Load();
    void Form_Resize();
    void RefreshObjects();
    void Invalidate();
    void PvPaintForm();
    void PvSetText(QLineEdit* boite, const QString& texte);
    void PvResetTimer(const QString& groupe);
    void ModeChange(bool choisi);
    void chkWebSafe_Click();
    void Change(const QString& procedure, const QString& groupe);

    void ImgRect_MouseMove(QPointF position);
    void imgBar_MouseMove(QPointF position);
    void ImgRect_DblClick();
    // The window is drawn again at once, so that marker and arrows follow the pointer.
    void RepeintMaintenant();

    // The colour state.
    int32_t CurrentColor = 0;
    HsbColor CurrentHsb;
    HsbColor LastHsb;
    bool WebSafe_ = false;
    bool UpdatingFields = false;
    bool Accepted = false;
    int32_t OldColor = 0;
    bool TrackingBar = false;
    bool TrackingRect = false;
    std::optional<ole::Picture> ArrowsIcon_;
    CacheVues vues_;

    // The window's persistent image and whether a repaint was asked for.
    QImage image_;
    bool aRedessiner_ = true;
    QImage imageReference_;
    QPointer<QWidget> proprietaire_;

    QTimer TmrKeyboard_;
    QString tagTmrKeyboard_;

    QWidget* imgRect_ = nullptr;
    QWidget* imgBar_ = nullptr;
    QWidget* picReference_ = nullptr;
    QLabel* labOld_ = nullptr;
    QLabel* labNew_ = nullptr;
    QCheckBox* chkWebSafe_ = nullptr;
    QLabel* libelleWebSafe_ = nullptr;
    std::array<QRadioButton*, 6> options_{};
    QLineEdit* txtHue_ = nullptr;
    QLineEdit* txtSat_ = nullptr;
    QLineEdit* txtBri_ = nullptr;
    QLineEdit* txtRed_ = nullptr;
    QLineEdit* txtGreen_ = nullptr;
    QLineEdit* txtBlue_ = nullptr;
    QLineEdit* txtLabLuminance_ = nullptr;
    QLineEdit* txtLabA_ = nullptr;
    QLineEdit* txtLabB_ = nullptr;
    QLineEdit* txtCyan_ = nullptr;
    QLineEdit* txtMagenta_ = nullptr;
    QLineEdit* txtYellow_ = nullptr;
    QLineEdit* txtBlack_ = nullptr;
    QLineEdit* txtNewColor_ = nullptr;
    QLineEdit* txtNewHexColor_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};
