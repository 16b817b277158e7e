/*
 * Converts a sound to Layer II through an automation converter object and moves what it produced
 * onto the wanted target. ConvertSonV09 writes the codec values to the registry before the
 * converter object is made, then runs the automation calls as numbered steps, so that a lost
 * server stops the later ones. It hands the produced path back through cible, and
 * DeplaceProduitConverti can then take that path as its source. The move judges its result mainly
 * by looking for the files on disk after each operation.
 */
#include "conversion/conversion_automation.h"

#include "conversion/automation.h"
#include "foundation/boites_messages.h"
#include "foundation/catalogue_messages.h"
#include "foundation/dossiers.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "foundation/registre.h"
#include "foundation/textes.h"
#include "settings/setup.h"

#include <QWidget>
#include <memory>

namespace {

void Ligne(const QString& texte, bool versIncidents = false) {
    TraceLog(-1, -1, -1, texte, versIncidents, true);
}

void Encadre(const QString& texte) {
    TraceLogEncadre(-1, -1, -1, texte, QStringLiteral("="), false);
}

} // namespace

// True also means the failure has already been told here, by a message box or by a report.
// EtapesAutomation relies on this: it reports an error itself only on false, so a new case
// returning true must tell the user too.
bool TraiteErreurAutomation(int32_t numero, const QString& description, const QString& procedure) {
    if (numero == ErreurAutomationCode::Deconnecte || numero == ErreurAutomationCode::ModuleIntrouvable) {
        const int n = numero == ErreurAutomationCode::Deconnecte ? 25 : 28;
        MessageBoite(TexteMessageNumero(QStringLiteral("Grabber"), n), 0, QString());
        return true;
    }
    if (numero == ErreurAutomationCode::AccesChemin) {
        Procedure(procedure, Procedure::Trace::Aucune).Signale(0, numero, description);
        return true;
    }
    return false;
}

bool DeplaceProduitConverti(const QString& produit, const QString& cible, const QString& etiquette,
                            bool signaleCopie) {
    Ligne(QStringLiteral("Convert: Created temp file: ") + produit);
    if (!File_Exist(produit)) {
        Encadre(QStringLiteral("Err: Convert: Unable to find temp file: ") + produit);
        return false;
    }
    // The old target goes first, so that a file found there after the copy can only come from that
    // copy.
    if (File_Exist(cible)) {
        Ligne(QStringLiteral("Delete (E): ") + cible);
        File_Delete(cible);
        if (File_Exist(cible)) {
            Encadre(QStringLiteral("Err: Convert: Unable to delete target file: ") + cible);
            return false;
        }
    }
    Ligne(QStringLiteral("File_Copy: ") + produit + QStringLiteral(" >> ") + cible + etiquette);
    // With signaleCopie false a refused copy is not reported at this point; the check of the
    // target just below decides instead.
    if (!File_Copy(produit, cible) && signaleCopie) {
        Ligne(QStringLiteral("Err: Unable to copy file: ") + produit + QStringLiteral(" to file: ") + cible);
        return false;
    }
    if (!File_Exist(cible)) {
        Ligne(QStringLiteral("Convert: No target file found: ") + cible);
        return false;
    }
    // The produced file is removed only once the target has been seen. If it cannot be removed the
    // answer is false, although the target is already in place.
    File_Delete(produit);
    if (File_Exist(produit)) {
        Encadre(QStringLiteral("Err: Convert: Unable to delete temp file: ") + produit);
        return false;
    }
    Ligne(QStringLiteral("End convert for ") + cible);
    return true;
}

bool EcritCodecsMp2(int32_t debit, int32_t frequence) {
    const auto ecrit = [](const QString& nom, const QString& valeur, uint32_t type) {
        return Reg_SetValue(RacineUtilisateur, CleCodecsAutomation, nom, valeur, type) == 0;
    };
    // The first value doubles as the test of the key: if it cannot be written the other three are
    // not tried. Their own results are not looked at, so true vouches for this value only.
    if (!ecrit(QStringLiteral("dMCLastCodec"), QStringLiteral("Mp2"), 1)) return false;
    ecrit(QStringLiteral("DMCMP2BitRate"), QString::number(debit), 4);
    ecrit(QStringLiteral("DMCMP2Channels"), QStringLiteral("0"), 4);
    ecrit(QStringLiteral("DMCMP2Freq"), QString::number(frequence), 4);
    return true;
}

void RendFocusApresConversion(bool parSetup) {
    const auto montre = [](const QWidget* w) { return w && w->isVisible(); };
    // A visible settings window ends the search even when minimised, so the main window is not
    // brought forward in its stead.
    if (QWidget* setup = Setup().Fenetre; parSetup && montre(setup)) {
        if (!setup->isMinimized()) setup->activateWindow();
        return;
    }
    QWidget* principale = FenetrePrincipale();
    if (montre(principale) && !principale->isMinimized()) principale->activateWindow();
}

std::unique_ptr<ConvertisseurAutomation> PrepareConvertisseur(const QString& dossier, const QString& source) {
    auto convertisseur = FabriqueAutomationCourante().CreeConvertisseur();
    convertisseur->VolumeNormalize(false);
    convertisseur->PreserveTags(false);
    convertisseur->DeleteSourceFiles(false);
    convertisseur->ConvertToFolder(true);
    convertisseur->ToFolder(AjouteBackslash(dossier));
    convertisseur->AddFromFile(source);
    return convertisseur;
}

namespace ConversionAutomation {

// The produced name comes from the source and its folder from cible: a source name jingle gives
// jingle.mp2 beside the wanted target, whatever name cible asked for.
bool ConvertSonV09(int32_t frequence, const QString& source, QString& cible, bool attendre) {
    Q_UNUSED(attendre);
    Procedure p(QStringLiteral("FrmMain:ConvertSonV09"));
    const QString nomSource = EclateRepFicExt(source).Fichier;
    const QString dossier = EclateRepFicExt(cible).Repertoire;
    QString produit = dossier + nomSource;
    // This step and the next run through the Procedure and not through etape, so an error in them
    // cannot set Arret.
    p.Etape(10, [&] {
        if (!FolderFound(dossier)) VerificationEtCreationRepertoire(dossier, true);
    });
    p.Etape(20, [&] { EcritCodecsMp2(256, frequence); });
    std::unique_ptr<ConvertisseurAutomation> convertisseur;
    EtapesAutomation etape(p);
    etape(30, [&] { convertisseur = PrepareConvertisseur(dossier, source); });
    // Covers both outcomes of a failed step 30: an error that stops the steps, and one that was
    // merely reported, after which the pointer is still null.
    if (!convertisseur) return false;
    etape(60, [&] { convertisseur->GoConversion(QStringLiteral("Mp2"), true, true, true, true); });
    if (etape.Arret()) return false;
    etape(65, [] { RendFocusApresConversion(false); });
    produit += QStringLiteral(".mp2");
    etape(75, [] { RendFocusApresConversion(false); });
    bool reussie = false;
    // Success and the new cible are set together here, so if this step is skipped or fails early
    // the caller gets false and its own path back.
    etape(80, [&] {
        if (!convertisseur->WasConvError()) {
            cible = produit;
            reussie = true;
            return;
        }
        const QString tirets = QStringLiteral("--------------------- Err: Convert ---------------------");
        Ligne(tirets);
        // The number of errors is not asked for: they are read from index 0 upwards until an empty
        // text comes back.
        for (int i = 0;; ++i) {
            QString texte;
            convertisseur->GetConversionError(i, texte);
            if (texte.isEmpty()) break;
            Ligne(QStringLiteral("Err: ") + texte, true);
        }
        Ligne(tirets);
    });
    return reussie;
}

} // namespace ConversionAutomation
