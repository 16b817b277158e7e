// Cleaning of names and keys for files, log lines and messages.

#include "foundation/cp1252.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

namespace {

bool EstBlanc(const QString& texte) {
    return TrimBlancs(texte).isEmpty();
}

// French letters kept in log lines even where their code lies outside the printable range.
bool LettreAccentuee(QChar c) {
    return QStringView(u"éèàçûôâëù").contains(c);
}

} // namespace

QString NomFichierValide(const QString& nom) {
    QString texte = nom;
    for (const QChar c : QStringView(u"/*?\"<>|,"))
        texte.replace(c, u' ');
    texte.remove(QStringLiteral("..."));
    texte.remove(QStringLiteral(".."));
    texte.remove(u'%');
    if (texte.size() > 2) {
        // The first two characters may be a drive ("C:") or the start of a network path.
        QString reste = texte.mid(2);
        reste.replace(u':', u' ');
        reste.replace(QStringLiteral("   "), QStringLiteral(" "));
        texte = texte.left(2) + reste;
    }
    while (texte.contains(QStringLiteral(" \\")))
        texte.replace(QStringLiteral(" \\"), QStringLiteral("\\"));
    return TrimBlancs(texte);
}

bool SansJoker(const QString& texte) {
    for (const QChar c : QStringView(u"*?\"|"))
        if (texte.contains(c)) return false;
    return true;
}

QString AjouteBackslash(const QString& chemin) {
    if (chemin.isEmpty() || chemin.endsWith(u'\\')) return chemin;
    return chemin + u'\\';
}

QString& TexteImprimable(QString& texte) {
    for (QChar& c : texte) {
        const int code = CodeCp1252(c);
        if (code < 0 || (code >= 32 && code <= 250) || LettreAccentuee(c)) continue;
        c = u' ';
    }
    return texte;
}

QString TexteCleAffichage(const QString& texte, const QString& cle, bool afficheCle, bool texteSeul) {
    if (texteSeul) return QString(texte).replace(u'\\', u'/');
    QString propre = cle;
    if (!EstBlanc(propre) && propre.contains(QChar(0))) {
        if (propre.count(QChar(0)) == propre.size())
            propre = QString(propre.size(), u' ');
        else
            propre.replace(QChar(0), u' ');
    }
    QString resultat = texte;
    if (afficheCle && !EstBlanc(propre))
        resultat = TrimBlancs(texte) + QStringLiteral(" [") + TrimBlancs(propre) + u']';
    return resultat.replace(u'\\', u'/');
}

int16_t IndexTypeSon(const QString& code) {
    // Callers hand the first three characters of a song code; a whole code reads the same.
    const QStringView genre = QStringView(code).left(3);
    for (size_t i = 1; i < TypeSon.size(); ++i)
        if (genre == QStringView(TypeSon[i].code)) return static_cast<int16_t>(i);
    return 0;
}
