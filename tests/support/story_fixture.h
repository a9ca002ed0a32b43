// Story scenes on the headless kit: the real world loaded from the built data
// as a new game, every picture and sound, and a reader that plays each scene
// as a person would: it presses button 1 at every waiting message, noting
// the colour of the line, and answers menus from a list. Esc is held all the
// while, so fades and story battles return at once whatever the battle does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "tests/support/game_fixture.h"

// The reader notes each line by its colour, one letter per speaker: H hero,
// E heroine, T thief, M mage, W white, V villain grey, P prince, S sorceress
// or spirit, I imperial grey, O officer, B bully leader, R retainer, K king,
// C cry; ? for a colour of no speaker.

// A cell as a scene leaves it: its type and, for persons, sprite and facing.
struct CellState {
  int map, x, y;
  int type;
  int a = 0, b = 0;
  int was = CELL_NONE;  // the type before the scene; not compared
  bool operator==(const CellState& o) const;
};
std::string Describe(const CellState& c);

// A member as a scene leaves it; hp kFullHp means hp = max_hp.
constexpr int kFullHp = -1;
struct MemberEnd {
  int active, level, hp, exp;
};
// Where and how a scene leaves the party.
struct SceneEnd {
  int map, x, y, facing, in_town, coins;
  MemberEnd members[PARTY_SIZE];
};
// The var index of an event slot's done.
constexpr int DoneVar(int slot) { return EVENT_SLOT_VAR + 4 * slot; }

// Its helpers are public so that tables of cases can set up their scenes.
class StoryTest : public GameTest {
 public:
  void SetUp() override;

  // A new game as the prologue leaves it (the hero alone, level 1), with the
  // world rebuilt from the data files; the reader's notes are cleared.
  void FreshGame();
  // Member at a level, with the stats of that level and full hp.
  void Member(int member, int level);
  // The party after the heroine joined; with the thief from the east road on.
  void HeroAndHeroine() {
    Member(MEMBER_HEROINE, 1);
    combatants[MEMBER_HEROINE].exp_to_next = 200;
  }
  void WithThief() {
    HeroAndHeroine();
    Member(MEMBER_THIEF, 4);
    combatants[MEMBER_THIEF].exp_to_next = 300;
  }
  void PlaceParty(int map, int x, int y, int dir);
  // Starts a theme as the field or a town would have.
  void PlayTheme(int theme);

  // Runs a scene with the reader. `choices` answer its menus in order; the
  // probe (if any) runs at every message the reader sees, given its index.
  void Read(const std::function<void()>& scene, std::vector<int> choices = {});
  // Runs a scene with the window closing: everything runs through at once.
  void ReadClosed(const std::function<void()>& scene);
  std::function<void(int line)> probe_;
  std::function<void(int menu)> menu_probe_;

  // Talks to the story person ahead of the party.
  void TalkAhead();
  // Steps from the party's cell in dir as the step frame does (and walks on
  // while a scene pushes the party).
  void StepInto(int dir);

  // Every cell whose type changed, or whose sprite or facing changed while it
  // shows a person, since the scene began (Read and ReadClosed take the
  // snapshot).
  std::vector<CellState> ChangedCells() const;
  // Themes of music[] that are playing now: one letter each in theme order,
  // f field, a field alone, t town. The battle theme is the battle's own: a
  // story battle left early by Esc keeps it playing.
  std::string ThemesPlaying() const;
  // The sound effects the story played since the scene began, as "06 12";
  // the encounter sting of a battle's set-up is the battle's own.
  std::string EffectsPlayed() const;

  void ExpectEnd(const SceneEnd& end) const;
  void ExpectVars(const std::vector<std::pair<int, int>>& index_and_value) const;
  // The changed cells are exactly these, in any order, and every actor a
  // scene left stands on a cell that held nothing before it.
  void ExpectCells(const std::vector<CellState>& expected) const;

  std::string colours_;   // one letter per line read
  std::string problems_;  // what the reader could not do
  int menus_seen_ = 0;
  uint32_t ms_taken_ = 0;  // virtual time the scene took

 private:
  void Snapshot();
  size_t sound_log_start_ = 0;
};

// The members as the first journey's scenes leave them.
constexpr MemberEnd kHero{1, 1, 52, 200};
constexpr MemberEnd kHeroine{1, 1, kFullHp, 200};
constexpr MemberEnd kThief{1, 4, kFullHp, 300};
constexpr MemberEnd kAbsent{0, 1, 0, 200};

