#include "tests/support/scripted_player.h"

#include <cstdio>
#include <vector>

#include "core/field_view.h"
#include "core/state.h"
#include "kit/kit.h"

namespace {

uint16_t Rgb(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

int Count(int x1, int y1, int x2, int y2, uint16_t colour) {
  int n = 0;
  for (int y = y1; y < y2; y++) {
    for (int x = x1; x < x2; x++) n += KitPixel(SCREEN_FRONT, x, y) == colour;
  }
  return n;
}

// Where each of the game's menus stands: its cursor column and first row.
struct MenuPlace {
  int x, y;
};
constexpr MenuPlace kMenus[] = {{290, 310}, {250, 210}, {20, 385}, {120, 363}};

// ---- the way through the world ------------------------------------------------

struct Place {
  int map, x, y;
};

bool Enterable(int map, int x, int y) {
  if (TileBlocks(TileAt(map, x, y))) return false;
  const int type = CellAt(map, x, y).type;
  return type != CELL_PERSON && type != CELL_STORY_PERSON;
}

// Where the party stands after a step ends on this cell.
Place Arrive(Place p) {
  const CellEvent cell = CellAt(p.map, p.x, p.y);
  if (cell.type == CELL_WARP) return {cell.a, cell.b, cell.c};
  if (cell.type == CELL_DOOR) {
    switch (cell.a) {
      case BUILDING_HOUSE:
      case BUILDING_WIDE_HOUSE:
        return {INTERIOR_MAP, cell.b, cell.c};
      case BUILDING_INN:
        return {INTERIOR_MAP, INN_EXIT_X, INN_EXIT_Y - 1};
      case BUILDING_SHOP:
        return {INTERIOR_MAP, SHOP_EXIT_X, SHOP_EXIT_Y - 1};
      default:
        break;
    }
  }
  return p;
}

int Index(const Place& p) { return (p.map * MAP_SIZE + p.x) * MAP_SIZE + p.y; }

// Breadth-first over every map; returns the first direction toward the
// target, or -1 when it cannot be reached. Step-event cells are avoided
// unless they are the target: their scenes may take the party anywhere.
int FirstStep(Place from, Place to) {
  static std::vector<int> first(MAP_FILE_COUNT * MAP_SIZE * MAP_SIZE);
  std::fill(first.begin(), first.end(), -2);
  std::vector<Place> queue;
  queue.reserve(4096);
  queue.push_back(from);
  first[Index(from)] = -1;
  for (size_t head = 0; head < queue.size(); head++) {
    const Place p = queue[head];
    for (int d = 0; d < 4; d++) {
      const Place next_cell{p.map, p.x + dir_dx[d], p.y + dir_dy[d]};
      if (next_cell.x < 0 || next_cell.x >= MAP_SIZE || next_cell.y < 0 || next_cell.y >= MAP_SIZE ||
          !Enterable(next_cell.map, next_cell.x, next_cell.y)) {
        continue;
      }
      const bool is_target = next_cell.map == to.map && next_cell.x == to.x && next_cell.y == to.y;
      if (CellAt(next_cell.map, next_cell.x, next_cell.y).type == CELL_STEP_EVENT && !is_target) continue;
      const Place landed = Arrive(next_cell);
      if (landed.map < 0 || landed.map >= MAP_FILE_COUNT || landed.x < 0 || landed.x >= MAP_SIZE ||
          landed.y < 0 || landed.y >= MAP_SIZE) {
        continue;
      }
      const int dir = head == 0 ? d : first[Index(p)];
      if (landed.map == to.map && landed.x == to.x && landed.y == to.y) return dir;
      if (first[Index(landed)] != -2) continue;
      first[Index(landed)] = dir;
      queue.push_back(landed);
    }
  }
  return -1;
}

}  // namespace

int VisibleMenuCursor() {
  const uint16_t yellow = Rgb(255, 255, 128);
  for (const MenuPlace& m : kMenus) {
    for (int k = 0; k < 4; k++) {
      if (Count(m.x, m.y + 25 * k, m.x + 18, m.y + 25 * k + 20, yellow) > 10) return k;
    }
  }
  return -1;
}

bool MessageArrowVisible() {
  return Count(440, 450, 458, 468, Rgb(255, 0, 0)) + Count(440, 450, 458, 468, Rgb(255, 255, 255)) > 10;
}

void ScriptedPlayer::Add(Plan::Kind kind, int a, int b, int c) {
  Plan p;
  p.kind = kind;
  p.a = a;
  p.b = b;
  p.c = c;
  plans_.push_back(std::move(p));
}

void ScriptedPlayer::Attach() {
  HeadlessSetInput([this](uint32_t now, int64_t, HeadlessInput& in) { Poll(now, in); });
}

ScriptedPlayer& ScriptedPlayer::Choose(int option) {
  Add(Plan::kChoose, option);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::WalkTo(int map, int x, int y) {
  Add(Plan::kWalk, map, x, y);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::Face(int dir) {
  Add(Plan::kFace, dir);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::Press(int button) {
  Add(Plan::kPress, button);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::ReadMessages() {
  Add(Plan::kRead);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::HoldKey(int key) {
  Add(Plan::kHoldKey, key);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::Then(std::function<void()> check) {
  Add(Plan::kThen);
  plans_.back().check = std::move(check);
  return *this;
}

void ScriptedPlayer::Note(const std::string& line) {
  char at[64];
  std::snprintf(at, sizeof at, "[%u ms, map %d (%d,%d)] ", timeGetTime(), map_id, pos_x, pos_y);
  log_ += at + line + "\n";
}

void ScriptedPlayer::MarkActive(uint32_t now) {
  quiet_since_ = now;
  quiet_presents_ = HeadlessPresentCount();
}

void ScriptedPlayer::Poll(uint32_t now, HeadlessInput& in) {
  if (held_key_ >= 0) in.keys[held_key_] = true;
  if (closing_ || now > limit_ms_) {
    if (!closing_) Note("time is up");
    closing_ = true;
    in.closing = true;
    return;
  }
  // A tap in progress: hold, then let go for a while.
  if (now < press_until_) {
    in.bits = tap_bits_;
    return;
  }
  if (now < free_at_) return;

  const int cursor = VisibleMenuCursor();
  if (cursor >= 0) {
    MarkActive(now);
    if (plans_.empty() || plans_.front().kind != Plan::kChoose) {
      Note("a menu came that no plan expects");
      closing_ = true;
      in.closing = true;
      return;
    }
    const int want = plans_.front().a;
    if (cursor == want) {
      Note("chooses option " + std::to_string(want));
      tap_bits_ = INPUT_BUTTON1;
      plans_.pop_front();
    } else {
      tap_bits_ = cursor < want ? INPUT_DOWN : INPUT_UP;
    }
    press_until_ = now + 40;
    free_at_ = now + 240;
    in.bits = tap_bits_;
    return;
  }
  if (MessageArrowVisible()) {
    MarkActive(now);
    tap_bits_ = INPUT_BUTTON1;
    press_until_ = now + 40;
    free_at_ = now + 140;
    in.bits = tap_bits_;
    return;
  }
  while (!plans_.empty() && RunPlan(now, in)) {
  }
}

// Acts on the plan in front; true when it is done and the next may start.
bool ScriptedPlayer::RunPlan(uint32_t now, HeadlessInput& in) {
  Plan& plan = plans_.front();
  switch (plan.kind) {
    case Plan::kChoose:
      return false;  // waits for its menu
    case Plan::kWalk: {
      if (scene == SCENE_FIELD && map_id == plan.a && pos_x == plan.b && pos_y == plan.c) {
        Note("arrives");
        plans_.pop_front();
        MarkActive(now);
        return true;
      }
      if (scene != SCENE_FIELD) return false;
      const int d = FirstStep({map_id, pos_x, pos_y}, {plan.a, plan.b, plan.c});
      if (d < 0) {
        Note("finds no way to map " + std::to_string(plan.a) + " (" + std::to_string(plan.b) + "," +
             std::to_string(plan.c) + ")");
        closing_ = true;
        in.closing = true;
        return false;
      }
      const int bits[4] = {INPUT_UP, INPUT_RIGHT, INPUT_DOWN, INPUT_LEFT};
      in.bits = bits[d];
      return false;
    }
    case Plan::kFace: {
      if (facing == plan.a && scene == SCENE_FIELD) {
        plans_.pop_front();
        MarkActive(now);
        return true;
      }
      const int bits[4] = {INPUT_UP, INPUT_RIGHT, INPUT_DOWN, INPUT_LEFT};
      tap_bits_ = bits[plan.a];
      press_until_ = now + 5;
      free_at_ = now + 40;
      in.bits = tap_bits_;
      return false;
    }
    case Plan::kPress:
      Note("presses " + std::to_string(plan.a));
      tap_bits_ = plan.a;
      press_until_ = now + 40;
      free_at_ = now + 140;
      in.bits = tap_bits_;
      MarkActive(now);
      plans_.pop_front();
      return false;
    case Plan::kRead:
      // Done once the field has run on by itself for a while: typing and
      // waiting messages show no new frames.
      if (now - quiet_since_ < 600 || HeadlessPresentCount() - quiet_presents_ < 30) return false;
      plans_.pop_front();
      return true;
    case Plan::kHoldKey:
      held_key_ = plan.a;
      in.keys[held_key_] = true;
      plans_.pop_front();
      return true;
    case Plan::kThen:
      plan.check();
      plans_.pop_front();
      return true;
  }
  return false;
}
