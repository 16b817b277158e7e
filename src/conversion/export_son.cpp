/*
 * Turns one catalogue song into a sound file of another format. ExportSon drives the work in
 * order: it reads the song's record, plans the target name, applies the policy for a file already
 * there, copies the source to a temporary file, has one of the two FrmSetupConversion functions
 * convert that copy, then deletes it. The choices come from the single set of values behind
 * ExportCourant. Both conversions read the format and quality from it again, so it must be filled
 * before the call and left alone until the call returns.
 */
#include "conversion/export_son.h"

#include "carts/son_morceau.h"
#include "catalogue/btrieve.h"
#include "catalogue/enreg_morceau.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "conversion/automation.h"
#include "conversion/conversion_automation.h"
#include "conversion/convertisseur_son.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/convertisseur.h"
#include "foundation/dossiers.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/noms_fichiers.h"
#include "foundation/operations_fichiers.h"
#include "foundation/registre.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"

#include <cmath>
#include <memory>

namespace {

constexpr int16_t FichierMorceaux = 22;

void Ligne(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

// The case a code selects: its leading number when whole; -1 otherwise (no case is negative).
int Code(const QString& texte) {
    const double v = Val(texte);
    // The upper bound keeps the cast within range: "3" gives 3, while "2.5" and "40000" both give
    // -1.
    return v == std::floor(v) && v >= 0 && v <= 32767 ? int(v) : -1;
}

// A mode outside 0 to 5 gives an empty name, which ExportSon replaces by artist and title. The
// text may still hold characters a file name cannot have: the caller cleans it afterwards.
QString Nom(int mode, const QString& artiste, const QString& titre, const QString& code) {
    const QString tiret = QStringLiteral(" - ");
    switch (mode) {
    case 0:
        return artiste + tiret + titre;
    case 1:
        return artiste + tiret + titre + tiret + code;
    case 2:
        return titre + tiret + artiste;
    case 3:
        return titre + tiret + code;
    case 4:
        return code;
    case 5:
        return ExportCourant().ExportNomLibre;
    default:
        return {};
    }
}

// Deletes the export file the policy allows to replace; true when it is gone.
bool SupprimeExistant(const QString& fichier) {
    Ligne(QStringLiteral("File '") + fichier + QStringLiteral("' existing. Must to be deleted"));
    File_Delete(fichier);
    // The file is looked for again after the deletion: one that is still there ends the export.
    if (!File_Exist(fichier)) return true;
    Ligne(QStringLiteral("Unable to delete the file '") + fichier);
    return false;
}

// The policy for an export file already there; false when the export ends. fichier may become an
// indexed name.
bool AppliquePolitique(QString& fichier) {
    switch (Code(ExportCourant().ExportSiExistant)) {
    case 0:
        return SupprimeExistant(fichier);
    case 1: {
        Ligne(QStringLiteral("File '") + fichier + QStringLiteral("' existing. Must to be indexed"));
        const EnregRepFicExt parts = EclateRepFicExt(fichier);
        // The first free number wins: with "A - B.wav" and "A - B(1).wav" present, the export goes
        // to "A - B(2).wav". Only the caller's fichier changes; ExportFichierCible keeps the
        // planned name.
        for (int n = 1; n <= 32767; ++n) {
            const QString candidat = parts.Repertoire + parts.Fichier + QStringLiteral("(") +
                                     QString::number(n) + QStringLiteral(")") + parts.Extension;
            if (!File_Exist(candidat)) {
                fichier = candidat;
                Ligne(QStringLiteral("New file '") + candidat + QStringLiteral("'"));
                return true;
            }
            Cede();
        }
        Ligne(QStringLiteral("Err: Export: no free indexed name for '") + fichier + QStringLiteral("'"));
        return false;
    }
    case 2:
        if (MessageBoiteSimple(QString::fromUtf8("Voulez-vous écraser le ficher '") + fichier +
                                   QStringLiteral("' ?"),
                               BoutonsMsg::OuiNon + BoutonsMsg::Question, Setup().Caption) == ReponseMsg::Oui)
            return SupprimeExistant(fichier);
        Ligne(QStringLiteral("Delete File '") + fichier + QStringLiteral("' refused"));
        return false;
    case 3:
        Ligne(QStringLiteral("File '") + fichier + QStringLiteral("' existing. Unable to delete it"));
        return false;
    default:
        return true;
    }
}

} // namespace

ValeursExport& ExportCourant() {
    // Built at the first call and kept until the program ends, so callers share one object and see
    // what the others wrote.
    static ValeursExport v;
    return v;
}

// The base name chosen here matters later: the automation conversion names its product after it. A
// source "12.wav" gives "12.mp2"; a source "12.mp2" gives "12~1.mp2" when that name is free.
QString TemporaireExport(const QString& source) {
    const EnregRepFicExt parts = EclateRepFicExt(source);
    const QString base = parts.Repertoire + parts.Fichier;
    QString temporaire = base + QStringLiteral(".mp2");
    const auto libre = [&](const QString& t) {
        return t.compare(source.trimmed(), Qt::CaseInsensitive) != 0 && !File_Exist(t);
    };
    for (int n = 1; !libre(temporaire) && n < 1000; ++n)
        temporaire = base + QStringLiteral("~") + QString::number(n) + QStringLiteral(".mp2");
    return temporaire;
}

void ExportSon(const QString& codeMorceau) {
    Procedure p(QStringLiteral("FrmSetup:ExportSon"));
    ValeursExport& v = ExportCourant();
    QString cle = codeMorceau;
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, FichierMorceaux, NoStationBase[0], p.Nom());
    // The record buffer holds the wanted song only after a successful read, so any other status
    // ends here, before the buffer is used.
    if (AppelBTr.Statut != StatutBTr::Succes) return;
    const EnregMorceau& m = MorceauBTr();
    const QString code = m.Lit(EnregMorceau::CodeMorceau).trimmed();
    const QString titre =
        TexteCleAffichage(m.Lit(EnregMorceau::TitreMorceau), m.Lit(EnregMorceau::VersionTitre)).trimmed();
    const QString artiste =
        NomArtiste(m.Lit(EnregMorceau::CodesArtistes, 0), m.Lit(EnregMorceau::CodesArtistes, 1)).trimmed();
    QString nom = Nom(Code(v.ExportModeNom), artiste, titre, code);
    // Covers an unknown name mode, a blank free name and a blank code. It comes before the
    // cleaning so that the fallback is cleaned too.
    if (nom.trimmed().isEmpty()) nom = artiste + QStringLiteral(" - ") + titre;
    nom = NettoieNomFichier(nom);
    const int format = Code(v.ExportFormat);
    const QString extension = ExtensionExport(format);
    // A code that selects no format ends here: the last export's name is never reused.
    if (extension.isEmpty()) {
        Ligne(QStringLiteral("Err: Export: no format for the code '") + v.ExportFormat +
              QStringLiteral("': ") + code + QStringLiteral(" not exported"));
        return;
    }
    v.ExportFichierCible = v.ExportDossier + nom + extension;
    QString fichier = v.ExportFichierCible;
    // Settled before the copy, so that a refusal leaves no temporary file behind.
    if (File_Exist(fichier) && !AppliquePolitique(fichier)) return;

    const QString temporaire = TemporaireExport(v.ExportFichierSource);
    Ligne(QStringLiteral("File_Copy: ") + v.ExportFichierSource + QStringLiteral(" >> ") + temporaire +
          QStringLiteral(" /D"));
    File_Copy(v.ExportFichierSource, temporaire);

    int16_t genre = 0;
    QString programme;
    if (ConvertSonDetermineVersion(genre, programme, true)) {
        if (genre == GenreConvertisseur::LigneDeCommande) {
            FrmSetupConversion::ConvertSonV13(programme, temporaire, fichier, true);
        } else if (genre == GenreConvertisseur::Automation) {
            // produit comes back changed only when the converter succeeded; after a failure it
            // still equals fichier and nothing is moved. With the copy "12~1.mp2" and the target
            // "A - B.mp3", the product is "12~1.mp3" in the target's folder, then moved to the
            // wanted name.
            QString produit = fichier;
            FrmSetupConversion::ConvertSonV09(temporaire, produit, true);
            if (produit != fichier) DeplaceProduitConverti(produit, fichier, QStringLiteral(" /E"), false);
        }
    }
    // Reached whether the conversion succeeded, failed or never ran. The test covers a copy that
    // was not made.
    if (File_Exist(temporaire)) {
        Ligne(QStringLiteral("Delete (L): ") + temporaire);
        File_Delete(temporaire);
    }
}

namespace FrmSetupConversion {

// Gathers the current export values into one request and runs it as a Conversion. The error file's
// name, derived from the target, is also stored in the shared watch, where the next call replaces
// it.
bool ConvertSonV13(const QString& programme, const QString& source, const QString& cible, bool attendre) {
    Procedure p(QStringLiteral("FrmSetup:ConvertSonV13"));
    SurveillanceConversion& s = SurveillanceFrmSetup();
    s.FichierErreurConversion = FichierErreurPour(cible);
    const ValeursExport& v = ExportCourant();
    DemandeConversion d;
    d.programme = programme;
    d.source = source;
    d.cible = cible;
    d.fichierErreur = s.FichierErreurConversion;
    d.exportation = LitFormatExport(v.ExportFormat, v.ExportQualite);
    d.reglages = ReglagesConversionCourants();
    d.appelant = p.Nom();
    // ExportSon has already refused such a code, but this function can also be called directly.
    if (d.exportation->format < 0) {
        Ligne(QStringLiteral("Err: Export: no format for the code '") + v.ExportFormat + QStringLiteral("'"));
        return false;
    }
    auto c = std::make_unique<Conversion>(d);
    if (!c->Demarre()) return false;
    if (!attendre) {
        // Ownership passes to the watch, so the conversion outlives this function; c must not be
        // used after this.
        s.Surveille(std::move(c), programme);
        return true;
    }
    c->Attends();
    return c->Reussie();
}

// Works in numbered steps whose order matters: the codec's settings are written first, then the
// converter is prepared, run and asked for its errors. The product takes the source's base name in
// the target's folder and gets its extension once the codec is chosen.
bool ConvertSonV09(const QString& source, QString& cible, bool attendre) {
    Q_UNUSED(attendre);
    Procedure p(QStringLiteral("FrmSetup:ConvertSonV09"));
    const ValeursExport& v = ExportCourant();
    const QString nomSource = EclateRepFicExt(source).Fichier;
    const QString dossier = EclateRepFicExt(cible).Repertoire;
    QString produit = dossier + nomSource;
    int32_t debit = 256, frequence = 0, bits = 0;
    bool pret = false;
    p.Etape(10, [&] {
        if (!FolderFound(dossier)) VerificationEtCreationRepertoire(dossier, true);
    });
    const int format = Code(v.ExportFormat);
    const int qualite = Code(v.ExportQualite);
    const auto ecrit = [](const QString& nom, const QString& valeur, uint32_t type) {
        return Reg_SetValue(RacineUtilisateur, CleCodecsAutomation, nom, valeur, type) == 0;
    };
    // Declared outside the steps to outlive the lambdas that create them: the MP3 settings object
    // stays alive during the conversion and is destroyed after the converter.
    std::unique_ptr<ReglagesMp3Automation> mp3;
    std::unique_ptr<ConvertisseurAutomation> convertisseur;
    EtapesAutomation etape(p);
    etape(20, [&] {
        if (format == 0) {
            if (qualite >= 0 && qualite <= 3) {
                // Quality 2, for instance, gives 8 * 3 = 24 bits.
                bits = 8 * (qualite + 1);
                frequence = 44100;
            }
            // If the codec cannot be selected, pret stays false and no conversion is attempted.
            if (!ecrit(QStringLiteral("dMCLastCodec"), QStringLiteral("Wave"), 1)) return;
            ecrit(QStringLiteral("DMCWaveBits"), QString::number(bits), 4);
            ecrit(QStringLiteral("DMCWaveChannels"), QStringLiteral("2"), 4);
            ecrit(QStringLiteral("DMCWaveFreq"), QString::number(frequence), 4);
            pret = true;
        } else if (format == 1) {
            if (qualite >= 0 && qualite <= 3) {
                static const int32_t Debits[] = {128, 192, 256, 320};
                debit = Debits[qualite];
                frequence = 44100;
            }
            mp3 = FabriqueAutomationCourante().CreeReglagesMp3();
            mp3->Set(debit, frequence, 0, 0);
            pret = true;
        } else if (format == 5) {
            // Same order as the rows of TableMpeg in the command-line form: quality 5 gives
            // Debits[1], 192, at 48000.
            if (qualite >= 0 && qualite <= 7) {
                static const int32_t Debits[] = {128, 192, 256, 320};
                debit = Debits[qualite % 4];
                frequence = qualite < 4 ? 44100 : 48000;
            }
            pret = EcritCodecsMp2(debit, frequence);
        }
    });
    // A format this form does not handle, such as 2, also ends here, since no branch above sets
    // pret for it.
    if (!pret || etape.Arret()) return false;
    etape(30, [&] { convertisseur = PrepareConvertisseur(dossier, source); });
    if (!convertisseur) return false;
    etape(40, [&] {
        if (format == 5) {
            convertisseur->GoConversion(QStringLiteral("Mp2"), true, true, true, true);
            produit += QStringLiteral(".mp2");
            return;
        }
        const QString cherche = format == 0 ? QStringLiteral("wave") : QStringLiteral("Mp3");
        // Codecs are asked for by index until an empty name ends the list. The first whose name
        // contains the word, in any case, is used under the exact name listed.
        for (int i = 0;; ++i) {
            const QString codec = convertisseur->GetCompressions(i);
            if (codec.isEmpty()) break;
            if (codec.contains(cherche, Qt::CaseInsensitive)) {
                convertisseur->GoConversion(codec, true, true, true, true);
                produit += format == 0 ? QStringLiteral(".wav") : QStringLiteral(".mp3");
                break;
            }
        }
    });
    if (etape.Arret()) return false;
    etape(50, [] { RendFocusApresConversion(true); });
    bool reussie = false;
    etape(60, [&] {
        if (!convertisseur->WasConvError()) {
            // The one place where cible changes, which lets the caller tell a product to be moved
            // from a failure.
            cible = produit;
            reussie = true;
            return;
        }
        for (int i = 0;; ++i) {
            QString texte;
            convertisseur->GetConversionError(i, texte);
            if (texte.isEmpty()) break;
            TraceLogEncadre(-1, -1, -1, texte, QStringLiteral("="), false);
        }
    });
    return reussie;
}

} // namespace FrmSetupConversion
