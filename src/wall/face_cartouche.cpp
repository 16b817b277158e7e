/*
 * Fills the parts of a tile that follow from its table row: cue markers over the waveform, play
 * time in the chrono, and the text colour picked from a song code. AffichePointeurs and
 * AfficheDureeDeJeuCartouche read the row through Tableur(), write to the controls of
 * Tuile(NoCartouche) and report the change with SignaleTuileModifiee. The play time goes from
 * DureeDeJeu, in milliseconds, through the ratio of RapportPitch to AfficherChrono, which takes
 * whole seconds. The work is cut into numbered steps, and a return inside a step leaves that step
 * only, not the function.
 */
#include "wall/face_cartouche.h"

#include "audio/flux_carte.h"
#include "audio/voisins_carte.h"
#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"
#include "wall/dessin_energie.h"

namespace Mur {

namespace {
int64_t Arrondi(int ligne, int colonne) {
    return ArrondiEntier(Tableur().Nombre(ligne, colonne));
}

// X1 belongs to the top of the picture and X2 to its bottom, since AffichePointeurs sets Y1 to 0
// and Y2 to the height. Two different values therefore draw a slanted line.
void Place(ControleTuile& ligne, float x1, float x2) {
    ligne.X1 = x1;
    ligne.X2 = x2;
    ligne.Visible = true;
}

// The play time in ms from the cue points, or from the hook when it is on.
int64_t DureeDeJeu(int ligne) {
    if (Tableur().Nombre(ligne, ColCart::Hook) == 1)
        return ArrondiEntier(Tableur().Nombre(ligne, ColCart::HookEnd) -
                             Tableur().Nombre(ligne, ColCart::HookStart));
    int64_t t = Arrondi(ligne, ColCart::Duree);
    // The end is StartNext when set, else EndPos plus FadeOut, else the whole duration. With
    // EndPos 180000, FadeOut 5000 and StartPos 10000 the result is 175000 ms; a StartNext of
    // 170000 would make it 160000.
    if (const int64_t sn = Arrondi(ligne, ColCart::StartNext); sn > 0)
        t = sn;
    else if (const int64_t e = Arrondi(ligne, ColCart::EndPos); e > 0)
        t = e + Arrondi(ligne, ColCart::FadeOut);
    if (const int64_t s = Arrondi(ligne, ColCart::StartPos); s > 0) t -= s;
    // A start point beyond the chosen end gives 0 rather than a negative time.
    return std::max<int64_t>(0, t);
}

// While FrmPitchVisible is set the ratio comes from the pipe's slider, where 25 gives 1.25;
// otherwise it comes from the cell, in millionths, where 1250000 gives the same. A pipe outside 0
// to 3 counts as a slider at 0, so a ratio of 1.
float RapportPitch(int ligne, int16_t pipe) {
    if (FrmPitchVisible) {
        const int valeur = pipe >= 0 && pipe < 4 ? SliderPitch[static_cast<size_t>(pipe)] : 0;
        const float p = static_cast<float>(valeur + 100) / 100.0f;
        // A slider at -100 would give 0, by which the play time cannot be divided.
        return p == 0 ? 1.0f : p;
    }
    if (Tableur().Nombre(ligne, ColCart::Pitch) == 0)
        Tableur().DefinitTextMatrix(ligne, ColCart::Pitch, QStringLiteral("1000000"));
    return static_cast<float>(Tableur().Nombre(ligne, ColCart::Pitch) / 1000000.0);
}
} // namespace

void AffichePointeurs(int16_t NoCartouche) {
    Procedure p(QStringLiteral("FrmMain:AffichePointeurs"));
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    TuileCartouche* t = nullptr;
    if (!p.Etape(10, [&] { t = &Tuile(NoCartouche); })) return;
    ControleTuile* lignes[] = {&t->LineStartPosBMP, &t->LineIntroBMP, &t->LineEndPosBMP,
                               &t->LineStartNextBMP};
    // Hidden before anything is read, so that a cue point since removed, or a row without
    // duration, leaves no old marker behind.
    for (ControleTuile* l : lignes)
        l->Visible = false;
    p.Etape(20, [&] {
        const int64_t d = Arrondi(ligne, ColCart::Duree);
        if (d <= 0) return;
        // Pixels per millisecond: a picture 300 wide for 200000 ms gives 0.0015. A start at 10000
        // with a fade-in of 2000 then runs from 18 at the top to 15 at the bottom.
        const float k = static_cast<float>(LargeurPixels(t->PictureBMPCartouche)) / static_cast<float>(d);
        const int64_t s = Arrondi(ligne, ColCart::StartPos), fi = Arrondi(ligne, ColCart::FadeIn);
        if (s > 0) Place(t->LineStartPosBMP, k * static_cast<float>(s + fi), k * static_cast<float>(s));
        // An intro point before the start point is never marked.
        if (Tableur().Nombre(ligne, ColCart::StartPos) <= Tableur().Nombre(ligne, ColCart::IntroPos)) {
            const int64_t i = Arrondi(ligne, ColCart::IntroPos);
            if (i > 0) Place(t->LineIntroBMP, k * static_cast<float>(i), k * static_cast<float>(i));
        }
        const int64_t e = Arrondi(ligne, ColCart::EndPos), fo = Arrondi(ligne, ColCart::FadeOut);
        if (e > 0) Place(t->LineEndPosBMP, k * static_cast<float>(e), k * static_cast<float>(e + fo));
        const int64_t sn = Arrondi(ligne, ColCart::StartNext);
        if (sn > 0) Place(t->LineStartNextBMP, k * static_cast<float>(sn), k * static_cast<float>(sn));
    });
    const float bas = static_cast<float>(HauteurPixels(t->PictureBMPCartouche));
    for (ControleTuile* l : lignes) {
        l->Y1 = 0;
        l->Y2 = bas;
    }
    SignaleTuileModifiee(NoCartouche);
}

void AfficheDureeDeJeuCartouche(int16_t NoCartouche) {
    Procedure p(QStringLiteral("FrmMain:AfficheDureeDeJeuCartouche"));
    const int ligne = TableurCartouches::Ligne(NoCartouche);
    int16_t pipe = 0;
    // Kept on 32 bits: a recording of nine hours and more still shows its time.
    int64_t secondes = 0;
    float pitch = 1;
    p.Etape(10, [&] { pipe = static_cast<int16_t>(Arrondi(ligne, ColCart::Pipe)); });
    // Rounded to seconds before the pitch and again after it: 175000 ms gives 175, which a ratio
    // of 1.25 turns into 140, shown as "2:20".
    p.Etape(20, [&] { secondes = ArrondiEntier(static_cast<double>(DureeDeJeu(ligne)) / 1000.0); });
    p.Etape(50, [&] { pitch = RapportPitch(ligne, pipe); });
    if (pitch > 0) secondes = ArrondiEntier(static_cast<double>(secondes) / static_cast<double>(pitch));
    p.Etape(70, [&] {
        AfficherChrono(Tuile(NoCartouche).LabelCartoucheChrono, static_cast<int32_t>(secondes), NoCartouche);
        SignaleTuileModifiee(NoCartouche);
    });
}

void AfficherChrono(ControleTuile& label, int32_t secondes, int16_t cartouche) {
    Procedure p(QStringLiteral("FrmMain:AfficherChrono"));
    if (secondes < 0) {
        label.Caption = QStringLiteral("0:00");
        // The cue editor's play head of the cart goes back to its start.
        if (cartouche >= 0) p.Etape(10, [&] { RAZTeteDeLectureStartForm(cartouche, -1, -1); });
        return;
    }
    // 3725 seconds give "62:05": the minutes are not carried into hours.
    label.Caption =
        QString::number(secondes / 60) + QLatin1Char(':') + N2S(secondes % 60, 2, 0, QStringLiteral("0"));
}

uint32_t CouleurArtisteTitre(const QString& codeMorceau, uint32_t defaut) {
    Procedure p(QStringLiteral("FrmMain:CouleurArtisteTitre"));
    if (ApplicationEnFermeture) return 0;
    uint32_t couleur = defaut;
    p.Etape(10, [&] {
        if (!Setup().CheckCouleurParNature.Cochee()) return;
        const QString nature = codeMorceau.left(3);
        int slot = 0;
        // The bounds are compared as text, not as numbers: "045" lies between them, while "JIN"
        // sorts after "999" and goes on to the tests below.
        if (nature >= QLatin1String("000") && nature <= QLatin1String("999"))
            slot = 31;
        else if (nature == QLatin1String("JIN"))
            slot = 32;
        else if (nature == QLatin1String("LIN"))
            slot = 33;
        else if (nature == QLatin1String("RUB"))
            slot = 34;
        else if (nature == QLatin1String("INF"))
            slot = 35;
        if (slot) couleur = static_cast<uint32_t>(Setup().TexteCouleur[static_cast<size_t>(slot)].Couleur());
    });
    return couleur;
}

} // namespace Mur
