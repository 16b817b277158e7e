#include "conversion/conversion_import.h"

#include "carts/services_cartouches.h"
#include "conversion/convertisseur_son.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/existence_fichier.h"

#include <algorithm>

void ConvertSonImport(int indexCartouche, int pipe, QString& source) {
    Procedure p(QStringLiteral("FrmMain:ConvertSonInit"));
    const size_t tranche = static_cast<size_t>(std::clamp(pipe, 0, 3));
    const EnregRepFicExt parts = EclateRepFicExt(source);
    const QString cible = DossierSonLocal[tranche] +
                          QStringLiteral("BNK_%1_CRT_%2_")
                              .arg(BanqueCourante, 2, 10, QLatin1Char('0'))
                              .arg(indexCartouche, 2, 10, QLatin1Char('0')) +
                          NomSansSeparateur(parts.Fichier) + QStringLiteral(".mp2");
    if (File_Exist(cible, p.Nom())) {
        source = cible;
        return;
    }
    if (ConvertitEnMp2(source, cible, FrequencePipe[tranche], true, p.Nom())) source = cible;
}
