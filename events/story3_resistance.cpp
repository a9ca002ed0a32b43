// Talk events 21 and 22 in the capital's underground: the resistance
// leader, who plans the raid on the castle with the party and, once the
// north door is ready, sends it into the final assault; and the guard of the
// tunnel to the castle's north side, who steps aside for the party once the
// leader has spoken for it. Neither event ever finishes.
#include "core/assets.h"
#include "core/buttons.h"
#include "core/fades.h"
#include "core/field_view.h"
#include "core/menu.h"
#include "core/party_panel.h"
#include "core/sjis.h"
#include "core/state.h"
#include "events/story3.h"
#include "events/story_blocks.h"

namespace {

using enum Speaker;

constexpr int32_t SPRITE_HEROINE = 1;
constexpr int32_t SPRITE_REBEL = 21;  // the underground guard and the messenger
constexpr int32_t GUARD_X = 162;      // the tunnel's column the guard keeps
constexpr int32_t GUARD_TEXT = 86;    // what he says once he has stepped aside
constexpr int32_t GUARD_TALK_ID = 22;

// The night before the raid: the inn room, the heroine two cells below.
constexpr int32_t NIGHT_X = 25, NIGHT_Y = 30;
constexpr int32_t NIGHT_HEROINE_Y = 32;
// The resistance's inn door in the capital, where the inn room now leads.
constexpr int32_t CAPITAL_INN_MAP = 5, CAPITAL_INN_X = 148, CAPITAL_INN_Y = 93;

// Whether the cell of the guard's column in the party's row holds the guard
// himself. Spoken to from above or below, that cell is the party's own or
// another, and moving "him" from there would break the grid.
bool GuardBesideParty() {
  if (!story3::OnGrid(map_id, GUARD_X, pos_y)) return false;
  const CellEvent& cell = cell_events[map_id][GUARD_X][pos_y];
  return cell.type == CELL_STORY_PERSON && cell.c == GUARD_TALK_ID;
}

// The guard leaves his story cell, walks up into the niche above it and
// stays there as an ordinary person.
void GuardStepsAside(int32_t dx) {
  if (!GuardBesideParty()) return;
  RemoveActor(map_id, GUARD_X, pos_y);
  RemoveFinishedEvents();
  Actor guard{SPRITE_REBEL, dx, 0};
  Walk(guard, DIR_UP, 1);
  story3::PlacePerson(map_id, GUARD_X, pos_y - 1, SPRITE_REBEL, DIR_DOWN, GUARD_TEXT);
  RemoveFinishedEvents();
}

void LeaderFirstMeeting() {
  Say({
      {kWhite, "よく来てくれた。おれはバルド。\nこの地下で、魔女帝に逆らう者たちを\nたばねている。"},
      {kHero, "俺はアルト。ユリウス皇子から、\nあなたたちのことを聞いてきました。"},
      {kWhite, "皇子が……そうか。あの方は、\n最後に、民の側を選んでくださったか。"},
      {kHero, "魔女帝を止めたいんです。\n力を貸してください。"},
      {kWhite, "通りで士官をたたきのめしたのは、\nお前たちだそうだな。うわさは、\nもう地下にまで届いているぞ。"},
      {kThief, "へへっ。あれくらい、\n朝めし前さ。"},
      {kWhite, "魔女帝は天守にこもったまま、\n一歩も外へ出てこない。天守には、\n入り口がひとつもないのだ。"},
      {kHero, "じゃあ、どうやって\n魔女帝のところへ？"},
      {kWhite, "城の北側に、古い扉がある。\nそこから城へしのびこみ、\n天守の封印を内側から破るのだ。"},
      {kThief, "北の扉か。かぎ開けなら、\nおれにまかせな。"},
      {kWhite, "ただの錠ではない。扉には\n魔女帝の封印がかかっている。\nそれに、大男の衛兵が見張っている。"},
      {kThief, "封印なら、おれたちには\n王家の盾がある。あれを当てれば、\nきっと消せるはずだ。"},
      {kWhite, "たのもしい。では、扉の支度は\nお前に頼もう。かんぬきに細工して、\n決行の日にすぐ開くようにしてくれ。"},
      {kThief, "おう、まかせとけ。"},
      {kHero, "北の扉へは、どう行けば？"},
      {kWhite, "この先の地下道が、城の北側へ\n続いている。見張りの者に、\n話を通しておこう。"},
      {kThief, "よし。さっそく行ってくるぜ。"},
      {kWhite, "扉の支度ができたら、\nここへもどってこい。そのときが、\n帝都の夜明けだ。"},
      {kHero, "わかりました。\n必ず、もどってきます。"},
  });
  resistance_arc = 1;
}

void LeaderWaits() { Say(kWhite, "北の扉の支度は、まだか。\nクロト、お前の腕がたよりだ。"); }

// The thief reports the door ready; a messenger brings word that the
// underground is to be searched; the raid is set for dawn and the party
// spends the night in the inn above.
void NewsAndTheNight() {
  Say(kThief, "リーダー、北の扉の支度は\nできたぜ。封印も、王家の盾で\n消してきた。");
  Actor messenger{SPRITE_REBEL, 0, 7};
  Walk(messenger, DIR_UP, 4);
  Place(messenger, DIR_UP);
  facing = DIR_DOWN;
  RemoveFinishedEvents();
  Say({
      {kImperial, "リーダー！　たいへんです！"},
      {kWhite, "どうした。落ち着いて話せ。"},
      {kImperial, "城の兵たちが、明日の昼、\n地下をいっせいに調べるそうです！\nここが見つかるのも、時間の問題です！"},
  });
  facing = DIR_UP;
  Say({
      {kWhite, "……来るべき時が来たか。\nならば、こちらから先に打って出る。"},
      {kHero, "今夜のうちに、ですか。"},
      {kWhite, "いや、明日の夜明けだ。今夜は\n地上の宿で休め。支度ができたら、\nおれに声をかけてくれ。"},
  });
  Remove(messenger);
  resistance_arc = 4;
  FadeField(FADE_OUT_BLACK);
  WaitMilliseconds(2000);

  map_id = INTERIOR_MAP;
  pos_x = NIGHT_X;
  pos_y = NIGHT_Y;
  PlaceActor(INTERIOR_MAP, NIGHT_X, NIGHT_HEROINE_Y, SPRITE_HEROINE, DIR_UP);
  facing = DIR_DOWN;
  RemoveFinishedEvents();
  StopSoundHandle(music[MUSIC_TOWN]);
  FadeField(FADE_IN_BLACK);
  WaitMilliseconds(1000);
  Say({
      {kHero, "眠れないのか、セリア。"},
      {kHeroine, "うん……。明日のことを考えると、\nどうしても。"},
      {kHero, "こわいか？"},
      {kHeroine, "こわくないって言ったら、うそになる。\nでも、父さまも、エルドラの人たちも\n待ってる。わたし、もう逃げない。"},
      {kHero, "屋上で、あの声に頼まれたときから、\n俺の答えは変わってない。"},
      {kHero, "お前は、俺が守る。\n……だから明日は、みんなで\n生きて帰ろう。"},
      {kHeroine, "……うん。約束だよ、アルト。"},
  });
  story3::AimCell(INN_EXIT_CELL.map, INN_EXIT_CELL.x, INN_EXIT_CELL.y, CAPITAL_INN_MAP, CAPITAL_INN_X, CAPITAL_INN_Y);
  RemoveActor(INTERIOR_MAP, NIGHT_X, NIGHT_HEROINE_Y);
  RemoveFinishedEvents();
}

void AskForTheRaid() {
  if (AskYesNo(Sjis("もう準備はいいですか？")) == 0) {
    PlayFinalAssault();
    return;
  }
  // A held button 1 would start the talk again at the next field frame.
  WaitWhileHeld(INPUT_BUTTON1);
  DrawField();
  DrawStatusPanel();
  DrawImageAt(10, 350, img_message_frame, 0);
}

}  // namespace

void RunTalkEvent22() {
  switch (resistance_arc) {
    case 0:
      Say(kWhite, "ここから先は、城の北側へ続く\n地下道だ。リーダーの許しがなければ、\nだれも通すわけにはいかん。");
      break;
    case 1:
      Say(kWhite, "リーダーから話は聞いている。\n北の扉へ行くんだな。\n気をつけて行け。");
      resistance_arc = 2;
      GuardStepsAside(GUARD_X - pos_x);
      break;
    case 2:
    case 3:
      GuardStepsAside(GUARD_X - pos_x);
      break;
    case 4:
      Say(kWhite, "いよいよだな。\n地下の仲間は、みんな\nお前たちを信じているぞ。");
      if (pos_x > GUARD_X) GuardStepsAside(-1);
      break;
    default:
      break;
  }
}

void RunTalkEvent21() {
  switch (resistance_arc) {
    case 0:
      LeaderFirstMeeting();
      break;
    case 1:
    case 2:
      LeaderWaits();
      break;
    case 3:
      NewsAndTheNight();
      break;
    case 4:
      AskForTheRaid();
      break;
    default:
      break;
  }
}
