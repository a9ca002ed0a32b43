// Talk events 17..20: the village chief with the memory stone and its ritual,
// the castle guard on the road to the villa, the ferryman, and the sleeping
// guard at the castle's north door.
#include "core/state.h"
#include "events/story2.h"
#include "events/story_blocks.h"

namespace {

using enum Speaker;

// The sprite of the heroine's figure, placed beside the hero when the ritual's vision ends.
constexpr int32_t SPRITE_HEROINE = 1;

void ChiefFirstTalk() {
  Say({
      {kWhite, "ようこそ、エルドウィンへ。\nわしがこの村の長じゃ。\nおお、ロドリクではないか！"},
      {kHero, "はじめまして。アルトといいます。\n……と、仲間に教わりました。"},
      {kWhite, "教わった、とな？"},
      {kWhite, "（セリアとクロトが、遺跡でのことと、\nアルトが記憶をなくしたことを話した。）"},
      {kWhite, "なるほどのう……。\nどれ、ちと顔を見せてみなされ。"},
      {kHero, "何か、わかりますか。"},
      {kWhite, "これは、帝国の皇族に伝わる呪いの傷じゃ。\nそなたの記憶は、消えたのではない。\n心の奥に、封じられておるのじゃ。"},
      {kWhite, "封じられた記憶を呼びさますには、\n記憶の石の力がいる。"},
      {kHero, "記憶の石？"},
      {kWhite, "オル高原の北東にそびえる、記憶の塔。\nそのてっぺんに、石はまつられておる。"},
      {kWhite, "じゃが、塔は登る者に、\n自分自身の影を見せる。\n影に打ち勝つ者だけが、石を手にできる。"},
  });
  facing = DIR_UP;
  Say({
      {kHero, "……この壁の絵は？"},
      {kHeroine, "エルドラの昔の英雄たちよ。\n……あら？　この剣士、\nなんだかアルトに似てる。"},
      {kThief, "ほんとだ。目つきの悪いところなんか、\nそっくりだぜ。"},
      {kMage, "それは百年前、この国を救った\n異界の剣士の絵じゃ。"},
      {kMage, "言い伝えでは、国があやうい時、\n異界より剣士が呼ばれるという。"},
      {kThief, "じゃあ、アルトが呼ばれたのも、\nぐうぜんじゃないってことか。"},
  });
  facing = DIR_RIGHT;
  Say({
      {kMage, "村長、記憶の儀式は、\nそなたにしかできぬ。\nたのまれてはくれぬか。"},
      {kHero, "お願いします。自分が何者で、\nなぜここにいるのか、知りたいんです。"},
      {kMage, "わしからもたのむ。この若者には、\n旅の間、何度も命を救われたのじゃ。"},
      {kWhite, "よかろう。石を持ち帰ったなら、\n儀式をしてしんぜよう。"},
      {kHero, "ありがとうございます！"},
      {kHeroine, "村長さま、\n塔へは、どう行けばいいのですか。"},
      {kWhite, "村の西の峠をこえると、オル高原じゃ。\n高原の町オリンから、\n北東へ向かいなされ。"},
      {kHero, "西の峠から、オル高原へ……。"},
      {kWhite, "塔の扉は、かたく閉ざされておる。\nわしの使いだと告げれば、\n扉は開こう。"},
      {kHero, "わかりました。"},
      {kWhite, "影は、今のそなたたちの力を\nそのまま写しとる。\n気を引きしめてな。"},
      {kThief, "自分と戦うってのか。\nおもしろいじゃねえか。"},
      {kHero, "行こう、みんな。"},
      {kWhite, "気をつけてな。\n石が、そなたを待っておる。"},
  });
  // Setting stone_quest to 1 makes RunTalkEvent17 give only the route reminder from now on instead
  // of repeating this talk.
  stone_quest = 1;
}

// The ritual: the stone shows the hero a night that his friends remember,
// and his own memory follows it home.
void ChiefRitual() {
  Say(kHero, "村長、記憶の石です。\n……お願いします。");
  // The first teleport goes to map 4 at (48,105) with a lambda that sets the hero inactive for the
  // remembered night. The second teleport's lambda turns him back on.
  TeleportParty(4, 48, 105, DIR_DOWN, [] { combatants[MEMBER_HERO].active = 0; });
  WaitMilliseconds(2000);
  RedrawField();
  Say({
      {kThief, "眠れないのか、お姫さま。\n明日は、いよいよ塔のてっぺんだぜ。"},
      {kHeroine, "クロト……。アルトの記憶が\nもどったらって思うと、\n少しこわいの。"},
      {kThief, "こわい？　なんでだよ。"},
      {kHeroine, "記憶がもどれば、あの人は\n自分の世界を思い出すわ。\n日本に帰りたいって、言うかも。"},
      {kThief, "……あいつはさ、記憶をなくしても、\nお前を守る時の顔だけは、\n少しも変わらなかったぜ。"},
      {kThief, "心配すんなって。さあ、もう寝ろよ。\nあいつが起きちまう。"},
  });
  // The party returns to INTERIOR_MAP at (45,70), and the heroine's figure is set two cells below,
  // at (45,72). The final RemoveActor clears it by the same fixed coordinates.
  TeleportParty(INTERIOR_MAP, 45, 70, DIR_DOWN, [] {
    combatants[MEMBER_HERO].active = 1;
    PlaceActor(INTERIOR_MAP, 45, 72, SPRITE_HEROINE, DIR_UP);
    WaitMilliseconds(1000);
  });
  WaitMilliseconds(2000);
  Say({
      {kThief, "おい、アルト！　しっかりしろ！"},
      {kHero, "……今のは、湖の夜の……。\nクロトと、セリアの声……。"},
      {kHero, "思い出した。日本のこと。\nこの世界に、呼ばれたこと。"},
      {kHero, "セリアと出会って、旅をして……\n遺跡で、ユリウスの魔法を受けたことも。"},
      {kWhite, "記憶の石は、そなたを想う者の心を\n映す鏡じゃ。仲間の心が、\nそなたを呼びもどしたのじゃよ。"},
      {kHero, "クロト、心配をかけたな。"},
      {kThief, "へっ、おそいんだよ。\n……おかえり、アルト。"},
      {kHero, "ああ。ただいま。"},
      {kThief, "ほら。もう一人、\nずっと待ってたやつがいるぜ。"},
      {kWhite, "（セリアは、何も言えずに\nアルトを見つめている……）"},
  });
  facing = DIR_RIGHT;
  Say(kHero, "村長、ありがとうございました。\nこのご恩は、忘れません。");
  facing = DIR_DOWN;
  Say({
      {kThief, "泣くなって、お姫さま。\nせっかくの再会だろ。"},
      {kThief, "……さて、おれは外の空気でも\n吸ってくるかな。"},
  });
  // Setting stone_quest to 4 closes the quest: RunTalkEvent17 then answers with the farewell, and
  // RunTalkEvent18 starts its battle.
  stone_quest = 4;
  Say(kHero, "セリア、待たせてごめん。\nユリウスのところへ行こう。遺跡で、\nあいつは本気できみを守ろうとしてた。\n話せば、きっとわかる。");
  RemoveActor(INTERIOR_MAP, 45, 72);
}

}  // namespace

// The chief stands one cell right of the party and is turned to face it. stone_quest picks the
// talk: 0 gives the first visit, 1 and 2 the route reminder, 3 the ritual and 4 the farewell; any
// other value gives nothing.
void RunTalkEvent17() {
  TurnActor(map_id, pos_x + 1, pos_y, DIR_LEFT);
  switch (stone_quest) {
    case 0:
      ChiefFirstTalk();
      break;
    case 1:
    case 2:
      Say(kWhite, "記憶の塔は、オル高原の北東じゃ。\n村の西の峠をこえなされ。");
      break;
    case 3:
      ChiefRitual();
      break;
    case 4:
      Say(kHero, "村長、お世話になりました。\nユリウスの別荘は、オル高原の東、\n街道の先でしたね。");
      break;
    default:
      break;
  }
}

void RunTalkEvent18() {
  // Until stone_quest reaches 4 the guard only warns. At 4 he fights story battle 11, and
  // FinishEvent(18) records the event as done.
  if (stone_quest == 4) {
    Say(kWhite, "ここから先は、皇子殿下の別荘だ。\n……ほう、通るというのか。\nならば、力ずくで来い！");
    StartStoryBattle(11);
    FinishEvent(18);
    return;
  }
  Say(kWhite, "この道は、皇子殿下の別荘へ続く。\n命がおしければ、とっとと帰れ！");
}

void RunTalkEvent19() {
  // The ferry is a teleport to map 5 at (65,104) that keeps the current facing, with in_town
  // cleared in its lambda.
  TeleportParty(5, 65, 104, facing, [] { in_town = 0; });
}

void RunTalkEvent20() {
  Say({
      {kWhite, "（扉の前で、大きな衛兵が\nいびきをかいている……）"},
      {kHero, "起こさないように……\nってわけには、いかないか。"},
  });
  // The guard's battle is fought and the event marked finished before the door scene plays.
  StartStoryBattle(14);
  FinishEvent(20);
  Say({
      {kThief, "ふう、やっと片づいた。\nさて、次は扉の封印だ。"},
      {kMage, "魔女帝の封印は強い。\n並の魔法では、破れぬぞ。"},
      {kThief, "わかってる。\nアルト、あの盾を扉に当ててくれ。"},
  });
  Flash();
  Say({
      {kWhite, "（王家の盾が、扉の封印の光を\n吸いこんでいく……）"},
      {kThief, "やった！　封印が消えたぞ！"},
      {kThief, "あとは内側のかんぬきだ。\nおれの合図ひとつで外れるように、\nしかけておく。"},
      {kThief, "これで決行の日には、\nここから城に入れるってわけだ。"},
      {kHero, "リーダーに知らせに、\nかくれ家へもどろう。"},
      {kThief, "ああ。いよいよだな。"},
  });
  // Setting resistance_arc to 3 records that the door's seal has been broken.
  resistance_arc = 3;
}
