// The kit's own error lines: each goes to stderr and to "AppLog.txt" in the
// working directory, which is rewritten at every start. The headless back
// end keeps them in memory instead of the file, unless asked for the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit_internal.h"

namespace kit {
namespace {

constexpr const char* kAppLogFile = "AppLog.txt";

FILE* app_log = nullptr;
bool headless_file = false;
std::vector<std::string> headless_lines;
// The files already named in a refusal since the log was opened.
std::vector<std::string> refused_files;

void SayNotWritten(const char* why) { LogError("the log %s is not written: %s", kAppLogFile, why); }

// The log file, rewritten: never through a symlink, and only a regular file
// of no other name (a FIFO without a reader is refused at once instead of
// waiting for one, and the file is emptied only once it is known to be
// ours alone, so no other file of the same contents is emptied with it).
FILE* OpenLogFile() {
  const int fd = open(kAppLogFile, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    SayNotWritten(errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    return nullptr;
  }
  struct stat st;
  const char* refused = fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ? "it is not a regular file"
                        : st.st_nlink != 1                           ? "it is a hard link: the file has other names"
                                                                     : nullptr;
  if (!refused && ftruncate(fd, 0) != 0) refused = std::strerror(errno);
  if (refused) {
    close(fd);
    SayNotWritten(refused);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* f = fdopen(fd, "w");
  if (!f) {
    const int error = errno;
    close(fd);
    SayNotWritten(std::strerror(error));
  }
  return f;
}

}  // namespace

void OpenAppLog() {
  CloseAppLog();
  headless_lines.clear();
  refused_files.clear();
  if (g_kit.headless && !headless_file) return;
  app_log = OpenLogFile();  // no log is no reason not to play
}

void CloseAppLog() {
  if (app_log) std::fclose(app_log);
  app_log = nullptr;
}

namespace {

void WriteLine(const char* format, va_list args) {
  char line[1024];
  std::vsnprintf(line, sizeof line, format, args);
  std::fprintf(stderr, "sulvaneth: %s\n", line);
  if (g_kit.headless) headless_lines.emplace_back(line);
  if (!app_log) return;
  std::fprintf(app_log, "%s\n", line);
  if (std::fflush(app_log) != 0 || std::ferror(app_log)) {
    const int error = errno;
    CloseAppLog();
    SayNotWritten(std::strerror(error));
  }
}

}  // namespace

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLine(format, args);
  va_end(args);
}

void LogRefusedFile(const char* file, const char* format, ...) {
  const std::string name = file ? file : "";
  if (std::find(refused_files.begin(), refused_files.end(), name) != refused_files.end()) return;
  refused_files.push_back(name);
  va_list args;
  va_start(args, format);
  WriteLine(format, args);
  va_end(args);
}

void ResetAppLogSettings() { headless_file = false; }

}  // namespace kit

using namespace kit;

void HeadlessWriteAppLog(bool on) { headless_file = on; }

const std::vector<std::string>& HeadlessLogLines() { return headless_lines; }
