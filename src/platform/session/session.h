#pragma once
// Asking the machine to restart, in place of the Windows exit call. The request goes to systemd-logind
// over the system bus, as an ordinary reboot: logind honours the inhibitors of other programs (an editor
// with unsaved work delays or blocks it) and asks the machine's policy whether this account may reboot.
// The studio account therefore needs a polkit rule granting org.freedesktop.login1.reboot.

#include <QString>

namespace session {

struct Answer {
    bool accepted = false;
    // Why the request was refused (the bus's error name and message); empty when accepted.
    QString error;
};

// Sends the reboot request without asking the user for a password (non-interactive).
Answer RequestReboot();

// Locks the session this program runs in (logind's session of the process), as the desktop's own lock
// command does: its screen locker takes over until the user signs in again.
Answer LockSession();

} // namespace session
