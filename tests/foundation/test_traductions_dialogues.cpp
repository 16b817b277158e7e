// The standard buttons of the program's dialogs speak French, as the station's desktop did.

#include "foundation/seams_reels.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

TEST(TraductionsDialogues, BoutonsStandardEnFrancais) {
    InstalleTraductionsDialogues();
    InstalleTraductionsDialogues(); // a second start-up installs nothing twice
    QMessageBox boite(QMessageBox::Question, QStringLiteral("Titre"), QStringLiteral("Texte"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const auto texte = [&](QMessageBox::StandardButton b) { return boite.button(b)->text().remove(u'&'); };
    EXPECT_EQ(texte(QMessageBox::Yes), QStringLiteral("Oui"));
    EXPECT_EQ(texte(QMessageBox::No), QStringLiteral("Non"));
    EXPECT_EQ(texte(QMessageBox::Cancel), QStringLiteral("Annuler"));
}

} // namespace
