// The GPIO links' program-wide state goes back to its start before and after each test.

#include "gpio/contacts.h"
#include "network/arrivees_demarrage.h"
#include "platform/dio/driver_registry.h"
#include "support/remise_a_zero.h"

namespace {

const EnregistreRemise remiseGpio([] {
    Gpio::LibereContactsPipes();
    RemetArriveesDemarrageAZero();
    dio::Drivers().clear();
});

} // namespace
