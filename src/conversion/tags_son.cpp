#include "conversion/tags_son.h"

#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"
#include "foundation/numeros_fichiers.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString AppelantID3v1 = QStringLiteral("Lib_Tag:GetID3v1");
constexpr qint64 TailleBloc = 128;
constexpr int TailleEntete = 10;

// Spaces only trimmed, at both ends: the tag's other blanks are the repair's to judge.
template <class Texte> Texte TrimEspaces(const Texte& texte) {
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

// A big-endian 32-bit size at position, each byte whole (version 2.3) or seven bits of it (synchsafe,
// version 2.4); the caller has checked that the four bytes are there.
qint64 Entier32(const QByteArray& octets, qint64 position) {
    qint64 valeur = 0;
    for (qint64 i = position; i < position + 4; ++i)
        valeur = valeur * 256 + static_cast<uint8_t>(octets[i]);
    return valeur;
}

qint64 Synchsafe(const QByteArray& octets, qint64 position) {
    qint64 valeur = 0;
    for (qint64 i = position; i < position + 4; ++i)
        valeur = valeur * 128 + (static_cast<uint8_t>(octets[i]) & 0x7F);
    return valeur;
}

// A frame identifier as a log can show it: its letters and digits, anything else as '?'.
QString NomTrame(const QByteArray& identifiant) {
    QString nom;
    for (char c : identifiant)
        nom += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? QChar::fromLatin1(c) : QChar(u'?');
    return nom;
}

// UTF-16 text of one or more NUL-ended values. With marque, each value may start with its own byte-order
// mark (and is little-endian without one, as writers that leave it out mean); without, the order given.
QString DecodeUtf16(const QByteArray& octets, QStringConverter::Encoding ordre, bool marque) {
    QStringList valeurs;
    for (qsizetype debut = 0; debut + 1 < octets.size();) {
        qsizetype fin = debut;
        while (fin + 1 < octets.size() && (octets[fin] != '\0' || octets[fin + 1] != '\0'))
            fin += 2;
        QByteArray valeur = octets.mid(debut, fin - debut);
        auto encodage = ordre;
        if (marque && valeur.startsWith("\xFF\xFE")) {
            encodage = QStringConverter::Utf16LE;
            valeur.remove(0, 2);
        } else if (marque && valeur.startsWith("\xFE\xFF")) {
            encodage = QStringConverter::Utf16BE;
            valeur.remove(0, 2);
        }
        QStringDecoder decodeur(encodage);
        valeurs << decodeur.decode(valeur);
        debut = fin + 2;
    }
    return valeurs.join(QChar(u'\0'));
}

// A decoded text without the NULs that end its last value (those between values stay).
QString SansNulsFinaux(QString texte) {
    while (texte.endsWith(QChar(0)))
        texte.chop(1);
    return texte;
}

// Bytes that, in a text read byte by byte, are mostly pieces of other encodings.
bool Illisible(int code) {
    return code <= 31 || (code >= 129 && code <= 144) || (code >= 149 && code <= 191);
}

// Control characters: the only unreadable ones in a text decoded from Unicode.
bool ControleUnicode(int code) {
    return code <= 31 || code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

QString Texte(const QByteArray& octets) {
    return DepuisCp1252(octets);
}

// A text field of the block that holds a byte other than a blank or NUL in its last place: its text
// may have been cut there by the writer.
bool ChampPlein(const QByteArray& champ) {
    return champ.size() == 30 && champ.back() != '\0' && champ.back() != ' ';
}

bool ToutAscii(const QByteArray& octets) {
    return std::all_of(octets.begin(), octets.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

// The text of a field that is UTF-8 with at least one letter beyond ASCII, as writers such as ffmpeg
// fill the block; in a field filled to its last byte, a character cut there is dropped. Nothing for any
// other field, whose bytes stay Windows-1252 characters.
std::optional<QString> TexteUtf8(const QByteArray& champ) {
    QByteArray octets = TrimEspaces(champ);
    while (octets.endsWith('\0'))
        octets.chop(1);
    if (ToutAscii(octets)) return std::nullopt;
    const bool plein = ChampPlein(champ);
    // A lead byte among the last three whose sequence runs past the field's end: the writer's cut.
    for (qsizetype i = octets.size() - 1; plein && i >= 0 && i >= octets.size() - 3; --i) {
        const auto c = static_cast<uint8_t>(octets[i]);
        if ((c & 0xC0) == 0x80) continue;
        const qsizetype longueur = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (i + longueur > octets.size()) octets.truncate(i);
        break;
    }
    if (ToutAscii(octets)) return std::nullopt;
    QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString texte = decodeur.decode(octets);
    if (decodeur.hasError()) return std::nullopt;
    return texte;
}

// One text field of the ID3v1 block, spaces trimmed and mended.
QString ChampV1(const QByteArray& bloc, qsizetype position) {
    const QByteArray champ = bloc.mid(position, 30);
    if (const auto utf8 = TexteUtf8(champ)) return CorrigeTag(SansNulsFinaux(*utf8));
    return Texte(CorrigeTag(TrimEspaces(champ)));
}

void LitBloc(Procedure& p, const QByteArray& bloc, EnregTagSon& tag) {
    p.Etape(60, [&] { tag.Album = ChampV1(bloc, 63); });
    p.Etape(61, [&] { tag.Artiste = ChampV1(bloc, 33); });
    p.Etape(62, [&] { tag.Titre = ChampV1(bloc, 3); });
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

// Frame identifiers by major version: 2.2 has its own three-letter names, and 2.4 holds the year in
// its recording-time frame, whose text starts with the year.
const char* Identifiant(int version, const char* v23, const char* v24, const char* v22) {
    return version == 2 ? v22 : version == 4 ? v24 : v23;
}

void LitTrames(Procedure& p, const QByteArray& tag, int version, uint8_t drapeaux, EnregTagSon& resultat) {
    const QList<TrameId3v2> trames = TramesId3v2(tag, version, drapeaux);
    auto texte = [&](const char* v23, const char* v24, const char* v22) {
        const TexteId3v2 t = GetID3v2(trames, Identifiant(version, v23, v24, v22), version);
        return t.Unicode ? CorrigeTag(t.Texte) : Texte(CorrigeTag(t.Octets));
    };
    p.Etape(160, [&] { resultat.Artiste = texte("TOPE", "TOPE", "TOA"); });
    p.Etape(161, [&] {
        const TexteId3v2 t = GetID3v2(trames, Identifiant(version, "TYER", "TDRC", "TYE"), version);
        resultat.Annee = Entier16(ValTexte(t.Unicode ? VersCp1252(t.Texte) : t.Octets));
    });
    p.Etape(162, [&] { resultat.Album = texte("TALB", "TALB", "TAL"); });
    p.Etape(163, [&] {
        if (resultat.Artiste.trimmed().isEmpty()) resultat.Artiste = texte("TPE1", "TPE1", "TP1");
    });
    p.Etape(164, [&] { resultat.Titre = texte("TIT2", "TIT2", "TT2"); });
}

// The ID3v2 tag at the file's start, when it has one, into resultat.
void LitTagV2(Procedure& p, QFile& f, qint64 longueur, EnregTagSon& resultat) {
    QByteArray entete;
    if (!p.Etape(110, [&] {
            if (!f.seek(0)) throw ErreurVB(NumErreur::ErreurES);
            entete = f.read(TailleEntete);
        }))
        return;
    if (entete.size() < TailleEntete || entete[1] != 'D' || entete[2] != '3') return;
    const int version = static_cast<uint8_t>(entete[3]);
    auto octet = [&](int i) { return static_cast<qint64>(static_cast<uint8_t>(entete[i])); };
    const qint64 taille = octet(6) * 2097152 + octet(7) * 16384 + octet(8) * 128 + octet(9);
    if (taille > longueur) return;
    // The size is bounded by the file's length, so this read takes at most what the file holds.
    QByteArray tag;
    p.Etape(140, [&] { tag = f.read(taille); });
    if (version < 2 || version > 4) return;
    LitTrames(p, tag, version, static_cast<uint8_t>(entete[5]), resultat);
}

// The block's 30 bytes cut a longer text: where the ID3v2 frame holds the same text whole, it is taken.
// A field filled to its last byte may end in the first byte of a cut letter, read as a letter of its
// own: the frame need only hold the rest.
void CompleteCoupe(QString& champV1, bool plein, const QString& champV2) {
    if (champV1.isEmpty() || champV2.size() <= champV1.size()) return;
    if (champV2.startsWith(champV1) ||
        (plein && champV1.size() > 1 && champV2.startsWith(champV1.chopped(1))))
        champV1 = champV2;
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
    if (!bloc.startsWith("TAG")) {
        LitTagV2(p, f, longueur, resultat);
        return resultat;
    }
    LitBloc(p, bloc, resultat);
    EnregTagSon v2;
    LitTagV2(p, f, longueur, v2);
    CompleteCoupe(resultat.Titre, ChampPlein(bloc.mid(3, 30)), v2.Titre);
    CompleteCoupe(resultat.Artiste, ChampPlein(bloc.mid(33, 30)), v2.Artiste);
    CompleteCoupe(resultat.Album, ChampPlein(bloc.mid(63, 30)), v2.Album);
    return resultat;
}

} // namespace

QList<TrameId3v2> TramesId3v2(const QByteArray& tag, int version, uint8_t drapeauxEntete) {
    Procedure p(QStringLiteral("Lib_Tag:GetID3v2"), Procedure::Trace::Aucune);
    QList<TrameId3v2> trames;
    const qint64 fin = tag.size();
    qint64 position = 0;
    if (version >= 3 && (drapeauxEntete & 0x40)) {
        if (fin < 4) {
            p.Signale(10, NumErreur::AppelInvalide, QStringLiteral("Extended header past the tag's end"));
            return trames;
        }
        // Version 2.4 counts the size field in the extended header's size, 2.3 does not.
        const qint64 taille = version == 4 ? Synchsafe(tag, 0) : Entier32(tag, 0);
        position = version == 4 ? std::max<qint64>(taille, 4) : 4 + taille;
        if (position > fin) {
            p.Signale(11, NumErreur::AppelInvalide, QStringLiteral("Extended header past the tag's end"));
            return trames;
        }
    }
    const int longueurId = version == 2 ? 3 : 4;
    const int longueurEntete = version == 2 ? 6 : 10;
    // Each turn moves at least one frame header on, so the walk ends within the tag.
    while (position < fin && tag[position] != '\0') {
        if (position + longueurEntete > fin) {
            p.Signale(20, NumErreur::AppelInvalide, QStringLiteral("Frame header past the tag's end"));
            break;
        }
        TrameId3v2 trame;
        trame.Identifiant = tag.mid(position, longueurId);
        qint64 taille = 0;
        if (version == 2) {
            for (int i = 3; i < 6; ++i)
                taille = taille * 256 + static_cast<uint8_t>(tag[position + i]);
        } else {
            taille = version == 4 ? Synchsafe(tag, position + 4) : Entier32(tag, position + 4);
            trame.Drapeaux = static_cast<uint8_t>(tag[position + 9]);
        }
        const qint64 debut = position + longueurEntete;
        if (taille > fin - debut) {
            p.Signale(30, NumErreur::AppelInvalide,
                      QStringLiteral("Frame %1 past the tag's end").arg(NomTrame(trame.Identifiant)));
            trame.Donnees = tag.mid(debut);
            trames.append(trame);
            break;
        }
        trame.Donnees = tag.mid(debut, taille);
        trames.append(trame);
        position = debut + taille;
    }
    return trames;
}

TexteId3v2 GetID3v2(const QList<TrameId3v2>& trames, const QByteArray& identifiant, int version) {
    Procedure p(QStringLiteral("Lib_Tag:GetID3v2"), Procedure::Trace::Aucune);
    const auto trame = std::find_if(trames.begin(), trames.end(),
                                    [&](const TrameId3v2& t) { return t.Identifiant == identifiant; });
    if (trame == trames.end() || trame->Donnees.isEmpty()) return {};
    // Version 2.3 marks compressed (80) and encrypted (40) frames, whose bytes are no text.
    if (version == 3 && (trame->Drapeaux & 0xC0)) return {};
    const QByteArray texte = trame->Donnees.mid(1);
    switch (static_cast<uint8_t>(trame->Donnees[0])) {
    case 0: {
        QByteArray octets = TrimEspaces(QByteArray(texte).replace('\0', QByteArray()));
        return {TrimEspaces(octets.replace("\xFF\xFE", QByteArray())), false, {}};
    }
    case 1:
        return {{}, true, SansNulsFinaux(DecodeUtf16(texte, QStringConverter::Utf16LE, true))};
    case 2:
        return {{}, true, SansNulsFinaux(DecodeUtf16(texte, QStringConverter::Utf16BE, false))};
    case 3:
        return {{}, true, SansNulsFinaux(QString::fromUtf8(texte))};
    default:
        p.Signale(40, NumErreur::AppelInvalide,
                  QStringLiteral("Frame %1: unknown text encoding %2")
                      .arg(NomTrame(identifiant))
                      .arg(static_cast<uint8_t>(trame->Donnees[0])));
        return {};
    }
}

namespace {

const std::array<std::pair<QByteArray, QByteArray>, 20>& Reparations() {
    static const std::array<std::pair<QByteArray, QByteArray>, 20> reparations{{
        {"\xC2\xB0", "\xB0"},  {"\xC2\xB4", "'"},    {"\xC3\xA0", "\xE0"}, {"\xC3\xA2", "\xE2"},
        {"\xC3\xA7", "\xE7"},  {"\xC3\xA8", "\xE8"}, {"\xC3\xA9", "\xE9"}, {"\xC3\xAA", "\xEA"},
        {"\xC3\xAB", "\xEB"},  {"\xC3\xAE", "\xEE"}, {"\xC3\xAF", "\xEF"}, {"\xC3\xB2", "o"},
        {"\xC3\xB4", "\xF4"},  {"\xC3\xB6", "\xF6"}, {"\xC3\xB9", "\xF9"}, {"\xC3\x8E", "\xEE"},
        {"\xE2\x80\x99", "'"}, {"&amp;", "&"},       {"&apos;", "'"},      {QByteArray(1, '\0'), " "},
    }};
    return reparations;
}

} // namespace

QByteArray CorrigeTag(const QByteArray& texte) {
    if (TrimEspaces(texte).isEmpty()) return texte;
    QByteArray resultat = texte;
    for (const auto& [trouve, remplace] : Reparations())
        resultat.replace(trouve, remplace);
    resultat = TrimEspaces(resultat);
    int illisibles = 0;
    for (char& c : resultat)
        if (Illisible(static_cast<uint8_t>(c))) {
            c = ' ';
            ++illisibles;
        }
    if (illisibles > 0.15 * static_cast<double>(resultat.size())) return {};
    return resultat;
}

QString CorrigeTag(const QString& texte) {
    if (TrimEspaces(texte).isEmpty()) return texte;
    // The repairs written in the page's characters: a double-encoded letter reads as the pair of them.
    static const std::array<std::pair<QString, QString>, 20> reparations = [] {
        std::array<std::pair<QString, QString>, 20> r;
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = {DepuisCp1252(Reparations()[i].first), DepuisCp1252(Reparations()[i].second)};
        return r;
    }();
    QString resultat = texte;
    for (const auto& [trouve, remplace] : reparations)
        resultat.replace(trouve, remplace);
    resultat = TrimEspaces(resultat);
    int illisibles = 0;
    for (QChar& c : resultat)
        if (ControleUnicode(c.unicode())) {
            c = u' ';
            ++illisibles;
        }
    // Counted in characters: an emoji's two halves are one.
    if (illisibles > 0.15 * static_cast<double>(resultat.toUcs4().size())) return {};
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
