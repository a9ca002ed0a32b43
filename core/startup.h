// The program's entry, the title menu and the scene loop.
#pragma once

// Starts the kit, loads everything, offers the title menu, starts a new or a
// saved game and runs the scene loop. Returns -1 when the kit cannot start,
// 0 when the scene loop ends.
int WinMain();
