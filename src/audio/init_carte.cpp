// The card's set-up at start and the procedures of one pipe that the re-initialisation reuses.

#include "audio/init_carte.h"

#include "audio/allocation_carte.h"
#include "audio/carte_etat.h"
#include "audio/curseurs_niveaux.h"
#include "audio/erreurs_carte.h"
#include "audio/horloges_carte.h"
#include "audio/niveaux_carte.h"
#include "audio/outils_carte.h"
#include "audio/pipes_carte.h"
#include "foundation/boites_messages.h"
#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/cles_setup.h"
#include "settings/setup.h"
#include "settings/valeurs_setup.h"

namespace {

// Brings the card's pipes into service from the stored settings: levels are loaded, the setup
// window's boxes and lists are filled, then the pipes are allocated and adjusted, and the outputs
// are started on an initialisation sound. The order matters, because the pipe procedures read the
// digital box, clock and format back from the window's controls, not from the file. Without the
// card, the digital controls are disabled and the set-up ends early. The work is cut into numbered
// steps run through Procedure, and a return inside a step's lambda leaves that step only.
const QString kNom = QStringLiteral("FrmSetup:InitGeneralZEDOvuda");
// A position in the clock list, not a clock value; ClockTypeFromIndex turns position 4 into 4,
// CLOCK_NO.
constexpr int kPositionSansHorloge = 4;

QString Lit(const QString& section, const QString& cle, const QString& defaut) {
    return LectureIni(NomFichierSettings(), section, cle, defaut);
}

QString DeuxChiffres(int n) {
    return N2S(n, 2, 0, QStringLiteral("0"));
}

// A stored position the list refuses is reported; the list then keeps no choice, which the next step
// turns into the default.
void PlaceListe(Procedure& p, int etape, ControleCombo& liste, const QString& valeur, int defaut) {
    p.Etape(etape, [&] { liste.DefinitListIndex(Entier16(valeur)); });
    // A negative default leaves a refused list without a choice. A call with a default uses two
    // step numbers, 32 then 33, so the caller must go on at 34; a call without one uses a single
    // number.
    if (defaut >= 0)
        p.Etape(etape + 1, [&] {
            if (liste.ListIndex() == -1) liste.DefinitListIndex(defaut);
        });
}

void EntreeNumerique(Procedure& p, FrmSetup& s) {
    const QString section = QStringLiteral("DigitalIn");
    const QString n = DeuxChiffres(0);
    p.Etape(30, [&] { s.CheckNumeriqueIn.DefinitValeur(Entier16(Lit(section, "Active_" + n, "0"))); });
    p.Etape(31, [&] { Remplit(s.ComboDigitalInputSource, ListeSourcesNumeriques()); });
    PlaceListe(p, 32, s.ComboDigitalInputSource, Lit(section, "Value_" + n, "0"), 0);
    // The list is filled before its position is placed, since only an existing entry can be
    // chosen.
    p.Etape(34, [&] { Remplit(s.ComboEntreeeNumeriqueClock, ListeHorlogesCarte()); });
    PlaceListe(p, 35, s.ComboEntreeeNumeriqueClock, Lit(section, "Clock_" + n, "4"), kPositionSansHorloge);
    PlaceListe(p, 37, s.ComboClockNoBoardIn, Lit(section, "NoBoard_" + n, "0"), -1);
    PlaceListe(p, 38, s.ComboClockUERIn, Lit(section, "NoInput_" + n, "1"), -1);
}

void SortiesNumeriques(Procedure& p, FrmSetup& s) {
    const QString section = QStringLiteral("DigitalOut");
    for (int i = 0; i < 4; ++i) {
        // Output keys carry the bare pipe number, Clock_2 for pipe 2, whereas the input keys pass
        // through DeuxChiffres. Changing either form would lose the values already stored.
        const QString n = QString::number(i);
        p.Etape(50,
                [&] { s.CheckSortieNumerique[i].DefinitValeur(Entier16(Lit(section, "Active_" + n, "0"))); });
        PlaceListe(p, 51, s.ComboSortieNumeriqueFormat[i], Lit(section, "Format_" + n, "0"), 0);
        // The starting point for the comparison in PipeOutSetClock: until a reading replaces it, a
        // request for 48000 counts as already met and sends nothing, while one for 4 is sent.
        PCXPipeOut[size_t(i)].Frequency = 48000;
    }
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i);
        p.Etape(55, [&] { Remplit(s.ComboSortieNumeriqueClock[i], ListeHorlogesCarte()); });
        PlaceListe(p, 56, s.ComboSortieNumeriqueClock[i], Lit(section, "Clock_" + n, "4"),
                   kPositionSansHorloge);
        PlaceListe(p, 58, s.ComboClockNoBoardOut[i], Lit(section, "NoBoard_" + n, "0"), -1);
        PlaceListe(p, 59, s.ComboClockUEROut[i], Lit(section, "NoInput_" + n, "1"), -1);
    }
}

// Handles one side per call, the input when entree is true and the four outputs otherwise, because
// the two sides belong to different steps of the set-up.
void SansCarte(FrmSetup& s, bool entree) {
    if (entree) {
        for (Controle* c : std::initializer_list<Controle*>{&s.CheckNumeriqueIn, &s.ComboDigitalInputSource,
                                                            &s.ComboEntreeeNumeriqueClock,
                                                            &s.ComboClockNoBoardIn, &s.ComboClockUERIn})
            c->DefinitActive(false);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        s.CheckSortieNumerique[i].DefinitActive(false);
        s.ComboSortieNumeriqueFormat[i].DefinitActive(false);
    }
    for (int i = 0; i < 4; ++i) {
        s.ComboSortieNumeriqueClock[i].DefinitActive(false);
        s.ComboClockNoBoardOut[i].DefinitActive(false);
        s.ComboClockUEROut[i].DefinitActive(false);
    }
}

// A card pipe's slider shows the level the pipe plays at, which the card's limits hold, even where the
// slider cannot reach it.
void PlaceCurseurCarte(ControleCurseur& curseur, const std::array<float, 4>& niveaux, bool numerique) {
    // The left channel stands for both, as LitNiveauxReglages writes the same level to left and
    // right.
    PlaceCurseurDansSaPlage(
        curseur, NiveauBorneCarte(niveaux[numerique ? NumeriqueGauche : AnalogiqueGauche], numerique));
}

// The output pipes over the card's stereo outputs (mono 1, 3, 5, 7 within the count); a pipe on
// another back-end keeps its number.
void PipesDeSortie(Procedure& p) {
    int16_t pipe = 0;
    // Two mono outputs make one pipe: with 4 of them, mono takes 1 and 3, and pipes 0 and 1 are
    // set up. The limit of 7 keeps pipe within 0 to 3.
    for (int mono = 1; mono <= Carte.NbMonoOutput && mono <= 7; mono += 2, ++pipe) {
        const QString nature =
            Lit(QStringLiteral("General_Out"), QStringLiteral("Pipe_%1_Nature").arg(pipe), QString());
        p.Etape(80, [&] {
            // An absent setting counts as the card; a stored one must be 2. The return leaves the
            // step and not the loop, so the next pipe still gets its own number.
            if (!nature.isEmpty() && Val(nature) != 2) return;
            InitGeneralZEDOvudaPipeOut(pipe);
            // The flag is read after the allocation just attempted, so a pipe that was not
            // obtained is not played on.
            if (PCXPipeOut[size_t(pipe)].PipeAlloue) InitGeneralZEDOvudaPipeOutSoundInit(pipe);
        });
    }
}

} // namespace

// One stored value serves both channels: an Analog of 3 puts 3 in the left and right analog
// levels. A missing key reads as 0.
void LitNiveauxReglages(std::array<float, 4>& niveaux, const QString& section) {
    const float numerique = float(Val(Lit(section, QStringLiteral("Digital"), QStringLiteral("0"))));
    const float analogique = float(Val(Lit(section, QStringLiteral("Analog"), QStringLiteral("0"))));
    niveaux[NumeriqueGauche] = niveaux[NumeriqueDroite] = numerique;
    niveaux[AnalogiqueGauche] = niveaux[AnalogiqueDroite] = analogique;
}

// DossierApplication must already end with a separator, as none is added here.
QString CheminSonInit() {
    return DossierApplication + QStringLiteral("ZQ3_Init") + QStringLiteral(".s48");
}

QStringList ListeHorlogesCarte() {
    return cles_setup::HorlogesCarte;
}

QStringList ListeSourcesNumeriques() {
    return cles_setup::SourcesNumeriques;
}

// Two mono channels per card: numbers 1, 2, 3 and 4 give first channels 1, 3, 5 and 7. Any other
// number, including the settings' default 0, gives 0.
int16_t InitGeneralZEDOvudaDetermineCanal(int16_t NoCarte) {
    return NoCarte >= 1 && NoCarte <= 4 ? int16_t(2 * NoCarte - 1) : int16_t(0);
}

void InitGeneralZEDOvuda() {
    Procedure p(kNom);
    FrmSetup& s = Setup();
    p.Etape(10, [&] { InitTools(); });
    // Read after InitTools and kept, so the input and output halves below take the same branch.
    const bool pret = ZEDOvudaDisponible;
    // Levels are loaded with or without the card, unlike the lists. The pipe procedures later
    // place their sliders from these arrays, so this must come before them.
    p.Etape(20,
            [&] { LitNiveauxReglages(NiveauxPipe[0].Entree, QStringLiteral("LevelIn_") + DeuxChiffres(0)); });
    if (pret)
        EntreeNumerique(p, s);
    else
        p.Etape(39, [&] { SansCarte(s, true); });
    for (int i = 0; i < 4; ++i)
        p.Etape(40, [&] {
            LitNiveauxReglages(NiveauxPipe[size_t(i)].Sortie, QStringLiteral("LevelOut_") + DeuxChiffres(i));
        });
    if (!pret) {
        p.Etape(60, [&] { SansCarte(s, false); });
        p.Etape(100, [&] {
            for (ControleCase& c : s.CheckUsePCCodec)
                c.DefinitActive(false);
        });
        return;
    }
    SortiesNumeriques(p, s);
    p.Etape(70, [&] {
        // Unlike the outputs, an absent Nature reads as 0 here and keeps the record pipe off the
        // card.
        if (Val(Lit(QStringLiteral("In"), QStringLiteral("Nature"), QStringLiteral("0"))) == 2 &&
            Carte.NbMonoInput >= 1)
            InitGeneralZEDOvudaPipeIn(0);
    });
    // Stays false if the check itself fails, which then ends like a missing file.
    bool present = false;
    p.Etape(75, [&] { present = File_Exist(CheminSonInit(), kNom); });
    // Without the initialisation sound no output pipe is allocated here and the user gets the
    // message below; the record pipe, set up before this test, is not affected.
    if (present) {
        PipesDeSortie(p);
        return;
    }
    p.Etape(90, [&] {
        FeuillesPremierPlan(-1);
        MessageBoiteSimple(QStringLiteral("Fichier '") + CheminSonInit() + QStringLiteral("' non trouvé"),
                           BoutonsMsg::Critique, TitreFenetrePrincipale());
        FeuillesPremierPlan(0);
    });
}

// Needs the digital box already loaded by EntreeNumerique, since it decides which levels are sent.
// The digital input itself is not switched on here.
void InitGeneralZEDOvudaPipeIn(int16_t NoPipe) {
    Procedure p(QStringLiteral("FrmSetup:InitGeneralZEDOvudaPipeIn"));
    if (!ZEDOvudaDisponible) return;
    FrmSetup& s = Setup();
    const QString force =
        Lit(QStringLiteral("ZEDOvuda_Recorder_") + DeuxChiffres(NoPipe), QStringLiteral("ForcerCarte"), "0");
    PlaceListe(p, 10, s.ComboForcerCarteIn, force, 0);
    // The channel comes from the stored text and not from the list just placed: a stored 3 gives
    // channel 5, and a number outside 1 to 4 gives 0.
    p.Etape(20, [&] { AllocatePipeIn(NoPipe, InitGeneralZEDOvudaDetermineCanal(Entier16(force))); });
    const bool numerique = s.CheckNumeriqueIn.Valeur() == 1;
    // With the box unticked, the levels are sent before the sliders are placed and again
    // afterwards; with it ticked, only afterwards.
    p.Etape(30, [&] {
        if (!numerique) {
            ZEDOvudaPipeSetLevelIn(NoPipe, 1);
            ZEDOvudaPipeSetLevelIn(NoPipe, 0);
        }
    });
    const auto& niveaux = NiveauxPipe[size_t(NoPipe)].Entree;
    p.Etape(40, [&] { PlaceCurseurCarte(s.SliderDigitalLevelIn, niveaux, true); });
    p.Etape(41, [&] { PlaceCurseurCarte(s.SliderAnalogLevelIn, niveaux, false); });
    p.Etape(50, [&] {
        ZEDOvudaPipeSetLevelIn(NoPipe, 1);
        if (!numerique) ZEDOvudaPipeSetLevelIn(NoPipe, 0);
    });
}

// Follows the same course as the record pipe, with a clock and a format added for a digital
// output. The allocation comes first because the clock call uses the handle kept in the pipe's
// record.
void InitGeneralZEDOvudaPipeOut(int16_t NoPipe) {
    Procedure p(QStringLiteral("FrmSetup:InitGeneralZEDOvudaPipeOut"));
    if (!ZEDOvudaDisponible || NoPipe < 0 || NoPipe > 3) return;
    FrmSetup& s = Setup();
    const size_t i = size_t(NoPipe);
    const QString force =
        Lit(QStringLiteral("ZEDOvuda_Player_") + DeuxChiffres(NoPipe), QStringLiteral("ForcerCarte"), "0");
    PlaceListe(p, 10, s.ComboForcerCarteOut[i], force, 0);
    p.Etape(20, [&] { AllocatePipeOut(NoPipe, InitGeneralZEDOvudaDetermineCanal(Entier16(force))); });
    const bool numerique = s.CheckSortieNumerique[i].Valeur() == 1;
    p.Etape(30, [&] {
        // An analog output keeps the clock it has. The board and input lists have no default, so
        // without a choice they pass -1.
        if (numerique)
            PipeOutSetClock(NoPipe, ClockTypeFromIndex(int16_t(s.ComboSortieNumeriqueClock[i].ListIndex())),
                            -1, s.ComboClockNoBoardOut[i].ListIndex(),
                            int16_t(s.ComboClockUEROut[i].ListIndex()));
    });
    const auto& niveaux = NiveauxPipe[i].Sortie;
    p.Etape(40, [&] { PlaceCurseurCarte(s.SliderDigitalLevelOut[i], niveaux, true); });
    p.Etape(41, [&] { PlaceCurseurCarte(s.SliderAnalogLevelOut[i], niveaux, false); });
    p.Etape(50, [&] {
        ZEDOvudaPipeSetLevelOut(NoPipe, 1);
        if (!numerique) {
            ZEDOvudaPipeSetLevelOut(NoPipe, 0);
            return;
        }
        // Positions 0 and 1 of the list become formats 1 and 2. With no choice (-1), no format is
        // sent.
        const int format = s.ComboSortieNumeriqueFormat[i].ListIndex();
        if (format == 0 || format == 1) PipeDefineDigitalOutput(NoPipe, int16_t(format + 1));
    });
}

// Gives the initialisation sound to the pipe's first stream, then starts the pipe. PipeAlloue is
// not tested here, so the caller must check it first, as PipesDeSortie does.
void InitGeneralZEDOvudaPipeOutSoundInit(int16_t NoPipe) {
    const QString nom = QStringLiteral("FrmSetup:InitGeneralZEDOvudaPipeOutSoundInit");
    Procedure p(nom);
    if (!ZEDOvudaDisponible || !HandleZEDOvuda || NoPipe < 0 || NoPipe > 3) return;
    const PCXPipeOutRecord& pipe = PCXPipeOut[size_t(NoPipe)];
    p.Etape(10, [&] {
        RetourTOOL = HandleZEDOvuda->TOOLPlayFile(pipe.PipeHandle, pipe.StreamHwnd[0],
                                                  CheminNatif(CheminSonInit()).value_or(QString()), 0, 0, 0,
                                                  0, 10, 0, 0, 0, 0, 0, 0, 0.0f, 0);
    });
    // A pipe whose sound was refused is logged and never started.
    if (RetourTOOL == 0) {
        GestionErreurZEDOvuda(NoPipe, nom, QStringLiteral("TOOLPlayFile"));
        return;
    }
    // RetourTOOL is overwritten here, so the test that follows concerns the start alone.
    p.Etape(30, [&] { RetourTOOL = HandleZEDOvuda->TOOLPipeStart(pipe.PipeHandle, 0); });
    if (RetourTOOL != 0)
        TraceLog(-1, NoPipe, 0, QStringLiteral("Pipe Playback initialization"), false, true);
    else
        GestionErreurZEDOvuda(NoPipe, nom, QStringLiteral("TOOLPipeStart |OUT"));
}
