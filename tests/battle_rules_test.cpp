// The shared battle rules: the gauge, normal damage on the runtime's
// generator, poison, full-width amounts, the command menu, experience,
// level-ups and coins.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "battle/battle_end.h"
#include "battle/battle_loop.h"
#include "battle/battle_rules.h"
#include "battle/battle_state.h"
#include "core/sjis.h"
#include "core/state.h"
#include "core/texts.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"

namespace {

// Each case traces the gain as the speed, cut to its whole part after a 0.9 scale when weakened,
// times 1 plus draw/100, with the draw running 0..20: 10 × 1.2 = 12, and 2 weakened gives
// trunc(1.8) = 1.
TEST(BattleRules, GaugeGainsSpeedTimesOneToOnePointTwo) {
  const struct {
    int speed;
    bool weakened;
    int draw;
    int gain;
  } cases[] = {
      {100, false, 15, 114},  // 1.15 in doubles lies just under 1.15
      {100, false, 0, 100}, {100, false, 20, 120}, {10, false, 20, 12},
      {99, true, 10, 97},    // trunc(99 x 0.9) = 89, x 1.1 = 97.9
      {2, true, 0, 1},       // the slowest speed the data allows still moves
      {1, true, 20, 0},      // trunc(0.9) = 0: such a combatant never acts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GaugeGain(c.speed, c.weakened, c.draw), c.gain) << c.speed << " " << c.weakened << " " << c.draw;
  }
}

// An active combatant with 100 hit points and only attack and defence set; every other field is
// value-initialised to zero, so it carries no statuses.
Combatant Fighter(int attack, int defence) {
  Combatant c{};
  c.active = 1;
  c.hp = 100;
  c.attack = attack;
  c.defence = defence;
  return c;
}

// The expected numbers fit attack minus defence: 100 − 40 = 60; a weakened attacker's 99 falls to
// 89, so 89 − 40 = 49; a weakened target's 40 falls to 36, giving 64; a defence above the attack
// gives 0 rather than a negative amount.
TEST(BattleRules, NormalDamageFollowsTheRuntimesGenerator) {
  // From a fresh generator the first draws are 41 and 18467: no spread to
  // speak of and no extra point.
  const struct {
    const char* what;
    int attack, defence;
    bool attacker_weak, target_weak, guard;
    int damage;
  } cases[] = {
      {"plain", 100, 40, false, false, false, 60},
      {"guarded", 100, 40, false, false, true, 20},
      {"weakened attacker", 99, 40, true, false, false, 49},
      {"weakened target", 100, 40, false, true, false, 64},
      {"defence above attack", 10, 50, false, false, false, 0},
  };
  for (const auto& c : cases) {
    // NormalDamage consumes draws, so the generator is reset for each case; otherwise later cases
    // would take later draws and a spread their expectation does not allow for.
    ResetGameRandom();
    Combatant a = Fighter(c.attack, 0), t = Fighter(0, c.defence);
    a.status[STATUS_WEAKENED] = c.attacker_weak ? 3 : 0;
    t.status[STATUS_WEAKENED] = c.target_weak ? 1 : 0;
    t.status[STATUS_GUARD] = c.guard ? 1 : 0;
    EXPECT_EQ(NormalDamage(a, t), c.damage) << c.what;
  }
  // Two draws a blow: the next blows take the spread 6334 and then 19169
  // with the extra point of 15724.
  ResetGameRandom();
  const Combatant a = Fighter(100, 0), t = Fighter(0, 40);
  // The same attacker and target struck three times in a row, so only the advancing draws change
  // the result: 60, then 62, then 69.
  EXPECT_EQ(NormalDamage(a, t), 60);
  EXPECT_EQ(NormalDamage(a, t), 62);
  EXPECT_EQ(NormalDamage(a, t), 69);
}

// The cases fit a loss of a tenth of max hp capped at 20, plus the draw, never taking hp below 1:
// 400/10 = 40 caps to 20, plus 2 is 22, leaving 78; with 10 hp only 9 can go, and at 1 hp nothing
// is shown.
TEST(BattleRules, PoisonTakesATenthUpToTwentyButNeverTheLastPoint) {
  const struct {
    int max_hp, hp, draw, left, shown;
  } cases[] = {
      {250, 10, 0, 1, 9}, {250, 10, 2, 1, 9}, {250, 1, 1, 1, 0},
      {100, 50, 1, 39, 11}, {400, 100, 2, 78, 22}, {9, 5, 0, 5, 0},
  };
  for (const auto& c : cases) {
    // The returned hp is what is left, and shown is the amount actually lost, which is smaller
    // than the raw loss when the last point is kept.
    const PoisonLoss loss = LosePoison(c.max_hp, c.hp, c.draw);
    EXPECT_EQ(loss.hp, c.left) << c.max_hp << "/" << c.hp;
    EXPECT_EQ(loss.shown, c.shown) << c.max_hp << "/" << c.hp;
  }
}

// Texts are prepared once for the whole suite rather than before each test; CommandMenuTest
// inherits this.
class BattleTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareTexts(); }
};

// Only the last three digits are kept (1234 shows as 234), leading zeros drop while inner ones
// stay (105), and any negative amount, INT_MIN included, shows as a single full-width zero.
TEST_F(BattleTexts, AmountsSplitIntoFullWidthDigitsAndNeverLeaveTheTable) {
  const struct {
    int n;
    const char *hundreds, *tens, *units;
  } cases[] = {
      {0, "", "", "０"},       {7, "", "", "７"},          {40, "", "４", "０"},
      {105, "１", "０", "５"}, {999, "９", "９", "９"},    {1234, "２", "３", "４"},
      {3333, "３", "３", "３"}, {-5, "", "", "０"},        {INT_MIN, "", "", "０"},
  };
  for (const auto& c : cases) {
    const FullWidthNumber n = SplitFullWidthNumber(c.n);
    // When a case expects no digit, the comparison is made against a plain empty string, so Sjis
    // is only called on a real digit.
    EXPECT_STREQ(n.hundreds, c.hundreds[0] ? Sjis(c.hundreds) : "") << c.n;
    EXPECT_STREQ(n.tens, c.tens[0] ? Sjis(c.tens) : "") << c.n;
    EXPECT_STREQ(n.units, Sjis(c.units)) << c.n;
  }
}

TEST_F(BattleTexts, BattleLinesStayInsideTheirBufferAndWholeLetters) {
  // 16 bytes hold seven two-byte letters plus the terminator; the eighth letter would need 17, so
  // it is dropped whole. With the leading x, 1 + 14 + 1 fills the buffer exactly, and the returned
  // length excludes the terminator.
  char line[16];
  // Seven full-width letters need 14 bytes; the eighth does not fit and goes whole.
  EXPECT_EQ(FormatLine(line, sizeof line, "%s", Sjis("あいうえおかきく")), 14u);
  EXPECT_STREQ(line, Sjis("あいうえおかき"));
  EXPECT_EQ(FormatLine(line, sizeof line, "x%s", Sjis("あいうえおかきく")), 15u);
  EXPECT_STREQ(line, (std::string("x") + Sjis("あいうえおかき")).c_str());
}

// Three digits is the longest amount SplitFullWidthNumber yields, so 999 is the worst case for
// every name; the line must fit one row even though its buffer holds MESSAGE_TEXT_BYTES.
TEST_F(BattleTexts, EnemyNamesFitADamageLineOnOneRow) {
  for (int k = 0; k < ENEMY_KINDS; k++) {
    const FullWidthNumber n = SplitFullWidthNumber(999);
    char line[MESSAGE_TEXT_BYTES];
    const size_t length = FormatLine(line, sizeof line, Sjis("%sに%s%s%sポイントのダメージ！"), enemy_names[k],
                                     n.hundreds, n.tens, n.units);
    EXPECT_LE(length, static_cast<size_t>(MESSAGE_ROW_BYTES)) << "enemy " << k;
  }
}

class CommandMenuTest : public BattleTexts {
 protected:
  void SetUp() override { ResetGameState(); }
};

// The cases show magic needs at least 3 mp and no silence, the special move a charge of at least
// 20, and the fourth entry reads guard while anyone else can act but flee when nobody can; attack
// and the fourth entry stay on in every case.
TEST_F(CommandMenuTest, EntriesFollowMagicChargeAndTheOthersWhoCanAct) {
  const struct {
    const char* what;
    int mp, silence, charge, able_others;
    int magic_on, special_on;
    const char* fourth;
  } cases[] = {
      {"mp 2", 2, 0, 0, 1, 0, 0, "防御"},
      {"mp 3", 3, 0, 0, 1, 1, 0, "防御"},
      {"silenced", 40, 1, 0, 1, 0, 0, "防御"},
      {"charge 19", 0, 0, 19, 1, 0, 0, "防御"},
      {"charge 20", 0, 0, 20, 1, 0, 1, "防御"},
      {"nobody else can act", 0, 0, 0, 0, 0, 0, "逃走"},
  };
  for (const auto& c : cases) {
    Combatant& m = combatants[MEMBER_HEROINE];
    m.mp = c.mp;
    m.status[STATUS_SILENCE] = c.silence;
    m.charge = c.charge;
    const CommandMenu menu = MakeCommandMenu(MEMBER_HEROINE, c.able_others);
    EXPECT_EQ(menu.on[COMMAND_ATTACK], 1) << c.what;
    EXPECT_EQ(menu.on[COMMAND_MAGIC], c.magic_on) << c.what;
    EXPECT_EQ(menu.on[COMMAND_SPECIAL], c.special_on) << c.what;
    EXPECT_EQ(menu.on[COMMAND_GUARD_OR_FLEE], 1) << c.what;
    EXPECT_STREQ(menu.text[COMMAND_ATTACK], Sjis("通常攻撃"));
    EXPECT_STREQ(menu.text[COMMAND_SPECIAL], special_move_names[MEMBER_HEROINE]);
    EXPECT_STREQ(menu.text[COMMAND_GUARD_OR_FLEE], Sjis(c.fourth)) << c.what;
  }
}

// The count takes only others who are active, have hp above zero and are not guarding; a battle
// that is not a random encounter reports one with nobody else, so the flee entry never appears
// there.
TEST_F(CommandMenuTest, OnlyTheLastMemberWhoCanActInARandomBattleMayFlee) {
  const struct {
    const char* what;
    int other_active, other_hp, other_guard, random_encounter, able;
  } cases[] = {
      {"alone", 0, 0, 0, 1, 0},
      {"another standing", 1, 30, 0, 1, 1},
      {"another guarding", 1, 30, 1, 1, 0},
      {"another fallen", 1, 0, 0, 1, 0},
      {"a story battle", 0, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    // Only slots 0 and 2 are rewritten in each case; the rest keep what ResetGameState left.
    combatants[0] = {};
    combatants[0].active = 1;
    combatants[0].hp = 10;
    Combatant& other = combatants[2];
    other = {};
    other.active = c.other_active;
    other.hp = c.other_hp;
    other.status[STATUS_GUARD] = c.other_guard;
    EXPECT_EQ(CountAbleOthers(0, c.random_encounter), c.able) << c.what;
  }
}

// The active flag alone decides which slots count: fallen enemies with negative hp still add to
// the sum, while an inactive slot at level 50 adds nothing. A sum of nothing still yields one
// point, and a member at level 30 gets 0.
TEST(BattleEnd, ExperienceComesFromTheEnemiesLevelsAboveTheMember) {
  const struct {
    int member_level;
    std::initializer_list<int> enemy_levels;
    int exp;
  } cases[] = {
      {5, {6, 4, 3}, 11},  // 7 + 3 + 1
      {10, {6, 7}, 1},     // nothing above 0: one point all the same
      {1, {6}, 15},
      {29, {1}, 1},
      {30, {40, 40}, 0},   // the last level learns nothing
  };
  for (const auto& c : cases) {
    ResetGameState();
    int s = FIRST_ENEMY_SLOT;
    for (int level : c.enemy_levels) {
      combatants[s].active = 1;
      combatants[s].level = level;
      combatants[s].hp = -3;  // fallen enemies count too
      s++;
    }
    combatants[s].level = 50;  // a slot not in use counts for nothing
    EXPECT_EQ(BattleExperience(c.member_level), c.exp) << c.member_level;
  }
}

// The cases show the experience subtracted from exp_to_next, with a rise once the result falls
// below 1: 5 − 11 = −6 rises, and RiseOneLevel then adds 300 to give 294. At level 30 nothing
// rises, however low the remainder.
TEST(BattleEnd, ALevelComesWhenTheExperienceLeftFallsBelowOne) {
  const struct {
    int level, exp_to_next, exp;
    bool rises;
    int level_after, exp_to_next_after;
  } cases[] = {
      {3, 5, 11, true, 4, 294}, {3, 11, 11, true, 4, 300}, {3, 12, 11, false, 3, 1},
      {29, -400, 1, true, 30, -101},  // one level a victory; the rest waits
      {30, -5, 0, false, 30, -5},
  };
  for (const auto& c : cases) {
    Combatant m{};
    m.level = c.level;
    m.exp_to_next = c.exp_to_next;
    const bool rises = CountExperience(m, c.exp);
    EXPECT_EQ(rises, c.rises) << c.exp_to_next << " - " << c.exp;
    // One call rises one level only: −401 + 300 leaves −101 still below 1, which waits for a later
    // victory.
    if (rises) RiseOneLevel(m);
    EXPECT_EQ(m.level, c.level_after);
    EXPECT_EQ(m.exp_to_next, c.exp_to_next_after);
  }
}

// A fixed seed makes the 400 draws repeatable, and comparing whole sets checks both that no coin
// count falls outside the range and that every value in it appears.
TEST(BattleEnd, CoinsAreSixToNineWithTheThiefElseFourToSix) {
  KitUseHeadless(true);
  ASSERT_EQ(StartKit(), 0);
  HeadlessSeedRandom(12345);
  for (const int thief : {1, 0}) {
    ResetGameState();
    // Only the thief slot's active flag changes between the two passes, so it alone selects the
    // range.
    combatants[MEMBER_THIEF].active = thief;
    std::set<int> seen;
    for (int i = 0; i < 400; i++) seen.insert(VictoryCoins());
    const std::set<int> expected = thief ? std::set<int>{6, 7, 8, 9} : std::set<int>{4, 5, 6};
    EXPECT_EQ(seen, expected) << "thief " << thief;
  }
  ShutDownKit();
}

}  // namespace
