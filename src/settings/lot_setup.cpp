#include "settings/lot_setup.h"

#include "foundation/controles.h"
#include "foundation/erreurs.h"

#include <cmath>

void LotSetup::Valeur(int etape, const QString& section, const QString& cle,
                      const std::function<std::optional<QString>()>& valeur) {
    std::optional<QString> texte;
    if (!p_.Etape(etape, [&] { texte = valeur(); })) {
        complet_ = false;
        return;
    }
    if (texte) cles_.append(CleIni{section, cle, *texte});
}

void LotSetup::Case(int etape, const QString& section, const QString& cle, const ControleCase& c) {
    Nombre(etape, section, cle, c.Valeur());
}

// A list with nothing chosen writes "-1". A list never filled (the survey of the card or of the players
// that fills it did not run at this start: a card not found this morning) leaves its key as the file holds
// it: "-1" there would lose the station's choice for the day the card or the players are back.
void LotSetup::Index(int etape, const QString& section, const QString& cle, const ControleCombo& c) {
    Valeur(etape, section, cle, [&]() -> std::optional<QString> {
        if (c.NbItems() == 0) return std::nullopt;
        return QString::number(c.ListIndex());
    });
}

void LotSetup::Texte(int etape, const QString& section, const QString& cle, const ControleTexte& c) {
    Valeur(etape, section, cle, [&]() -> std::optional<QString> { return c.Texte(); });
}

void LotSetup::Option(int etape, const QString& section, const QString& cle, const ControleOptions& c) {
    Valeur(etape, section, cle, [&]() -> std::optional<QString> {
        if (c.Choisi() < 0) return std::nullopt;
        return QString::number(c.Choisi());
    });
}

void LotSetup::Nombre(int etape, const QString& section, const QString& cle, int valeur) {
    Valeur(etape, section, cle, [&]() -> std::optional<QString> { return QString::number(valeur); });
}

QString TexteNiveauIni(float niveau) {
    const double v = niveau;
    if (!std::isfinite(v)) throw ErreurVB(NumErreur::Debordement);
    // Digits before the point; zero or less for a value below 1, whose zeros after the point are not
    // significant.
    const int chiffresEntiers = v == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
    QString texte = QString::number(v, 'f', std::max(0, 7 - chiffresEntiers));
    if (texte.contains(u'.')) {
        while (texte.endsWith(u'0'))
            texte.chop(1);
        if (texte.endsWith(u'.')) texte.chop(1);
    }
    if (texte == QStringLiteral("-0")) texte = QStringLiteral("0");
    return texte;
}
