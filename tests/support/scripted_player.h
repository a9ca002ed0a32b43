// A scripted player for whole-game tests. It drives the real game on the
// headless kit through input only: it watches the visible screen as a person
// would (a menu's cursor, the "▼" of a waiting message, the battle view and
// its sight), hears the victory fanfare, and reads where the party stands and
// how the battle stands, then holds the keys a person would hold. Plans run
// in order; battles are fought whenever they come, between plans.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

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
  // Waits until the field is back in the player's hands: the scene loop
  // shows frame after frame of the same still picture, with no message,
  // menu or battle on the screen (a scene's walks and fades move; its
  // pauses show no frames).
  ScriptedPlayer& AwaitField();
  // Presses a button once the screen shows what `shown` looks for.
  ScriptedPlayer& PressWhen(std::function<bool()> shown, int button);
  // Holds a key (SCAN_*) until the game ends.
  ScriptedPlayer& HoldKey(int key);
  // Runs a check of the game state when this plan is reached.
  ScriptedPlayer& Then(std::function<void()> check);
  // Answers the next battle command menu with this entry (0 attack, 1 magic,
  // 2 special move, 3 guard or flee) instead of choosing by itself.
  ScriptedPlayer& Command(int option);
  // While a battle shows no menu, sight or waiting message (a boomerang in
  // flight), alternates buttons 2 and 3 to earn the boomerang extra laps.
  ScriptedPlayer& AlternateForLaps(bool on) {
    alternate_for_laps_ = on;
    return *this;
  }
  // Plays as a person does, not as fast as the game lets it: it aims from
  // what the battle view shows alone (the enemies drawn within it), turning
  // until the sight is over one; it notices where the sight stands only a
  // reaction time later, so it overshoots, stops and corrects, and it judges
  // an enemy's middle with an error of a few panorama units; it reads each
  // message for a second after it is typed before answering it; it presses
  // the boomerang's buttons in turn no faster than four times a second; and
  // it knows the sorceress chants only from her line in the message window.
  // A member who is dazzled (the message says so) sees a black view: it
  // guesses which way the view was knocked aside and turns back that far
  // before it strikes. `seed` draws its aim errors and guesses.
  ScriptedPlayer& PlayLikeAPerson(uint32_t seed);
  bool PlaysLikeAPerson() const { return person_; }
  // Whether it knows that the sorceress chants her great spell: from her
  // line in the message window (a person), or from the game (the bot).
  bool SorceressChants() const;
  // Walks out of the town or building it stands in (nothing when outside).
  ScriptedPlayer& LeaveTown();
  // Walks to and fro by the cell where it stands until it has won this many
  // more battles (the victory fanfare heard).
  ScriptedPlayer& RoamUntilVictories(int victories);
  // The same until this many more battles have ended, won or not (a battle
  // its script ends).
  ScriptedPlayer& RoamUntilBattlesEnd(int battles);

  // Plans added between these two calls go before the plans waiting, in the
  // order added: a detour decided during play (a rest, a fight), after which
  // the plan that was in front goes on.
  void BeginDetour() { detour_ = true; }
  void EndDetour();
  // Called whenever the party stands on the field with a walk or a roam in
  // front: a last chance to add a detour before the next step.
  void OnFieldWalk(std::function<void()> note) { on_field_walk_ = std::move(note); }

  // Menus that no plan expects are answered with this option instead of
  // ending the game (for story scenes a test does not script).
  void AnswerUnplannedMenusWith(int option) { unplanned_option_ = option; }
  // Called when the player sees a battle begin, before its first move.
  void OnBattleBegins(std::function<void()> note) { on_battle_begins_ = std::move(note); }
  // Called at every look at the screen, before the player acts on it.
  void OnLook(std::function<void(uint32_t now)> note) { on_look_ = std::move(note); }
  // Called at every look at the screen while a battle is on.
  void OnBattleLook(std::function<void()> note) { on_battle_look_ = std::move(note); }
  // Called when the player hears or sees a battle end.
  void OnBattleEnds(std::function<void()> note) { on_battle_ends_ = std::move(note); }
  bool InBattle() const { return in_battle_; }
  // Where the walk in front is going; false when no walk is in front.
  bool WalkGoal(int* map, int* x, int* y) const {
    if (plans_.empty() || plans_.front().kind != Plan::kWalk) return false;
    *map = plans_.front().a;
    *x = plans_.front().b;
    *y = plans_.front().c;
    return true;
  }
  // Whether the plan in front is a roam (fighting beside a cell).
  bool Roaming() const { return !plans_.empty() && plans_.front().kind == Plan::kRoam; }
  // Whether the time limit closed the game.
  bool OutOfTime() const { return out_of_time_; }
  int Victories() const { return victories_; }
  int BattlesSeen() const { return battles_seen_; }
  bool Done() const { return plans_.empty(); }
  // What the player did, for a failing test's message.
  const std::string& Log() const { return log_; }
  // Stops the game (the window closes) when the plans are not done by then.
  void SetTimeLimitMs(uint32_t ms) { limit_ms_ = ms; }

 private:
  struct Plan {
    enum Kind { kChoose, kWalk, kFace, kPress, kRead, kHoldKey, kThen, kCommand, kLeaveTown, kRoam, kAwaitField, kPressWhen } kind = kRead;
    int a = 0, b = 0, c = 0;
    // Waiting for the field: the picture last seen and since when it stands.
    uint64_t still_hash = 0;
    int still_presents = -1;
    int still_checked = -1;
    uint32_t still_since = 0;
    std::function<void()> check;
    std::function<bool()> shown;
  };
  void Add(Plan::Kind kind, int a = 0, int b = 0, int c = 0);
  void Poll(uint32_t now, HeadlessInput& in);
  void Look(uint32_t now, HeadlessInput& in);
  bool RunPlan(uint32_t now, HeadlessInput& in);
  void Note(const std::string& line);
  void MarkActive(uint32_t now);
  void Tap(uint32_t now, int bits, uint32_t hold_ms, uint32_t free_ms, HeadlessInput& in);
  void HearBattleEnds();
  void EndBattle();
  bool WatchBattle();
  void Fight(uint32_t now, HeadlessInput& in);
  int ChooseCommand();
  bool Roam(Plan& plan, HeadlessInput& in);
  bool FieldStandsStill(Plan& plan, uint32_t now);
  bool AnswerMessage(uint32_t now, HeadlessInput& in);
  void AimAtOnce(uint32_t now, HeadlessInput& in);
  void AimLikeAPerson(uint32_t now, HeadlessInput& in);
  void ReadMessageText(int x, int y, const char* text);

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
  bool out_of_time_ = false;
  int unplanned_option_ = -1;
  std::function<void()> on_battle_begins_;
  std::function<void()> on_battle_look_;
  std::function<void()> on_battle_ends_;
  std::function<void()> on_field_walk_;
  std::function<void(uint32_t)> on_look_;
  bool detour_ = false;
  std::deque<Plan> detour_plans_;
  // Where a plan being added goes: the detour being made, or the queue.
  std::deque<Plan>& Adding() { return detour_ ? detour_plans_ : plans_; }
  // Battles: whether one is on, how many were seen and won, and how much of
  // the sound log has been heard.
  // Looking at the screen: when last, and the keys held since.
  static constexpr uint32_t kLookEveryMs = 8;
  bool looked_ = false;
  uint32_t looked_at_ = 0;
  int looked_bits_ = 0;
  bool in_battle_ = false;
  uint32_t view_seen_ms_ = 0;
  bool alternate_for_laps_ = false;
  // The choice the cursor is moving to, and the menus a command brings.
  int pending_choice_ = -1;
  int moves_toward_ = 0;
  std::vector<int> next_menus_;
  bool rearm_ = false;
  int battles_seen_ = 0;
  int victories_ = 0;
  int battles_ended_ = 0;
  size_t heard_ = 0;
  // Playing as a person: its aim errors, when it first saw the message
  // waiting that it reads, and what the message window shows, row by row.
  bool person_ = false;
  std::mt19937 person_random_;
  uint32_t reading_since_ = 0;
  bool reading_ = false;
  std::string message_rows_[4];
  bool chant_read_ = false;
  bool dazzled_read_ = false;
  // Aiming as a person: what it saw of the view, glance by glance (the
  // offset of the enemy nearest the sight, or none), of which it has taken
  // in those a reaction time old; the direction held, and its error.
  struct Glance {
    uint32_t at;
    bool any;
    int offset;
  };
  enum class AimStep { kTurning, kSettling, kNudging, kGuessing, kStruck };
  std::deque<Glance> glances_;
  bool aiming_ = false;
  AimStep aim_step_ = AimStep::kTurning;
  int aim_hold_ = 0;
  int aim_error_ = 0;
  uint32_t aim_until_ = 0;
  uint32_t last_enemy_seen_ = 0;
  // Roaming: the two cells walked between.
  int roam_map_ = -1, roam_x_ = 0, roam_y_ = 0, roam_dir_ = 0;
};

// A cell of a map.
struct FieldCell {
  int map = -1, x = 0, y = 0;
};
// The nearest cell, by steps through warps and doors as a walk would take
// them, for which `wanted` holds; map -1 when none can be reached. `steps`
// gets the number of steps to it. The search leaves the interiors it starts
// in but never goes into one: where a shop's or an inn's way out leads
// depends on the door last used.
FieldCell NearestCell(FieldCell from, const std::function<bool(const FieldCell&)>& wanted, int* steps = nullptr);
// The same search, visiting every cell it reaches nearest first with its
// number of steps, until `visit` returns true. A visit may start a search of
// its own.
void VisitByDistance(FieldCell from, const std::function<bool(const FieldCell&, int steps)>& visit);
// Whether the party can stand on the cell (no blocking tile, nobody there).
bool CellEnterable(int map, int x, int y);

// What the visible screen shows, as a person sees it.
// The row of the menu cursor (0..3), or -1 when no menu waits.
int VisibleMenuCursor();
// Whether a message waits under its "▼".
bool MessageArrowVisible();
// Whether the battle view is on the screen: a black backdrop over the left
// view above the enemies, beside the party panel.
bool BattleViewVisible();
// Whether the aiming sight stands in the middle of the battle view.
bool SightVisible();
// The enemies the battle view shows, as a person sees them: how far each
// picture's middle stands right (+) or left (-) of the sight's, in pixels
// (panorama units). A picture cut by the view's edge is taken to go on
// beyond it, and pictures that touch are told apart by their width.
std::vector<int> EnemiesInView();
