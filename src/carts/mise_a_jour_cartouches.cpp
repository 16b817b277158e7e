/*
 * Carries a changed song through its duration, version text and cue points, then to the recorder's
 * title and the carts that hold it. A code written into the mailbox runs its handler at once;
 * MAJDataMorceauLu checks the code and reads the song, and MAJDataMorceau does the updating.
 * Callers that already know the title and artist may enter at MAJDataMorceau. Catalogue reads
 * share one record buffer per file, so texts needed later are copied out before another read.
 */
#include "carts/mise_a_jour_cartouches.h"

#include "carts/boite_code_cartouche.h"
#include "carts/durees_son.h"
#include "carts/effacement_cartouche.h"
#include "carts/services_cartouches.h"
#include "carts/son_morceau.h"
#include "carts/tableur_cartouches.h"
#include "catalogue/btrieve.h"
#include "catalogue/code_morceau.h"
#include "catalogue/etat_btr.h"
#include "catalogue/pointeurs.h"
#include "catalogue/tampons_btr.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/vb.h"
#include "settings/setup.h"

namespace {

const QString NomBoite = QStringLiteral("FrmMain:LabelCodeMorceauAMettreAJour_Change");
const QString NomMAJ = QStringLiteral("FrmMain:MAJDataMorceau");
constexpr int16_t FichierMorceauxMaj = 22, FichierSonsMaj = 26;

QString TexteBoite;

void Log(const QString& texte) {
    TraceLog(-1, -1, -1, texte, false, true);
}

int16_t StationBase() {
    return NoStationBase[static_cast<size_t>(BaseCourante)];
}

QString TitreAffiche(const EnregMorceau& m) {
    return TexteCleAffichage(m.Lit(EnregMorceau::TitreMorceau), m.Lit(EnregMorceau::VersionTitre)).trimmed();
}

void LabelCodeMorceauAMettreAJour_Change() {
    Procedure p(NomBoite);
    // The song code written into the label.
    const QString code = LabelCodeMorceauAMettreAJour();
    if (code.isEmpty()) return;
    // With no file named, the duration comes from the sound record, and the cue points are kept.
    p.Etape(10, [&] { MAJDataMorceauLu(code, {}, false, NomBoite); });
    // This write calls the handler again, which returns at once on the empty text. Without it, the
    // same code sent twice in a row would be dropped as unchanged.
    EcritLabelCodeMorceauAMettreAJour(QString());
}

// The new sound's duration: measured on the file by the probe (every format), or the sound record's.
int32_t DureeNouveauSon(const QString& code, const QString& fichierSon) {
    // A named file that is missing gives 0 and does not fall back on the sound record; the record
    // is used only when no file is named.
    if (!TrimBlancs(fichierSon).isEmpty()) {
        Log(QStringLiteral("SoundDuration: 0. Trying to found the right duration"));
        if (File_Exist(fichierSon, NomMAJ)) {
            int32_t frequence = 0;
            const int32_t duree = Voisin<MachineCartouches>().VerificationDureeSon(fichierSon, frequence);
            Log(QStringLiteral("%1: New duration: %2 ms (A)").arg(code).arg(duree));
            return duree;
        }
        Log(QStringLiteral("%1: New duration: 0 ms (B)").arg(code));
        return 0;
    }
    QString cle = code;
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierSonsMaj, StationBase(), NomMAJ) !=
        StatutBTr::Succes)
        return 0;
    const int32_t duree = MagnetophoneBTr().Lit(EnregMagnetophone::DureeReelle);
    Log(QStringLiteral("%1: New duration: %2 ms (D)").arg(code).arg(duree));
    return duree;
}

// Empty means no stamp, and MAJDataMorceau then keeps the title it was given. The settings are
// numbered 0 for rubrics, 1 for news and 2 for numbered songs; another prefix, such as "JIN",
// leaves -1.
QString TexteVersion(const QString& code) {
    const QString genre = code.left(3);
    int caseVersion = -1;
    if (genre >= u"000" && genre <= u"999")
        caseVersion = 2;
    else if (genre == u"RUB")
        caseVersion = 0;
    else if (genre == u"INF")
        caseVersion = 1;
    const FrmSetup& s = Setup();
    // The negative case must be tested first, since the number then serves as an index.
    if (caseVersion < 0 || !s.CheckMAJVersion[static_cast<size_t>(caseVersion)].Cochee()) return {};
    return FormatDateHeure(HorlogeCourante().Maintenant(), s.ComboFormatVersion.Texte());
}

// The version text on every station's copy; the effective duration is left to the duration update,
// which moves the totals from the value stored before.
QString MAJVersion(const QString& code, const QString& version, QString titre) {
    for (int16_t s = PremiereStationBase[static_cast<size_t>(BaseCourante)];
         s <= DerniereStationBase[static_cast<size_t>(BaseCourante)]; ++s) {
        // Each station starts from a fresh key, and one where the song cannot be read is skipped.
        QString cle = code;
        if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceauxMaj, s, NomMAJ) !=
            StatutBTr::Succes)
            continue;
        EnregMorceau& m = MorceauBTr();
        m.Ecrit(EnregMorceau::VersionTitre, version);
        // Writes back the record just read from this same station, so no other read of the song
        // file may come between the two.
        BTRieveBase(OperationBTr::MiseAJour, cle, 0, FichierMorceauxMaj, s, NomMAJ);
        // The title returned is the one from the last station updated, or the caller's own if none
        // was.
        titre = TitreAffiche(m);
        Log(QStringLiteral("Station: %1 %2: Update Title Version: %3").arg(s).arg(code, titre));
    }
    return titre;
}

void RechargeCartouches(const QString& code) {
    TableurCartouches& t = Tableur();
    for (int ligne = t.FixedRows(); ligne < t.Rows(); ++ligne) {
        if (t.TextMatrix(ligne, ColCart::Morceau) != code) continue;
        // Row 1 holds cart 0, row 2 holds cart 1, and so on.
        const int index = ligne - 1;
        const QString id = IdCartouche(ligne);
        const auto etat = static_cast<int>(Val(t.TextMatrix(ligne, ColCart::Etat)));
        // States 2 and 3 are only logged, so that a cart that is locked or playing keeps its
        // present sound.
        if (etat == 2) {
            Log(QStringLiteral("Card %1 locked: unable to update the card").arg(id));
        } else if (etat == 3) {
            Log(QStringLiteral("Card %1 ON AIR: unable to update the card").arg(id));
        } else {
            Log(QStringLiteral("Card %1 updated").arg(id));
            // The label already holds this code; emptying it first makes the second write a real
            // change of text.
            EcritLabelCartoucheCode(index, QString());
            EcritLabelCartoucheCode(index, code);
        }
    }
}

} // namespace

QString LabelCodeMorceauAMettreAJour() {
    return TexteBoite;
}

void EcritLabelCodeMorceauAMettreAJour(const QString& texte) {
    // Writing the text already held does not run the handler.
    if (texte == TexteBoite) return;
    TexteBoite = texte;
    LabelCodeMorceauAMettreAJour_Change();
}

void MAJDataMorceau(const QString& codeMorceau, const QString& fichierSon, const QString& titre,
                    const QString& artiste, bool supprimePointeurs) {
    Procedure p(NomMAJ);
    if (ApplicationEnFermeture) return;
    const QString code = Cadrer(codeMorceau, {}, 8);
    int32_t duree = 0;
    p.Etape(10, [&] { duree = DureeNouveauSon(code, fichierSon); });
    QString version, titreFinal = titre;
    p.Etape(20, [&] { version = TexteVersion(code); });
    if (!version.isEmpty()) p.Etape(30, [&] { titreFinal = MAJVersion(code, version, titre); });
    // Kinds 0 to 6 and kind 9 are deleted; 7 and 8 stay.
    if (supprimePointeurs) {
        p.Etape(40, [&] { PtxDelete(code, 0, 6, BaseCourante, NomMAJ + QStringLiteral(" /A")); });
        p.Etape(50, [&] { PtxDelete(code, 9, 9, BaseCourante, NomMAJ + QStringLiteral(" /B")); });
    }
    // Runs after the version stamp so that the title passed on already carries it.
    p.Etape(60, [&] { MAJDureeSonReelle(code, titreFinal, artiste, duree, -1); });
    p.Etape(70, [&] {
        if (Voisin<EnregistreurCartouches>().CodeMorceauEnregistreur() == code)
            Voisin<EnregistreurCartouches>().AfficheTitreEnregistreur(titreFinal);
    });
    // Last, because a reloaded cart reads the song again and must find the new title, duration and
    // cue points.
    p.Etape(80, [&] { RechargeCartouches(code); });
}

bool MAJDataMorceauLu(const QString& codeMorceau, const QString& fichierSon, bool supprimePointeurs,
                      const QString& appelant) {
    // The code may come from another station or a planning program: it must be a plain song code.
    const auto code = CodeMorceauControle(codeMorceau, appelant);
    if (!code) return false;
    QString cle = *code;
    if (BTRieveBase(OperationBTr::LectureEgale, cle, 0, FichierMorceauxMaj, StationBase(), appelant) !=
        StatutBTr::Succes)
        return false;
    const EnregMorceau& m = MorceauBTr();
    // Title and artists become strings of their own here, because the reads made by MAJDataMorceau
    // refill the buffer that m refers to.
    const QString titre = TitreAffiche(m);
    const QString artistes =
        NomArtiste(m.Lit(EnregMorceau::CodesArtistes, 0), m.Lit(EnregMorceau::CodesArtistes, 1)).trimmed();
    MAJDataMorceau(*code, fichierSon, titre, artistes, supprimePointeurs);
    return true;
}

void RemetMiseAJourAZero() {
    // Cleared directly rather than through the writing function, so the handler does not run.
    TexteBoite.clear();
}
