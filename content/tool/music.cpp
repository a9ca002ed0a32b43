// Builds the seven themes data800.dat .. data806.dat (Ogg Vorbis) from the
// scores in music/*.txt. A score names its output file and tempo, defines
// instruments, and lists sections of tracks; "play" strings sections into a
// loop. Tracks are melodies (NOTE:STEPS), chords for the accompanying
// instruments (CHORD:STEPS) or drum grids ("x..x" one character a step).
// The loop's tail is folded back onto its start so it repeats seamlessly.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "builders.h"
#include "ogg_encoder.h"
#include "source_text.h"
#include "synth.h"

namespace {

// The sample rate used for both rendering and the Ogg encoder; kQuality goes to the encoder as
// well.
constexpr int kRate = 22050;
constexpr float kQuality = 0.3f;

// opts keeps the whole instrument line, so the renderers look up options such as vol, wave or drum
// by name when they need them.
struct Instrument {
  std::string name, mode = "melody";  // melody, arp, bass, pad, drum
  SourceLine opts;
};

// midi is -1 for an ordinary drum hit and -2 for an 'o' hit. For a drum kind other than kick or
// snare, -2 means a 0.35 s hit instead of 0.08 s.
struct Event {
  int instrument;
  double step, length;  // in steps
  int midi;             // note, or -1 for a drum hit
  double velocity;
};

// No score line sets steps_per_beat, so it is always 4. echo is the feedback gain, and echo_beats
// is the delay in beats.
struct Score {
  std::string file;
  double tempo = 120;
  int steps_per_beat = 4;
  double echo = 0.2, echo_beats = 0.75;
  std::vector<Instrument> instruments;
  std::vector<Event> events;
  double total_steps = 0;
};

// Returns the root's pitch class plus each interval of the quality, so values can pass 11 (add9
// adds 14). bass_note gets the root, or the pitch class after the slash. For example, "F#m7/C#"
// gives root + {0, 3, 7, 10} and the bass C#.
std::vector<int> ChordTones(const std::string& symbol, int& bass_note) {
  // ROOT[#|b][quality][/BASS]
  std::string s = symbol, bass_part;
  const size_t slash = s.find('/');
  if (slash != std::string::npos) bass_part = s.substr(slash + 1), s = s.substr(0, slash);
  // Only the first letter is lowercased, and the quality lookup is case-sensitive, so "M7" is an
  // unknown chord.
  std::string root_name(1, static_cast<char>(std::tolower(s[0])));
  size_t i = 1;
  while (i < s.size() && (s[i] == '#' || s[i] == 'b')) root_name += s[i++];
  // Parses the name at octave 0, and the remainder mod 12 keeps only its place within the octave.
  const int root = ParseNote(root_name + "0") % 12;
  const std::string q = s.substr(i);
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7}},        {"m", {0, 3, 7}},       {"7", {0, 4, 7, 10}},  {"m7", {0, 3, 7, 10}},
      {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}},    {"sus4", {0, 5, 7}},   {"sus2", {0, 2, 7}},
      {"aug", {0, 4, 8}},     {"add9", {0, 4, 7, 14}}, {"m9", {0, 3, 7, 14}},
  };
  auto it = qualities.find(q);
  if (it == qualities.end()) throw std::runtime_error("unknown chord " + symbol);
  std::vector<int> tones;
  for (int v : it->second) tones.push_back(root + v);
  bass_note = root;
  if (!bass_part.empty()) {
    std::string b(1, static_cast<char>(std::tolower(bass_part[0])));
    b += bass_part.substr(1);
    bass_note = ParseNote(b + "0") % 12;
  }
  return tones;
}

// Splits "TOKEN:LEN" and remembers the last length for tokens without one.
std::pair<std::string, double> TokenLength(const std::string& token, double& last) {
  // Across one call sequence, "c5:2 d5 e5:1" gives lengths 2, 2 and 1, because last carries the
  // most recent length forward by reference.
  const size_t colon = token.find(':');
  if (colon == std::string::npos) return {token, last};
  last = std::stod(token.substr(colon + 1));
  return {token.substr(0, colon), last};
}

// Each chord lasts len steps, and the first token defaults to 16 if it has no length. base = 12 *
// (octave + 1) lifts pitch classes into place, so octave 4 adds 60.
void AddChordTrack(Score& score, int inst, const std::vector<std::string>& tokens, double start) {
  const Instrument& in = score.instruments[inst];
  const int octave = static_cast<int>(in.opts.Opt("octave", 4));
  const double rate = in.opts.Opt("rate", 2);
  const std::string pattern = in.opts.OptText("pattern", "up");
  const std::string style = in.opts.OptText("style", "root");
  double at = start, last = 16;
  for (const std::string& tok : tokens) {
    const auto [symbol, len] = TokenLength(tok, last);
    if (symbol == "r") {
      at += len;
      continue;
    }
    int bass = 0;
    const std::vector<int> tones = ChordTones(symbol, bass);
    const int base = 12 * (octave + 1);
    if (in.mode == "pad") {
      // Every tone is held for the whole chord at velocity 1/sqrt(count), for example 0.577 for a
      // triad, so chords with more tones do not sum louder.
      for (int t : tones) score.events.push_back({inst, at, len, base + t, 1.0 / std::sqrt(tones.size())});
    } else if (in.mode == "bass") {
      const int root = base + bass;
      if (style == "root") {
        score.events.push_back({inst, at, len, root, 1.0});
      } else {
        // "walk" moves every 4 steps and the other styles every 2, and the last note is cut to the
        // remaining length. Over 16 steps, walk plays root, +7, +12 and +7 at steps 0, 4, 8 and
        // 12. "drive" jumps an octave on every fourth note. A style not listed repeats the plain
        // root every 2 steps. Velocity alternates between 1.0 and 0.8.
        const double unit = style == "walk" ? 4 : 2;
        int k = 0;
        for (double s = 0; s < len; s += unit, k++) {
          int note = root;
          if (style == "octave") note = root + (k % 2) * 12;
          if (style == "walk") note = root + std::vector<int>{0, 7, 12, 7}[k % 4];
          if (style == "drive") note = root + ((k % 4) == 3 ? 12 : 0);
          score.events.push_back({inst, at + s, std::min(unit, len - s), note, k % 2 ? 0.8 : 1.0});
        }
      }
    } else {  // arp
      std::vector<int> seq;
      // up adds the root an octave higher. For {0,4,7}, up is {0,4,7,12}, updown is {0,4,7,12,7,4}
      // and down is {12,7,4,0}. Alberti uses index 2 % size, so a two-tone chord still works.
      std::vector<int> up = tones;
      up.push_back(tones[0] + 12);
      if (pattern == "up") seq = up;
      else if (pattern == "updown") {
        seq = up;
        for (int i = static_cast<int>(up.size()) - 2; i > 0; i--) seq.push_back(up[i]);
      } else if (pattern == "alberti") {
        seq = {tones[0], tones[2 % tones.size()], tones[1], tones[2 % tones.size()]};
      } else if (pattern == "down") {
        seq.assign(up.rbegin(), up.rend());
      } else {
        throw std::runtime_error("unknown arp pattern " + pattern);
      }
      int k = 0;
      // Plays one note every rate steps, cycling through seq, with velocity 1.0 on every fourth
      // note and 0.75 on the others.
      for (double s = 0; s < len; s += rate, k++)
        score.events.push_back({inst, at + s, std::min(rate, len - s), base + seq[k % seq.size()], k % 4 == 0 ? 1.0 : 0.75});
    }
    at += len;
  }
}

// Adds the events for one track starting at start and returns how many steps the track spans;
// ParseScore compares these spans across a section.
double AddTrack(Score& score, int inst, const std::vector<std::string>& tokens, double start) {
  const Instrument& in = score.instruments[inst];
  double at = start, last = 4;
  if (in.mode == "drum") {
    for (const std::string& tok : tokens)
      for (char c : tok) {
        // Each character is one step, and tokens run on from one another. 'x' is a hit at 0.72,
        // 'X' an accented hit at 1.0, and 'o' a 4-step hit marked -2. Any other character is a
        // silent step.
        if (c == 'x' || c == 'X' || c == 'o') score.events.push_back({inst, at, c == 'o' ? 4.0 : 1.0, c == 'o' ? -2 : -1, c == 'X' ? 1.0 : 0.72});
        at += 1;
      }
    return at - start;
  }
  if (in.mode != "melody") {
    AddChordTrack(score, inst, tokens, start);
    // AddChordTrack does not return its length, so the tokens are summed again here with the same
    // default of 16; rests count toward the total.
    double len = 0, l = 16;
    for (const std::string& t : tokens) len += TokenLength(t, l).second;
    return len;
  }
  for (const std::string& tok : tokens) {
    const auto [name, len] = TokenLength(tok, last);
    size_t plus = 0;
    std::string rest = name;
    // Several notes at once: "c5+e5:4".
    while (true) {
      plus = rest.find('+');
      const std::string one = rest.substr(0, plus);
      // A note for which ParseNote returns a negative value adds no event, but its length still
      // advances time.
      const int midi = ParseNote(one);
      if (midi >= 0) score.events.push_back({inst, at, len, midi, 1.0});
      if (plus == std::string::npos) break;
      rest = rest.substr(plus + 1);
    }
    at += len;
  }
  return at - start;
}

// Works in two stages. First every line is sorted into instruments and named sections of token
// lists. Then the play list lays the sections end to end, and events are created at absolute step
// positions.
Score ParseScore(const std::string& path) {
  const SourceFile src = ReadSource(path);
  Score score;
  struct Section {
    std::map<int, std::vector<std::string>> tracks;
    std::vector<std::string> chords;
  };
  std::map<std::string, Section> sections;
  std::string current;
  std::vector<std::string> play;
  std::map<std::string, int> by_name;
  for (const SourceLine& line : src.lines) {
    const std::string& w = line.Word(0);
    if (w == "theme") score.file = line.Word(1);
    else if (w == "tempo") score.tempo = line.Num(1);
    else if (w == "echo") score.echo = line.Num(1), score.echo_beats = line.Opt("beats", score.echo_beats);
    else if (w == "instrument") {
      Instrument in;
      in.name = line.Word(1);
      in.opts = line;
      // Unless a mode option is given, a line that has drum defaults to drum mode and any other
      // line to melody.
      in.mode = line.OptText("mode", line.Has("drum") ? "drum" : "melody");
      by_name[in.name] = static_cast<int>(score.instruments.size());
      score.instruments.push_back(in);
    } else if (w == "section") {
      current = line.Word(1);
      // Makes an empty entry, so a section with no tracks can still be played and lasts zero
      // steps.
      sections[current];
    } else if (w == "play") {
      // Each play line appends to the order, so several lines extend it and a section may be
      // listed more than once.
      play.insert(play.end(), line.words.begin() + 1, line.words.end());
    } else if (!w.empty() && w.back() == ':') {
      if (current.empty()) SourceError(src, line.number, "track outside a section");
      const std::string track = w.substr(0, w.size() - 1);
      std::vector<std::string> tokens(line.words.begin() + 1, line.words.end());
      // A section's chords are shared by every instrument that is neither melody nor drum and has
      // no track of its own in that section.
      if (track == "chords") {
        auto& c = sections[current].chords;
        c.insert(c.end(), tokens.begin(), tokens.end());
        continue;
      }
      auto it = by_name.find(track);
      if (it == by_name.end()) SourceError(src, line.number, "unknown instrument " + track);
      auto& t = sections[current].tracks[it->second];
      t.insert(t.end(), tokens.begin(), tokens.end());
    } else {
      SourceError(src, line.number, "unknown line '" + w + "'");
    }
  }
  if (score.file.empty()) SourceError(src, 0, "no theme file name");
  double at = 0;
  for (const std::string& name : play) {
    auto it = sections.find(name);
    if (it == sections.end()) SourceError(src, 0, "no section " + name);
    // Every track of a section must fill it exactly: a slip in a bar
    // would shift everything after it.
    double length = -1;
    // An instrument with no track and no shared chords returns -1 and is skipped. The first real
    // length becomes the reference, and any other track that differs by more than 1e-9 steps is an
    // error.
    for (size_t i = 0; i < score.instruments.size(); i++) {
      const Instrument& in = score.instruments[i];
      auto t = it->second.tracks.find(static_cast<int>(i));
      double len = -1;
      if (t != it->second.tracks.end()) len = AddTrack(score, static_cast<int>(i), t->second, at);
      else if (in.mode != "melody" && in.mode != "drum" && !it->second.chords.empty())
        len = AddTrack(score, static_cast<int>(i), it->second.chords, at);
      if (len < 0) continue;
      if (length >= 0 && std::fabs(len - length) > 1e-9)
        SourceError(src, 0, "section " + name + ": track " + in.name + " lasts " + std::to_string(len) + " steps, not " +
                                std::to_string(length));
      length = len;
    }
    // A section in which no instrument plays adds no time.
    at += std::max(0.0, length);
  }
  score.total_steps = at;
  return score;
}

// Renders one note of a pitched instrument into the stereo buffers.
void RenderNote(const Instrument& in, const Event& e, double step_seconds, std::vector<float>& left,
                std::vector<float>& right) {
  const SourceLine& o = in.opts;
  const double vol = o.Opt("vol", 0.2) * e.velocity, pan = o.Opt("pan", 0);
  const double attack = o.Opt("attack", 0.01), decay = o.Opt("decay", 0.2), sustain = o.Opt("sustain", 0.6);
  const double release = o.Opt("release", 0.08), gate = o.Opt("gate", 0.9);
  const double vib = o.Opt("vib", 0), vib_depth = o.Opt("vibdepth", 0.1), detune = o.Opt("detune", 0);
  const double cutoff = o.Opt("lp", 0);
  const double held = e.length * step_seconds * gate;
  const double total = held + release;
  const double freq = NoteFrequency(e.midi + static_cast<int>(o.Opt("transpose", 0)));
  Oscillator a, b;
  a.wave = b.wave = ParseWave(o.OptText("wave", "square"));
  a.duty = b.duty = o.Opt("duty", 0.5);
  b.phase = 0.37;
  LowPass lp;
  // Equal-power panning: pan -1 gives left 1 and right 0, pan 0 gives about 0.707 on each side,
  // and pan 1 gives right 1.
  const double gl = std::cos((pan + 1) * M_PI / 4), gr = std::sin((pan + 1) * M_PI / 4);
  const size_t first = static_cast<size_t>(e.step * step_seconds * kRate);
  const size_t n = static_cast<size_t>(total * kRate);
  // Notes that run past the current end grow both buffers. RenderScore later folds this overhang
  // back onto the loop.
  if (left.size() < first + n) left.resize(first + n, 0.0f), right.resize(first + n, 0.0f);
  for (size_t i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / kRate;
    double env;
    if (t < attack) env = t / attack;
    else if (t < held) env = sustain + (1 - sustain) * std::exp(-(t - attack) / std::max(0.001, decay));
    else {
      const double at_release = t < attack ? 1.0 : sustain + (1 - sustain) * std::exp(-(held - attack) / std::max(0.001, decay));
      env = at_release * std::max(0.0, 1.0 - (t - held) / release);
    }
    double f = freq;
    // Vibrato starts 0.15 s after the onset, and vibdepth is in semitones.
    if (vib > 0 && t > 0.15) f *= std::pow(2.0, vib_depth / 12.0 * std::sin(2 * M_PI * vib * (t - 0.15)));
    double v = a.Next(f, kRate);
    // detune is in cents. The second oscillator starts at phase 0.37 and is averaged with the
    // first.
    if (detune > 0) v = 0.5 * (v + b.Next(f * std::pow(2.0, detune / 1200.0), kRate));
    if (cutoff > 0) v = lp.Step(v, cutoff, kRate);
    v *= env * vol;
    left[first + i] += static_cast<float>(v * gl);
    right[first + i] += static_cast<float>(v * gr);
  }
}

// noise and hat_last are passed by reference and shared by every drum hit, so each hit's sound
// depends on the hits rendered before it in event order.
void RenderDrum(const Instrument& in, const Event& e, double step_seconds, uint32_t& noise, double& hat_last,
                std::vector<float>& left, std::vector<float>& right) {
  const std::string kind = in.opts.OptText("drum", "kick");
  const double vol = in.opts.Opt("vol", 0.4) * e.velocity, pan = in.opts.Opt("pan", 0);
  const double gl = std::cos((pan + 1) * M_PI / 4), gr = std::sin((pan + 1) * M_PI / 4);
  // Durations are 0.5 s for a kick and 0.3 s for a snare. Any other kind lasts 0.35 s for an 'o'
  // hit and 0.08 s otherwise.
  const double dur = kind == "kick" ? 0.5 : (kind == "snare" ? 0.3 : (e.midi == -2 ? 0.35 : 0.08));
  const size_t first = static_cast<size_t>(e.step * step_seconds * kRate), n = static_cast<size_t>(dur * kRate);
  if (left.size() < first + n) left.resize(first + n, 0.0f), right.resize(first + n, 0.0f);
  for (size_t i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / kRate;
    double v = kind == "kick" ? KickAt(t) : (kind == "snare" ? SnareAt(t, noise) : HatAt(t, noise, hat_last, e.midi == -2));
    v *= vol;
    left[first + i] += static_cast<float>(v * gl);
    right[first + i] += static_cast<float>(v * gr);
  }
}

void RenderScore(const Score& score, std::vector<float>& left, std::vector<float>& right) {
  // For example, 120 bpm at 4 steps per beat gives 0.125 s per step, so a 64-step loop lasts 8 s,
  // which is 176400 samples.
  const double step_seconds = 60.0 / score.tempo / score.steps_per_beat;
  const size_t loop = static_cast<size_t>(std::llround(score.total_steps * step_seconds * kRate));
  left.assign(loop, 0.0f);
  right.assign(loop, 0.0f);
  // A fixed starting value for the shared drum noise, so the same score always renders the same
  // samples.
  uint32_t noise = 0x2468ACE1u;
  double hat_last = 0;
  for (const Event& e : score.events) {
    const Instrument& in = score.instruments[e.instrument];
    if (in.mode == "drum") RenderDrum(in, e, step_seconds, noise, hat_last, left, right);
    else RenderNote(in, e, step_seconds, left, right);
  }
  // A ping-pong echo for some space; its tail runs past the loop's end.
  left.resize(left.size() + kRate * 4, 0.0f);
  right.resize(right.size() + kRate * 4, 0.0f);
  if (score.echo > 0) {
    // For example, 0.75 beats at 120 bpm is 0.375 s, which truncates to 8268 samples. Each channel
    // takes the other's delayed signal, and because i rises, echoes of echoes build up.
    const size_t delay = static_cast<size_t>(score.echo_beats * 60.0 / score.tempo * kRate);
    const float fb = static_cast<float>(score.echo);
    for (size_t i = delay; i < left.size(); i++) {
      left[i] += fb * right[i - delay];
      right[i] += fb * left[i - delay];
    }
  }
  // Fold everything past the loop's end back onto its start.
  for (size_t i = loop; i < left.size(); i++) {
    left[i % loop] += left[i];
    right[i % loop] += right[i];
  }
  left.resize(loop);
  right.resize(loop);
  // Normalizes after the fold, so the folded tails count toward the level.
  Normalize(left, right, 0.85);
}

}  // namespace

// Takes every .txt file in music, sorted by path, and renders each on its own thread. Each output
// name comes from that score's theme line.
void BuildThemes(const Paths& paths) {
  std::vector<std::string> scores;
  for (const auto& entry : std::filesystem::directory_iterator(paths.Source("music")))
    if (entry.path().extension() == ".txt") scores.push_back(entry.path().string());
  std::sort(scores.begin(), scores.end());
  // Each theme is independent of the others: render and encode them side
  // by side. The bytes do not depend on the order they finish in.
  std::vector<std::future<void>> jobs;
  for (const std::string& path : scores)
    jobs.push_back(std::async(std::launch::async, [&paths, path] {
      const Score score = ParseScore(path);
      std::vector<float> left, right;
      RenderScore(score, left, right);
      WriteOggVorbis(paths.Out(score.file), left, right, kRate, kQuality);
    }));
  // get waits for each job and rethrows any exception it raised, so a failing score surfaces here
  // and ends the build.
  for (auto& job : jobs) job.get();
}
