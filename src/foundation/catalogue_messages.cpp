/*
 * Builds a message text from a category name and a row number by two linear scans, first over the
 * categories and then over the rows of the one found. The answer starts as the missing-key text
 * and is replaced only once the row's rule has produced its text, so callers get something to show
 * in either case. One rule asks for other rows of the catalogue through the same public functions,
 * so building a row can re-enter the lookup.
 */
#include "foundation/catalogue_messages.h"

#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/seams.h"
#include "foundation/textes.h"

namespace {

// Days the workstation has been on, as the "Divers00" 57 advice shows them; nothing counts them yet.
constexpr int16_t JoursAllume = 0;

const CategorieCatalogue* Categorie(const QString& nom) {
    for (const CategorieCatalogue& c : CatalogueMessages())
        if (nom == QLatin1String(c.nom)) return &c;
    return nullptr;
}

const LigneCatalogue* Ligne(const CategorieCatalogue& categorie, int32_t numero) {
    for (const LigneCatalogue& l : categorie.lignes)
        if (l.numero == numero) return &l;
    return nullptr;
}

QString TexteLigne(const LigneCatalogue& ligne, int32_t numero, int16_t forme) {
    const QString texte = QString::fromUtf8(ligne.texte);
    switch (ligne.regle) {
    case RegleLigne::Fixe:
        return texte;
    case RegleLigne::JourSemaine:
        // The cut counts decoded characters, not UTF-8 bytes, because the text became a QString
        // first.
        return forme == FormeCourte ? texte.left(3) : texte;
    case RegleLigne::PrioriteHorloge:
        return TexteMessage(QStringLiteral("Priorite"), numero - 58) + QStringLiteral(" (") +
               TexteMessageNumero(QStringLiteral("Precision"), 3, 0) + u')';
    case RegleLigne::JoursAllume:
        return texte.arg(JoursAllume);
    case RegleLigne::NouvelleBanque:
        return texte.arg(FormatDateHeure(HorlogeCourante().Maintenant(), FormatDate + u' ' + FormatHeure));
    }
    return texte;
}

} // namespace

QString TexteCleManquante(const QString& categorie, int32_t numero) {
    return QStringLiteral("???:") + categorie + u':' + QString::number(numero) + QStringLiteral(":???");
}

QString TexteMessageNumero(const QString& categorie, int32_t numero, int16_t forme) {
    return TexteMessage(categorie, numero, forme);
}

QString TexteMessage(const QString& categorie, int32_t numero, int16_t forme) {
    QString resultat = TexteCleManquante(categorie, numero);
    const CategorieCatalogue* c = Categorie(categorie);
    if (!c) return resultat;
    const LigneCatalogue* l = Ligne(*c, numero);
    if (!l) return resultat;
    // A row whose text cannot be built leaves the missing-key text.
    Essaie([&] { resultat = TexteLigne(*l, numero, forme); });
    return resultat;
}
