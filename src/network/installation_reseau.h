#pragma once
// The station network's one installer: it makes the network window (its link and planning sockets),
// installs the settings window's network links (LiensReseau) and answers what the cart table, the
// state machine and the wall ask of the network (ReseauCartouches, ReseauMachine, ReseauMur). The
// program calls it once before the main window loads (InstalleSousSystemes); a test calls it in its
// set-up and DesinstalleReseau in its tear-down. The main window calls the network directly (below).

//
// The pieces, for what is built on them (the master/slave rows, the console links):
// - platform/sockets/winsock.h: the Winsock-style socket (UDP and TCP client), its states, numbered
//   errors and events;
// - messages_udp.h: the tag reader ExtraireBalise and the builder of every message sent;
// - TexteEchappe (foundation/log_lignes.h): received text made safe for a log line;
// - frm_main_bis.h: the link and planning sockets and the Winsock send sequence (EnvoiWinsock);
// - liens_udp.h and envois_statut.h: the links' sends and the notices;
// - postes_autorises.h: which senders each link accepts;
// - boites_arrivee.h: the mailboxes and the queue in front of the interpreter (DeposeArriveeUDP is
//   the one way in for a receiver); interpreteur.h: the interpreter and its reach into the program.

void InstalleReseau();
// The main window's load: the network window's (its sockets are made with the installer) and the
// operating-mode rows' (the active slave rows bound); its shutdown unloads the rows.
void ChargeFrmMainBis();
void ChargeFrmSetupModeFonctionnement();
void DechargeFrmSetupModeFonctionnement();
// Every neighbour given back to its defaults, the sockets closed, the mailboxes, queue and accepted
// peers as at start.
void DesinstalleReseau();
