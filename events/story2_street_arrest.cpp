// Step events 20 and 21 in the capital: an imperial officer arrests a
// townswoman in the street and the party steps in; and the castle corridor
// behind the postern, where the party is caught and the game ends.
#include "battle/battle.h"
#include "core/assets.h"
#include "core/fades.h"
#include "core/music_and_quit.h"
#include "core/state.h"
#include "events/story2.h"
#include "events/story_blocks.h"

namespace {

using enum Speaker;

constexpr int32_t SPRITE_OFFICER = 18;

}  // namespace

void RunStepEvent20() {
  Actor officer{SPRITE_OFFICER, 7, 3};
  Walk(officer, DIR_LEFT, 7);
  PlaceActor(map_id, pos_x, pos_y + 3, SPRITE_OFFICER, DIR_LEFT);
  RemoveFinishedEvents();
  Say({
      {kOfficer, "この女だ！　反乱軍に\n食べ物を運んでいたのは！"},
      {kWhite, "ち、ちがいます！\nわたしは、ただ……。"},
      {kOfficer, "言いわけは、牢で聞いてやる。\nさあ、来い！"},
      {kWhite, "だれか……\nだれか、助けて！"},
      {kOfficer, "ふん。この帝都で、帝国に\n逆らう者などおらぬわ。"},
      {kThief, "ここにいるぜ。"},
  });
  TurnActor(map_id, pos_x, pos_y + 3, DIR_UP);
  RemoveFinishedEvents();
  Say({
      {kOfficer, "なんだ、きさまらは！\n帝国士官に逆らう気か！"},
      {kHero, "その人を、はなせ。"},
  });
  SetUpBattle(13);
  RemoveActor(map_id, pos_x, pos_y + 3);
  event_slots[STEP_SLOT_BASE + 20].done = 1;
  RemoveFinishedEvents();
  RunBattle(0);
}

void RunStepEvent21() {
  StopSoundHandle(music[FieldMusicIndex()]);
  Say(kWhite, "そこまでだ！\n通用口からしのびこむとは、\nまぬけなネズミどもめ。\nひっとらえろ！");
  PlayEffect(5);
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(2000);
  QuitGame();
}
