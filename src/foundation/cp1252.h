#pragma once
// The station's code page for the subsystems: the one table lives in the platform layers' base, so that
// the socket layer converts its texts with it too.

#include "platform/base/cp1252.h"
