// Step event 19, the villa: the hero goes on alone, fights the elder prince
// in a scripted duel and wins him back; the high commander comes, the prince
// takes the commander's blow meant for the hero, and his dying warp carries
// the party through the castle hall and the prince's own hall to Selen,
// where it meets again in the inn room.
#include "battle/battle.h"
#include "core/assets.h"
#include "core/fades.h"
#include "core/field_view.h"
#include "core/message_window.h"
#include "core/state.h"
#include "events/story2.h"
#include "events/story_blocks.h"
#include "events/story_text.h"

namespace {

using enum Speaker;

constexpr int32_t SPRITE_HERO = 0;
constexpr int32_t SPRITE_HEROINE = 1;
constexpr int32_t SPRITE_PRINCE = 7;
constexpr int32_t SPRITE_COMMANDER = 9;

// The closed garden of the villa: the duel place and the cells around it.
constexpr int32_t DUEL_X = 217, DUEL_Y = 150;
constexpr int32_t PRINCE_Y = 148;     // the prince's figure of the map events
constexpr int32_t COMMANDER_Y = 143;  // where the commander comes in and leaves
constexpr int32_t SIDE_X = 220;       // where the prince and the hero step aside

constexpr double VEIL_RISE_SPEED = 40.0;   // blend amount per second
constexpr double VEIL_CLEAR_SPEED = 60.0;

// An actor that starts on an absolute cell of the current map.
Actor ActorAt(int32_t sprite, int32_t x, int32_t y) { return {sprite, x - pos_x, y - pos_y}; }

void Here(int32_t x, int32_t y, int32_t sprite, int32_t facing_dir) {
  PlaceActor(map_id, x, y, sprite, facing_dir);
  RemoveFinishedEvents();
}

void Turn(int32_t x, int32_t y, int32_t facing_dir) {
  TurnActor(map_id, x, y, facing_dir);
  RemoveFinishedEvents();
}

void Gone(int32_t x, int32_t y) {
  RemoveActor(map_id, x, y);
  RemoveFinishedEvents();
}

// A line typed over the picture the scene has just shown.
void SayOverView(Speaker who, const char* utf8) {
  ShowMessage(StoryText(utf8), MSG_KEEP_VIEW, 0, SpeakerColour(who));
}

void ShowTintedField(PackedColor colour, int amount) {
  DrawField();
  SetBlending(BLEND_ALPHA, amount);
  DrawRectangle(0, 0, VIEW_PIXELS, VIEW_PIXELS, colour, 1);
  SetBlending(BLEND_NONE, 255);
  PresentFrame();
}

void Parting() {
  Here(pos_x, pos_y + 1, SPRITE_HEROINE, DIR_UP);
  facing = DIR_DOWN;
  Say({
      {kHero, "ここから先は、俺一人で行く。"},
      {kHeroine, "アルト、どうして？\nみんなで行けばいいじゃない。"},
      {kHero, "大勢で押しかけたら、あいつは剣を\nぬく。俺一人なら、話を\n聞いてくれるかもしれない。"},
      {kThief, "皇子を相手に話し合いか。\nお前らしいや。"},
      {kHero, "必ずもどる。\nここで待っていてくれ。"},
      {kThief, "へっ、待つのは苦手なんだがな。\n……しくじるなよ。"},
      {kMage, "皇子の剣はするどい。\nくれぐれも、油断するでないぞ。"},
      {kHeroine, "アルト……。ユリウスを、お願い。\nあの人は、昔はやさしい人だったの。"},
  });
  TeleportParty(map_id, DUEL_X, DUEL_Y, DIR_UP, [] {
    for (int32_t m : {MEMBER_HEROINE, MEMBER_THIEF, MEMBER_MAGE}) combatants[m].active = 0;
  });
}

void Duel() {
  Say({
      {kPrince, "来たか、異界の者。"},
      {kPrince, "セリアを連れ去り、今度は\nわたしの庭にまで、ふみこむか。"},
      {kHero, "ユリウス、話を聞いてくれ。\n俺は、戦いに来たんじゃない。"},
      {kPrince, "問答は無用。\nわたしに勝てたなら、聞いてやろう。"},
  });
  duel_script = 1;
  SetUpBattle(12);
  RunBattle(0);
  // The duel's script ends the battle at its fourth round; a duel won or left
  // before then must not leave it armed to cut a later battle short.
  duel_script = 0;
}

void AfterTheDuel() {
  Say(kPrince, "……見事だ。\nわたしの負けだ。");
  Gone(DUEL_X, PRINCE_Y);
  Actor prince = ActorAt(SPRITE_PRINCE, DUEL_X, PRINCE_Y);
  Walk(prince, DIR_DOWN, 1);
  PlaceActor(map_id, DUEL_X, PRINCE_Y + 1, SPRITE_PRINCE, DIR_DOWN);
  PlayEffect(1);
  PlaceActor(map_id, DUEL_X, DUEL_Y, SPRITE_HERO, DIR_UP);
  combatants[MEMBER_HERO].active = 0;
  RemoveFinishedEvents();
  Say({
      {kPrince, "幼いころ、わたしとセリアは、\nいつか二人で国を治めようと\n約束したのだ。"},
      {kHero, "それで、セリアを……。"},
  });
  PlayEffect(1);
  Say({
      {kPrince, "だが魔女帝は、セリアの国を\nほろぼした。わたしは、何もできず……\nせめてセリアだけは、この手で\n守りたかったのだ。"},
      {kHero, "守るってのは、\n閉じこめることじゃない。"},
      {kHero, "セリアは今、自分の足で、\n自分の国を取りもどそうとしている。"},
      {kPrince, "……そうか。\nわたしは、まちがっていたのかもしれぬ。"},
      {kVillain, "まったく、なげかわしいことですな、\n殿下。"},
  });
  Actor commander = ActorAt(SPRITE_COMMANDER, DUEL_X, COMMANDER_Y);
  Walk(commander, DIR_DOWN, 4);
  Here(DUEL_X, COMMANDER_Y + 4, SPRITE_COMMANDER, DIR_DOWN);
  Say({
      {kHero, "ガイウス……！"},
      {kVillain, "陛下のご命令です。異界の者を討ち、\n王女を連れ帰れ、と。"},
  });
  Gone(DUEL_X, PRINCE_Y + 1);
  prince = ActorAt(SPRITE_PRINCE, DUEL_X, PRINCE_Y + 1);
  Walk(prince, DIR_RIGHT, 3);
  Walk(prince, DIR_UP, 1);
  Here(SIDE_X, PRINCE_Y, SPRITE_PRINCE, DIR_LEFT);
  Say({
      {kVillain, "殿下、おさがりください。\nこの者は、わたしが片づけます。"},
      {kHero, "……お前は、何のために戦っている。"},
      {kVillain, "強さのためだ。強い者がすべてを\n手にする。それが、この世のことわりよ。"},
      {kVillain, "弱い者は、奪われる。\nエルドラのようにな。"},
      {kHero, "そんな理屈、俺はみとめない。"},
      {kVillain, "ならば、その身で知るがいい。"},
  });
  Turn(DUEL_X, COMMANDER_Y + 4, DIR_RIGHT);
  Say({
      {kVillain, "殿下。まさかこの男に、\n情けをかけるおつもりでは\nありますまいな。"},
      {kPrince, "ガイウス、剣を引け。\nこれは、わたしの命令だ。"},
      {kVillain, "あいにくですが、\nわたしが従うのは、陛下だけです。"},
      {kHero, "ユリウス、さがっていろ！"},
      {kVillain, "皇子ともども、消えていただこうか。"},
  });
  Gone(DUEL_X, DUEL_Y);
  Actor hero = ActorAt(SPRITE_HERO, DUEL_X, DUEL_Y);
  Walk(hero, DIR_RIGHT, 3);
  PlaceActor(map_id, SIDE_X, DUEL_Y, SPRITE_HERO, DIR_UP);
  TurnActor(map_id, SIDE_X, PRINCE_Y, DIR_DOWN);
  RemoveFinishedEvents();
  Say({
      {kHero, "ユリウス、大丈夫か。"},
      {kHero, "あいつのねらいは俺だ。\nあんたは、にげろ。"},
      {kHero, "セリアには、あんたが必要なんだ。"},
      {kHero, "セリアが言ってた。\nあんたは、昔はやさしい人だったって。"},
      {kVillain, "別れの言葉は、すんだか。"},
      {kPrince, "アルト……と言ったな。"},
      {kVillain, "異界の者よ。今度こそ、\n息の根を止めてくれる！"},
      {kPrince, "……させるものか。"},
      {kVillain, "くらえ！"},
  });
  Gone(DUEL_X, COMMANDER_Y + 4);
  commander = ActorAt(SPRITE_COMMANDER, DUEL_X, COMMANDER_Y + 4);
  Walk(commander, DIR_DOWN, 1);
  PlaceActor(map_id, DUEL_X, PRINCE_Y, SPRITE_COMMANDER, DIR_DOWN);
  TurnActor(map_id, SIDE_X, PRINCE_Y, DIR_LEFT);
  RemoveFinishedEvents();

  // The blow: the picture of the stroke falling on the prince.
  PresentFrame();
  DrawField();
  PresentFrame();
  SetDrawTarget(SCREEN_FRONT);
  DrawImageFile(0, 166, "./data/data071.dat", 0);
  SetDrawTarget(SCREEN_BACK);
  PlayEffect(12);
  WaitMilliseconds(400);
  DrawField();

  Say(kVillain, "……殿下。\nおろかなことを。");
  Turn(DUEL_X, PRINCE_Y, DIR_RIGHT);
  Say({
      {kVillain, "皇子が、異界の者の身代わりとはな。"},
      {kPrince, "ガイウス……魔女帝に、伝えよ。\nわたしは、自分の意志で……\nこうしたのだと。"},
      {kVillain, "ふん。陛下は、\nお悲しみにもならぬでしょうな。"},
      {kPrince, "行け……。"},
      {kHero, "ガイウス、きさま！"},
      {kVillain, "勝負は、帝都まであずけておこう。\n生きて、たどりつけるならな。"},
  });
  Gone(DUEL_X, PRINCE_Y);
  commander = ActorAt(SPRITE_COMMANDER, DUEL_X, PRINCE_Y);
  Walk(commander, DIR_UP, 5);

  PlayEffect(5);
  Flash();
  TurnActor(map_id, SIDE_X, PRINCE_Y, DIR_DOWN);
  for (int i = 0; i < 3; i++) ShowTintedField(PackColor(255, 0, 0), 127);
  WaitMilliseconds(1000);
  static const Line kFarewell[] = {
      {kHero, "ユリウス！　しっかりしろ！"},
      {kPrince, "……いいのだ。最後に、\n正しいことが……できた。"},
      {kHero, "しゃべるな！\n今、セリアを呼んでくる！"},
      {kPrince, "アルト……セリアを、たのむ。\nあの娘の国を、\n取りもどしてやってくれ。"},
      {kHero, "あんたが自分で、\nそれをセリアに言うんだ！"},
      {kPrince, "帝都の地下に、魔女帝に逆らう者たちが\nいる。彼らの力を、借りるといい。"},
      {kHero, "ユリウス……。"},
      {kPrince, "わたしの最後の魔法で、\nそなたたちを港町セレンへ送ろう……。"},
      {kHero, "待ってくれ、ユリウス！"},
      {kPrince, "さらばだ……友よ。"},
  };
  for (const Line& line : kFarewell) SayOverView(line.who, line.text);
}

// One picture of the field under the grey veil of the warp.
void ShowVeil(double t) { ShowTintedField(PackColor(127, 127, 127), static_cast<int>(t)); }

void TheWarp() {
  Flash();
  Gone(SIDE_X, DUEL_Y);
  DrawField();
  PresentFrame();
  WaitMilliseconds(2000);
  FadeField(FADE_OUT_BLACK);
  map_id = INTERIOR_MAP;
  pos_x = 40;
  pos_y = 33;
  FadeField(FADE_IN_BLACK);

  // The veil's amount is taken before each step.
  double t = 0.0;
  while (PumpWindowMessages() == 0 && t < 100.0) {
    const double amount = t;
    t += avg_frame_seconds * VEIL_RISE_SPEED;
    ShowVeil(amount);
  }
  PlayEffect(5);
  while (PumpWindowMessages() == 0 && t < 255.0) {
    const double amount = t;
    t += avg_frame_seconds * VEIL_RISE_SPEED;
    ShowVeil(amount);
  }
  WaitMilliseconds(2000);
  map_id = 0;
  pos_x = 160;
  pos_y = 230;
  while (PumpWindowMessages() == 0 && t >= 0.0) {
    const double amount = t;
    t -= avg_frame_seconds * VEIL_CLEAR_SPEED;
    ShowVeil(amount);
  }
  WaitMilliseconds(4000);

  map_id = INTERIOR_MAP;
  pos_x = 25;
  pos_y = 30;
  for (int32_t m = 0; m < PARTY_SIZE; m++) combatants[m].active = 1;
  PlaceActor(INTERIOR_MAP, 25, 32, SPRITE_HEROINE, DIR_UP);
  facing = DIR_DOWN;
  RemoveFinishedEvents();
  FadeField(FADE_IN_BLACK);
  WaitMilliseconds(1000);
  Say({
      {kHeroine, "アルト、気がついた？\nわたしたち、気がついたら、\nみんなこの宿にいたの。"},
      {kThief, "ここは港町セレンだってよ。\nいったい、何があったんだ？"},
      {kHero, "……ユリウスが、ガイウスの刃から\n俺をかばった。最後の魔法で、\n俺たちをここへ送ってくれたんだ。"},
      {kThief, "皇子が、か……。"},
      {kMage, "皇子は最後に、\n正しい道を選んだのじゃな。"},
      {kThief, "セリア……。"},
      {kMage, "今は、そっとしておいてやれ。"},
      {kHero, "ユリウスは、帝都の地下に、\n魔女帝に逆らう人たちがいると\n言っていた。"},
      {kThief, "帝都か。セレンの桟橋から、\n帝都の野原まで舟が出てるって\n聞いたぜ。"},
      {kHero, "その人たちの力を借りて、\n魔女帝を止める。"},
      {kThief, "ガイウスの野郎も、\n帝都にいるはずだ。"},
      {kHero, "ユリウスの思いも、\nいっしょに連れていく。行こう。"},
      {kThief, "ああ。今度こそ、\n決着をつけてやろうぜ。"},
  });
  CellEvent& inn_exit = CellEventAt(INN_EXIT_CELL);
  inn_exit.a = 5;
  inn_exit.b = 22;
  inn_exit.c = 38;
  RemoveActor(INTERIOR_MAP, 25, 32);
  in_town = 0;
  WaitMilliseconds(1000);
  PlaySoundHandle(music[MUSIC_FIELD], PLAY_LOOP);
  FadeField(FADE_OUT_BLACK);
  map_id = 5;
  pos_x = 22;
  pos_y = 39;
  FadeField(FADE_IN_BLACK);
}

}  // namespace

void RunStepEvent19() {
  Parting();
  Duel();
  AfterTheDuel();
  TheWarp();
}
