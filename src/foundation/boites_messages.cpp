/*
 * Builds a numbered message's text, title and icon, then passes it down through the default-title
 * step to the plain box, which decides whether to wait. That last step answers without showing
 * anything once a stop is asked, hands unattended informing boxes to the non-waiting screen, and
 * otherwise runs the modal box. A counter shared by nested boxes tells how many are waiting.
 */
#include "foundation/boites_messages.h"

#include "foundation/arret_boites.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"
#include "foundation/version.h"

#include <QWidget>

namespace {

// The company named in the program's version information: the title of the version message.
const QString SocieteApplication = QStringLiteral("Quenbrel");

bool EstBlanc(const QString& texte) {
    return texte.trimmed().isEmpty();
}

int IconeMessage(int32_t numero) {
    switch (numero) {
    case 5:
        return BoutonsMsg::Information;
    case 9:
    case 1001:
        return BoutonsMsg::Critique;
    default:
        return BoutonsMsg::Exclamation;
    }
}

// "(Source:..." as the caller's source: the source goes under the message.
bool SourceEnLigne(const QString& source) {
    // The first character is skipped unchecked, so "(Source:X" compares "Source:"; a shorter text
    // simply doesn't match.
    return source.mid(1, 7).compare(u"Source:", Qt::CaseInsensitive) == 0;
}

// A box that a stop signal answered: what it asked stays in the log.
int RepondueParArret(const QString& invite, int boutons, const QString& comment) {
    const QString texte = comment + TexteEchappe(invite.trimmed());
    TraceLog(-1, -1, -1, texte, false, true);
    AussiSurErreurStandard(texte);
    return ReponseArret(boutons);
}

int& EnAttente() {
    static int n = 0;
    return n;
}

} // namespace

int BoitesEnAttente() {
    return EnAttente();
}

QString TitreErreurMessage() {
    return QStringLiteral("Erreur: Rotalier Version ") + VersionApplication();
}

int MessageBoiteSimple(const QString& invite, int boutons, const QString& titre) {
    // Tested before the unattended case, so that a stop takes precedence and no box is left on the
    // screen while the program ends.
    if (ArretDemande())
        return RepondueParArret(invite, boutons, QStringLiteral("Box not shown, the program is stopping: "));
    if (BoiteSansAttente(boutons))
        return AfficheBoiteSansAttente(invite, boutons | BoutonsMsg::PremierPlan, titre);
    FeuillesPremierPlan(-1);
    // Stays 0 when the box fails to show.
    int reponse = 0;
    // Raised before the wait and lowered after the guarded call, as handlers run by the box's
    // event loop may open another box or read the count.
    ++EnAttente();
    Essaie([&] {
        reponse =
            DialoguesCourants().MsgBox(invite.trimmed(), boutons | BoutonsMsg::PremierPlan, titre.trimmed());
    });
    --EnAttente();
    FeuillesPremierPlan(0);
    // A stop that came during the wait replaces whatever the box returned with the cancelling
    // answer for its buttons.
    if (ArretDemande())
        return RepondueParArret(invite, boutons, QStringLiteral("Box closed by a stop signal: "));
    return reponse;
}

int MessageBoite(const QString& invite, int boutons, const QString& titre, QString* titreRetour) {
    QString titreBoite = titre;
    if (EstBlanc(titreBoite)) {
        if (const QWidget* courante = FenetreCourante()) {
            titreBoite = courante->windowTitle();
            // Written only when a caption was really taken; with a title given or no current
            // window, the caller's string is left untouched.
            if (titreRetour) *titreRetour = titreBoite;
        }
    }
    return MessageBoiteSimple(invite, boutons, titreBoite);
}

void AfficheMessageNumero(int32_t numero, const QString& texte, const QString& source, int16_t silencieux,
                          const QString& detail) {
    AfficheMessage(numero, texte, source, silencieux, detail);
}

void AfficheMessage(int32_t numero, const QString& texte, const QString& source, int16_t silencieux,
                    const QString& detail) {
    QString argument = texte;
    argument = TexteImprimable(argument).trimmed();

    QString message = TexteMessageNumerote(numero, argument);
    QString titre;
    if (SourceEnLigne(source)) {
        message += QStringLiteral("\r\n") + source;
        titre = TitreErreurMessage();
    } else {
        titre = EstBlanc(source) ? TitreErreurMessage() : source;
    }
    if (!EstBlanc(detail)) message += QStringLiteral("\n(") + detail + u')';
    // Silent mode leaves before any box is asked for, so nothing is logged either.
    if (silencieux == -1) return;
    // Number 5 overrides the title chosen above, even one given by the source.
    if (numero == 5) titre = SocieteApplication;
    MessageBoite(message.trimmed(), BoutonsMsg::OK | IconeMessage(numero), titre.trimmed());
}
