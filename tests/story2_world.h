// Test support for the story's middle scenes: the real world as the data
// files give it (maps, cells, tables), over the headless kit with every
// picture, sound and text loaded, and helpers to set up and read the party.
#pragma once

#include <set>

#include "core/state.h"
#include "tests/support/field_fixture.h"

namespace story2 {

constexpr int kFull = -1;  // a member's hp: as high as its max_hp

struct MemberState {
  int active, level, hp, exp;
};

// The real world, loaded once and copied back before every test. The scenes
// run with keep_music set, so their battles leave the themes alone and the
// themes that play afterwards are the scene's own doing.
class StoryWorldTest : public FieldTest {
 public:
  static void SetUpTestSuite();
  // Every wait, walk, fade and battle returns at once; messages are skipped.
  static void CloseWindow();
  static void SetMember(int slot, const MemberState& m);
  static void StartThemes(const std::set<int>& themes);
  // The entries of music that loop now, by the sound log since the start.
  static std::set<int> PlayingThemes();

 protected:
  void SetUp() override;
};

// vars index of an event slot's done word.
constexpr int Done(int slot) { return EVENT_SLOT_VAR + 4 * slot; }

}  // namespace story2
