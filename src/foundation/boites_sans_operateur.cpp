#include "foundation/boites_sans_operateur.h"

#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/seams.h"
#include "foundation/seams_reels.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>

namespace {

int& Profondeur() {
    static int profondeur = 0;
    return profondeur;
}

// The buttons' part of a style: 0 is OK alone.
constexpr int MasqueBoutons = 7;

// Boxes left on the screen at once, at most: a start with the server away meets a report for each of
// the bank's carts. Those beyond are in the incidents and the log.
constexpr qsizetype MaxBoitesOuvertes = 8;

// The real screen: a box that closes and frees itself on its OK; none where nothing is displayed. A
// server away for a minute fails every call meanwhile with the same report: one box shows it.
// As a box that waits, the boxes left open step the windows kept on top back until the last of them
// closes; a window kept on top that shows meanwhile (the main window, shown once its load is over)
// steps back too, or it would cover them.
class EcranReel final : public QObject, public EcranSansAttente {
public:
    bool Affiche(const QString& texte, int style, const QString& titre) override {
        const QString plateforme = QGuiApplication::platformName();
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || plateforme == u"offscreen" ||
            plateforme == u"minimal")
            return false;
        OublieFermees();
        for (const QPointer<QMessageBox>& b : ouvertes_)
            if (b->text() == texte && b->windowTitle() == titre) {
                FeuillesPremierPlan(-1);
                b->raise();
                return true;
            }
        if (ouvertes_.size() >= MaxBoitesOuvertes) return true;
        auto* boite = new QMessageBox(IconePour(style), titre, texte, QMessageBox::Ok);
        LargeurPourTitre(*boite);
        boite->setAttribute(Qt::WA_DeleteOnClose);
        boite->setWindowModality(Qt::NonModal);
        if (style & BoutonsMsg::PremierPlan) boite->setWindowFlag(Qt::WindowStaysOnTopHint);
        QObject::connect(
            boite, &QMessageBox::finished, this, [this] { RemetSiToutesFermees(); }, Qt::QueuedConnection);
        if (!recules_) qApp->installEventFilter(this);
        recules_ = true;
        ouvertes_.append(boite);
        FeuillesPremierPlan(-1);
        boite->show();
        return true;
    }

    void Ferme(const std::function<bool(const QString& texte)>& concerne) override {
        OublieFermees();
        const QList<QPointer<QMessageBox>> ouvertes = ouvertes_;
        for (const QPointer<QMessageBox>& b : ouvertes)
            if (b && concerne(b->text())) b->close();
        OublieFermees();
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Show && objet->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objet);
            // Queued: a window's stay-on-top change hides and shows it again.
            if (w->isWindow() && MarquePremierPlan(w) != u"-1" && !qobject_cast<QMessageBox*>(w))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        OublieFermees();
                        if (!ouvertes_.isEmpty()) FeuillesPremierPlan(-1);
                    },
                    Qt::QueuedConnection);
        }
        return false;
    }

private:
    void OublieFermees() {
        ouvertes_.removeIf([](const QPointer<QMessageBox>& b) { return b.isNull() || !b->isVisible(); });
    }
    void RemetSiToutesFermees() {
        OublieFermees();
        if (!recules_ || !ouvertes_.isEmpty()) return;
        recules_ = false;
        qApp->removeEventFilter(this);
        FeuillesPremierPlan(0);
    }

    QList<QPointer<QMessageBox>> ouvertes_;
    // The windows kept on top stand back for the boxes left open.
    bool recules_ = false;
};

int Boutons(int style) {
    return style & MasqueBoutons;
}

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
    return OperateurAbsent() &&
           (Boutons(boutons) == BoutonsMsg::OK || Boutons(boutons) == BoutonsMsg::AbandonReessayerIgnorer);
}

int AfficheBoiteSansAttente(const QString& invite, int boutons, const QString& titre) {
    TraceLog(-1, -1, -1, QStringLiteral("Box not waited for: ") + TexteEchappe(invite.trimmed()), true, true);
    // Shown with its OK alone: what it asked is answered already.
    const int style = boutons & ~MasqueBoutons;
    Essaie([&] { EcranSansAttenteCourant().Affiche(invite.trimmed(), style, titre.trimmed()); });
    return Boutons(boutons) == BoutonsMsg::AbandonReessayerIgnorer ? ReponseMsg::Ignorer : ReponseMsg::OK;
}

void FermeBoitesSansAttente(const std::function<bool(const QString& texte)>& concerne) {
    Essaie([&] { EcranSansAttenteCourant().Ferme(concerne); });
}

EcranSansAttente& EcranSansAttenteCourant() {
    static EcranReel reel;
    return Installe() ? *Installe() : reel;
}

void InstalleEcranSansAttente(EcranSansAttente* ecran) {
    Installe() = ecran;
}
