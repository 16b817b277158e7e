#include "conversion/tags_son.h"

#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/numeros_fichiers.h"

#include <QFile>
#include <array>
#include <cmath>
#include <limits>

namespace {

const QString AppelantID3v1 = QStringLiteral("Lib_Tag:GetID3v1");
constexpr qint64 TailleBloc = 128;
constexpr int TailleEntete = 10;

QByteArray TrimEspaces(const QByteArray& texte) {
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && texte[debut] == ' ')
        ++debut;
    while (fin > debut && texte[fin - 1] == ' ')
        --fin;
    return texte.mid(debut, fin - debut);
}

// A whole number rounded halves to even, or an overflow when it does not fit 16 bits.
int16_t Entier16(double valeur) {
    const double arrondi = std::nearbyint(valeur);
    if (!std::isfinite(arrondi) || arrondi < std::numeric_limits<int16_t>::min() ||
        arrondi > std::numeric_limits<int16_t>::max())
        throw ErreurVB(NumErreur::Debordement);
    return static_cast<int16_t>(arrondi);
}

// The ID3v1 year field, when it reads as a number.
int16_t AnneeV1(const QByteArray& champ) {
    bool ok = false;
    const double valeur = QString::fromLatin1(TrimEspaces(champ)).toDouble(&ok);
    return ok ? Entier16(valeur) : 0;
}

QString Texte(const QByteArray& octets) {
    return DepuisCp1252(octets);
}

void LitBloc(Procedure& p, const QByteArray& bloc, EnregTagSon& tag) {
    p.Etape(60, [&] { tag.Album = Texte(CorrigeTag(TrimEspaces(bloc.mid(63, 30)))); });
    p.Etape(61, [&] { tag.Artiste = Texte(CorrigeTag(TrimEspaces(bloc.mid(33, 30)))); });
    p.Etape(62, [&] { tag.Titre = Texte(CorrigeTag(TrimEspaces(bloc.mid(3, 30)))); });
    p.Etape(70, [&] { tag.Annee = AnneeV1(bloc.mid(93, 4)); });
    tag.Genre = static_cast<uint8_t>(bloc[127]);
    const QByteArray commentaire = bloc.mid(97, 30);
    if (commentaire[28] == '\0') {
        tag.Commentaire = Texte(TrimEspaces(commentaire.left(28)));
        tag.Piste = static_cast<uint8_t>(commentaire[29]);
    } else {
        tag.Commentaire = Texte(TrimEspaces(commentaire));
        tag.Piste = 0;
    }
}

struct Trame {
    const char* identifiant;
    const char* identifiantV22;
};

void LitTrames(Procedure& p, const QByteArray& tag, int version, EnregTagSon& resultat) {
    const bool v22 = version == 2;
    const int offsetLongueur = v22 ? 5 : 7, offsetTexte = v22 ? 7 : 11;
    auto trame = [&](const char* v2x, const char* v22Id) {
        return GetID3v2(tag, QByteArray(v22 ? v22Id : v2x), offsetLongueur, offsetTexte, version);
    };
    p.Etape(160, [&] { resultat.Artiste = Texte(CorrigeTag(trame("TOPE", "TOA"))); });
    p.Etape(161, [&] { resultat.Annee = Entier16(ValTexte(trame("TYER", "TYE"))); });
    p.Etape(162, [&] { resultat.Album = Texte(CorrigeTag(trame("TALB", "TAL"))); });
    p.Etape(163, [&] {
        if (resultat.Artiste.trimmed().isEmpty()) resultat.Artiste = Texte(CorrigeTag(trame("TPE1", "TP1")));
    });
    p.Etape(164, [&] { resultat.Titre = Texte(CorrigeTag(trame("TIT2", "TT2"))); });
}

EnregTagSon LitFichier(const QString& fichier) {
    EnregTagSon resultat;
    Procedure p(AppelantID3v1);
    if (!File_Exist(fichier, AppelantID3v1)) return resultat;
    const int16_t numero = CheckFreeFile(AppelantID3v1, true);
    const NumeroFichier place(numero);
    const auto natif = CheminNatif(fichier);
    QFile f(natif ? *natif : QString());
    if (!natif || !f.open(QIODevice::ReadOnly)) {
        p.Signale(30, NumErreur::PermissionRefusee);
        return resultat;
    }
    const qint64 longueur = f.size();
    if (longueur < TailleBloc) return resultat;
    QByteArray bloc;
    if (!p.Etape(50, [&] {
            if (!f.seek(longueur - TailleBloc)) throw ErreurVB(NumErreur::ErreurES);
            bloc = f.read(TailleBloc);
            if (bloc.size() != TailleBloc) throw ErreurVB(NumErreur::ErreurES);
        }))
        return resultat;
    if (bloc.startsWith("TAG")) {
        LitBloc(p, bloc, resultat);
        return resultat;
    }
    QByteArray entete;
    if (!p.Etape(110, [&] {
            if (!f.seek(0)) throw ErreurVB(NumErreur::ErreurES);
            entete = f.read(TailleEntete);
        }))
        return resultat;
    if (entete.size() < TailleEntete || entete[1] != 'D' || entete[2] != '3') return resultat;
    const int version = static_cast<uint8_t>(entete[3]);
    auto octet = [&](int i) { return static_cast<qint64>(static_cast<uint8_t>(entete[i])); };
    const qint64 taille = octet(6) * 2097152 + octet(7) * 16384 + octet(8) * 128 + octet(9);
    if (taille > longueur) return resultat;
    // The size is bounded by the file's length, so this read takes at most what the file holds.
    QByteArray tag;
    p.Etape(140, [&] { tag = f.read(taille); });
    if (version < 2 || version > 4) return resultat;
    LitTrames(p, tag, version, resultat);
    return resultat;
}

} // namespace

QByteArray GetID3v2(const QByteArray& tag, const QByteArray& identifiant, int offsetLongueur, int offsetTexte,
                    int version) {
    Procedure p(QStringLiteral("Lib_Tag:GetID3v2"), Procedure::Trace::Aucune);
    const qsizetype position = tag.indexOf(identifiant);
    if (position < 0 || identifiant.isEmpty()) return {};
    // A size or flag byte past the tag's end is a failed read: reported, and the frame gives nothing.
    const qsizetype indexLongueur = position + offsetLongueur;
    if (indexLongueur < 0 || indexLongueur >= tag.size()) {
        p.Signale(20, NumErreur::AppelInvalide);
        return {};
    }
    const int longueur = static_cast<uint8_t>(tag[indexLongueur]) - 1;
    if (longueur <= 0) return {};
    if (version == 3) {
        const qsizetype indexDrapeaux = position + 9;
        if (indexDrapeaux >= tag.size()) {
            p.Signale(30, NumErreur::AppelInvalide);
            return {};
        }
        if (static_cast<uint8_t>(tag[indexDrapeaux]) & 0xC0) return {};
    }
    const qsizetype debut = position + offsetTexte;
    if (debut < 0 || debut >= tag.size()) return {};
    QByteArray texte = tag.mid(debut, longueur);
    if (texte.isEmpty()) return {};
    texte = TrimEspaces(texte.replace('\0', QByteArray()));
    texte.replace("\xFF\xFE", QByteArray());
    return TrimEspaces(texte);
}

QByteArray CorrigeTag(const QByteArray& texte) {
    if (TrimEspaces(texte).isEmpty()) return texte;
    static const std::array<std::pair<QByteArray, QByteArray>, 20> Reparations{{
        {"\xC2\xB0", "\xB0"},  {"\xC2\xB4", "'"},    {"\xC3\xA0", "\xE0"}, {"\xC3\xA2", "\xE2"},
        {"\xC3\xA7", "\xE7"},  {"\xC3\xA8", "\xE8"}, {"\xC3\xA9", "\xE9"}, {"\xC3\xAA", "\xEA"},
        {"\xC3\xAB", "\xEB"},  {"\xC3\xAE", "\xEE"}, {"\xC3\xAF", "\xEF"}, {"\xC3\xB2", "o"},
        {"\xC3\xB4", "\xF4"},  {"\xC3\xB6", "\xF6"}, {"\xC3\xB9", "\xF9"}, {"\xC3\x8E", "\xEE"},
        {"\xE2\x80\x99", "'"}, {"&amp;", "&"},       {"&apos;", "'"},      {QByteArray(1, '\0'), " "},
    }};
    QByteArray resultat = texte;
    for (const auto& [trouve, remplace] : Reparations)
        resultat.replace(trouve, remplace);
    resultat = TrimEspaces(resultat);
    int illisibles = 0;
    for (char& c : resultat) {
        const int code = static_cast<uint8_t>(c);
        if (code <= 31 || (code >= 129 && code <= 144) || (code >= 149 && code <= 191)) {
            c = ' ';
            ++illisibles;
        }
    }
    if (illisibles > 0.15 * static_cast<double>(resultat.size())) return {};
    return resultat;
}

double ValTexte(const QByteArray& texte) {
    qsizetype i = 0;
    while (i < texte.size() && (texte[i] == ' ' || texte[i] == '\t'))
        ++i;
    QByteArray nombre;
    if (i < texte.size() && (texte[i] == '-' || texte[i] == '+')) nombre += texte[i++];
    bool point = false;
    for (; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c >= '0' && c <= '9') {
            nombre += c;
        } else if (c == '.' && !point) {
            point = true;
            nombre += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double valeur = nombre.toDouble(&ok);
    return ok ? valeur : 0.0;
}

void GetID3v1(const QString& fichier) {
    TagSon = EnregTagSon{};
    TagSon = LitFichier(fichier);
}
