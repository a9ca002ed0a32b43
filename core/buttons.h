// Waiting on the buttons. A button counts as held only while the window is
// open, so every wait ends at once when the window closes.
#pragma once

// Whether any of these INPUT_* bits is held.
bool ButtonHeld(int bits);
// Waits until none of them is held.
void WaitWhileHeld(int bits);
// Waits for a whole press: until let go, then pressed, then let go again.
void WaitForPress(int bits);
