#include "foundation/octets_ini.h"

#include "foundation/cp1252.h"
#include "platform/profile/profile_text.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace {

struct Marque {
    const char* octets;
    CodageIni codage;
};

// UTF-8's mark first: no other mark starts like it.
constexpr Marque kMarques[] = {
    {"\xEF\xBB\xBF", CodageIni::Utf8}, {"\xFF\xFE", CodageIni::Utf16LE}, {"\xFE\xFF", CodageIni::Utf16BE}};

qsizetype Largeur(CodageIni c) {
    return c == CodageIni::Utf16LE || c == CodageIni::Utf16BE ? 2 : 1;
}

// The code unit at i: a byte, or two bytes in the file's order.
char16_t Unite(const QByteArray& o, qsizetype i, CodageIni c) {
    const auto b = [&](qsizetype k) { return static_cast<char16_t>(static_cast<unsigned char>(o[k])); };
    switch (c) {
    case CodageIni::Utf16LE:
        return static_cast<char16_t>(b(i) | b(i + 1) << 8);
    case CodageIni::Utf16BE:
        return static_cast<char16_t>(b(i) << 8 | b(i + 1));
    default:
        return b(i);
    }
}

QStringConverter::Encoding Conversion(CodageIni c) {
    switch (c) {
    case CodageIni::Utf16LE:
        return QStringConverter::Utf16LE;
    case CodageIni::Utf16BE:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
    }
}

QString Decode(const QByteArray& octets, CodageIni c) {
    if (c == CodageIni::Cp1252) return DepuisCp1252(octets);
    QStringDecoder d(Conversion(c), QStringDecoder::Flag::Stateless);
    return d.decode(octets);
}

QByteArray Encode(const QString& texte, CodageIni c) {
    if (c == CodageIni::Cp1252) return VersCp1252(texte);
    QStringEncoder e(Conversion(c), QStringEncoder::Flag::Stateless);
    return e.encode(texte);
}

void AjouteLigne(TexteIni& t, QByteArray octets, QByteArray fin) {
    QString texte = Decode(octets, t.codage);
    t.nul = t.nul || texte.contains(QChar(0));
    t.plusLongue = std::max(t.plusLongue, texte.size());
    if (t.brutes.isEmpty() && !fin.isEmpty()) t.finUsuelle = Decode(fin, t.codage);
    t.brutes.append(LigneBrute{std::move(octets), std::move(fin), false});
    t.lignes.append(std::move(texte));
}

// Lines end at CR LF, LF or a lone CR; a last line without its end counts when it holds anything (a
// stray odd byte of a UTF-16 file stays with it).
void Decoupe(TexteIni& t, const QByteArray& o, qsizetype debut) {
    const qsizetype w = Largeur(t.codage);
    qsizetype ligne = debut;
    qsizetype i = debut;
    while (i + w <= o.size()) {
        const char16_t u = Unite(o, i, t.codage);
        if (u != u'\n' && u != u'\r') {
            i += w;
            continue;
        }
        qsizetype fin = i + w;
        if (u == u'\r' && fin + w <= o.size() && Unite(o, fin, t.codage) == u'\n') fin += w;
        AjouteLigne(t, o.mid(ligne, i - ligne), o.mid(i, fin - i));
        ligne = i = fin;
    }
    if (ligne < o.size()) AjouteLigne(t, o.mid(ligne), {});
}

QByteArray Assemble(const TexteIni& t) {
    QByteArray sortie = t.marque;
    for (qsizetype i = 0; i < t.brutes.size(); ++i) {
        const LigneBrute& l = t.brutes[i];
        sortie += l.refaite ? Encode(t.lignes[i], t.codage) : l.octets;
        // A line followed by another, or written anew, ends as the file's lines do.
        const bool finDue = l.refaite || i + 1 < t.brutes.size();
        // The stray odd byte a damaged UTF-16 file ends with is made a whole code unit before anything
        // follows it: left alone, it would shift every line written after it out of step.
        if (!l.refaite && l.fin.isEmpty() && finDue && l.octets.size() % Largeur(t.codage) != 0)
            sortie += '\0';
        sortie += l.fin.isEmpty() && finDue ? Encode(t.finUsuelle, t.codage) : l.fin;
    }
    return sortie;
}

} // namespace

TexteIni DecoupeIni(const QByteArray& octets) {
    TexteIni t;
    for (const Marque& m : kMarques)
        if (octets.startsWith(m.octets)) {
            t.codage = m.codage;
            t.marque = m.octets;
            break;
        }
    Decoupe(t, octets, t.marque.size());
    return t;
}

namespace {

// Writes the key into the text, its other lines' bytes kept.
void EcritCle(TexteIni& t, const QString& section, const QString& cle, const QString& valeur) {
    const auto change = [&](qsizetype i, bool inseree) {
        if (inseree)
            t.brutes.insert(i, LigneBrute{{}, {}, true});
        else
            t.brutes[i].refaite = true;
    };
    profile::SetValue(t.lignes, section, cle, valeur, change);
}

enum class GenreLigne { Blanche, Commentaire, Section, Cle, Etrangere };

GenreLigne GenreDe(const QString& ligne) {
    const QString l = ligne.trimmed();
    if (l.isEmpty()) return GenreLigne::Blanche;
    if (l.startsWith(u';') || l.startsWith(u'#')) return GenreLigne::Commentaire;
    if (l.startsWith(u'[') && l.contains(u']')) return GenreLigne::Section;
    return l.contains(u'=') ? GenreLigne::Cle : GenreLigne::Etrangere;
}

QString NomSection(const QString& ligne) {
    const QString l = ligne.trimmed();
    return l.mid(1, l.lastIndexOf(u']') - 1).trimmed();
}

// A last line that holds a section or a key (not blank, not a comment).
bool DerniereParlante(const TexteIni& t) {
    if (t.brutes.isEmpty()) return false;
    const GenreLigne g = GenreDe(t.lignes.last());
    return g != GenreLigne::Blanche && g != GenreLigne::Commentaire;
}

// The last line has no end at all: the cut may have taken part of its value.
bool DerniereCoupee(const TexteIni& t) {
    return DerniereParlante(t) && t.brutes.last().fin.isEmpty();
}

// The last line ends with a lone CR in a file whose lines end with CR LF.
bool FinieParCrSeul(const TexteIni& t) {
    return !t.brutes.isEmpty() && t.finUsuelle == u"\r\n" && Decode(t.brutes.last().fin, t.codage) == u"\r";
}

// A section or key as last line ending so: the cut fell between the CR and the LF.
bool CoupeeEntreCrEtLf(const TexteIni& t) {
    return DerniereParlante(t) && FinieParCrSeul(t);
}

// The sections of a text and the keys of each, by their names without regard to case (the first
// spelling kept), in the order they stand.
struct ContenuIni {
    QStringList sections;
    QHash<QString, QStringList> cles;         // by the section's folded name
    QHash<QString, QSet<QString>> clesPliees; // the same, folded
    bool Tient(const QString& section, const QString& cle) const {
        return clesPliees.value(section.toCaseFolded()).contains(cle.toCaseFolded());
    }
    bool TientSection(const QString& section) const { return cles.contains(section.toCaseFolded()); }
};

ContenuIni ContenuDe(const TexteIni& t) {
    ContenuIni c;
    QString section;
    for (const QString& ligne : t.lignes) {
        const GenreLigne g = GenreDe(ligne);
        if (g == GenreLigne::Section) {
            section = NomSection(ligne);
            if (!c.TientSection(section)) {
                c.sections << section;
                c.cles.insert(section.toCaseFolded(), {});
                c.clesPliees.insert(section.toCaseFolded(), {});
            }
            continue;
        }
        if (g != GenreLigne::Cle || section.isEmpty()) continue;
        const QString cle = ligne.left(ligne.indexOf(u'=')).trimmed();
        if (c.Tient(section, cle)) continue;
        c.cles[section.toCaseFolded()] << cle;
        c.clesPliees[section.toCaseFolded()].insert(cle.toCaseFolded());
    }
    return c;
}

} // namespace

QByteArray EditeIni(const QByteArray& actuel, const QList<profile::PendingKey>& cles) {
    if (actuel.size() > TailleMaxIni) return actuel;
    TexteIni t = DecoupeIni(actuel);
    for (const profile::PendingKey& c : cles)
        EcritCle(t, c.section, c.key, c.value);
    return Assemble(t);
}

std::optional<QString> DommageIni(const TexteIni& t) {
    for (qsizetype i = 0; i < t.lignes.size(); ++i)
        if (GenreDe(t.lignes[i]) == GenreLigne::Etrangere)
            return QStringLiteral("line %1 is neither a section, a key nor a comment").arg(i + 1);
    if (DerniereCoupee(t)) return QStringLiteral("its last line has no line end");
    if (CoupeeEntreCrEtLf(t)) return QStringLiteral("its last line ends with a CR without its LF");
    return std::nullopt;
}

QStringList ManquesSelonCopie(const TexteIni& t, const TexteIni& copie) {
    const ContenuIni present = ContenuDe(t), attendu = ContenuDe(copie);
    QStringList manques;
    for (const QString& section : attendu.sections) {
        if (!present.TientSection(section)) manques << u'[' + section + u']';
        for (const QString& cle : attendu.cles.value(section.toCaseFolded()))
            if (!present.Tient(section, cle)) manques << u'[' + section + QStringLiteral("] ") + cle;
    }
    return manques;
}

std::optional<QString> DommageIniSelonCopie(const TexteIni& t, const QByteArray& copie) {
    if (copie.isEmpty()) return std::nullopt;
    const QStringList manques = ManquesSelonCopie(t, DecoupeIni(copie));
    if (manques.isEmpty()) return std::nullopt;
    constexpr qsizetype Nommes = 3;
    QString texte = QStringLiteral("it lacks %1 of the sections and keys its last whole copy holds: ")
                        .arg(manques.size()) +
                    manques.mid(0, Nommes).join(QStringLiteral(", "));
    if (manques.size() > Nommes) texte += QStringLiteral(", ...");
    return texte;
}

QByteArray RepareIni(const QByteArray& abime, const QByteArray& copie, QStringList& reprises) {
    TexteIni t = DecoupeIni(abime);
    // The key of a last line cut short: its value may be cut too.
    QString sectionCoupee, cleCoupee;
    const bool coupee = DerniereCoupee(t);
    QString section;
    for (qsizetype i = 0; i < t.lignes.size(); ++i) {
        const GenreLigne g = GenreDe(t.lignes[i]);
        if (g == GenreLigne::Section) section = NomSection(t.lignes[i]);
        if (coupee && i + 1 == t.lignes.size() && g == GenreLigne::Cle) {
            sectionCoupee = section;
            cleCoupee = t.lignes[i].left(t.lignes[i].indexOf(u'=')).trimmed();
        }
    }
    for (qsizetype i = t.lignes.size() - 1; i >= 0; --i)
        if (GenreDe(t.lignes[i]) == GenreLigne::Etrangere) {
            t.lignes.removeAt(i);
            t.brutes.removeAt(i);
        }
    if (!t.brutes.isEmpty() && t.brutes.last().fin.isEmpty() && !t.brutes.last().refaite)
        t.brutes.last().refaite = true;
    // A CR without its LF ends the last line as the file's lines end.
    if (FinieParCrSeul(t)) t.brutes.last().fin = Encode(t.finUsuelle, t.codage);
    const profile::ValueIndex presentes(t.lignes);
    const TexteIni c = DecoupeIni(copie);
    section.clear();
    for (const QString& ligne : c.lignes) {
        const GenreLigne g = GenreDe(ligne);
        if (g == GenreLigne::Section) section = NomSection(ligne);
        if (g != GenreLigne::Cle || section.isEmpty()) continue;
        const qsizetype egal = ligne.indexOf(u'=');
        const QString cle = ligne.left(egal).trimmed();
        const bool laCoupee = !cleCoupee.isEmpty() &&
                              section.compare(sectionCoupee, Qt::CaseInsensitive) == 0 &&
                              cle.compare(cleCoupee, Qt::CaseInsensitive) == 0;
        if (!laCoupee && presentes.Find(section, cle)) continue;
        if (reprises.contains(u'[' + section + QStringLiteral("] ") + cle, Qt::CaseInsensitive)) continue;
        EcritCle(t, section, cle, ligne.mid(egal + 1));
        reprises << u'[' + section + QStringLiteral("] ") + cle;
    }
    // The copy's sections without a key the text lacks as well.
    for (const QString& s : ContenuDe(c).sections) {
        if (profile::HasSection(t.lignes, s)) continue;
        profile::AddSection(t.lignes, s, [&](qsizetype i, bool) {
            t.brutes.insert(i, LigneBrute{{}, {}, true});
        });
        reprises << u'[' + s + u']';
    }
    return Assemble(t);
}
