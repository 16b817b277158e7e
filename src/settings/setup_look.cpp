// The look page: colour slots, notepad style, font sizes and menu tabs, in the main settings file.

#include "foundation/ecriture_differee.h"
#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "platform/ole/colour.h"
#include "settings/setup.h"
#include "settings/valeurs_setup.h"
#include "settings/voisins_setup.h"

namespace {

const QString kCouleur = QStringLiteral("Couleur");
const QString kPolice = QStringLiteral("Police");
const QString kOnglet = QStringLiteral("Onglet");

struct Slot {
    int16_t numero;
    const char* cle;
    int32_t defaut; // -1: DefaultColor of the slot
};

// In the load's order: the song-list slots, then the panels' and cart slots.
const Slot kSlotsListes[] = {{100, "Selection_Texte", -1}, {101, "Selection_Fond", -1},
                             {102, "TV_Texte", -1},        {103, "TV_Titre_Mus", -1},
                             {104, "TV_Titre_Jin", -1},    {105, "TV_Titre_Rub", -1},
                             {106, "TV_Titre_Inf", -1},    {107, "TV_Fond", -1}};
const Slot kSlotsPanneaux[] = {{12, "Cart_Recorder_Fond", 13082737},
                               {13, "Cart_Recorder_Titre", 11829830},
                               {14, "Cart_Recorder_Texte", 0},
                               {19, "IdCart", 0},
                               {20, "Lien", 0},
                               {21, "LienActif", 65535},
                               {24, "Cart_Planning_Texte", 255},
                               {25, "Spectre_General", 16748574}};
const Slot kSlotsNatures[] = {{31, "Nature_Mus", 0},           {32, "Nature_Jin", 0},
                              {33, "Nature_Lin", 0},           {34, "Nature_Rub", 0},
                              {35, "Nature_Inf", 0},           {37, "Flux_Web_Fond", 5994870},
                              {38, "Flux_Web_Titre", 4347733}, {39, "Flux_Web_Texte", 0}};
// The save writes the song-list slots in this order.
const int16_t kOrdreSauvegardeListes[] = {107, 102, 103, 104, 105, 106, 100, 101};

const char* const kBlocNote[] = {"BlocNote_Italique", "BlocNote_Souligne"};

const Slot& SlotListe(int16_t numero) {
    for (const Slot& s : kSlotsListes)
        if (s.numero == numero) return s;
    throw ErreurVB(NumErreur::IndiceHorsLimites);
}

} // namespace

int32_t FrmSetup::DefaultColor(int16_t slot) {
    switch (slot) {
    case 100:
        return 16777215;
    case 102:
        return 196610;
    case 103:
        return 7504122;
    case 104:
        return 34252;
    case 105:
        return 11829830;
    case 106:
        return 4694913;
    case 107:
        return 11726847;
    default:
        return 0;
    }
}

void FrmSetup::InitSettingsLook() {
    Procedure p(QStringLiteral("FrmSetup:InitSettingsLook"));
    const QString fichier = NomFichierSettings();
    auto chargeSlots = [&](const auto& table) {
        for (const Slot& s : table)
            p.Etape(10, [&] {
                const int32_t defaut = s.defaut < 0 ? DefaultColor(s.numero) : s.defaut;
                TexteCouleur[s.numero].DefinitCouleur(
                    Entier32(LectureIni(fichier, kCouleur, s.cle, QString::number(defaut))));
            });
    };
    chargeSlots(kSlotsListes);
    chargeSlots(kSlotsPanneaux);
    for (int i = 0; i < 2; ++i)
        p.Etape(30, [&] {
            CheckBlocNote[i].DefinitValeur(Entier16(LectureIni(fichier, kCouleur, kBlocNote[i], "1")));
        });
    p.Etape(31, [&] {
        CheckCouleurParNature.DefinitValeur(Entier16(LectureIni(fichier, kCouleur, "Nature_Use", "0")));
    });
    chargeSlots(kSlotsNatures);
    p.Etape(50, [&] {
        ComboTaillePolice.DefinitListIndex(Entier16(LectureIni(fichier, kPolice, "Taille", "0")));
    });
    p.Etape(51, [&] {
        ComboTaillePoliceID.DefinitListIndex(Entier16(LectureIni(fichier, kPolice, "TailleID", "5")));
    });
    const char* onglets[] = {"0", "0", "1", "1"};
    for (int i = 0; i < 4; ++i)
        p.Etape(60, [&] {
            CheckOngletsMenu[i].DefinitValeur(
                Entier16(LectureIni(fichier, kOnglet, QString::number(i), onglets[i])));
        });
}

// Writes the whole look. The flag stays set when a value did not reach the disk, so that the next save
// and the question at the end still offer it.
bool FrmSetup::SaveSettingsLook() {
    Procedure p(QStringLiteral("FrmSetup:SaveSettingsLook"));
    const QString fichier = NomFichierSettings();
    EcrituresAttendues attente(fichier);
    bool ecrit = true;
    auto ecrit_ = [&](const QString& section, const QString& cle, int32_t valeur) {
        if (!p.Etape(10,
                     [&] { ecrit = EcritureIni(fichier, section, cle, QString::number(valeur)) && ecrit; }))
            ecrit = false;
    };
    for (int16_t n : kOrdreSauvegardeListes)
        ecrit_(kCouleur, SlotListe(n).cle, TexteCouleur[n].Couleur());
    for (const Slot& s : kSlotsPanneaux)
        ecrit_(kCouleur, s.cle, TexteCouleur[s.numero].Couleur());
    for (int i = 0; i < 2; ++i)
        ecrit_(kCouleur, kBlocNote[i], CheckBlocNote[i].Valeur());
    ecrit_(kCouleur, QStringLiteral("Nature_Use"), CheckCouleurParNature.Valeur());
    for (const Slot& s : kSlotsNatures)
        ecrit_(kCouleur, s.cle, TexteCouleur[s.numero].Couleur());
    ecrit_(kPolice, QStringLiteral("Taille"), ComboTaillePolice.ListIndex());
    ecrit_(kPolice, QStringLiteral("TailleID"), ComboTaillePoliceID.ListIndex());
    for (int i = 0; i < 4; ++i)
        ecrit_(kOnglet, QString::number(i), CheckOngletsMenu[i].Valeur());
    // A change made while the save waits for the disk raises the flag again.
    LookModifie = false;
    ecrit = attente.Attend() && ecrit;
    if (!ecrit) {
        LookModifie = true;
        TraceLog(-1, -1, -1, QStringLiteral("Err: SaveSettingsLook: the look could not be saved whole"), true,
                 true);
    }
    return ecrit;
}

// The colour picker starts on the slot's colour. The slot takes what the picker hands back whatever
// the answer: the chosen colour, or the starting one as plain RGB when the operator gave up.
void FrmSetup::BtnCouleur_Click(int slot) {
    Procedure p(QStringLiteral("FrmSetup:BtnCouleur_Click"));
    int32_t depart = 0;
    p.Etape(10, [&] { depart = TexteCouleur.at(slot).Couleur(); });
    std::optional<int32_t> choisie;
    p.Etape(20, [&] { choisie = Voisin<SelecteurCouleur>().ChoisitCouleur(Fenetre, CouleurRGB(depart)); });
    p.Etape(40, [&] { TexteCouleur.at(slot).DefinitCouleur(choisie ? *choisie : CouleurRGB(depart)); });
    MarqueLookModifie();
}

void FrmSetup::CommandRAZCouleurs_Click() {
    Procedure p(QStringLiteral("FrmSetup:CommandRAZCouleurs_Click"));
    auto defauts = [&](const auto& table) {
        for (const Slot& s : table)
            p.Etape(10, [&] {
                TexteCouleur[s.numero].DefinitCouleur(s.defaut < 0 ? DefaultColor(s.numero) : s.defaut);
            });
    };
    defauts(kSlotsListes);
    defauts(kSlotsPanneaux);
    for (int i = 0; i < 2; ++i)
        p.Etape(30, [&] { CheckBlocNote[i].DefinitValeur(1); });
    defauts(kSlotsNatures);
    p.Etape(50, [&] { ComboTaillePolice.DefinitListIndex(0); });
    p.Etape(51, [&] { ComboTaillePoliceID.DefinitListIndex(5); });
    MarqueLookModifie();
}

// A colour as plain RGB: -1 (no colour) is black, any other value goes through the one colour
// translation.
int32_t CouleurRGB(int32_t couleur) {
    if (couleur == -1) return 0;
    return static_cast<int32_t>(ole::OleTranslateColor(static_cast<uint32_t>(couleur)).value_or(0));
}
