// The ruins of the old court wizard: his voice on the way in, and on the
// plaza the elder prince's attack, the hero struck down, the heroine sent to
// Earth and her return into a prison camp of the empire.
#include "battle/battle.h"
#include "core/assets.h"
#include "core/field_view.h"
#include "events/scenes.h"
#include "events/story_blocks.h"

namespace {

using S = Speaker;

// Sprite ids, passed as the sprite argument of PlaceAt, PlaceActor and Actor. STRUCK_DOWN_HERO is
// the figure that takes the hero's cell after the blow.
constexpr int32_t HERO = 0;
constexpr int32_t HEROINE = 1;
constexpr int32_t THIEF = 2;
constexpr int32_t STRUCK_DOWN_HERO = 6;
constexpr int32_t PRINCE = 7;
constexpr int32_t CLASSMATE = 8;
constexpr int32_t SOLDIER = 18;
// Effect ids for PlayEffect. SOUND_BLOW goes with the prince's strike, and SOUND_WHISK goes with
// the heroine being sent away.
constexpr int32_t SOUND_BLOW = 12;
constexpr int32_t SOUND_WHISK = 18;
// The map every plaza cell belongs to. PlaceAt, RemoveAt and TurnAt all address it, and
// HeroineOnEarth brings the heroine back to it at the end.
constexpr int32_t RUINS_MAP = 2;

// The school roof of map 1 loses every record it holds.
void ClearSchoolRoof() {
  // Both bounds are inclusive, so 15 columns by 19 rows are cleared. The old types are overwritten
  // and not kept, so they stay gone after the scene.
  for (int32_t x = 15; x <= 29; x++) {
    for (int32_t y = 0; y <= 18; y++) cell_events[INTERIOR_MAP][x][y].type = CELL_NONE;
  }
}

// Cells of the ruins, as offsets from the party's cell on the plaza.
void PlaceAt(int32_t dx, int32_t dy, int32_t sprite, int32_t facing_dir) {
  // The offsets are read from pos_x and pos_y at call time. A call made after the party moves
  // therefore counts from the new cell, not from where the scene began.
  PlaceActor(RUINS_MAP, pos_x + dx, pos_y + dy, sprite, facing_dir);
}
void RemoveAt(int32_t dx, int32_t dy) { RemoveActor(RUINS_MAP, pos_x + dx, pos_y + dy); }
void TurnAt(int32_t dx, int32_t dy, int32_t facing_dir) {
  TurnActor(RUINS_MAP, pos_x + dx, pos_y + dy, facing_dir);
}

// Each soldier or the prince is walked as an Actor and then fixed with Place where it stops.
// Starting at dy -7, the soldiers stop at -4 after three steps and the prince at -3 after four.
void PlazaAmbush() {
  Say(S::kHero, "見ろ、奥に広場がある。\nあそこから、声がするぞ。");
  FadeField(FADE_OUT_BLACK);
  // The party jumps ten cells down the map while the screen is black, so no step is seen. Every
  // PlaceAt offset later in the capture counts from this new cell.
  pos_y += 10;
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kSpirit, "よくぞ参られた、王女さま。\nそして、アルトよ。\n約束を守ってくれたのじゃな。"},
      {S::kHero, "あんたが、オズワルドさん……？\n姿が、見えないけど。"},
      {S::kSpirit, "わしの体は、とうに滅びた。\n今は魂だけが、この遺跡に\nとどまっておる。"},
      {S::kHero, "そんな……。"},
      {S::kSpirit, "王女さま、この世界はまだ危のうござる。\nわしの残りの力で、もう一度\nあちらの世界へお送りしましょう。"},
      {S::kHero, "待ってくれ！　セリアは、\n国を取り戻したいって……！"},
  });
  Say(S::kPrince, "そこまでだ！");
  // The party turns up to face the soldiers coming down from above.
  facing = DIR_UP;
  Actor left{SOLDIER, -1, -7};
  Walk(left, DIR_DOWN, 3);
  Place(left, DIR_DOWN);
  Actor right{SOLDIER, 1, -7};
  Walk(right, DIR_DOWN, 3);
  Place(right, DIR_DOWN);
  Actor prince{PRINCE, 0, -7};
  Walk(prince, DIR_DOWN, 4);
  Place(prince, DIR_DOWN);
  Say({
      {S::kThief, "ちっ、帝国の兵だ！\nつけられてたのか！"},
      {S::kPrince, "久しぶりだな、セリア。\n迎えに来たぞ。"},
      {S::kHero, "だれだ、お前は……！"},
      {S::kPrince, "セリアは、いずれわたしの妻となる人。\n異界の小僧などに、渡しはせぬ。"},
      {S::kHero, "妻……！？"},
      {S::kHeroine, "それは、国が滅ぼされる前に\n父さまたちが決めたこと！\nわたしは、帝国には行かない！"},
      {S::kPrince, "聞き分けのないことを。\n……その小僧を片づけろ。\nセリアには、かすり傷ひとつ負わせるな。"},
      {S::kHero, "セリアは渡さない！"},
      {S::kPrince, "ならば、力ずくで奪うまでだ。"},
  });
  // The soldiers step three more cells, from -4 to -1, and end beside the party's row.
  // FightTheSoldiers removes them at (-1,-1) and (1,-1) and the prince at (0,-3), so these walks
  // must stay in step with those offsets.
  Remove(left);
  Walk(left, DIR_DOWN, 3);
  Place(left, DIR_DOWN);
  Remove(right);
  Walk(right, DIR_DOWN, 3);
  Place(right, DIR_DOWN);
}

// The battle's opening hides the field: the soldiers and the prince leave
// and the party is set out as figures while it shows.
void FightTheSoldiers() {
  // The battle is set up before the figures change and run only afterwards. The rearrangement
  // leaves the hero on the party's cell facing right, the heroine two cells to his right and the
  // thief three above her, which is the layout HeroStruckDown starts from.
  SetUpBattle(4);
  RemoveAt(-1, -1);
  RemoveAt(1, -1);
  RemoveAt(0, -3);
  PlaceAt(2, 0, HEROINE, DIR_UP);
  PlaceAt(2, -3, THIEF, DIR_DOWN);
  PlaceAt(0, 0, HERO, DIR_RIGHT);
  RunBattle(0);
}

void HeroStruckDown() {
  // All three members are switched off and the three helper slots emptied, so none of the old
  // party or its helpers carries over. HeroineOnEarth later turns only the heroine back on.
  combatants[MEMBER_HERO].active = 0;
  combatants[MEMBER_HEROINE].active = 0;
  combatants[MEMBER_THIEF].active = 0;
  for (int32_t j = 0; j < 3; j++) helper_slots[j] = 0;
  Say(S::kHero, "はあ、はあ……。\n兵は片づけたぞ！");
  facing = DIR_DOWN;
  TurnAt(2, 0, DIR_DOWN);
  Say(S::kSpirit, "いかん……！\n皇子の魔力が、高まっておる！");
  TurnAt(2, 0, DIR_LEFT);
  facing = DIR_RIGHT;
  Say(S::kHeroine, "アルト……！");
  // The prince appears seven cells to the right, facing left on the heroine's row, so the blow
  // comes from the side.
  PlaceAt(7, 0, PRINCE, DIR_LEFT);
  Say(S::kHero, "セリア、危ない！　伏せろ！");
  // The hero's figure is lifted, walked one step right and fixed at (2,0), the heroine's cell. She
  // is moved to (2,2), so he stands where the blow lands.
  RemoveAt(0, 0);
  Actor hero{HERO, 0, 0};
  Walk(hero, DIR_RIGHT, 1);
  PlaceAt(2, 0, HERO, DIR_RIGHT);
  PlaceAt(2, 2, HEROINE, DIR_UP);
  // The field music stops before the blow's effect plays.
  StopSoundHandle(music[MUSIC_FIELD]);
  PlayEffect(SOUND_BLOW);
  // The field is drawn and presented first, so the image drawn straight onto the front screen lies
  // over the current frame. Switching back to SCREEN_BACK sends later field drawing to the back
  // buffer again.
  DrawField();
  PresentFrame();
  SetDrawTarget(SCREEN_FRONT);
  DrawImageFile(0, 230, "./data/data070.dat", 1);
  SetDrawTarget(SCREEN_BACK);
  WaitMilliseconds(300);
  Say(S::kHeroine, "アルトーーっ！");
  // The struck-down figure takes the hero's cell at (2,0).
  PlaceAt(2, 0, STRUCK_DOWN_HERO, DIR_UP);
  RemoveAt(0, 0);
  // The thief at (2,-3) is lifted, walked one cell down and fixed where he stops, at (2,-2), just
  // above the fallen hero.
  RemoveAt(2, -3);
  Actor thief{THIEF, 2, -3};
  Walk(thief, DIR_DOWN, 1);
  Place(thief, DIR_DOWN);
  Say({
      {S::kThief, "アルト！\nしっかりしろ、アルト！"},
      {S::kHeroine, "アルト、アルト……！\nいや、目を開けて……！"},
      {S::kHero, "セ……リア……。\nにげ……ろ……。"},
      {S::kSpirit, "王女さま、今しかありませぬ！\n門を開きますぞ！"},
      {S::kHero, "オズワルド……さん……\nセリアを……たのむ……。"},
      {S::kSpirit, "アルト、そなたの勇気、\nけっして忘れぬ……！"},
      {S::kHeroine, "いや……！　アルトを置いては\n行けない……！\nじい、やめて……！"},
  });
  PlayEffect(SOUND_WHISK);
  Flash();
  // Removing her figure at (2,2) during the flash is the heroine's departure.
  RemoveAt(2, 2);
  Say(S::kPrince, "セリア！？\n……消えた、だと……！");
  PlaceAt(7, -1, SOLDIER, DIR_DOWN);
  Say({
      {S::kWhite, "殿下！　小僧と盗賊は\nいかがいたしましょう！"},
      {S::kPrince, "……二人とも、連れて行け。\nセリアは、必ずわたしが見つけ出す。"},
  });
  // The scene ends on a black screen held for one second, and HeroineOnEarth fades in from it.
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(1000);
}

void HeroineOnEarth() {
  map_id = 0;
  pos_x = 160;
  pos_y = 230;
  // Only the heroine is active from here, with hp refilled to max_hp.
  combatants[MEMBER_HEROINE].active = 1;
  combatants[MEMBER_HEROINE].hp = combatants[MEMBER_HEROINE].max_hp;
  facing = DIR_DOWN;
  // The coins are zeroed outright, with nothing kept to hand back later.
  coins = 0;
  FadeField(FADE_IN_BLACK);
  WaitMilliseconds(1000);
  Say({
      {S::kHeroine, "光の中を、どこまでも\n落ちていく……。"},
      {S::kHeroine, "アルト……クロト……！\nいや……みんなのところへ、帰して……！"},
  });
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(1000);

  // The roof is cleared before the switch to INTERIOR_MAP. The landing cell (22,11) and both
  // classmates' cells, (25,6) and (23,6), lie inside the cleared block of x 15..29 and y 0..18.
  ClearSchoolRoof();
  map_id = INTERIOR_MAP;
  pos_x = 22;
  pos_y = 11;
  // The classmates stand five rows up. They are removed by the same offsets while the screen is
  // black, so pos_x and pos_y must not change between placing and removing them.
  PlaceActor(INTERIOR_MAP, pos_x + 3, pos_y - 5, CLASSMATE, DIR_RIGHT);
  PlaceActor(INTERIOR_MAP, pos_x + 1, pos_y - 5, CLASSMATE, DIR_DOWN);
  FadeField(FADE_IN_BLACK);
  WaitMilliseconds(1000);
  Say({
      {S::kHeroine, "……学校の、屋上……。\nわたし、戻ってきちゃったんだ……。"},
      {S::kVillain, "あれ、転校生じゃん。\n一か月も休んで、どこ行ってたの？"},
      {S::kBullyLeader, "アルトのやつも、いなくなったまんまだ。\nお前ら、駆け落ちでもしたのか？"},
      {S::kVillain, "ちょっと、やめなよ。\n……ねえ、アルトくんは？"},
      {S::kBullyLeader, "なんとか言えよ、おい。"},
      {S::kVillain, "……泣いてるの？"},
  });
  facing = DIR_UP;
  Say({
      {S::kHeroine, "アルトは……わたしを守って……。\n……ごめんなさい。\n今は、何も話せないの。"},
      {S::kBullyLeader, "……ちっ。\nなんだよ、調子狂うな。"},
      {S::kHeroine, "アルト……。あなたのいない世界に、\nわたしだけ戻ってきても……。"},
      {S::kBullyLeader, "……あいつ、帰ってくるんだろ？\nだったら、さっさと連れ戻してこいよ。\nおれ、まだ決着ついてねえし。"},
  });
  FadeField(FADE_OUT_BLACK);
  RemoveActor(INTERIOR_MAP, pos_x + 3, pos_y - 5);
  RemoveActor(INTERIOR_MAP, pos_x + 1, pos_y - 5);
  WaitMilliseconds(1000);
  FadeField(FADE_IN_BLACK);
  Say(S::kSpirit, "……王女さま。\nお聞こえになりますか……。");
  facing = DIR_DOWN;
  Say({
      {S::kHeroine, "じい！？"},
      {S::kSpirit, "ここなら、帝国の手も届きませぬ。\nどうか、このまま静かに\nお暮らしくだされ。"},
      {S::kHeroine, "いやよ。\nアルトは？　アルトはどうなったの！？"},
      {S::kSpirit, "……アルトは、皇子の魔法を受けて\n倒れました。クロトどのとともに、\n帝国に連れ去られたもようです。"},
      {S::kHeroine, "そんな……。"},
      {S::kSpirit, "王女さま、あなたは\nエルドラ王家の、最後の希望。\nその命が、何より大切なのです。"},
      {S::kHeroine, "アルトは、わたしのために\n自分の世界を捨てて\n戦ってくれたの。"},
      {S::kSpirit, "…………。"},
      {S::kHeroine, "今度は、わたしが\nアルトを助ける番。\nじい、お願い。あの世界へ戻して。"},
      {S::kSpirit, "……わしの力は、もうわずか。\nどこへ着くかも、わかりませぬぞ。"},
      {S::kHeroine, "かまわない。\nどこへだって、行くわ。"},
      {S::kSpirit, "……ご立派になられた。\nでは、門を開きます。\nどうか、ご武運を……！"},
  });
  // Fading in to white and straight out to black shows the gate. The map, position and music
  // change only while the screen is black.
  FadeField(FADE_IN_WHITE);
  FadeField(FADE_OUT_BLACK);
  PlaySoundHandle(music[MUSIC_TOWN], PLAY_LOOP);
  map_id = RUINS_MAP;
  pos_x = 14;
  pos_y = 104;
  FadeField(FADE_IN_BLACK);
  // in_town is set after the fade-in, together with the town music started above.
  in_town = 1;
  Say(S::kHeroine, "ここは……牢屋……！？\n帝国の、とらわれ人の\n収容所……？");
}

}  // namespace

// A voice speaks on the way into the ruins, once.
void RuinsVoice() {
  // Once FinishEvent has marked slot STEP_SLOT_BASE + 10, stepping on the cell again returns at
  // once.
  if (event_slots[STEP_SLOT_BASE + 10].done != 0) return;
  Say({
      {S::kThief, "ここが西の遺跡か……。\n気味の悪いところだぜ。"},
      {S::kHeroine, "……なつかしい。\nじいの魔力を、感じる。"},
      {S::kHero, "オズワルドさんが、ここに？"},
      {S::kHeroine, "わからない。でも、きっと……。"},
      {S::kHero, "奥へ行ってみよう。"},
      {S::kSpirit, "……王女さま……。\nそして、異界の勇者よ……。\n奥で、お待ちしておりますぞ……。"},
      {S::kHero, "今の声……！\n屋上で聞いた、あの声だ！"},
  });
  // The slot is marked only after the whole dialogue, so the first visit plays it in full.
  FinishEvent(STEP_SLOT_BASE + 10);
}

// The ruins of map 2: the capture. It never finishes; the party it leaves is
// the heroine alone in a prison camp, without coins or helpers.
void Capture() {
  // The four parts must run in this order, because each relies on what the previous one left.
  // FightTheSoldiers removes the figures placed by PlazaAmbush, HeroStruckDown starts from the
  // layout FightTheSoldiers set out, and HeroineOnEarth fades in from the black screen
  // HeroStruckDown ends on.
  PlazaAmbush();
  FightTheSoldiers();
  HeroStruckDown();
  HeroineOnEarth();
}
