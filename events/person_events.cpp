#include "events/scenes.h"
#include "events/story.h"

// The talk event of the story person whose talk id is `id`. Ids 2, 4 and 8
// belong to persons who only stand in the way; ids whose scenes come later
// in the story do nothing yet.
void RunPersonEvent(int32_t id) {
  switch (id) {
    case 1: HeroineJoins(); break;
    case 3: MineRival(); break;
    case 5: RunInn(); break;
    case 6: RunShop(); break;
    case 7: ManFromEarth(); break;
    case 9: RivalAgain(); break;
    case 10: EggMerchant(); break;
    case 11: BorderSoldier(); break;
    case 12: SealedEgg(); break;
    default: break;
  }
}
