// Step 22, first half: in the last corridor the hero, his heart stopped by
// the sorceress's death spell, meets the elder prince's spirit, who sends
// him back with the light film; he wakes in the throne room among his
// friends, the sorceress rises unbound, and the whole party fights her.
#include "battle/battle.h"
#include "core/fades.h"
#include "core/field_view.h"
#include "core/state.h"
#include "events/story3.h"
#include "events/story_blocks.h"

namespace {

using enum Speaker;

constexpr int32_t SPRITE_HEROINE = 1;
constexpr int32_t SPRITE_THIEF = 2;
constexpr int32_t SPRITE_MAGE = 3;

constexpr int32_t LINEUP_FINAL_BOSS = 18;
constexpr int32_t GIFTED_MP = 12;  // three casts of the light film

// The sealed keep's throne room on the heartland map.
constexpr int32_t KEEP_MAP = 5;
constexpr int32_t THRONE_X = 98, THRONE_Y = 109;      // the party's cell
constexpr int32_t FIGURE_X = 98, FIGURE_Y = 106;      // the sorceress's figure
constexpr int32_t HEROINE_X = 97, HEROINE_Y = 109;    // at the hero's left
constexpr int32_t THIEF_X = 99, MAGE_X = 97, FRIENDS_Y = 104;

void FieldPause(int32_t ms) {
  DrawField();
  PresentFrame();
  WaitMilliseconds(ms);
}

void LookAround(int32_t first, int32_t second) {
  facing = first;
  FieldPause(200);
  facing = second;
  FieldPause(200);
}

}  // namespace

void PlayRevival() {
  Say({
      {kHero, "ここは……どこだ？\n俺は、魔女帝の魔法を受けて……。"},
      {kPrince, "アルト。"},
      {kHero, "ユリウス……！？\nじゃあ、ここは……。"},
      {kPrince, "生と死のはざまだ。\nだが、きみがここへ来るのは、\nまだ早い。"},
      {kHero, "でも、俺の心臓は止まったんだ。\nもう、セリアのところへは……。"},
      {kPrince, "わたしの最後の力を、きみにたくそう。\n魔女帝の呪文をはね返す、光の膜だ。\n……セリアを、たのむ。"},
  });
  Combatant& hero = combatants[MEMBER_HERO];
  hero.mp = GIFTED_MP;
  hero.max_mp = GIFTED_MP;

  map_id = KEEP_MAP;
  pos_x = THRONE_X;
  pos_y = THRONE_Y;
  RemoveActor(KEEP_MAP, FIGURE_X, FIGURE_Y);
  PlaceActor(KEEP_MAP, HEROINE_X, HEROINE_Y, SPRITE_HEROINE, DIR_RIGHT);
  RemoveFinishedEvents();
  Say({
      {kHero, "……う……。\nここは、天守の……。"},
      {kHeroine, "アルト！　よかった……！\n心臓が止まって、もう、\nだめかと思った……！"},
  });
  facing = DIR_LEFT;
  Say({
      {kHero, "セリア……。ユリウスに、会ったよ。\nあいつが、俺をこっちへ\nもどしてくれたんだ。"},
      {kThief, "おーい、アルト！　セリア！\n無事か！"},
  });
  facing = DIR_UP;

  Actor thief{SPRITE_THIEF, 1, -7};
  Walk(thief, DIR_DOWN, 2);
  PlaceActor(KEEP_MAP, THIEF_X, FRIENDS_Y, SPRITE_THIEF, DIR_DOWN);
  RemoveFinishedEvents();
  Actor mage{SPRITE_MAGE, -1, -7};
  Walk(mage, DIR_DOWN, 2);
  PlaceActor(KEEP_MAP, MAGE_X, FRIENDS_Y, SPRITE_MAGE, DIR_DOWN);
  RemoveFinishedEvents();

  Say(kMage, "天守の封印は破れた。\nガイウスも、もうおらぬ。\n……して、魔女帝は？");
  LookAround(DIR_LEFT, DIR_RIGHT);
  Say(kHero, "消えた……？\nさっきまで、そこに……。");
  LookAround(DIR_DOWN, DIR_UP);
  Say(kSpirit, "……まだよ。まだ、終わらせはしない。\nこの世界は、わたしのもの……！\nみな、ひとり残らず消えるがいい！");
  story3::ShowAgain(KEEP_MAP, FIGURE_X, FIGURE_Y);
  TurnActor(KEEP_MAP, HEROINE_X, HEROINE_Y, DIR_UP);
  Flash();
  RemoveFinishedEvents();
  WaitMilliseconds(1000);
}

void PlayFinalBattle() {
  for (int32_t m : {MEMBER_HEROINE, MEMBER_THIEF, MEMBER_MAGE}) combatants[m].active = 1;
  for (int32_t m = 0; m < PARTY_SIZE; m++) combatants[m].hp = combatants[m].max_hp;
  StartMusicFile("./data/data805.dat", PLAY_LOOP);
  SetUpBattle(LINEUP_FINAL_BOSS);
  RemoveActor(KEEP_MAP, FIGURE_X, FIGURE_Y);
  RemoveFinishedEvents();
  RunBattle(0);
  StopMusicFile();
}

void PlayAftermath() {
  Say({
      {kThief, "やった……のか？"},
      {kHero, "ああ。……終わったんだ。"},
      {kHeroine, "父さま……エルドラのみんな……。\nやっと、取りもどせたよ……。"},
      {kMage, "長い夜じゃったな。\nさあ、帰ろう。夜が明けるぞ。"},
  });
  facing = DIR_DOWN;
  TurnActor(KEEP_MAP, HEROINE_X, HEROINE_Y, DIR_DOWN);
  FieldPause(1000);
  FadeField(FADE_OUT_BLACK);
}
