// The thief comes into the story: his ambush at the north pass, the elder
// prince hearing of the pair, the thief joining, and the trap field.
#include "core/assets.h"
#include "core/party_panel.h"
#include "events/scenes.h"
#include "events/story_blocks.h"

namespace {

using S = Speaker;

constexpr int32_t HEROINE = 1;
constexpr int32_t THIEF = 2;
constexpr int32_t SOUND_HIT = 6;

}  // namespace

// The north pass: the thief drops down the road and reaches for the
// heroine's knife, but she strikes his hand away and keeps it. The party ends
// one cell below its step cell.
void ThiefAmbush() {
  if (event_slots[STEP_SLOT_BASE + 0].done != 0) return;
  const int32_t sx = pos_x, sy = pos_y;
  Say({
      {S::kThief, "おっと、そこのお二人さん！\nちょいと止まってもらおうか！"},
      {S::kHero, "だれだ！？"},
  });
  Actor thief{THIEF, 0, -6};
  Walk(thief, DIR_DOWN, 4);
  Place(thief, DIR_DOWN);
  Say({
      {S::kThief, "へへっ。お嬢ちゃんの腰のナイフ、\nそいつは上物の銀細工だろ？\n遠目にも、光ってたぜ。"},
      {S::kHero, "なんだ、お前。盗賊か！"},
      {S::kHeroine, "このナイフは渡さない！\n大切なお守りなの！"},
      {S::kThief, "悪いな。こっちにも\n金の要るわけがあってね。\n……いただくぜ！"},
      {S::kHero, "させるか！"},
      {S::kThief, "遅いっ！"},
  });
  Remove(thief);
  Walk(thief, DIR_DOWN, 1);
  Place(thief, DIR_DOWN);
  PlayEffect(SOUND_HIT);
  pos_y += 1;
  PlaceActor(0, sx, sy - 2, HEROINE, DIR_DOWN);
  Say({
      {S::kHero, "ぐっ……！\nセリア！"},
      {S::kThief, "おっと、動くなよ。\nお嬢ちゃんにけがはさせたくない。"},
  });
  PlayEffect(SOUND_HIT);
  Say({
      {S::kThief, "いってえっ！\nこ、このお嬢ちゃん……！"},
      {S::kWhite, "（ナイフに伸びた盗賊の手を、\nセリアは鞘ごと打ちすえた。）"},
      {S::kThief, "ちぇっ、とんだじゃじゃ馬だ。\nナイフは、また今度だ！"},
  });
  RemoveActor(0, sx, sy - 1);
  PlaceActor(0, sx, sy, THIEF, DIR_UP);
  Say({
      {S::kHeroine, "言ったでしょ、このナイフは\n渡さないって！\nアルト、けがはない？"},
      {S::kHero, "ああ、なんとか……。\nおい、待て！"},
  });
  RemoveActor(0, sx, sy - 2);
  RemoveActor(0, sx, sy - 1);
  RemoveActor(0, sx, sy);
  event_slots[STEP_SLOT_BASE + 0].done = 1;
}

// The old bridge: while the party is ferried south, the elder prince hears
// of the pair. Replays at every step onto its cell.
void PrinceHears() {
  StopSoundHandle(music[MUSIC_FIELD]);
  FadeField(FADE_OUT_BLACK);
  pos_x = 160;
  pos_y = 230;
  combatants[MEMBER_HERO].active = 0;
  combatants[MEMBER_HEROINE].active = 0;
  Say({
      {S::kWhite, "第一皇子ユリウス殿下に申し上げます。\nアルデア王国で、金色の髪の娘を\n見たという知らせが入りました。"},
      {S::kPrince, "セリアか……！\n一人か？"},
      {S::kWhite, "いえ。見慣れぬ服の少年が\n一人、付き従っているとのこと。"},
      {S::kPrince, "少年……？\n義母上の言っていた、\n門を通ってきた者か。"},
      {S::kWhite, "北の鉱山で、あのゼクスどのが\nその少年に敗れたそうです。"},
      {S::kPrince, "あのゼクスが……。\nただ者ではないな。"},
      {S::kWhite, "二人は古い橋のあとから、\n舟で南へ渡ったもようです。"},
      {S::kPrince, "南……。国境を越えて、\n帝国領へ入るつもりか。"},
      {S::kWhite, "国境の砦に知らせて、\n捕らえさせましょうか。"},
      {S::kPrince, "いや、セリアに手荒なまねはするな。\nあれは、わたしが自分の手で\n連れ戻す。"},
      {S::kWhite, "はっ。では、少年のほうは？"},
      {S::kPrince, "……好きにしろ。\nセリアのそばに、異界の者は要らぬ。"},
      {S::kWhite, "かしこまりました。\nただちに、各地の部隊へ伝えます。"},
  });
  combatants[MEMBER_HERO].active = 1;
  combatants[MEMBER_HEROINE].active = 1;
  PlaySoundHandle(music[MUSIC_FIELD], PLAY_LOOP);
  pos_x = 40;
  pos_y = 130;
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kHeroine, "舟に乗せてもらえて、よかったね。\nここはもう、アルデアの南だよ。"},
      {S::kHero, "ああ。あの盗賊も、たしか\nこっちのほうへ逃げていったよな。"},
  });
}

// On the east road the thief comes back, done with the knife, and joins. The
// party ends three cells left of and one below its step cell, facing up.
void ThiefJoins() {
  facing = DIR_LEFT;
  PlaceActor(0, pos_x - 1, pos_y, HEROINE, DIR_RIGHT);
  Say({
      {S::kHero, "セリア、さっきから元気ないな。\n峠のこと、気にしてるのか？"},
      {S::kHeroine, "……うん。このナイフはね、\n父さまが、お守りにってくれたの。\nお城から持ってこられたのは、\nこれだけだったから。"},
      {S::kHero, "そうだったのか……。\n取られなくて、本当によかった。"},
  });
  Actor thief{THIEF, -1, -7};
  Walk(thief, DIR_DOWN, 2);
  Place(thief, DIR_DOWN);
  Say(S::kThief, "おーい！\nそこのお二人さん！");
  facing = DIR_UP;
  PlayEffect(SOUND_HIT);
  TurnActor(0, pos_x - 1, pos_y, DIR_UP);
  Say({
      {S::kThief, "こっちだ、こっち！\n石でも投げなきゃ、\n気づかねえのかよ。"},
      {S::kHero, "お前、あのときの盗賊！\nまたナイフをねらいに来たのか！"},
      {S::kThief, "そう怖い顔すんなって。\nナイフはもういい。\nちょいと話があるんだ。"},
  });
  FadeField(FADE_OUT_BLACK);
  TurnActor(0, pos_x - 1, pos_y, DIR_LEFT);
  Remove(thief);
  pos_x -= 3;
  pos_y += 1;
  facing = DIR_UP;
  PlaceActor(0, pos_x, pos_y - 2, THIEF, DIR_DOWN);
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kThief, "おれはクロト。この先の小屋で\n親父さんと二人で暮らしてる。\nまあ、ケチな泥棒さ。"},
      {S::kHero, "その泥棒が、何の用だ。"},
      {S::kThief, "あのあとブルックメアの酒場で、\n帝国の兵隊に呼び止められてな。\nしつこく聞かれたんだ。"},
      {S::kHeroine, "帝国の兵隊に……？"},
      {S::kHero, "何を聞かれたんだ。"},
      {S::kHeroine, "……わたしのこと、だよね。"},
      {S::kHero, "セリア……。"},
      {S::kThief, "ああ。金色の髪の娘と、\n見慣れない服の小僧を見なかったか、\nってな。あんたら、何者だ？"},
      {S::kHero, "……帝国に追われてる。\nそれだけだ。"},
  });
  FadeField(FADE_OUT_BLACK);
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kThief, "帝国に追われてる、か。\n……気に入った。"},
      {S::kHero, "気に入った？"},
      {S::kThief, "おれも帝国は大っきらいでね。\nあいつらが来てから、このあたりの\n村はめちゃくちゃだ。"},
      {S::kHeroine, "……ごめんなさい。"},
      {S::kThief, "なんであんたが謝るんだよ。\nとにかく、国境まで案内してやる。\n抜け道なら、おれにまかせな。"},
      {S::kHero, "……わかった。\nよろしく頼む、クロト。"},
  });
  RemoveActor(0, pos_x + 2, pos_y - 1);
  RemoveActor(0, pos_x, pos_y - 2);
  JoinMember(MEMBER_THIEF, 4, 300);
  DrawStatusPanel();
  FinishEvent(STEP_SLOT_BASE + 2);
}

// The field of hidden traps on the east road.
void TrapField() {
  Say({
      {S::kThief, "待った。\nここから先は、わなだらけの原っぱだ。"},
      {S::kHero, "わな？\n見たところ、ただの草原だけど。"},
      {S::kThief, "帝国のやつらが、魔法のわなを\nしかけていったのさ。\n盗賊の目はごまかせないけどな。"},
      {S::kHero, "そいつは頼もしいな。"},
      {S::kThief, "おれの歩いたところだけ踏みな。\n……って、おい、そこは！"},
  });
  Flash();
  Say({
      {S::kThief, "あっぶねえ！　光のわなだ。\n目くらましで済んでよかったぜ。"},
      {S::kHero, "すまない、助かった……。"},
      {S::kThief, "気をつけなって。本物の落とし穴なら、\n今ごろ真っ逆さまだ。"},
      {S::kHeroine, "クロトって、\nわなにもくわしいんだね。"},
      {S::kHero, "泥棒の知恵ってやつか。"},
      {S::kThief, "へへっ、ほめ言葉として\n受け取っとくぜ。\nさあ、抜けるぞ。"},
  });
  FinishEvent(STEP_SLOT_BASE + 5);
}
