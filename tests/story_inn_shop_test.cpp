// The inn and the helper shop: coins below, at and above the price, the inn's
// first night, full helper slots, and the prices as the shop shows them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/state.h"
#include "kit/kit.h"
#include "tests/support/story_fixture.h"

namespace {

class InnShopTest : public StoryTest {};

// One inn visit: the coins and inn_stayed before it, the menu answer (0 yes, 1 no), and what
// should follow. With 10 coins on the first night, the price takes all ten, inn_stayed becomes 1
// and four extra lines are read.
struct InnCase {
  const char* name;
  int coins, stayed, answer;
  const char* colours;
  int coins_after, stayed_after;
  bool refreshed;
};

// The rows bracket the price of 10: with 9 coins the stay is refused and the 9 are kept, 10 coins
// leave 0, and 11 leave 1.
const InnCase kInn[] = {
    {"no thanks", 50, 0, 1, "", 50, 0, false},
    {"yes with 9 coins", 9, 0, 0, "W", 9, 0, false},
    {"yes with 10 coins, the first night", 10, 0, 0, "W" "EHEW", 0, 1, true},
    {"yes with 11 coins, stayed before", 11, 1, 0, "W", 1, 1, true},
};

TEST_F(InnShopTest, TheInnRefreshesThePartyForTenCoins) {
  for (const InnCase& c : kInn) {
    SCOPED_TRACE(c.name);
    FreshGame();
    Member(MEMBER_HERO, 3);
    Combatant& hero = combatants[MEMBER_HERO];
    // The hero starts at 10 hp with charge 3, so a refresh shows as hp back to max_hp and charge
    // 0.
    hero.hp = 10;
    hero.charge = 3;
    Combatant& heroine = combatants[MEMBER_HEROINE];  // absent, and refreshed all the same
    heroine.active = 0;
    heroine.max_hp = 40;
    heroine.hp = 5;
    heroine.charge = 30;
    // The mage at 2 of 38 mp checks that mp is refilled as well.
    Combatant& mage = combatants[MEMBER_MAGE];
    mage.max_mp = 38;
    mage.mp = 2;
    coins = c.coins;
    inn_stayed = c.stayed;
    PlaceParty(INTERIOR_MAP, 24, 28, DIR_UP);
    Read([this] { TalkAhead(); }, {c.answer});
    EXPECT_EQ(problems_, "");
    // The yes/no menu is shown exactly once in every row, including the row with too few coins.
    EXPECT_EQ(menus_seen_, 1);
    EXPECT_EQ(colours_, c.colours);
    EXPECT_EQ(coins, c.coins_after);
    EXPECT_EQ(inn_stayed, c.stayed_after);
    const std::array<int, 5> got{hero.hp, hero.charge, heroine.hp, heroine.charge, mage.mp};
    // A refresh gives the hero max_hp and charge 0, the heroine hp 40 with her charge of 30 down
    // to 25, and the mage mp 38. Without a refresh, every value stays as set above.
    const std::array<int, 5> want = c.refreshed ? std::array<int, 5>{hero.max_hp, 0, 40, 25, 38}
                                                : std::array<int, 5>{10, 3, 5, 30, 2};
    EXPECT_EQ(got, want);
    ExpectCells({});
    if (c.answer == 1) {
      EXPECT_GE(ms_taken_, 500u) << "the refusal waits before the field takes over";
    }
  }
}

// One shop visit: the two helpers offered, the coins, the four helper slots with their uses, and
// the menu choice (0 or 1 buys that offer, 2 buys nothing). Slots hold helper numbers, so offer 8
// is stored as 9, and a bought slot gets 5 uses. Buying that helper with 20 coins leaves 15.
struct ShopCase {
  const char* name;
  int offer0, offer1;  // helper numbers - 1
  int coins;
  std::array<int, 4> slots, uses;
  int choice;
  const char* colours;
  int coins_after;
  std::array<int, 4> slots_after, uses_after;
};

// Prices: helper 1 (index 0) 15, helper 9 (index 8) 5, helper 3 (index 2) 85,
// helper 10 (index 9) 0.
const ShopCase kShop[] = {
    {"the first helper for exactly its price", 0, 8, 15, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, "W", 0,
     {1, 0, 0, 0}, {5, 0, 0, 0}},
    {"one coin short", 0, 8, 14, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, "W", 14, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"the second helper with coins to spare", 0, 8, 20, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, "W", 15,
     {9, 0, 0, 0}, {5, 0, 0, 0}},
    {"the first empty slot, whose spent uses are renewed", 0, 8, 100, {3, 0, 4, 0}, {2, 0, 1, 0}, 0, "W", 85,
     {3, 1, 4, 0}, {2, 5, 1, 0}},
    {"slots 0 to 2 full: refused though slot 3 is empty", 0, 8, 100, {1, 2, 3, 0}, {5, 5, 5, 0}, 1, "W", 100,
     {1, 2, 3, 0}, {5, 5, 5, 0}},
    {"a helper priced 0 is given for nothing", 2, 9, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, "W", 0,
     {10, 0, 0, 0}, {5, 0, 0, 0}},
    {"buy nothing", 2, 9, 90, {0, 0, 0, 0}, {0, 0, 0, 0}, 2, "", 90, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

TEST_F(InnShopTest, TheShopSellsOneOfTheTwoHelpersADoorOffers) {
  for (const ShopCase& c : kShop) {
    SCOPED_TRACE(c.name);
    FreshGame();
    shop_helpers[0] = c.offer0;
    shop_helpers[1] = c.offer1;
    coins = c.coins;
    for (int j = 0; j < 4; j++) {
      helper_slots[j] = c.slots[j];
      helper_uses[j] = c.uses[j];
    }
    PlaceParty(INTERIOR_MAP, 12, 31, DIR_UP);
    Read([this] { TalkAhead(); }, {c.choice});
    EXPECT_EQ(problems_, "");
    EXPECT_EQ(colours_, c.colours);
    EXPECT_EQ(coins, c.coins_after);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ((std::array<int, 4>{helper_slots[0], helper_slots[1], helper_slots[2], helper_slots[3]}), c.slots_after);
    EXPECT_EQ((std::array<int, 4>{helper_uses[0], helper_uses[1], helper_uses[2], helper_uses[3]}), c.uses_after);
    if (c.choice == 2) {
      EXPECT_GE(ms_taken_, 500u);
    }
  }
}

// The prices stand in full-width digits from x 200 on the rows of the two
// names: "１５" and "５", then "８５" and "０".
TEST_F(InnShopTest, PricesStandBesideTheNames) {
  // Each pair of offers comes with the digit count of each price. For offers 11 and 4, both prices
  // have two digits.
  const struct {
    int offer0, offer1;
    int digits0, digits1;
  } kOffers[] = {{0, 8, 2, 1}, {2, 9, 2, 1}, {11, 4, 2, 2}};
  for (const auto& o : kOffers) {
    FreshGame();
    shop_helpers[0] = o.offer0;
    shop_helpers[1] = o.offer1;
    PlaceParty(INTERIOR_MAP, 12, 31, DIR_UP);
    std::vector<int> digits;
    menu_probe_ = [&](int) {
      for (int row = 0; row < 2; row++) {
        const int y = 385 + 25 * row;
        int n = 0;
        // Four 20-pixel cells are checked from x 200 on. n ends as one past the rightmost cell
        // with any white in it, so "１５" gives 2.
        for (int k = 0; k < 4; k++) {
          const int lit = CountPixels(SCREEN_FRONT, 200 + 20 * k, y, 220 + 20 * k, y + 20, Rgb565(255, 255, 255));
          if (lit > 0) n = k + 1;
        }
        const int left_of_prices = CountPixels(SCREEN_FRONT, 180, y, 200, y + 20, Rgb565(255, 255, 255));
        EXPECT_EQ(left_of_prices, 0) << "row " << row;
        digits.push_back(n);
      }
    };
    // Choice 2 buys nothing. Each probe call adds two entries to digits, so the comparison below
    // also requires that the menu is probed exactly once.
    Read([this] { TalkAhead(); }, {2});
    EXPECT_EQ(digits, (std::vector<int>{o.digits0, o.digits1}));
  }
}

}  // namespace
