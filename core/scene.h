// One frame of each scene of the scene loop.
#pragma once

void RunFieldFrame();  // the party stands: input, talk, menus
void RunStepFrame();   // the party walks one cell
