#pragma once
// Each module with state kept for a whole run registers here how to put it back as at start, so that
// every test begins from a fresh program.

#include <functional>
#include <vector>

std::vector<std::function<void()>>& RemisesAZero();

// At namespace scope in a test support file: static EnregistreRemise r([] { ... });
struct EnregistreRemise {
    explicit EnregistreRemise(std::function<void()> remise) { RemisesAZero().push_back(std::move(remise)); }
};
