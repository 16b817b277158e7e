#pragma once
// The station network's one installer: it makes the network window (its link and planning sockets),
// installs the settings window's network links (InstalleLiensReseau) and answers the hooks through
// which the cart table, the state machine, the keyboard, the wall and the main window's load reach the
// network. The program calls it once before the main window loads (src/app/main.cpp and the capture
// tool); a test calls it in its set-up and DesinstalleReseau in its tear-down.

void InstalleReseau();
// Every hook given back, the sockets closed, the mailboxes, queue and accepted peers as at start.
void DesinstalleReseau();
