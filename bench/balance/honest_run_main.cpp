// An honest playthrough: the scripted player goes from START to "THE END"
// along the whole-game test's route, but with no levels given and no F6.
// Random battles come as they come. Before each story battle it fights
// beside the healing spot or inn nearest where the story goes next until
// the party's mean level is the one the world plan gives that battle
// (content/WORLD.md, Balance); it rests whenever a member falls below a
// share of its hit points, at the rest that adds the fewest steps to its
// way. It saves after every stage of the story and after every rest while
// grinding, and a wipe-out sends it back to that save, as a player would
// be sent back.
//
//   honest_run [--seeds 1,2,3] [--jobs 4] [--heal-below 0.5] [--hours 8]
//              [--logs DIR]
//
// Each seed runs in a process of its own, each attempt from a save in a
// child of that; the children write what happened to a log, and the tables
// are made from the logs: per leg and per map quarter the game minutes, the
// random battles, those fought grinding, the mean and 90th percentile share
// of the party's hit points a battle costs, the wipe-outs; and each story
// battle's levels and outcome.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "bench/balance/battle_cost.h"
#include "bench/balance/number_list.h"
#include "core/field_view.h"
#include "core/startup.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scripted_player.h"

namespace {

struct Options {
  std::vector<uint32_t> seeds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  int jobs = 4;
  double heal_below = 0.5;
  double hours = 8.0;
  std::string logs = "honest-run-logs";
};

Options options;

// ---- the child: one attempt from START or from the last save --------------

FILE* out = nullptr;  // the attempt's log
ScriptedPlayer* player = nullptr;
int stage_now = 0;
bool grinding = false;
bool check_health = true;  // also right after a load
BattleCost cost;
bool battle_random = false;
bool battle_grinding = false;
int battle_map = 0, battle_quarter = 0;
uint32_t battle_began = 0;
int battle_levels[PARTY_SIZE];
int battle_kinds[COMBATANT_COUNT - FIRST_ENEMY_SLOT];
uint32_t last_look = 0;
std::map<int, uint32_t> ms_by_place;  // map * 4 + quarter (interiors: map 1 alone)
uint32_t grind_ms = 0;
bool resting = false;
bool the_end_seen = false;
uint32_t rest_ms = 0;

int Quarter(int x, int y) { return (x >= 128 ? 1 : 0) + (y >= 128 ? 2 : 0); }

// The party's level: the mean of its members' levels, rounded down. A
// member who joined later learns faster and soon catches up.
int PartyLevel() {
  int sum = 0, count = 0;
  for (int i = 0; i < PARTY_SIZE; i++) {
    if (combatants[i].active != 1) continue;
    sum += combatants[i].level;
    count++;
  }
  return count > 0 ? sum / count : 0;
}

void PrintTail() {
  // The screen as it stood, for a stuck attempt.
  if (std::FILE* f = std::fopen((options.logs + "/last-screen.ppm").c_str(), "wb")) {
    std::fprintf(f, "P6 640 480 255\n");
    for (int y = 0; y < 480; y++) {
      for (int x = 0; x < 640; x++) {
        const int c = KitPixel(SCREEN_FRONT, x, y);
        const unsigned char rgb[3] = {static_cast<unsigned char>((c >> 11) << 3),
                                      static_cast<unsigned char>(((c >> 5) & 63) << 2),
                                      static_cast<unsigned char>((c & 31) << 3)};
        std::fwrite(rgb, 1, 3, f);
      }
    }
    std::fclose(f);
  }
  const std::string& log = player->Log();
  std::fprintf(stderr, "%s\n", log.substr(log.size() > 6000 ? log.size() - 6000 : 0).c_str());
  std::fprintf(stderr, "map %d (%d,%d) facing %d scene %d\n", map_id, pos_x, pos_y, facing, scene);
}

void Check(bool ok, const char* what) {
  if (ok) return;
  PrintTail();
  std::fprintf(out, "X %d %s\n", stage_now, what);
  std::fflush(out);
  std::exit(20);
}

// Where the party can rest: the cell to stand on and the way to face for a
// healing spot, or the cell below an inn's door (face -1). An inn is taken
// only when the coins pay for it. Of the rests near, the one that adds the
// fewest steps to the walk in front is chosen, as a player rests on the way
// rather than turning back; the mage's magic comes back only at an inn,
// which makes an inn worth a longer way when she needs it.
struct Rest {
  FieldCell stand;
  int face = -1;
  FieldCell inn_door;
  bool found = false;
};

// The face toward a healing spot beside the cell, with a plain cell behind
// to step in from; -1 when there is none.
int SpotFace(const FieldCell& c) {
  for (int d = 0; d < 4; d++) {
    const int sx = c.x + dir_dx[d], sy = c.y + dir_dy[d];
    const int bx = c.x - dir_dx[d], by = c.y - dir_dy[d];
    if (sx < 0 || sx >= MAP_SIZE || sy < 0 || sy >= MAP_SIZE) continue;
    if (CellAt(c.map, sx, sy).type != CELL_HEAL || !CellEnterable(c.map, bx, by)) continue;
    if (CellAt(c.map, bx, by).type != CELL_NONE) continue;
    return d;
  }
  return -1;
}

bool BelowAnInn(const FieldCell& c) {
  if (c.map == INTERIOR_MAP || c.y < 1) return false;
  const CellEvent door = CellAt(c.map, c.x, c.y - 1);
  return door.type == CELL_DOOR && door.a == BUILDING_INN && CellAt(c.map, c.x, c.y).type == CELL_NONE;
}

// Steps from a cell to the goal (or to a cell beside it: a walk's goal may
// be a story cell the search does not step onto); -1 when out of reach.
int StepsToGoal(const FieldCell& from, const FieldCell& goal) {
  int steps = -1;
  VisitByDistance(from, [&](const FieldCell& c, int n) {
    if (c.map != goal.map || std::abs(c.x - goal.x) + std::abs(c.y - goal.y) > 1) return false;
    steps = n;
    return true;
  });
  return steps;
}

Rest NearestRest(bool want_magic, bool inn_only = false, double most_added = 1e18) {
  struct Candidate {
    FieldCell cell;
    int face, steps;
  };
  std::vector<Candidate> near;
  VisitByDistance({map_id, pos_x, pos_y}, [&near, inn_only](const FieldCell& c, int n) {
    const int face = SpotFace(c);
    if ((face >= 0 && !inn_only) || (coins >= 10 && BelowAnInn(c))) near.push_back({c, inn_only ? -1 : face, n});
    return near.size() >= 6u;
  });
  Rest rest;
  if (near.empty()) return rest;
  FieldCell goal;
  const bool has_goal = player->WalkGoal(&goal.map, &goal.x, &goal.y) && goal.map != INTERIOR_MAP;
  const int goal_steps = has_goal ? StepsToGoal({map_id, pos_x, pos_y}, goal) : -1;
  double best = 1e18;
  for (const Candidate& c : near) {
    double score = c.steps;
    if (goal_steps >= 0) {
      const int on = StepsToGoal(c.cell, goal);
      if (on >= 0) score += on - goal_steps;  // the way added by the rest
    }
    if (score > most_added) continue;
    if (want_magic && c.face < 0) score /= 3;
    if (score < best) {
      best = score;
      rest.found = true;
      rest.stand = c.cell;
      rest.face = c.face;
      rest.inn_door = {c.cell.map, c.cell.x, c.cell.y - 1};
    }
  }
  return rest;
}

// The rest nearest where the story goes next (the walk in front), of those
// the party can reach from where it stands: where a player grinds.
Rest RestNearTheGoal() {
  Rest rest;
  FieldCell goal;
  if (!player->WalkGoal(&goal.map, &goal.x, &goal.y) || goal.map == INTERIOR_MAP) return rest;
  const FieldCell here{map_id, pos_x, pos_y};
  VisitByDistance(goal, [&rest, &here](const FieldCell& c, int) {
    const int face = SpotFace(c);
    if (face < 0 && !(coins >= 10 && BelowAnInn(c))) return false;
    if (StepsToGoal(here, c) < 0) return false;
    rest.found = true;
    rest.stand = c;
    rest.face = face;
    rest.inn_door = {c.map, c.x, c.y - 1};
    return true;
  });
  return rest;
}

bool MagicLow() {
  const Combatant& mage = combatants[MEMBER_MAGE];
  return mage.active == 1 && mage.mp * 10 < mage.max_mp * 3;
}

bool Hurt() {
  for (int i = 0; i < PARTY_SIZE; i++) {
    const Combatant& m = combatants[i];
    if (m.active == 1 && m.hp < options.heal_below * m.max_hp) return true;
  }
  return false;
}

bool Whole() {
  for (int i = 0; i < PARTY_SIZE; i++) {
    const Combatant& m = combatants[i];
    if (m.active == 1 && m.hp < m.max_hp) return false;
  }
  return true;
}

// A rest for a hurt party, anywhere; for the mage's magic alone, only an
// inn not far off the way.
Rest RestNeeded() {
  if (Hurt()) return NearestRest(MagicLow());
  if (MagicLow()) return NearestRest(true, true, 120);
  return {};
}

// Adds the plans of a rest: to the spot's side, facing it, and a press; or
// into the inn, a night, and out below its door again.
void AddRest(const Rest& rest) {
  player->Then([] { resting = true; });
  if (rest.face >= 0) {
    const int d = rest.face;
    player->WalkTo(rest.stand.map, rest.stand.x - dir_dx[d], rest.stand.y - dir_dy[d])
        .WalkTo(rest.stand.map, rest.stand.x, rest.stand.y)
        .AwaitField()
        .Face(d)
        .Press(INPUT_BUTTON1)
        .ReadMessages();
  } else {
    player->WalkTo(rest.inn_door.map, rest.inn_door.x, rest.inn_door.y + 1)
        .WalkTo(INTERIOR_MAP, 24, 28)
        .AwaitField()
        .Face(DIR_UP)
        .Press(INPUT_BUTTON1)
        .Choose(0)
        .AwaitField()
        .WalkTo(rest.stand.map, rest.stand.x, rest.stand.y);
  }
  player->Then([] { resting = false; });
}

// One round of grinding: to the nearest rest first, then fights beside it,
// resting (and saving) whenever the party is hurt; again until the party
// has the level.
void GrindStep(int level, bool first) {
  if (PartyLevel() >= level) {
    if (grinding) {
      std::fprintf(out, "G %d %d\n", stage_now, level);
      // The rest is beside the party: it sets out again whole.
      const Rest rest = NearestRest(MagicLow());
      if (rest.found && !Whole()) {
        grinding = false;
        player->BeginDetour();
        AddRest(rest);
        player->EndDetour();
        return;
      }
    }
    grinding = false;
    return;
  }
  Rest rest;
  if (first) {
    // A player grinds by the rest nearest where the story goes next.
    rest = RestNearTheGoal();
    if (!rest.found) rest = NearestRest(MagicLow());
    if (!rest.found) {
      std::fprintf(out, "N %d %d\n", stage_now, level);  // nowhere to rest: on without it
      return;
    }
  } else {
    rest = RestNeeded();
  }
  grinding = true;
  player->BeginDetour();
  if (rest.found) {
    AddRest(rest);
    // Rested, a careful player saves: a wipe-out while grinding then loses
    // little. The stage has done nothing yet, so it starts again from here.
    if (rest.stand.map != INTERIOR_MAP) {
      const int stage = stage_now;
      player->AwaitField().Press(INPUT_BUTTON2).Choose(0).Choose(0).AwaitField().Then([stage] {
        std::fprintf(out, "V %d\n", stage - 1);
        std::fflush(out);
      });
    }
  }
  player->RoamUntilVictories(1).Then([level] { GrindStep(level, false); });
  player->EndDetour();
}

ScriptedPlayer& Grind(int level) {
  return player->Then([level] { GrindStep(level, true); });
}

// Between battles: a party that is hurt goes to rest before walking on.
void RestIfHurt() {
  if (!check_health || grinding) return;
  check_health = false;
  const Rest rest = RestNeeded();
  if (!rest.found) return;
  player->BeginDetour();
  AddRest(rest);
  player->EndDetour();
}

// The last step may bring a random battle: the field must be back before
// the turn and the press.
// A scene may have hurt the party (a trap, a fight): the next walk looks.
void LookAtThePartyAgain() { check_health = true; }

ScriptedPlayer& TalkFrom(int map, int x, int y, int face) {
  return player->WalkTo(map, x, y).AwaitField().Face(face).Press(INPUT_BUTTON1).AwaitField().Then(LookAtThePartyAgain);
}

ScriptedPlayer& StepOn(int map, int x, int y) {
  return player->WalkTo(map, x, y).AwaitField().Then(LookAtThePartyAgain);
}

bool TheEndShows() {
  return KitPixel(SCREEN_FRONT, 5, 5) == 0 && CountPixels(SCREEN_FRONT, 240, 210, 420, 270, Rgb565(255, 255, 255)) > 50;
}

// The route, in stages; each ends where the game can be saved (outside the
// interiors) or is followed by one that walks out. The level before a stage
// is the one the world plan gives its story battle.
struct Stage {
  int leg;
  const char* name;
  std::function<void()> add;
};

std::vector<Stage> Route() {
  ScriptedPlayer& p = *player;
  return {
      {1, "the heroine at the forest's edge",
       [&p] {
         TalkFrom(0, 45, 45, DIR_RIGHT).Then([] { Check(combatants[MEMBER_HEROINE].active == 1, "no heroine"); });
       }},
      {1, "the thief's ambush", [] { Grind(3); StepOn(0, 120, 34); }},
      {1, "the rival at the mine",
       [] {
         Grind(3);
         TalkFrom(0, 175, 26, DIR_RIGHT);
         TalkFrom(0, 205, 28, DIR_DOWN).Then([] { Check(mine_rival_beaten == 1, "the rival holds the mine"); });
       }},
      {1, "the old bridge", [&p] { p.WalkTo(0, 150, 90); StepOn(0, 131, 90); }},
      {1, "the thief joins; the rival again",
       [] {
         StepOn(0, 82, 140);
         Grind(5);
         StepOn(0, 100, 140);
         TalkFrom(0, 114, 140, DIR_RIGHT).Then([] { Check(event_slots[9].done == 1, "the rival stands"); });
       }},
      {1, "the thief's home", [] { StepOn(0, 131, 129); StepOn(0, 144, 140); }},
      {1, "the border", [] { Grind(7); StepOn(0, 172, 140).Then([] { Check(map_id == 2, "not across"); }); }},
      {1, "the border soldier",
       [] { Grind(8); TalkFrom(2, 89, 25, DIR_DOWN).Then([] { Check(event_slots[11].done == 1, "the soldier stands"); }); }},
      {1, "the egg and the merchant",
       [] {
         Grind(8);
         TalkFrom(2, 140, 51, DIR_UP);
         TalkFrom(2, 96, 57, DIR_RIGHT).Then([] { Check(event_slots[10].done == 1, "no merchant"); });
       }},
      {1, "the ruins and the capture",
       [&p] {
         Grind(8);
         p.WalkTo(2, 180, 76);
         StepOn(2, 180, 84).Then([] { Check(map_id == 2 && pos_x == 14 && pos_y == 104, "no capture"); });
       }},
      {2, "the prison break", [] { StepOn(2, 14, 106); }},
      {2, "the rival a third time",
       [] { Grind(9); TalkFrom(2, 89, 195, DIR_RIGHT).Then([] { Check(event_slots[13].done == 1, "the rival waits"); }); }},
      {2, "the patrol; the mage", [] { Grind(9); StepOn(3, 180, 170); StepOn(INTERIOR_MAP, 28, 75); }},
      {2, "the cave guard",
       [] { Grind(10); TalkFrom(3, 160, 129, DIR_UP).Then([] { Check(event_slots[14].done == 1, "the guard stands"); }); }},
      {2, "the royal cave",
       [] {
         Grind(11);
         TalkFrom(3, 159, 108, DIR_LEFT).Then([] { Check(party_reunited == 1, "no reunion"); });
       }},
      {2, "the reunion gate; the high commander",
       [] {
         // Through the gate first: beyond it lies Eldwyn's spring.
         StepOn(3, 131, 110);
         Grind(12);
         TalkFrom(3, 100, 149, DIR_DOWN).Then([] { Check(event_slots[16].done == 1, "no commander"); });
       }},
      {2, "the chief", [] { TalkFrom(INTERIOR_MAP, 45, 70, DIR_RIGHT); }},
      {2, "the tower and the shadows",
       [] {
         Grind(15);
         StepOn(4, 213, 58);
         StepOn(4, 213, 26).Then([] { Check(stone_quest == 3, "no shadows"); });
       }},
      {2, "the ritual", [] { TalkFrom(INTERIOR_MAP, 45, 70, DIR_RIGHT).Then([] { Check(stone_quest == 4, "no ritual"); }); }},
      {2, "the castle guard",
       [] { Grind(16); TalkFrom(4, 200, 121, DIR_DOWN).Then([] { Check(event_slots[18].done == 1, "the guard stands"); }); }},
      {2, "the villa's duel",
       [] { Grind(16); StepOn(4, 217, 162).Then([] { Check(map_id == 5, "not in Selen"); }); }},
      {3, "the ferryman", [] { Grind(18); TalkFrom(5, 47, 54, DIR_RIGHT); }},
      {3, "the street arrest",
       [] {
         Grind(18);
         StepOn(5, 140, 112).Then([] { Check(event_slots[STEP_SLOT_BASE + 20].done == 1, "no arrest"); });
       }},
      {3, "the leader, the tunnel, the north door",
       [] {
         Grind(19);
         TalkFrom(5, 150, 177, DIR_UP);
         TalkFrom(5, 161, 186, DIR_RIGHT);
         TalkFrom(5, 212, 26, DIR_DOWN).Then([] { Check(resistance_arc == 3, "the north door"); });
       }},
      {3, "the night before the raid",
       [&p] {
         TalkFrom(5, 150, 177, DIR_UP);
         p.WalkTo(5, 148, 95);
       }},
      {4, "the assault",
       [&p] {
         Grind(21);
         p.WalkTo(5, 150, 177).AwaitField().Face(DIR_UP).Press(INPUT_BUTTON1).Choose(0).AwaitField().Then([] {
           Check(map_id == INTERIOR_MAP && keep_music == 1, "no assault");
         });
       }},
      {4, "the last battle and the end",
       [&p] {
         p.WalkTo(INTERIOR_MAP, 220, 90).PressWhen(
             [] {
               if (!TheEndShows()) return false;
               std::fprintf(out, "E %u\n", timeGetTime());
               the_end_seen = true;
               std::fflush(out);
               return true;
             },
             INPUT_BUTTON1);
       }},
  };
}

// The save at the end of a stage, where the game allows one.
void SaveHere(int stage) {
  std::fprintf(out, "S %d %u\n", stage, timeGetTime());
  std::fflush(out);
  if (map_id == INTERIOR_MAP) return;
  player->BeginDetour();
  // A player saves with the party rested, not at the end of a hard fight
  // far from any help.
  const Rest rest = RestNeeded();
  if (rest.found) AddRest(rest);
  // The step onto the cell may have brought a battle: the field first.
  player->AwaitField().Press(INPUT_BUTTON2).Choose(0).Choose(0).AwaitField().Then([stage] {
    std::fprintf(out, "V %d\n", stage);  // saved
    std::fflush(out);
  });
  player->EndDetour();
}

void WriteTimes() {
  for (const auto& [place, ms] : ms_by_place) std::fprintf(out, "Q %d %d %u\n", place / 4, place % 4, ms);
  // The kit's clock is gone once the game has shut the kit down.
  std::fprintf(out, "R %u %u %u\n", last_look, grind_ms, rest_ms);
  // A wipe-out ends the program with every present member down.
  bool standing = false;
  for (int i = 0; i < PARTY_SIZE; i++) standing |= combatants[i].active == 1 && combatants[i].hp > 0;
  if (!standing && !the_end_seen) {
    std::fprintf(out, "W %d %d %d %d\n", stage_now, map_id, Quarter(pos_x, pos_y), battle_random ? 1 : 0);
    std::fprintf(stderr, "wiped out at stage %d\n", stage_now);
    PrintTail();
  }
  std::fflush(out);
}

[[noreturn]] void RunAttempt(int first_stage, uint32_t seed, const std::string& log) {
  out = std::fopen(log.c_str(), "a");
  if (out == nullptr) std::exit(30);
  ResetGameState();
  HeadlessSeedRandom(seed);
  static ScriptedPlayer the_player;
  player = &the_player;
  player->AnswerUnplannedMenusWith(0);
  player->AlternateForLaps(true);
  player->OnLook([](uint32_t now) {
    const uint32_t dt = now - last_look;
    last_look = now;
    const int place = map_id == INTERIOR_MAP ? 4 : map_id * 4 + Quarter(pos_x, pos_y);
    ms_by_place[place] += dt;
    if (grinding) grind_ms += dt;
    else if (resting) rest_ms += dt;
    // The party as it stood on the field: a battle's first blows can come
    // before its first command menu, where the player sees it begin.
    if (!player->InBattle() && !BattleViewVisible()) cost.Begin();
  });
  player->OnBattleBegins([] {
    battle_random = battle.random_encounter == 1;
    battle_grinding = grinding;
    battle_map = map_id;
    battle_quarter = Quarter(pos_x, pos_y);
    battle_began = timeGetTime();
    for (int i = 0; i < PARTY_SIZE; i++) battle_levels[i] = combatants[i].active == 1 ? combatants[i].level : 0;
    for (int s = 0; s < COMBATANT_COUNT - FIRST_ENEMY_SLOT; s++) {
      const Combatant& e = combatants[FIRST_ENEMY_SLOT + s];
      battle_kinds[s] = e.active != 0 ? e.kind : -1;
    }
  });
  player->OnBattleLook([] {
    cost.Watch();
    Check(timeGetTime() - battle_began < 10u * 60u * 1000u, "a battle stands still");
  });
  player->OnBattleEnds([] {
    check_health = true;
    const double share = cost.Share();
    const uint32_t ms = timeGetTime() - battle_began;
    if (battle_random) {
      std::fprintf(out, "B %d %d %d %d %.4f %u %u %d %d\n", stage_now, battle_grinding ? 1 : 0, battle_map, battle_quarter, share,
                   ms, battle_began, pos_x, pos_y);
    } else {
      // Won when no enemy stands; a script may end it otherwise.
      std::fprintf(out, "F %d %d %.4f %u lv", stage_now, AnyEnemyStanding() ? 0 : 1, share, ms);
      for (int i = 0; i < PARTY_SIZE; i++) std::fprintf(out, " %d", battle_levels[i]);
      std::fprintf(out, " kinds");
      for (int s = 0; s < COMBATANT_COUNT - FIRST_ENEMY_SLOT; s++) {
        if (battle_kinds[s] >= 0) std::fprintf(out, " %d", battle_kinds[s]);
      }
      std::fprintf(out, "\n");
    }
    std::fflush(out);
  });
  player->OnFieldWalk(RestIfHurt);
  std::atexit(WriteTimes);

  std::vector<Stage> route = Route();
  if (first_stage == 0) {
    player->Choose(1).Face(DIR_DOWN).Face(DIR_RIGHT).WalkTo(0, 33, 50);  // START and the prologue
  } else {
    player->Choose(0).AwaitField();  // LOAD
  }
  for (int k = first_stage; k < static_cast<int>(route.size()); k++) {
    player->Then([k] {
      stage_now = k;
      check_health = true;
    });
    route[k].add();
    player->Then([k] { SaveHere(k); });
  }
  player->SetTimeLimitMs(static_cast<uint32_t>(options.hours * 3600.0 * 1000.0));
  player->Attach();
  WinMain();
  std::fprintf(out, "X %d the game ended before its plans\n", stage_now);
  PrintTail();
  std::fflush(out);
  std::exit(21);
}

// ---- one seed: attempts until "THE END", a stage lost too often, or time -----

// The last stage saved and whether the end was seen, from an attempt's log.
void ReadProgress(const std::string& log, int* saved, bool* ended, std::string* failure) {
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("V ", 0) == 0) *saved = std::atoi(line.c_str() + 2);
    if (line.rfind("E ", 0) == 0) *ended = true;
    if (line.rfind("X ", 0) == 0) *failure = line;
  }
}

void GiveUp(const std::string& log, const std::string& why) {
  if (std::FILE* f = std::fopen(log.c_str(), "a")) {
    std::fprintf(f, "Z gave up: %s\n", why.c_str());
    std::fclose(f);
  }
}

void RunSeed(uint32_t seed) {
  const std::string path = options.logs + "/seed-" + std::to_string(seed) + ".log";
  std::remove(path.c_str());
  ScratchDir scratch(true);  // the attempts' save file lives here
  int saved = -1, attempts = 0, wipes_here = 0, last_saved = -2;
  bool ended = false;
  std::string failure;
  while (!ended && attempts < 60) {
    const int first = saved + 1;
    const pid_t pid = fork();
    if (pid == 0) {
      // The game's own lines and a failed attempt's player log.
      const std::string err = options.logs + "/seed-" + std::to_string(seed) + ".err";
      if (freopen(err.c_str(), attempts == 0 ? "w" : "a", stderr) == nullptr) std::exit(31);
      RunAttempt(first, seed * 1000u + static_cast<uint32_t>(attempts), path);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    attempts++;
    failure.clear();
    ReadProgress(path, &saved, &ended, &failure);
    if (ended) break;
    if (!failure.empty()) {
      GiveUp(path, failure);
      return;
    }
    wipes_here = saved == last_saved ? wipes_here + 1 : 1;
    last_saved = saved;
    if (wipes_here > 10) {
      GiveUp(path, "wiped out " + std::to_string(wipes_here) + " times after stage " + std::to_string(saved));
      return;
    }
  }
}

// ---- the report --------------------------------------------------------------

struct Bucket {
  CostSpread random;
  int grinding = 0;
  int wipes = 0;
  double minutes = 0.0;
};

const char* kQuarterNames[] = {"q0", "q1", "q2", "q3"};

std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> v;
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

int LegOf(int stage, const std::vector<int>& legs) {
  return stage >= 0 && stage < static_cast<int>(legs.size()) ? legs[stage] : 0;
}

void Report(const std::vector<int>& legs, const std::vector<std::string>& names) {
  std::map<int, Bucket> by_place;  // map*4+quarter; interiors 4
  std::map<int, Bucket> by_leg;
  std::printf("\n== per seed ==\n");
  std::printf("%-6s %-8s %9s %7s %7s %8s %8s %8s %6s %6s %s\n", "seed", "end", "minutes", "grind%", "rest%", "battle%",
              "random", "grinding", "wipes", "mean", "p90");
  for (uint32_t seed : options.seeds) {
    const std::string path = options.logs + "/seed-" + std::to_string(seed) + ".log";
    std::ifstream in(path);
    std::string line;
    bool ended = false;
    std::string gave_up;
    double ms_total = 0, grind_total = 0, rest_total = 0, battle_ms = 0;
    int wipes = 0;
    CostSpread all;
    int grinding_battles = 0;
    double mark = 0;  // the clock at the last stage's end, in this attempt
    int stage = -1;
    std::vector<std::string> story;
    while (std::getline(in, line)) {
      const std::vector<std::string> w = Split(line);
      if (w.empty()) continue;
      if (w[0] == "S") {
        stage = std::atoi(w[1].c_str());
        const double t = std::atof(w[2].c_str());
        by_leg[LegOf(stage, legs)].minutes += (t - mark) / 60000.0;
        mark = t;
      }
      if (w[0] == "B") {
        const int st = std::atoi(w[1].c_str()), g = std::atoi(w[2].c_str());
        const int place = std::atoi(w[3].c_str()) * 4 + std::atoi(w[4].c_str());
        const double share = std::atof(w[5].c_str());
        by_place[place].random.Add(share);
        by_place[place].grinding += g;
        by_leg[LegOf(st, legs)].random.Add(share);
        by_leg[LegOf(st, legs)].grinding += g;
        all.Add(share);
        grinding_battles += g;
        battle_ms += std::atof(w[6].c_str());
      }
      if (w[0] == "Q") {
        const int place = std::atoi(w[1].c_str()) == 1 ? 4 : std::atoi(w[1].c_str()) * 4 + std::atoi(w[2].c_str());
        by_place[place].minutes += std::atof(w[3].c_str()) / 60000.0;
      }
      if (w[0] == "R") {
        ms_total += std::atof(w[1].c_str());
        grind_total += std::atof(w[2].c_str());
        rest_total += std::atof(w[3].c_str());
        // What the attempt played after its last stage: lost to a wipe-out, or the end.
        by_leg[LegOf(stage + 1, legs)].minutes += (std::atof(w[1].c_str()) - mark) / 60000.0;
        mark = 0;
      }
      if (w[0] == "W") {
        wipes++;
        const int place = std::atoi(w[2].c_str()) * 4 + std::atoi(w[3].c_str());
        by_place[place].wipes++;
        by_leg[LegOf(std::atoi(w[1].c_str()), legs)].wipes++;
      }
      if (w[0] == "F") {
        const int st = std::atoi(w[1].c_str());
        char row[256];
        std::snprintf(row, sizeof row, "  stage %2d %-40s %s  lost %5.1f%%  %s", st,
                      st < static_cast<int>(names.size()) ? names[st].c_str() : "?", w[2] == "1" ? "won  " : "ended",
                      std::atof(w[3].c_str()) * 100.0, line.substr(line.find(" lv")).c_str());
        story.push_back(row);
      }
      if (w[0] == "E") ended = true;
      if (w[0] == "Z") gave_up = line.substr(2);
    }
    const double whole = ms_total > 0 ? ms_total : 1.0;
    std::printf("%-6u %-8s %9.1f %6.1f%% %6.1f%% %7.1f%% %8d %8d %6d %5.1f%% %5.1f%%\n", seed, ended ? "THE END" : "stopped",
                ms_total / 60000.0, 100.0 * grind_total / whole, 100.0 * rest_total / whole, 100.0 * battle_ms / whole,
                all.Count(), grinding_battles, wipes, 100.0 * all.Mean(), 100.0 * all.Percentile(90));
    if (!gave_up.empty()) std::printf("  %s\n", gave_up.c_str());
    for (const std::string& s : story) std::printf("%s\n", s.c_str());
  }
  std::printf("\n== per map quarter, all seeds ==\n");
  std::printf("%-10s %9s %8s %8s %7s %7s %7s %6s\n", "place", "minutes", "random", "grinding", "mean", "p90", "worst",
              "wipes");
  for (const auto& [place, b] : by_place) {
    char name[32];
    if (place == 4) {
      std::snprintf(name, sizeof name, "interiors");
    } else {
      std::snprintf(name, sizeof name, "map %d %s", place / 4, kQuarterNames[place % 4]);
    }
    std::printf("%-10s %9.1f %8d %8d %6.1f%% %6.1f%% %6.1f%% %6d\n", name, b.minutes / options.seeds.size(),
                b.random.Count(), b.grinding, 100.0 * b.random.Mean(), 100.0 * b.random.Percentile(90),
                100.0 * b.random.Worst(), b.wipes);
  }
  std::printf("(minutes are means per seed; battles and wipe-outs are totals over the seeds)\n");
  std::printf("\n== per leg, all seeds ==\n");
  std::printf("%-5s %9s %8s %8s %7s %7s %6s\n", "leg", "minutes", "random", "grinding", "mean", "p90", "wipes");
  for (const auto& [leg, b] : by_leg) {
    std::printf("%-5d %9.1f %8d %8d %6.1f%% %6.1f%% %6d\n", leg, b.minutes / options.seeds.size(), b.random.Count(),
                b.grinding, 100.0 * b.random.Mean(), 100.0 * b.random.Percentile(90), b.wipes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    if (k == "--seeds") {
      options.seeds.clear();
      for (int n : ParseList(argv[i + 1])) options.seeds.push_back(static_cast<uint32_t>(n));
    }
    else if (k == "--jobs") options.jobs = std::max(1, std::atoi(argv[i + 1]));
    else if (k == "--heal-below") options.heal_below = std::atof(argv[i + 1]);
    else if (k == "--hours") options.hours = std::atof(argv[i + 1]);
    else if (k == "--logs") options.logs = argv[i + 1];
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  // Made absolute: each seed works in a scratch folder of its own.
  std::error_code error;
  std::filesystem::create_directories(options.logs, error);
  options.logs = std::filesystem::absolute(options.logs, error).string();
  if (error) {
    std::fprintf(stderr, "cannot make the log folder %s (%s)\n", options.logs.c_str(), error.message().c_str());
    return 2;
  }
  // The route's legs and names, for the report (made with a player that never runs).
  std::vector<int> legs;
  std::vector<std::string> names;
  {
    static ScriptedPlayer unused;
    player = &unused;
    for (const Stage& s : Route()) {
      legs.push_back(s.leg);
      names.push_back(s.name);
    }
    player = nullptr;
  }
  size_t next = 0;
  int running = 0;
  while (next < options.seeds.size() || running > 0) {
    if (next < options.seeds.size() && running < options.jobs) {
      const uint32_t seed = options.seeds[next++];
      if (fork() == 0) {
        KitUseHeadless(true);
        RunSeed(seed);
        std::_Exit(0);
      }
      running++;
      continue;
    }
    int status = 0;
    if (wait(&status) > 0) running--;
  }
  Report(legs, names);
  return 0;
}
