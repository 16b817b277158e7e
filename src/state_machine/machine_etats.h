#pragma once
// The state machine's commands as the floors above it (the wall's mouse, banks and faders, the main
// timer) and its own playing-cart procedures (triggers, chaining, player events) call them: the on-air
// start and stop, the arming and disarming, the armed queues, the state changes and the operator's
// cart commands, reached through Voisin<MachineEtats>() (foundation/voisins.h). Each method is the
// state machine's procedure of that name, so that the class's own object answers and nothing is
// installed; a test of a caller puts a spy over it (SurchargeVoisin), as it would replace the clock.

#include "foundation/voisins.h"

#include <QList>
#include <QString>
#include <cstdint>

class MachineEtats {
public:
    virtual ~MachineEtats() = default;
    // Starts the cart on air (pipe and stream -1: the cart's own); true when it started.
    virtual bool CartoucheONAIR_On(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream, bool StopperAutres,
                                   const QString& SubAppelant);
    // Takes the cart off the air: pipe and stream -1 read them from the cart table; no fade when 0.
    virtual void CartoucheONAIR_Off(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream,
                                    int32_t FadeOutDuration, bool FadeSeul, const QString& SubAppelant);
    // Arms the cart of row NoLig on a stream (-1: a free one); -1 when armed. A cart already armed or
    // on air is refused.
    virtual int16_t CartoucheArmer(int16_t NoLig, int16_t NoCartouche, int16_t NoStream, bool ChangerLook);
    // Disarms an armed cart (loaded again, its stream given back), whatever the start/stop mode.
    virtual int16_t CartoucheDesarmer(int16_t NoLig, int16_t NoCartouche);
    // What a start command does to the cart of row NoLig by its state and the start/stop mode; with
    // ForcerDesarmement -1 an armed cart is disarmed (except under the Wheatstone contacts' mode).
    virtual int16_t GestionArmementCartouche(int16_t NoLig, int16_t ForcerDesarmement, int16_t& NoStream);
    // Adds the cart to (true) or takes it out of (false) its pipe's armed queue.
    virtual void GestionListeArmement(int16_t NoPipe, int16_t NoCartouche, bool Ajouter);
    // The pipe's armed queue as a chain takes it: its head still armed, or nothing.
    virtual QList<int16_t> ListeArmement(int16_t NoPipe);
    // The pipe's carts left "played" go back to "loaded" before another becomes played.
    virtual void GestionEtatCartoucheLastOnAir(int16_t NoPipe);
    // Applies a state to a cart (0 empty ... 4 played).
    virtual void GestionEtatCartouche(int16_t NoCartouche, int16_t Etat, bool ChangerLook);
    // The click on the cart's idle play image (arms or starts it by the mode), and on its lit one.
    virtual void ClickBtnPlayGris(int16_t NoCartouche);
    virtual void ClickBtnPlayJaune(int16_t NoCartouche);
    // The always-armed arming of a loaded or played cart: armed, never started.
    virtual void ArmeSansDemarrer(int16_t NoCartouche);
    // The operator's Loop switch (refused on an armed cart), with the bank store.
    virtual void GestionLoop(int16_t NoCartouche);
    // Removes the cart from the wall (refused while armed or on air, or in a locked bank).
    virtual void EjecterCartouche(int16_t NoCartouche);
};
