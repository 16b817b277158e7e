/*
 * Fills the duration and cue columns of one cart row from the song's stored pointers.
 * TableurUpdatePtx settles the duration, either the caller's or a freshly probed one, reads the
 * pointers into a PointeursMorceau, fits the end and next-start points to that duration, then
 * writes the row and hands the level to the wall. A probe also compares the file with the song's
 * stored duration and updates the cart's cut-sound mark.
 */
#include "carts/tableur_ptx.h"

#include "carts/banque_base.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/pointeurs.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/sons_tronques.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

#include <charconv>

namespace {

const QString CodeExterieurPtx = QStringLiteral("xxxxxxxx");
// The end point stays this far before the fade-out's start.
constexpr int32_t MargeFin = 48;

// These initial values are what a blank code puts in the row, except endPos and startNext, which
// take the duration, and frequence, which a probe may set.
struct PointeursMorceau {
    int32_t startPos = 0, fadeIn = 0, intro = 0, endPos = 0, fadeOut = 0, startNext = 0;
    int32_t loopStart = 0, loopLongueur = 0, hookStart = 0, hookLongueur = 0;
    int32_t pitch = 1000000;
    float level = 0;
    QString sendTexte;
    int32_t sendStart = 0;
    int32_t frequence = 0;
};

// Loop and Hook yield a start and a length, which the caller turns into an end. Intro and
// StartNext use only the first value, so the second goes to a throwaway.
void LitPointeurs(const QString& code, PointeursMorceau& v) {
    int32_t inutile = 0;
    ChargerPointeur(BaseCourante, code, TypePtx::FadeIn, v.startPos, v.fadeIn);
    ChargerPointeur(BaseCourante, code, TypePtx::Intro, v.intro, inutile);
    ChargerPointeur(BaseCourante, code, TypePtx::FadeOut, v.endPos, v.fadeOut);
    ChargerPointeur(BaseCourante, code, TypePtx::StartNext, v.startNext, inutile);
    ChargerPointeur(BaseCourante, code, TypePtx::Loop, v.loopStart, v.loopLongueur);
    ChargerPointeur(BaseCourante, code, TypePtx::Hook, v.hookStart, v.hookLongueur);
    ChargerPointeurVolume(BaseCourante, code, v.level);
    ChargerPointeurSend(BaseCourante, code, v.sendTexte, v.sendStart);
    ChargerPointeurPitch(BaseCourante, code, v.pitch);
}

// Rounds by way of hundredths: -3.456 becomes -345.6, then -346, and gives "-3.46". Trailing zeros
// are not padded, so 2.5 stays "2.5".
QString TexteNiveauArrondi(float niveau) {
    const double arrondi = ArrondiPair(static_cast<double>(niveau) * 100) / 100;
    return QString::number(arrondi, 'g', QLocale::FloatingPointShortest);
}

// The file measured for the cart (a bank loading, a file changed) against the song's stored duration:
// a file well short of it was cut, and is named whatever path filled the cart.
void SignaleFichierPlusCourt(int16_t ligne, const QString& fichier, int32_t mesuree, int32_t dureeMorceau) {
    // Without both durations there is nothing to compare, and a mark set earlier stays as it is.
    if (mesuree <= 0 || dureeMorceau <= 0) return;
    if (!SonBienPlusCourt(mesuree, dureeMorceau)) {
        OteSonTronque(ligne - 1);
        return;
    }
    MarqueSonTronque(ligne - 1, fichier, dureeMorceau);
    const auto pipe = static_cast<int16_t>(Val(Tableur().TextMatrix(ligne, ColCart::Pipe)));
    TraceLog(-1, pipe, -1,
             TexteSonTronque(NomCartoucheMur(ligne - 1), fichier, mesuree,
                             QStringLiteral("the song's duration is ") + TexteDureeSon(dureeMorceau)),
             true, true);
}

} // namespace

// to_chars ignores the locale, which guarantees the "." separator. It writes no terminating zero,
// so the length is passed explicitly; 32 characters are enough for the shortest form of any float.
QString TexteNiveau(float niveau) {
    char tampon[32];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, niveau);
    return QString::fromLatin1(tampon, static_cast<int>(fin.ptr - tampon));
}

void TableurUpdatePtx(int16_t ligne, const QString& codeMorceau, const QString& fichierSon, int32_t duree,
                      bool relireDuree, int16_t courbe) {
    Procedure p(QStringLiteral("FrmMain:TableurUpdatePtx"));
    TableurCartouches& t = Tableur();
    const int index = ligne - 1;
    PointeursMorceau v;
    // Kept aside because the probe overwrites duree, and the comparison needs both the stored and
    // the measured value.
    const int32_t dureeMorceau = duree;
    if (duree == 0 || relireDuree || BanqueEnChargement) {
        p.Etape(10,
                [&] { duree = Voisin<MachineCartouches>().VerificationDureeSon(fichierSon, v.frequence); });
        p.Etape(11, [&] { SignaleFichierPlusCourt(ligne, fichierSon, duree, dureeMorceau); });
    }
    // Serves a blank code, for which no pointers are read.
    v.startNext = duree;
    auto ecrit = [&](int colonne, const QString& texte) {
        p.Etape(100 + colonne, [&] { t.DefinitTextMatrix(ligne, colonne, texte); });
    };
    const QString code = TrimBlancs(codeMorceau);
    // Returns before any pointer is looked up; the row's cue, level and flag cells keep their
    // previous content.
    if (code == CodeExterieurPtx) {
        ecrit(ColCart::Duree, QString::number(duree));
        ecrit(ColCart::TimingPtx, DateHeureCellule(HorlogeCourante().Maintenant()));
        return;
    }
    if (!code.isEmpty()) p.Etape(20, [&] { LitPointeurs(codeMorceau, v); });

    // The row holds end positions where the pointers hold lengths: a start of 10000 and a length
    // of 4000 give 14000.
    const int32_t loopEnd = v.loopStart + v.loopLongueur;
    const int32_t hookEnd = v.hookStart + v.hookLongueur;
    // A zero end point counts as not set and becomes the full duration, without fade-out.
    // Otherwise the end is pulled back until the fade and the margin fit: with a duration of
    // 180000 and a fade of 5000, an end of 178000 becomes 174952.
    if (v.endPos == 0) {
        v.endPos = duree;
        v.fadeOut = 0;
    } else if (v.endPos > duree - v.fadeOut - MargeFin) {
        v.endPos = duree - v.fadeOut - MargeFin;
    }
    // Has to follow the end correction, since an unset next start takes the corrected end.
    if (v.startNext == 0) v.startNext = v.endPos;

    // The order must match the eleven consecutive columns starting at StartPos and again at
    // StartPosRef, because both loops below write by offset.
    const int32_t cues[] = {v.startPos,  v.fadeIn, v.intro,     v.endPos, v.fadeOut, v.startNext,
                            v.loopStart, loopEnd,  v.hookStart, hookEnd,  v.pitch};
    const QString niveau = TexteNiveau(v.level);
    ecrit(ColCart::Duree, QString::number(duree));
    ecrit(ColCart::TimingPtx, DateHeureCellule(HorlogeCourante().Maintenant()));
    for (int i = 0; i < 11; ++i)
        ecrit(ColCart::StartPos + i, QString::number(cues[i]));
    ecrit(ColCart::Level, niveau);
    ecrit(ColCart::Change, QString());
    // Testing the end as well as the start keeps a loop that begins at 0: start 0 and length 4000
    // still set the flag.
    ecrit(ColCart::LoopOk, v.loopStart != 0 || loopEnd != 0 ? QStringLiteral("1") : QString());
    ecrit(ColCart::HookOk, v.hookStart != 0 || hookEnd != 0 ? QStringLiteral("1") : QString());
    for (int i = 0; i < 11; ++i)
        ecrit(ColCart::StartPosRef + i, QString::number(cues[i]));
    ecrit(ColCart::LevelRef, niveau);
    ecrit(ColCart::Frequence, QString::number(v.frequence));
    ecrit(ColCart::Courbe, QString::number(courbe));
    ecrit(ColCart::SendOn, v.sendTexte);
    ecrit(ColCart::SendStart, QString::number(v.sendStart));
    p.Etape(200, [&] {
        Voisin<MurCartouches>().AfficheNiveauCartouche(index, v.level, TexteNiveauArrondi(v.level));
    });
}
