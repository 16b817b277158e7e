/*
 * Turns the path of a sound file into a loaded cart. A locked bank, or a card file that
 * FichierCarte settles by its name, ends the import early; otherwise the cart takes the
 * outside-sound code and the file is checked, tagged, converted if needed and named. The results
 * then go to the wall, the cart's row, the cue points and the bank, in that order. The path and
 * the duration pass through the steps by reference, so what the conversion leaves in them is what
 * the later steps store.
 */
#include "carts/import_exterieur.h"

#include "carts/banque_base.h"
#include "carts/boite_code_cartouche.h"
#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "carts/tableur_ptx.h"
#include "foundation/boites_messages.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/informations_fichier.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "foundation/verrous.h"
#include "settings/setup.h"

#include <algorithm>

namespace {

const QString AppelantImport = QStringLiteral("FrmMain:ImportFichierExterieur");
const QString CodeExterieurImport = QStringLiteral("xxxxxxxx");
constexpr int16_t ActionEjectImport = 8;

// A tag's text as the cart may show and store it: no control character.
QString Propre(QString texte) {
    // Null characters become spaces first, so that the padding of a fixed-width tag is trimmed off
    // with the other blanks.
    texte.replace(QChar(0), u' ');
    return TexteImprimable(texte).trimmed();
}

void Ecrit(int ligne, int colonne, const QString& texte) {
    Tableur().DefinitTextMatrix(ligne, colonne, texte);
}

// The folder put first among the import folders unless it is there already.
void RetientDossier(const QString& dossier) {
    QString d = dossier;
    // Without its trailing backslashes, "D:\Sons\" is recognised as the "D:\Sons" already in the
    // list.
    while (d.endsWith(u'\\'))
        d.chop(1);
    for (const QString& e : DossiersImport)
        if (e.compare(d, Qt::CaseInsensitive) == 0) return;
    // Shifted from the end so that no entry is overwritten before it is copied; the last one drops
    // out. A, B, C with a new D become D, A, B.
    for (size_t i = DossiersImport.size() - 1; i > 0; --i)
        DossiersImport[i] = DossiersImport[i - 1];
    DossiersImport[0] = d;
}

// ".s48" files named by a catalogue code load as catalogue songs; true when the import ends there.
bool FichierCarte(int i, const EnregRepFicExt& parts, QString& code) {
    // For another extension the code is left as the caller set it, that is, the outside-sound
    // code.
    if (parts.Extension.compare(QStringLiteral(".s48"), Qt::CaseInsensitive) != 0) return false;
    code = parts.Fichier;
    const QString genre = code.left(3);
    // The prefix is compared as text: a file named 04512345.s48 gives "045", which lies between
    // "000" and "999".
    if ((genre >= u"000" && genre <= u"999") || genre == u"JIN" || genre == u"LIN" || genre == u"RUB" ||
        genre == u"INF") {
        EcritLabelCartoucheCode(i, code);
        return true;
    }
    // Ends the import without writing a code, so the cart keeps what it held.
    if (genre == u"PUB") return true;
    // Any other card file is an outside sound like the rest: its row, bank entry and outside-sound
    // entries then agree.
    code = CodeExterieurImport;
    return false;
}

// For the extensions tested here the tags replace the caller's title and artist, even when they
// are blank; TitreEtArtiste then falls back on the file name. Other extensions leave both as
// given.
void LitTags(const QString& fichier, const QString& extension, QString& titre, QString& artiste) {
    const QString ext = extension.toLower();
    QString t, a;
    if (ext == u".mp3" || ext == u".mp2" || ext == u".mpeg") {
        Voisin<ConversionCartouches>().GetID3v1(fichier, t, a);
    } else if (ext == u".wma") {
        Voisin<ConversionCartouches>().GetWMATags(fichier, t, a);
    } else {
        return;
    }
    titre = Propre(t);
    artiste = Propre(a);
}

// Converts according to the type of the pipe's output; a type other than 1 or 2 leaves the file as
// it is.
void Conversion(int i, int pipe, QString& fichier, int32_t& duree) {
    const int type = Voisin<AudioCartouches>().TypeSortiePipeAudio(pipe);
    auto convertit = [&] { Voisin<ConversionCartouches>().ConvertSonInit(i, pipe, fichier); };
    if (type == 1) {
        if (CheckToujoursConvertir) convertit();
    } else if (type == 2) {
        if (CheckToujoursConvertir) {
            // With this setting on, only a differing sample rate calls for a conversion: a 44100
            // Hz file on a 48000 Hz pipe is converted, a 48000 Hz one is not. The same probe also
            // fills in the duration. A pipe number outside 0 to 3 uses the nearest setting.
            convertit();
        } else if (Setup().CheckSortieNumerique[static_cast<size_t>(std::clamp(pipe, 0, 3))].Valeur() == 1) {
            int32_t frequence = 0;
            duree = Voisin<MachineCartouches>().VerificationDureeSon(fichier, frequence);
            if (frequence != Voisin<AudioCartouches>().FrequencePipe(pipe)) convertit();
        }
    }
}

void TitreEtArtiste(const EnregRepFicExt& parts, QString& titre, QString& artiste) {
    if (TrimBlancs(titre).isEmpty()) {
        titre = parts.Fichier.trimmed();
        // Drops "BNK_" and the ten characters after it: "BNK_0123456789Song" becomes "Song".
        if (titre.startsWith(QStringLiteral("BNK_"), Qt::CaseInsensitive)) titre = titre.mid(14);
    }
    if (TrimBlancs(artiste).isEmpty()) {
        artiste = QStringLiteral("_");
        const int p = titre.indexOf(QStringLiteral(" - "));
        // "Abc - Def" gives p = 3, so the artist is "Abc" and the title "Def". A name that begins
        // with the separator is not split, and the artist stays "_".
        if (p > 0) {
            artiste = titre.left(p).trimmed();
            titre = titre.mid(p).remove(QStringLiteral(" - "));
        }
    }
    // Applies to an artist given by the caller or read from a tag as well; TableurUpdate does the
    // same for catalogue songs.
    artiste.replace(u'-', u' ');
}

} // namespace

void ImportFichierExterieur(int16_t noCartouche, QString fichierSon, bool glisserDeposer, QString& titre,
                            QString& artiste, const QString& sousAppelant, bool afficherMsgLock) {
    Q_UNUSED(sousAppelant);
    Procedure p(AppelantImport);
    if (ApplicationEnFermeture) return;
    const int i = noCartouche, ligne = TableurCartouches::Ligne(i);
    // The range is tested before the lock is read, so a bank number outside the table counts as
    // unlocked.
    if (BanqueCourante >= 0 && BanqueCourante < static_cast<int>(VerrousBanques.size()) &&
        VerrousBanques[static_cast<size_t>(BanqueCourante)]) {
        if (afficherMsgLock)
            MessageBoiteSimple(QStringLiteral("Banque verrouillée"), BoutonsMsg::Information,
                               CaptionFenetrePrincipale);
        return;
    }
    p.Etape(5, [&] { Voisin<FenetreCartouches>().ActiveFenetrePrincipale(); });
    EnregRepFicExt parts = EclateRepFicExt(fichierSon);
    QString code = CodeExterieurImport;
    if (FichierCarte(i, parts, code)) return;
    // Must come before the row is written, because the Morceau column is filled from this label.
    EcritLabelCartoucheCode(i, code);
    const int pipe = static_cast<int>(Val(Tableur().TextMatrix(ligne, ColCart::Pipe)));
    // Stays 0 unless the check of a new file or the conversion step measures the sound.
    int32_t duree = 0;
    if (glisserDeposer) {
        int32_t frequence = 0;
        duree = Voisin<MachineCartouches>().VerificationDureeSon(fichierSon, frequence);
        if (duree == 0) {
            MessageBoiteSimple(QStringLiteral("Fichier de durée nulle (%1)").arg(fichierSon), 0x10010,
                               CaptionFenetrePrincipale);
            // The label already bears the outside-sound code here, so the cart is ejected rather
            // than left with a code and no file.
            ActionBoutonCartouche(i, ActionEjectImport);
            return;
        }
        p.Etape(10, [&] { RetientDossier(parts.Repertoire); });
        p.Etape(20, [&] { LitTags(fichierSon, parts.Extension, titre, artiste); });
    }
    p.Etape(30, [&] { Conversion(i, pipe, fichierSon, duree); });
    // Split again because the conversion step may have changed the path, and the title may be
    // taken from the file name.
    parts = EclateRepFicExt(fichierSon);
    TitreEtArtiste(parts, titre, artiste);
    TextesFace face;
    face.titre = titre;
    face.artiste = artiste;
    p.Etape(40, [&] { Voisin<MurCartouches>().AfficheFaceCartouche(i, face); });
    p.Etape(50, [&] {
        Ecrit(ligne, ColCart::Morceau, TrimBlancs(LabelCartoucheCode(i)));
        for (int c : {ColCart::Artiste, ColCart::NoteTitre, ColCart::NoteArtiste})
            Ecrit(ligne, c, QString());
        Ecrit(ligne, ColCart::Titre, TitreColonneCartouche(titre));
        Ecrit(ligne, ColCart::Fichier, fichierSon);
        Ecrit(ligne, ColCart::DateFichier, TexteDateCartouche(DateModificationFichier(fichierSon)));
        // These columns may still describe the previous sound: its local copy and its on-air
        // timings.
        for (int c : {ColCart::ACopier, ColCart::FichierLocal, ColCart::DateLocal, ColCart::TailleLocal,
                      ColCart::TimingOnAir, ColCart::FinOnAir, ColCart::LinkOn, ColCart::TimingAnalyse})
            Ecrit(ligne, c, QString());
    });
    p.Etape(60, [&] { TableurUpdatePtx(static_cast<int16_t>(ligne), code, fichierSon, duree, false, 0); });
    // After the cue points are updated, since the play time and the pointers are displayed from
    // here.
    p.Etape(70, [&] {
        Voisin<MurCartouches>().AfficheDureeDeJeuCartouche(i);
        Voisin<MurCartouches>().AffichePointeurs(i);
        HistoBanqueUpdate(static_cast<int16_t>(i), code, titre, artiste, 0);
        Voisin<MurCartouches>().AfficherSpectreSpecifique(i, true);
    });
    // The always-armed arming of an outside sound, now that its row names its own file.
    p.Etape(80, [&] {
        if (Setup().CheckComportement[1].Cochee() && Voisin<AudioCartouches>().TypeSortiePipeAudio(pipe) == 2)
            Voisin<MachineCartouches>().ArmeSansDemarrer(i);
    });
}
