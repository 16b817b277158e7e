#pragma once
// Flags of the state machine that the floors above it read or set.

// The on-air start sets it while it rewrites the cart's level: the wall's level mailbox then applies
// an unchanged level too.
inline bool PvBForceLevelChange = false;

// The on-air notice to the playout stations is in use (main settings file, set at start-up).
inline bool PbBSendInfoOnAirPulsaires = false;
