// The new game's prologue: the fall of Eldra's castle, a classroom and a
// school roof on Earth, and the forest of the other world where the journey
// begins. Only button 1 moves it on; nothing plays but the dialogue.
#include "core/fades.h"
#include "events/story.h"
#include "events/story_blocks.h"

namespace {

using S = Speaker;

constexpr int32_t CLASSMATE = 8;
constexpr int32_t HEROINE = 1;
constexpr int32_t PURSUER = 5;

void CastleFalls() {
  // The hero stays inactive through the castle scene and the start of the classroom; Classroom
  // sets active back to 1 while the screen is black.
  combatants[MEMBER_HERO].active = 0;
  // Each scene sets its own map, cell and facing before it fades in.
  map_id = INTERIOR_MAP;
  pos_x = 40;
  pos_y = 33;
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kCry, "きゃああっ！\nだれか……だれか、王女さまを！"},
      {S::kSpirit, "ふふふ……。エルドラの城も、\n落ちてしまえばあっけないものね。"},
      {S::kVillain, "魔女帝陛下。城内の抵抗は、\nすべて片づきましてございます。"},
      {S::kKing, "魔女め……！\nわしの命ならくれてやる。\n民には……民には手を出すな！"},
      {S::kVillain, "命乞いなど聞いておらん。\n王よ、王女はどこだ。"},
      {S::kWhite, "申し上げます！　城のどこにも、\n王女の姿が見当たりません！"},
      {S::kVillain, "探せ！　部屋という部屋を探せ！\n王女を逃がすな！"},
  });
  // Fading out and straight back in cuts between dialogue blocks at the same place.
  FadeField(FADE_OUT_BLACK);
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kRetainer, "お探しの方なら、もうこの城には\nおられませぬぞ、帝国の方々。"},
      {S::kPrince, "宮廷魔術師オズワルドか。\n……セリアをどこへやった。"},
      {S::kRetainer, "わしの最後の魔法で、遠い別の世界へ\nお逃がし申した。帝国の手も、\nそこまでは届きますまい。"},
      {S::kWhite, "こ、この老いぼれ……！\n体が光って、消えていくぞ！"},
      {S::kRetainer, "セリアさま、どうかご無事で……。\nいつか必ず、あなたをお守りする者を\nお送りいたしますぞ……。"},
  });
  FadeField(FADE_OUT_BLACK);
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kWhite, "（こうして、エルドラ王国は\n帝国の手に落ちた。）"},
      {S::kPrince, "別の世界、か……。\nセリア、きみはいつも\nわたしの手の届かないところへ行く。"},
      {S::kVillain, "皇子殿下。魔術師のたわごとなど、\nお気になさいますな。"},
      {S::kSpirit, "いいえ、たわごとではないわ。\nあの老いぼれ、最後に面白い門を\n開いていったものね。"},
      {S::kVillain, "……では、いかがいたしましょう。"},
      {S::kSpirit, "門は、いずれもう一度開く。\nそのとき王女を捕らえればいいわ。\nそれまで、この城はわたしのもの。"},
      {S::kPrince, "…………セリア。"},
  });
  // Each prologue scene ends on black, and the next one fades in from black.
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(1000);
}

void Classroom() {
  map_id = INTERIOR_MAP;
  pos_x = 8;
  pos_y = 9;
  facing = DIR_RIGHT;
  // With the party at (8, 9), the classmates stand at (8, 7), (7, 7) and (6, 8).
  PlaceActor(INTERIOR_MAP, pos_x, pos_y - 2, CLASSMATE, DIR_RIGHT);
  PlaceActor(INTERIOR_MAP, pos_x - 1, pos_y - 2, CLASSMATE, DIR_DOWN);
  PlaceActor(INTERIOR_MAP, pos_x - 2, pos_y - 1, CLASSMATE, DIR_LEFT);
  // The heroine's actor starts 3 right and 4 up of the party; the walks left 1, down 4 and left 1
  // bring it to (1, 0), the cell right of the party, where the later TurnActor calls turn her.
  Actor heroine{HEROINE, 3, -4};
  FadeField(FADE_IN_BLACK);
  Say(S::kWhite, "（それから、半年――。\n遠く離れた世界の、とある高校。）");
  Walk(heroine, DIR_LEFT, 1);
  Walk(heroine, DIR_DOWN, 4);
  Walk(heroine, DIR_LEFT, 1);
  Place(heroine, DIR_UP);
  RedrawField();
  Say({
      {S::kVillain, "ほら、来た来た。\nうわさの転校生。"},
      {S::kVillain, "金色の髪に、青い目……。\n外国の人なのかな。"},
      {S::kVillain, "どこの国から来たのか聞いても、\nにこにこ笑ってごまかすんだって。"},
      {S::kVillain, "それよりさ、あの子の席、\nまたアルトのとなりだよ。"},
      {S::kVillain, "アルトのやつ、今日も遅刻か。\nあいつ、転校生とだけは\nよく話してるよな。"},
      {S::kBullyLeader, "……気に入らねえな。\nあの野郎、あとでちょっと\nシメてやるか。"},
  });
  FadeField(FADE_OUT_BLACK);
  // Reactivated during the black screen, so the hero is back before the classroom fades in.
  combatants[MEMBER_HERO].active = 1;
  TurnActor(INTERIOR_MAP, pos_x + heroine.dx, pos_y + heroine.dy, DIR_LEFT);
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kHeroine, "おはよう、アルトくん。\n今日もぎりぎりだね。"},
      {S::kHero, "おはよう、セリア。\n……また変な夢を見てさ。\n森の中で、だれかに呼ばれる夢。"},
      {S::kHeroine, "…………森の、夢……。\nアルトくん、まさか……。"},
  });
  TurnActor(INTERIOR_MAP, pos_x + heroine.dx, pos_y + heroine.dy, DIR_UP);
  RedrawField();
  WaitMilliseconds(1000);
  Say({
      {S::kVillain, "おい、アルト。"},
      {S::kVillain, "聞こえてんのか、アルト。\nこっち向けよ。"},
  });
  facing = DIR_UP;
  Say({
      {S::kVillain, "放課後、屋上に来いってよ。\nあの人がお呼びだ。"},
      {S::kHero, "……またか。\nわかったよ。行けばいいんだろ。"},
      {S::kVillain, "転校生にちょっかい出すなって\n話だろうな。ご愁傷さま。"},
  });
  FadeField(FADE_OUT_BLACK);
}

void SchoolRoof() {
  map_id = INTERIOR_MAP;
  pos_x = 22;
  pos_y = 11;
  facing = DIR_UP;
  // With the party at (22, 11), the three classmates stand at (21, 9), (23, 8) and (25, 9).
  PlaceActor(INTERIOR_MAP, pos_x - 1, pos_y - 2, CLASSMATE, DIR_RIGHT);
  PlaceActor(INTERIOR_MAP, pos_x + 1, pos_y - 3, CLASSMATE, DIR_DOWN);
  PlaceActor(INTERIOR_MAP, pos_x + 3, pos_y - 2, CLASSMATE, DIR_RIGHT);
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kVillain, "よう、来たな。\n逃げずに来たのはほめてやるよ。"},
      {S::kHero, "用があるなら、早くしてくれ。"},
      {S::kVillain, "お前、転校生と\nずいぶん仲がいいじゃねえか。"},
      {S::kHero, "セリアは関係ないだろ。\nあいつに手を出したら、許さない。"},
      {S::kVillain, "聞いたか？　許さない、だってよ！"},
      {S::kBullyLeader, "ずいぶん偉そうな口をきくじゃねえか。\nおい、やっちまえ！"},
  });
  FadeField(FADE_OUT_WHITE);
  Say(S::kBullyLeader, "な、なんだ、この光は……！？");
  // PURSUER actors are placed on the two outer classmates' cells, and the middle classmate is only
  // turned up.
  PlaceActor(INTERIOR_MAP, pos_x - 1, pos_y - 2, PURSUER, DIR_LEFT);
  PlaceActor(INTERIOR_MAP, pos_x + 3, pos_y - 2, PURSUER, DIR_LEFT);
  TurnActor(INTERIOR_MAP, pos_x + 1, pos_y - 3, DIR_UP);
  RedrawField();
  Say({
      {S::kHero, "……みんな、止まってる？\nそれに、あの銀色の髪の二人……\nあんなやつら、いなかったはずだ。"},
      {S::kSpirit, "アルトよ……聞こえるか。\nわしは、遠い世界からそなたを呼ぶ者。\n今、わしの力で時を止めておる。"},
  });
  facing = DIR_DOWN;
  RedrawField();
  Say({
      {S::kHero, "だれだ！？　どこにいる！"},
      {S::kSpirit, "その銀の髪の二人は、帝国の追っ手。\n門のすき間から、王女を追って\n入りこんだ者たちじゃ。"},
      {S::kHero, "王女……？　帝国……？\nいったい何の話だよ！"},
      {S::kSpirit, "そなたのそばにいる娘、セリアさまは\nわしの世界の王女。\n帝国に国を追われた方なのじゃ。"},
      {S::kHero, "セリアが……王女？"},
      {S::kSpirit, "時は長くは止められぬ。\nアルトよ、どうか王女を守ってくれ。\nそなたにしか、頼めぬのじゃ。"},
  });
  // Starts 7 cells above the party; walking down 4 leaves her at (0, -3), and after Remove the
  // walk of 2 places her at (0, -1), just above the party.
  Actor heroine{HEROINE, 0, -7};
  Walk(heroine, DIR_DOWN, 4);
  Place(heroine, DIR_DOWN);
  Say(S::kHeroine, "アルトくん！");
  facing = DIR_UP;
  RedrawField();
  Say({
      {S::kHero, "セリア！？\nどうして、お前だけ動けるんだ……？"},
      {S::kHeroine, "ごめんね、アルトくん。\nじいの声、わたしにも聞こえたの。\n……今の話は、全部本当のことなの。"},
  });
  Remove(heroine);
  Walk(heroine, DIR_DOWN, 2);
  Place(heroine, DIR_DOWN);
  // White then black fade-outs close the roof scene; the forest fades in from black.
  FadeField(FADE_OUT_WHITE);
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(1000);
}

void ForestOfTheOtherWorld() {
  // Map 0 is one of the maps with files; the heroine stands two cells right of the party at (35,
  // 50), facing left.
  map_id = 0;
  pos_x = 33;
  pos_y = 50;
  facing = DIR_RIGHT;
  Actor heroine{HEROINE, 2, 0};
  PlaceActor(0, pos_x + heroine.dx, pos_y + heroine.dy, HEROINE, DIR_LEFT);
  FadeField(FADE_IN_BLACK);
  Say({
      {S::kHero, "う……ここは……森？\nさっきまで、学校の屋上に……。"},
      {S::kHeroine, "気がついた？　よかった……。\nここは、わたしの生まれた世界。\nじいの開いた門を通って来たの。"},
      {S::kHero, "じゃあ、あの声が言ってたことは……。\nお前が王女だってのも、本当なのか。"},
      {S::kWhite, "（見たこともない木々が、\n空をおおうように茂っていた。）"},
      {S::kHeroine, "……ごめんなさい。\nアルトくんまで巻きこんでしまって。\nあなたには、帰る場所があるのに。"},
      {S::kHero, "謝るなよ。頼まれたんだ。\nお前を守ってくれって。"},
      {S::kHeroine, "……ありがとう。\nでも、この森には魔物がいるの。\n先に、道の様子を見てくるね！"},
      {S::kHero, "あっ、おい、セリア！\n一人で行くなって！"},
  });
  // The placed heroine is removed before her walk; right 2, up 5 and right 3 take her offset to
  // (7, -5), and she is not placed again, so the party is left alone.
  RemoveActor(0, pos_x + heroine.dx, pos_y + heroine.dy);
  Walk(heroine, DIR_RIGHT, 2);
  Walk(heroine, DIR_UP, 5);
  Walk(heroine, DIR_RIGHT, 3);
  Say({
      {S::kHero, "……行っちまった。\n王女さまって、みんなあんな感じなのか？"},
      {S::kHero, "とにかく、追いかけよう。\n森の道は、東へ続いてるみたいだ。"},
  });
}

}  // namespace

void PlayPrologue() {
  CastleFalls();
  Classroom();
  SchoolRoof();
  ForestOfTheOtherWorld();
  // After the prologue every member starts at level 1 with 200 exp to the next level and a charge
  // gauge that tops out at CHARGE_MAX; this loop leaves the other fields as they are.
  for (int32_t i = 0; i < PARTY_SIZE; i++) {
    combatants[i].exp_to_next = 200;
    combatants[i].max_charge = CHARGE_MAX;
    combatants[i].level = 1;
  }
  // The first counter is 30..50, below the 40..70 that CountStep sets after each random battle.
  encounter_steps = RandomUpTo(20) + 30;
}
