// battle_sweep: what the random battles of each map quarter cost the party
// the world plan sends there (content/WORLD.md, Balance), at the low and the
// high end of its planned levels. For every quarter, party and level, and
// for each seed, a program of its own loads a game that stands the party on a
// plain cell of the quarter and lets the scripted player fight one random
// battle after another through the real game, the party back at full hit
// points and magic and at its level before each one. A wipe-out ends that
// program (the game quits); the run goes on in a new one with the battles
// left.
//
//   battle_sweep [--maps=0,2,3,4,5] [--quarters=0,1,2,3] [--seeds=10]
//                [--first-seed=1] [--battles=60] [--jobs=4] [--ends=low,high]
//                [--story=2,3,...] [--player=bot|person] [--data=DIR]
//                [--verbose] [--help]
//
// A list may hold ranges ("1-5"); a bad option or number is an error
// (exit 2). A program that crashes, is killed or meets damaged data is not
// run again; one whose battles stand still is run again twice at most. It
// ends with 0 only when every job fought all its battles; otherwise with 1,
// after the table and one line on stderr for each job that did not, with
// its seed and why. --data is the data folder the game reads (the build's
// by default). Each program works in a folder of its own, which goes when
// it ends, however it ends.
//
// With --story=K,... it fights the story's fixed lineups K instead (the
// lineups of content/WORLD.md's story table: 0-11, 13, 15-17), each with the
// party and level the plan expects for it, as if they were the random
// battles of the start quarter (so without the story battles' second round
// in which every enemy uses its special). The scripts of four are set up as
// their scenes do: the rival's crows in the east yard (15), the overseer's
// paralysis and the thief's surprise attack (8), the shadows that copy the
// party (10, from its full strength), and the sorceress's death spell once
// her guards have fallen (17), whose battle costs what the guards took
// before it.
//
// With --player=person the scripted player plays as a person does
// (ScriptedPlayer::PlayLikeAPerson: aim from the view with a reaction time,
// messages read, the boomerang's buttons at a hand's pace), as honest_run's
// person does.
//
// Prints one row per quarter, party and level: battles, the mean, 90th
// percentile and worst share of the party's hit points a battle takes (a
// wipe-out counts as the whole), wipe-outs, game seconds a battle (from one
// battle's fanfare to the next's: the step that brings it, the battle and
// its closing), the first member's experience a battle and the battles a
// level takes at that rate.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/balance/battle_cost.h"
#include "bench/balance/number_list.h"
#include "bench/balance/work_process.h"
#include "core/data_files.h"
#include "core/field_view.h"
#include "core/load_error.h"
#include "core/save_file.h"
#include "core/startup.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scripted_player.h"

namespace {

constexpr int kHero = 1 << MEMBER_HERO, kHeroine = 1 << MEMBER_HEROINE, kThief = 1 << MEMBER_THIEF,
              kMage = 1 << MEMBER_MAGE;
constexpr int kFour = kHero | kHeroine | kThief | kMage;

// A party the plan sends into a quarter, at the low and high end of its levels.
struct Plan {
  int map, quarter, party, low, high;
};

// The Balance table of content/WORLD.md, one row per quarter and party.
const Plan kPlans[] = {
    {0, 0, kHero, 1, 1},
    {0, 0, kHero | kHeroine, 2, 2},
    {0, 1, kHero | kHeroine, 2, 4},
    {0, 2, kHero | kHeroine | kThief, 4, 6},
    {0, 3, kHero | kHeroine | kThief, 6, 7},
    {2, 0, kHero | kHeroine | kThief, 7, 9},
    {2, 1, kHero | kHeroine | kThief, 7, 9},
    {2, 2, kHeroine | kThief, 9, 10},
    {2, 2, kHero | kMage, 9, 10},
    {2, 3, kHeroine | kThief, 9, 10},
    {2, 3, kHero | kMage, 9, 10},
    {3, 3, kHeroine | kThief, 10, 11},
    {3, 3, kHero | kMage, 10, 11},
    {3, 1, kHero | kMage, 11, 12},
    {3, 0, kFour, 13, 14},
    {3, 2, kFour, 13, 14},
    {4, 0, kFour, 15, 17},
    {4, 1, kFour, 15, 17},
    {4, 2, kFour, 15, 17},
    {4, 3, kFour, 15, 17},
    {5, 0, kFour, 18, 21},
    {5, 1, kFour, 18, 21},
    {5, 2, kFour, 18, 21},
    {5, 3, kFour, 18, 21},
};

// What a story battle has besides its lineup, set up as its scene does.
enum class Script {
  kNone,
  kCrows,       // the rival's crows help (the east yard)
  kRescue,      // the overseer's paralysis, until the thief's surprise attack
  kShadows,     // each shadow takes its member's strength, two levels above
  kDeathSpell,  // the sorceress's death spell once her guards have fallen
};

// A story battle the sweep can fight like a random one: its fixed lineup,
// the party the world plan expects for it at the plan's level, and its script.
struct StoryBattle {
  int lineup, party, level;
  Script script;
};

const StoryBattle kStoryBattles[] = {
    {0, kHero | kHeroine, 3, Script::kNone},
    {1, kHero | kHeroine | kThief, 5, Script::kNone},
    {2, kHero | kHeroine | kThief, 7, Script::kNone},
    {3, kHero | kHeroine | kThief, 8, Script::kNone},
    {4, kHero | kHeroine | kThief, 8, Script::kNone},
    {5, kHeroine | kThief, 9, Script::kNone},
    {6, kHeroine | kThief, 9, Script::kNone},
    {7, kHero | kMage, 10, Script::kNone},
    {8, kHero | kMage, 11, Script::kRescue},
    {9, kFour, 12, Script::kNone},
    {10, kFour, 15, Script::kShadows},
    {11, kFour, 16, Script::kNone},
    {13, kFour, 18, Script::kNone},
    {15, kHero, 21, Script::kCrows},
    {16, kThief | kMage, 21, Script::kNone},
    {17, kHero, 21, Script::kDeathSpell},
};

struct Options {
  std::vector<int> maps{0, 2, 3, 4, 5};
  std::vector<int> quarters{0, 1, 2, 3};
  int seeds = 10;
  int first_seed = 1;
  int battles = 60;
  int jobs = 4;
  bool low = true, high = true;
  bool verbose = false;  // the programs' own error output shows
  bool person = false;   // the scripted player plays as a person
  std::vector<int> story;
  std::string data = SULVANETH_BUILD_DIR "/data";
};

// One program's work: a party at a level on a quarter, one seed.
struct Job {
  int map, quarter, party, level;
  int lineup;  // a story lineup fought in the quarter's place, or -1
  Script script;
  bool person;
  uint32_t seed;
  int battles;
  std::string out;  // the file each battle's line is appended to
};

bool Plain(int map, int x, int y) {
  return !TileBlocks(TileAt(map, x, y)) && CellAt(map, x, y).type == CELL_NONE;
}

// A plain cell of the quarter with a plain neighbour inside it (the player
// walks to and fro between them), as near the quarter's middle as there is.
bool FindCell(int map, int quarter, int& cx, int& cy) {
  const int x0 = (quarter & 1) * 128, y0 = (quarter >> 1) * 128;
  for (int r = 0; r < 62; r++) {
    for (int dx = -r; dx <= r; dx++) {
      for (int dy = -r; dy <= r; dy++) {
        if (std::abs(dx) != r && std::abs(dy) != r) continue;
        const int x = x0 + 64 + dx, y = y0 + 64 + dy;
        if (!Plain(map, x, y)) continue;
        for (int d = 0; d < 4; d++) {
          const int nx = x + dir_dx[d], ny = y + dir_dy[d];
          if (nx <= x0 || nx >= x0 + 127 || ny <= y0 || ny >= y0 + 127 || !Plain(map, nx, ny)) continue;
          cx = x;
          cy = y;
          return true;
        }
      }
    }
  }
  return false;
}

// The members of the job, at its level, full and fresh.
void SetParty(const Job& job) {
  for (int i = 0; i < PARTY_SIZE; i++) {
    Combatant& m = combatants[i];
    m.active = (job.party >> i) & 1;
    m.level = job.level;
    m.ApplyLevelStats(level_stats[job.level], i);
    m.hp = m.max_hp;
    m.mp = m.max_mp;
    m.exp_to_next = EXP_PER_LEVEL;
  }
}

int FirstMember(const Job& job) {
  for (int i = 0; i < PARTY_SIZE; i++) {
    if ((job.party >> i) & 1) return i;
  }
  return 0;
}

void Append(const std::string& path, const char* line) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  if (write(fd, line, std::strlen(line)) < 0) std::perror(path.c_str());
  close(fd);
}

// A job that cannot begin leaves why in its folder for the sweep to tell.
[[noreturn]] void Stop(int code, const std::string& why) {
  if (std::FILE* f = std::fopen("why.txt", "w")) {
    std::fprintf(f, "%s", why.c_str());
    std::fclose(f);
  }
  std::exit(code);
}

// The child, in its work folder: writes a save that stands the party on the
// quarter, loads it from the title and fights. Each won battle appends
// "share experience ms". Damaged data ends it with 2, as it ends the game.
[[noreturn]] void RunJob(const Job& job) {
  ResetGameState();
  if (!ReadDataFiles()) Stop(2, std::string("damaged data: ") + load_error);
  int x = 0, y = 0;
  if (!FindCell(job.map, job.quarter, x, y)) Stop(5, "no plain cell to fight from in the quarter");
  map_id = job.map;
  pos_x = x;
  pos_y = y;
  SetParty(job);
  encounter_steps = 0;
  if (!WriteSave()) Stop(6, std::string("no save: ") + load_error);
  std::fprintf(stderr, "map %d q%d: the party stands at (%d,%d)\n", job.map, job.quarter, x, y);

  ResetGameState();
  KitUseHeadless(true);
  HeadlessSeedRandom(job.seed);
  static ScriptedPlayer player;
  static BattleCost cost;
  static uint32_t last_ms = 0;
  static Job j;
  j = job;
  player.AnswerUnplannedMenusWith(0);
  if (job.person) player.PlayLikeAPerson(job.seed);
  // The death spell ends its battle by its script: what the battle cost is
  // what the guards took before it.
  static double share_before_spell = 0;
  player.OnBattleLook([] {
    cost.Watch();
    if (heart_stop_script == 1) share_before_spell = cost.Share();
  });
  // The next step brings a battle: the party stands at full strength. The
  // cost is counted from here, not from the first command, which may come
  // after the enemies' first blows.
  const auto ready = [] {
    SetParty(j);
    for (int h = 0; h < HELPER_SLOTS; h++) helper_slots[h] = 0;
    switch (j.script) {
      case Script::kNone:
        break;
      case Script::kCrows:
        helper_slots[0] = HELPER_CROWS;
        helper_uses[0] = 500;
        break;
      case Script::kRescue:
        rescue_script = 1;
        break;
      case Script::kShadows:
        // The shadows' kinds stand in the lineup in the members' order.
        for (int i = 0; i < PARTY_SIZE; i++) {
          const Combatant& member = combatants[i];
          Combatant& shadow = enemy_templates[enemy_lineups[FIXED_LINEUP_BASE + j.lineup].enemy[i]];
          shadow.max_hp = member.hp;
          shadow.attack = member.attack;
          shadow.defence = member.defence;
          shadow.speed = member.speed;
          shadow.level = member.level + 2;
        }
        break;
      case Script::kDeathSpell:
        heart_stop_script = 1;
        break;
    }
    if (j.lineup >= 0) {
      for (int i = 0; i < 10; i++) {
        enemy_lineups[j.map * LINEUPS_PER_MAP + j.quarter * 10 + i] = enemy_lineups[FIXED_LINEUP_BASE + j.lineup];
      }
    }
    encounter_steps = 0;
    cost.Begin();
    last_ms = timeGetTime();
  };
  player.Choose(0).AwaitField().Then(ready);
  // Each victory's experience lines come before its fanfare, and the plan
  // after the roam runs once the fanfare is heard. A battle its script ends
  // is over once the field is back.
  for (int b = 0; b < job.battles; b++) {
    if (j.script == Script::kDeathSpell) {
      player.RoamUntilBattlesEnd(1).AwaitField();
    } else {
      player.RoamUntilVictories(1);
    }
    player.Then([ready] {
      const Combatant& m = combatants[FirstMember(j)];
      const int exp = EXP_PER_LEVEL - m.exp_to_next + EXP_PER_LEVEL * (m.level - j.level);
      const double share = j.script == Script::kDeathSpell ? share_before_spell : cost.Share();
      char line[96];
      std::snprintf(line, sizeof line, "%.6f %d %u\n", share, exp, timeGetTime() - last_ms);
      Append(j.out, line);
      ready();
    });
  }
  player.HoldKey(SCAN_ESC);
  player.SetTimeLimitMs(static_cast<uint32_t>(job.battles) * 10u * 60u * 1000u);
  player.Attach();
  WinMain();
  std::exit(player.Done() ? 0 : 3);
}

// What a job's file holds, and how its programs that ended early ended.
struct Tally {
  CostSpread cost;
  int wipes = 0, stalls = 0;
  long exp = 0, ms = 0;
  int won = 0;
  std::string why;    // why the job was given up short of its battles
  uint32_t seed = 0;  // the seed of the program it was given up in
};

int ReadLines(const std::string& path, Tally& t) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return 0;
  int n = 0;
  double share;
  int exp;
  unsigned ms;
  while (std::fscanf(f, "%lf %d %u", &share, &exp, &ms) == 3) {
    t.cost.Add(share);
    t.exp += exp;
    t.ms += ms;
    t.won++;
    n++;
  }
  std::fclose(f);
  return n;
}

bool Has(const std::vector<int>& v, int x) {
  for (int e : v) {
    if (e == x) return true;
  }
  return false;
}

std::string PartyName(int party) {
  static const char* kNames[PARTY_SIZE] = {"hero", "heroine", "thief", "mage"};
  if (party == kFour) return "four";
  std::string s;
  for (int i = 0; i < PARTY_SIZE; i++) {
    if (((party >> i) & 1) == 0) continue;
    if (!s.empty()) s += "+";
    s += kNames[i];
  }
  return s;
}

// A row of the table, with its jobs (one a seed).
struct Row {
  Plan plan;
  int level;
  std::vector<Job> jobs;
  int lineup = -1;
};

std::string Where(const Row& row) {
  char where[24];
  if (row.lineup >= 0) {
    std::snprintf(where, sizeof where, "lineup %d", row.lineup);
  } else {
    std::snprintf(where, sizeof where, "map %d q%d", row.plan.map, row.plan.quarter);
  }
  return where;
}

std::string RowName(const Row& row) { return Where(row) + " " + PartyName(row.plan.party); }

const StoryBattle* StoryBattleOf(int lineup) {
  for (const StoryBattle& b : kStoryBattles) {
    if (b.lineup == lineup) return &b;
  }
  return nullptr;
}

const char kUsage[] =
    "usage: battle_sweep [--maps=0,2,3,4,5] [--quarters=0,1,2,3] [--seeds=10] [--first-seed=1]\n"
    "                    [--battles=60] [--jobs=4] [--ends=low,high] [--story=2,3,...]\n"
    "                    [--player=bot|person] [--data=DIR] [--verbose]\n";

// Reads the options into o; false (with a message) on anything it does not know.
bool ReadOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    const char* eq = std::strchr(a, '=');
    const std::string name = eq != nullptr ? std::string(a, eq) : std::string(a);
    const char* v = eq != nullptr ? eq + 1 : nullptr;
    bool ok = true;
    if (name == "--verbose" && v == nullptr) {
      o.verbose = true;
    } else if (v == nullptr) {
      std::fprintf(stderr, "battle_sweep: unknown option %s\n", a);
      return false;
    } else if (name == "--maps") {
      ok = ParseList(v, &o.maps);
    } else if (name == "--quarters") {
      ok = ParseList(v, &o.quarters);
    } else if (name == "--seeds") {
      ok = ParseInt(v, &o.seeds) && o.seeds >= 1;
    } else if (name == "--first-seed") {
      ok = ParseInt(v, &o.first_seed) && o.first_seed >= 0;
    } else if (name == "--battles") {
      ok = ParseInt(v, &o.battles) && o.battles >= 1;
    } else if (name == "--jobs") {
      ok = ParseInt(v, &o.jobs) && o.jobs >= 1;
      o.jobs = std::min(4, o.jobs);
    } else if (name == "--story") {
      ok = ParseList(v, &o.story);
      for (int k : o.story) ok = ok && StoryBattleOf(k) != nullptr;
    } else if (name == "--data") {
      o.data = v;
      ok = std::filesystem::is_directory(o.data);
    } else if (name == "--player") {
      o.person = std::strcmp(v, "person") == 0;
      ok = o.person || std::strcmp(v, "bot") == 0;
    } else if (name == "--ends") {
      const std::string ends = v;
      o.low = ends == "low" || ends == "low,high" || ends == "high,low";
      o.high = ends == "high" || ends == "low,high" || ends == "high,low";
      ok = o.low || o.high;
    } else {
      std::fprintf(stderr, "battle_sweep: unknown option %s\n", a);
      return false;
    }
    if (!ok) {
      std::fprintf(stderr, "battle_sweep: bad value for %s: %s\n", name.c_str(), v);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("%s", kUsage);
      return 0;
    }
  }
  Options o;
  if (!ReadOptions(argc, argv, o)) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }

  std::error_code error;
  o.data = std::filesystem::absolute(o.data, error).string();
  char dir[] = "/tmp/battle-sweep-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    std::fprintf(stderr, "battle_sweep: cannot make its folder in /tmp (%s)\n", std::strerror(errno));
    return 1;
  }

  std::vector<Row> rows;
  for (const StoryBattle& b : kStoryBattles) {
    if (!Has(o.story, b.lineup)) continue;
    Row r{{0, 0, b.party, b.level, b.level}, b.level, {}, b.lineup};
    for (int s = 0; s < o.seeds; s++) {
      Job j{0, 0, b.party, b.level, b.lineup, b.script, o.person, static_cast<uint32_t>(o.first_seed + s), o.battles,
            ""};
      j.out = std::string(dir) + "/" + std::to_string(rows.size()) + "_" + std::to_string(s) + ".txt";
      r.jobs.push_back(j);
    }
    rows.push_back(r);
  }
  for (const Plan& p : kPlans) {
    if (!o.story.empty() || !Has(o.maps, p.map) || !Has(o.quarters, p.quarter)) continue;
    std::vector<int> levels;
    if (o.low) levels.push_back(p.low);
    if (o.high && (p.high != p.low || !o.low)) levels.push_back(p.high);
    for (int level : levels) {
      Row r{p, level, {}};
      for (int s = 0; s < o.seeds; s++) {
        Job j{p.map, p.quarter, p.party, level, -1, Script::kNone, o.person, static_cast<uint32_t>(o.first_seed + s),
              o.battles, ""};
        j.out = std::string(dir) + "/" + std::to_string(rows.size()) + "_" + std::to_string(s) + ".txt";
        r.jobs.push_back(j);
      }
      rows.push_back(r);
    }
  }

  // Every job runs until its battles are fought; a wipe-out or a stall
  // counts and the job starts again with the battles left and a new seed.
  struct Pending {
    size_t row, job;
    int restarts;
  };
  std::vector<Pending> queue;
  for (size_t r = 0; r < rows.size(); r++) {
    for (size_t k = 0; k < rows[r].jobs.size(); k++) queue.push_back({r, k, 0});
  }
  // The programs that ended early, a job each.
  std::vector<std::vector<Tally>> ends(rows.size());
  for (size_t r = 0; r < rows.size(); r++) ends[r].resize(rows[r].jobs.size());
  std::map<pid_t, Pending> running;
  // A job's program works in a folder of its own, made before it starts and
  // removed once it has ended.
  const auto work_folder = [&dir](const Pending& p) {
    return std::string(dir) + "/work-" + std::to_string(p.row) + "_" + std::to_string(p.job);
  };
  const auto seed_of = [&rows](const Pending& p) {
    return rows[p.row].jobs[p.job].seed + 1000003u * static_cast<uint32_t>(p.restarts);
  };
  size_t next = 0;
  std::fflush(stdout);
  while (next < queue.size() || !running.empty()) {
    while (next < queue.size() && static_cast<int>(running.size()) < o.jobs) {
      const Pending p = queue[next++];
      Job job = rows[p.row].jobs[p.job];
      Tally done;
      job.battles -= ReadLines(job.out, done) + ends[p.row][p.job].wipes;
      job.seed = seed_of(p);
      if (job.battles <= 0) continue;
      const std::string work = work_folder(p);
      std::string why;
      if (!MakeWorkFolder(work, o.data, &why)) {
        ends[p.row][p.job].why = why;
        ends[p.row][p.job].seed = job.seed;
        continue;
      }
      int fault = 0;
      const pid_t pid = StartChild(true, &fault);
      if (pid < 0) {
        RemoveWorkFolder(work);
        ends[p.row][p.job].why = std::string("no process for the job (") + std::strerror(fault) + ")";
        ends[p.row][p.job].seed = job.seed;
        continue;
      }
      if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
          dup2(null, 1);
          if (!o.verbose) dup2(null, 2);
        }
        if (chdir(work.c_str()) != 0) std::_Exit(7);
        RunJob(job);
      }
      running[pid] = p;
    }
    int status = 0;
    const pid_t pid = WaitChild(&status);
    if (pid < 0) break;
    const auto it = running.find(pid);
    if (it == running.end()) continue;
    const Pending p = it->second;
    running.erase(it);
    const std::string work = work_folder(p);
    std::string stopped;  // why the job could not begin, in its own words
    if (std::FILE* f = std::fopen((work + "/why.txt").c_str(), "r")) {
      char line[600];
      if (std::fgets(line, sizeof line, f) != nullptr) stopped = line;
      std::fclose(f);
    }
    RemoveWorkFolder(work);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0) continue;
    Tally& t = ends[p.row][p.job];
    const uint32_t seed = seed_of(p);
    t.seed = seed;
    if (code == 1) {
      t.wipes++;  // the game quits on a wipe-out
    } else if (code == 3) {
      t.stalls++;  // out of time
      std::fprintf(stderr, "%s lv%d seed %u: the battles stood still\n", RowName(rows[p.row]).c_str(),
                   rows[p.row].level, seed);
      if (t.stalls > 2) {
        t.why = "the battles stood still " + std::to_string(t.stalls) + " times, out of game time each";
        continue;
      }
    } else if (code == 2) {
      // The game's data loader, or the job's own reading of the data.
      t.why = !stopped.empty() ? stopped : "damaged data: the game ended with exit code 2";
      continue;
    } else {
      // A crash is no wipe-out: reported, and the job not run again.
      t.why = !stopped.empty() ? stopped : "crashed: " + HowItEnded(status);
      continue;
    }
    queue.push_back({p.row, p.job, p.restarts + 1});
  }

  std::printf("%-9s %-19s %3s %7s %6s %6s %6s %5s %7s %7s %9s\n", "quarter", "party", "lv", "battles", "mean",
              "p90", "worst", "wipes", "s/btl", "exp", "btl/lv");
  for (size_t r = 0; r < rows.size(); r++) {
    Tally all;
    for (size_t k = 0; k < rows[r].jobs.size(); k++) {
      ReadLines(rows[r].jobs[k].out, all);
      all.wipes += ends[r][k].wipes;
      all.stalls += ends[r][k].stalls;
    }
    // A wipe-out takes all the party had: a whole share, no experience.
    for (int w = 0; w < all.wipes; w++) all.cost.Add(1.0);
    const int n = all.cost.Count();
    const double exp = n > 0 ? static_cast<double>(all.exp) / n : 0.0;
    const double secs = all.won > 0 ? all.ms / 1000.0 / all.won : 0.0;
    bool given_up = false;
    for (const Tally& t : ends[r]) given_up |= !t.why.empty();
    std::printf("%-9s %-19s %3d %7d %5.1f%% %5.1f%% %5.1f%% %5d %7.1f %7.1f %9.1f%s%s\n", Where(rows[r]).c_str(),
                PartyName(rows[r].plan.party).c_str(), rows[r].level, n, 100.0 * all.cost.Mean(),
                100.0 * all.cost.Percentile(90), 100.0 * all.cost.Worst(), all.wipes, secs, exp,
                exp > 0 ? EXP_PER_LEVEL / exp : 0.0, all.stalls > 0 ? "  (stalled)" : "",
                given_up ? "  (short of its battles)" : "");
  }
  std::fflush(stdout);
  // Each job given up short of its battles, one line each, after the table.
  bool short_of_battles = false;
  for (size_t r = 0; r < rows.size(); r++) {
    for (size_t k = 0; k < rows[r].jobs.size(); k++) {
      const Tally& t = ends[r][k];
      if (t.why.empty()) continue;
      std::fprintf(stderr, "battle_sweep: %s lv%d seed %u: %s\n", RowName(rows[r]).c_str(), rows[r].level,
                   t.seed, t.why.c_str());
      short_of_battles = true;
    }
  }
  RemoveWorkFolder(dir);
  return short_of_battles ? 1 : 0;
}
