#pragma once
// The card recorder's settings page ("ZEDOvuda" tab): its record format, start condition with the
// threshold trigger, and overwrite policy with its positions, loaded from and saved to the main
// settings file; the compression and trigger handlers that keep the page consistent; and the page's
// changed flag (FrmSetup::RecorderModifie), raised by any change made outside the window's load.

void InitSettingsRecorder();
// True when every key was written.
bool SaveSettingsRecorder();
void ComboRecordFormatCompression_Click();
void ComboRecorderStartConditionOnStart_Click();
// Ties the page's controls to their handlers (once, at start-up).
void BranchePageEnregistreur();
