// The events of a standard MIDI file walked before the synthesizer sees
// them, as its own reader takes them: what a file costs to play is bounded
// by how many events it holds and how many come at once, not by how few
// bytes it takes to write them. Kept free of SDL headers so kit tests may
// include it too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// More tracks than the synthesizer's reader takes.
constexpr int kMaxMidiTracks = 128;
// A long orchestral piece holds some tens of thousands of events; each
// takes the synthesizer about 64 bytes while it plays.
constexpr int64_t kMaxMidiEvents = 1 << 18;
constexpr int64_t kMidiEventBytes = 64;
// Played events are handled a mixing block at a time: within any 50 ms of
// playing time, at most this many notes may start (a full chord on every
// channel is about a hundred) and this many events of any kind.
constexpr int64_t kMidiWindowUs = 50000;
constexpr int kMaxMidiNotesInWindow = 256;
constexpr int kMaxMidiEventsInWindow = 1024;

struct MidiCost {
  int64_t events = 0;       // channel, tempo and end events, and system-exclusive messages
  int64_t sysex_bytes = 0;  // the system-exclusive messages' data, held with them
};

// Walks the file's header, tracks and events. Returns why it is refused,
// or nullptr with what playing it costs in cost.
const char* CheckMidiEvents(const uint8_t* file, size_t size, MidiCost& cost);

}  // namespace kit
