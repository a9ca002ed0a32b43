// Step events 17 and 18: the entrance of the tower of memory, which lets the
// party in only while it is sent for the stone, and the top, where the
// party's own shadows take its present strength and fight it.
#include "battle/battle.h"
#include "core/fades.h"
#include "core/state.h"
#include "events/story2.h"
#include "events/story_blocks.h"

namespace {

using enum Speaker;

// Where the four shadows stand around the top's cell.
constexpr struct {
  int32_t dx, dy;
} kShadowCells[PARTY_SIZE] = {{-1, -2}, {1, -2}, {-3, -3}, {3, -3}};

}  // namespace

void RunStepEvent17() {
  if (stone_quest < 1) {
    Say(kHero, "扉が、かたく閉ざされている。\nびくともしない。");
    PushParty(DIR_DOWN);
  } else if (stone_quest == 1) {
    Say({
        {kHeroine, "ここが、記憶の塔……。"},
        {kHero, "エルドウィンの村長の使いだ！\n扉を開けてくれ！"},
        {kHeroine, "見て、扉が……！"},
        {kHero, "開いた……。行こう。"},
        {kThief, "影だか何だか知らねえが、\nさっさと片づけようぜ。"},
    });
    stone_quest = 2;
    RemoveFinishedEvents();
  } else if (stone_quest == 3 || stone_quest == 4) {
    Say(kHero, "記憶の石は、もう手に入れた。\nこの塔に、用はない。");
    PushParty(DIR_DOWN);
  }
}

void RunStepEvent18() {
  Say({
      {kHero, "あれは……俺たち？"},
      {kThief, "おれたちの、影か！"},
      {kWhite, "ヨクキタナ……。\nオマエタチノ力ハ、スベテ写シタ。"},
      {kWhite, "サア、自分ニ勝テルカ？"},
  });
  SetUpBattle(10);
  // Each shadow takes its member's present strength, whether the member is
  // in the party or not, and stands two levels above it.
  for (int32_t i = 0; i < PARTY_SIZE; i++) {
    const Combatant& member = combatants[i];
    Combatant& shadow = combatants[FIRST_ENEMY_SLOT + i];
    shadow.hp = member.hp;
    shadow.attack = member.attack;
    shadow.defence = member.defence;
    shadow.speed = member.speed;
    shadow.level = member.level + 2;
  }
  for (const auto& cell : kShadowCells) RemoveActor(map_id, pos_x + cell.dx, pos_y + cell.dy);
  RemoveFinishedEvents();
  RunBattle(0);
  stone_quest = 3;
  Say({
      {kWhite, "（影が消えたあとに、\n青く光る石が残されていた……）"},
      {kHero, "これが、記憶の石……。\nエルドウィンの村長のところへ、\nもどろう。"},
  });
  FadeField(FADE_OUT_BLACK);
  pos_x = 226;
  pos_y = 62;
  FadeField(FADE_IN_BLACK);
}
