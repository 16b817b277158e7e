/*
 * Cuts a path text at its last "\" and last "." and leaves the parts in one shared record, which
 * the next call overwrites even for a caller still holding the returned reference.
 */
#include "foundation/eclate_chemin.h"

#include "foundation/erreurs.h"

const EnregRepFicExt& EclateRepFicExt(const QString& chemin) {
    Procedure p(QStringLiteral("Lib_Public:EclateRepFicExt"), Procedure::Trace::EcranSeul);
    QString reste = chemin.trimmed();
    RepFicExt = EnregRepFicExt{reste, {}, {}};
    if (reste.isEmpty()) return RepFicExt;

    const auto barre = reste.lastIndexOf(u'\\');
    const auto point = reste.lastIndexOf(u'.');
    // Both positions are -1 when neither character occurs, and no extension is taken.
    if (point > barre) {
        RepFicExt.Extension = reste.mid(point);
        // A name that is all extension (".ini") stays whole.
        if (point > 0) reste.truncate(point);
    }
    if (barre < 0) {
        RepFicExt.Fichier = reste;
        return RepFicExt;
    }
    RepFicExt.Fichier = reste.mid(barre + 1);
    RepFicExt.Repertoire = reste.left(barre + 1);
    return RepFicExt;
}
