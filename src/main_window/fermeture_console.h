#pragma once
// The shutdown's first step and its look at the running-order window, kept apart from the rest of the
// shutdown because they use the state machine's hooks on the console and the running order.

class Procedure;

// While the RAMI console is connected: every lit button (column by column) is switched off, its lamp
// message sent, and the cart it names stopped when it is on air (else "not On Air" is logged).
void EteintConsoleRAMI(Procedure& p);

// The running-order window is shown.
bool ConducteurOuvert();
