#include "events/story.h"

// The new game starts where the world's data puts it until the prologue is told.
void PlayPrologue() {}
