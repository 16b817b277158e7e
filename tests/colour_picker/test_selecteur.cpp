// The look page's colour buttons with the colour picker installed as the program's start-up does.

#include "colour_picker/selecteur_frm_color_picker.h"
#include "dialogue.h"
#include "foundation/log_lignes.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QColorDialog>
#include <QGuiApplication>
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
        InstalleSelecteurCouleur(nullptr);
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
    InstalleSelecteurCouleur(nullptr);
    LogActif = true;
    s().TexteCouleur[21].DefinitCouleur(0x00FF00);
    s().BtnCouleur_Click(21);
    s().BtnCouleur_Click(21);
    EXPECT_EQ(s().TexteCouleur[21].Couleur(), 0x00FF00);
    EXPECT_EQ(temoin.ouverts, 0);
    EXPECT_LE(TextesLog().filter(QStringLiteral("no colour picker installed")).size(), 1);
}

} // namespace
