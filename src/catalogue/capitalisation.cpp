/*
 * Title-cases a name in two passes: the text is lowered and its word starts raised, then a short
 * table of fixed forms overwrites what that general rule got wrong.
 */
#include "catalogue/capitalisation.h"

#include "foundation/vb.h"

namespace {

struct Exception {
    const char16_t* forme;
    bool debutSeulement;
};
// A band name in two forms, an acronym, and the lower-case article inside a title.
constexpr Exception ExceptionsCapitalisation[] = {
    {u"UB ", true}, {u"UB40", true}, {u"AC/DC", false}, {u" the ", false}};

bool DebutDeMot(QChar precedent) {
    return precedent == u' ' || precedent == u'.' || precedent == u'+' || precedent == u'-' ||
           precedent == u'(';
}

} // namespace

QString MettreEnMinuscule(const QString& texte) {
    QString sortie = texte.toLower();
    for (int i = 0; i < sortie.size(); ++i)
        if (i == 0 || DebutDeMot(sortie.at(i - 1))) sortie[i] = sortie.at(i).toUpper();
    // Positions here count from 1, with 0 for absent. "ac/dc" becomes "Ac/dc" first, as "/" starts
    // no word, then "AC/DC"; a leading "The" keeps its capital because " the " needs a blank
    // before it.
    for (const Exception& e : ExceptionsCapitalisation) {
        const QString forme = QString::fromUtf16(e.forme);
        const int position = InStrTexte(sortie, forme);
        if (position == 0 || (e.debutSeulement && position != 1)) continue;
        sortie.replace(position - 1, forme.size(), forme);
    }
    return sortie;
}
