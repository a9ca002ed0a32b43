// The kit's own error lines: each goes to stderr and to "AppLog.txt" in the
// working directory, which is rewritten at every start. The headless back
// end keeps them in memory instead of the file, unless asked for the file.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/kit_internal.h"

namespace kit {
namespace {

constexpr const char* kAppLogFile = "AppLog.txt";

FILE* app_log = nullptr;
bool headless_file = false;
std::vector<std::string> headless_lines;

}  // namespace

void OpenAppLog() {
  CloseAppLog();
  headless_lines.clear();
  if (g_kit.headless && !headless_file) return;
  app_log = std::fopen(kAppLogFile, "w");  // no log is no reason not to play
}

void CloseAppLog() {
  if (app_log) std::fclose(app_log);
  app_log = nullptr;
}

void LogError(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "sulvaneth: %s\n", line);
  if (g_kit.headless) headless_lines.emplace_back(line);
  if (app_log) {
    std::fprintf(app_log, "%s\n", line);
    std::fflush(app_log);
  }
}

void ResetAppLogSettings() { headless_file = false; }

}  // namespace kit

using namespace kit;

void HeadlessWriteAppLog(bool on) { headless_file = on; }

const std::vector<std::string>& HeadlessLogLines() { return headless_lines; }
