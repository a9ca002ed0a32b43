#include "events/scenes.h"
#include "events/story.h"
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

// The scene of the step cell whose id is `id`. Ids 3 and 9 are inert; ids
// whose scenes come later in the story do nothing yet.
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
    default: break;
  }
}
