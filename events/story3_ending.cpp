// Step 22, second half: the capital's square full of people on the morning
// after, the last night in the inn room, and the farewell at the shrine east
// of Selen, where the priest opens the way of light that takes the heroine
// home to Eldra. From here on no member is drawn as the leader: the figures
// on the party's own cell stand in for them.
#include "core/fades.h"
#include "core/field_view.h"
#include "core/state.h"
#include "events/story3.h"
#include "events/story_blocks.h"
#include "kit/kit.h"

namespace {

using enum Speaker;

constexpr int32_t SPRITE_HERO = 0;
constexpr int32_t SPRITE_HEROINE = 1;
constexpr int32_t SPRITE_THIEF = 2;
constexpr int32_t SPRITE_MAGE = 3;
constexpr int32_t SPRITE_RIVAL = 5;
constexpr int32_t SPRITE_SOLDIER = 18;
constexpr int32_t SPRITE_PRIEST = 22;
constexpr int32_t CROWD_FIRST_SPRITE = 12;  // townspeople, soldiers and priests: 12..23
constexpr int32_t CROWD_SPRITE_SPREAD = 11;

constexpr int32_t HEARTLAND = 5;

// The capital's square: the party's cell, and the throne and carpet set out
// for the celebration.
constexpr int32_t SQUARE_X = 169, SQUARE_Y = 75;
constexpr int32_t TILE_THRONE = 425, TILE_CARPET_W = 516, TILE_CARPET_E = 517;
// The soldier at the square's west edge, who is the rival slipping away.
constexpr int32_t ONLOOKER_DX = -7, ONLOOKER_DY = 3;

// The inn room of the night.
constexpr int32_t NIGHT_X = 25, NIGHT_Y = 30, NIGHT_HEROINE_Y = 32;

// The shrine east of Selen.
constexpr int32_t SHRINE_X = 59, SHRINE_Y = 48;

void FieldPause(int32_t ms) {
  DrawField();
  PresentFrame();
  WaitMilliseconds(ms);
}

// Lines with a field pause after some of them.
struct PausedLine {
  Speaker who;
  const char* text;
  int32_t pause_ms;  // 0: none
};
void SayPaused(std::initializer_list<PausedLine> lines) {
  for (const PausedLine& line : lines) {
    Say(line.who, line.text);
    if (line.pause_ms > 0) FieldPause(line.pause_ms);
  }
}

// Every cell of the square but its west column is cleared; on each cell
// whose tile lets people stand, one in four gets somebody.
void FillSquareWithCrowd() {
  for (int32_t dx = -6; dx <= 7; dx++) {
    for (int32_t dy = -7; dy <= 7; dy++) {
      const int32_t x = SQUARE_X + dx, y = SQUARE_Y + dy;
      RemoveActor(HEARTLAND, x, y);
      if (TileBlocks(TileAt(HEARTLAND, x, y))) continue;
      if (RandomUpTo(3) != 0) continue;
      PlaceActor(HEARTLAND, x, y, CROWD_FIRST_SPRITE + RandomUpTo(CROWD_SPRITE_SPREAD), DIR_UP);
    }
  }
}

}  // namespace

void PlayCelebration() {
  for (int32_t m = 0; m < PARTY_SIZE; m++) combatants[m].active = 0;
  map_id = HEARTLAND;
  pos_x = SQUARE_X;
  pos_y = SQUARE_Y;
  story3::SetTile(HEARTLAND, SQUARE_X, SQUARE_Y - 2, TILE_THRONE);
  story3::SetTile(HEARTLAND, SQUARE_X - 1, SQUARE_Y - 1, TILE_CARPET_W);
  story3::SetTile(HEARTLAND, SQUARE_X, SQUARE_Y - 1, TILE_CARPET_E);
  FillSquareWithCrowd();
  PlaceActor(HEARTLAND, SQUARE_X + ONLOOKER_DX, SQUARE_Y + ONLOOKER_DY, SPRITE_SOLDIER, DIR_UP);
  FadeField(FADE_IN_BLACK);
  WaitMilliseconds(1000);
  SayPaused({
      {kWhite, "魔女帝が、たおれたぞー！\n帝都は、自由だー！", 500},
      {kWhite, "異界から来た勇者さまと、\nエルドラの王女さまの\nおかげだってさ！", 500},
      {kWhite, "地下の人たちも、みんな無事だって！\nバルドさんなんか、広場のまん中で\n歌ってるよ！", 500},
      {kWhite, "とらわれていたエルドラの王さまも、\n助け出されたそうだ！", 500},
      {kWhite, "ばんざーい！\n勇者さま、ばんざーい！", 500},
      {kWhite, "あれ？　あそこの兵隊さん、\nどこへ行くんだろう……。\n銀色の髪が、ちらっと見えたけど。", 0},
  });
  RemoveActor(HEARTLAND, SQUARE_X + ONLOOKER_DX, SQUARE_Y + ONLOOKER_DY);
  RemoveFinishedEvents();
  Actor rival{SPRITE_RIVAL, ONLOOKER_DX, ONLOOKER_DY};
  Walk(rival, DIR_DOWN, 5);
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(2000);
}

void PlayNight() {
  map_id = INTERIOR_MAP;
  pos_x = NIGHT_X;
  pos_y = NIGHT_Y;
  PlaceActor(INTERIOR_MAP, NIGHT_X, NIGHT_Y, SPRITE_HERO, DIR_DOWN);
  PlaceActor(INTERIOR_MAP, NIGHT_X, NIGHT_HEROINE_Y, SPRITE_HEROINE, DIR_UP);
  RemoveFinishedEvents();
  FadeField(FADE_IN_BLACK);
  WaitMilliseconds(1000);
  SayPaused({
      {kHero, "セリア。まだ、起きてるか？", 500},
      {kHero, "……俺、日本に帰ろうと思う。\n父さんも母さんも、きっと\n心配してるから。", 500},
      {kHero, "ロドリクさんが、オズワルドさんの\n門の術を調べてくれるって。\n何年かかるか、わからないけど。", 0},
      {kHeroine, "……うん。わかってた。\nアルトには、帰る場所があるもの。\nわたしも、エルドラへ帰るね。\n父さまと、国を立て直さなきゃ。", 0},
      {kHero, "明日、セレンの東のほこらで、\n神官さまが、エルドラへの\n光の道を開いてくれるそうだ。", 0},
      {kHeroine, "……ねえ、アルト。今夜だけは、\n王女じゃなくて、あの教室の\nとなりの席のセリアで、いさせて。", 0},
  });
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(2000);
}

void PlayFarewell() {
  map_id = HEARTLAND;
  pos_x = SHRINE_X;
  pos_y = SHRINE_Y;
  PlaceActor(HEARTLAND, SHRINE_X - 2, SHRINE_Y - 2, SPRITE_MAGE, DIR_DOWN);
  PlaceActor(HEARTLAND, SHRINE_X + 2, SHRINE_Y - 2, SPRITE_THIEF, DIR_DOWN);
  PlaceActor(HEARTLAND, SHRINE_X, SHRINE_Y, SPRITE_HEROINE, DIR_UP);
  PlaceActor(HEARTLAND, SHRINE_X, SHRINE_Y + 2, SPRITE_HERO, DIR_UP);
  PlaceActor(HEARTLAND, SHRINE_X, SHRINE_Y - 1, SPRITE_PRIEST, DIR_DOWN);
  Say(kWhite, "エルドラへの光の道が、\nまもなく開きます。王女さま、\nお別れの言葉を。");
  TurnActor(HEARTLAND, SHRINE_X, SHRINE_Y, DIR_DOWN);
  SayPaused({
      {kHero, "セリア。", 500},
      {kHeroine, "アルト……。\nあのね、わたし、ずっと言えなかった\nことがあるの。", 0},
      {kHero, "なんだよ、あらたまって。", 0},
      {kHeroine, "日本の学校で、はじめて\nアルトのとなりの席になった日。\nわたし、ひとりぼっちで、こわくて……", 0},
      {kHero, "あの日のお前、ずっと\n下を向いてたもんな。", 0},
      {kThief, "へえ、お姫さまにも、\nそんなころがあったのか。", 0},
      {kMage, "これ、クロト。\n茶化すでない。", 0},
      {kHeroine, "アルトが、笑って話しかけてくれた。\nあの日から、アルトは、\nずっとわたしを守ってくれたね。", 500},
      {kHero, "……約束、したからな。", 500},
      {kHero, "でも、もう守らなくても大丈夫だ。\nお前は、だれよりも強い女王さまに\nなれるよ。", 0},
      {kHeroine, "……ありがとう。\nアルト、わたし、あなたのことが……", 0},
      {kThief, "おっと。ここから先は、\nおれたちは聞かないでおくぜ。", 500},
      {kHeroine, "もう、クロトったら……。\nふふっ、最後まで、いつもどおりね。", 0},
  });
  RemoveActor(HEARTLAND, SHRINE_X, SHRINE_Y + 2);
  RemoveFinishedEvents();
  Actor hero{SPRITE_HERO, 0, 2};
  Walk(hero, DIR_UP, 1);
  PlaceActor(HEARTLAND, SHRINE_X, SHRINE_Y + 1, SPRITE_HERO, DIR_UP);
  SayPaused({
      {kHero, "セリア。これを持っていってくれ。\n俺の学校の校章だ。\nあの教室の、思い出に。", 500},
      {kHeroine, "……大切にする。\nいつか、門がまた開いたら……\nそのときは、エルドラの都を\nわたしが案内するね。", 0},
      {kWhite, "光の道が開きます。\nさあ、王女さま。", 0},
  });
  Flash();
  RemoveActor(HEARTLAND, SHRINE_X, SHRINE_Y);
  SayPaused({
      {kHero, "……行っちまったな。", 0},
      {kMage, "王女さまには、王女さまの道がある。\nそなたにも、そなたの道がな。", 500},
      {kHero, "ああ。ロドリクさん、門の術のこと、\nよろしくお願いします。", 0},
      {kThief, "しかたねえ。門が開くまで、\nおれがこの世界を案内してやるよ。\n……なあ、アルト。", 0},
      {kHero, "なんだ？", 0},
      {kThief, "いつか、お前の世界にも\n連れてってくれよな。約束だぜ！", 0},
  });
}
