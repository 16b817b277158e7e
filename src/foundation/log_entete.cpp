/*
 * Builds the text lines of the log's header block and the uptime wording that goes into them. The
 * caller turns a tick count into a DureeFonctionnement first and passes its text to
 * LignesEnteteLog, which asks for the other values at each call. The computer's address comes from
 * a replaceable source shared by the functions here.
 */
#include "foundation/log_entete.h"

#include "foundation/etat_programme.h"
#include "foundation/registre.h"
#include "foundation/reseau.h"
#include "foundation/systeme_info.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/version.h"
#include "platform/registry/registry.h"

namespace {

// A local static is built at first use, so a source can be installed from any start-up code; an
// empty function means GetHostName is used.
std::function<QString()>& SourceAdresse() {
    static std::function<QString()> source;
    return source;
}

QString AdresseOrdinateur() {
    return SourceAdresse() ? SourceAdresse()() : GetHostName();
}

// "WinXP" when the desktop theme is switched on, else "WinClassic".
QString TexteTheme() {
    QString valeur;
    Reg_GetValue(registry::HKEY_CURRENT_USER,
                 QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager"),
                 QStringLiteral("ThemeActive"), valeur);
    return Val(valeur) != 0 ? QStringLiteral("WinXP") : QStringLiteral("WinClassic");
}

} // namespace

DureeFonctionnement DureeDepuisDemarrage(int64_t millisecondes) {
    // Rounded once, before the split, so that 59.6 s reads as one minute and not as "0 Min 0 Sec".
    const int64_t secondes = ArrondiEntier(static_cast<double>(millisecondes) / 1000.0);
    // 93784 s gives 1563 min, 26 h and 1 day; the remainders then read "1 D 2 H 3 Min 4 Sec".
    const int64_t minutes = secondes / 60;
    const int64_t heures = minutes / 60;
    DureeFonctionnement d;
    d.jours = heures / 24;
    if (d.jours > 0)
        d.texte = QString::number(d.jours) + QStringLiteral(" D ") + QString::number(heures % 24) +
                  QStringLiteral(" H ");
    else if (heures > 0)
        d.texte = QString::number(heures) + QStringLiteral(" H ");
    // Appended to the day and hour part, which is still empty under one hour: 125 s reads "2 Min 5
    // Sec".
    d.texte += QString::number(minutes % 60) + QStringLiteral(" Min ") + QString::number(secondes % 60) +
               QStringLiteral(" Sec");
    return d;
}

QStringList LignesEnteteLog(const QString& duree) {
    const QString regle = PrefixeEnteteLog + QString(38, u'=');
    return {regle,
            PrefixeEnteteLog + QStringLiteral("System started since ") + duree,
            PrefixeEnteteLog + QStringLiteral("App.Version: ") + VersionApplication(),
            PrefixeEnteteLog + QStringLiteral("App.ExeName: ") + AjouteBackslash(DossierApplication) +
                NomExecutable() + QStringLiteral(".exe"),
            PrefixeEnteteLog + QStringLiteral("App.ProductName: ") + NomProduitApplication(),
            PrefixeEnteteLog + QStringLiteral("Computer.Name: ") + ComputerName() + QStringLiteral(" |") +
                AdresseOrdinateur(),
            PrefixeEnteteLog + QStringLiteral("ActiveTheme: ") + TexteTheme(),
            PrefixeEnteteLog + QStringLiteral("Operating System: ") + GetOSDisplayString(),
            regle};
}

void DefinitSourceAdresseOrdinateur(std::function<QString()> source) {
    // Replaces the previous source; the source runs at each header, so whatever it captures must
    // outlive its installation.
    SourceAdresse() = std::move(source);
}

bool SourceAdresseOrdinateurDefinie() {
    return static_cast<bool>(SourceAdresse());
}
