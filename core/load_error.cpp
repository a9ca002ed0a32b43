/*
 * Keeps the last load fault as text and reports it. SetLoadError fills the shared buffer, and
 * DataFolderMissing may overwrite it with a missing-folder message and record that case.
 * SayLoadError and StopWithLoadError then word their output by that record.
 */
#include "core/load_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/kit.h"

char load_error[512];

void SetLoadError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Longer messages are cut to fit the 512-byte buffer, which stays terminated.
  std::vsnprintf(load_error, sizeof load_error, format, args);
  va_end(args);
}

namespace {

// Makes SayLoadError print only once.
bool said = false;
bool folder_missing = false;

}  // namespace

// Without the folder itself nothing is damaged: the game was started
// outside its own folder, or the folder is gone.
bool DataFolderMissing() {
  struct stat folder;
  folder_missing = stat("./data/", &folder) != 0 && (errno == ENOENT || errno == ENOTDIR);
  if (folder_missing)
    SetLoadError("the game's data folder ./data/ is missing (%s): run the game from the folder that holds data/",
                 std::strerror(errno));
  return folder_missing;
}

void SayLoadError() {
  if (said) return;
  said = true;
  if (folder_missing)
    std::fprintf(stderr, "sulvaneth: %s\n", load_error);
  else
    std::fprintf(stderr, "sulvaneth: the game's data is damaged: %s\n", load_error);
}

void StopWithLoadError() {
  DataFolderMissing();
  SayLoadError();
  ShowErrorBox("sulvaneth", load_error);
  ShutDownKit();
  std::exit(2);
}
