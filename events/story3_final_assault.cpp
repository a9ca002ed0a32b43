// The final assault, played when the party tells the resistance leader it is
// ready: the gathering at dawn, the fork before the castle, the hero and the
// rival in the east yard, the thief and the mage against the high commander
// in the west ward, the commander's end, and the hero alone before the
// sorceress, whose death spell leaves him in the last corridor. The members
// are shown as figures; the assault's own music plays through its battles.
#include "battle/battle.h"
#include "core/assets.h"
#include "core/fades.h"
#include "core/field_view.h"
#include "core/message_window.h"
#include "core/state.h"
#include "events/story3.h"
#include "events/story_blocks.h"
#include "events/story_text.h"

namespace {

using enum Speaker;

constexpr int32_t SPRITE_HERO = 0;
constexpr int32_t SPRITE_THIEF = 2;
constexpr int32_t SPRITE_MAGE = 3;
constexpr int32_t SPRITE_RIVAL = 5;
constexpr int32_t SPRITE_TOWNSMAN = 12;
constexpr int32_t SPRITE_TOWNSWOMAN = 13;
constexpr int32_t SPRITE_OLD_MAN = 14;
constexpr int32_t SPRITE_SOLDIER = 18;
constexpr int32_t SPRITE_OLD_WOMAN = 19;

constexpr int32_t LINEUP_EAST_YARD = 15;
constexpr int32_t LINEUP_COMMANDER = 16;
constexpr int32_t LINEUP_SORCERESS = 17;

constexpr int32_t HEARTLAND = 5;
constexpr int32_t RIVAL_SLOT = 3;  // the helper slot the rival's crows take for one battle
constexpr int32_t RIVAL_USES = 500;

// The last corridor of the interiors map, painted with its floor.
constexpr int32_t CORRIDOR_X = 220;
constexpr int32_t CORRIDOR_TOP = 80, CORRIDOR_BOTTOM = 100;
constexpr int32_t CORRIDOR_FLOOR = 513;

void MoveTo(int32_t map, int32_t x, int32_t y) {
  map_id = map;
  pos_x = x;
  pos_y = y;
}

// The hero, the thief and the mage in a row, facing down.
void PlaceTheThree() {
  Place({SPRITE_HERO, 0, 0}, DIR_DOWN);
  Place({SPRITE_THIEF, 2, 0}, DIR_DOWN);
  Place({SPRITE_MAGE, -2, 0}, DIR_DOWN);
}

void ArriveAndPlace(Actor& actor, int32_t dir, int32_t cells, int32_t final_facing) {
  Walk(actor, dir, cells);
  Place(actor, final_facing);
  RemoveFinishedEvents();
}

void TurnHero(int32_t facing_dir) { TurnActor(map_id, pos_x, pos_y, facing_dir); }

void Gathering() {
  Say(kWhite, "よし！　行くぞ、みんな！\n帝都の夜明けは、\nおれたちの手でつかみ取る！");
  FadeField(FADE_OUT_BLACK);
  keep_music = 1;
  WaitMilliseconds(2000);
  StopSoundHandle(music[MUSIC_TOWN]);
  MoveTo(HEARTLAND, 169, 22);
  for (int32_t m : {MEMBER_MAGE, MEMBER_THIEF, MEMBER_HEROINE, MEMBER_HERO}) combatants[m].active = 0;
  PlaceTheThree();
  RemoveFinishedEvents();
  StartMusicFile("./data/data804.dat", PLAY_LOOP);
  FadeField(FADE_IN_BLACK);
  WaitMilliseconds(1000);
  Say({
      {kMage, "いよいよじゃな。王女さまは、\nリーダーたちと天守の外で待っておる。\nわしらが、道を開くのじゃ。"},
      {kHero, "ああ。セリアには、指一本\nふれさせない。\n必ず、魔女帝を止める！"},
      {kWhite, "（おおーっ！！\n地下の仲間たちの声が、\n夜明けの空にひびきわたった。）"},
  });
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(2000);
}

void Fork() {
  MoveTo(HEARTLAND, 231, 27);
  PlaceTheThree();
  RemoveFinishedEvents();
  FadeField(FADE_IN_BLACK);
  Say({
      {kThief, "ここで二手に分かれるぞ。\nおれとじいさんは、西の街へ逃げた\nガイウスを追う。"},
      {kHero, "俺は東の中庭から、天守をめざす。\nクロト、ガイウスは……。"},
      {kThief, "わかってる。親父さんの仇だ。\n……アルト、死ぬなよ。"},
  });
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(2000);
}

void EastYard() {
  MoveTo(HEARTLAND, 244, 48);
  RemoveFinishedEvents();
  FadeField(FADE_IN_BLACK);
  Actor hero{SPRITE_HERO, 0, -7};
  ArriveAndPlace(hero, DIR_DOWN, 7, DIR_DOWN);
  Actor soldier_below{SPRITE_SOLDIER, 0, 7};
  ArriveAndPlace(soldier_below, DIR_UP, 5, DIR_UP);
  Remove(hero);
  ArriveAndPlace(hero, DIR_LEFT, 2, DIR_LEFT);
  Actor soldier_left{SPRITE_SOLDIER, -7, 0};
  ArriveAndPlace(soldier_left, DIR_RIGHT, 3, DIR_RIGHT);
  Remove(hero);
  ArriveAndPlace(hero, DIR_RIGHT, 2, DIR_UP);
  Actor rival{SPRITE_SOLDIER, 0, -7};  // the rival comes in a soldier's armour
  ArriveAndPlace(rival, DIR_DOWN, 5, DIR_DOWN);

  TurnHero(DIR_DOWN);
  Say({
      {kImperial, "いたぞ、異界の者だ！\nかこめ、逃がすな！"},
      {kWhite, "……ふん。ずいぶん、\n手こずらせてくれる。"},
  });
  TurnHero(DIR_UP);
  Say({
      {kImperial, "おい、そこの兵！\nどこの隊の者だ、名を名乗れ！"},
      {kWhite, "名か。……名乗るほどの者ではない。"},
      {kImperial, "き、貴様……\nその銀の髪は、まさか！"},
  });
  story3::SetSprite(map_id, pos_x, pos_y - 2, SPRITE_RIVAL);
  Say({
      {kHero, "お前は……！\nガイウスに斬られて、\n生きていたのか！"},
      {kWhite, "あの男に借りを返すまでは、死ねん。\n……勘ちがいするなよ、小僧。\n今日だけ、手を貸してやる。"},
  });

  helper_slots[RIVAL_SLOT] = HELPER_CROWS;
  helper_uses[RIVAL_SLOT] = RIVAL_USES;
  combatants[MEMBER_HERO].active = 1;
  SetUpBattle(LINEUP_EAST_YARD);
  Remove(soldier_left);
  Remove(soldier_below);
  RemoveFinishedEvents();
  RunBattle(0);
  combatants[MEMBER_HERO].active = 0;
  helper_slots[RIVAL_SLOT] = 0;
  helper_uses[RIVAL_SLOT] = 0;

  TurnHero(DIR_DOWN);
  Actor more{SPRITE_SOLDIER, 0, 7};
  ArriveAndPlace(more, DIR_UP, 5, DIR_UP);
  Say({
      {kHero, "まだ来るのか……！"},
      {kWhite, "ここは、おれが引き受ける。\n行け、小僧。お前には、\n行くべき場所があるだろう。"},
  });
  TurnHero(DIR_UP);
  Say(kHero, "……ありがとう。\n死ぬなよ！");
  Remove(hero);
  Walk(hero, DIR_LEFT, 7);
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(2000);
}

struct Townsperson {
  int32_t sprite, dx, dy, facing;
  const char* line;
};

void WestWard() {
  MoveTo(HEARTLAND, 12, 111);
  RemoveFinishedEvents();
  FadeField(FADE_IN_BLACK);
  Say({
      {kThief, "見つけたぜ、ガイウス！\nもう、逃げ場はねえぞ！"},
      {kVillain, "盗賊ふぜいが、しつこいことだ。\nよかろう。お前も、親のもとへ\n送ってやる。"},
      {kThief, "その言葉、そっくり返してやる！\nじいさん、行くぜ！"},
  });
  combatants[MEMBER_MAGE].active = 1;
  combatants[MEMBER_THIEF].active = 1;
  SetUpBattle(LINEUP_COMMANDER);
  // The people of the ward, who have watched from their doors.
  static const Townsperson people[] = {
      {SPRITE_OLD_WOMAN, 0, 2, DIR_UP, "ガイウス……！\nおまえが、わたしの息子を\n連れていったんだ！"},
      {SPRITE_TOWNSWOMAN, 2, -1, DIR_LEFT, "わたしの村を焼いたのも、\nおまえの部隊だったね！"},
      {SPRITE_TOWNSMAN, -2, -1, DIR_RIGHT, "わしらの麦を、\n返してもらおうか！"},
      {SPRITE_OLD_MAN, 2, 1, DIR_LEFT, "もう、だれもおまえを\nこわがったりしない！"},
      {SPRITE_OLD_WOMAN, -2, 1, DIR_RIGHT, "帝都の民の怒りを、\n思い知るがいい！"},
  };
  for (const Townsperson& p : people) Place({p.sprite, p.dx, p.dy}, p.facing);
  RemoveFinishedEvents();
  RunBattle(0);
  combatants[MEMBER_MAGE].active = 0;
  combatants[MEMBER_THIEF].active = 0;
  Say({
      {kVillain, "ば、ばかな……。このわたしが、\n盗賊と老いぼれなどに……。"},
      {kThief, "親父さん……見ててくれ。\nこれで、終わりだ。"},
  });
  for (int32_t i = 0; i < 5; i++) {
    const Townsperson& p = people[i];
    Actor person{p.sprite, p.dx, p.dy};
    Remove(person);
    Walk(person, p.facing, 1);
    Place(person, p.facing);
    RemoveFinishedEvents();
    Say(kWhite, p.line);
    if (i == 2) Say(kVillain, "よ、よせ……！\n来るな、来るなあっ！");
  }
  Say({
      {kThief, "……もういい。あいつの始末は、\nこの街の人たちにまかせるさ。"},
      {kMage, "うむ。さあ、アルトのもとへ急ごう。\n天守の封印は、まもなく破れるはずじゃ。"},
  });
  FadeField(FADE_OUT_BLACK);
}

void CommandersEnd() {
  MoveTo(0, 160, 230);
  for (int32_t effect : {1, 6, 12}) {
    PlayEffect(effect);
    WaitMilliseconds(200);
  }
  ShowMessage(StoryText("ぐ、ぐわあああーっ！！"), MSG_NO_WAIT, 0, SpeakerColour(kVillain));
  PlayEffect(8);
  WaitMilliseconds(1000);
  DrawField();
  PresentFrame();
  WaitMilliseconds(2000);
}

void Sorceress() {
  MoveTo(HEARTLAND, 98, 109);
  combatants[MEMBER_HERO].active = 1;
  facing = DIR_UP;
  FadeField(FADE_IN_BLACK);
  Say({
      {kHero, "魔女帝！\nここまでだ！"},
      {kSpirit, "よく来たわね、異界の坊や。\nオズワルドの開いた門が、\nまさか、こんな者を呼ぶなんて。"},
      {kHero, "エルドラを、セリアの国を返せ！\nお前が苦しめてきた人たちの思いを、\n思い知れ！"},
      {kSpirit, "返す？　弱い国が強い者に\n奪われるのは、当たり前のことよ。"},
      {kSpirit, "でも、その勇気には\nごほうびをあげるわ。\nいちばん静かな死を、ね。"},
      {kHero, "みんなが、外で戦ってるんだ。\n俺は、負けるわけにはいかない！"},
      {kSpirit, "ふふふ……。\nさあ、いらっしゃい。"},
  });
  heart_stop_script = 1;
  SetUpBattle(LINEUP_SORCERESS);
  RemoveFinishedEvents();
  // Her four guards, who are this battle's other enemies.
  for (int32_t dx : {2, -2, 1, -1}) RemoveActor(map_id, pos_x + dx, pos_y - 2);
  RemoveFinishedEvents();
  MoveTo(INTERIOR_MAP, CORRIDOR_X, CORRIDOR_BOTTOM);
  for (int32_t y = CORRIDOR_TOP; y <= CORRIDOR_BOTTOM; y++) story3::SetTile(INTERIOR_MAP, CORRIDOR_X, y, CORRIDOR_FLOOR);
  RunBattle(0);
  // The death spell strikes when her guards have fallen. A battle that ends
  // before that (left by Esc or a closing window) must not carry the armed
  // spell into the final battle, where no guard stands and it would strike
  // at the first round's end.
  heart_stop_script = 0;
}

}  // namespace

void PlayFinalAssault() {
  Gathering();
  Fork();
  EastYard();
  WestWard();
  CommandersEnd();
  Sorceress();
}
