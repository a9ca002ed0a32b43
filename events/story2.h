// The middle of the story, from the prison break to the capture in the
// castle: the talk events 13..20 and the step events 12..21, one function
// each. RunPersonEvent and RunStepEvent call them by id.
#pragma once

// ---- talk events (story persons) ----------------------------------------------
void RunTalkEvent13();  // the rival, third time: his battle in the forest belt of the province
void RunTalkEvent14();  // the guard at the mouth of the royal cave
void RunTalkEvent15();  // the royal cave: the keeper's guardian, the thief's rescue, the chest, the heroine returns
void RunTalkEvent16();  // the high commander in the mountain cut: the rival's last battle and his fall
void RunTalkEvent17();  // the village chief: the memory stone, the ritual and its flashback
void RunTalkEvent18();  // the castle guard on the road to the villa
void RunTalkEvent19();  // the ferryman: across to the capital's fields
void RunTalkEvent20();  // the sleeping guard at the north door: the shield breaks the door's spell

// ---- step events (step cells) ----------------------------------------------------
void RunStepEvent12();  // the prison: the thief breaks the heroine out
void RunStepEvent13();  // the elder prince's patrol; the story turns to the hero, who wakes alone
void RunStepEvent14();  // the mage's house: the mage joins the hero
void RunStepEvent15();  // gate: turns the party back until the heroine has rejoined it
void RunStepEvent16();  // a cell of the sliding floor
void RunStepEvent17();  // the tower entrance, by the memory-stone quest
void RunStepEvent18();  // the tower top: the party's shadows
void RunStepEvent19();  // the villa: the duel, the prince's sacrifice and the long warp
void RunStepEvent20();  // the street arrest in the capital
[[noreturn]] void RunStepEvent21();  // the castle corridor: caught; the program ends

