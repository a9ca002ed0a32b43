// Opening an asset for reading: only a regular file is opened, so a FIFO, a
// device or a folder put where a picture or a sound belongs is refused at
// once instead of blocking the game or feeding it endless bytes.
#pragma once

#include <cstdint>

namespace kit {

// A read-only descriptor of the regular file at path, or -1 with *why set to
// a short reason for the log ("cannot be opened", "is not a regular file").
// *size, when given, receives the file's size at the moment it was opened.
int OpenAssetFile(const char* path, const char** why, int64_t* size = nullptr);

}  // namespace kit
