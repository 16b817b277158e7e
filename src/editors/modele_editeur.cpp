/*
 * Holds the arithmetic of the cue editor's model: it turns a cart row's stored columns into
 * absolute cue points, links handle numbers to those points, and converts between milliseconds and
 * pixels. PointsDepuisLigne fills the points first; ValeurPoignee then gives read and write access
 * to the one behind a handle, and YPoignee its height on the waveform. Both conversion directions
 * share the model's single scale, and Entier32 does the rounding and range check for points,
 * heights and conversions alike.
 */
#include "editors/modele_editeur.h"

#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <limits>

namespace {

// Converts at the model's scale: value × scale, or value / scale, in double precision.
int32_t Convertit(const ModeleEditeur& m, int16_t vue, const QString& nom, int32_t valeur, bool versPixels) {
    // The result starts at 0 and changes only if the step assigns it, so a pixel-to-time
    // conversion with a scale of 0 or less gives 0 instead of dividing.
    Procedure p(QStringLiteral("FrmStart:") + nom, Procedure::Trace::Aucune);
    int32_t resultat = 0;
    p.Etape(10, [&] {
        VerifieVue(vue);
        const double echelle = m.EchellePixelMs;
        if (versPixels)
            resultat = Entier32(echelle * double(valeur));
        else if (echelle > 0)
            resultat = Entier32(double(valeur) / echelle);
    });
    return resultat;
}

} // namespace

// View 0 is the only index accepted.
void VerifieVue(int16_t vue) {
    if (vue != 0) throw ErreurVB(NumErreur::IndiceHorsLimites);
}

int32_t Entier32(double valeur) {
    const double arrondi = ArrondiPair(valeur);
    // Written as a negated range test so that NaN, which fails both comparisons, also raises the
    // overflow error before the cast.
    if (!(arrondi >= double(std::numeric_limits<int32_t>::min()) &&
          arrondi <= double(std::numeric_limits<int32_t>::max())))
        throw ErreurVB(NumErreur::Debordement);
    return int32_t(arrondi);
}

// Returns a reference, so writing through it moves the point itself. Handles 1 and 3 share EndPos,
// 5 and 6 share FinFadeIn: moving one of a pair moves the other.
int32_t& ValeurPoignee(PointsEditeur& points, int poignee) {
    switch (poignee) {
    case 0:
        return points.StartNext;
    case 1:
    case 3:
        return points.EndPos;
    case 2:
        return points.FinFadeOut;
    case 4:
        return points.StartPos;
    case 5:
    case 6:
        return points.FinFadeIn;
    case 7:
        return points.Intro;
    case 8:
        return points.DebutLoop;
    case 9:
        return points.FinLoop;
    case 10:
        return points.DebutHook;
    case 11:
        return points.FinHook;
    default:
        throw ErreurVB(NumErreur::IndiceHorsLimites);
    }
}

QString TextePoignee(int poignee) {
    switch (poignee) {
    case 0:
        return QStringLiteral("Start Next");
    case 1:
    case 3:
        return QStringLiteral("Début du Fade Out");
    case 2:
        return QStringLiteral("Fin du Fade Out");
    case 4:
        return QStringLiteral("Début du Fade In");
    case 5:
    case 6:
        return QStringLiteral("Fin du Fade In");
    case 7:
        return QStringLiteral("Intro");
    case 8:
        return QStringLiteral("Début du Loop");
    case 9:
        return QStringLiteral("Fin du Loop");
    case 10:
        return QStringLiteral("Début du Hook");
    case 11:
        return QStringLiteral("Fin du Hook");
    // An unknown handle gets an empty text here, where ValeurPoignee and YPoignee throw.
    default:
        return {};
    }
}

// Paired handles sit at opposite edges: with h = 100, handles 1 and 5 are at 3, handles 3 and 6 at
// 97.
int32_t YPoignee(int poignee, float h) {
    switch (poignee) {
    case 0:
        return 21;
    case 1:
    case 5:
        return 3;
    case 2:
    case 4:
        return Entier32(double(h) / 2);
    case 3:
    case 6:
        return Entier32(double(h) - 3);
    case 7:
        return Entier32(double(h) - 21);
    case 8:
    case 9:
        return 12;
    case 10:
    case 11:
        return Entier32(double(h) - 12);
    default:
        throw ErreurVB(NumErreur::IndiceHorsLimites);
    }
}

void PointsDepuisLigne(Procedure& etapes, PointsEditeur& p, const std::function<double(int colonne)>& colonne,
                       int32_t longueur) {
    etapes.Etape(11, [&] { p.StartPos = Entier32(colonne(42)); });
    // Columns 43 and 46 are durations, added to a point already set: 500 in column 42 and 200 in
    // column 43 give a fade-in end of 700.
    etapes.Etape(12, [&] { p.FinFadeIn = Entier32(double(p.StartPos) + colonne(43)); });
    etapes.Etape(13, [&] { p.EndPos = Entier32(colonne(45)); });
    etapes.Etape(14, [&] { p.FinFadeOut = Entier32(double(p.EndPos) + colonne(46)); });
    etapes.Etape(15, [&] {
        // An intro at or before the start is replaced by the start plus 1000 ms: start 500, intro
        // 0 gives 1500.
        p.Intro = colonne(42) >= colonne(44) ? Entier32(colonne(42) + 1000) : Entier32(colonne(44));
    });
    etapes.Etape(16, [&] { p.StartNext = Entier32(colonne(47)); });
    // No stored end means the full length, and the fade-out duration is dropped.
    if (p.EndPos == 0) {
        p.EndPos = longueur;
        p.FinFadeOut = p.EndPos;
    }
    if (p.StartNext == 0) p.StartNext = longueur;
    etapes.Etape(191, [&] { p.DebutLoop = Entier32(colonne(48)); });
    etapes.Etape(192, [&] { p.FinLoop = Entier32(colonne(49)); });
    etapes.Etape(193, [&] { p.DebutHook = Entier32(colonne(50)); });
    etapes.Etape(194, [&] { p.FinHook = Entier32(colonne(51)); });
    // Equal bounds mean no loop, so it spans start to end; this must follow the end's default, or
    // it could take an end of 0.
    if (p.DebutLoop == p.FinLoop) {
        p.DebutLoop = p.StartPos;
        p.FinLoop = p.EndPos;
    }
    if (p.DebutHook == p.FinHook) {
        p.DebutHook = p.StartPos;
        p.FinHook = p.EndPos;
    }
}

int32_t Tps2Pos(const ModeleEditeur& m, int16_t vue, int32_t ms) {
    return Convertit(m, vue, QStringLiteral("Tps2Pos"), ms, true);
}

int32_t Pos2Tps(const ModeleEditeur& m, int16_t vue, int32_t x) {
    return Convertit(m, vue, QStringLiteral("Pos2Tps"), x, false);
}

// Same computation as Pos2Tps, since the scale has no offset: at 0.05 pixel per ms, 100 pixels are
// 2000 ms either way.
int32_t Delta2Duree(const ModeleEditeur& m, int16_t vue, int32_t distance) {
    return Convertit(m, vue, QStringLiteral("Delta2Duree"), distance, false);
}
