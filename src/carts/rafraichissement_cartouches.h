#pragma once
// Carts reloaded from the catalogue by ejecting them and writing their code again: automatically the
// rubric and news carts whose server file changed since they were loaded, on request every loaded
// catalogue cart. Armed, on-air, empty and outside-sound carts are never touched.

// At the refresh times of the settings.
void RefreshCartouchesAuto();
// On the operator's request.
void RefreshCartouches();
