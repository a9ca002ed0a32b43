/*
 * Queues story-route play on a ScriptedPlayer. Small helpers chain walking, turning, pressing and
 * waiting into the player's plans, and AddWaypoint turns one Waypoint into such a chain followed
 * by its check. The lambdas passed to Then and PressWhen run later, while the game plays, so each
 * check reads the game state at that moment. StoryRoute builds the fixed list of stages once, in a
 * function-local static, and hands it out by reference.
 */
#include "tests/support/story_route.h"

#include "core/field_view.h"
#include "core/state.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"

// Waits for the field twice: before turning, since the last step may bring a random battle, and
// after the talk scene ends.
ScriptedPlayer& TalkFrom(ScriptedPlayer& player, int map, int x, int y, int face) {
  return player.WalkTo(map, x, y).AwaitField().Face(face).Press(INPUT_BUTTON1).AwaitField();
}

ScriptedPlayer& StepOn(ScriptedPlayer& player, int map, int x, int y) { return player.WalkTo(map, x, y).AwaitField(); }

// (ax, ay) is the cell before the spot in direction `face`. The party walks first to the cell
// before that, then onto (ax, ay), so the last step is taken in direction `face` and leaves the
// party facing the spot. For example, if face's offset is (1,0) and the spot is (10,5), the walks
// go to (8,5) and then (9,5).
ScriptedPlayer& HealAt(ScriptedPlayer& player, int map, int sx, int sy, int face) {
  const int ax = sx - dir_dx[face], ay = sy - dir_dy[face];
  return player.WalkTo(map, ax - dir_dx[face], ay - dir_dy[face])
      .WalkTo(map, ax, ay)
      .AwaitField()
      .Face(face)
      .Press(INPUT_BUTTON1)
      .ReadMessages();
}

ScriptedPlayer& SleepAtTheInn(ScriptedPlayer& player) {
  // The innkeeper is reached from (24,28) on INTERIOR_MAP, facing up; choice 0 accepts the price.
  return player.WalkTo(INTERIOR_MAP, 24, 28).AwaitField().Face(DIR_UP).Press(INPUT_BUTTON1).Choose(0).AwaitField();
}

bool TheEndShows() {
  const uint16_t black = Rgb565(0, 0, 0);
  // Two corner pixels must be black, and more than 50 white pixels must lie in the rectangle from
  // (240,210) to (420,270).
  return KitPixel(SCREEN_FRONT, 5, 5) == black && KitPixel(SCREEN_FRONT, 600, 10) == black &&
         CountPixels(SCREEN_FRONT, 240, 210, 420, 270, Rgb565(255, 255, 255)) > 50;
}

ScriptedPlayer& AddWaypoint(ScriptedPlayer& player, const Waypoint& w, const std::function<void(const char*)>& failed,
                            const std::function<void()>& at_the_end,
                            const std::function<void(const Waypoint&)>& arrived) {
  // Copies holds, what and failed by value, because the player runs this after `w` and the
  // caller's references may be gone.
  const auto check = [holds = w.holds, what = w.what, failed] {
    if (holds && !holds()) failed(what);
  };
  switch (w.kind) {
    case Waypoint::kWalk:
      player.WalkTo(w.map, w.x, w.y);
      break;
    case Waypoint::kStepOn:
      StepOn(player, w.map, w.x, w.y);
      break;
    case Waypoint::kTalk:
    case Waypoint::kAnswer:
      // `arrived` applies only to talks and answers, and only when given. It is queued after a
      // walk to the same cell the talk then walks to.
      if (arrived) {
        player.WalkTo(w.map, w.x, w.y).Then([arrived, w] { arrived(w); });
      }
      if (w.kind == Waypoint::kTalk) {
        TalkFrom(player, w.map, w.x, w.y, w.face);
      } else {
        // Choice 0 is the answer given to the person's question.
        player.WalkTo(w.map, w.x, w.y).AwaitField().Face(w.face).Press(INPUT_BUTTON1).Choose(0).AwaitField();
      }
      break;
    case Waypoint::kTheEnd:
      // Returns early: here the check runs inside the predicate, once the end screen shows and
      // before BUTTON1 is pressed, so no trailing Then is added.
      return player.WalkTo(w.map, w.x, w.y).PressWhen(
          [check, at_the_end] {
            if (!TheEndShows()) return false;
            check();
            if (at_the_end) at_the_end();
            return true;
          },
          INPUT_BUTTON1);
  }
  // For every other kind, the check is queued after the waypoint's plans.
  return player.Then(check);
}

const std::vector<RouteStage>& StoryRoute() {
  using W = Waypoint;
  // Step-cell slots are indexed from this base. The lambdas capture it by value, as event_slots[s
  // + n].
  const int s = STEP_SLOT_BASE;
  // Fields in order are kind, map, x, y, face, tag, plan_level, holds, what. Face is 0 where no
  // turn is made, and empty holds skip the check.
  static const std::vector<RouteStage> route = {
      // ---- to the capture -------------------------------------------------------------
      {1, "the heroine at the forest's edge",
       {{W::kTalk, 0, 45, 45, DIR_RIGHT, "heroine", 0,
         [] { return combatants[MEMBER_HEROINE].active == 1 && event_slots[1].done == 1; }, "the heroine did not join"}}},
      {1, "the thief's ambush",
       {{W::kStepOn, 0, 120, 34, 0, "ambush", 3,
         [s] { return pos_x == 120 && pos_y == 35 && event_slots[s + 0].done == 1; }, "no ambush"}}},
      {1, "the rival at the mine",
       {{W::kTalk, 0, 175, 26, DIR_RIGHT, "earth man", 3, [] { return met_earth_man == 1; },
         "the man from Earth said nothing"},
        {W::kTalk, 0, 205, 28, DIR_DOWN, "mine rival", 0, [] { return mine_rival_beaten == 1; },
         "the rival still holds the mine"}}},
      {1, "the old bridge",
       {{W::kWalk, 0, 150, 90, 0, "to the bridge", 0, {}, ""},
        {W::kStepOn, 0, 131, 90, 0, "old bridge", 0, [] { return map_id == 0 && pos_x == 40 && pos_y >= 130; },
         "not set down in the south"}}},
      {1, "the thief joins; the rival again",
       {{W::kStepOn, 0, 82, 140, 0, "thief joins", 0,
         [] { return combatants[MEMBER_THIEF].active == 1 && combatants[MEMBER_THIEF].level == 4; }, "no thief"},
        {W::kStepOn, 0, 100, 140, 0, "trap field", 5, {}, ""},
        {W::kTalk, 0, 114, 140, DIR_RIGHT, "rival again", 0, [] { return event_slots[9].done == 1; },
         "the rival still stands on the east road"}}},
      {1, "the thief's home",
       {{W::kStepOn, 0, 131, 129, 0, "thief's home", 0, [] { return thief_arc == 1; }, "the home was not seen"},
        {W::kStepOn, 0, 144, 140, 0, "thief's account", 0, [] { return thief_arc == 2; }, "the thief told nothing"}}},
      {1, "the border",
       {{W::kStepOn, 0, 172, 140, 0, "border", 7, [] { return map_id == 2 && in_town == 0; },
         "not across the border"}}},
      {1, "the border soldier",
       {{W::kTalk, 2, 89, 25, DIR_DOWN, "border soldier", 8, [] { return event_slots[11].done == 1; },
         "the border soldier still stands"}}},
      {1, "the egg and the merchant",
       {{W::kTalk, 2, 140, 51, DIR_UP, "egg", 8, [] { return event_slots[12].done == 1; }, "the egg is still there"},
        {W::kTalk, 2, 96, 57, DIR_RIGHT, "merchant", 0, [] { return event_slots[10].done == 1; },
         "the merchant is still waiting"}}},
      {1, "the ruins and the capture",
       {{W::kWalk, 2, 180, 76, 0, "to the ruins", 8, {}, ""},
        {W::kStepOn, 2, 180, 84, 0, "capture", 0,
         [] {
           // The capture must leave only the heroine active, with no coins, in town, at (14,104)
           // on map 2.
           const bool alone = combatants[MEMBER_HERO].active == 0 && combatants[MEMBER_HEROINE].active == 1 &&
                              combatants[MEMBER_THIEF].active == 0;
           const bool in_camp = map_id == 2 && pos_x == 14 && pos_y == 104;
           bool helpers_left = false;
           // All three helper slots must be empty.
           for (int j = 0; j < 3; j++) helpers_left |= helper_slots[j] != 0;
           return in_camp && alone && coins == 0 && in_town == 1 && !helpers_left;
         },
         "the capture did not leave the heroine alone in the prison camp"}}},
      // ---- to Selen --------------------------------------------------------------------
      {2, "the prison break",
       {{W::kStepOn, 2, 14, 106, 0, "prison break", 0,
         [] { return map_id == 2 && pos_x == 16 && pos_y == 210 && combatants[MEMBER_THIEF].active == 1; },
         "the thief did not break the heroine out"}}},
      {2, "the rival a third time",
       {{W::kTalk, 2, 89, 195, DIR_RIGHT, "rival third", 9, [] { return event_slots[13].done == 1; },
         "the rival still waits"}}},
      {2, "the patrol; the mage",
       {{W::kStepOn, 3, 180, 170, 0, "patrol", 9,
         [] {
           // The patrol must put the party indoors with the hero back and the heroine gone.
           return map_id == INTERIOR_MAP && combatants[MEMBER_HERO].active == 1 &&
                  combatants[MEMBER_HEROINE].active == 0;
         },
         "the hero did not wake in the mage's house"},
        {W::kStepOn, INTERIOR_MAP, 28, 75, 0, "mage joins", 0,
         [] { return map_id == 2 && combatants[MEMBER_MAGE].active == 1; }, "the mage did not join"}}},
      {2, "the cave guard",
       {{W::kTalk, 3, 160, 129, DIR_UP, "cave guard", 10, [] { return event_slots[14].done == 1; },
         "the cave guard stands"}}},
      {2, "the royal cave",
       {{W::kTalk, 3, 159, 108, DIR_LEFT, "royal cave", 11,
         [] {
           // The cave must bring the heroine back with the thief, and leave rescue_script at 0.
           return party_reunited == 1 && combatants[MEMBER_HEROINE].active == 1 &&
                  combatants[MEMBER_THIEF].active == 1 && rescue_script == 0;
         },
         "the heroine did not come back, or the cave left the thief out or the rescue armed"}}},
      {2, "the reunion gate; the high commander",
       // Through the gate first: beyond it lies Eldwyn's spring.
       {{W::kStepOn, 3, 131, 110, 0, "reunion gate", 0, {}, ""},
        {W::kTalk, 3, 100, 149, DIR_DOWN, "high commander", 12, [] { return event_slots[16].done == 1; },
         "no high commander"}}},
      {2, "the chief",
       {{W::kTalk, INTERIOR_MAP, 45, 70, DIR_RIGHT, "chief", 0, [] { return stone_quest == 1; },
         "the chief sent nobody"}}},
      {2, "the tower and the shadows",
       {{W::kStepOn, 4, 213, 58, 0, "tower door", 15, [] { return stone_quest == 2; }, "the tower stayed shut"},
        {W::kStepOn, 4, 213, 26, 0, "shadows", 0,
         [] { return stone_quest == 3 && map_id == 4 && pos_x == 226 && pos_y == 62; },
         "the shadows were not fought"}}},
      {2, "the ritual",
       {{W::kTalk, INTERIOR_MAP, 45, 70, DIR_RIGHT, "ritual", 0, [] { return stone_quest == 4; }, "no ritual"}}},
      {2, "the castle guard",
       {{W::kTalk, 4, 200, 121, DIR_DOWN, "castle guard", 16, [] { return event_slots[18].done == 1; },
         "the castle guard stands"}}},
      {2, "the villa's duel",
       {{W::kStepOn, 4, 217, 162, 0, "villa", 16,
         [] { return map_id == 5 && pos_x == 22 && pos_y == 39 && duel_script == 0; },
         "the villa did not send the party on"}}},
      // ---- to the raid ------------------------------------------------------------------
      {3, "the ferryman",
       {{W::kTalk, 5, 47, 54, DIR_RIGHT, "ferryman", 18, [] { return map_id == 5 && pos_x == 65 && pos_y == 104; },
         "the ferryman did not carry the party"}}},
      {3, "the street arrest",
       {{W::kStepOn, 5, 140, 112, 0, "street arrest", 18, [s] { return event_slots[s + 20].done == 1; },
         "the officer still holds the townswoman"}}},
      {3, "the leader, the tunnel, the north door",
       {{W::kTalk, 5, 150, 177, DIR_UP, "leader", 19, [] { return resistance_arc == 1; }, "the leader said nothing"},
        {W::kTalk, 5, 161, 186, DIR_RIGHT, "tunnel guard", 0,
         [] { return resistance_arc == 2 && cell_events[5][162][185].type == CELL_PERSON; },
         "the tunnel guard did not step aside"},
        {W::kTalk, 5, 212, 26, DIR_DOWN, "north door", 0, [] { return resistance_arc == 3; },
         "the north door was not readied"}}},
      {3, "the night before the raid",
       {{W::kTalk, 5, 150, 177, DIR_UP, "night", 0, [] { return resistance_arc == 4 && map_id == INTERIOR_MAP; },
         "no night before the raid"},
        // Out of the inn room, whose door now opens on the capital's street,
        // still in the town area, unless the party last came into a building
        // through that very door (a rest in this inn before the night): the
        // door is then the town's entry, and stepping out on it leaves town.
        {W::kWalk, 5, 148, 95, 0, "out of the inn", 0,
         [] {
           // If the last town entry was this inn door at (148,93), stepping out leaves town, so
           // in_town must be 0; otherwise it must stay 1.
           const bool door_was_entry = town_entry_x == 148 && town_entry_y == 93;
           return map_id == 5 && in_town == (door_was_entry ? 0 : 1);
         },
         "the inn did not lead back to the capital"}}},
      // ---- to the end ---------------------------------------------------------------------
      {4, "the assault",
       {{W::kAnswer, 5, 150, 177, DIR_UP, "assault", 21,
         [] { return map_id == INTERIOR_MAP && pos_x == 220 && pos_y == 100 && keep_music == 1; },
         "the assault did not end in the corridor"}}},
      {4, "the last battle and the end",
       {{W::kTheEnd, INTERIOR_MAP, 220, 90, 0, "the end", 0,
         [] { return SoundLogged(SoundEvent::kMusicStart, "data806.dat"); }, "no staff-roll theme"}}},
  };
  // The same static vector is returned on every call.
  return route;
}
