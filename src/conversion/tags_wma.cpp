/*
 * Finds the header object of a Windows Media file, walks the objects inside it and keeps their
 * texts as entries, then copies the names it knows into TagSon. An entry is one string, the name
 * and the value parted by a NUL, and both lookups split it there. The walk yields between objects,
 * so a second read can start before the first has ended; a flag shared by the reads then gives the
 * newcomer its own reader. A failed read leaves TagSon at its defaults.
 */
#include "conversion/tags_wma.h"

#include "conversion/tags_son.h"
#include "foundation/cession.h"
#include "foundation/chemins.h"
#include "foundation/numeros_fichiers.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The GUIDs are written in upper case because the walk compares them, case included, with the
// upper-case text OctetsVersGuid builds.
constexpr const char* GuidEntete = "75B22630-668E-11CF-A6D9-00AA0062CE6C";
constexpr const char* GuidDescription = "75B22633-668E-11CF-A6D9-00AA0062CE6C";
constexpr const char* GuidDescriptionEtendue = "D2D0A440-E307-11D2-97F0-00A0C95EA850";
constexpr qint64 DerniereOffsetEntete = 1999;
// An object starts with a 16-byte GUID and an 8-byte size, 24 bytes in all. The header object adds
// a 4-byte count and 2 more bytes (30), the content description five 2-byte lengths (34), the
// extended one a 2-byte count (26).
constexpr qint64 TailleEnteteWma = 30;
constexpr qint64 TailleTeteObjet = 34;
constexpr qint64 TailleTeteEtendue = 26;
// An object's own GUID and size: a smaller size cannot be an object and would never move the walk on.
constexpr qint64 TailleObjetMin = 24;
constexpr int16_t TypeTexte = 0;

// The file read through checked windows: a record past the end of the file is a failed read.
class Lecteur {
public:
    explicit Lecteur(QFile& f) : f_(f), taille_(f.size()) {}
    qint64 Taille() const { return taille_; }
    bool Lit(qint64 position, qint64 longueur, QByteArray& octets) {
        // The length is compared with what remains after the position, so no sum of two values
        // read from the file can overflow.
        if (position < 0 || longueur < 0 || position > taille_ || longueur > taille_ - position) return false;
        if (!f_.seek(position)) return false;
        octets = f_.read(longueur);
        return octets.size() == longueur;
    }

private:
    QFile& f_;
    qint64 taille_;
};

// Reads two bytes as a signed little-endian number without checking the array's size: the caller
// must hold at least i + 2 bytes.
int16_t Mot(const QByteArray& o, int i) {
    return qFromLittleEndian<qint16>(o.constData() + i);
}

// One reader per read under way: a read that another's yield lets start takes an object of its own.
Cls_WMATag* LecteurModule = nullptr;
// True while a read uses the shared reader, the yields inside its walk included.
bool LectureEnCours = false;

} // namespace

// The loop runs to the end without stopping at a match, so when a name was stored twice the later
// value wins.
QString Cls_WMATag::TagByDescriptor(const QString& nom) const {
    QString valeur;
    for (const QString& e : entrees_) {
        const qsizetype nul = e.indexOf(QChar(0));
        if (e.left(nul).compare(nom, Qt::CaseInsensitive) == 0) valeur = e.mid(nul + 1);
    }
    return valeur;
}

QStringList Cls_WMATag::TagDescriptors() const {
    QStringList noms;
    for (const QString& e : entrees_)
        noms << e.left(e.indexOf(QChar(0)));
    return noms;
}

void Cls_WMATag::Stocke(const QString& nom, const QString& valeur) {
    entrees_ << nom + QChar(0) + valeur;
    ++compte_;
}

// The last two bytes, room for a terminator, are left out: a field of 10 bytes gives (10 - 2) / 2
// = 4 characters, and one of 2 or 3 bytes gives an empty text.
QString Cls_WMATag::OctetsVersTexte(const QByteArray& octets) {
    const qsizetype caracteres = (octets.size() - 2) / 2;
    if (caracteres <= 0) return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(octets.constData()), caracteres);
}

// Three uses in one: a text that is not empty is appended, an empty one with rendre true returns
// the sum and keeps it, an empty one with rendre false clears it.
QString Cls_WMATag::AccumuleTexte(const QString& texte, bool rendre) {
    if (!texte.isEmpty()) {
        accumulateur_ += texte;
        return {};
    }
    if (rendre) return accumulateur_;
    accumulateur_.clear();
    return {};
}

QString Cls_WMATag::OctetsVersGuid(const QByteArray& octets) {
    if (octets.size() != 16) return {};
    // The first three fields of a GUID are stored little-endian and the last eight bytes in order:
    // 30 26 B2 75 at the start reads as 75B22630.
    static constexpr int Ordre[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) AccumuleTexte(QStringLiteral("-"), false);
        AccumuleTexte(
            QStringLiteral("%1").arg(static_cast<uint8_t>(octets[Ordre[i]]), 2, 16, QChar(u'0')).toUpper(),
            false);
    }
    const QString guid = AccumuleTexte({}, true);
    // Reading the sum does not clear it; without this call the next GUID would be appended to this
    // one.
    AccumuleTexte({}, false);
    return guid;
}

bool Cls_WMATag::ReadWMATags() {
    if (fileName_.isEmpty()) return false;
    compte_ = 0;
    entrees_.clear();
    const NumeroFichier place(CheckFreeFile(QStringLiteral("Cls_WMATag:ReadWMATags"), true));
    const auto natif = CheminNatif(fileName_);
    if (!natif) return false;
    QFile f(*natif);
    if (!f.open(QIODevice::ReadOnly)) return false;
    Lecteur l(f);

    // The header is looked for at the first 2000 offsets.
    QByteArray debut;
    // At most 1999 + 30 = 2029 bytes are read, enough for a whole header at the last offset tried.
    // A file shorter than 30 bytes never enters the loop below and the read fails.
    l.Lit(0, std::min(l.Taille(), DerniereOffsetEntete + TailleEnteteWma), debut);
    qint64 entete = -1;
    for (qint64 o = 0; o <= DerniereOffsetEntete && o + TailleEnteteWma <= debut.size(); ++o)
        if (OctetsVersGuid(debut.mid(o, 16)) == QLatin1String(GuidEntete)) {
            entete = o;
            break;
        }
    if (entete < 0) return false;
    const QByteArray tete = debut.mid(entete, TailleEnteteWma);
    const quint64 tailleEntete = qFromLittleEndian<quint64>(tete.constData() + 16);
    const quint32 nombreObjets = qFromLittleEndian<quint32>(tete.constData() + 24);
    // The walk ends at the end of the header object or of the file, whichever comes first, whatever the
    // object count says.
    const qint64 fin = static_cast<qint64>(
        std::min<quint64>(static_cast<quint64>(entete) + tailleEntete, static_cast<quint64>(l.Taille())));

    qint64 position = entete + TailleEnteteWma;
    for (quint32 n = 0; n < nombreObjets; ++n) {
        // Too little room for another object ends the walk without failing it: the entries stored
        // so far count as a good read.
        if (position + TailleObjetMin > fin) break;
        QByteArray objet;
        if (!l.Lit(position, std::min(TailleTeteObjet, l.Taille() - position), objet)) return false;
        // An object near the end of the file may give fewer than 34 bytes. The zeros added make
        // its missing title and author lengths read as 0, that is, no text.
        objet = objet.leftJustified(TailleTeteObjet, '\0');
        const qint64 tailleObjet = qFromLittleEndian<quint32>(objet.constData() + 16);
        if (tailleObjet < TailleObjetMin) return false;
        const QString guid = OctetsVersGuid(objet.left(16));
        if (guid == QLatin1String(GuidDescription)) {
            const int16_t longueurTitre = Mot(objet, 24), longueurAuteur = Mot(objet, 26);
            qint64 champ = position + TailleTeteObjet;
            QByteArray octets;
            if (longueurTitre != 0) {
                // Length 0 means no text and is passed over; a length of 1, a negative one or one
                // past the end of the file fails the whole read.
                if (longueurTitre < 2 || !l.Lit(champ, longueurTitre, octets)) return false;
                Stocke(QStringLiteral("WM/Title"), OctetsVersTexte(octets));
            }
            // The author's text follows the title directly: with a title of 10 bytes it starts at
            // 34 + 10 = 44 from the object's start.
            champ += longueurTitre;
            if (longueurAuteur != 0) {
                if (longueurAuteur < 2 || !l.Lit(champ, longueurAuteur, octets)) return false;
                Stocke(QStringLiteral("WM/Artist"), OctetsVersTexte(octets));
            }
        } else if (guid == QLatin1String(GuidDescriptionEtendue)) {
            QByteArray teteEtendue;
            if (!l.Lit(position, TailleTeteEtendue, teteEtendue)) return false;
            const int16_t descripteurs = Mot(teteEtendue, 24);
            qint64 p = position + TailleTeteEtendue;
            for (int16_t d = 0; d < descripteurs; ++d) {
                // A descriptor is a name length, the name, a type, a value length and the value.
                // "WM/Year" with "1999", both terminated, takes 2 + 16 + 4 + 10 = 32 bytes, which
                // is how far p moves.
                QByteArray mot, nom, valeur;
                if (!l.Lit(p, 2, mot)) return false;
                const int16_t longueurNom = Mot(mot, 0);
                if (longueurNom < 2 || !l.Lit(p + 2, longueurNom, nom)) return false;
                p += 2 + longueurNom;
                if (!l.Lit(p, 4, mot)) return false;
                const int16_t type = Mot(mot, 0), longueurValeur = Mot(mot, 2);
                if (longueurValeur < 2 || !l.Lit(p + 4, longueurValeur, valeur)) return false;
                p += 4 + longueurValeur;
                // Values of other types are read and stepped over but not stored, so p still lands
                // on the next descriptor.
                if (type == TypeTexte) Stocke(OctetsVersTexte(nom), OctetsVersTexte(valeur));
            }
        }
        // The step is the object's own declared size, not what was parsed, so objects of unknown
        // kinds are skipped too.
        position += tailleObjet;
        Cede();
    }
    return true;
}

void GetWMATags(const QString& fichier) {
    TagSon = EnregTagSon{};
    std::unique_ptr<Cls_WMATag> propre;
    if (!LecteurModule) {
        static Cls_WMATag module;
        LecteurModule = &module;
    }
    Cls_WMATag* lecteur = LecteurModule;
    if (LectureEnCours) {
        propre = std::make_unique<Cls_WMATag>();
        lecteur = propre.get();
    }
    // Only the read that raised the flag lowers it. A nested read that did so would let a third
    // one take the shared reader while the first is still walking.
    const bool premier = !LectureEnCours;
    LectureEnCours = true;
    lecteur->SetFileName(fichier);
    const bool lu = lecteur->ReadWMATags();
    if (premier) LectureEnCours = false;
    if (!lu) return;
    EnregTagSon resultat;
    for (const QString& nom : lecteur->TagDescriptors()) {
        // The key may stand anywhere in the name, whatever the case. "WM/AlbumArtist" does not
        // contain "WM/Artist" and so is not taken for the artist.
        const auto contient = [&](const char* cle) {
            return nom.contains(QLatin1String(cle), Qt::CaseInsensitive);
        };
        if (contient("WM/AlbumTitle")) {
            resultat.Album = lecteur->TagByDescriptor(nom);
        } else if (contient("WM/Title")) {
            resultat.Titre = lecteur->TagByDescriptor(nom);
        } else if (contient("WM/Artist")) {
            resultat.Artiste = lecteur->TagByDescriptor(nom);
        } else if (contient("WM/Year")) {
            bool ok = false;
            // The whole text must be a number: "1999" is kept, while "1999-05-01" fails the
            // conversion and leaves the year at 0. The range is tested before the cast because a
            // value such as 40000 does not fit in 16 bits.
            const double annee = std::nearbyint(lecteur->TagByDescriptor(nom).trimmed().toDouble(&ok));
            if (ok && annee >= std::numeric_limits<int16_t>::min() &&
                annee <= std::numeric_limits<int16_t>::max())
                resultat.Annee = static_cast<int16_t>(annee);
        }
    }
    TagSon = resultat;
}
