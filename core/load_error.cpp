#include "core/load_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "kit/kit.h"

char load_error[512];

void SetLoadError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(load_error, sizeof load_error, format, args);
  va_end(args);
}

void StopWithLoadError() {
  std::fprintf(stderr, "sulvaneth: the game's data is damaged: %s\n", load_error);
  ShowErrorBox("sulvaneth", load_error);
  ShutDownKit();
  std::exit(2);
}
