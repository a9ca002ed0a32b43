// A scripted player for whole-game tests. It drives the real game on the
// headless kit through input only: it watches the visible screen as a person
// would (a menu's cursor, the "▼" of a waiting message) and reads where the
// party stands, then holds the keys a person would hold. Plans run in order.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "kit/headless.h"

class ScriptedPlayer {
 public:
  // Installs the player as the headless input script.
  void Attach();

  // Answers the next menu with the option at this index (0..3).
  ScriptedPlayer& Choose(int option);
  // Walks to a cell, through warps and doors when the target is on another map.
  ScriptedPlayer& WalkTo(int map, int x, int y);
  // Turns to a direction without moving (against a blocked cell or a person).
  ScriptedPlayer& Face(int dir);
  // Presses a button once (INPUT_BUTTON1 talks, INPUT_BUTTON2 opens the save
  // prompts, INPUT_BUTTON4 the status pages).
  ScriptedPlayer& Press(int button);
  // Reads every message that comes until the field stands still again.
  ScriptedPlayer& ReadMessages();
  // Holds a key (SCAN_*) until the game ends.
  ScriptedPlayer& HoldKey(int key);
  // Runs a check of the game state when this plan is reached.
  ScriptedPlayer& Then(std::function<void()> check);

  bool Done() const { return plans_.empty(); }
  // What the player did, for a failing test's message.
  const std::string& Log() const { return log_; }
  // Stops the game (the window closes) when the plans are not done by then.
  void SetTimeLimitMs(uint32_t ms) { limit_ms_ = ms; }

 private:
  struct Plan {
    enum Kind { kChoose, kWalk, kFace, kPress, kRead, kHoldKey, kThen } kind = kRead;
    int a = 0, b = 0, c = 0;
    std::function<void()> check;
  };
  void Add(Plan::Kind kind, int a = 0, int b = 0, int c = 0);
  void Poll(uint32_t now, HeadlessInput& in);
  bool RunPlan(uint32_t now, HeadlessInput& in);
  int NextStepDirection(const Plan& walk);
  void Note(const std::string& line);
  void MarkActive(uint32_t now);

  std::deque<Plan> plans_;
  std::string log_;
  uint32_t limit_ms_ = 30u * 60u * 1000u;
  // Tapping: button pressed until press_until_, then released until free_at_.
  int tap_bits_ = 0;
  uint32_t press_until_ = 0;
  uint32_t free_at_ = 0;
  // When the player last acted or saw a message or menu, in time and in
  // frames shown.
  uint32_t quiet_since_ = 0;
  int quiet_presents_ = 0;
  int held_key_ = -1;
  bool closing_ = false;
};

// What the visible screen shows, as a person sees it.
// The row of the menu cursor (0..3), or -1 when no menu waits.
int VisibleMenuCursor();
// Whether a message waits under its "▼".
bool MessageArrowVisible();
