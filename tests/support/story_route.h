// The story's route from the prologue to "THE END", as the whole-game test
// and the honest playthrough walk it: the cells where the party talks to a
// story person or steps onto a step cell, in stages that each end where the
// game can be saved (or are followed by one that walks out), with what must
// hold once each is passed. The walking helpers that go with it are here too.
#pragma once

#include <functional>
#include <vector>

#include "tests/support/scripted_player.h"

struct Waypoint {
  enum Kind {
    kWalk,    // walks to the cell
    kStepOn,  // steps onto a step cell and lives through its scene
    kTalk,    // talks to the story person beside the cell, facing `face`
    kAnswer,  // the same, then "はい" to the question the person asks
    kTheEnd,  // walks to the cell and answers "THE END" once it shows
  };
  Kind kind;
  int map, x, y;
  int face;
  // A short name, for the plans a program adds before a waypoint.
  const char* tag;
  // The party's mean level the world plan gives the battle this waypoint
  // brings (content/WORLD.md, Balance); 0 when it brings none or the stage's
  // first waypoint already asked for it.
  int plan_level;
  // What must hold once the waypoint is passed (for kTheEnd: once "THE END"
  // shows), and what went wrong when it does not.
  std::function<bool()> holds;
  const char* what;
};

struct RouteStage {
  int leg;  // the whole-game test's four legs: to the capture, to Selen, to the raid, to the end
  const char* name;
  std::vector<Waypoint> waypoints;
};

const std::vector<RouteStage>& StoryRoute();

// Adds a waypoint's plans and then its check, which calls `failed` with what
// went wrong when it does not hold. For kTheEnd, `at_the_end` is called once
// "THE END" shows, before the press that ends the game. For kTalk and
// kAnswer, `arrived` is called once the party stands on the cell, before it
// turns to the person (the last step may have brought a battle).
ScriptedPlayer& AddWaypoint(ScriptedPlayer& player, const Waypoint& waypoint,
                            const std::function<void(const char* what)>& failed,
                            const std::function<void()>& at_the_end = {},
                            const std::function<void(const Waypoint&)>& arrived = {});

// Talks to the story person beside a cell and lives through the scene,
// fighting its battle (the player fights whenever a battle comes), until the
// field is back. The last step may bring a random battle: the field must be
// back before the turn and the press.
ScriptedPlayer& TalkFrom(ScriptedPlayer& player, int map, int x, int y, int face);
// Steps onto a step cell and lives through its scene.
ScriptedPlayer& StepOn(ScriptedPlayer& player, int map, int x, int y);
// Heals the party at a healing spot (sx, sy): the last step toward it leaves
// the party facing it (healing spots can be walked onto, so a turn toward one
// could step onto it instead).
ScriptedPlayer& HealAt(ScriptedPlayer& player, int map, int sx, int sy, int face);
// A night at the inn the party stands in or its way finds first: the
// innkeeper is spoken to from below his counter, and "はい" to his price.
ScriptedPlayer& SleepAtTheInn(ScriptedPlayer& player);

// "THE END" in white on the black screen, the panel covered.
bool TheEndShows();
