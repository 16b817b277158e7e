/*
 * Compares a code's first three characters as text, case counting: "12" is music, lying between
 * "000" and "999", while "jin" or an empty code gives Autre.
 */
#include "song_lists/nature_morceau.h"

NatureMorceau NatureDuCode(const QString& codeMorceau) {
    const QStringView debut = QStringView(codeMorceau).left(3);
    if (debut.compare(QStringLiteral("000")) >= 0 && debut.compare(QStringLiteral("999")) <= 0)
        return NatureMorceau::Musique;
    if (debut == u"JIN") return NatureMorceau::Jingle;
    if (debut == u"LIN") return NatureMorceau::Liner;
    if (debut == u"RUB") return NatureMorceau::Rubrique;
    if (debut == u"INF") return NatureMorceau::Information;
    return NatureMorceau::Autre;
}
