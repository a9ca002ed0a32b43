/*
 * Gives each test a zeroed game state, the headless kit and a scratch working folder. GameTest's
 * ScratchDir member is built before SetUp runs, so the folder is already the working directory
 * when the state is reset. TearDown shuts the kit down before the destructor returns to the
 * previous folder and deletes this one. LiveScratchDirs records each folder with the pid that made
 * it, and an exit hook removes whatever this process left.
 */
#include "tests/support/game_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/frame_pacing.h"
#include "core/state.h"
#include "kit/kit.h"

void ResetGameState() {
  // Tables are cleared byte by byte, so every field of every entry becomes zero, including cell
  // types and the blocking flags.
  std::memset(combatants, 0, sizeof combatants);
  std::memset(level_stats, 0, sizeof level_stats);
  std::memset(enemy_templates, 0, sizeof enemy_templates);
  std::memset(enemy_lineups, 0, sizeof enemy_lineups);
  std::memset(cell_events, 0, sizeof cell_events);
  std::memset(tile_map, 0, sizeof tile_map);
  std::memset(tile_blocks, 0, sizeof tile_blocks);
  std::memset(vars, 0, sizeof vars);
  map_id = pos_x = pos_y = facing = scene = last_frame_ms = vsync_ok = 0;
  step_offset = frame_seconds = avg_frame_seconds = 0.0;
  ResetGameRandom();
}

namespace {

// The scratch folders this process made and has not removed yet. A test that
// ends its own process (a threadsafe death test re-runs the fixture in the
// child) never reaches the destructor, so what is left goes at exit. A forked
// child shares its parent's folders and leaves them to the parent.
struct LiveScratch {
  pid_t maker;
  std::string path;
};
std::vector<LiveScratch>& LiveScratchDirs() {
  static auto* live = new std::vector<LiveScratch>;  // outlives every static
  return *live;
}

void RemoveLeftScratchDirs() {
  for (const LiveScratch& dir : LiveScratchDirs()) {
    // Removal errors are kept in error and ignored, so one failed folder does not stop the rest.
    std::error_code error;
    if (dir.maker == getpid()) std::filesystem::remove_all(dir.path, error);
  }
}

}  // namespace

ScratchDir::ScratchDir(bool link_data) {
  // The function-local static registers the exit hook only once, when the first ScratchDir of the
  // process is built.
  static const bool at_exit = std::atexit(RemoveLeftScratchDirs) == 0;
  (void)at_exit;
  char cwd[4096];
  // If getcwd fails, previous_ stays empty and the destructor does not change folder back.
  if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
  char templ[] = "/tmp/sulvaneth-test-XXXXXX";
  const char* made = mkdtemp(templ);
  // Every failure here aborts the whole process rather than letting the test go on in some other
  // folder.
  if (made == nullptr) std::abort();
  path_ = made;
  LiveScratchDirs().push_back({getpid(), path_});
  const std::string data = path_ + "/data";
  if (mkdir(data.c_str(), 0755) != 0) std::abort();
  if (link_data) {
    const std::string built = std::string(SULVANETH_BUILD_DIR) + "/data";
    if (DIR* d = opendir(built.c_str())) {
      while (dirent* e = readdir(d)) {
        // Dot entries, which include "." and "..", are skipped, and so is save.dat, so a test
        // starts without the build's save.
        if (e->d_name[0] == '.' || std::strcmp(e->d_name, "save.dat") == 0) continue;
        const std::string from = built + "/" + e->d_name;
        const std::string to = data + "/" + e->d_name;
        if (symlink(from.c_str(), to.c_str()) != 0) std::abort();
      }
      closedir(d);
    }
  }
  if (chdir(path_.c_str()) != 0) std::abort();
}

ScratchDir::~ScratchDir() {
  // The process leaves the folder before it is removed.
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) std::abort();
  std::vector<LiveScratch>& live = LiveScratchDirs();
  // The entry is dropped so that the exit hook does not try to remove this folder a second time.
  for (size_t i = 0; i < live.size(); i++) {
    if (live[i].path == path_ && live[i].maker == getpid()) {
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  std::error_code error;
  std::filesystem::remove_all(path_, error);
  if (error) std::fprintf(stderr, "could not remove %s (%s)\n", path_.c_str(), error.message().c_str());
}

void ScratchDir::WriteFile(const std::string& relative, const std::string& contents) const {
  // The path is taken from path_, not from the working directory; any folders named in relative
  // must already exist.
  std::ofstream out(path_ + "/" + relative, std::ios::binary);
  out << contents;
}

void GameTest::SetUp() {
  ResetGameState();
  KitUseHeadless(true);
}

void GameTest::TearDown() {
  ShutDownKit();
  HeadlessSetInput({});
}

bool SoundLogged(SoundEvent::Kind kind, const std::string& file) {
  for (const SoundEvent& e : HeadlessSoundLog()) {
    // A suffix match: "snd14.wav" matches a logged ".../data/snd14.wav".
    if (e.kind == kind && e.file.size() >= file.size() &&
        e.file.compare(e.file.size() - file.size(), file.size(), file) == 0) {
      return true;
    }
  }
  return false;
}

uint16_t Rgb565(int r, int g, int b) {
  // For example, (255, 255, 255) gives (31 << 11) | (63 << 5) | 31 = 0xFFFF, and (255, 0, 0) gives
  // 0xF800.
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The region is half-open, x1 to x2 - 1 and y1 to y2 - 1; for example (440, 450) to (458, 468)
// covers 18 × 18 = 324 pixels.
int CountPixels(int target, int x1, int y1, int x2, int y2, uint16_t colour) {
  int n = 0;
  for (int y = y1; y < y2; y++) {
    for (int x = x1; x < x2; x++) n += KitPixel(target, x, y) == colour ? 1 : 0;
  }
  return n;
}
