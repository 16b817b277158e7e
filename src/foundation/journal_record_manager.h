#pragma once
// The record manager's own messages (a file refused at its open, a damaged record passed over by a
// walk, a catalogue server away or refusing the login) are errors of the program's log and incidents,
// spaced on the program's tick. Installed before the first call that can say one: the drive map's
// reading, which declares the folders held on a server (so that a server refusing the login at the
// site's first check says why in the log), and the catalogue's first call.

void InstalleJournalRecordManager();
