// The game's content texts in their UTF-8 sources: what persons and signs
// say, and the names of the enemy kinds, for PrepareTexts to turn into CP932.
#pragma once

// talk_texts: entries 0..87 hold texts (64..69 are the duel lines), 88..99 are "".
extern const char* const kTalkTextSources[100];
// enemy_names, by enemy kind.
extern const char* const kEnemyNameSources[60];
