// The message of the last fault found in a data or save file.
#pragma once

#include <cstring>

extern char load_error[512];

void SetLoadError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether ./data/ itself is not there; if so the message says that it is
// missing and where the game must be started from.
bool DataFolderMissing();

// Says what is wrong with the game's data on stderr, once however often it
// is asked.
void SayLoadError();

// Says what is wrong with the game's data (stderr and a message box) and
// ends the program with exit code 2. When ./data/ itself is not there the
// message says the folder is missing instead of naming the first file.
[[noreturn]] void StopWithLoadError();
