// What happens at the end of each round: the surprise attack, the helpers
// that act by themselves and the story battles' scripts.
#pragma once

// Returns true when one of them has ended the battle.
bool RunRoundEndEvents();
