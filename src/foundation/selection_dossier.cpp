#include "foundation/selection_dossier.h"

#include "foundation/dossiers.h"
#include "foundation/eclate_chemin.h"
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/textes.h"

#include <QCloseEvent>
#include <QScopeGuard>
#include <QWidget>

namespace {

const QString TitreParDefaut = QStringLiteral("Sélectionnez un dossier: ");

// The picker is sent its start folder without a closing backslash ("C:\" as "C:").
QString DossierDepart(const QString& chemin) {
    QString depart = EclateRepFicExt(chemin).Repertoire;
    if (depart.trimmed().isEmpty()) depart = DossierApplication;
    if (depart.endsWith(u'\\')) depart.chop(1);
    return depart;
}

// Refuses the close requests that come from the window system, unless the window's own quit, when it
// has one, decides to end; a close asked by the program is not spontaneous and goes through.
class FiltreFermeture : public QObject {
public:
    FiltreFermeture(QObject* parent, std::function<bool()> quitter)
        : QObject(parent), quitter_(std::move(quitter)) {}

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Close && evenement->spontaneous()) {
            if (quitter_ && quitter_()) return false;
            evenement->ignore();
            return true;
        }
        return QObject::eventFilter(objet, evenement);
    }

private:
    std::function<bool()> quitter_;
};

constexpr char NomFiltre[] = "FiltreFermeture";

} // namespace

QString FolderSelect(QWidget*, const QString& chemin, const QString& invite) {
    Procedure p(QStringLiteral("Lib_Systeme:FolderSelect"), Procedure::Trace::Aucune);
    QString resultat = QStringLiteral("*");
    p.Etape(20, [&] {
        const QString titre = invite.isEmpty() ? TitreParDefaut : invite;
        FeuillesPremierPlan(-1);
        const auto remet = qScopeGuard([] { FeuillesPremierPlan(0); });
        if (const auto choisi = DialoguesCourants().ChoixDossier(titre, DossierDepart(chemin)))
            if (!choisi->trimmed().isEmpty()) resultat = AjouteBackslash(*choisi);
    });
    p.Etape(70, [&] {
        if (resultat.trimmed() != u"*" && !FolderFound(resultat, false))
            VerificationEtCreationRepertoire(resultat, true);
    });
    return resultat;
}

void RemoveCloseMenuItem(QWidget* fenetre, std::function<bool()> quitter) {
    Procedure p(QStringLiteral("Lib_Systeme:RemoveCloseMenuItem"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        if (!fenetre) throw ErreurVB(NumErreur::ObjetNonDefini);
        if (fenetre->findChild<QObject*>(QLatin1String(NomFiltre), Qt::FindDirectChildrenOnly)) return;
        const bool avecQuitter = static_cast<bool>(quitter);
        auto* filtre = new FiltreFermeture(fenetre, std::move(quitter));
        filtre->setObjectName(QLatin1String(NomFiltre));
        fenetre->installEventFilter(filtre);

        // Without the customise hint the window system draws its default buttons, close included: a
        // window with a quit of its own keeps them (and the window manager its Close command and key).
        Qt::WindowFlags drapeaux = fenetre->windowFlags();
        if (!avecQuitter && !drapeaux.testFlag(Qt::CustomizeWindowHint))
            drapeaux |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinMaxButtonsHint;
        drapeaux &= ~Qt::WindowCloseButtonHint;
        const bool visible = fenetre->isVisible();
        const QRect geometrie = fenetre->geometry();
        fenetre->setWindowFlags(drapeaux);
        if (visible) {
            fenetre->setGeometry(geometrie);
            fenetre->show();
        }
    });
}

void AfficherBureau(int16_t afficher) {
    Procedure p(QStringLiteral("Lib_Public:AfficherBureau"), Procedure::Trace::Aucune);
    TraceLog(-1, -1, -1,
             QStringLiteral("AfficherBureau: desktop icons left as they are (asked: %1)")
                 .arg(afficher == -1 ? QStringLiteral("show") : QStringLiteral("hide")),
             false, true);
}
