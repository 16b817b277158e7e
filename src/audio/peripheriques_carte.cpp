// A pipe (or the record input) set on the card: its device list, the saved choice within it, the
// back-end kind and the card-only controls.

#include "audio/peripheriques_carte.h"

#include "audio/carte_etat.h"
#include "audio/entree_carte.h"
#include "audio/libelles_carte.h"
#include "audio/pipes_carte.h"
#include "audio/tables_players.h"
#include "foundation/boites_messages.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "settings/setup.h"
#include "settings/tables_setup.h"
#include "settings/valeurs_setup.h"

#include <algorithm>

namespace {

// The two FeuillesPremierPlan calls form a pair around the box, -1 before and 0 after; a return
// added between them would leave the first without its counterpart.
void AucuneCarte(const QString& texte) {
    FeuillesPremierPlan(-1);
    MessageBoiteSimple(texte, BoutonsMsg::Critique, TitreFenetrePrincipale());
    FeuillesPremierPlan(0);
}

// A stored position is brought into the list, never refused.
int DansLaListe(int position, int nombre) {
    // In a list of 3, position 5 becomes 2 and -1 becomes 0. The inner max keeps the upper bound
    // at 0 for an empty list, since std::clamp is undefined when its bounds are reversed.
    return std::clamp(position, 0, std::max(0, nombre - 1));
}

} // namespace

QStringList EntreesPeripheriquesCarte(bool entrees) {
    QStringList liste;
    const int nombre = entrees ? Carte.NbMonoInput : Carte.NbMonoOutput;
    // Audios are numbered from 1 and a pair is named by its odd one, so list position k stands for
    // audio 2k + 1. A count of 3 gives two entries, and the limit of 7 gives four at most.
    for (int audio = 1; audio <= nombre && audio <= 7; audio += 2) {
        const BoardInfo& b = entrees ? Carte.BoardInfoIn[size_t(audio)] : Carte.BoardInfoOut[size_t(audio)];
        liste << LibBoardType(b.BoardType);
    }
    return liste;
}

void InitZEDOvudaOut(int16_t NoPipe) {
    Procedure p(QStringLiteral("FrmSetup:InitZEDOvudaOut"));
    if (!ZEDOvudaDisponible || NoPipe < 0 || NoPipe > 3) return;
    FrmSetup& s = Setup();
    const size_t i = size_t(NoPipe);
    // When the pipe's nature list is inactive, the card controls are disabled and the pipe's
    // back-end kind and stored position stay untouched.
    if (!s.ComboNatureTranche[i].Active()) {
        GestionCartesPCXOut(NoPipe, false);
        return;
    }
    // The list is filled before the saved position is read, because the clamp below needs its item
    // count.
    p.Etape(30, [&] { Remplit(s.ComboPeripherique[i], EntreesPeripheriquesCarte(false)); });
    if (s.ComboPeripherique[i].NbItems() > 0) {
        // Kind 2 is a card pipe. It is set only when the list has an entry, so an empty list
        // leaves the pipe on the back-end it had.
        TypeSortiePipe[i] = 2;
        p.Etape(40, [&] {
            // Each pipe has its own section; a missing Device key reads as "0", the first entry.
            const QString section =
                QStringLiteral("ZEDOvuda_Player_") + N2S(NoPipe, 2, 0, QStringLiteral("0"));
            PeripheriquePCXOut[i] =
                int16_t(DansLaListe(Entier16(LectureIni(NomFichierSettings(), section,
                                                        QStringLiteral("Device"), QStringLiteral("0"))),
                                    s.ComboPeripherique[i].NbItems()));
            s.ComboPeripherique[i].DefinitListIndex(PeripheriquePCXOut[i]);
        });
    } else {
        p.Etape(50, [&] { AucuneCarte(QStringLiteral("Aucune carte PCX trouvée |OUT")); });
    }
    GestionCartesPCXOut(NoPipe, true);
}

void InitZEDOvudaIn() {
    Procedure p(QStringLiteral("FrmSetup:InitZEDOvudaIn"));
    if (!ZEDOvudaDisponible) return;
    FrmSetup& s = Setup();
    // A card without inputs is handled quietly here. The message further down is thus for a card
    // that counts inputs while the machine's list comes back empty.
    if (Carte.NbMonoInput <= 0 || !s.ComboNatureIn.Active()) {
        GestionCartesPCXIn(false);
        return;
    }
    QStringList entrees;
    p.Etape(30, [&] {
        // The list is kept outside this step because the next one searches it for the saved input
        // name, and its positions must match those of the combo.
        entrees = EntreesMachineCarte();
        Remplit(s.ComboPeripheriqueIn, entrees);
    });
    if (s.ComboPeripheriqueIn.NbItems() > 0) {
        TypeEntreeRecorder[0] = 2;
        p.Etape(40, [&] {
            // By the input's saved name wherever the list has it now.
            PCXRecorder[0] =
                int16_t(DansLaListe(PositionEntreeNommee(SectionEntreeCarte, entrees, PCXRecorder[0]),
                                    s.ComboPeripheriqueIn.NbItems()));
            s.ComboPeripheriqueIn.DefinitListIndex(PCXRecorder[0]);
        });
    } else {
        p.Etape(50, [&] { AucuneCarte(QStringLiteral("Aucune carte PCX trouvée |IN")); });
    }
    s.CommandReInitPipeIn.DefinitActive(true);
    GestionCartesPCXIn(true);
}

// The nature and device lists are left out on purpose of this group: they are not switched here,
// so disabling the card controls does not lock the choice of back-end or device.
void GestionCartesPCXOut(int16_t NoPipe, bool actif) {
    if (NoPipe < 0 || NoPipe > 3) return;
    FrmSetup& s = Setup();
    const size_t i = size_t(NoPipe);
    for (Controle* c : std::initializer_list<Controle*>{
             &s.SliderDigitalLevelOut[i], &s.CheckSortieNumerique[i], &s.ComboClockNoBoardOut[i],
             &s.ComboClockUEROut[i], &s.ComboSortieNumeriqueClock[i], &s.ComboSortieNumeriqueFormat[i],
             &s.ComboForcerCarteOut[i]})
        c->DefinitActive(actif);
}

void GestionCartesPCXIn(bool actif) {
    FrmSetup& s = Setup();
    for (Controle* c : std::initializer_list<Controle*>{
             &s.SliderDigitalLevelIn, &s.CheckNumeriqueIn, &s.ComboClockNoBoardIn, &s.ComboClockUERIn,
             &s.ComboEntreeeNumeriqueClock, &s.ComboDigitalInputSource, &s.ComboForcerCarteIn,
             &s.CommandReInitPipeIn})
        c->DefinitActive(actif);
}
