// The mail subsystem's program-wide values, and those of the settings it uses, as at start.

#include "mail/zip_mail.h"
#include "settings/setup.h"
#include "support/remise_a_zero.h"

namespace {

EnregistreRemise remiseMail([] {
    RemiseAZeroSetup();
    DernierMessageZip.clear();
});

} // namespace
