#include "core/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/load_error.h"
#include "core/number_reader.h"
#include "core/state.h"

namespace {

const char kSavePath[] = "./data/save.dat";
const char kTempPath[] = "./data/save.dat.tmp";

// The saved fields of a member, in file order.
int32_t* MemberField(Combatant& m, int f) {
  int32_t* const fields[6] = {&m.active, &m.level, &m.hp, &m.mp, &m.charge, &m.exp_to_next};
  return fields[f];
}

struct LineRule {
  int first, last;  // lines, from 1
  int32_t low, high;
  const char* what;
};

// What a save file may hold; lines not named here take any number.
constexpr LineRule kRules[] = {
    {1, 1, 0, MAP_FILE_COUNT - 1, "map"},
    {2, 3, 8, MAP_SIZE - 9, "position"},
    {4, 4, 0, 1, "member 0 active"},
    {5, 5, 1, MAX_LEVEL, "member 0 level"},
    {10, 10, 0, 1, "member 1 active"},
    {11, 11, 1, MAX_LEVEL, "member 1 level"},
    {16, 16, 0, 1, "member 2 active"},
    {17, 17, 1, MAX_LEVEL, "member 2 level"},
    {22, 22, 0, 1, "member 3 active"},
    {23, 23, 1, MAX_LEVEL, "member 3 level"},
    {28 + 5, 28 + 6, 0, HELPER_KINDS - 1, "shop helper"},
    {28 + 7, 28 + 10, 0, HELPER_KINDS, "helper number"},
    {28 + 26, 28 + 26, 0, 3, "sliding floor direction"},
};

// number: the place of the value in the file, from 1 (its line in a file as
// the game writes it); line: where it was found.
bool CheckValue(const char* path, int number, int line, int32_t v) {
  for (const LineRule& r : kRules) {
    if (number >= r.first && number <= r.last && (v < r.low || v > r.high)) {
      SetLoadError("%s: line %d: %s %d is outside %d..%d", path, line, r.what, v, r.low, r.high);
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteSave() {
  char text[SAVE_LINES * 12 + 1];
  size_t n = 0;
  auto put = [&](int32_t v) {
    n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, "%d\n", v));
  };
  put(map_id);
  put(pos_x);
  put(pos_y);
  for (int i = 0; i < PARTY_SIZE; i++) {
    for (int f = 0; f < 6; f++) put(*MemberField(combatants[i], f));
  }
  for (int32_t v : vars) put(v);

  const int fd = open(kTempPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    SetLoadError("%s: cannot be written (%s)", kTempPath, std::strerror(errno));
    return false;
  }
  size_t done = 0;
  while (done < n) {
    const ssize_t w = write(fd, text + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  const bool written = done == n && fsync(fd) == 0;
  const int saved_errno = errno;
  if (close(fd) != 0 || !written || std::rename(kTempPath, kSavePath) != 0) {
    SetLoadError("%s: cannot be written (%s)", kSavePath,
                 std::strerror(written ? errno : saved_errno));
    unlink(kTempPath);
    return false;
  }
  // Make the rename itself last.
  const int dir = open("./data", O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool ReadSave() {
  NumberReader in;
  if (!in.Open(kSavePath)) return false;
  int32_t values[SAVE_LINES];
  for (int i = 0; i < SAVE_LINES; i++) {
    if (!in.Next(values[i])) {
      if (in.AtEnd()) {
        SetLoadError("%s: ends after %d of its %d numbers", kSavePath, i, SAVE_LINES);
      }
      return false;
    }
    if (!CheckValue(kSavePath, i + 1, in.line(), values[i])) return false;
  }
  if (!in.AtEnd()) {
    SetLoadError("%s: line %d: more than %d numbers", kSavePath, in.line(), SAVE_LINES);
    return false;
  }

  const int32_t* v = values;
  map_id = *v++;
  pos_x = *v++;
  pos_y = *v++;
  for (int i = 0; i < PARTY_SIZE; i++) {
    Combatant& m = combatants[i];
    m.active = *v++;
    m.level = *v++;
    m.ApplyLevelStats(level_stats[m.level], i);
    for (int f = 2; f < 6; f++) *MemberField(m, f) = *v++;
  }
  for (int i = 0; i < VAR_COUNT; i++, v++) {
    if (i > EVENT_SLOT_VAR && i % 4 != 0) continue;  // the event places stay as loaded
    vars[i] = *v;
  }
  RemoveFinishedEvents();
  return true;
}
