// The MIDI walk; see midi_file.h. The events are read as the synthesizer's
// reader reads them: a status byte stays the running status whatever it
// was (a meta event's or a system-exclusive message's too), a track ends at
// its end-of-track event or its chunk's end, and chunks of other names
// between tracks are passed over.
#include "kit/midi_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kit {
namespace {

char reason[128];

// An event that takes time to play, in file order: its tick, and what it is.
struct Timed {
  int64_t tick;
  int32_t tempo;  // microseconds a quarter note from here on, or 0 for no change
  bool note;      // a note that starts
};

class Bytes {
 public:
  Bytes(const uint8_t* p, size_t begin, size_t end) : p_(p), at_(begin), end_(end) {}
  bool Done() const { return at_ >= end_; }
  int Get() { return at_ < end_ ? p_[at_++] : -1; }
  // A variable-length number of at most four bytes; -1 when damaged.
  int64_t Number() {
    int64_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const int c = Get();
      if (c < 0) return -1;
      v = (v << 7) | (c & 0x7F);
      if (!(c & 0x80)) return v;
    }
    return -1;
  }
  bool Skip(int64_t n) {
    if (n < 0 || static_cast<uint64_t>(n) > end_ - at_) return false;
    at_ += static_cast<size_t>(n);
    return true;
  }
  size_t at() const { return at_; }

 private:
  const uint8_t* p_;
  size_t at_, end_;
};

uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// The events of one track, from its chunk's body, added to timed.
const char* WalkTrack(const uint8_t* file, size_t begin, size_t end, MidiCost& cost, std::vector<Timed>& timed) {
  Bytes in(file, begin, end);
  int64_t tick = 0;
  int running = 0;
  while (!in.Done()) {
    const int64_t delta = in.Number();
    if (delta < 0) return "a damaged delta time";
    tick += delta;
    int status = in.Get();
    if (status < 0) return "a track ends inside an event";
    int first_data = -1;
    if (!(status & 0x80)) {
      if (!(running & 0x80)) return "an event without a status";
      first_data = status;
      status = running;
    }
    running = status;
    if (++cost.events > kMaxMidiEvents) return nullptr;  // told by the caller
    if (status == 0xF0) {
      const int64_t n = first_data >= 0 ? -1 : in.Number();
      if (n < 0 || !in.Skip(n)) return "a damaged system-exclusive message";
      cost.sysex_bytes += n;
      timed.push_back({tick, 0, false});
      continue;
    }
    if (status == 0xFF) {
      const int type = first_data >= 0 ? first_data : in.Get();
      const int64_t n = in.Number();
      if (type < 0 || n < 0) return "a damaged meta event";
      const size_t data = in.at();
      if (!in.Skip(n)) return "a meta event runs past its track";
      if (type == 0x2F) {  // the end of the track
        timed.push_back({tick, 0, false});
        return nullptr;
      }
      if (type == 0x51) {
        const int32_t tempo = n == 3 ? static_cast<int32_t>(file[data] << 16 | file[data + 1] << 8 | file[data + 2]) : 0;
        if (tempo <= 0) return "a damaged tempo";
        timed.push_back({tick, tempo, false});
      } else {
        --cost.events;  // text, signatures and the like make no event
      }
      continue;
    }
    // A channel message: one data byte, or two but for programs and pressure.
    const int type = status & 0xF0;
    const int data1 = first_data >= 0 ? first_data : in.Get();
    const int data2 = type == 0xC0 || type == 0xD0 ? 0 : in.Get();
    if (data1 < 0 || data2 < 0) return "a track ends inside an event";
    timed.push_back({tick, 0, type == 0x90 && data2 > 0});
  }
  return nullptr;
}

}  // namespace

const char* CheckMidiEvents(const uint8_t* m, size_t size, MidiCost& cost) {
  cost = {};
  if (size < 14 || m[4] != 0 || m[5] != 0 || m[6] != 0 || m[7] != 6 || m[8] != 0 || m[9] > 2)
    return "damaged MIDI header";
  const int tracks = m[10] << 8 | m[11];
  if (m[12] & 0x80) return "MIDI timed in SMPTE frames (beats are played)";
  const int division = m[12] << 8 | m[13];
  if (tracks == 0 || division == 0) return "damaged MIDI header";
  if (tracks > kMaxMidiTracks) {
    std::snprintf(reason, sizeof reason, "%d MIDI tracks (at most %d are played)", tracks, kMaxMidiTracks);
    return reason;
  }
  std::vector<Timed> timed;
  size_t at = 14;
  for (int track = 0; track < tracks;) {
    if (size - at < 8) return "damaged MIDI track";
    const uint8_t* id = m + at;
    const uint32_t length = Be32(id + 4);
    if (length > size - at - 8) return "damaged MIDI track";
    for (int i = 0; i < 4; ++i)
      if (id[i] < 0x20 || id[i] > 0x7E) return "damaged MIDI track";
    if (std::equal(id, id + 4, "MTrk")) {
      if (const char* why = WalkTrack(m, at + 8, at + 8 + length, cost, timed)) return why;
      if (cost.events > kMaxMidiEvents) {
        std::snprintf(reason, sizeof reason, "more than %lld MIDI events", static_cast<long long>(kMaxMidiEvents));
        return reason;
      }
      ++track;
    }
    at += 8 + length;
  }
  // Ticks to time, through the tempo changes of every track, in tick order
  // (the tracks play at once); then the busiest 50 ms of it.
  std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
  std::vector<int64_t> note_us, event_us;
  note_us.reserve(timed.size());
  event_us.reserve(timed.size());
  double us = 0, us_a_tick = 500000.0 / division;
  int64_t last_tick = 0;
  for (const Timed& e : timed) {
    us += static_cast<double>(e.tick - last_tick) * us_a_tick;
    last_tick = e.tick;
    const int64_t when = static_cast<int64_t>(std::min(us, 9e18));
    if (e.tempo > 0) us_a_tick = static_cast<double>(e.tempo) / division;
    event_us.push_back(when);
    if (e.note) note_us.push_back(when);
  }
  auto busiest = [](const std::vector<int64_t>& when) {
    size_t most = 0;
    for (size_t i = 0, j = 0; i < when.size(); ++i) {
      while (when[i] - when[j] >= kMidiWindowUs) ++j;
      most = std::max(most, i - j + 1);
    }
    return most;
  };
  if (busiest(note_us) > kMaxMidiNotesInWindow || busiest(event_us) > kMaxMidiEventsInWindow) {
    std::snprintf(reason, sizeof reason, "more MIDI notes or events at once than a piece plays (%d notes, %d events in %lld ms)",
                  kMaxMidiNotesInWindow, kMaxMidiEventsInWindow, static_cast<long long>(kMidiWindowUs / 1000));
    return reason;
  }
  return nullptr;
}

}  // namespace kit
