#pragma once
// A subsystem reaches one above it, or one built later, through an abstract class of its own whose
// methods the answering subsystem implements and installs once at start-up. A method that nothing
// answers yet says so: one log line the first time it is called, naming itself.

#include <QString>

// "<Class>::<Method>: not answered" into the log, once a run for each name.
void NonRepondu(const char* methode);

// Every name may log again (tests).
void OublieNonRepondus();
