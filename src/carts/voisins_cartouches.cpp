/*
 * Supplies the behaviour used until a subsystem installs its own object: each method reports
 * through NonRepondu, and most then do nothing or return a neutral value. GestionEtatCartouche and
 * GestionBtn go further and act on the cart itself, so its state and options still change in the
 * table. An override replaces the whole body, table writes included, and must do them itself where
 * they are still wanted.
 */
#include "carts/voisins_cartouches.h"

#include "carts/boite_code_cartouche.h"
#include "carts/import_exterieur.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"

namespace {

// The option columns of the button actions.
int ColonneOption(int16_t code) {
    // Codes 1 and 8 have no entry because GestionBtn deals with them before asking; -1 tells it
    // that the code has no option column.
    switch (code) {
    case 2:
        return ColCart::Eject;
    case 3:
        return ColCart::Auto;
    case 4:
        return ColCart::Loop;
    case 5:
        return ColCart::Hook;
    case 6:
        return ColCart::Solo;
    case 7:
        return ColCart::Link;
    case 25:
        return ColCart::Intro;
    default:
        return -1;
    }
}

// Not to be confused with code 2, which only switches the Eject option; this one empties the cart.
constexpr int16_t CodeEjecter = 8;

} // namespace

// The sample rate is left as the caller set it. With a duration of 0, TableurUpdatePtx skips its
// cut-sound comparison.
int32_t MachineCartouches::VerificationDureeSon(const QString&, int32_t&) {
    NonRepondu("MachineCartouches::VerificationDureeSon");
    return 0;
}

void MachineCartouches::GestionEtatCartouche(int indexCartouche, int16_t etat) {
    NonRepondu("MachineCartouches::GestionEtatCartouche");
    // Without this check an index of -1 would map to row 0 and overwrite the headers.
    if (indexCartouche < 0 || indexCartouche >= TableurCartouches::NombreCartouches) return;
    TableurCartouches& t = Tableur();
    const int ligne = TableurCartouches::Ligne(indexCartouche);
    // The number and its label are written together so that the two cells agree.
    t.DefinitTextMatrix(ligne, ColCart::Etat, QString::number(etat));
    t.DefinitTextMatrix(ligne, ColCart::LibEtat, LibelleEtatCartouche(etat));
}

void MachineCartouches::ArmeSansDemarrer(int) {
    NonRepondu("MachineCartouches::ArmeSansDemarrer");
}

void MachineCartouches::AnalyseMorceauInRecorder(int) {
    NonRepondu("MachineCartouches::AnalyseMorceauInRecorder");
}

void MurCartouches::AfficheNiveauCartouche(int, float, const QString&) {
    NonRepondu("MurCartouches::AfficheNiveauCartouche");
}

void MurCartouches::AfficheDureeDeJeuCartouche(int) {
    NonRepondu("MurCartouches::AfficheDureeDeJeuCartouche");
}

void MurCartouches::CouleurLabelSolo(int, int) {
    NonRepondu("MurCartouches::CouleurLabelSolo");
}

void MurCartouches::GestionBtn(int indexCartouche, int16_t code) {
    NonRepondu("MurCartouches::GestionBtn");
    TableurCartouches& t = Tableur();
    // Edit is exclusive: the mark is cleared in all cart rows before it is set on this one.
    // Pressing it again therefore leaves it set, unlike the options below.
    if (code == 1) {
        for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne)
            t.DefinitTextMatrix(ligne, ColCart::Fade, QString());
        t.DefinitTextMatrix(TableurCartouches::Ligne(indexCartouche), ColCart::Fade, QStringLiteral("1"));
        return;
    }
    if (code == CodeEjecter) {
        // Writing an empty code is what requests the eject; no table cell is written directly
        // here.
        EcritLabelCartoucheCode(indexCartouche, QString());
        return;
    }
    const int colonne = ColonneOption(code);
    // A code without an option column, such as 9, changes nothing.
    if (colonne < 0) return;
    const int ligne = TableurCartouches::Ligne(indexCartouche);
    // Switching off writes an empty text and not "0". A cell that already holds "0" reads as
    // cleared, so it becomes "1".
    t.DefinitTextMatrix(ligne, colonne, t.Drapeau(ligne, colonne) ? QString() : QStringLiteral("1"));
}

uint32_t MurCartouches::CouleurArtisteTitre(const QString&, uint32_t defaut) {
    NonRepondu("MurCartouches::CouleurArtisteTitre");
    return defaut;
}

void MurCartouches::AfficheFaceCartouche(int, const TextesFace&) {
    NonRepondu("MurCartouches::AfficheFaceCartouche");
}

void MurCartouches::AffichePointeurs(int) {
    NonRepondu("MurCartouches::AffichePointeurs");
}

void MurCartouches::AfficherSpectreSpecifique(int, bool) {
    NonRepondu("MurCartouches::AfficherSpectreSpecifique");
}

void MurCartouches::AfficheMarquesCartouche(int, bool, bool) {
    NonRepondu("MurCartouches::AfficheMarquesCartouche");
}

void MurCartouches::MarqueNoteCartouche(int, const MarqueNote&) {
    NonRepondu("MurCartouches::MarqueNoteCartouche");
}

void FenetreCartouches::ActiveFenetrePrincipale() {
    NonRepondu("FenetreCartouches::ActiveFenetrePrincipale");
}

int32_t AudioCartouches::FrequencePipe(int) {
    NonRepondu("AudioCartouches::FrequencePipe");
    return 0;
}

// 0 stands for a pipe that is not set up, so callers must accept that answer for any pipe.
int AudioCartouches::TypeSortiePipeAudio(int) {
    NonRepondu("AudioCartouches::TypeSortiePipeAudio");
    return 0;
}

void ReseauCartouches::SendUDPStatus(const QString&, int16_t) {
    NonRepondu("ReseauCartouches::SendUDPStatus");
}

void ReseauCartouches::GestionMaitreEsclave(int, const QString&, int16_t) {
    NonRepondu("ReseauCartouches::GestionMaitreEsclave");
}

void ListesCartouches::MAJLigneListeMorceaux(const QString&, const QString&, const QString&) {
    NonRepondu("ListesCartouches::MAJLigneListeMorceaux");
}

// The empty code reads as a recorder holding no song.
QString EnregistreurCartouches::CodeMorceauEnregistreur() {
    NonRepondu("EnregistreurCartouches::CodeMorceauEnregistreur");
    return {};
}

void EnregistreurCartouches::AfficheChronoEnregistreur(const QString&) {
    NonRepondu("EnregistreurCartouches::AfficheChronoEnregistreur");
}

void EnregistreurCartouches::AfficheTitreEnregistreur(const QString&) {
    NonRepondu("EnregistreurCartouches::AfficheTitreEnregistreur");
}

// titre and artiste keep whatever the caller put in them, so the result must be tested before they
// are used.
bool ConversionCartouches::GetID3v1(const QString&, QString&, QString&) {
    NonRepondu("ConversionCartouches::GetID3v1");
    return false;
}

bool ConversionCartouches::GetWMATags(const QString&, QString&, QString&) {
    NonRepondu("ConversionCartouches::GetWMATags");
    return false;
}

// source comes back unchanged and still names the outside file; there is no return value to tell
// that nothing was converted.
void ConversionCartouches::ConvertSonInit(int, int, QString&) {
    NonRepondu("ConversionCartouches::ConvertSonInit");
}
