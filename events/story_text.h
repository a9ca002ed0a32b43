// The story's dialogue lines. Their sources are UTF-8, each row of the
// message window (at most 22 full-width letters) ended by '\n' but the last;
// they are laid out into rows and turned into CP932 once, on first use.
#pragma once

#include <cstddef>

constexpr int STORY_TEXT_MAX_BYTES = 176;  // four rows of the message window

// CP932 bytes of a dialogue line (cached by the source's address, like Sjis).
// Exits with a message when the line has a letter that is not full width, a
// row longer than the window or more than four rows: faults of the game's
// own sources.
const char* StoryText(const char* utf8);

// The same layout into a caller's buffer: the bytes written, or -1 when the
// line cannot be converted, has a half-width letter or a row does not fit.
int LayOutStoryText(const char* utf8, char* out, size_t capacity);
