/*
 * Names the converted copy of a sound loaded into a cart, and makes that copy when it is absent or
 * older than its source. CibleImport builds the path, AJour decides whether an existing file will
 * do, and otherwise ConvertSonImport shows a text on the cart and waits for ConvertSon. The source
 * parameter is also the result: it changes only when a converted file can be used.
 */
#include "conversion/conversion_import.h"

#include "audio/pipes_carte.h"
#include "carts/services_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "conversion/convertisseur_son.h"
#include "foundation/chemins.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/existence_fichier.h"
#include "foundation/voisins.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// A converted file is kept while its source is not newer than it.
bool AJour(const QString& source, const QString& cible) {
    const auto s = CheminNatif(source), c = CheminNatif(cible);
    if (!s || !c) return false;
    const QFileInfo is(*s), ic(*c);
    // An empty file counts as absent. Equal times count as up to date, and a source that is gone
    // leaves the existing copy in use.
    if (!ic.exists() || ic.size() <= 0) return false;
    return !is.exists() || is.lastModified() <= ic.lastModified();
}

} // namespace

QString CibleImport(int indexCartouche, int pipe, const QString& source) {
    const size_t tranche = static_cast<size_t>(std::clamp(pipe, 0, 3));
    const EnregRepFicExt parts = EclateRepFicExt(source);
    const QString nom = NomSansSeparateur(parts.Fichier);
    if (nom.startsWith(QStringLiteral("BNK_"), Qt::CaseInsensitive))
        return DossierSonLocal[tranche] + nom + QStringLiteral(".mp2");
    // Bank 2, cart 7 and the name jingle give BNK_02_CRT_07_jingle.mp2. The name is joined on
    // after the arg calls, so a percent sign in it is not taken for a place marker.
    return DossierSonLocal[tranche] +
           QStringLiteral("BNK_%1_CRT_%2_")
               .arg(BanqueCourante, 2, 10, QLatin1Char('0'))
               .arg(indexCartouche, 2, 10, QLatin1Char('0')) +
           nom + QStringLiteral(".mp2");
}

void ConvertSonImport(int indexCartouche, int pipe, QString& source) {
    Procedure p(QStringLiteral("FrmMain:ConvertSonInit"));
    if (ApplicationEnFermeture) return;
    const size_t tranche = static_cast<size_t>(std::clamp(pipe, 0, 3));
    // Only the cart's own pipe: the station slot's record is another pipe's.
    if (PCXPipeOut[tranche].Frequency == -1) PCXPipeOut[tranche].Frequency = 48000;
    const QString cible = CibleImport(indexCartouche, pipe, source);
    if (File_Exist(cible, p.Nom()) && AJour(source, cible)) {
        source = cible;
        return;
    }
    TextesFace face;
    face.titre = QStringLiteral("Conversion en cours...");
    Voisin<MurCartouches>().AfficheFaceCartouche(indexCartouche, face);
    if (ConvertSon(PCXPipeOut[tranche].Frequency, source, cible, true, false)) source = cible;
}
