#include "tests/support/scripted_player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "battle/battle_view.h"
#include "battle/magic.h"
#include "core/field_view.h"
#include "core/sjis.h"
#include "core/state.h"
#include "kit/kit.h"

namespace {

// A person at the keys: the time from a change on the screen to the hands
// acting on it; how far off (in panorama units) it judges an enemy's middle
// at most; how near the sight's middle it wants that middle before it
// strikes; how long it turns with nothing in view before it strikes blind
// (a whole turn is 800 units at 360 a second); how long it reads a message
// once it is typed; and how long each of its boomerang presses and pauses
// lasts (a press every 250 ms, the two buttons in turn).
constexpr uint32_t kReactionMs = 250;
constexpr int kAimErrorUnits = 4;
constexpr int kOnTargetUnits = 8;
constexpr uint32_t kLookAroundMs = 3000;
constexpr uint32_t kReadMs = 1000;
constexpr uint32_t kLapPhaseMs = 125;
// How far a dazzled member's view is knocked aside, as a player learns it.
constexpr int kKnockUnits = 48;

uint16_t Rgb(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Pixels of the colour in a region, looking at every `step`-th pixel of
// every `step`-th row.
int Count(int x1, int y1, int x2, int y2, uint16_t colour, int step = 1) {
  int n = 0;
  for (int y = y1; y < y2; y += step) {
    for (int x = x1; x < x2; x += step) n += KitPixel(SCREEN_FRONT, x, y) == colour;
  }
  return n;
}

// Where each of the game's menus stands: its cursor column and first row.
struct MenuPlace {
  int x, y;
};
constexpr MenuPlace kMenus[] = {{290, 310}, {250, 210}, {20, 385}, {120, 363}};
constexpr MenuPlace kBattleMenu = {120, 363};

// Every second pixel of every second row is enough to see the "◆".
int CursorOf(const MenuPlace& m) {
  const uint16_t yellow = Rgb(255, 255, 128);
  for (int k = 0; k < 4; k++) {
    if (Count(m.x, m.y + 25 * k, m.x + 18, m.y + 25 * k + 20, yellow, 2) > 2) return k;
  }
  return -1;
}

// A glance over the screen: every sixth pixel of every sixth row, enough to
// see a figure or a fade move.
uint64_t GlanceHash() {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < 480; y += 6) {
    for (int x = 0; x < 640; x += 6) h = (h ^ KitPixel(SCREEN_FRONT, x, y)) * 1099511628211ull;
  }
  return h;
}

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
        return {INTERIOR_MAP, INN_EXIT_CELL.x, INN_EXIT_CELL.y - 1};
      case BUILDING_SHOP:
        return {INTERIOR_MAP, SHOP_EXIT_CELL.x, SHOP_EXIT_CELL.y - 1};
      default:
        break;
    }
  }
  return p;
}

int Index(const Place& p) { return (p.map * MAP_SIZE + p.x) * MAP_SIZE + p.y; }

// The steps a walk can take from a cell: for each direction whose cell can
// be entered, `take`(direction, the cell stepped onto, where the party then
// stands), the landing kept inside the maps.
template <typename Take>
void ForEachStep(const Place& p, Take take) {
  for (int d = 0; d < 4; d++) {
    const Place next_cell{p.map, p.x + dir_dx[d], p.y + dir_dy[d]};
    if (next_cell.x < 0 || next_cell.x >= MAP_SIZE || next_cell.y < 0 || next_cell.y >= MAP_SIZE ||
        !Enterable(next_cell.map, next_cell.x, next_cell.y)) {
      continue;
    }
    const Place landed = Arrive(next_cell);
    if (landed.map < 0 || landed.map >= MAP_FILE_COUNT || landed.x < 0 || landed.x >= MAP_SIZE || landed.y < 0 ||
        landed.y >= MAP_SIZE) {
      continue;
    }
    take(d, next_cell, landed);
  }
}

bool IsStepEvent(const Place& c) { return CellAt(c.map, c.x, c.y).type == CELL_STEP_EVENT; }

// Breadth-first over every map; returns the first direction toward the
// target, or -1 when it cannot be reached. Step-event cells are avoided
// unless they are the target: their scenes may take the party anywhere.
// A target on map -1 is any cell off the interiors map.
int FirstStep(Place from, Place to) {
  static std::vector<int> first(MAP_FILE_COUNT * MAP_SIZE * MAP_SIZE);
  std::fill(first.begin(), first.end(), -2);
  std::vector<Place> queue;
  queue.reserve(4096);
  queue.push_back(from);
  first[Index(from)] = -1;
  for (size_t head = 0; head < queue.size(); head++) {
    const Place p = queue[head];
    int found = -1;
    ForEachStep(p, [&](int d, const Place& next_cell, const Place& landed) {
      if (found >= 0) return;
      const bool is_target = next_cell.map == to.map && next_cell.x == to.x && next_cell.y == to.y;
      if (IsStepEvent(next_cell) && !is_target) return;
      const int dir = head == 0 ? d : first[Index(p)];
      if ((landed.map == to.map && landed.x == to.x && landed.y == to.y) ||
          (to.map < 0 && landed.map != INTERIOR_MAP)) {
        found = dir;
        return;
      }
      if (first[Index(landed)] != -2) return;
      first[Index(landed)] = dir;
      queue.push_back(landed);
    });
    if (found >= 0) return found;
  }
  return -1;
}

}  // namespace

// Each search keeps its own table: a visit may start another search (the
// steps from a cell found to somewhere else) without disturbing this one.
void VisitByDistance(FieldCell from, const std::function<bool(const FieldCell&, int steps)>& visit) {
  std::vector<int> dist(MAP_FILE_COUNT * MAP_SIZE * MAP_SIZE, -1);
  std::vector<Place> queue;
  queue.reserve(4096);
  const Place start{from.map, from.x, from.y};
  queue.push_back(start);
  dist[Index(start)] = 0;
  for (size_t head = 0; head < queue.size(); head++) {
    const Place p = queue[head];
    if (visit({p.map, p.x, p.y}, dist[Index(p)])) return;
    ForEachStep(p, [&](int, const Place& next_cell, const Place& landed) {
      if (IsStepEvent(next_cell) || dist[Index(landed)] >= 0 || (landed.map == INTERIOR_MAP && p.map != INTERIOR_MAP)) {
        return;
      }
      dist[Index(landed)] = dist[Index(p)] + 1;
      queue.push_back(landed);
    });
  }
}

FieldCell NearestCell(FieldCell from, const std::function<bool(const FieldCell&)>& wanted, int* steps) {
  FieldCell found;
  VisitByDistance(from, [&](const FieldCell& c, int n) {
    if (!wanted(c)) return false;
    found = c;
    if (steps != nullptr) *steps = n;
    return true;
  });
  return found;
}

bool CellEnterable(int map, int x, int y) {
  return x >= 0 && x < MAP_SIZE && y >= 0 && y < MAP_SIZE && Enterable(map, x, y);
}

namespace {

// The same search, kept while the party stands where it stood and the goal
// is the same: the field reads the input several times a frame.
int CachedFirstStep(Place from, Place to, uint32_t now) {
  static Place last_from{-9, 0, 0}, last_to{-9, 0, 0};
  static int last_dir = -1;
  static uint32_t found_at = 0;
  const auto same = [](const Place& a, const Place& b) { return a.map == b.map && a.x == b.x && a.y == b.y; };
  if (same(from, last_from) && same(to, last_to) && now - found_at < 250) return last_dir;
  last_from = from;
  last_to = to;
  last_dir = FirstStep(from, to);
  found_at = now;
  return last_dir;
}

}  // namespace

int VisibleMenuCursor() {
  for (const MenuPlace& m : kMenus) {
    const int k = CursorOf(m);
    if (k >= 0) return k;
  }
  return -1;
}

bool BattleViewVisible() {
  for (int y = 0; y < 110; y += 5) {
    for (int x = 0; x < 480; x += 5) {
      if (KitPixel(SCREEN_FRONT, x, y) != 0) return false;
    }
  }
  for (int y = 0; y < 480; y += 4) {
    if (KitPixel(SCREEN_FRONT, 560, y) != 0) return true;  // the party panel
  }
  return false;
}

bool SightVisible() { return Count(225, 120, 255, 150, Rgb(255, 70, 60)) > 20; }

std::vector<int> EnemiesInView() {
  // The view's columns with anything drawn on its black backdrop in the
  // enemies' rows, every second column of every fourth row.
  constexpr int kStep = 2, kColumns = VIEW_PIXELS / kStep, kPicture = 96, kSightMiddle = 240;
  bool ink[kColumns];
  for (int c = 0; c < kColumns; c++) {
    ink[c] = false;
    for (int y = ENEMY_TOP; y < ENEMY_TOP + kPicture && !ink[c]; y += 4) ink[c] = KitPixel(SCREEN_FRONT, c * kStep, y) != 0;
  }
  std::vector<int> middles;
  for (int c = 0; c < kColumns;) {
    if (!ink[c]) {
      c++;
      continue;
    }
    // A picture may have gaps of its own (wings, legs): gaps narrower than
    // the space between two enemies' pictures belong to it.
    int last = c;
    for (int k = c + 1; k < kColumns && k - last <= 5; k++) {
      if (ink[k]) last = k;
    }
    const int left = c * kStep, right = last * kStep + kStep - 1, width = right - left + 1;
    if (left == 0 && width < kPicture) {
      middles.push_back(right - kPicture / 2 - kSightMiddle);
    } else if (right >= VIEW_PIXELS - kStep && width < kPicture) {
      middles.push_back(left + kPicture / 2 - kSightMiddle);
    } else {
      // Enemies stand 100 units apart on the ring.
      const int count = std::max(1, (width + 50) / 100);
      for (int k = 0; k < count; k++) middles.push_back(left + (width - 100 * (count - 1)) / 2 + 100 * k - kSightMiddle);
    }
    c = last + 1;
  }
  return middles;
}

bool MessageArrowVisible() {
  // The "▼" blinks red and white in the corner of the message window, whose
  // light border must show too (a field's flowers are white as well).
  const bool window = Count(20, 351, 460, 352, Rgb(176, 194, 240)) > 300;
  return window && Count(440, 450, 458, 468, Rgb(255, 0, 0)) + Count(440, 450, 458, 468, Rgb(255, 255, 255)) > 10;
}

void ScriptedPlayer::Add(Plan::Kind kind, int a, int b, int c) {
  Plan p;
  p.kind = kind;
  p.a = a;
  p.b = b;
  p.c = c;
  Adding().push_back(std::move(p));
}

void ScriptedPlayer::EndDetour() {
  detour_ = false;
  plans_.insert(plans_.begin(), std::make_move_iterator(detour_plans_.begin()),
                std::make_move_iterator(detour_plans_.end()));
  detour_plans_.clear();
}

void ScriptedPlayer::Attach() {
  HeadlessSetInput([this](uint32_t now, int64_t, HeadlessInput& in) { Poll(now, in); });
  if (person_) HeadlessWatchText([this](int x, int y, const char* text) { ReadMessageText(x, y, text); });
}

ScriptedPlayer& ScriptedPlayer::PlayLikeAPerson(uint32_t seed) {
  person_ = true;
  person_random_.seed(seed);
  return *this;
}

// The message window's rows as a person reads them: typed two bytes at a
// time from x 20, 10 px a byte, 25 px a row from y 360; a row typed again
// from its start is a new line, and the rows below it go with the older
// message. What the sorceress is about is read there.
void ScriptedPlayer::ReadMessageText(int x, int y, const char* text) {
  if (x < 20 || x >= VIEW_PIXELS || y < 360 || (y - 360) % 25 != 0 || (y - 360) / 25 >= 4) return;
  const int r = (y - 360) / 25;
  const size_t at = static_cast<size_t>((x - 20) / 10);
  if (at == 0) {
    for (int k = r + 1; k < 4; k++) message_rows_[k].clear();  // the rest of an older message
  }
  message_rows_[r].resize(at, ' ');
  message_rows_[r] += text;
  static const std::string chant = Sjis("サシーピアの詠唱を始めた");
  static const std::string cast = Sjis("サシーピアの魔法を使った");
  static const std::string dazzled = Sjis("は目が眩んでいる");
  const std::string shown = message_rows_[0] + message_rows_[1] + message_rows_[2] + message_rows_[3];
  const auto says = [&shown](const std::string& words) {
    for (size_t at = shown.find(words); at != std::string::npos; at = shown.find(words, at + 1)) {
      if (at % 2 == 0) return true;  // on a letter's first byte
    }
    return false;
  };
  if (says(cast)) {
    chant_read_ = false;
  } else if (says(chant)) {
    chant_read_ = true;
  }
  dazzled_read_ = says(dazzled);
}

bool ScriptedPlayer::SorceressChants() const { return person_ ? chant_read_ : boss_chanting == 1; }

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
ScriptedPlayer& ScriptedPlayer::AwaitField() {
  Add(Plan::kAwaitField);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::PressWhen(std::function<bool()> shown, int button) {
  Add(Plan::kPressWhen, button);
  Adding().back().shown = std::move(shown);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::HoldKey(int key) {
  Add(Plan::kHoldKey, key);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::Then(std::function<void()> check) {
  Add(Plan::kThen);
  Adding().back().check = std::move(check);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::Command(int option) {
  Add(Plan::kCommand, option);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::RoamUntilVictories(int victories) {
  Add(Plan::kRoam, victories, -1);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::RoamUntilBattlesEnd(int battles) {
  Add(Plan::kRoam, battles, -1, 1);
  return *this;
}
ScriptedPlayer& ScriptedPlayer::LeaveTown() {
  Add(Plan::kLeaveTown);
  return *this;
}

void ScriptedPlayer::Tap(uint32_t now, int bits, uint32_t hold_ms, uint32_t free_ms, HeadlessInput& in) {
  tap_bits_ = bits;
  press_until_ = now + hold_ms;
  free_at_ = now + free_ms;
  in.bits = bits;
}

// A battle ends when the player hears it end: the victory fanfare (the one
// sound only a won battle plays), or the battle theme stopping.
void ScriptedPlayer::HearBattleEnds() {
  const std::vector<SoundEvent>& log = HeadlessSoundLog();
  if (log.size() < heard_) heard_ = 0;  // the kit started again
  for (; heard_ < log.size(); heard_++) {
    const SoundEvent& e = log[heard_];
    const auto named = [&e](const char* file) {
      const std::string f(file);
      return e.file.size() >= f.size() && e.file.compare(e.file.size() - f.size(), f.size(), f) == 0;
    };
    if (e.kind == SoundEvent::kPlay && named("snd14.wav")) {
      victories_++;
      Note("hears the victory fanfare (" + std::to_string(victories_) + ")");
      EndBattle();
    } else if ((e.kind == SoundEvent::kStop && named("data800.dat")) || e.kind == SoundEvent::kMusicStop) {
      EndBattle();
    }
  }
}

void ScriptedPlayer::EndBattle() {
  const bool was_on = in_battle_;
  if (in_battle_) {
    Note("the battle is over");
    battles_ended_++;
  }
  chant_read_ = false;
  aiming_ = false;
  in_battle_ = false;
  pending_choice_ = -1;
  moves_toward_ = 0;
  next_menus_.clear();
  rearm_ = true;
  if (was_on && on_battle_ends_) on_battle_ends_();
}

// A battle begins when its view shows with enemies standing and asks the
// party for a command or an aim, and lasts through its animations until it
// is heard to end, no enemy stands or its view is gone. After one, the view
// must have gone before another can begin.
bool ScriptedPlayer::WatchBattle() {
  const bool view = BattleViewVisible();
  const uint32_t now = timeGetTime();
  if (view) view_seen_ms_ = now;
  if (!view) rearm_ = false;
  if (in_battle_ && !AnyEnemyStanding()) EndBattle();
  // A battle that a script cuts short leaves its enemies standing: once
  // its view has been gone for a while, it is over.
  if (in_battle_ && now - view_seen_ms_ > 2000) EndBattle();
  const bool asked = CursorOf(kBattleMenu) >= 0 || SightVisible();
  if (!in_battle_ && !rearm_ && view && asked && AnyEnemyStanding()) {
    in_battle_ = true;
    battles_seen_++;
    Note("a battle begins");
    if (on_battle_begins_) on_battle_begins_();
  }
  return in_battle_;
}

// What a member does with its turn: once the sorceress is heard chanting her
// great spell, the hero spreads the light film that sends it back and the
// others guard until it is spread; the mage
// heals a member who is badly hurt; a full special-move gauge is spent; the
// mage burns the enemy with Corona while her magic lasts; else attack.
// The menus that follow a choice (the spell, its target) are queued.
int ScriptedPlayer::ChooseCommand() {
  const int s = battle.acting_slot;
  const Combatant& m = combatants[s];
  const bool can_cast = m.status[STATUS_SILENCE] < 1;
  const SpellOffer offer = OfferSpells(m.mp, m.level);
  const bool chanting = SorceressChants();
  if (s == MEMBER_HERO && can_cast && chanting && FilmOffered(m.mp) && m.status[STATUS_REFLECT] != 1) {
    next_menus_ = {0};
    return 1;
  }
  // Her great spell would kill whoever it strikes unguarded: until the film
  // is spread, the others brace for it.
  if (chanting && m.status[STATUS_REFLECT] != 1) return 3;
  if (s == MEMBER_MAGE && can_cast && offer.on[SPELL_RAKE_P]) {
    int worst = -1;
    for (int i = 0; i < PARTY_SIZE; i++) {
      const Combatant& c = combatants[i];
      if (!IsStanding(c) || c.hp * 10 >= c.max_hp * 4) continue;
      if (worst < 0 || c.hp * combatants[worst].max_hp < combatants[worst].hp * c.max_hp) worst = i;
    }
    if (worst >= 0) {
      next_menus_ = {SPELL_RAKE_P, worst};  // on the member most hurt
      return 1;
    }
  }
  if (m.charge >= SPECIAL_COST) return 2;
  // Her staff does little against armour; her Corona burns through it.
  if (s == MEMBER_MAGE && can_cast && offer.on[SPELL_CORONA_M]) {
    next_menus_ = {SPELL_CORONA_M};
    return 1;
  }
  return 0;
}

void ScriptedPlayer::Fight(uint32_t now, HeadlessInput& in) {
  const int cursor = CursorOf(kBattleMenu);
  if (cursor >= 0) {
    MarkActive(now);
    // A command menu, or one of the menus a command brings (its spell, its
    // target); the choice stands until the cursor has reached it.
    if (pending_choice_ < 0) {
      if (!next_menus_.empty()) {
        pending_choice_ = next_menus_.front();
        next_menus_.erase(next_menus_.begin());
        Note("then chooses " + std::to_string(pending_choice_));
      } else if (!plans_.empty() && plans_.front().kind == Plan::kCommand) {
        pending_choice_ = plans_.front().a;
        plans_.pop_front();
        Note("commands " + std::to_string(pending_choice_));
      } else {
        pending_choice_ = ChooseCommand();
        Note("commands " + std::to_string(pending_choice_));
      }
    }
    const int want = pending_choice_;
    if (cursor == want) {
      pending_choice_ = -1;
      moves_toward_ = 0;
      Tap(now, INPUT_BUTTON1, 40, 240, in);
    } else if (++moves_toward_ > 8) {
      // The cursor cannot get there: the menu on the screen is not the one
      // the choice was meant for (a press the game had not taken yet).
      Note("cannot reach " + std::to_string(want) + "; chooses again");
      pending_choice_ = -1;
      moves_toward_ = 0;
      next_menus_.clear();
    } else {
      Tap(now, cursor < want ? INPUT_DOWN : INPUT_UP, 40, 240, in);
    }
    return;
  }
  if (SightVisible()) {
    if (person_) {
      AimLikeAPerson(now, in);
    } else {
      AimAtOnce(now, in);
    }
    return;
  }
  aiming_ = false;
  if (AnswerMessage(now, in)) return;
  if (alternate_for_laps_) {
    // Button 2 alone, nothing, button 3 alone, nothing: 40 ms each, or as
    // a person presses them.
    const uint32_t phase = (now / (person_ ? kLapPhaseMs : 40)) % 4;
    if (phase == 0) in.bits = INPUT_BUTTON2;
    if (phase == 2) in.bits = INPUT_BUTTON3;
  }
}

// Turns toward the nearest standing enemy on the ring and strikes once it is
// well inside the sight.
void ScriptedPlayer::AimAtOnce(uint32_t now, HeadlessInput& in) {
  const int v = static_cast<int>(battle.view);
  int best = 1000;
  for (int s = FIRST_ENEMY_SLOT; s < COMBATANT_COUNT; s++) {
    if (!IsStanding(combatants[s])) continue;
    const int d = RingOffset(combatants[s].battle_position, v);
    if (std::abs(d) < std::abs(best)) best = d;
  }
  if (best == 1000 || std::abs(best) <= 8) {
    Tap(now, INPUT_BUTTON1, 40, 100, in);
  } else {
    in.bits = best > 0 ? INPUT_RIGHT : INPUT_LEFT;
  }
}

// Turns as a person does, from what the view shows: toward the enemy nearest
// the sight, or one way round to look when none is in view. It takes in
// what it sees a reaction time late: it lets go once it sees the sight over
// the enemy, which by then has gone past; it sees where it stopped, turns
// back for as long as it judges the gap to need, and looks again; and it
// strikes once it sees the sight still over the enemy's middle, as it judges
// it (a few units off).
void ScriptedPlayer::AimLikeAPerson(uint32_t now, HeadlessInput& in) {
  if (!aiming_) {
    aiming_ = true;
    glances_.clear();
    aim_step_ = AimStep::kTurning;
    aim_hold_ = 0;
    aim_error_ = std::uniform_int_distribution<int>(-kAimErrorUnits, kAimErrorUnits)(person_random_);
    last_enemy_seen_ = now;
    if (dazzled_read_) {
      // It cannot see: once it acts, back by the knock one way or the other.
      aim_step_ = AimStep::kGuessing;
      aim_hold_ = std::uniform_int_distribution<int>(0, 1)(person_random_) == 0 ? INPUT_LEFT : INPUT_RIGHT;
      aim_until_ = now + kReactionMs + static_cast<uint32_t>(kKnockUnits * 1000.0 / AIM_SPEED);
      Note("is dazzled and guesses");
    }
  }
  if (aim_step_ == AimStep::kGuessing) {
    if (now < aim_until_) {
      in.bits = aim_until_ - now <= static_cast<uint32_t>(kKnockUnits * 1000.0 / AIM_SPEED) ? aim_hold_ : 0;
      return;
    }
    aim_hold_ = 0;
    aim_step_ = AimStep::kStruck;
    Note("strikes");
    Tap(now, INPUT_BUTTON1, 40, 100, in);
    return;
  }
  Glance glance{now, false, 0};
  for (int middle : EnemiesInView()) {
    if (!glance.any || std::abs(middle) < std::abs(glance.offset)) glance.offset = middle;
    glance.any = true;
  }
  glances_.push_back(glance);
  while (glances_.size() > 1 && now - glances_[1].at >= kReactionMs) glances_.pop_front();
  const Glance seen = glances_.front();
  const int judged = seen.offset + aim_error_;
  const int toward = judged > 0 ? INPUT_RIGHT : INPUT_LEFT;
  const auto strike = [&] {
    aim_hold_ = 0;
    aim_step_ = AimStep::kStruck;
    Note("strikes");
    Tap(now, INPUT_BUTTON1, 40, 100, in);
  };
  // The sight has only just come: nothing taken in yet.
  if (now - seen.at < kReactionMs) {
    in.bits = aim_hold_;
    return;
  }
  if (seen.any) last_enemy_seen_ = seen.at;
  switch (aim_step_) {
    case AimStep::kTurning:
      if (!seen.any) {
        // Nothing in view: round one way to look, and blind after a whole turn.
        if (now - last_enemy_seen_ > kLookAroundMs) return strike();
        aim_hold_ = INPUT_RIGHT;
      } else if (std::abs(judged) <= kOnTargetUnits || (aim_hold_ != 0 && aim_hold_ != toward)) {
        // Over it, or gone past it: it stops, and strikes if it was still.
        if (aim_hold_ == 0) return strike();
        aim_hold_ = 0;
        aim_step_ = AimStep::kSettling;
        aim_until_ = now + kReactionMs;
      } else {
        aim_hold_ = toward;
      }
      break;
    case AimStep::kSettling:
      if (now < aim_until_) break;
      if (!seen.any) {
        aim_step_ = AimStep::kTurning;
        break;
      }
      if (std::abs(judged) <= kOnTargetUnits) return strike();
      aim_hold_ = toward;
      aim_until_ = now + static_cast<uint32_t>(std::abs(judged) * 1000.0 / AIM_SPEED);
      aim_step_ = AimStep::kNudging;
      break;
    case AimStep::kNudging:
      if (now < aim_until_) break;
      aim_hold_ = 0;
      aim_step_ = AimStep::kSettling;
      aim_until_ = now + kReactionMs;
      break;
    case AimStep::kGuessing:
    case AimStep::kStruck:
      aim_hold_ = 0;
      break;
  }
  in.bits = aim_hold_;
}

// Answers a message waiting under its "▼": at once, or as a person does,
// once it has read it for a while. True while one waits.
bool ScriptedPlayer::AnswerMessage(uint32_t now, HeadlessInput& in) {
  if (!MessageArrowVisible()) {
    reading_ = false;
    return false;
  }
  MarkActive(now);
  if (person_) {
    if (!reading_) {
      reading_ = true;
      reading_since_ = now;
    }
    if (now - reading_since_ < kReadMs) return true;
  }
  reading_ = false;
  Tap(now, INPUT_BUTTON1, 40, 140, in);
  return true;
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
    if (!closing_) {
      Note("time is up");
      out_of_time_ = true;
    }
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
  // A person looks at the screen now and then, not at every read of the
  // keys (the game reads them several times a frame): between looks the
  // hands stay as they were.
  if (looked_ && now - looked_at_ < kLookEveryMs) {
    in.bits = looked_bits_;
    return;
  }
  looked_ = true;
  looked_at_ = now;
  Look(now, in);
  looked_bits_ = now < press_until_ ? 0 : in.bits;
}

void ScriptedPlayer::Look(uint32_t now, HeadlessInput& in) {
  if (on_look_) on_look_(now);
  HearBattleEnds();
  if (WatchBattle()) {
    if (on_battle_look_) on_battle_look_();
    Fight(now, in);
    return;
  }
  const int cursor = VisibleMenuCursor();
  if (cursor >= 0) {
    MarkActive(now);
    const bool planned = !plans_.empty() && plans_.front().kind == Plan::kChoose;
    if (!planned && unplanned_option_ < 0) {
      Note("a menu came that no plan expects");
      closing_ = true;
      in.closing = true;
      return;
    }
    const int want = planned ? plans_.front().a : unplanned_option_;
    if (cursor == want) {
      Note("chooses option " + std::to_string(want));
      if (planned) plans_.pop_front();
      Tap(now, INPUT_BUTTON1, 40, 240, in);
    } else {
      Tap(now, cursor < want ? INPUT_DOWN : INPUT_UP, 40, 240, in);
    }
    return;
  }
  if (AnswerMessage(now, in)) return;
  if (on_field_walk_ && scene == SCENE_FIELD && !plans_.empty() &&
      (plans_.front().kind == Plan::kWalk || plans_.front().kind == Plan::kRoam)) {
    on_field_walk_();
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
      const int d = CachedFirstStep({map_id, pos_x, pos_y}, {plan.a, plan.b, plan.c}, now);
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
      // Held for less than a frame but through all of one frame's reads
      // (each read moves the clock on by a millisecond): the field turns
      // the party once, toward a blocked cell without a step.
      Tap(now, bits[plan.a], 12, 40, in);
      return false;
    }
    case Plan::kPress:
      Note("presses " + std::to_string(plan.a));
      Tap(now, plan.a, 40, 140, in);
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
    case Plan::kThen: {
      // Taken off first: the check may put a detour in front.
      const std::function<void()> check = std::move(plan.check);
      plans_.pop_front();
      check();
      return true;
    }
    case Plan::kCommand:
      return false;  // waits for its battle
    case Plan::kLeaveTown: {
      if (scene != SCENE_FIELD) return false;
      if (map_id != INTERIOR_MAP && in_town == 0) {
        Note("stands outside the towns");
        plans_.pop_front();
        MarkActive(now);
        return true;
      }
      // Back through the door, or onto the cell where the town was entered.
      const Place to = map_id == INTERIOR_MAP ? Place{-1, 0, 0} : Place{map_id, town_entry_x, town_entry_y};
      // A scene may hold the party on a stage with no way out: wait it out.
      const int d = CachedFirstStep({map_id, pos_x, pos_y}, to, now);
      const int bits[4] = {INPUT_UP, INPUT_RIGHT, INPUT_DOWN, INPUT_LEFT};
      if (d >= 0) in.bits = bits[d];
      return false;
    }
    case Plan::kPressWhen:
      if (!plan.shown()) return false;
      plan.kind = Plan::kPress;
      return true;
    case Plan::kAwaitField:
      if (!FieldStandsStill(plan, now)) return false;
      Note("has the field back");
      plans_.pop_front();
      MarkActive(now);
      return true;
    case Plan::kRoam: {
      const int count = plan.c == 1 ? battles_ended_ : victories_;
      if (plan.b < 0) plan.b = count + plan.a;
      if (count >= plan.b) {
        Note("has won " + std::to_string(victories_) + " battles of " + std::to_string(battles_ended_));
        plans_.pop_front();
        MarkActive(now);
        return true;
      }
      return Roam(plan, in);
    }
  }
  return false;
}

// The idle field redraws the same picture every frame; a scene either
// changes it (walks, fades, typing) or shows no frames at all (pauses,
// messages waiting for a press). A second of still frames is the field.
bool ScriptedPlayer::FieldStandsStill(Plan& plan, uint32_t now) {
  const int presents = HeadlessPresentCount();
  if (scene != SCENE_FIELD || MessageArrowVisible()) {
    plan.still_presents = -1;
    return false;
  }
  if (presents == plan.still_checked) return false;
  plan.still_checked = presents;
  const uint64_t hash = GlanceHash();
  if (plan.still_presents < 0 || hash != plan.still_hash) {
    plan.still_hash = hash;
    plan.still_presents = presents;
    plan.still_since = now;
    return false;
  }
  return presents - plan.still_presents >= 60 && now - plan.still_since >= 1000;
}

// To and fro between the cell it stands on and a plain neighbour; when
// something moves the party elsewhere, it starts again from there.
bool ScriptedPlayer::Roam(Plan&, HeadlessInput& in) {
  if (scene != SCENE_FIELD) return false;
  const int bits[4] = {INPUT_UP, INPUT_RIGHT, INPUT_DOWN, INPUT_LEFT};
  const bool at_home = map_id == roam_map_ && pos_x == roam_x_ && pos_y == roam_y_;
  const bool at_away = map_id == roam_map_ && pos_x == roam_x_ + dir_dx[roam_dir_] && pos_y == roam_y_ + dir_dy[roam_dir_];
  if (!at_home && !at_away) {
    roam_map_ = -1;
    for (int d = 0; d < 4; d++) {
      const int x = pos_x + dir_dx[d], y = pos_y + dir_dy[d];
      if (Enterable(map_id, x, y) && CellAt(map_id, x, y).type == CELL_NONE) {
        roam_map_ = map_id;
        roam_x_ = pos_x;
        roam_y_ = pos_y;
        roam_dir_ = d;
        break;
      }
    }
    if (roam_map_ >= 0) in.bits = bits[roam_dir_];
    return false;
  }
  in.bits = at_home ? bits[roam_dir_] : bits[(roam_dir_ + 2) % 4];
  return false;
}
