// The thief's home and the border: the dying man at the thief's door, the
// gate on the east road where the thief tells of the empire, and the border
// fort with the high commander's council.
#include "core/assets.h"
#include "core/fades.h"
#include "events/scenes.h"
#include "events/story_blocks.h"

namespace {

using S = Speaker;

}  // namespace

// The thief's home, entered from below. The scene with the dying man comes
// once; afterwards the door only sends the party back down.
void ThiefHome() {
  if (thief_arc > 0) {
    Say(S::kThief, "……親父さんは、ここで\n眠らせてやってくれ。\n行こうぜ。");
    PushParty(DIR_DOWN);
    return;
  }
  Say({
      {S::kThief, "親父さん！？\nどうしたんだ、その傷！"},
      {S::kWhite, "……クロト、か……。\n帝国の……兵隊が、来た……。"},
      {S::kThief, "しゃべるな！\n今、手当てを……！"},
      {S::kWhite, "金色の髪の娘を……\nかくまって、いるだろうと……。\nわしが、知らんと言うと……。"},
      {S::kHeroine, "そんな……。\nわたしの、せいで……！"},
      {S::kThief, "だれだ！　だれがやった！"},
      {S::kWhite, "帝国の……総司令の……\n部隊じゃ……。"},
      {S::kThief, "総司令……！\n親父さん、しっかりしろ！"},
      {S::kWhite, "クロト……。\n盗みは……もう、やめるんじゃ……。\nお前は……いい子じゃ……。"},
      {S::kWhite, "（老人は、静かに\n息を引き取った。）"},
      {S::kThief, "親父さん……。\n親父さああんっ！"},
      {S::kHero, "クロト……。"},
      {S::kThief, "……おれは、みなしごだったんだ。\n親父さんが拾ってくれなきゃ、\nとっくに野垂れ死んでた。"},
      {S::kHero, "…………。"},
      {S::kThief, "帝国……総司令……。\nぜったいに、許さねえ。"},
      {S::kHeroine, "クロト、ごめんなさい……。\nわたしが、この国を通ったから……。"},
      {S::kThief, "セリアのせいじゃない。\n悪いのは帝国だ。\n……少し、一人にしてくれ。"},
      {S::kHero, "ああ。\n東の道で、待ってる。"},
  });
  thief_arc = 1;
  PushParty(DIR_DOWN);
}

// The gate on the east road: it turns the party back until the thief's home
// has been seen, then the thief tells of the empire once.
void ThiefGate() {
  if (thief_arc < 1) {
    Say(S::kThief, "おっと、そっちは国境の砦だ。\nその前に、おれの小屋に寄らせてくれ。\n北へ入る小道の先だ。");
    PushParty(DIR_LEFT);
    return;
  }
  if (thief_arc != 1) return;
  Say({
      {S::kThief, "……待たせたな。"},
      {S::kHero, "クロト。大丈夫か？"},
      {S::kThief, "ああ。親父さんは、\n小屋の裏に眠らせてきた。"},
      {S::kHero, "そうか……。"},
      {S::kThief, "なあ、アルト。帝国のこと、\n少し話しておくぜ。"},
      {S::kThief, "帝国は、魔女帝と呼ばれる女が\n治めてる。十年前、どこからか\n現れて、皇帝の后になったんだ。"},
      {S::kThief, "皇帝が死んでからは、国じゅうが\n魔女帝の言いなりだ。エルドラも、\nこのあたりの村も、食い物にされてる。"},
      {S::kHero, "その手先が、総司令ってわけか。"},
      {S::kHeroine, "わたしの国、エルドラも……\n魔女帝に、奪われたの。"},
      {S::kHero, "行こう。国境を越えて、\n遺跡を目指すんだ。"},
  });
  thief_arc = 2;
  FinishEvent(STEP_SLOT_BASE + 7);
}

// The border fort: the high commander holds council in the taken castle of
// Eldra; then the party is set down beyond the border, on map 2.
void BorderCouncil() {
  StopSoundHandle(music[MUSIC_TOWN]);
  FadeField(FADE_OUT_BLACK);
  map_id = INTERIOR_MAP;
  pos_x = 40;
  pos_y = 33;
  combatants[MEMBER_HERO].active = 0;
  combatants[MEMBER_HEROINE].active = 0;
  combatants[MEMBER_THIEF].active = 0;
  Say({
      {S::kWhite, "（そのころ、旧エルドラ城。\n帝国軍総司令の本陣では――）"},
      {S::kVillain, "国境の砦から知らせが来た。\n王女の一行が、国境に近づいておる。"},
      {S::kVillain, "皇子殿下は、王女をご自分で\n連れ戻すとおおせだ。\n……甘いお方よ。"},
      {S::kWhite, "総司令閣下。王女をかくまった\n盗賊の親の件、片づきましてございます。"},
      {S::kVillain, "うむ。王女をかくまう者は、\nだれであろうと見せしめにせよ。\n陛下のご命令だ。"},
      {S::kWhite, "はっ。\nそれと、異界の少年ですが……。"},
      {S::kVillain, "殺せ。\n異界の者など、生かしておく理由はない。"},
      {S::kVillain, "国境の兵を集めよ。\n遺跡へ向かう道に、網を張るのだ。"},
  });
  combatants[MEMBER_HERO].active = 1;
  combatants[MEMBER_HEROINE].active = 1;
  combatants[MEMBER_THIEF].active = 1;
  map_id = 2;
  pos_x = 89;
  pos_y = 16;
  in_town = 0;
  PlaySoundHandle(music[MUSIC_FIELD], PLAY_LOOP);
  FadeField(FADE_IN_BLACK);
  RemoveFinishedEvents();
}
