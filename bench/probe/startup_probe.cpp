// Preloaded into the real game by startup_time.sh, play_memory.sh and
// walk_presents.sh: times the start-up from exec to the first frame of the
// title menu, and tells apart the time the loading takes from the time spent
// opening the window and its renderer, presenting frames and sleeping
// between them (the flip tests pace themselves to the 1/60 s tick, so their
// length says nothing about the loading). A present is a renderer's present
// or an update of the window's own pixels, whichever the kit draws with.
//
// The title menu is the first frame shown after the first keyboard read:
// nothing before the menu reads input. At that frame the probe prints one
// line on stderr and, when SULVANETH_PROBE_EXIT is set, ends the program.
// With SULVANETH_PROBE_FILES set it also prints, for every file of ./data/
// opened before the title, the wall and main-thread CPU time so far. With
// SULVANETH_PROBE_PRESENTS set it prints, after every present that ends a
// second of wall time or more since the last such line, that span, the
// presents in it (new pictures pushed to the window), the frames in it, the
// late ones among them, and the whole process's CPU time in it:
// "present-probe: t_s=12.00 span_s=1.017 presents=56 frames=61 late=0
// cpu_ms=141.2". Where the kit draws the window's own pixels (always, on a
// window drawn by the CPU) it sleeps once a frame, to the next 1/60 s tick
// of the monotonic clock, and then pushes the frame's picture unless the
// window shows it already (a frame that shows the picture before it again
// is not pushed). So the main thread's sleeps that end at a tick count its
// frames; a frame is late when its push ends after the next tick began, and
// is not counted: a frame counts when its picture was on the window within
// its tick, pushed then or already there.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

pid_t main_thread = 0;
bool done = false;
bool OnMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == main_thread; }
bool OnMain() { return !done && OnMainThread(); }

bool keyboard_read = false;
// The main thread's frames (sleeps that end at a 1/60 s tick), the late ones
// among them, and when the tick of the last frame ends (monotonic ns).
int64_t frames = 0, late = 0;
int64_t tick_end_ns = 0;
int presents = 0;
// Wall and main-thread CPU time spent in what is left out.
struct Spent {
  int64_t wall_ns = 0, cpu_ns = 0;
};
Spent opening, presenting, sleeping;

int64_t Now(clockid_t clock = CLOCK_REALTIME) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Adds the time from its making to its end to a Spent, on the main thread.
class Timer {
 public:
  explicit Timer(Spent& sum) : sum_(OnMain() ? &sum : nullptr) {
    if (sum_) wall_ = Now(), cpu_ = Now(CLOCK_THREAD_CPUTIME_ID);
  }
  ~Timer() {
    if (!sum_) return;
    sum_->wall_ns += Now() - wall_;
    sum_->cpu_ns += Now(CLOCK_THREAD_CPUTIME_ID) - cpu_;
  }
  bool timed() const { return sum_ != nullptr; }

 private:
  Spent* sum_;
  int64_t wall_ = 0, cpu_ = 0;
};


template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

long PeakRssKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (!std::strncmp(line, "VmHWM:", 6)) kb = std::atol(line + 6);
  std::fclose(f);
  return kb;
}

void Report() {
  const int64_t cpu = Now(CLOCK_THREAD_CPUTIME_ID);
  done = true;
  const char* t0 = std::getenv("SULVANETH_T0_NS");
  const int64_t total = t0 ? Now() - std::atoll(t0) : -1;
  const int64_t excluded = opening.wall_ns + presenting.wall_ns + sleeping.wall_ns;
  const int64_t excluded_cpu = opening.cpu_ns + presenting.cpu_ns + sleeping.cpu_ns;
  std::fprintf(stderr,
               "startup-probe: exec_to_title_ms=%.1f loading_ms=%.1f loading_cpu_ms=%.1f "
               "renderer_ms=%.1f present_ms=%.1f sleep_ms=%.1f presents=%d peak_rss_kb=%ld\n",
               total / 1e6, (total - excluded) / 1e6, (cpu - excluded_cpu) / 1e6, opening.wall_ns / 1e6,
               presenting.wall_ns / 1e6, sleeping.wall_ns / 1e6, presents, PeakRssKb());
  if (std::getenv("SULVANETH_PROBE_EXIT")) _exit(0);
}

void NoteFile(const char* path) {
  static const bool wanted = std::getenv("SULVANETH_PROBE_FILES") != nullptr;
  if (!wanted || !path || std::strncmp(path, "./data/", 7) || !OnMain()) return;
  const char* t0 = std::getenv("SULVANETH_T0_NS");
  std::fprintf(stderr, "startup-probe: file %s wall_ms=%.1f cpu_ms=%.1f\n", path,
               t0 ? (Now() - std::atoll(t0)) / 1e6 : -1.0, Now(CLOCK_THREAD_CPUTIME_ID) / 1e6);
}

// A sleep of the main thread until until_ns (monotonic): a frame when it
// ends at a tick, as the kit's sleeps to the tick do (its ticks start a
// microsecond after each 1/60 s of the clock, in whole microseconds).
void NoteSleep(int64_t until_ns) {
  const int64_t us = until_ns / 1000;
  const int64_t tick = us * 60 / 1000000;
  const int64_t into = us - (tick * 1000000 / 60 + 1);
  if (into < -5 || into > 100) return;
  ++frames;
  tick_end_ns = (tick + 1) * 1000000 / 60 * 1000;
}

// The presents of each second, as told above.
void NotePresentSecond() {
  static const bool wanted = std::getenv("SULVANETH_PROBE_PRESENTS") != nullptr;
  static int64_t mark = 0, mark_cpu = 0, mark_frames = 0, mark_late = 0;
  static int count = 0;
  if (!wanted) return;
  const int64_t now = Now(CLOCK_MONOTONIC);
  const int64_t cpu = Now(CLOCK_PROCESS_CPUTIME_ID);
  if (mark == 0) mark = now, mark_cpu = cpu, mark_frames = frames, mark_late = late;
  ++count;
  if (now - mark < 1000000000) return;
  std::fprintf(stderr, "present-probe: t_s=%.2f span_s=%.3f presents=%d frames=%lld late=%lld cpu_ms=%.1f\n",
               now / 1e9, (now - mark) / 1e9, count,
               static_cast<long long>((frames - mark_frames) - (late - mark_late)),
               static_cast<long long>(late - mark_late), (cpu - mark_cpu) / 1e6);
  mark = now, mark_cpu = cpu, mark_frames = frames, mark_late = late, count = 0;
}

// A present: timed and counted on the main thread; the title's report at
// the first present after the first keyboard read.
template <typename F>
auto Present(F present) {
  bool timed;
  decltype(present()) result;
  {
    Timer timer(presenting);
    timed = timer.timed();
    result = present();
  }
  if (timed && tick_end_ns && Now(CLOCK_MONOTONIC) > tick_end_ns) ++late;
  NotePresentSecond();
  if (timed) {
    ++presents;
    if (keyboard_read) Report();
  }
  return result;
}

__attribute__((constructor)) void Start() { main_thread = static_cast<pid_t>(syscall(SYS_gettid)); }

}  // namespace

// Wraps a call, adding its time to sum when made on the main thread.
#define TIMED(sum, call) \
  Timer timer(sum);      \
  return call

extern "C" {

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  static auto real = Real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
  TIMED(opening, real(title, x, y, w, h, flags));
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  static auto real = Real<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>("SDL_CreateRenderer");
  TIMED(opening, real(window, index, flags));
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
  static auto real = Real<SDL_Texture* (*)(SDL_Renderer*, Uint32, int, int, int)>("SDL_CreateTexture");
  TIMED(opening, real(renderer, format, access, w, h));
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  static auto real = Real<int (*)(SDL_Texture*, const SDL_Rect*, const void*, int)>("SDL_UpdateTexture");
  TIMED(presenting, real(texture, rect, pixels, pitch));
}

int SDL_RenderClear(SDL_Renderer* renderer) {
  static auto real = Real<int (*)(SDL_Renderer*)>("SDL_RenderClear");
  TIMED(presenting, real(renderer));
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst) {
  static auto real =
      Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>("SDL_RenderCopy");
  TIMED(presenting, real(renderer, texture, src, dst));
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static auto real = Real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  Present([&] { return real(renderer), 0; });
}

SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) {
  static auto real = Real<SDL_Surface* (*)(SDL_Window*)>("SDL_GetWindowSurface");
  TIMED(opening, real(window));
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto real = Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  return Present([&] { return real(window); });
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static auto real = Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  return Present([&] { return real(window, rects, count); });
}

const Uint8* SDL_GetKeyboardState(int* numkeys) {
  static auto real = Real<const Uint8* (*)(int*)>("SDL_GetKeyboardState");
  if (OnMain()) keyboard_read = true;
  return real(numkeys);
}

FILE* fopen(const char* path, const char* mode) {
  static auto real = Real<FILE* (*)(const char*, const char*)>("fopen");
  NoteFile(path);
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  static auto real = Real<FILE* (*)(const char*, const char*)>("fopen64");
  NoteFile(path);
  return real(path, mode);
}

int nanosleep(const struct timespec* req, struct timespec* rem) {
  static auto real = Real<int (*)(const struct timespec*, struct timespec*)>("nanosleep");
  if (OnMainThread() && req) NoteSleep(Now(CLOCK_MONOTONIC) + req->tv_sec * 1000000000LL + req->tv_nsec);
  TIMED(sleeping, real(req, rem));
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* req, struct timespec* rem) {
  static auto real = Real<int (*)(clockid_t, int, const struct timespec*, struct timespec*)>("clock_nanosleep");
  if (OnMainThread() && req && clock == CLOCK_MONOTONIC) {
    const int64_t ns = req->tv_sec * 1000000000LL + req->tv_nsec;
    NoteSleep(flags & TIMER_ABSTIME ? ns : Now(CLOCK_MONOTONIC) + ns);
  }
  TIMED(sleeping, real(clock, flags, req, rem));
}

}  // extern "C"
