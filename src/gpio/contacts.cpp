#include "gpio/contacts.h"

#include "carts/grilles_detail.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/boites_sans_operateur.h"
#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"
#include "network/arrivees_demarrage.h"
#include "settings/tables_setup.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/machine_etats.h"
#include "wall/face_cartouche.h"

#include <span>

namespace Gpio {

namespace {

constexpr int16_t kArme = 2;
constexpr int16_t kOnAir = 3;

// What sets the three families apart.
struct Famille {
    const char* procedure;              // "FrmMain:ContactRecuAxia", the caller text passed on
    const char* mot;                    // the family's word in the log texts
    std::span<EntreeGPIO> table;        // its inputs
    int grille;                         // its detail grid
    const char* reception;              // the reception line's opening, none for the card
    bool traceContinuSansCarte;         // a continuous closing with no armed cart is traced (Axia)
    bool stopSansCarteEntreParentheses; // the card's text closes its bracket
    const char* suffixeOuverture;       // the continuous opening's search suffix
};

const Famille& P8R8() {
    static const Famille f{"FrmMain:ContactRecuP8R8", "P8R8", EntreesGPIOP8R8, 1, nullptr, false, true, ":S"};
    return f;
}
const Famille& Axia() {
    static const Famille f{
        "FrmMain:ContactRecuAxia", "Axia", EntreesGPIOAxia, 3, "GPIO Axia: ", true, false, ":D"};
    return f;
}
const Famille& Wheatstone() {
    static const Famille f{"FrmMain:ContactRecuWheatstone",
                           "Wheatstone",
                           EntreesGPIOWheatstone,
                           4,
                           "Wheatstone: ",
                           false,
                           false,
                           ":D"};
    return f;
}

class Rapport {
public:
    Rapport(const Famille& f, int16_t pipe) : f_(f), pipe_(pipe), nom_(QLatin1String(f.procedure)) {}

    void Log(const QString& texte) const { TraceLog(-1, pipe_, -1, texte, false, true); }
    // "Receipt on Axia: Start cart #" and the like.
    void LogCartouche(bool on, const char* quoi, int16_t cartouche) const {
        Log(QStringLiteral("Receipt %1 %2: %3 cart #%4")
                .arg(on ? QStringLiteral("on") : QStringLiteral("off"), QLatin1String(f_.mot),
                     QLatin1String(quoi))
                .arg(cartouche));
    }
    QString Appelant(const char* suffixe) const { return nom_ + QLatin1String(suffixe); }
    const QString& Nom() const { return nom_; }

private:
    const Famille& f_;
    int16_t pipe_;
    QString nom_;
};

void Marque(int16_t cartouche, int colonne, bool marque) {
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(cartouche), colonne,
                                marque ? QStringLiteral("1") : QString());
}

void ArreteCartouche(int16_t cartouche, int16_t pipe, const QString& appelant) {
    Mur::AfficheDureeDeJeuCartouche(cartouche);
    Voisin<MachineEtats>().CartoucheONAIR_Off(cartouche, pipe, -1, 0, false, appelant);
}

// The pipe's state noted before the start, which yields; the cart's mark once it is on air.
void Demarre(Procedure& p, const Rapport& r, EnregContactPipe& e, int16_t tenue, int16_t c,
             const char* suffixe, int colonne) {
    e.NoPeriphEnCours = tenue;
    e.NoCartoucheStart = c;
    r.LogCartouche(true, "Start", c);
    bool demarre = false;
    p.Etape(120, [&] {
        demarre = Voisin<MachineEtats>().CartoucheONAIR_On(c, -1, -1, false, r.Appelant(suffixe));
    });
    if (demarre) p.Etape(130, [&] { Marque(c, colonne, true); });
}

void Fermeture(Procedure& p, const Famille& f, const Rapport& r, int16_t mode, int16_t pipe, int16_t entree) {
    EnregContactPipe& e = EtatContactPipe[static_cast<size_t>(pipe)];
    switch (mode) {
    case 1: {
        // The hold is set before the start: a second closing while the start yields finds it held.
        if (e.NoPeriphEnCours != -1) return;
        int16_t c = -1;
        p.Etape(110, [&] { c = Machine::DetermineCartoucheSelonEtat(pipe, kArme, r.Appelant(":A")); });
        if (c < 0) {
            if (f.traceContinuSansCarte && TraceGPIOAxia)
                r.Log(QStringLiteral("Receipt on %1: Contact but no cart found |Peripheral:%2")
                          .arg(QLatin1String(f.mot))
                          .arg(entree));
            return;
        }
        Demarre(p, r, e, entree, c, "/A", ColCart::Contact);
        return;
    }
    case 2: {
        int16_t c = -1;
        p.Etape(210, [&] { c = Machine::DetermineCartoucheSelonEtat(pipe, kArme, r.Appelant(":B")); });
        if (c < 0) {
            r.Log(QStringLiteral("Receipt on %1: Start but no cart found (Peripheral:%2)")
                      .arg(QLatin1String(f.mot))
                      .arg(entree));
            return;
        }
        // A pulse frees a pipe held by a continuous contact.
        Demarre(p, r, e, -1, c, "/B", ColCart::ContactStart);
        return;
    }
    case 3: {
        int16_t c = -1;
        p.Etape(310, [&] { c = Machine::DetermineCartoucheSelonEtat(pipe, kOnAir, r.Appelant(":C")); });
        if (c < 0) {
            const QString texte =
                QStringLiteral("Receipt on %1: Stop but no cart found ").arg(QLatin1String(f.mot));
            r.Log(f.stopSansCarteEntreParentheses ? texte + QStringLiteral("(Peripheral:%1)").arg(entree)
                                                  : texte + QStringLiteral("|Peripheral:%1").arg(entree));
            return;
        }
        e.NoPeriphEnCours = -1;
        e.NoCartoucheStop = c;
        r.LogCartouche(true, "Stop", c);
        p.Etape(320, [&] { ArreteCartouche(c, pipe, r.Nom()); });
        p.Etape(330, [&] { Marque(c, ColCart::ContactStop, true); });
        return;
    }
    default:
        return;
    }
}

void Ouverture(Procedure& p, const Famille& f, const Rapport& r, int16_t mode, int16_t pipe) {
    EnregContactPipe& e = EtatContactPipe[static_cast<size_t>(pipe)];
    switch (mode) {
    case 1: {
        // Whichever input held the pipe, and whichever cart is on air: after a play-next it is the
        // chained cart, which carries the contact's mark.
        int16_t c = -1;
        p.Etape(410, [&] {
            c = Machine::DetermineCartoucheSelonEtat(pipe, kOnAir, r.Appelant(f.suffixeOuverture));
        });
        if (c >= 0) {
            p.Etape(420, [&] { ArreteCartouche(c, pipe, r.Nom()); });
            p.Etape(430, [&] { Marque(c, ColCart::Contact, false); });
            e.NoCartoucheStart = -1;
            r.LogCartouche(false, "Stop", c);
        }
        e.NoPeriphEnCours = -1;
        return;
    }
    case 2:
        if (e.NoCartoucheStart < 0) return;
        p.Etape(510, [&] { Marque(e.NoCartoucheStart, ColCart::ContactStart, false); });
        r.LogCartouche(false, "Start", e.NoCartoucheStart);
        e.NoCartoucheStart = -1;
        return;
    case 3:
        if (e.NoCartoucheStop < 0) return;
        p.Etape(610, [&] { Marque(e.NoCartoucheStop, ColCart::ContactStop, false); });
        r.LogCartouche(false, "Stop", e.NoCartoucheStop);
        e.NoCartoucheStop = -1;
        return;
    default:
        return;
    }
}

// The row of the input holding the pipe shows the contact's cart; once the pipe is free, the row that
// showed it is brought up to date one last time.
void RafraichitGrille(const Famille& f, int16_t pipe) {
    EnregContactPipe& e = EtatContactPipe[static_cast<size_t>(pipe)];
    const QString cartouche = e.NoCartoucheStart < 0 ? QString() : QString::number(e.NoCartoucheStart);
    const int colonne = 3 + pipe;
    if (e.NoPeriphEnCours != -1) {
        e.NoPeriphAffiche = e.NoPeriphEnCours;
        GrilleDetail(f.grille).DefinitTextMatrix(e.NoPeriphEnCours + 1, colonne, cartouche);
    } else if (e.NoPeriphAffiche >= 0) {
        const int16_t ligne = e.NoPeriphAffiche;
        e.NoPeriphAffiche = -1;
        GrilleDetail(f.grille).DefinitTextMatrix(ligne + 1, colonne, cartouche);
    }
}

void ContactRecu(const Famille& f, int16_t ContactOnOff, int16_t NoPeriph) {
    Procedure p(QLatin1String(f.procedure));
    if (NoPeriph < 0 || NoPeriph >= static_cast<int>(f.table.size())) {
        p.Signale(10, NumErreur::IndiceHorsLimites, QStringLiteral("Input %1").arg(NoPeriph));
        return;
    }
    const EntreeGPIO entree = f.table[static_cast<size_t>(NoPeriph)];
    const int16_t pipe = entree.NoPipe;
    if (f.reception)
        TraceLog(-1, pipe, -1,
                 QStringLiteral("%1Receipt on peripheral: %2 |Contact %3|Pipe: %4")
                     .arg(QLatin1String(f.reception))
                     .arg(NoPeriph)
                     .arg(ContactOnOff == 0 ? QStringLiteral("On  ") : QStringLiteral("Off "))
                     .arg(pipe),
                 false, true);
    if (pipe < 0) return;
    if (pipe >= static_cast<int>(EtatContactPipe.size())) {
        p.Signale(20, NumErreur::IndiceHorsLimites, QStringLiteral("Pipe %1").arg(pipe));
        return;
    }
    const Rapport r(f, pipe);
    if (ContactOnOff == 0)
        Fermeture(p, f, r, entree.Mode, pipe, NoPeriph);
    else if (ContactOnOff == 1)
        Ouverture(p, f, r, entree.Mode, pipe);
    p.Etape(700, [&] { RafraichitGrille(f, pipe); });
}

// A contact is no click on the program: a box it meets must not wait for one. One that comes before the
// wall exists waits for the end of the start-up, in order with the datagrams and the console's buttons.
void Recoit(const Famille& f, int16_t ContactOnOff, int16_t NoPeriph) {
    const auto agit = [&f, ContactOnOff, NoPeriph] {
        SansOperateur contact;
        ContactRecu(f, ContactOnOff, NoPeriph);
    };
    if (!ArriveeAttendDemarrage()) {
        agit();
        return;
    }
    ReporteApresDemarrage(QStringLiteral("%1 contact %2 on input %3")
                              .arg(QLatin1String(f.mot), ContactOnOff == 0   ? QStringLiteral("On")
                                                         : ContactOnOff == 1 ? QStringLiteral("Off")
                                                                             : QStringLiteral("refresh"))
                              .arg(NoPeriph),
                          agit);
}

} // namespace

void ContactRecuP8R8(int16_t ContactOnOff, int16_t NoPeriph) {
    Recoit(P8R8(), ContactOnOff, NoPeriph);
}

void ContactRecuAxia(int16_t ContactOnOff, int16_t NoPeriph) {
    Recoit(Axia(), ContactOnOff, NoPeriph);
}

void ContactRecuWheatstone(int16_t ContactOnOff, int16_t NoPeriph) {
    Recoit(Wheatstone(), ContactOnOff, NoPeriph);
}

void OublieCartoucheContactPipe(int16_t pipe) {
    if (pipe < 0 || pipe >= static_cast<int>(EtatContactPipe.size())) return;
    EtatContactPipe[static_cast<size_t>(pipe)].NoCartoucheStart = -1;
}

void LibereContactsPipes() {
    EtatContactPipe.fill(EnregContactPipe{});
}

} // namespace Gpio
