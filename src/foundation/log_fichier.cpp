#include "foundation/log_fichier.h"

#include "foundation/chemins.h"
#include "foundation/cp1252.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"

#include <QFile>

QString DateAAAAMMJJ(const QDateTime& date) {
    const QDateTime d = date.isValid() ? date : HorlogeCourante().Maintenant();
    return d.toString(QStringLiteral("yyyyMMdd"));
}

void TraceLogForce(QString& nomDate) {
    Procedure p(QStringLiteral("Lib_Public:TraceLogForce"));
    if (DossierLog.trimmed().isEmpty())
        return;
    if (!LogActif || ListeLog().NbItems() == 0)
        return;
    if (nomDate.trimmed().isEmpty())
        nomDate = DateAAAAMMJJ(HorlogeCourante().Maintenant());
    const QString fichier = DossierLog + nomDate + QStringLiteral(".Log");

    // The lines written are those present now; lines logged while writing stay for the next write.
    const QStringList lignes = ListeLog().Items();
    p.Etape(50, [&] {
        const auto natif = CheminNatif(fichier);
        if (!natif)
            throw ErreurVB(NumErreur::CheminIntrouvable);
        if (int32_t faute = FautesCourantes().Faute(*natif, OperationFichier::Ecriture))
            throw ErreurVB(faute);
        QFile f(*natif);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            throw ErreurVB(NumErreur::CheminIntrouvable);
        QByteArray octets;
        for (const QString& l : lignes)
            octets += VersCp1252(l) + "\r\n";
        if (f.write(octets) != octets.size())
            throw ErreurVB(NumErreur::DisquePlein);
        ListeLog().RetireDebut(static_cast<int>(lignes.size()));
    });
}
