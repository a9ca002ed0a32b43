// An honest playthrough: the scripted player goes from START to "THE END"
// along the story's route (tests/support/story_route.h, the whole-game
// test's), but with no levels given and no F6. Random battles come as they
// come. Before each story battle it fights beside the healing spot or inn
// nearest where the story goes next until the party's mean level is the one
// the world plan gives that battle (content/WORLD.md, Balance); on every
// walk (the walk to where it grinds too) it rests whenever a member falls
// below a share of its hit points, at the rest that adds the fewest steps to
// its way. It saves after every stage of the story and after every rest
// while grinding, and a wipe-out sends it back to that save, as a player
// would be sent back.
//
//   honest_run [--seeds 1,2,3 | 1-10] [--jobs 4] [--heal-below 0.5]
//              [--hours 8] [--logs DIR] [--data DIR] [--player bot|person]
//              [--modes bot,person] [--help]
//
// A bad option or number is an error (exit 2). It ends with 0 only when
// every seed reached "THE END"; a seed that crashed, was killed, stopped,
// ran out of time or met damaged data makes it end with 1 once the tables
// are out, after one line on stderr for each such seed saying why.
// --hours is the game time a seed may take in all, its wiped-out attempts
// included. --data is the data folder the game reads (the build's by
// default). A party that a battle on the last step has hurt also rests
// before it speaks to a story person.
//
// Two players: the bot (the default) plays as fast as the game lets it: it
// aims from the enemies' places on the ring, answers a message at once,
// alternates the boomerang's buttons every 40 ms and knows from the game
// when the sorceress chants; its figures are a lower bound for a person.
// The person (ScriptedPlayer::PlayLikeAPerson) aims from what the battle
// view shows alone: it turns until the sight is over an enemy it can see (or
// one way round to look for one), takes in what it sees 250 ms late, so it
// overshoots, stops and corrects, and judges an enemy's middle up to 4 units
// off; it reads each message for a second once it is typed; it presses the
// boomerang's buttons in turn four times a second; and it knows the
// sorceress chants only from her line in the message window. Its aim errors
// are drawn from the game's seed. --modes runs the same seeds in each mode
// (logs in DIR/bot and DIR/person) and prints the modes' per-seed figures
// side by side after each mode's tables.
//
// Each seed runs in a process of its own, each attempt from a save in a
// child of that, in a work folder beside its log that goes when the seed
// ends, however it ends; an attempt dies with its seed. The children write
// what happened to a log, and the tables are made from the logs: per seed the game minutes, the shares of it spent
// grinding, resting and in battle, the random battles (and of them those
// fought grinding), the wipe-outs and the story battles lost, and the mean
// and 90th percentile share of the party's hit points a random battle
// costs; each story battle's levels, outcome and cost (the sorceress's
// guards: what they took before her death spell), and each wipe-out with
// what the party was doing and its hit points as that battle began; and per
// leg and per map quarter the game minutes, the random battles, those
// fought grinding, their mean and 90th percentile cost, the wipe-outs. A
// seed that stops says why: out of game time, a check of the route that
// failed, the game's data damaged, or a crash (a signal or an exit the game
// never makes, in an attempt or in the seed's own process), which is never
// counted as a wipe-out nor tried again.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_state.h"
#include "bench/balance/battle_cost.h"
#include "bench/balance/number_list.h"
#include "bench/balance/work_process.h"
#include "core/field_view.h"
#include "core/startup.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scripted_player.h"
#include "tests/support/story_route.h"

namespace {

struct Options {
  std::vector<uint32_t> seeds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  int jobs = 4;
  double heal_below = 0.5;
  double hours = 8.0;
  std::string logs = "honest-run-logs";
  std::string data = SULVANETH_BUILD_DIR "/data";
  // How the player plays: "bot" (as fast as the game lets it) or "person".
  std::vector<std::string> modes = {"bot"};
};

Options options;

// A seed's log in a mode's folder.
std::string LogPath(const std::string& mode, uint32_t seed, const char* ending) {
  return options.logs + "/" + mode + "/seed-" + std::to_string(seed) + ending;
}

// ---- the child: one attempt from START or from the last save --------------

FILE* out = nullptr;  // the attempt's log
std::string screen_path;  // where a stuck attempt leaves its last screen
ScriptedPlayer* player = nullptr;
int stage_now = 0;
bool grinding = false;
bool check_health = true;  // also right after a load
BattleCost cost;
bool battle_random = false;
bool battle_grinding = false;
// What the party was doing on the field before the battle came: fighting
// beside its rest while grinding (g), walking to where it grinds (w), on
// its way to a rest (r), or on the road (o).
char walk_before = 'o';
// The sorceress's death spell ends its battle by its script: what that
// battle cost is what her guards took before it.
bool spell_armed = false;
double share_before_spell = 0;
int battle_map = 0, battle_quarter = 0;
uint32_t battle_began = 0;
int battle_levels[PARTY_SIZE];
int battle_kinds[COMBATANT_COUNT - FIRST_ENEMY_SLOT];
uint32_t last_look = 0;
std::map<int, uint32_t> ms_by_place;  // map * 4 + quarter (interiors: map 1 alone)
uint32_t grind_ms = 0;
// On the way to a rest the party went to for its hit points or its magic,
// and at it: no other rest is looked for then. The walk to where it grinds
// is not one, though a rest stands at its end: a party hurt on it turns
// aside to rest as on any other walk.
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
  if (std::FILE* f = std::fopen(screen_path.c_str(), "wb")) {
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

// The rest at the end of the walk to where the party grinds, while it walks
// there (found is false otherwise).
Rest grind_rest;

// Adds the plans of a rest: to the spot's side, facing it, and a press; or
// into the inn, a night, and out below its door again. The rest where the
// party is to grind (to_grind) begins only where its walk ends, behind the
// spot's side or below the inn's door: the walk there is a walk like any
// other.
void AddRest(const Rest& rest, bool to_grind = false) {
  if (to_grind) {
    const int d = rest.face;
    player->Then([rest] { grind_rest = rest; });
    if (d >= 0) {
      player->WalkTo(rest.stand.map, rest.stand.x - dir_dx[d], rest.stand.y - dir_dy[d]);
    } else {
      player->WalkTo(rest.stand.map, rest.stand.x, rest.stand.y);
    }
    player->Then([] { grind_rest = {}; });
  }
  player->Then([] { resting = true; });
  if (rest.face >= 0) {
    const int d = rest.face;
    HealAt(*player, rest.stand.map, rest.stand.x + dir_dx[d], rest.stand.y + dir_dy[d], d);
  } else {
    player->WalkTo(rest.inn_door.map, rest.inn_door.x, rest.inn_door.y + 1);
    SleepAtTheInn(*player).WalkTo(rest.stand.map, rest.stand.x, rest.stand.y);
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
    AddRest(rest, first);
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

// Between battles: a party that is hurt goes to rest before walking on, on
// every walk (the walk to where it grinds too). Not while it fights beside
// its rest (the grinding rests there), nor on its way to a rest. On the walk
// to where it grinds, a rest it needs that is the one that walk ends at is
// no detour: it walks on to it.
void RestIfHurt() {
  if (!check_health || resting || player->Roaming()) return;
  check_health = false;
  const Rest rest = RestNeeded();
  if (!rest.found) return;
  if (grind_rest.found && rest.face == grind_rest.face && rest.stand.map == grind_rest.stand.map &&
      rest.stand.x == grind_rest.stand.x && rest.stand.y == grind_rest.stand.y) {
    return;
  }
  player->BeginDetour();
  AddRest(rest);
  player->EndDetour();
}

// A scene may have hurt the party (a trap, a fight): the next walk looks.
void LookAtThePartyAgain() { check_health = true; }

// Beside a story person: a party that a battle on the last step has hurt
// goes to rest and comes back before it speaks.
void RestBeforeTalking(const Waypoint& w) {
  const Rest rest = RestNeeded();
  if (!rest.found) return;
  player->BeginDetour();
  AddRest(rest);
  player->WalkTo(w.map, w.x, w.y);
  player->EndDetour();
}

// The route's stage k: before each battle the world plan gives a level,
// grinding up to it; after each waypoint, its check and a look at the party.
void AddStage(int k) {
  for (const Waypoint& w : StoryRoute()[k].waypoints) {
    if (w.plan_level > 0) Grind(w.plan_level);
    AddWaypoint(
        *player, w, [](const char* what) { Check(false, what); },
        [] {
          std::fprintf(out, "E %u\n", timeGetTime());
          the_end_seen = true;
          std::fflush(out);
        },
        RestBeforeTalking)
        .Then(LookAtThePartyAgain);
  }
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
  // A wipe-out ends the program with every present member down. With no
  // member present the game never began: its data stopped it.
  bool present = false, standing = false;
  for (int i = 0; i < PARTY_SIZE; i++) {
    present |= combatants[i].active == 1;
    standing |= combatants[i].active == 1 && combatants[i].hp > 0;
  }
  if (present && !standing && !the_end_seen) {
    // Where, in what battle, and the party as that battle began: its share
    // of hit points, then each member's.
    // Read from the game: the party may fall before the player sees the
    // battle begin.
    std::fprintf(out, "W %d %d %d %d %c %.4f", stage_now, map_id, Quarter(pos_x, pos_y),
                 battle.random_encounter == 1 ? 1 : 0, walk_before, cost.StartShare());
    for (int i = 0; i < PARTY_SIZE; i++) {
      if (cost.present[i]) std::fprintf(out, " %d:%d/%d", i, cost.hp_before[i], cost.max_before[i]);
    }
    std::fprintf(out, "\n");
    std::fprintf(stderr, "wiped out at stage %d\n", stage_now);
    PrintTail();
  }
  std::fflush(out);
}

[[noreturn]] void RunAttempt(int first_stage, uint32_t seed, uint32_t time_left_ms, const std::string& log,
                             bool person) {
  out = std::fopen(log.c_str(), "a");
  if (out == nullptr) std::exit(30);
  screen_path = log.substr(0, log.size() - 4) + "-last-screen.ppm";
  ResetGameState();
  HeadlessSeedRandom(seed);
  static ScriptedPlayer the_player;
  player = &the_player;
  if (person) player->PlayLikeAPerson(seed);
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
    if (!player->InBattle() && !BattleViewVisible()) {
      cost.Begin();
      walk_before = resting ? 'r' : player->Roaming() ? 'g' : grinding ? 'w' : 'o';
    }
  });
  player->OnBattleBegins([] {
    spell_armed = false;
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
    if (heart_stop_script == 1) {
      spell_armed = true;
      share_before_spell = cost.Share();
    }
    Check(timeGetTime() - battle_began < 10u * 60u * 1000u, "a battle stands still");
  });
  player->OnBattleEnds([] {
    check_health = true;
    const double share = spell_armed ? share_before_spell : cost.Share();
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

  if (first_stage == 0) {
    player->Choose(1).Face(DIR_DOWN).Face(DIR_RIGHT).WalkTo(0, 33, 50);  // START and the prologue
  } else {
    player->Choose(0).AwaitField();  // LOAD
  }
  for (int k = first_stage; k < static_cast<int>(StoryRoute().size()); k++) {
    player->Then([k] {
      stage_now = k;
      check_health = true;
    });
    AddStage(k);
    player->Then([k] { SaveHere(k); });
  }
  player->SetTimeLimitMs(time_left_ms);
  player->Attach();
  WinMain();
  if (player->OutOfTime()) {
    std::fprintf(out, "X %d out of game time: %.1f h played\n", stage_now, options.hours);
  } else {
    std::fprintf(out, "X %d the game ended before its plans\n", stage_now);
  }
  PrintTail();
  std::fflush(out);
  std::exit(21);
}

// ---- one seed: attempts until "THE END", a stage lost too often, or time -----

// What one attempt wrote to the log, from where its lines begin.
struct Attempt {
  int saved = -2;  // the last stage saved in it (-1: before the first), or -2
  bool ended = false, wiped = false;
  std::string failure;
  double played_ms = 0;
};

Attempt ReadAttempt(const std::string& log, std::streamoff from) {
  Attempt a;
  std::ifstream in(log);
  in.seekg(from);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("V ", 0) == 0) a.saved = std::atoi(line.c_str() + 2);
    if (line.rfind("E ", 0) == 0) a.ended = true;
    if (line.rfind("W ", 0) == 0) a.wiped = true;
    if (line.rfind("X ", 0) == 0) a.failure = line.substr(line.find(' ', 2) + 1);
    if (line.rfind("R ", 0) == 0) a.played_ms = std::atof(line.c_str() + 2);
  }
  return a;
}

std::streamoff LogSize(const std::string& log) {
  std::error_code error;
  const auto size = std::filesystem::file_size(log, error);
  return error ? 0 : static_cast<std::streamoff>(size);
}

void GiveUp(const std::string& log, const std::string& why) {
  if (std::FILE* f = std::fopen(log.c_str(), "a")) {
    std::fprintf(f, "Z %s\n", why.c_str());
    std::fclose(f);
  }
}

// How a process that neither reached the end nor quit through the game
// ended; `where` says which process it was.
std::string Crash(int status, const std::string& where) {
  return "crashed: " + HowItEnded(status) + " " + where;
}

// The game's last word on its error output from `from` on ("sulvaneth:
// ..."), without its name; empty when it said nothing.
std::string GameSaid(const std::string& err, std::streamoff from) {
  const std::string name = "sulvaneth: ";
  std::ifstream in(err);
  in.seekg(from);
  std::string line, said;
  while (std::getline(in, line)) {
    if (line.rfind(name, 0) == 0) said = line.substr(name.size());
  }
  return said;
}

// Why the game's data loader stopped an attempt (exit code 2), as the game
// said it.
std::string DamagedData(const std::string& err, std::streamoff from) {
  std::string said = GameSaid(err, from);
  const std::string damaged = "the game's data is damaged: ";
  if (said.rfind(damaged, 0) == 0) said = said.substr(damaged.size());
  return "damaged data: " + (said.empty() ? std::string("the game ended with exit code 2") : said);
}

// The attempts work in the seed's folder, which holds their save file; the
// seed's own process leaves it with 0 whatever its attempts did.
void RunSeed(uint32_t seed, const std::string& mode) {
  const std::string path = LogPath(mode, seed, ".log");
  const std::string err = LogPath(mode, seed, ".err");
  std::remove(path.c_str());
  std::remove(err.c_str());
  int saved = -1, attempts = 0, wipes_here = 0, last_saved = -2;
  const double budget_ms = options.hours * 3600.0 * 1000.0;
  double played_ms = 0;
  for (;;) {
    if (played_ms >= budget_ms) {
      char why[64];
      std::snprintf(why, sizeof why, "out of game time: %.1f h played", options.hours);
      GiveUp(path, why);
      return;
    }
    if (attempts == 60) {
      GiveUp(path, "60 attempts");
      return;
    }
    const int first = saved + 1;
    const uint32_t game_seed = seed * 1000u + static_cast<uint32_t>(attempts);
    const std::streamoff from = LogSize(path);
    const std::streamoff err_from = LogSize(err);
    int error = 0;
    const pid_t pid = StartChild(false, &error);
    if (pid < 0) {
      GiveUp(path, std::string("crashed: no process for an attempt (") + std::strerror(error) + ")");
      return;
    }
    if (pid == 0) {
      // The game's own lines and a failed attempt's player log.
      if (freopen(err.c_str(), "a", stderr) == nullptr) std::exit(31);
      RunAttempt(first, game_seed, static_cast<uint32_t>(budget_ms - played_ms), path, mode == "person");
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    attempts++;
    const Attempt a = ReadAttempt(path, from);
    if (a.saved > -2) saved = a.saved;
    played_ms += a.played_ms;
    if (a.ended) return;
    // The game quits with 1 (a wipe-out, or the end) and with 2 when its
    // data is damaged; the attempt itself with 20 or 21 when it stops.
    // Anything else is a crash, never a wipe-out.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 2) {
      GiveUp(path, DamagedData(err, err_from));
      return;
    }
    if (code != 1 && code != 20 && code != 21) {
      GiveUp(path, Crash(status, "after stage " + std::to_string(saved) + ", game seed " + std::to_string(game_seed)));
      return;
    }
    if (!a.failure.empty()) {
      GiveUp(path, a.failure);
      return;
    }
    if (!a.wiped) {
      GiveUp(path, "the game quit after stage " + std::to_string(saved) + " with the party standing");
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

// A wipe-out for the report: where, in what battle, doing what, and the
// party's hit points as that battle began.
std::string WipeOutLine(const std::vector<std::string>& w, const std::string& stage_name) {
  static const char* kMembers[PARTY_SIZE] = {"hero", "heroine", "thief", "mage"};
  const char* doing = w[5] == "g" ? "grinding beside a rest" : w[5] == "w" ? "walking to grind" : w[5] == "r" ? "on the way to a rest" : "on the road";
  char text[256];
  const bool random = w[4] == "1";
  std::snprintf(text, sizeof text, "  wiped out at stage %s %s, map %s q%s, %s%s; the party at %.0f%%:", w[1].c_str(),
                stage_name.c_str(), w[2].c_str(), w[3].c_str(), random ? "a random battle, " : "the story battle",
                random ? doing : "", std::atof(w[6].c_str()) * 100.0);
  std::string line = text;
  for (size_t k = 7; k < w.size(); k++) {
    const int member = std::atoi(w[k].c_str());
    line += std::string(" ") + (member >= 0 && member < PARTY_SIZE ? kMembers[member] : "?") + " " + w[k].substr(w[k].find(':') + 1);
  }
  return line;
}

// One story battle over all the seeds: the n-th fixed battle of its stage.
struct StoryBucket {
  std::string kinds;  // its enemies' kinds, as first fought
  CostSpread cost;
  int lost = 0;
};

// A seed's row, for the modes side by side.
struct SeedRow {
  uint32_t seed;
  std::string end;
  std::string why;  // what stopped it short of "THE END"
  double minutes, grind_share;
  int random, wipes, story_lost;
};

std::vector<SeedRow> Report(const std::string& mode, const std::vector<int>& legs,
                            const std::vector<std::string>& names) {
  std::map<int, Bucket> by_place;  // map*4+quarter; interiors 4
  std::map<int, Bucket> by_leg;
  std::map<std::pair<int, int>, StoryBucket> by_story;  // (stage, n-th of it)
  std::vector<SeedRow> rows;
  std::printf("\n== %s: per seed ==\n", mode.c_str());
  std::printf("%-6s %-8s %9s %7s %7s %8s %8s %8s %6s %10s %6s %s\n", "seed", "end", "minutes", "grind%", "rest%",
              "battle%", "random", "grinding", "wipes", "story lost", "mean", "p90");
  for (uint32_t seed : options.seeds) {
    std::ifstream in(LogPath(mode, seed, ".log"));
    std::string line;
    bool ended = false;
    std::string gave_up;
    double ms_total = 0, grind_total = 0, rest_total = 0, battle_ms = 0;
    int wipes = 0, story_lost = 0;
    CostSpread all;
    int grinding_battles = 0;
    double mark = 0;  // the clock at the last stage's end, in this attempt
    int stage = -1;
    int nth = 0;  // story battles since the last save or attempt
    std::pair<int, int> last_story{-1, 0};
    std::vector<std::string> story;
    while (std::getline(in, line)) {
      const std::vector<std::string> w = Split(line);
      if (w.empty()) continue;
      if (w[0] == "S") {
        stage = std::atoi(w[1].c_str());
        const double t = std::atof(w[2].c_str());
        by_leg[LegOf(stage, legs)].minutes += (t - mark) / 60000.0;
        mark = t;
        nth = 0;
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
        nth = 0;
      }
      if (w[0] == "W") {
        wipes++;
        const int st = std::atoi(w[1].c_str());
        const int place = std::atoi(w[2].c_str()) * 4 + std::atoi(w[3].c_str());
        by_place[place].wipes++;
        by_leg[LegOf(st, legs)].wipes++;
        const bool random = w[4] == "1";
        if (!random) {
          story_lost++;
          if (last_story.first >= 0) by_story[last_story].lost++;
          // The story battle just written down is the one lost.
          const size_t at = story.empty() ? std::string::npos : story.back().find(" ended ");
          if (at != std::string::npos) story.back().replace(at, 7, " LOST  ");
        }
        story.push_back(WipeOutLine(w, st < static_cast<int>(names.size()) ? names[st] : "?"));
      }
      if (w[0] == "F") {
        const int st = std::atoi(w[1].c_str());
        char row[256];
        std::snprintf(row, sizeof row, "  stage %2d %-40s %s  cost %5.1f%%  %s", st,
                      st < static_cast<int>(names.size()) ? names[st].c_str() : "?", w[2] == "1" ? "won  " : "ended",
                      std::atof(w[3].c_str()) * 100.0, line.substr(line.find(" lv")).c_str());
        story.push_back(row);
        last_story = {st, nth++};
        StoryBucket& b = by_story[last_story];
        if (b.kinds.empty()) b.kinds = line.substr(line.find(" kinds") + 1);
        b.cost.Add(std::atof(w[3].c_str()));
      }
      if (w[0] == "E") ended = true;
      if (w[0] == "Z") gave_up = line.substr(2);
    }
    const char* end = ended                                       ? "THE END"
                      : gave_up.rfind("crashed", 0) == 0          ? "crashed"
                      : gave_up.rfind("out of game time", 0) == 0 ? "no time"
                      : gave_up.rfind("damaged data", 0) == 0     ? "damaged"
                                                                  : "stopped";
    if (!ended && gave_up.empty()) gave_up = "its log has no end";
    // A crashed attempt wrote no time: its share of nothing is nothing.
    const double whole = ms_total > 0 ? ms_total : 1e300;
    std::printf("%-6u %-8s %9.1f %6.1f%% %6.1f%% %7.1f%% %8d %8d %6d %10d %5.1f%% %5.1f%%\n", seed, end,
                ms_total / 60000.0, 100.0 * grind_total / whole, 100.0 * rest_total / whole, 100.0 * battle_ms / whole,
                all.Count(), grinding_battles, wipes, story_lost, 100.0 * all.Mean(), 100.0 * all.Percentile(90));
    if (!gave_up.empty()) std::printf("  %s\n", gave_up.c_str());
    for (const std::string& s : story) std::printf("%s\n", s.c_str());
    rows.push_back({seed, end, ended ? "" : gave_up, ms_total / 60000.0, 100.0 * grind_total / whole, all.Count(),
                    wipes, story_lost});
  }
  std::printf("\n== %s: per map quarter, all seeds ==\n", mode.c_str());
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
  std::printf("\n== %s: per story battle, all seeds ==\n", mode.c_str());
  std::printf("%-5s %-64s %7s %7s %7s %7s %5s\n", "stage", "battle", "fought", "mean", "p90", "worst", "lost");
  for (const auto& [key, b] : by_story) {
    // A stage of several story battles tells them apart by their kinds.
    std::string name = key.first < static_cast<int>(names.size()) ? names[key.first] : "?";
    if (by_story.count({key.first, 1})) name += " (" + b.kinds + ")";
    std::printf("%-5d %-64s %7d %6.1f%% %6.1f%% %6.1f%% %5d\n", key.first, name.substr(0, 64).c_str(), b.cost.Count(),
                100.0 * b.cost.Mean(), 100.0 * b.cost.Percentile(90), 100.0 * b.cost.Worst(), b.lost);
  }
  std::printf("(cost: the share of the party's hit points a battle took; the duel and the death spell end it)\n");
  std::printf("\n== %s: per leg, all seeds ==\n", mode.c_str());
  std::printf("%-5s %9s %8s %8s %7s %7s %6s\n", "leg", "minutes", "random", "grinding", "mean", "p90", "wipes");
  for (const auto& [leg, b] : by_leg) {
    std::printf("%-5d %9.1f %8d %8d %6.1f%% %6.1f%% %6d\n", leg, b.minutes / options.seeds.size(), b.random.Count(),
                b.grinding, 100.0 * b.random.Mean(), 100.0 * b.random.Percentile(90), b.wipes);
  }
  return rows;
}

// Each mode's per-seed figures beside the others'.
void ReportSideBySide(const std::vector<std::vector<SeedRow>>& by_mode) {
  std::printf("\n== per seed, the modes side by side ==\n%-6s", "");
  for (const std::string& mode : options.modes) std::printf(" | %-44s", mode.c_str());
  std::printf("\n%-6s", "seed");
  for (size_t m = 0; m < options.modes.size(); m++) {
    std::printf(" | %-8s %8s %7s %6s %6s %5s", "end", "minutes", "grind%", "random", "wipes", "story");
  }
  std::printf("\n");
  for (size_t k = 0; k < options.seeds.size(); k++) {
    std::printf("%-6u", options.seeds[k]);
    for (const std::vector<SeedRow>& rows : by_mode) {
      const SeedRow& r = rows[k];
      std::printf(" | %-8s %8.1f %6.1f%% %6d %6d %5d", r.end.c_str(), r.minutes, r.grind_share, r.random, r.wipes,
                  r.story_lost);
    }
    std::printf("\n");
  }
  std::printf("(story: story battles lost)\n");
}

}  // namespace

const char kUsage[] =
    "usage: honest_run [--seeds 1,2,3 | 1-10] [--jobs 4] [--heal-below 0.5] [--hours 8]\n"
    "                  [--logs DIR] [--data DIR] [--player bot|person | --modes bot,person]\n";

// Reads the options; false (with a message) on anything it does not know.
bool ReadOptions(int argc, char** argv) {
  for (int i = 1; i < argc; i += 2) {
    const std::string k = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "honest_run: %s wants a value\n", argv[i]);
      return false;
    }
    const char* v = argv[i + 1];
    bool ok = true;
    if (k == "--seeds") {
      std::vector<int> seeds;
      ok = ParseList(v, &seeds) && !seeds.empty();
      options.seeds.assign(seeds.begin(), seeds.end());
    } else if (k == "--jobs") {
      ok = ParseInt(v, &options.jobs) && options.jobs >= 1;
    } else if (k == "--heal-below") {
      ok = ParseDouble(v, &options.heal_below) && options.heal_below >= 0 && options.heal_below <= 1;
    } else if (k == "--hours") {
      ok = ParseDouble(v, &options.hours) && options.hours > 0 && options.hours < 1000;
    } else if (k == "--logs") {
      options.logs = v;
    } else if (k == "--data") {
      options.data = v;
      ok = std::filesystem::is_directory(options.data);
    } else if (k == "--player" || k == "--modes") {
      options.modes.clear();
      std::string list = v;
      for (size_t from = 0; ok;) {
        const size_t comma = list.find(',', from);
        const std::string mode = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        ok = (mode == "bot" || mode == "person") &&
             std::find(options.modes.begin(), options.modes.end(), mode) == options.modes.end() &&
             (k == "--modes" || comma == std::string::npos);
        options.modes.push_back(mode);
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    } else {
      std::fprintf(stderr, "honest_run: unknown option %s\n", argv[i]);
      return false;
    }
    if (!ok) {
      std::fprintf(stderr, "honest_run: bad value for %s: %s\n", argv[i], v);
      return false;
    }
  }
  return true;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("%s", kUsage);
      return 0;
    }
  }
  if (!ReadOptions(argc, argv)) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  // Made absolute: each seed works in a folder of its own.
  std::error_code error;
  options.logs = std::filesystem::absolute(options.logs, error).string();
  if (!error) options.data = std::filesystem::absolute(options.data, error).string();
  for (const std::string& mode : options.modes) {
    if (!error) std::filesystem::create_directories(options.logs + "/" + mode, error);
  }
  if (error) {
    std::fprintf(stderr, "cannot make the log folders in %s (%s)\n", options.logs.c_str(), error.message().c_str());
    return 2;
  }
  // The route's legs and names, for the report.
  std::vector<int> legs;
  std::vector<std::string> names;
  for (const RouteStage& s : StoryRoute()) {
    legs.push_back(s.leg);
    names.push_back(s.name);
  }
  // Every seed in every mode, a process each, so many at once.
  const size_t runs = options.seeds.size() * options.modes.size();
  size_t next = 0;
  std::map<pid_t, std::pair<uint32_t, std::string>> running;  // a seed's process: its seed and mode
  while (next < runs || !running.empty()) {
    if (next < runs && static_cast<int>(running.size()) < options.jobs) {
      const uint32_t seed = options.seeds[next % options.seeds.size()];
      const std::string mode = options.modes[next / options.seeds.size()];
      next++;
      const std::string log = LogPath(mode, seed, ".log");
      const std::string work = LogPath(mode, seed, "-work");
      std::string why;
      if (!MakeWorkFolder(work, options.data, &why)) {
        std::remove(log.c_str());  // not an earlier run's
        GiveUp(log, why);
        continue;
      }
      int fault = 0;
      const pid_t pid = StartChild(true, &fault);
      if (pid < 0) {
        RemoveWorkFolder(work);
        std::remove(log.c_str());
        GiveUp(log, std::string("crashed: no process for the seed (") + std::strerror(fault) + ")");
        continue;
      }
      if (pid == 0) {
        if (chdir(work.c_str()) != 0) std::_Exit(32);
        KitUseHeadless(true);
        RunSeed(seed, mode);
        std::_Exit(0);
      }
      running[pid] = {seed, mode};
      continue;
    }
    int status = 0;
    const pid_t pid = WaitChild(&status);
    if (pid < 0) break;
    const auto seed = running.find(pid);
    if (seed == running.end()) continue;
    // The seed's own process ends with 0 whatever its attempts did: anything
    // else is a crash of its own, which its log has not told. Its attempt
    // died with it; its folder goes.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      GiveUp(LogPath(seed->second.second, seed->second.first, ".log"), Crash(status, "in the seed's own process"));
    }
    RemoveWorkFolder(LogPath(seed->second.second, seed->second.first, "-work"));
    running.erase(seed);
  }
  std::vector<std::vector<SeedRow>> by_mode;
  for (const std::string& mode : options.modes) by_mode.push_back(Report(mode, legs, names));
  if (options.modes.size() > 1) ReportSideBySide(by_mode);
  // Each seed short of "THE END", one line each, after the tables.
  std::fflush(stdout);
  bool short_of_the_end = false;
  for (size_t m = 0; m < options.modes.size(); m++) {
    for (const SeedRow& row : by_mode[m]) {
      if (row.why.empty()) continue;
      std::fprintf(stderr, "honest_run: %s seed %u: %s\n", options.modes[m].c_str(), row.seed, row.why.c_str());
      short_of_the_end = true;
    }
  }
  return short_of_the_end ? 1 : 0;
}
