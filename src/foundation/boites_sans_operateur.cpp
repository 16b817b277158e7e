#include "foundation/boites_sans_operateur.h"

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/seams_reels.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace {

int& Profondeur() {
    static int profondeur = 0;
    return profondeur;
}

// The buttons' part of a style: 0 is OK alone.
constexpr int MasqueBoutons = 7;

// The real screen: a box that closes and frees itself on its OK; none where nothing is displayed.
class EcranReel final : public EcranSansAttente {
public:
    bool Affiche(const QString& texte, int style, const QString& titre) override {
        const QString plateforme = QGuiApplication::platformName();
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || plateforme == u"offscreen" ||
            plateforme == u"minimal")
            return false;
        auto* boite = new QMessageBox(IconePour(style), titre, texte, QMessageBox::Ok);
        boite->setAttribute(Qt::WA_DeleteOnClose);
        boite->setWindowModality(Qt::NonModal);
        if (style & BoutonsMsg::PremierPlan) boite->setWindowFlag(Qt::WindowStaysOnTopHint);
        boite->show();
        return true;
    }
};

EcranSansAttente*& Installe() {
    static EcranSansAttente* ecran = nullptr;
    return ecran;
}

} // namespace

SansOperateur::SansOperateur() {
    ++Profondeur();
}

SansOperateur::~SansOperateur() {
    --Profondeur();
}

bool OperateurAbsent() {
    return Profondeur() > 0;
}

bool BoiteSansAttente(int boutons) {
    return OperateurAbsent() && (boutons & MasqueBoutons) == BoutonsMsg::OK;
}

int AfficheBoiteSansAttente(const QString& invite, int boutons, const QString& titre) {
    TraceLog(-1, -1, -1, QStringLiteral("Box not waited for: ") + TexteEchappe(invite.trimmed()), true, true);
    Essaie([&] { EcranSansAttenteCourant().Affiche(invite.trimmed(), boutons, titre.trimmed()); });
    return ReponseMsg::OK;
}

EcranSansAttente& EcranSansAttenteCourant() {
    static EcranReel reel;
    return Installe() ? *Installe() : reel;
}

void InstalleEcranSansAttente(EcranSansAttente* ecran) {
    Installe() = ecran;
}
