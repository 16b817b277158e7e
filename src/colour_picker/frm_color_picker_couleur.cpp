// The dialog's colour: the Color property that every change goes through, the value fields it writes,
// the typing timer that applies typed values, the mode buttons, the web-safe box and the repaint request.

#include "colour_picker/frm_color_picker.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString kRgb = QStringLiteral("rgb");
const QString kHsb = QStringLiteral("hsb");

} // namespace

ModeCouleur FrmColorPicker::Mode() const {
    for (size_t i = 0; i < options_.size(); ++i)
        if (options_[i]->isChecked()) return static_cast<ModeCouleur>(i);
    return ModeCouleur::Teinte;
}

void FrmColorPicker::Color(int32_t valeur) {
    Procedure p(QStringLiteral("FrmColorPicker:Color"));
    if (WebSafe_) {
        const auto& table = WebSafeTable();
        valeur = static_cast<int32_t>(
            (static_cast<uint32_t>(valeur) & 0xFF000000u) |
            static_cast<uint32_t>(
                PvCouleur(table[valeur & 0xFF], table[(valeur >> 8) & 0xFF], table[(valeur >> 16) & 0xFF])));
    }
    if (PvIsEqualHsb(LastHsb, CurrentHsb) && valeur == CurrentColor) return;
    CurrentColor = valeur;
    LastHsb = CurrentHsb;
    p.Etape(10, [&] {
        const int32_t c = CouleurRVB(valeur);
        QPalette palette = labNew_->palette();
        palette.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        labNew_->setPalette(palette);
    });
    UpdatingFields = true;
    if (CurrentHsb.Hue < 0) CurrentHsb = PvRGBToHSB(valeur);
    const ChampsCouleur champs = PvChamps(valeur, CurrentHsb);
    const std::pair<QLineEdit*, const QString*> ordre[] = {
        {txtRed_, &champs.Rouge},  {txtGreen_, &champs.Vert},        {txtBlue_, &champs.Bleu},
        {txtHue_, &champs.Teinte}, {txtSat_, &champs.Saturation},    {txtBri_, &champs.Luminosite},
        {txtCyan_, &champs.Cyan},  {txtMagenta_, &champs.Magenta},   {txtYellow_, &champs.Jaune},
        {txtBlack_, &champs.Noir}, {txtLabLuminance_, &champs.LabL}, {txtLabA_, &champs.LabA},
        {txtLabB_, &champs.LabB},  {txtNewColor_, &champs.Html},     {txtNewHexColor_, &champs.Hex}};
    // A pair rather than two bindings: clang before 16 lets no lambda capture a structured binding.
    for (const auto& boiteTexte : ordre)
        p.Etape(20, [&] { PvSetText(boiteTexte.first, *boiteTexte.second); });
    UpdatingFields = false;
    p.Etape(30, [&] {
        switch (Mode()) {
        case ModeCouleur::Teinte:
            vues_.PvSetHueCurrent(PvInitHsb(CurrentHsb.Hue, 100, 100), WebSafe_);
            break;
        case ModeCouleur::Saturation:
            vues_.PvSetSaturationCurrent(CurrentHsb, WebSafe_);
            break;
        case ModeCouleur::Luminosite:
            vues_.PvSetBrightnessCurrent(CurrentHsb, WebSafe_);
            break;
        case ModeCouleur::Rouge:
            vues_.PvSetRedCurrent(PvRgb(valeur), WebSafe_);
            break;
        case ModeCouleur::Vert:
            vues_.PvSetGreenCurrent(PvRgb(valeur), WebSafe_);
            break;
        case ModeCouleur::Bleu:
            vues_.PvSetBlueCurrent(PvRgb(valeur), WebSafe_);
            break;
        }
    });
}

// The colour is assigned again with its HSB marked stale, so that nothing is skipped and the HSB
// values are derived anew from the colour.
void FrmColorPicker::RefreshObjects() {
    Procedure p(QStringLiteral("FrmColorPicker:RefreshObjects"));
    const int32_t couleur = CurrentColor;
    CurrentColor = -1;
    CurrentHsb.Hue = -1;
    Color(couleur);
    Invalidate();
}

void FrmColorPicker::Invalidate() {
    aRedessiner_ = true;
    update();
}

// The box that has the focus shows its new text selected, so that the next keystroke replaces it.
void FrmColorPicker::PvSetText(QLineEdit* boite, const QString& texte) {
    boite->setText(texte);
    if (focusWidget() == boite) boite->setSelection(0, static_cast<int>(texte.size()));
}

void FrmColorPicker::ModeChange(bool choisi) {
    if (!choisi) return;
    Procedure p(QStringLiteral("FrmColorPicker:optMode_Click"));
    RefreshObjects();
}

void FrmColorPicker::chkWebSafe_Click() {
    Procedure p(QStringLiteral("FrmColorPicker:chkWebSafe_Click"));
    WebSafe_ = chkWebSafe_->isChecked();
    RefreshObjects();
}

void FrmColorPicker::Change(const QString& procedure, const QString& groupe) {
    if (UpdatingFields) return;
    Procedure p(QStringLiteral("FrmColorPicker:") + procedure);
    PvResetTimer(groupe);
}

// A value of the other group still pending is applied at once; what is being typed in the new
// group's box stays as typed.
void FrmColorPicker::PvResetTimer(const QString& groupe) {
    Procedure p(QStringLiteral("FrmColorPicker:PvResetTimer"));
    if (!tagTmrKeyboard_.isEmpty() && tagTmrKeyboard_ != groupe) {
        auto* boite = qobject_cast<QLineEdit*>(focusWidget());
        const QString tape = boite ? boite->text() : QString();
        TmrKeyboard_Timer();
        if (boite) boite->setText(tape);
    }
    tagTmrKeyboard_ = groupe;
    TmrKeyboard_.stop();
    TmrKeyboard_.start();
}

void FrmColorPicker::TmrKeyboard_Timer() {
    Procedure p(QStringLiteral("FrmColorPicker:PmrKeyboard_Timer"));
    const auto lit = [](QLineEdit* boite, double max) {
        return PvLimit(LitNombreTape(boite->text()), 0, max);
    };
    if (tagTmrKeyboard_ == kRgb) {
        p.Etape(10, [&] {
            const auto octet = [&](QLineEdit* boite) {
                return static_cast<int>(ArrondiEntier(lit(boite, 255)));
            };
            const int32_t couleur = PvCouleur(octet(txtRed_), octet(txtGreen_), octet(txtBlue_));
            CurrentHsb.Hue = -1;
            Color(couleur);
            RefreshObjects();
        });
    } else if (tagTmrKeyboard_ == kHsb) {
        p.Etape(20, [&] {
            CurrentHsb = PvInitHsb(lit(txtHue_, 360), lit(txtSat_, 100), lit(txtBri_, 100));
            Color(PvHSBToRGB(CurrentHsb));
            Invalidate();
        });
    }
    TmrKeyboard_.stop();
    tagTmrKeyboard_.clear();
}
