#pragma once
// The wall's button dispatcher's codes for the recorder and the web stream, and its converter: part of
// InstalleMur.

void InstalleInteractionMur();
