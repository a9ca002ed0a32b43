/*
 * Plays story scenes on the headless kit and records what they did. SetUp starts the kit, loads
 * the assets and counts the speaker-coloured pixels of the bare message frame once. FreshGame then
 * resets the world for each case. Read installs an input callback that the kit calls with the
 * virtual time while the scene function runs; a shared Reader keeps the tap timing, the next menu
 * answer and the line count between calls. Snapshot copies every cell event and marks the sound
 * log before a scene, and ChangedCells, EffectsPlayed and the Expect helpers compare against those
 * marks afterwards.
 */
#include "tests/support/story_fixture.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/assets.h"
#include "core/data_files.h"
#include "core/scene.h"
#include "core/texts.h"
#include "events/story.h"
#include "events/story_blocks.h"
#include "kit/kit.h"
#include "tests/support/scripted_player.h"

namespace {

// The colours of the speakers, one letter each, as the story's lines must
// show them.
struct SpeakerInk {
  int r, g, b;
  char letter;
};
// Order matters only on ties: LineColourOnScreen replaces its pick only on a strictly larger
// count, so the earlier ink wins.
constexpr SpeakerInk kInks[] = {
    {255, 192, 192, 'H'}, {255, 255, 127, 'E'}, {160, 255, 255, 'T'}, {160, 255, 160, 'M'},
    {255, 255, 255, 'W'}, {196, 196, 196, 'V'}, {196, 255, 255, 'P'}, {255, 128, 255, 'S'},
    {192, 192, 192, 'I'}, {127, 127, 127, 'O'}, {255, 196, 255, 'B'}, {255, 196, 196, 'R'},
    {255, 128, 128, 'K'}, {255, 127, 127, 'C'},
};
// Derived from the array, so adding an ink also widens colours, counts and frame_pixels.
constexpr int kInkCount = static_cast<int>(sizeof kInks / sizeof kInks[0]);

// The text rows of the message window, left of the arrow.
constexpr int kTextX1 = 20, kTextY1 = 360, kTextX2 = 440, kTextY2 = 460;

// How many pixels of each speaker colour the region shows.
void CountSpeakerPixels(int target, int counts[kInkCount]) {
  // Each ink is converted to RGB565 once per call, not once per pixel.
  uint16_t colours[kInkCount];
  for (int i = 0; i < kInkCount; i++) {
    colours[i] = Rgb565(kInks[i].r, kInks[i].g, kInks[i].b);
    counts[i] = 0;
  }
  // Right and bottom edges are exclusive: 420 by 100 pixels, each tested against every ink.
  for (int y = kTextY1; y < kTextY2; y++) {
    for (int x = kTextX1; x < kTextX2; x++) {
      const uint16_t p = KitPixel(target, x, y);
      for (int i = 0; i < kInkCount; i++) counts[i] += p == colours[i] ? 1 : 0;
    }
  }
}

// The window frame alone holds a few pixels of some colours: counted once.
int frame_pixels[kInkCount];

// Subtracts the frame's own count for each ink, then needs more than 20 net pixels. For example,
// 130 pixels of the second ink with 10 from the frame gives 120, so the result is 'E'. If no ink
// nets more than 20, the result is '?'.
char LineColourOnScreen() {
  int counts[kInkCount];
  CountSpeakerPixels(SCREEN_FRONT, counts);
  int best = -1, most = 20;
  for (int i = 0; i < kInkCount; i++) {
    const int n = counts[i] - frame_pixels[i];
    if (n > most) {
      most = n;
      best = i;
    }
  }
  return best < 0 ? '?' : kInks[best].letter;
}

// A whole copy of the cells, taken when a scene begins.
std::vector<CellEvent>& Before() {
  // Laid out map, then x, then y, the same order as cell_events, so Snapshot can copy it byte for
  // byte. It is a function-local static, so one buffer serves every test.
  static std::vector<CellEvent> cells(static_cast<size_t>(MAP_COUNT) * MAP_SIZE * MAP_SIZE);
  return cells;
}

bool ShowsPerson(int type) { return type == CELL_PERSON || type == CELL_STORY_PERSON; }

}  // namespace

// Sprite and facing (a, b) count only for the person types; `was` never takes part.
bool CellState::operator==(const CellState& o) const {
  if (map != o.map || x != o.x || y != o.y || type != o.type) return false;
  return !ShowsPerson(type) || (a == o.a && b == o.b);
}

std::string Describe(const CellState& c) {
  char text[96];
  // snprintf cuts the text at 95 characters rather than overrunning the buffer.
  std::snprintf(text, sizeof text, "map %d (%d,%d) type %d a %d b %d", c.map, c.x, c.y, c.type, c.a, c.b);
  return text;
}

void StoryTest::SetUp() {
  GameTest::SetUp();
  // A fixed seed makes the random draws repeat from run to run.
  HeadlessSeedRandom(7);
  ASSERT_EQ(StartKit(), 0);
  PrepareTexts();
  LoadAssets();
  SetDrawTarget(SCREEN_BACK);
  ClearDrawTarget();
  // The frame is drawn alone on a cleared back buffer at (10,350), which covers the text region,
  // so the counts below come from the frame only.
  DrawImageAt(10, 350, img_message_frame, 0);
  // The baseline goes into the namespace-level frame_pixels. It is counted on SCREEN_BACK, while
  // lines are read from SCREEN_FRONT.
  CountSpeakerPixels(SCREEN_BACK, frame_pixels);
  FreshGame();
}

void StoryTest::FreshGame() {
  ResetGameState();
  LoadGameData();
  // Clearing the log here means ThemesPlaying sees only themes started after this point.
  HeadlessClearSoundLog();  // no theme plays before a case starts one
  vsync_ok = 1;
  // A fixed 1/60 s frame time keeps timing-dependent code repeatable.
  frame_seconds = 1.0 / 60;
  scene = SCENE_FIELD;
  colours_.clear();
  problems_.clear();
  menus_seen_ = 0;
  probe_ = nullptr;
  menu_probe_ = nullptr;
  for (int i = 0; i < PARTY_SIZE; i++) {
    combatants[i].level = 1;
    combatants[i].exp_to_next = 200;
    combatants[i].max_charge = CHARGE_MAX;
  }
  encounter_steps = 100;
}

void StoryTest::Member(int member, int level) {
  Combatant& m = combatants[member];
  m.active = 1;
  m.level = level;
  // Stats are applied first, because hp and mp are then filled from the max values those stats
  // set.
  m.ApplyLevelStats(level_stats[level], member);
  m.hp = m.max_hp;
  m.mp = m.max_mp;
}

void StoryTest::PlaceParty(int map, int x, int y, int dir) {
  map_id = map;
  pos_x = x;
  pos_y = y;
  facing = dir;
}

void StoryTest::PlayTheme(int theme) { PlaySoundHandle(music[theme], PLAY_LOOP); }

void StoryTest::Snapshot() {
  std::memcpy(Before().data(), cell_events, sizeof cell_events);
  // EffectsPlayed reads the log from this index onward.
  sound_log_start_ = HeadlessSoundLog().size();
}

void StoryTest::Read(const std::function<void()>& scene_to_play, std::vector<int> choices) {
  Snapshot();
  struct Reader {
    StoryTest* test;
    std::vector<int> choices;
    size_t next = 0;
    int tap_bits = 0;
    uint32_t press_until = 0, free_at = 0, limit = 0;
    int answered = -1, probed_menu = -1;
    int lines = 0;
    bool closing = false;
  };
  // Shared, so the callback copy held by the kit and this function see the same state, and the
  // state lasts across calls.
  auto reader = std::make_shared<Reader>();
  reader->test = this;
  reader->choices = std::move(choices);
  // One hour of virtual time: 60 × 60 × 1000 = 3,600,000 ms.
  reader->limit = timeGetTime() + 60u * 60u * 1000u;
  const uint32_t start = timeGetTime();
  HeadlessSetInput([reader](uint32_t now, int64_t, HeadlessInput& in) {
    Reader& r = *reader;
    in.keys[SCAN_ESC] = true;
    // Once closing is set, every later call keeps asking the kit to close.
    if (r.closing || now > r.limit) {
      if (!r.closing) r.test->problems_ += "the scene took too long; ";
      r.closing = true;
      in.closing = true;
      return;
    }
    // A tap holds its bits for 80 ms, then nothing is pressed until 250 ms have passed, so each
    // tap reads as a separate press.
    if (now < r.press_until) {
      in.bits = r.tap_bits;
      return;
    }
    if (now < r.free_at) return;
    const int presents = HeadlessPresentCount();
    // `answered` is the present count at the last confirm, so one message or menu is never
    // answered twice.
    if (presents == r.answered) return;  // nothing new shown since the last answer
    auto tap = [&](int bits) {
      r.tap_bits = bits;
      r.press_until = now + 80;  // longer than any wait of a message or menu
      r.free_at = now + 250;
      in.bits = bits;
    };
    const int cursor = VisibleMenuCursor();
    if (cursor >= 0) {
      // This runs once per present count on which a menu shows, so menus_seen_ counts those
      // frames, including frames after each cursor move.
      if (r.probed_menu != presents) {
        r.probed_menu = presents;
        if (r.test->menu_probe_) r.test->menu_probe_(r.test->menus_seen_);
        r.test->menus_seen_++;
      }
      if (r.next >= r.choices.size()) {
        r.test->problems_ += "a menu came that no choice answers; ";
        r.closing = true;
        in.closing = true;
        return;
      }
      // The cursor moves one step per tap. For example, cursor 0 and want 2 gives DOWN, DOWN, then
      // BUTTON1. `next` advances only on the confirm.
      const int want = r.choices[r.next];
      if (cursor == want) {
        r.next++;
        r.answered = presents;
        tap(INPUT_BUTTON1);
      } else {
        tap(cursor < want ? INPUT_DOWN : INPUT_UP);
      }
      return;
    }
    if (MessageArrowVisible()) {
      r.test->colours_ += LineColourOnScreen();
      if (r.test->probe_) r.test->probe_(r.lines);
      r.lines++;
      r.answered = presents;
      tap(INPUT_BUTTON1);
    }
  });
  // The scene runs here, synchronously; the callback above is driven from inside it.
  scene_to_play();
  HeadlessSetInput({});
  // Answers left over mean the scene asked fewer questions than listed.
  if (reader->next < reader->choices.size()) problems_ += "a choice was never asked; ";
  ms_taken_ = timeGetTime() - start;
}

void StoryTest::ReadClosed(const std::function<void()>& scene_to_play) {
  Snapshot();
  // Closing from the first call makes the scene run through without reading, so colours_ and
  // menus_seen_ stay untouched.
  HeadlessSetInput([](uint32_t, int64_t, HeadlessInput& in) { in.closing = true; });
  scene_to_play();
  HeadlessSetInput({});
}

void StoryTest::TalkAhead() {
  // The cell beside the party in the facing direction; its `c` selects the person event.
  const CellEvent ahead = cell_events[map_id][pos_x + dir_dx[facing]][pos_y + dir_dy[facing]];
  if (ahead.type != CELL_STORY_PERSON) {
    problems_ += "no story person ahead; ";
    return;
  }
  RunPersonEvent(ahead.c);
}

void StoryTest::StepInto(int dir) {
  facing = dir;
  step_offset = 0.0;
  scene = SCENE_STEP;
  // The loop stops when the step scene hands over, or after 2000 frames (about 33 s at 1/60 s).
  for (int frames = 0; scene == SCENE_STEP && frames < 2000; frames++) {
    frame_seconds = 1.0 / 60;
    RunStepFrame();
  }
}

std::vector<CellState> StoryTest::ChangedCells() const {
  std::vector<CellState> changed;
  const std::vector<CellEvent>& before = Before();
  for (int m = 0; m < MAP_COUNT; m++) {
    for (int x = 0; x < MAP_SIZE; x++) {
      for (int y = 0; y < MAP_SIZE; y++) {
        const CellEvent& now = cell_events[m][x][y];
        // Same map-major order as the memcpy. For example, m=1, x=2, y=3 gives (MAP_SIZE + 2) ×
        // MAP_SIZE + 3.
        const CellEvent& was = before[(static_cast<size_t>(m) * MAP_SIZE + x) * MAP_SIZE + y];
        const bool moved = now.type != was.type ||
                           (ShowsPerson(now.type) && (now.a != was.a || now.b != was.b));
        // The old type travels with the entry so ExpectCells can check where actors were left.
        if (moved) changed.push_back({m, x, y, now.type, now.a, now.b, was.type});
      }
    }
  }
  return changed;
}

// Reads the whole log, not just the part since the snapshot; for each file the last play or stop
// wins.
std::string StoryTest::ThemesPlaying() const {
  const char* const files[3] = {"data801.dat", "data803.dat", "data802.dat"};
  const char letters[3] = {'f', 'a', 't'};
  bool playing[3] = {};
  for (const SoundEvent& e : HeadlessSoundLog()) {
    for (int i = 0; i < 3; i++) {
      const size_t n = std::strlen(files[i]);
      // The size test comes first so the suffix compare never starts before the string.
      if (e.file.size() < n || e.file.compare(e.file.size() - n, n, files[i]) != 0) continue;
      if (e.kind == SoundEvent::kPlay) playing[i] = true;
      if (e.kind == SoundEvent::kStop) playing[i] = false;
    }
  }
  std::string s;
  for (int i = 0; i < 3; i++) {
    if (playing[i]) s += letters[i];
  }
  return s;
}

// Takes the two characters after the last "snd" of each play since the snapshot. For example, two
// plays give "06 12". Files numbered "10" are skipped.
std::string StoryTest::EffectsPlayed() const {
  std::string s;
  const std::vector<SoundEvent>& log = HeadlessSoundLog();
  for (size_t i = sound_log_start_; i < log.size(); i++) {
    const SoundEvent& e = log[i];
    const size_t at = e.file.rfind("snd");
    if (e.kind != SoundEvent::kPlay || at == std::string::npos) continue;
    const std::string number = e.file.substr(at + 3, 2);
    if (number == "10") continue;
    if (!s.empty()) s += ' ';
    s += number;
  }
  return s;
}

void StoryTest::ExpectEnd(const SceneEnd& e) const {
  EXPECT_EQ(map_id, e.map);
  EXPECT_EQ(pos_x, e.x);
  EXPECT_EQ(pos_y, e.y);
  EXPECT_EQ(facing, e.facing);
  EXPECT_EQ(in_town, e.in_town);
  EXPECT_EQ(coins, e.coins);
  for (int i = 0; i < PARTY_SIZE; i++) {
    SCOPED_TRACE("member " + std::to_string(i));
    const Combatant& m = combatants[i];
    EXPECT_EQ(m.active, e.members[i].active);
    EXPECT_EQ(m.level, e.members[i].level);
    // kFullHp compares against the member's own max_hp instead of a fixed number.
    EXPECT_EQ(m.hp, e.members[i].hp == kFullHp ? m.max_hp : e.members[i].hp);
    EXPECT_EQ(m.exp_to_next, e.members[i].exp);
  }
}

void StoryTest::ExpectVars(const std::vector<std::pair<int, int>>& index_and_value) const {
  for (const auto& [index, value] : index_and_value) EXPECT_EQ(vars[index], value) << "vars[" << index << "]";
}

// Membership is checked both ways, so order does not matter; each direction is a plain nested
// scan.
void StoryTest::ExpectCells(const std::vector<CellState>& expected) const {
  const std::vector<CellState> changed = ChangedCells();
  for (const CellState& c : changed) {
    bool listed = false;
    for (const CellState& e : expected) listed = listed || e == c;
    EXPECT_TRUE(listed) << "changed: " << Describe(c);
    if (c.type == CELL_PERSON) {
      // Applies only to CELL_PERSON; story persons may replace what stood there.
      EXPECT_EQ(c.was, CELL_NONE) << "an actor left on a cell that held something: " << Describe(c);
    }
  }
  for (const CellState& e : expected) {
    bool found = false;
    for (const CellState& c : changed) found = found || e == c;
    EXPECT_TRUE(found) << "not changed as expected: " << Describe(e);
  }
}
