#pragma once
// The settings window's "Convert" tab over the conversion settings (reglages_conversion.h): each
// widget is named as the control it stands for, shows the settings and, changed by the operator,
// writes them and marks the page changed.

class QWidget;

// A new page (the settings window takes it); it shows the settings as they stand.
QWidget* CreePageConvert();

// The page shows the settings again (after their load or the converter's search); nothing when no
// page is open.
void RafraichitPageConvert();
