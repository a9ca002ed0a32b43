// The talk events of the first journey: the heroine joins, the man from
// Earth, the rival at the ore mine and on the east road, the border soldier,
// and the sealed helper egg with the merchant it was taken from.
#include "events/scenes.h"
#include "events/story_blocks.h"

namespace {

using S = Speaker;

constexpr int32_t SOLDIER = 18;

}  // namespace

// The heroine waits where the forest path leaves the wood; she is spoken to
// from her left, so she stands right of the party.
void HeroineJoins() {
  Say(S::kHero, "セリア！　やっと追いついた。\n一人で先に行くなよ。");
  TurnActor(0, pos_x + 1, pos_y, DIR_RIGHT);
  Say(S::kHeroine, "しっ……！　アルトくん、気をつけて。\n魔物が来る！");
  StartStoryBattle(RANDOM_LINEUP);
  TurnActor(0, pos_x + 1, pos_y, DIR_LEFT);
  Say({
      {S::kHeroine, "はあ、はあ……。\nアルトくん、すごい……。\n剣なんて、使ったことないはずなのに。"},
      {S::kHero, "体が勝手に動いたんだ。\nあの声が、力を貸してくれたのかもな。"},
      {S::kHeroine, "じいらしいね。\n……あのね、アルトくん。"},
      {S::kHero, "ん？"},
      {S::kHeroine, "わたし、帝国から国を取り戻したい。\nとらわれた父さまを助けたいの。\nでも、一人じゃ何もできなかった。"},
      {S::kHero, "だったら、二人でやろう。\nお前を守るって約束したしな。"},
      {S::kHeroine, "……うん！　ありがとう。\nこれからよろしくね、アルト。"},
      {S::kHero, "ああ、よろしくな。\nまずは森を抜けて、\nこの先の町へ行ってみよう。"},
  });
  JoinMember(MEMBER_HEROINE, combatants[MEMBER_HEROINE].level, 200);
  FinishEvent(1);
}

// The rival at the mouth of the ore mine. Until the man from Earth has told
// the party of the way south, it has no business with him.
void MineRival() {
  if (met_earth_man == 0) {
    Say(S::kWhite, "……鉱山に何の用だ。\n用のない者は、去れ。");
    return;
  }
  Say({
      {S::kWhite, "……来たか。\n異界から来た小僧。"},
      {S::kHeroine, "あなたは……屋上にいた人！"},
      {S::kWhite, "俺はゼクス。帝国に雇われた剣士だ。\n王女を連れて戻れと命じられている。"},
      {S::kHero, "セリアは渡さない。\nそこを通してもらうぞ。"},
      {S::kWhite, "通りたければ、力ずくで来い。\n口だけの小僧に、王女は守れん。"},
      {S::kHero, "言われなくても！"},
      {S::kWhite, "いい目だ。……だが、\n剣はそう甘くはないぞ。"},
      {S::kHeroine, "アルト、気をつけて。\nあの人、ただの剣士じゃない……！"},
      {S::kHero, "わかってる。\n行くぞ、セリア！"},
      {S::kWhite, "来い！"},
  });
  StartStoryBattle(0);
  Say(S::kWhite, "くっ……。\n異界の者が、これほどとはな……。\nいいだろう、今日は退いてやる。");
  event_slots[3].done = 1;
  mine_rival_beaten = 1;
  RemoveFinishedEvents();
  Say({
      {S::kHero, "はあ、はあ……。\nなんとか、勝てた……。"},
      {S::kHeroine, "ゼクス……。帝国は、もう\nわたしたちのことを知ってるんだね。"},
      {S::kHero, "ああ。でも、ここで立ち止まっても\nしかたない。遺跡を目指そう。"},
      {S::kHeroine, "じいがいる遺跡……。\nもし本当に会えたら、\nアルトも日本に帰れるかもしれない。"},
      {S::kHero, "俺のことは後回しでいいさ。\nまずは、お前の国を取り戻す\n手がかりを探すんだろ。"},
      {S::kHeroine, "……うん。ありがとう。"},
      {S::kHero, "坑道を抜けて、南へ出よう。"},
      {S::kHero, "ずっと見ていた、森で呼ばれる夢。\nあれは、この世界の夢だったのか……。"},
  });
}

// The man from Earth by his tent, spoken to from the road on his left.
void ManFromEarth() {
  if (met_earth_man != 0) {
    Say(S::kWhite, "鉱山の銀髪の剣士に、気をつけてな。\n遺跡の魔術師どのに、\nよろしく伝えておくれ。");
    return;
  }
  if (pos_x == 175) TurnActor(0, pos_x + 1, pos_y, DIR_LEFT);
  Say({
      {S::kWhite, "おや、その服……。\nもしや、あんた、日本から\n来なすったのかね？"},
      {S::kHero, "えっ！？\nおじいさん、日本を知ってるの！？"},
      {S::kWhite, "知っとるも何も、わしも日本人じゃよ。\n名は源蔵。四十年前、\n山で霧に巻かれて、気づけばここじゃ。"},
      {S::kHero, "四十年も……！\nじゃあ、日本に帰る方法は……。"},
      {S::kWhite, "あちこち探したが、見つからなんだ。\nこっちの世界と向こうをつなぐ門は、\nそう簡単には開かんらしい。"},
      {S::kHeroine, "門を開けられるのは、エルドラの\n宮廷魔術師オズワルドだけです。\n……わたしの、じいなんです。"},
      {S::kHero, "オズワルド……。屋上で聞いた、\nあの声の人だな。その人に頼めば、\n帰れるのかな。"},
      {S::kWhite, "エルドラの魔術師どのか……。\nうわさでは、城が攻め落とされた日に\n姿を消したそうじゃ。"},
      {S::kHero, "消えた……？"},
      {S::kWhite, "帝国の西の果てに、古い遺跡がある。\nむかし、宮廷魔術師の塔だった所じゃ。\n夜な夜な、声が聞こえるという。"},
      {S::kHero, "その遺跡に行けば、\n何かわかるかもしれないってことか。"},
      {S::kWhite, "うむ。じゃが、南へ抜ける道は\n東の鉱山の坑道だけ。入り口には、\n銀髪の剣士が居座っとる。"},
      {S::kHero, "銀髪の剣士……！\nまさか、屋上にいた、あいつか。"},
      {S::kWhite, "あの男、だれかを待っておるようじゃ。\n異界から来た者を通すな、\nと命じられたと言うてな。"},
      {S::kHero, "俺たちを待ち伏せてるのか……。"},
      {S::kWhite, "遺跡へ行くなら、あの男と\nやり合うことになるじゃろう。\n気をつけてな。"},
      {S::kHero, "ありがとう、源蔵さん。\n……いつか、一緒に日本へ帰ろう。"},
      {S::kWhite, "ははは、うれしいことを言うのう。\nじゃが、わしはもう、こっちの暮らしが\n長すぎる。"},
      {S::kHero, "そんな……。"},
      {S::kWhite, "若いの、あんたには帰る場所がある。\n大事にしなされ。\nさあ、行っておいで。"},
  });
  met_earth_man = 1;
}

// The rival again, in a belt of forest on the east road.
void RivalAgain() {
  Say({
      {S::kWhite, "待っていたぞ、小僧。\n今度は逃がさん。"},
      {S::kHero, "ゼクス！\nしつこいやつだな。"},
      {S::kWhite, "……盗賊と手を組んだか。\n帝国に逆らって、\n長生きはできんぞ。"},
      {S::kThief, "あいにく、命は大事にする主義でね。\nだから、お前を倒して通るのさ！"},
      {S::kWhite, "ほざけ！"},
  });
  StartStoryBattle(1);
  Say(S::kWhite, "ちっ……。腕を上げたな。\n次は、こうはいかんぞ……！");
  FinishEvent(9);
  Say({
      {S::kHero, "あいつ、何度でも来そうだな。"},
      {S::kThief, "帝国の犬め。\nだが、剣の腕は本物だ。"},
      {S::kThief, "先を急ごうぜ。\nこのあたりは帝国の見回りも多い。"},
  });
}

// The merchant of Varga whose helper egg the soldiers took.
void EggMerchant() {
  if (event_slots[12].done == 0) {
    Say(S::kWhite, "ヘルパーの卵を、兵隊に\n取り上げられちまった。\n東のほこらへ運んでいったよ……。");
    return;
  }
  Say({
      {S::kWhite, "おお、その卵は！\nわしの卵じゃないか！"},
      {S::kThief, "東のほこらから、\n取り返してきてやったぜ。\n大事にしな。"},
      {S::kWhite, "ありがとう、ありがとう……！\nこの恩は、けっして忘れんよ。"},
  });
  FinishEvent(10);
}

// The soldier in the gate of the border yard, spoken to from above.
void BorderSoldier() {
  TurnActor(2, pos_x, pos_y + 1, DIR_UP);
  Say(S::kWhite, "止まれ！　通行証を見せろ。\n……なに、ないだと？\nあやしいやつらめ、ひっとらえろ！");
  StartStoryBattle(2);
  FinishEvent(11);
}

// The sealed helper egg in its shrine, spoken to from below; a soldier
// comes up the open road behind the party.
void SealedEgg() {
  Say({
      {S::kThief, "あったぜ、光る卵だ。\n封印の札が貼ってある。\n中で、ヘルパーが眠ってるんだ。"},
      {S::kHero, "ヘルパー……戦いを手伝ってくれる\nっていう、あの生き物か。"},
      {S::kThief, "ああ。帝国のやつら、ヘルパーを\n集めて兵隊に使う気らしい。\n……持ち主に返してやろうぜ。"},
  });
  event_slots[12].done = 1;
  facing = DIR_DOWN;
  Actor soldier{SOLDIER, 0, 6};
  Walk(soldier, DIR_UP, 4);
  PlaceActor(2, pos_x, pos_y + 2, SOLDIER, DIR_UP);
  RemoveFinishedEvents();
  Say({
      {S::kWhite, "そこで何をしている！\nそれは帝国の押収品だぞ！"},
      {S::kThief, "押収、ね。\nおれが言うのもなんだが、\nそういうのを泥棒って言うんだよ！"},
  });
  StartStoryBattle(3);
  RemoveActor(2, pos_x, pos_y + 2);
  Say(S::kThief, "よし、片づいた。\nヴァルガの商人に届けてやろう。");
}
