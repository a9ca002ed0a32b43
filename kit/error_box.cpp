// The box that tells the player about a fault that ends the game. It shows
// over the window where there is one, and on its own where the game ended
// before opening it (started outside its folder): then nothing of the kit
// is started for it, and no file is written.
//
// The box is drawn by a process of its own (SDL's, or the dialog program it
// runs), which the game waits for. A SIGTERM or Ctrl+C meanwhile ends the
// game at once, and that process with it: it is no use to anyone once the
// game is gone.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/kit_internal.h"

namespace kit {
namespace {

// The thread that waits for the box: its children are the box's.
pid_t waiting_thread = 0;

// The processes the waiting thread started end; then the signal takes the
// game as it would have. Only calls that are safe in a signal handler.
void EndChildrenAndGame(int signal_number) {
  char path[64] = "/proc/self/task/";
  int at = 16;
  char digits[16];
  int n = 0;
  for (pid_t t = waiting_thread; t > 0 && n < 16; t /= 10) digits[n++] = static_cast<char>('0' + t % 10);
  while (n > 0) path[at++] = digits[--n];
  for (const char* c = "/children"; *c; ++c) path[at++] = *c;
  path[at] = '\0';
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[256];
    pid_t pid = 0;
    for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;) {
      for (ssize_t i = 0; i < got; ++i) {
        if (buf[i] >= '0' && buf[i] <= '9') {
          pid = pid * 10 + (buf[i] - '0');
        } else {
          if (pid > 0) kill(pid, SIGKILL);
          pid = 0;
        }
      }
    }
    if (pid > 0) kill(pid, SIGKILL);
    close(fd);
  }
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Whether there is a display to show a box on at all.
bool DisplayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// The text in lines of at most about 60 letters, broken at spaces: the box
// is as wide as its longest line, and a data folder's path can be long.
std::string Wrapped(const char* text) {
  constexpr size_t kWidth = 60;
  std::string out, word;
  size_t line = 0;
  auto put_word = [&] {
    if (word.empty()) return;
    if (line > 0 && line + 1 + word.size() > kWidth) {
      out += '\n';
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
    word.clear();
  };
  for (const char* c = text; *c; ++c) {
    if (*c == ' ') {
      put_word();
    } else if (*c == '\n') {
      put_word();
      out += '\n';
      line = 0;
    } else {
      word += *c;
    }
  }
  put_word();
  return out;
}

}  // namespace

void EndWithChildrenOnSignal() {
  waiting_thread = static_cast<pid_t>(syscall(SYS_gettid));
  struct sigaction action {};
  action.sa_handler = EndChildrenAndGame;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace kit

using namespace kit;

// Headless there is no one to show it to. The caller has said it on the
// terminal already, and the game ends once the box is answered, so what the
// box's own machinery prints (a dialog program's warnings, a display that
// cannot be opened) is dropped.
void ShowErrorBox(const char* title, const char* text) {
  if (g_kit.headless || !DisplayNamed()) return;
  EndWithChildrenOnSignal();
  SetCursorShown(true);
  std::fflush(stderr);
  const int said = dup(STDERR_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere >= 0) dup2(nowhere, STDERR_FILENO);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title ? title : "", Wrapped(text ? text : "").c_str(),
                           GameWindow());
  if (said >= 0) dup2(said, STDERR_FILENO);
  if (said >= 0) close(said);
  if (nowhere >= 0) close(nowhere);
}
