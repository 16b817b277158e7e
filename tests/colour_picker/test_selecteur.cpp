// The look page's colour buttons with the colour picker installed as the program's start-up does.

#include "colour_picker/selecteur_frm_color_picker.h"
#include "dialogue.h"
#include "foundation/log_lignes.h"
#include "settings/fenetre_setup.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// Counts the desktop colour dialogs that come up.
class TemoinQColorDialog : public QObject {
public:
    TemoinQColorDialog() { qApp->installEventFilter(this); }
    ~TemoinQColorDialog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Show && qobject_cast<QColorDialog*>(objet)) ++ouverts;
        return false;
    }
    int ouverts = 0;
};

class PageLook : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        RemiseAZeroSetup();
        InstalleSelecteurCouleurPicker();
    }
    void TearDown() override {
        InstalleVoisin<SelecteurCouleur>(nullptr);
        TestAvecRacine::TearDown();
    }
    FrmSetup& s() { return ::Setup(); }
    TemoinQColorDialog temoin;
};

TEST_F(PageLook, OkStoresTheChosenColour) {
    s().TexteCouleur[21].DefinitCouleur(65535);
    s().LookModifie = false;
    int32_t depart = -1;
    AuProchainDialogue([&](FrmColorPicker& f) {
        depart = f.Ancienne();
        f.Option(ModeCouleur::Rouge)->click();
        Clic(f.ImgRect(), {0, 301});
        f.cmdOk()->click();
    });
    s().BtnCouleur_Click(21);
    EXPECT_EQ(depart, 65535);
    // Red kept, green 0 at the left edge, blue 0 on the bottom row.
    EXPECT_EQ(s().TexteCouleur[21].Couleur(), 255);
    EXPECT_TRUE(s().LookModifie);
    EXPECT_EQ(temoin.ouverts, 0);
}

TEST_F(PageLook, AnnulerKeepsTheStartingColourAsPlainRgb) {
    s().TexteCouleur[20].DefinitCouleur(static_cast<int32_t>(0x8000000F));
    AuProchainDialogue([](FrmColorPicker& f) {
        f.Color(0x123456);
        f.cmdCancel()->click();
    });
    s().BtnCouleur_Click(20);
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    EXPECT_EQ(s().TexteCouleur[20].Couleur(), face.red() + 256 * face.green() + 65536 * face.blue());
    EXPECT_EQ(temoin.ouverts, 0);
}

TEST_F(PageLook, EachPressOpensANewDialog) {
    QList<FrmColorPicker*> dialogues;
    for (int i = 0; i < 2; ++i) {
        AuProchainDialogue([&](FrmColorPicker& f) {
            dialogues << &f;
            EXPECT_FALSE(f.Vues().Entree(ModeCouleur::Bleu).RectPicture) << "a fresh view cache";
            EXPECT_TRUE(f.Option(ModeCouleur::Teinte)->isChecked());
            f.Option(ModeCouleur::Bleu)->click();
            f.cmdOk()->click();
        });
        s().BtnCouleur_Click(19);
    }
    EXPECT_EQ(dialogues.size(), 2);
    for (QWidget* fenetre : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<FrmColorPicker*>(fenetre), nullptr) << "each dialog unloaded after its use";
}

TEST_F(PageLook, WithoutThePickerTheSlotKeepsItsColour) {
    InstalleVoisin<SelecteurCouleur>(nullptr);
    LogActif = true;
    s().TexteCouleur[21].DefinitCouleur(0x00FF00);
    s().BtnCouleur_Click(21);
    s().BtnCouleur_Click(21);
    EXPECT_EQ(s().TexteCouleur[21].Couleur(), 0x00FF00);
    EXPECT_EQ(temoin.ouverts, 0);
    EXPECT_LE(TextesLog().filter(QStringLiteral("no colour picker installed")).size(), 1);
}

// The dialog as drawn, with no control focused (a blinking text cursor would differ from one picture
// to the next).
QImage Dessin(FrmColorPicker& f) {
    if (QWidget* focus = f.focusWidget()) focus->clearFocus();
    return f.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour at the middle of one of the two samples, in the dialog's picture.
QRgb Echantillon(FrmColorPicker& f, const QImage& image, QLabel* echantillon) {
    return image.pixel(echantillon->mapTo(&f, echantillon->rect().center())) & 0xffffff;
}

struct Ouverture {
    QImage image;
    QRgb ancienne = 0, nouvelle = 0;
    QWidget* proprietaire = nullptr;
};

// Opens the picker from the look page's button 21, starting from a dark blue, and draws it once its
// current colour is a green.
Ouverture OuvreDepuisLaPage(FrmSetup& s) {
    s.TexteCouleur[21].DefinitCouleur(0x993311);
    Ouverture o;
    AuProchainDialogue([&](FrmColorPicker& f) {
        f.Color(0x33CC66);
        o.proprietaire = f.Proprietaire();
        o.image = Dessin(f);
        o.ancienne = Echantillon(f, o.image, f.labOld());
        o.nouvelle = Echantillon(f, o.image, f.labNew());
        f.cmdCancel()->click();
    });
    s.BtnCouleur_Click(21);
    return o;
}

TEST_F(PageLook, OpenedFromTheSettingsWindowThePickerLooksAsOnItsOwn) {
    const Ouverture seule = OuvreDepuisLaPage(s());
    ASSERT_FALSE(seule.image.isNull());
    EXPECT_EQ(seule.ancienne, qRgb(0x11, 0x33, 0x99) & 0xffffff);
    EXPECT_EQ(seule.nouvelle, qRgb(0x66, 0xCC, 0x33) & 0xffffff);

    // The settings window's style sheet (transparent labels, bold group boxes) is its own.
    FenetreSetup fenetre(s());
    s().Fenetre = &fenetre;
    fenetre.Restyle();
    fenetre.show();
    const Ouverture depuisFenetre = OuvreDepuisLaPage(s());
    s().Fenetre = nullptr;
    ASSERT_FALSE(depuisFenetre.image.isNull());
    EXPECT_EQ(depuisFenetre.proprietaire, &fenetre) << "the dialog stays above the settings window";
    EXPECT_EQ(depuisFenetre.ancienne, seule.ancienne) << "the old colour's sample painted";
    EXPECT_EQ(depuisFenetre.nouvelle, seule.nouvelle) << "the new colour's sample painted";
    EXPECT_TRUE(depuisFenetre.image == seule.image) << "the same picture whatever window it opens from";
}

} // namespace
