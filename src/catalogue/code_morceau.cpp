/*
 * Turns outside text into a fixed-width code or refuses it, logging the refusal.
 */
#include "catalogue/code_morceau.h"

#include "foundation/log_lignes.h"
#include "foundation/textes.h"
#include "foundation/vb.h"

namespace {

bool CaractereAdmis(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u' ';
}

} // namespace

std::optional<QString> CodeMorceauControle(const QString& texte, const QString& appelant) {
    const QString code = Cadrer(texte, QString(), 8);
    // Blanks pass CaractereAdmis, so a wholly blank code has to be refused here. The test follows
    // Cadrer: characters past the eighth are neither checked nor returned.
    bool admis = !TrimBlancs(code).isEmpty();
    for (QChar c : code)
        admis = admis && CaractereAdmis(c);
    if (admis) return code;
    QString visible = texte.left(40);
    TraceLog(0, 0, 0,
             QStringLiteral("Code morceau refusé (") + appelant + QStringLiteral("): \"") +
                 TexteImprimable(visible) + QStringLiteral("\""),
             true, true);
    return std::nullopt;
}
