#pragma once
// Makes the card tools library ready once per run (InitTools) and logs its versions.

// Registers the program with the card library and logs the software and hardware configuration;
// ZEDOvudaDisponible tells the outcome. Does its work once per run.
void InitTools();
// Reads the driver's and the library's versions and logs them.
void PCXSoftwareConfig();
