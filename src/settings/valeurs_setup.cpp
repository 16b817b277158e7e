/*
 * Turns settings text into whole numbers, booleans and back, raising an ErreurVB where the text
 * does not fit, so that a caller running inside an Etape gets no half-read value.
 */
#include "settings/valeurs_setup.h"

#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <limits>

namespace {

template <class T> T Entier(const QString& texte) {
    const double arrondi = ArrondiPair(Val(texte));
    // The range is tested after rounding and before the cast, which would be undefined on a value
    // too large for T. For 16 bits "32767.4" rounds to 32767 and passes; "32767.5" rounds to 32768
    // and raises.
    if (arrondi < std::numeric_limits<T>::min() || arrondi > std::numeric_limits<T>::max())
        throw ErreurVB(NumErreur::Debordement);
    return static_cast<T>(arrondi);
}

} // namespace

int16_t Entier16(const QString& texte) {
    return Entier<int16_t>(texte);
}

int32_t Entier32(const QString& texte) {
    return Entier<int32_t>(texte);
}

bool Booleen(const QString& texte) {
    const QString t = texte.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    bool nombre = false;
    // The whole trimmed text must be a number here, not just its start: "1 x" and an empty text
    // both raise, while "0.5" is true.
    const double valeur = t.toDouble(&nombre);
    if (!nombre) throw ErreurVB(NumErreur::TypeIncompatible);
    return valeur != 0;
}

QString TexteNombre(double valeur) {
    return QString::number(valeur, 'g', 15);
}
