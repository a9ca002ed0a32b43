// Step events 12..14, while the party is split: the thief breaks the heroine
// out of the prison, the two overhear the elder prince's patrol and fight
// its soldiers, the hero wakes alone in the mage's house, and the mage joins
// him.
#include "battle/battle.h"
#include "core/assets.h"
#include "core/fades.h"
#include "core/field_view.h"
#include "core/state.h"
#include "events/story2.h"
#include "events/story_blocks.h"

namespace {

using enum Speaker;

// PROVINCE_MAP is where the prison scene places its figures and where the party goes after each
// escape. PATROL_MAP holds the patrol's figures.
constexpr int32_t PROVINCE_MAP = 2;
constexpr int32_t PATROL_MAP = 3;
constexpr int32_t SPRITE_THIEF = 2;
constexpr int32_t SPRITE_MAGE = 3;
constexpr int32_t SPRITE_PRINCE = 7;
constexpr int32_t SPRITE_SOLDIER = 18;
// The level and experience the mage joins with in RunStepEvent14.
constexpr int32_t MAGE_JOIN_LEVEL = 10;
constexpr int32_t MAGE_JOIN_EXP = 300;

// The field is drawn and presented before the wait, so figures placed just before are on screen
// during the pause.
void FieldPause(int32_t ms) {
  DrawField();
  PresentFrame();
  WaitMilliseconds(ms);
}

}  // namespace

void RunStepEvent12() {
  Say(kWhite, "おい、目がさめたか、娘。");
  facing = DIR_UP;
  // The guard starts seven cells up and walks five, so he is fixed at pos_y - 2.
  Actor guard{SPRITE_SOLDIER, 0, -7};
  Walk(guard, DIR_DOWN, 5);
  PlaceActor(PROVINCE_MAP, pos_x, pos_y - 2, SPRITE_SOLDIER, DIR_DOWN);
  RemoveFinishedEvents();
  Say({
      {kWhite, "魔女帝陛下のご命令で、\nお前は帝都へ送られる。\n明日の朝には出発だ。"},
      {kHeroine, "わたしは、エルドラの王女セリア。\nあなたたちの言いなりには、\nならないわ。"},
      {kWhite, "いせいのいいことだ。\nだが、助けに来る者など……"},
      {kThief, "ここにいるぜ！"},
  });
  TurnActor(PROVINCE_MAP, pos_x, pos_y - 2, DIR_UP);
  RemoveFinishedEvents();
  Actor thief{SPRITE_THIEF, 0, -7};
  Walk(thief, DIR_DOWN, 3);
  // The thief starts at -7 and walks three cells, so he is fixed at pos_y - 4, behind the guard.
  PlaceActor(PROVINCE_MAP, pos_x, pos_y - 4, SPRITE_THIEF, DIR_DOWN);
  RemoveFinishedEvents();
  Say({
      {kHeroine, "クロト！"},
      {kWhite, "な、何者だ！"},
      {kThief, "通りすがりの泥棒さ。\nお姫さまは、返してもらうぜ！"},
      {kWhite, "おのれ、ふざけたまねを！"},
  });
  // The thief is made active with full hp before SetUpBattle(2), so he is in the party for this
  // battle.
  Combatant& returning = combatants[MEMBER_THIEF];
  returning.active = 1;
  returning.hp = returning.max_hp;
  SetUpBattle(2);
  RunBattle(0);
  // After the battle only the guard's figure, two cells above, is removed.
  RemoveActor(PROVINCE_MAP, pos_x, pos_y - 2);
  RemoveFinishedEvents();
  Say({
      {kThief, "セリア、けがはないか？"},
      {kHeroine, "ええ。クロト、どうしてここが……。"},
      {kThief, "収容所に、金色の髪の娘が\n放りこまれたって、うわさを聞いてな。\nまさかと思って、来てみたのさ。"},
      {kHeroine, "アルトは……？\nアルトは、どうなったの？"},
      {kThief, "……わからねえ。帝国の護送の馬車から、\nおれだけは逃げ出せたんだが、\nアルトを乗せた馬車は、谷へ……。"},
      {kHeroine, "生きてるわ。\nきっと、どこかで。"},
      {kThief, "ああ、おれもそう思う。\nさあ、ここを出よう。南の海ぞいに、\nエルドラへぬける道がある。"},
  });
  // The music is swapped while the screen is black. The party then moves to (16,210) on
  // PROVINCE_MAP with in_town cleared.
  FadeField(FADE_OUT_BLACK);
  StopSoundHandle(music[MUSIC_TOWN]);
  PlaySoundHandle(music[MUSIC_FIELD_ALT], PLAY_LOOP);
  map_id = PROVINCE_MAP;
  pos_x = 16;
  pos_y = 210;
  in_town = 0;
  FadeField(FADE_IN_BLACK);
}

void RunStepEvent13() {
  // The prince stands at (6,-1) and the two soldiers at (5,1) and (7,1), all counted from the
  // party's cell.
  PlaceActor(PATROL_MAP, pos_x + 6, pos_y - 1, SPRITE_PRINCE, DIR_DOWN);
  PlaceActor(PATROL_MAP, pos_x + 5, pos_y + 1, SPRITE_SOLDIER, DIR_UP);
  PlaceActor(PATROL_MAP, pos_x + 7, pos_y + 1, SPRITE_SOLDIER, DIR_UP);
  RemoveFinishedEvents();
  Say({
      {kHeroine, "クロト、あれを見て。"},
      {kThief, "帝国の兵だ……。\nしっ、かくれろ。"},
  });
  FieldPause(500);
  Say({
      {kPrince, "王女の行方は、\nまだつかめぬのか。"},
      {kWhite, "はっ。牢を破られてからは、\n足取りが……。"},
      {kPrince, "……あの異界の男のなきがらも、\n見つかっておらぬのだったな。"},
      {kPrince, "王家の洞窟の守りを固めよ。\nセリアは、必ずあそこへ来る。"},
  });
  RemoveActor(PATROL_MAP, pos_x + 6, pos_y - 1);
  // The prince is lifted and walked one cell down and one right, ending at (7,0). That cell is
  // then cleared, so he leaves the scene.
  Actor prince{SPRITE_PRINCE, 6, -1};
  Walk(prince, DIR_DOWN, 1);
  Walk(prince, DIR_RIGHT, 1);
  RemoveActor(PATROL_MAP, pos_x + 7, pos_y);
  RemoveFinishedEvents();
  Say(kHeroine, "行ったわ……。\nやっぱり、わたしをさがしてる。");
  TurnActor(PATROL_MAP, pos_x + 5, pos_y + 1, DIR_LEFT);
  TurnActor(PATROL_MAP, pos_x + 7, pos_y + 1, DIR_LEFT);
  Say({
      {kWhite, "む？　そこに、だれかいるな！"},
      {kThief, "ちっ、見つかったか！"},
  });
  // The step slot is marked done before the battle starts, so the event is already recorded when
  // the battle runs.
  event_slots[STEP_SLOT_BASE + 13].done = 1;
  SetUpBattle(6);
  // The soldiers' figures are removed between SetUpBattle and RunBattle, so they vanish under the
  // battle's opening.
  RemoveActor(PATROL_MAP, pos_x + 5, pos_y + 1);
  RemoveActor(PATROL_MAP, pos_x + 7, pos_y + 1);
  RemoveFinishedEvents();
  RunBattle(0);
  StopSoundHandle(music[MUSIC_FIELD_ALT]);
  Say({
      {kHeroine, "ユリウス……。国がほろびる前は、\nやさしい人だったのに。"},
      {kThief, "いいなずけ、ね。\nずいぶん物騒ないいなずけだぜ。"},
      {kHeroine, "ユリウスは、王家の洞窟のことを\n言っていたわ。あそこには、\nエルドラの王家の盾がねむっているの。"},
      {kThief, "どんな魔法もはね返すっていう、\nあの盾か。"},
      {kThief, "帝国がほしがるわけだ。\n魔女帝の封印だって、\n破れるかもしれねえ。"},
      {kThief, "よし、先回りしよう。おれは帝国兵の\n鎧をいただいて、\n洞窟の中にまぎれこむ。"},
      {kHeroine, "わたしは、王家の者だけが知る\n裏の道から入るわ。"},
      {kThief, "奥で落ち合おう。\n……むちゃはするなよ、お姫さま。"},
      {kHeroine, "あなたもね、クロト。"},
      {kThief, "へっ、おれをだれだと思ってる。"},
  });
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(2000);
  // The story switches to the hero on INTERIOR_MAP at (28,71). The heroine and thief are switched
  // off with their hp refilled, the hero is switched on at full hp, and the helpers are emptied.
  map_id = INTERIOR_MAP;
  pos_x = 28;
  pos_y = 71;
  for (int32_t m : {MEMBER_HEROINE, MEMBER_THIEF}) {
    combatants[m].active = 0;
    combatants[m].hp = combatants[m].max_hp;
  }
  combatants[MEMBER_HERO].active = 1;
  combatants[MEMBER_HERO].hp = combatants[MEMBER_HERO].max_hp;
  facing = DIR_DOWN;
  for (int32_t s = 0; s < 3; s++) helper_slots[s] = 0;
  // The coins are moved into coins_set_aside and zeroed, so the hero starts with nothing.
  // RunTalkEvent15 gives them back through AddCoins when the party is reunited.
  coins_set_aside = coins;
  coins = 0;
  FadeField(FADE_IN_BLACK);
  WaitMilliseconds(1000);
  Say({
      {kHero, "……ここは？"},
      {kHero, "頭が……痛む。\n何も、思い出せない。"},
      {kHero, "俺は……だれだ？"},
  });
}

void RunStepEvent14() {
  facing = DIR_UP;
  Actor mage{SPRITE_MAGE, 0, -5};
  // The mage starts five cells up and walks three, so he is fixed at pos_y - 2, the cell the
  // RemoveActor below clears.
  Walk(mage, DIR_DOWN, 3);
  PlaceActor(INTERIOR_MAP, pos_x, pos_y - 2, SPRITE_MAGE, DIR_DOWN);
  RemoveFinishedEvents();
  Say({
      {kMage, "おお、気がついたか。\nまだ動くでない。\n傷が、ふさがっておらんのじゃ。"},
      {kHero, "あなたは……？"},
      {kMage, "わしはロドリク。\nこの家に一人で住む、\nただの年寄りの魔法使いじゃよ。"},
      {kHero, "俺は、どうしてここに……。\n何も思い出せないんです。\n自分の名前さえ。"},
      {kMage, "やはりな。そなたは、谷に落ちた\n帝国の馬車の中で、\n倒れておったのじゃ。"},
      {kHero, "帝国の、馬車……。"},
      {kMage, "そなたの胸の傷には、呪いが残っておる。\n帝国の皇族に伝わる魔法じゃ。\n命をうばえぬ時は、記憶をうばうという。"},
      {kHero, "記憶を……。じゃあ、俺はもう、\n何も……。"},
      {kMage, "あきらめるでない。\n失われた記憶を取りもどす手立ても、\nどこかに、きっとあるはずじゃ。"},
      {kHero, "……俺が倒れていた場所に、\nほかに、だれかいませんでしたか？"},
      {kMage, "いや、そなた一人じゃった。\nただ、そなたは気を失いながら、\nずっとだれかの名を呼んでおったよ。"},
      {kHero, "だれかの、名前……。"},
      {kMage, "ところで、わしは東の国エルドラへ\n向かうつもりじゃ。\n王家の洞窟に、用があってな。"},
      {kHero, "王家の洞窟？"},
      {kMage, "わしは昔、エルドラの城に仕えておった。\n洞窟にねむる王家の盾を、\n帝国に渡すわけにはいかんのじゃ。"},
      {kHero, "その盾を、守りに行くんですか。"},
      {kMage, "うむ。だが、年寄りの一人旅は、\nちと心細い。"},
      {kMage, "そなたの剣の腕は、\nその手のまめを見ればわかる。"},
      {kMage, "どうじゃ、わしの護衛として、\nついてきてはくれぬか。旅の中で、\n何か思い出すかもしれんぞ。"},
      {kHero, "……わかりました。\n助けてもらった恩もある。\n行きます。"},
      {kMage, "よし、決まりじゃ。\nでは、出発しよう。"},
  });
  RemoveActor(INTERIOR_MAP, pos_x, pos_y - 2);
  FadeField(FADE_OUT_BLACK);
  PlaySoundHandle(music[MUSIC_FIELD], PLAY_LOOP);
  map_id = PROVINCE_MAP;
  pos_x = 20;
  pos_y = 195;
  in_town = 0;
  // The mage joins at MAGE_JOIN_LEVEL 10 with 300 experience. This happens before the step slot is
  // marked done and before the screen fades back in.
  JoinMember(MEMBER_MAGE, MAGE_JOIN_LEVEL, MAGE_JOIN_EXP);
  FinishEvent(STEP_SLOT_BASE + 14);
  FadeField(FADE_IN_BLACK);
}
