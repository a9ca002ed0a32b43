#include "events/scenes.h"
#include "events/story.h"
#include "events/story2.h"
#include "events/story3.h"

// The talk event of the story person whose talk id is `id`. Ids 2, 4 and 8
// belong to persons who only stand in the way.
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
    case 13: RunTalkEvent13(); break;
    case 14: RunTalkEvent14(); break;
    case 15: RunTalkEvent15(); break;
    case 16: RunTalkEvent16(); break;
    case 17: RunTalkEvent17(); break;
    case 18: RunTalkEvent18(); break;
    case 19: RunTalkEvent19(); break;
    case 20: RunTalkEvent20(); break;
    case 21: RunTalkEvent21(); break;
    case 22: RunTalkEvent22(); break;
    default: break;
  }
}
