#include "core/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/data_files.h"
#include "core/load_error.h"
#include "core/number_reader.h"
#include "core/state.h"

namespace {

const char kSavePath[] = "./data/save.dat";
const char kTempPath[] = "./data/save.dat.tmp";

// F6 holds the encounter countdown at 200; the step frame never sets more
// than 70.
constexpr int32_t kMostEncounterSteps = 200;
// The most uses a helper slot is ever given: the rival's crows in the final
// assault (a purchase in the shop gives 5).
constexpr int32_t kMostHelperUses = 500;
// Experience to the next level may fall below 0 and carries over: a member
// rises one level a victory, Shift+E gives twenty times the experience, and
// an enemy's special takes 2 points even in a battle the party escapes. No
// level-up leaves more than EXP_PER_LEVEL. The floor lies far below what
// play reaches and far enough above the 32-bit limit that no victory's
// experience can overflow it.
constexpr int32_t kLeastExpToNext = -99999999;

// The saved fields of a member, in file order.
int32_t* MemberField(Combatant& m, int f) {
  int32_t* const fields[6] = {&m.active, &m.level, &m.hp, &m.mp, &m.charge, &m.exp_to_next};
  return fields[f];
}

// Where a saved variable stands in vars.
int32_t VarIndex(const int32_t& v) { return static_cast<int32_t>(&v - vars); }

struct VarRule {
  int32_t first, last;  // indices of vars
  int32_t low, high;
  const char* what;
};

VarRule One(const int32_t& v, int32_t low, int32_t high, const char* what) {
  return {VarIndex(v), VarIndex(v), low, high, what};
}

VarRule Some(const int32_t* first, int32_t count, int32_t low, int32_t high, const char* what) {
  return {VarIndex(*first), VarIndex(*first) + count - 1, low, high, what};
}

// The saved variables with a range of their own; the helper uses and the
// event slots follow rules of their own, and the unused places and the
// event places are never read.
const VarRule kVarRules[] = {
    One(encounter_steps, 0, kMostEncounterSteps, "encounter countdown"),
    One(coins, 0, COINS_MAX, "coins"),
    Some(shop_helpers, 2, 0, HELPER_KINDS - 1, "shop helper"),
    Some(helper_slots, HELPER_SLOTS, 0, HELPER_KINDS, "helper number"),
    One(inn_stayed, 0, 1, "inn stay flag"),
    One(met_earth_man, 0, 1, "earth man flag"),
    One(mine_rival_beaten, 0, 1, "mine rival flag"),
    One(ambush_pending, 0, 1, "ambush flag"),
    One(thief_arc, 0, 2, "thief story step"),
    One(in_town, 0, 1, "town flag"),
    One(town_entry_x, 0, MAP_SIZE - 1, "town entry cell"),
    One(town_entry_y, 0, MAP_SIZE - 1, "town entry cell"),
    One(coins_set_aside, 0, COINS_MAX, "coins set aside"),
    One(party_reunited, 0, 1, "reunion flag"),
    One(slide_dir, 0, 3, "sliding floor direction"),
    One(rescue_script, 0, 1, "rescue battle flag"),
    One(stone_quest, 0, 4, "memory stone step"),
    One(duel_script, 0, 1, "duel battle flag"),
    One(resistance_arc, 0, 4, "resistance step"),
    One(keep_music, 0, 1, "music flag"),
    One(heart_stop_script, 0, 1, "heart stop battle flag"),
    One(boss_phase_two, 0, 1, "boss phase flag"),
    One(boss_chanting, 0, 1, "boss chant flag"),
};

// The places of the file's numbers, from 0: the map and cell, six fields of
// each member, then vars.
constexpr int kMemberAt = 3;
constexpr int kVarsAt = kMemberAt + 6 * PARTY_SIZE;
static_assert(kVarsAt + VAR_COUNT == SAVE_LINES);

// What one number of the save may hold.
struct Bound {
  bool any = false;
  int32_t low = 0, high = 0;
  char what[40] = "";
  char note[40] = "";
};

Bound Range(int32_t low, int32_t high, const char* what) {
  Bound b;
  b.low = low;
  b.high = high;
  std::snprintf(b.what, sizeof b.what, "%s", what);
  return b;
}

// The most hp and mp a member can hold at a level. A level-up does not
// lower them, so it is the highest of every level up to its own; a fallen
// member stands up with 1 hp whatever its max, and the hero begins a new
// game with NEW_GAME_HERO_HP.
void MostAtLevel(int32_t member, int32_t level, int32_t& hp, int32_t& mp) {
  hp = member == MEMBER_HERO ? NEW_GAME_HERO_HP : 1;
  mp = 0;
  for (int32_t l = 1; l <= level; l++) {
    Combatant c{};
    c.ApplyLevelStats(level_stats[l], member);
    hp = std::max(hp, c.max_hp);
    mp = std::max(mp, c.max_mp);
  }
}

Bound MemberBound(int32_t member, int f, const int32_t* before) {
  static const char* const kNames[6] = {"active", "level", "hp", "mp", "charge", "experience to next level"};
  Bound b;
  switch (f) {
    case 0:
      b = Range(0, 1, "");
      break;
    case 1:
      b = Range(1, MAX_LEVEL, "");
      break;
    case 2:
    case 3: {
      const int32_t level = before[kMemberAt + 6 * member + 1];  // read just before
      int32_t hp, mp;
      MostAtLevel(member, level, hp, mp);
      b = Range(0, f == 2 ? hp : mp, "");
      std::snprintf(b.note, sizeof b.note, " at level %d", level);
      break;
    }
    case 4:
      b = Range(0, CHARGE_MAX, "");
      break;
    default:
      b = Range(kLeastExpToNext, EXP_PER_LEVEL, "");
      break;
  }
  std::snprintf(b.what, sizeof b.what, "member %d %s", member, kNames[f]);
  return b;
}

Bound VarBound(int32_t i, const int32_t* before) {
  if (i >= VarIndex(helper_uses[0]) && i < VarIndex(helper_uses[0]) + HELPER_SLOTS) {
    const int32_t slot = i - VarIndex(helper_uses[0]);
    const int32_t helper = before[kVarsAt + VarIndex(helper_slots[slot])];  // read before
    Bound b = Range(helper != 0 ? 1 : 0, kMostHelperUses, "");
    std::snprintf(b.what, sizeof b.what, "helper slot %d uses", slot);
    if (helper != 0) std::snprintf(b.note, sizeof b.note, " (the slot holds helper %d)", helper);
    return b;
  }
  if (i >= EVENT_SLOT_VAR) {
    if (i % 4 != 0) return Bound{true};  // an event's place: never read
    Bound b = Range(0, 1, "");
    std::snprintf(b.what, sizeof b.what, "event slot %d done flag", (i - EVENT_SLOT_VAR) / 4);
    return b;
  }
  for (const VarRule& r : kVarRules) {
    if (i >= r.first && i <= r.last) return Range(r.low, r.high, r.what);
  }
  return Bound{true};
}

// What the number at a place of the file may hold (place from 1: its line
// in a file as the game writes it), given the numbers before it.
Bound BoundOf(int place, const int32_t* before) {
  const int at = place - 1;
  if (at == 0) return Range(0, MAP_FILE_COUNT - 1, "map");
  if (at < kMemberAt) return Range(8, MAP_SIZE - 9, "position");
  if (at < kVarsAt) return MemberBound((at - kMemberAt) / 6, (at - kMemberAt) % 6, before);
  return VarBound(at - kVarsAt, before);
}

bool SaveFailed(const char* path, int fault) {
  SetLoadError("%s: cannot be written (%s)", path, std::strerror(fault));
  std::fprintf(stderr, "sulvaneth: the game is not saved: %s\n", load_error);
  return false;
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
  if (fd < 0) return SaveFailed(kTempPath, errno);
  int fault = 0;
  size_t done = 0;
  while (done < n) {
    const ssize_t w = write(fd, text + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      fault = w < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(w);
  }
  if (fault == 0 && fsync(fd) != 0) fault = errno;
  if (close(fd) != 0 && fault == 0) fault = errno;
  if (fault == 0 && std::rename(kTempPath, kSavePath) != 0) fault = errno;
  if (fault != 0) {
    unlink(kTempPath);
    return SaveFailed(kSavePath, fault);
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
    const Bound b = BoundOf(i + 1, values);
    if (!b.any && (values[i] < b.low || values[i] > b.high)) {
      SetLoadError("%s: line %d: %s %d is outside %d..%d%s", kSavePath, in.line(), b.what, values[i],
                   b.low, b.high, b.note);
      return false;
    }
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
