// The editors' window and the hooks they answer go back to their start before and after each test.

#include "audio/voisins_carte.h"
#include "audio/voisins_players.h"
#include "editors/editeur_cue.h"
#include "main_window/timer_cartouches.h"
#include "main_window/voisins_clavier_menus.h"
#include "platform/pointer/pointer.h"
#include "support/remise_a_zero.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
const EnregistreRemise remise([] {
    DechargeEditeur();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrmStartOuvert = false;
    VoisinsAudio = VoisinsCarte{};
    VoisinsPlayers = VoisinsLecteurs{};
    VoisinsTimer = VoisinsTimerCartouches{};
    VoisinsClavier() = VoisinsClavierMenus{};
    pointer::Install(nullptr);
});
} // namespace
