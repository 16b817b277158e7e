// The GPIO links' program-wide state goes back to its start before and after each test.

#include "gpio/boites_liens.h"
#include "gpio/contacts.h"
#include "platform/dio/driver_registry.h"
#include "support/remise_a_zero.h"

namespace {

const EnregistreRemise remise([] {
    Gpio::LibereContactsPipes();
    Gpio::CommandesAxiaEnAttente().clear();
    dio::Drivers().clear();
});

} // namespace
