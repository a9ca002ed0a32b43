// The story: the prologue, talk events and step events.
#pragma once

#include <cstdint>

void PlayPrologue();
// The talk event of a story person.
void RunPersonEvent(int32_t id);
// The event of a step-event cell.
void RunStepEvent(int32_t id);
// What an ordinary person says once the story has moved past the talk text
// the map events give it: its CP932 line, or nullptr while talk_texts[text]
// still holds.
const char* LaterTalkText(int32_t text);
