#pragma once
// A driver routine's failure becomes the program's error, with the driver's number, description and
// source, so that the caller's error convention reports it.

#include "foundation/erreurs.h"
#include "platform/dio/driver_api.h"

#include <utility>

namespace Gpio {

template <class F> decltype(auto) AppelPilote(F&& f) {
    try {
        return std::forward<F>(f)();
    } catch (const dio::DriverError& e) {
        throw ErreurVB(e.number(), e.description(), e.source());
    }
}

// "Err: P8R8: 57 (Device I/O error)(Source: UniDAQ.dll)", framed in the log (not to the incidents).
void LogErreurCarte(const ErreurVB& e);

} // namespace Gpio
