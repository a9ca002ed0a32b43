// Talk events 13..16: the rival's third battle, the guard of the royal cave,
// the rescue in the cave with the heroine's return, and the high commander,
// who strikes down the rival for his failures.
#include "battle/battle.h"
#include "core/state.h"
#include "events/story2.h"
#include "events/story_blocks.h"

namespace {

using enum Speaker;

constexpr int32_t SPRITE_HEROINE = 1;
constexpr int32_t SPRITE_THIEF = 2;
constexpr int32_t SPRITE_RIVAL = 5;
constexpr int32_t SPRITE_COMMANDER = 9;
constexpr int32_t SPRITE_SOLDIER = 18;
constexpr int32_t TILE_CHEST_OPEN = 101;

// A tile the scene changes next to the party; a cell beyond the map is left alone.
void SetTile(int32_t map, int32_t x, int32_t y, int32_t tile) {
  if (map < 0 || map >= MAP_COUNT || x < 0 || x >= MAP_SIZE || y < 0 || y >= MAP_SIZE) return;
  tile_map[map][x][y] = tile;
}

}  // namespace

void RunTalkEvent13() {
  Say({
      {kWhite, "待っていたぞ、王女。\n今度こそ、逃がしはしない。"},
      {kThief, "しつこい野郎だな、ゼクス。\nお前の顔は、もう見あきたぜ。"},
      {kHeroine, "どいて、ゼクス。\nわたしは、行かなければならないの。"},
      {kWhite, "あの異界の男はもういない。\nお前たちを守る者は、だれもいないぞ！"},
  });
  StartStoryBattle(5);
  Say(kWhite, "ば、ばかな……。\nあの男がいなくても、これほどとは……。\nくそっ、覚えていろ！");
  FinishEvent(13);
  Say({
      {kHeroine, "アルトがいなくても、わたしは負けない。\n負けるわけには、いかないの。"},
      {kThief, "その意気だ、お姫さま。\nさあ、東の道からエルドラへ急ごうぜ。"},
  });
}

void RunTalkEvent14() {
  Say({
      {kWhite, "止まれ！　この洞窟は、\n帝国軍があずかっている。"},
      {kHero, "通してくれ。\n俺たちは、奥に用があるんだ。"},
      {kWhite, "ふん、あやしいやつらだ。\n皇子殿下のご命令により、\n近づく者は切りすてる！"},
  });
  StartStoryBattle(7);
  FinishEvent(14);
  Say(kMage, "やれやれ、手荒な門番じゃったな。\nさあ、奥へ急ごう。王家の盾が、\n帝国の手に渡る前にな。");
}

void RunTalkEvent15() {
  Actor soldier{SPRITE_SOLDIER, 0, -7};
  Walk(soldier, DIR_DOWN, 5);
  PlaceActor(map_id, pos_x, pos_y - 2, SPRITE_SOLDIER, DIR_DOWN);
  Say(kWhite, "待て、待て！\nその宝箱は、帝国がいただく！");
  facing = DIR_UP;
  Say(kWhite, "なんと、帝国の兵まで……！\n王家の宝は、だれにも渡さぬ。\n眠れる番人よ、目をさませ！");

  SetUpBattle(8);
  rescue_script = 1;
  // The soldier was the thief all along: the battle's surprise attack shows
  // it, and his figure stands there once the battle is over.
  PlaceActor(map_id, pos_x, pos_y - 2, SPRITE_THIEF, DIR_DOWN);
  RunBattle(0);
  // The battle's rescue brings the thief in once the keeper has the hero and
  // the mage paralysed. A battle won or left before that must not leave the
  // rescue armed, for every later battle would take it up (foes casting on
  // most turns, paralysis for 20 turns), nor leave out the thief, who is
  // with the party from here on: he joins as the rescue would have made him.
  rescue_script = 0;
  combatants[MEMBER_THIEF].active = 1;
  FinishEvent(15);

  Say({
      {kHero, "今の一撃……\nあの兵士が、助けてくれたのか？"},
      {kThief, "へへっ、この鎧、なかなか似合うだろ？\n……って、アルト！\nお前、生きてたのか！"},
      {kHero, "アルト……？\n俺のことを、知っているのか？"},
      {kThief, "知ってるも何も……\nおい、まさか、おれの顔を\n忘れちまったってのか？"},
      {kMage, "この若者は、谷で倒れておったのを\nわしが助けたのじゃが、それより前の\nことを、何ひとつ覚えておらん。"},
      {kThief, "記憶が……。\nそうか、あの時の皇子の魔法か。"},
      {kThief, "おれはクロト。お前の仲間だよ。\n番人のじいさんは、消えちまったな。\n洞窟の守りの魔法だったのかもな。"},
      {kHero, "クロト……。ありがとう。\n助けてもらった礼を言うよ。"},
      {kThief, "礼なんかいいって。それより、\nその宝箱を開けてみな。\nお前たちがさがしてたのは、それだろ？"},
  });
  facing = DIR_RIGHT;
  SetTile(map_id, pos_x + 1, pos_y, TILE_CHEST_OPEN);
  Say(kHero, "盾だ……。\n古い紋章が、きざまれている。");
  facing = DIR_UP;
  Say({
      {kThief, "エルドラ王家の盾だな。\nおーい、もう出てきていいぞ！"},
      {kHero, "ほかにも、だれかいるのか？"},
      {kHeroine, "クロト、番人は……？\n……あっ！"},
  });

  Actor heroine{SPRITE_HEROINE, 0, -7};
  Walk(heroine, DIR_DOWN, 4);
  PlaceActor(map_id, pos_x, pos_y - 3, SPRITE_HEROINE, DIR_DOWN);
  Say({
      {kHero, "……きみは？"},
      {kHeroine, "アルト！　よかった……\n本当に、生きていてくれたのね！"},
      {kHero, "すまない。俺には、\nきみがだれなのか、わからないんだ。"},
      {kHeroine, "そんな……。わたしよ、セリアよ。\nいっしょに旅をしてきた……。"},
      {kHero, "セリア……。なぜだろう。\nその名前を聞くと、\n胸のどこかが痛むんだ。"},
      {kHeroine, "……いいの。あなたが生きていてくれた。\n今は、それだけでいいの。"},
      {kHero, "この盾は、きみたちの\nさがしていたものなんだろう？\nよければ、俺に持たせてくれ。\nこれで、きみを守りたい。"},
      {kMage, "おお……王女さま！\nご無事であられたか。積もる話は、\nあとにしましょうぞ。\nまずは、この洞窟を出ることじゃ。"},
      {kHero, "王女……。きみは、この国の……。\nいや、話はあとだ。行こう、みんな。"},
  });
  party_reunited = 1;
  AddCoins(coins_set_aside);
  RemoveActor(map_id, pos_x, pos_y - 2);
  RemoveActor(map_id, pos_x, pos_y - 3);
  combatants[MEMBER_HEROINE].active = 1;
}

void RunTalkEvent16() {
  Say(kThief, "あの鎧……！\nまちがいない、総司令ガイウスだ！");
  RemoveActor(map_id, pos_x, pos_y + 1);
  Actor commander{SPRITE_COMMANDER, 0, 1};
  Walk(commander, DIR_DOWN, 2);
  PlaceActor(map_id, pos_x, pos_y + 3, SPRITE_COMMANDER, DIR_DOWN);
  Say({
      {kThief, "待て、ガイウス！\nおれの家で、お前の部下が\n何をしたか、忘れたとは言わせねえ！"},
      {kVillain, "盗賊ふぜいが、わたしに何の用だ。"},
      {kThief, "とぼけるな！　お前の部隊が、\nおれの親父さんを斬ったんだ！"},
      {kVillain, "覚えておらんな。\nわたしの剣は、斬った者の数など\nいちいち数えぬ。"},
      {kThief, "この野郎……！"},
  });

  Flash();
  TurnActor(map_id, pos_x, pos_y + 3, DIR_UP);
  PlaceActor(map_id, pos_x, pos_y - 1, SPRITE_RIVAL, DIR_DOWN);
  facing = DIR_UP;
  Say({
      {kWhite, "総司令どの、ここは\nおれにまかせてもらおう！"},
      {kThief, "ゼクス！　また、お前か！"},
      {kHero, "あの男……。\nどこかで、会ったことがある気がする。"},
      {kHeroine, "気をつけて、アルト！\nあの人は、何度もわたしたちを\nねらってきたの。"},
      {kVillain, "ゼクス。これが最後の機会だ。\nしくじれば、次はないと思え。"},
      {kWhite, "はっ！\n……異界の者よ、\n今日こそ決着をつけてやる！"},
  });
  StartStoryBattle(9);
  event_slots[16].done = 1;

  Say({
      {kWhite, "ぐっ……！\nま、まだだ……！　まだ、おれは……！"},
      {kVillain, "見苦しいぞ、ゼクス。\n弱い者に、用はない。"},
  });
  PlayEffect(1);
  RemoveActor(map_id, pos_x, pos_y - 1);
  PlaceActor(map_id, pos_x, pos_y - 3, SPRITE_RIVAL, DIR_DOWN);
  Say(kHero, "なっ……！\n味方を、斬ったのか！");
  RemoveActor(map_id, pos_x, pos_y - 3);
  facing = DIR_DOWN;
  Say({
      {kVillain, "弱い者は、奪われるだけだ。\nそれが帝国のやり方よ。"},
      {kHero, "お前だけは……許せない。"},
      {kVillain, "記憶をなくしてなお、その目をするか。\n帝都で待っている。\n来られるものならな。"},
      {kThief, "待ちやがれ、ガイウス！"},
  });
  RemoveActor(map_id, pos_x, pos_y + 3);
  commander = {SPRITE_COMMANDER, 0, 3};
  Walk(commander, DIR_DOWN, 5);
  Say({
      {kThief, "くそっ……。\nあいつだけは、おれの手で……。"},
      {kMage, "今のわしらでは、あの男には\nかなわぬ。まずは、力をたくわえる\nことじゃ。"},
      {kHero, "ロドリクさん。記憶を取りもどす\n手立てに、心あたりはありませんか。"},
      {kMage, "うむ。この切り通しの南、\nエルドウィンの村の村長じゃ。\n記憶にまつわる古い魔法を知っておる。"},
  });
}
