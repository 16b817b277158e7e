/*
 * Stores chosen records in the test base and reads them back for comparison. The Ajoute methods
 * fill a shared record buffer and hand over to Insere; nothing is worked out from one file to
 * another, so a test may store totals or keys that disagree with the songs. Artiste, Cumul and
 * Morceau read one record by its key, while Piles, Cles and Sons walk a whole file through Tous.
 * They return copies, since a later read overwrites the buffer.
 */
#include "base_durees.h"

#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"

namespace {

// tampon must be the shared buffer that BTRieve fills for this file: it is a reference, so each
// push_back copies the record just read. A status other than 0 ends the walk, and a file with no
// record gives an empty vector. At most 1000 records come back.
template <class E> std::vector<E> Tous(int16_t fichier, int32_t station, int16_t noCle, const E& tampon) {
    std::vector<E> sortie;
    QString cle;
    BTRieve(0, OperationBTr::LecturePremier, cle, noCle, fichier, station, {});
    while (AppelBTr.Statut == 0 && sortie.size() < 1000) {
        sortie.push_back(tampon);
        BTRieve(0, OperationBTr::LectureSuivante, cle, noCle, fichier, station, {});
    }
    return sortie;
}

} // namespace

void BaseDurees::Insere(int16_t fichier, int32_t station) {
    QString cle(18, u' ');
    BTRieve(0, OperationBTr::Insertion, cle, 0, fichier, station, QStringLiteral("Essai:Ecrit"));
    ASSERT_EQ(AppelBTr.Statut, 0) << "file " << fichier;
}

void BaseDurees::AjouteMorceau(const MorceauEssai& e, int32_t station) {
    EnregMorceau& m = MorceauBTr();
    m.Vide();
    m.Ecrit(EnregMorceau::CodeMorceau, e.code);
    m.Ecrit(EnregMorceau::TitreMorceau, e.titre);
    m.Ecrit(EnregMorceau::VersionTitre, e.version);
    m.Ecrit(EnregMorceau::CodesArtistes, 0, e.artiste1);
    m.Ecrit(EnregMorceau::CodesArtistes, 1, e.artiste2);
    m.Ecrit(EnregMorceau::CodeCategorie, e.categorie);
    for (int i = 0; i < e.sujets.size(); ++i)
        m.Ecrit(EnregMorceau::CodesSujets, i, e.sujets[i]);
    // The six digits are split over two fields: 000245 is stored as 00 and 0245. An empty duree6
    // writes two empty texts.
    m.Ecrit(EnregMorceau::DureeSecondesHaut, e.duree6.left(2));
    m.Ecrit(EnregMorceau::DureeSecondesBas, e.duree6.mid(2));
    m.Ecrit(EnregMorceau::DureeIntro, QStringLiteral("012"));
    m.Ecrit(EnregMorceau::Bpm, QStringLiteral("120"));
    Insere(22, station);
}

void BaseDurees::AjouteArtiste(const QString& code, const QString& nom, int compte, int total,
                               int32_t station) {
    EnregArtiste& a = ArtisteBTr();
    a.Vide();
    a.Ecrit(EnregArtiste::CodeArtiste, code);
    // The key is the first ten characters in capitals: Les Chaussettes gives LES CHAUSS.
    a.Ecrit(EnregArtiste::CleArtiste, nom.left(10).toUpper());
    a.Ecrit(EnregArtiste::NomArtisteEnreg, nom);
    a.EcritNombre(EnregArtiste::NombreMorceaux, compte);
    a.EcritNombre(EnregArtiste::DureeTotale, total);
    // The flag follows the count given: 0 stores N, another number stores O.
    a.Ecrit(EnregArtiste::AMorceaux, compte ? QStringLiteral("O") : QStringLiteral("N"));
    Insere(20, station);
}

void BaseDurees::AjouteCumul(const QString& type, const QString& code, int compte, int total,
                             int32_t station) {
    EnregTable& t = TableBTr();
    t.Vide();
    t.Ecrit(EnregTable::TypeTable, type);
    t.Ecrit(EnregTable::CodeTable, code);
    t.Ecrit(EnregTable::LibelleTable, QStringLiteral("Label ") + code);
    t.EcritNombre(EnregTable::NombreMorceaux, compte);
    t.EcritNombre(EnregTable::DureeTotale, total);
    Insere(21, station);
}

void BaseDurees::AjoutePile(int16_t fichier, const QString& code, const QString& pile, const QString& rang,
                            const QString& precedent, int32_t station, const QString& reserve) {
    // File 23 takes the subject buffer and any other number the category one, so the number must
    // be that of one of those two files for Insere to store what was filled here.
    EnregPile& p = fichier == 23 ? PileSujetBTr() : PileCategorieBTr();
    p.Vide();
    p.Ecrit(EnregPile::CodeMorceau, code);
    p.Ecrit(EnregPile::CodePile, pile);
    p.Ecrit(EnregPile::Rang, rang);
    p.Ecrit(EnregPile::RangPrecedent, precedent);
    // Title and duration are fixed and not taken from the song, so an entry rewritten later can be
    // told from an untouched one.
    p.Ecrit(EnregPile::TitreMorceau, QStringLiteral("Old title"));
    p.Ecrit(EnregPile::DureePile, QStringLiteral("0001"));
    p.Ecrit(EnregPile::Reserve085, reserve);
    Insere(fichier, station);
}

void BaseDurees::AjouteCle(const QString& type, const QString& sousCle, const QString& code,
                           const QString& texte, int32_t station) {
    EnregCleMorceau& c = CleMorceauBTr();
    c.Vide();
    c.Ecrit(EnregCleMorceau::TypeCle, type);
    c.Ecrit(EnregCleMorceau::SousCle, sousCle);
    c.Ecrit(EnregCleMorceau::CodeMorceau, code);
    c.Ecrit(EnregCleMorceau::TexteCle, texte);
    Insere(29, station);
}

void BaseDurees::AjouteSonStation(const QString& code, const QString& reference, int32_t station) {
    EnregMagnetophone& s = MagnetophoneBTr();
    s.Vide();
    s.EcritCodeEtNature(code, code.at(0).isDigit() ? QStringLiteral("*") : code.left(1));
    s.PrepareNouveau();
    s.Ecrit(EnregMagnetophone::ReferencePub, reference);
    s.Ecrit(EnregMagnetophone::EtatMagnetophone, QStringLiteral("X"));
    Insere(26, station);
}

EnregArtiste BaseDurees::Artiste(const QString& code, int32_t station, bool* trouve) {
    QString cle = code;
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 20, station, {});
    // The status is read before another database call can replace it. A miss returns a blank
    // record, which trouve tells from a stored one.
    if (trouve) *trouve = AppelBTr.Statut == 0;
    return AppelBTr.Statut == 0 ? ArtisteBTr() : EnregArtiste();
}

EnregTable BaseDurees::Cumul(const QString& type, const QString& code, int32_t station) {
    // Nothing is put between type and code, so a type shorter than its field would shift the code
    // within the key.
    QString cle = type + code;
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 21, station, {});
    return AppelBTr.Statut == 0 ? TableBTr() : EnregTable();
}

EnregMorceau BaseDurees::Morceau(const QString& code, int32_t station) {
    QString cle = code;
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, station, {});
    return AppelBTr.Statut == 0 ? MorceauBTr() : EnregMorceau();
}

std::vector<EnregPile> BaseDurees::Piles(int16_t fichier, int32_t station) {
    // The walk follows key 1, where Cles and Sons follow key 0. The buffer is chosen by the same
    // test as in AjoutePile.
    return Tous<EnregPile>(fichier, station, 1, fichier == 23 ? PileSujetBTr() : PileCategorieBTr());
}

std::vector<EnregCleMorceau> BaseDurees::Cles(int32_t station) {
    return Tous<EnregCleMorceau>(29, station, 0, CleMorceauBTr());
}

std::vector<EnregMagnetophone> BaseDurees::Sons(int32_t station) {
    return Tous<EnregMagnetophone>(26, station, 0, MagnetophoneBTr());
}

QStringList BaseDurees::TextesPiles(int16_t fichier, int32_t station) {
    QStringList sortie;
    // The four values are replaced in one pass, so a percent sign inside a record is not taken for
    // a placeholder.
    for (const EnregPile& p : Piles(fichier, station))
        sortie << QStringLiteral("%1 %2 %3 %4")
                      .arg(p.Lit(EnregPile::CodePile), p.Lit(EnregPile::Rang),
                           p.Lit(EnregPile::RangPrecedent), p.Lit(EnregPile::CodeMorceau));
    return sortie;
}

QStringList BaseDurees::TextesCles(int32_t station) {
    QStringList sortie;
    // Only the key's text is trimmed, so its padding does not count in a comparison.
    for (const EnregCleMorceau& c : Cles(station))
        sortie << QStringLiteral("%1 %2 %3 %4")
                      .arg(c.Lit(EnregCleMorceau::TypeCle), c.Lit(EnregCleMorceau::SousCle),
                           c.Lit(EnregCleMorceau::CodeMorceau), c.Lit(EnregCleMorceau::TexteCle).trimmed());
    return sortie;
}
