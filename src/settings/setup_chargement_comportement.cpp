// The load of the behaviour options, the link order, the hot keys and the Windows options.

#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/cles_setup.h"
#include "settings/setup.h"
#include "settings/valeurs_setup.h"

namespace {

const QString kPeripheriques = QStringLiteral("Peripheriques");

// The default hot keys: Ctrl+Alt with "A" to "X" for carts 0 to 23, Ctrl+Shift with "A" to "H" for
// carts 24 to 31.
QString TouchesParDefaut() {
    QString touches;
    for (int k = 1; k <= 24; ++k)
        touches += QStringLiteral("110") + N2S(64 + k, 3, 0, QStringLiteral("0"));
    for (int k = 1; k <= 8; ++k)
        touches += QStringLiteral("101") + N2S(64 + k, 3, 0, QStringLiteral("0"));
    return touches;
}

// One 6-character group: Ctrl, Alt and Shift flags, then the key's code on three digits (112 to 123
// name "F1" to "F12", any other code the character of that code). A key that no item of the combo
// names leaves the combo as it is; a code above 255 names no character and is refused.
void DecodeTouche(const QString& groupe, ControleCase& ctrl, ControleCase& alt, ControleCase& shift,
                  ControleCombo& combo) {
    ctrl.DefinitValeur(groupe.mid(0, 1) == u'1' ? 1 : 0);
    alt.DefinitValeur(groupe.mid(1, 1) == u'1' ? 1 : 0);
    shift.DefinitValeur(groupe.mid(2, 1) == u'1' ? 1 : 0);
    const int64_t code = ArrondiEntier(Val(groupe.mid(3, 3)));
    QString nom;
    if (code >= 112 && code <= 123)
        nom = QStringLiteral("F%1").arg(code - 111);
    else if (code >= 0 && code <= 255)
        nom = QString(QChar(static_cast<char16_t>(code)));
    else
        throw ErreurVB(NumErreur::AppelInvalide);
    const int index = combo.Items().indexOf(nom);
    if (index >= 0) combo.DefinitListIndex(index);
}

} // namespace

void FrmSetup::ChargeComportement(Procedure& p, const QString& fichier) {
    for (int i = 0; i < static_cast<int>(cles_setup::Comportement.size()); ++i)
        p.Etape(500, [&] {
            const cles_setup::OptionComportement& o = cles_setup::Comportement[i];
            ListeComportement.DefinitSelectionne(i,
                                                 Val(LectureIni(fichier, o.section, o.cle, o.defaut)) != 0);
        });
}

void FrmSetup::ChargeModeLink(Procedure& p, const QString& fichier) {
    p.Etape(700, [&] {
        ComboModeLink.DefinitListIndex(
            Entier16(LectureIni(fichier, QStringLiteral("Link"), "ModeLink", "0")));
    });
    p.Etape(701, [&] {
        if (ComboModeLink.ListIndex() == -1) ComboModeLink.DefinitListIndex(0);
    });
}

void FrmSetup::ChargeTouches(Procedure& p, const QString& fichier) {
    const QString section = QStringLiteral("Clavier");
    QString touches;
    p.Etape(1500,
            [&] { touches = LectureIni(fichier, section, QStringLiteral("Keys"), TouchesParDefaut()); });
    for (int c = 0; c < 32; ++c)
        p.Etape(1510, [&] {
            DecodeTouche(touches.mid(6 * c, 6), CheckCtrl[c], CheckAlt[c], CheckShift[c], ComboClavier[c]);
        });
    const char* defauts[] = {"000122", "000123"};
    for (int i = 0; i < 2; ++i)
        p.Etape(1520, [&] {
            const QString groupe =
                Cadrer(LectureIni(fichier, section, QStringLiteral("KeysAll_%1").arg(i), defauts[i]), " ", 6);
            DecodeTouche(groupe, CheckToutCtrl[i], CheckToutAlt[i], CheckToutShift[i], ComboToutClavier[i]);
        });
    p.Etape(1600, [&] {
        CheckComportement[1].DefinitValeur(
            Entier16(LectureIni(fichier, kPeripheriques, "ToujoursArmer", "0")));
    });
    p.Etape(1610, [&] {
        CheckComportement[2].DefinitValeur(
            Entier16(LectureIni(fichier, kPeripheriques, "EnterToPause", "0")));
    });
    // The boxes read after "start without arming" (contacts, above) come up as the window allows them.
    AppliqueStartSansArmement(p);
}

// The start-up shortcut and its delay do not exist on the Windows versions 8 to 11, whose keys are then
// left unread.
void FrmSetup::ChargeWindows(Procedure& p, const QString& fichier) {
    const QString section = QStringLiteral("Windows");
    auto lit = [&](const char* cle, const char* defaut) { return LectureIni(fichier, section, cle, defaut); };
    if (VersionWindows >= 8 && VersionWindows <= 11) {
        p.Etape(1700, [&] {
            CheckComportemenWindows[0].DefinitActive(false);
            TexteRebootTemporisation.DefinitActive(false);
            LabelRebootTemporisation.DefinitActive(false);
            LabelRebootTemporisationUnite.DefinitActive(false);
        });
    } else {
        p.Etape(1710, [&] { CheckComportemenWindows[0].DefinitValeur(Entier16(lit("Reboot", "0"))); });
        p.Etape(1711, [&] { TexteRebootTemporisation.DefinitTexte(lit("RebootTempo", "10000")); });
    }
    for (int i = 1; i <= 4; ++i)
        p.Etape(1720, [&] {
            CheckComportemenWindows[i].DefinitValeur(Entier16(lit(cles_setup::Windows[i - 1], "0")));
        });
    for (int i = 0; i < 3; ++i)
        p.Etape(1730, [&] {
            TexteServeurHeure[i].DefinitTexte(
                LectureIni(fichier, section, cles_setup::ServeurHeure[i], TexteServeurHeure[i].Texte()));
        });
}
