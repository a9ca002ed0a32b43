// The scenes of the story, one function each; RunPersonEvent and
// RunStepEvent choose among them by id.
#pragma once

// Talk events: the inn and the helper shop.
void RunInn();
void RunShop();

// Talk events of the first journey.
void HeroineJoins();    // talk 1
void MineRival();       // talk 3
void ManFromEarth();    // talk 7
void RivalAgain();      // talk 9
void EggMerchant();     // talk 10
void BorderSoldier();   // talk 11
void SealedEgg();       // talk 12

// Step events.
void ThiefAmbush();     // step 0
void PrinceHears();     // step 1
void ThiefJoins();      // step 2
void TrapField();       // step 5
void BorderCouncil();   // step 6
void ThiefGate();       // step 7
void ThiefHome();       // step 8
void RuinsVoice();      // step 10
void Capture();         // step 11
