#include "events/scenes.h"
#include "events/story.h"
#include "events/story2.h"
#include "events/story3.h"
#include "events/story_blocks.h"

namespace {

// The valley gate below the ore mine: while the rival still holds the mine,
// the party is turned back east.
void MineGate() {
  if (mine_rival_beaten >= 1) return;
  Say(Speaker::kHero, "こっちは行き止まりだ。\n鉱山の入り口に、まだあの剣士が\n居座ってたな……。");
  PushParty(DIR_RIGHT);
}

}  // namespace

// The scene of the step cell whose id is `id`. Ids 3 and 9 are inert.
void RunStepEvent(int32_t id) {
  switch (id) {
    case 0: ThiefAmbush(); break;
    case 1: PrinceHears(); break;
    case 2: ThiefJoins(); break;
    case 4: MineGate(); break;
    case 5: TrapField(); break;
    case 6: BorderCouncil(); break;
    case 7: ThiefGate(); break;
    case 8: ThiefHome(); break;
    case 10: RuinsVoice(); break;
    case 11: Capture(); break;
    case 12: RunStepEvent12(); break;
    case 13: RunStepEvent13(); break;
    case 14: RunStepEvent14(); break;
    case 15: RunStepEvent15(); break;
    case 16: RunStepEvent16(); break;
    case 17: RunStepEvent17(); break;
    case 18: RunStepEvent18(); break;
    case 19: RunStepEvent19(); break;
    case 20: RunStepEvent20(); break;
    case 21: RunStepEvent21(); break;
    case 22: RunStepEvent22(); break;
    default: break;
  }
}
