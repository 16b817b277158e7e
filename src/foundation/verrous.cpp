/*
 * Keeps the operator's password locks as flags in memory and rebuilds them at start-up from the
 * registry. RestaureVerrous clears the flags, looks up each lock's stored password under the key
 * CleVerrou builds, and hands the active ones to GestionLock. GestionLock changes a flag and
 * returns the matching status text, without touching the registry. InputBoxPW stands apart: it
 * returns the text typed and neither checks nor stores it.
 */
#include "foundation/verrous.h"

#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/mot_de_passe.h"
#include "foundation/registre.h"
#include "foundation/seams.h"
#include "foundation/vb.h"
#include "platform/registry/registry.h"

#include <QScopeGuard>

namespace {

struct TextesVerrou {
    const char16_t* pose;
    const char16_t* leve;
};
// Indexed by GenreVerrou, so the rows must stay in the order options, import of sounds, banks.
constexpr TextesVerrou Textes[] = {{u"Options verrouillées", u"Options déverrouillées"},
                                   {u"Import des sons verrouillé", u"Import des sons déverrouillé"},
                                   {u"La banque est désormais verrouillée", u"Banque déverrouillée"}};

} // namespace

// The bank index counts for bank locks only: (2, 17) ends in "\Lock_Bnk_17", while (1, 17) ends in
// "\Lock_1". The index is not checked here.
QString CleVerrou(int16_t quoi, int16_t banque) {
    const QString racine = QStringLiteral("Software\\Quenbrel\\ZQ3_Rotalier\\Option_");
    if (quoi == GenreVerrou::Banque) return racine + QStringLiteral("\\Lock_Bnk_") + QString::number(banque);
    return racine + QStringLiteral("\\Lock_") + QString::number(quoi);
}

namespace {

bool VerrouPose(const QString& cle) {
    QString valeur;
    Reg_GetValue(registry::HKEY_LOCAL_MACHINE, cle, QStringLiteral("PW"), valeur);
    return VerrouStockeActif(valeur);
}

} // namespace

void RestaureVerrous(Procedure& p) {
    // Each read creates its missing key: on a station's first start, 92 keys in one write of the
    // registry file rather than one write each.
    p.Etape(239, [] {
        // These are the 2 + 90 keys that the loops below read; a key left out of this list would
        // cost its own write.
        QStringList cles{CleVerrou(GenreVerrou::Options, 0), CleVerrou(GenreVerrou::ImportSons, 0)};
        for (int16_t b = 0; b < 90; ++b)
            cles << CleVerrou(GenreVerrou::Banque, b);
        Reg_CreeCles(registry::HKEY_LOCAL_MACHINE, cles);
    });
    // k is both the lock's kind and its entry in VerrousOptions; on the last turn, kind 2, the
    // flags that matter are in VerrousBanques.
    for (int16_t k = 0; k <= 2; ++k) {
        p.Etape(240, [&] { VerrousOptions[size_t(k)] = false; });
        if (k < 2) {
            p.Etape(241, [&] {
                if (VerrouPose(CleVerrou(k, 0))) GestionLock(k, 0, true);
            });
            continue;
        }
        for (int16_t b = 0; b < 90; ++b)
            p.Etape(242, [&] {
                VerrousBanques[size_t(b)] = false;
                if (VerrouPose(CleVerrou(GenreVerrou::Banque, b))) GestionLock(GenreVerrou::Banque, b, true);
            });
    }
}

QString GestionLock(int16_t quoi, int16_t banque, bool verrouille) {
    Procedure p(QStringLiteral("Lib_Public:GestionLock"), Procedure::Trace::EcranSeul);
    QString texte;
    p.Etape(10, [&] {
        if (quoi == GenreVerrou::Options || quoi == GenreVerrou::ImportSons) {
            VerrousOptions[quoi] = verrouille;
        } else if (quoi == GenreVerrou::Banque) {
            // Checked before the indexing, which std::array does not check itself; the throw
            // leaves the flags unchanged and the returned text empty.
            if (banque < 0 || banque >= static_cast<int16_t>(VerrousBanques.size()))
                throw ErreurVB(NumErreur::IndiceHorsLimites);
            VerrousBanques[banque] = verrouille;
        } else {
            // An unknown kind must leave here, before it indexes the three rows of Textes.
            return;
        }
        const TextesVerrou& t = Textes[quoi];
        texte = QString::fromUtf16(verrouille ? t.pose : t.leve);
    });
    return texte;
}

QString InputBoxPW(const QString& invite, const QString& titre, const QString& defaut, int32_t x, int32_t y,
                   const QString&, int32_t) {
    Procedure p(QStringLiteral("Lib_Systeme:InputBoxPW"), Procedure::Trace::Aucune);
    QString texte;
    p.Etape(20, [&] {
        FeuillesPremierPlan(-1);
        // The guard runs when the step is left, even by an exception out of the box, so the -1
        // above is always paired with a 0.
        const auto remet = qScopeGuard([] { FeuillesPremierPlan(0); });
        // Both coordinates count once the horizontal one is given.
        const auto position =
            x != 0 ? std::optional<QPoint>(QPoint(TwipsVersPixels(x), TwipsVersPixels(y))) : std::nullopt;
        texte = DialoguesCourants().InputBox(invite, titre, defaut, true, position).value_or(QString());
    });
    return texte;
}
