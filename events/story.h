// The story: the prologue, talk events and step events.
#pragma once

#include <cstdint>

void PlayPrologue();
// The talk event of a story person.
void RunPersonEvent(int32_t id);
// The event of a step-event cell.
void RunStepEvent(int32_t id);
