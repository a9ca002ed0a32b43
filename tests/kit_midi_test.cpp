// MIDI music is walked event by event before the synthesizer sees it: what
// it costs to play is bounded by how many events it holds and how many come
// at once, whatever few bytes describe them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kit/headless.h"
#include "kit/kit.h"
#include "kit/midi_file.h"
#include "kit_fixture.h"

namespace {

using Bytes = std::string;

Bytes Number(uint32_t n) {
  Bytes out(1, static_cast<char>(n & 0x7F));
  for (n >>= 7; n; n >>= 7) out.insert(out.begin(), static_cast<char>((n & 0x7F) | 0x80));
  return out;
}

Bytes Be(uint32_t v, int bytes) {
  Bytes out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

Bytes Track(const Bytes& events) { return "MTrk" + Be(static_cast<uint32_t>(events.size()), 4) + events; }
const Bytes kEnd = Bytes("\x00\xFF\x2F\x00", 4);

Bytes Midi(const std::vector<Bytes>& tracks, int division = 96, int format = 1) {
  Bytes out = "MThd" + Be(6, 4) + Be(format, 2) + Be(static_cast<uint32_t>(tracks.size()), 2) + Be(division, 2);
  for (const Bytes& t : tracks) out += Track(t);
  return out;
}

Bytes Tempo(uint32_t us_a_quarter) { return Bytes("\x00\xFF\x51\x03", 4) + Be(us_a_quarter, 3); }

// n notes on channel 0 to 15 in turn, `apart` ticks from one to the next,
// each let go at once, in running status after the first.
Bytes Notes(int n, uint32_t apart) {
  Bytes out;
  for (int i = 0; i < n; ++i) {
    const char channel = static_cast<char>(i % 16);
    out += Number(i ? apart : 0) + Bytes{static_cast<char>(0x90 | channel), static_cast<char>(40 + i % 40), 0x40};
    out += Bytes(1, 0) + Bytes{static_cast<char>(0x80 | channel), static_cast<char>(40 + i % 40), 0x40};
  }
  return out;
}

struct Case {
  const char* name;
  Bytes file;
  const char* refused;  // a part of the reason, or nullptr when it plays
};

std::vector<Case> Cases() {
  const Bytes tune = Tempo(400000) + Notes(400, 24) + kEnd;
  Bytes chord_per_tick;  // 100 notes a tick, a tick of 2 us at the fastest tempo and finest beat
  for (int tick = 0; tick < 40; ++tick) chord_per_tick += Notes(100, 0).replace(0, 1, Number(tick ? 1 : 0));
  Bytes meta_running = Bytes("\x00\xFF\x01\x02hi", 6) + Bytes("\x00\x01\x02yo", 5);  // a second text in running status
  Bytes other_chunk = "XTRA" + Be(3, 4) + "abc";
  Bytes sysex = Bytes("\x00\xF0", 2) + Number(5) + Bytes("\x7E\x7F\x09\x01\xF7", 5);
  return {
      {"a tune", Midi({tune}), nullptr},
      {"tracks of a format-1 piece with a chunk of another name between", [&] {
         Bytes m = Midi({Tempo(500000) + kEnd});
         return m + other_chunk + Track(Notes(64, 48) + kEnd);
       }().replace(10, 2, Be(2, 2)), nullptr},
      {"running status after a meta event, as the synthesizer reads it", Midi({meta_running + Notes(8, 96) + kEnd}), nullptr},
      {"a system-exclusive reset", Midi({sysex + Notes(8, 96) + kEnd}), nullptr},
      {"a whole chord on every channel at once", Midi({Notes(240, 0) + kEnd}), nullptr},
      {"a track without its end event", Midi({Notes(8, 96)}), nullptr},
      {"notes all at once", Midi({Notes(257, 0) + kEnd}), "at once"},
      {"notes a tick apart at the fastest tempo", Midi({Tempo(1) + chord_per_tick + kEnd}, 0x7FFF), "at once"},
      {"notes spread over tracks that play together", Midi({Notes(200, 0) + kEnd, Notes(200, 0) + kEnd}), "at once"},
      {"controllers by the thousand at once", [] {
         Bytes c;
         for (int i = 0; i < 1100; ++i) c += Bytes{0, static_cast<char>(0xB0 | (i % 16)), 7, static_cast<char>(i % 128)};
         return Midi({c + kEnd});
       }(), "at once"},
      {"too many events", Midi({Notes(140000, 96) + kEnd}), "MIDI events"},
      {"too many tracks", Midi(std::vector<Bytes>(129, kEnd)), "tracks"},
      {"SMPTE time", Midi({Notes(8, 96) + kEnd}, 0xE728), "SMPTE"},
      {"a tempo of 0", Midi({Tempo(0) + Notes(8, 96) + kEnd}), "tempo"},
      {"a delta time of five bytes", Midi({Bytes("\x81\x81\x81\x81\x01\x90\x40\x40", 8) + kEnd}), "delta"},
      {"data before any status", Midi({Bytes("\x00\x40\x40", 3) + kEnd}), "status"},
      {"a meta event past its track", Midi({Bytes("\x00\xFF\x01\x7F", 4) + kEnd}), "meta"},
      {"a note cut by the track's end", Midi({Bytes("\x00\x90\x40", 3)}), "ends inside"},
      {"a track longer than the file", Midi({Notes(8, 96) + kEnd}).substr(0, 40), "track"},
  };
}

// Each case as the checker sees it, and as music: a refused file is one
// line and is not played; the rest play, their events held in the budget.
TEST(KitMidiTest, WhatAPieceCostsIsBoundedBeforeItPlays) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    kit::MidiCost cost;
    const char* why = kit::CheckMidiEvents(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), cost);
    if (c.refused) {
      ASSERT_NE(why, nullptr);
      EXPECT_NE(std::string(why).find(c.refused), std::string::npos) << why;
    } else {
      EXPECT_EQ(why, nullptr) << why;
      EXPECT_GT(cost.events, 0);
      EXPECT_LE(cost.events, kit::kMaxMidiEvents);
    }
  }
}

class KitMidiMusicTest : public KitTest {};

// As music: a refused piece is one line naming it and why; the rest raise
// no word.
TEST_F(KitMidiMusicTest, ARefusedPieceIsOneLine) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ShutDownKit();  // a refused file is named once a start
    KitUseHeadless(true);
    ASSERT_EQ(StartKit(), 0);
    std::ofstream(Path("music.mid"), std::ios::binary) << c.file;
    StartMusicFile(Path("music.mid").c_str(), PLAY_LOOP);
    StartMusicFile(Path("music.mid").c_str(), PLAY_LOOP);
    StopMusicFile();
    const std::vector<std::string>& lines = HeadlessLogLines();
    if (!c.refused) {
      EXPECT_TRUE(lines.empty()) << lines[0];
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("cannot play the music " + Path("music.mid") + ": ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.refused), std::string::npos) << lines[0];
  }
}

}  // namespace
