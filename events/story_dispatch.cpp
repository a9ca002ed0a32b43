#include "events/story.h"

// The story's scenes are told in later chapters of the game's making.
void RunPersonEvent(int32_t) {}
void RunStepEvent(int32_t) {}
