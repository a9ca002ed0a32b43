// The check of a Vorbis setup header; see vorbis_setup.h.
//
// The header is read field by field as libvorbis 1.3.7 reads it (a header
// it refuses is refused here too, and one it takes is taken unless its cost
// is too high), and each part is costed as that decoder builds it:
// - reading the header, each codebook's code lengths (a byte an entry) and
//   its lookup values (8 bytes each) are kept until the set-up;
// - the set-up builds each codebook in turn: its codewords, their order,
//   the unpacked values of the entries in use (4 bytes a value) and a
//   decode table, and frees what was read; sorting the codewords takes 12
//   bytes of stack for each entry in use, and 8 of heap;
// - every residue gets a map from each classification word to its
//   classifications: one small block of heap for each of
//   classifications ^ dim words, rebuilt at every restart of the decoder;
// - the decoder keeps its transforms and its output of a long block for
//   each channel, and decodes each packet into an arena that grows to the
//   most one packet asked for.
// Its stack while decoding a packet is bounded whatever the header says:
// some words for each channel, and for residue 0 16 bytes for each vector
// of a partition, at most 64 KB as partitions end within a block.
#include "kit/vorbis_setup.h"

#include <algorithm>

namespace kit {
namespace {

// Bits of a packet, lowest first. A read past its end gives -1, and so
// does every read after it, as in libvorbis, whose last read of a setup
// header (its framing bit) then fails: the header is damaged.
class Bits {
 public:
  explicit Bits(const std::vector<uint8_t>& packet) : p_(packet) {}
  int64_t Read(int bits) {
    if (bits == 0) return 0;
    if (ended_ || at_ + static_cast<uint64_t>(bits) > p_.size() * 8) {
      ended_ = true;
      return -1;
    }
    int64_t v = 0;
    for (int i = 0; i < bits; ++i, ++at_) v |= static_cast<int64_t>((p_[at_ / 8] >> (at_ % 8)) & 1) << i;
    return v;
  }
  bool Ended() const { return ended_; }
  int64_t At() const { return static_cast<int64_t>(at_); }
  int64_t Left() const { return static_cast<int64_t>(p_.size() * 8 - at_); }

 private:
  const std::vector<uint8_t>& p_;
  uint64_t at_ = 0;
  bool ended_ = false;
};

int ILog(int64_t v) {
  int n = 0;
  for (; v > 0; v >>= 1) ++n;
  return n;
}

// The bytes glibc's malloc takes for a block of n bytes: a word of header,
// 16-byte steps and 32 at least; a block of 128 KB or more is mapped whole.
int64_t Chunk(int64_t n) {
  if (n >= (128 << 10)) return (n + 16 + 4095) & ~int64_t{4095};
  return std::max<int64_t>(32, (n + 8 + 15) & ~int64_t{15});
}

// A block of libvorbis' per-packet arena: rounded to 8 bytes.
int64_t ArenaBlock(int64_t n) { return (n + 7) & ~int64_t{7}; }

// The largest r with r^dim at most entries.
int64_t Lookup1Values(int64_t entries, int64_t dim) {
  auto fits = [&](int64_t r) {
    int64_t p = 1;
    for (int64_t d = 0; d < dim; ++d)
      if ((p *= r) > entries) return false;
    return true;
  };
  int64_t r = 1;
  for (int64_t step = int64_t{1} << 24; step > 0; step >>= 1)
    if (fits(r + step)) r += step;
  return r;
}

// The sizes of libvorbis 1.3.7's records on a 64-bit machine.
constexpr int64_t kStaticBook = 72, kBook = 96, kFloor0Info = 112, kFloor1Info = 1120, kFloor0Look = 48,
                  kFloor1Look = 1328, kResidueInfo = 2848, kResidueLook = 80, kMappingInfo = 3208, kMode = 16,
                  kSetupInfo = 5784, kPrivateState = 232;

// A step is about a nanosecond of this game's machines; each figure below
// was timed on libvorbis' own set-up and decoding of headers built to
// stress that one part (on a busy machine), and rounded up.
constexpr int64_t kStepsPerEntry = 30;      // a code length read, its codeword made and indexed
constexpr int64_t kStepsPerCodeBit = 1;     // a codeword's bits reversed
constexpr int64_t kStepsPerSortStep = 12;   // one step of sorting the codewords (n log n of them)
constexpr int64_t kStepsPerValue = 40;      // a lookup value read, or unpacked
constexpr int64_t kStepsPerWord = 150;      // a classification word's block of heap, made and freed
constexpr int64_t kStepsPerWordPlace = 30;  // each classification of a word, divided out
constexpr int64_t kStepsPerLookupDim = 50;  // a dimension of a book of lookup 1, each time its values are found
constexpr int64_t kStepsPerClassDim = 4;    // a dimension of a residue's classbook, counting its words
constexpr int64_t kStepsPerDecode = 12;     // a codeword read from a packet, before its bisection
constexpr int64_t kStepsPerBisection = 2;   // each halving of the search for a long codeword

struct Book {
  int64_t dim = 0, entries = 0, used = 0, lookup = 0, values = 0, longest = 0, code_bits = 0;
  int64_t DecodeSteps() const { return kStepsPerDecode + kStepsPerBisection * ILog(used); }
};

struct Floor {
  int type = 0;
  int64_t order = 0, barkmap = 0, posts = 0;
  int64_t most_dim = 0;     // floor 0: of its books
  int64_t most_decode = 0;  // steps of a codeword read, in its slowest book
};

struct Residue {
  int type = 0;
  int64_t begin = 0, end = 0, grouping = 0, classifications = 0, partvals = 0, class_dim = 0, stages = 0;
  int64_t stage_books = 0;    // of all its stages, with repeats
  int64_t phrase_decode = 0;  // steps of a classification word read
  int64_t value_steps = 0;    // steps of a value of a stage, at most
};

struct Mapping {
  int submaps = 1, couplings = 0;
  int chmux[2] = {0, 0};
  int floor[16] = {}, residue[16] = {};
};

struct Setup {
  std::vector<Book> books;
  std::vector<Floor> floors;
  std::vector<Residue> residues;
  std::vector<Mapping> mappings;
  std::vector<int> mode_block, mode_mapping;
};

const char* ReadBook(Bits& in, Book& b) {
  if (in.Read(24) != 0x564342) return "damaged Vorbis codebook";
  b.dim = in.Read(16);
  b.entries = in.Read(24);
  if (b.dim <= 0 || b.entries <= 0 || ILog(b.dim) + ILog(b.entries) > 24) return "damaged Vorbis codebook";
  if (b.entries > kMaxVorbisBookEntries) return "a Vorbis codebook of too many entries";
  const int64_t ordered = in.Read(1);
  if (ordered == 0) {
    const int64_t sparse = in.Read(1);
    if (sparse < 0 || b.entries * (sparse ? 1 : 5) > in.Left()) return "damaged Vorbis codebook";
    for (int64_t e = 0; e < b.entries; ++e) {
      if (sparse && in.Read(1) != 1) continue;
      const int64_t length = in.Read(5) + 1;
      if (length <= 0) return "damaged Vorbis codebook";
      ++b.used;
      b.code_bits += length;
      b.longest = std::max(b.longest, length);
    }
  } else if (ordered == 1) {
    int64_t length = in.Read(5) + 1;
    if (length <= 0) return "damaged Vorbis codebook";
    for (int64_t e = 0; e < b.entries; ++length) {
      const int64_t n = in.Read(ILog(b.entries - e));
      if (n < 0 || length > 32 || n > b.entries - e || (n > 0 && (n - 1) >> (length - 1) > 1))
        return "damaged Vorbis codebook";
      e += n;
      b.code_bits += n * length;
      if (n > 0) b.longest = length;
    }
    b.used = b.entries;
  } else {
    return "damaged Vorbis codebook";
  }
  b.lookup = in.Read(4);
  if (b.lookup == 1 || b.lookup == 2) {
    in.Read(32);  // least value
    in.Read(32);  // step
    const int64_t value_bits = in.Read(4) + 1;
    if (in.Read(1) < 0) return "damaged Vorbis codebook";  // sequence flag
    b.values = b.lookup == 1 ? Lookup1Values(b.entries, b.dim) : b.entries * b.dim;
    if (b.values * value_bits > in.Left()) return "damaged Vorbis codebook";
    for (int64_t v = 0; v < b.values; ++v) in.Read(static_cast<int>(value_bits));
  } else if (b.lookup != 0) {
    return "damaged Vorbis codebook";
  }
  return in.Ended() ? "damaged Vorbis codebook" : nullptr;
}

const char* ReadFloor0(Bits& in, const Setup& s, Floor& f) {
  f.order = in.Read(8);
  const int64_t rate = in.Read(16);
  f.barkmap = in.Read(16);
  in.Read(6);  // amplitude bits
  in.Read(8);  // amplitude offset
  const int64_t books = in.Read(4) + 1;
  if (f.order < 1 || rate < 1 || f.barkmap < 1 || books < 1) return "damaged Vorbis floor";
  for (int64_t j = 0; j < books; ++j) {
    const int64_t book = in.Read(8);
    if (book < 0 || book >= static_cast<int64_t>(s.books.size()) || s.books[book].lookup == 0)
      return "damaged Vorbis floor";
    f.most_dim = std::max(f.most_dim, s.books[book].dim);
    f.most_decode = std::max(f.most_decode, s.books[book].DecodeSteps());
  }
  return nullptr;
}

const char* ReadFloor1(Bits& in, const Setup& s, Floor& f) {
  const int64_t books = static_cast<int64_t>(s.books.size());
  const int64_t partitions = in.Read(5);
  int64_t classes[31] = {};
  int64_t most_class = -1;
  for (int64_t j = 0; j < partitions; ++j) {
    classes[j] = in.Read(4);
    if (classes[j] < 0) return "damaged Vorbis floor";
    most_class = std::max(most_class, classes[j]);
  }
  int64_t class_dim[16] = {};
  for (int64_t j = 0; j <= most_class; ++j) {
    class_dim[j] = in.Read(3) + 1;
    const int64_t subs = in.Read(2);
    if (subs < 0) return "damaged Vorbis floor";
    if (subs) {
      const int64_t book = in.Read(8);
      if (book < 0 || book >= books) return "damaged Vorbis floor";
      f.most_decode = std::max(f.most_decode, s.books[book].DecodeSteps());
    }
    for (int64_t k = 0; k < (int64_t{1} << subs); ++k) {
      const int64_t book = in.Read(8) - 1;
      if (book < -1 || book >= books) return "damaged Vorbis floor";
      if (book >= 0) f.most_decode = std::max(f.most_decode, s.books[book].DecodeSteps());
    }
  }
  in.Read(2);  // multiplier
  const int64_t range_bits = in.Read(4);
  if (range_bits < 0) return "damaged Vorbis floor";
  std::vector<int64_t> x = {0, int64_t{1} << range_bits};
  for (int64_t j = 0; j < partitions; ++j)
    for (int64_t k = 0; k < class_dim[classes[j]]; ++k) {
      if (x.size() >= 65) return "damaged Vorbis floor";
      x.push_back(in.Read(static_cast<int>(range_bits)));
      if (x.back() < 0) return "damaged Vorbis floor";
    }
  f.posts = static_cast<int64_t>(x.size());
  std::sort(x.begin(), x.end());
  if (std::adjacent_find(x.begin(), x.end()) != x.end()) return "damaged Vorbis floor";
  return nullptr;
}

const char* ReadResidue(Bits& in, const Setup& s, Residue& r) {
  r.begin = in.Read(24);
  r.end = in.Read(24);
  r.grouping = in.Read(24) + 1;
  r.classifications = in.Read(6) + 1;
  const int64_t group_book = in.Read(8);
  if (group_book < 0) return "damaged Vorbis residue";
  for (int64_t j = 0; j < r.classifications; ++j) {
    int64_t cascade = in.Read(3);
    const int64_t more = in.Read(1);
    if (cascade < 0 || more < 0) return "damaged Vorbis residue";
    if (more) {
      const int64_t high = in.Read(5);
      if (high < 0) return "damaged Vorbis residue";
      cascade |= high << 3;
    }
    r.stage_books += __builtin_popcountll(static_cast<uint64_t>(cascade));
    r.stages = std::max<int64_t>(r.stages, ILog(cascade));
  }
  const int64_t books = static_cast<int64_t>(s.books.size());
  int64_t least_dim = int64_t{1} << 24, most_decode = 0;
  for (int64_t j = 0; j < r.stage_books; ++j) {
    const int64_t book = in.Read(8);
    if (book < 0 || book >= books || s.books[book].lookup == 0) return "damaged Vorbis residue";
    least_dim = std::min(least_dim, s.books[book].dim);
    most_decode = std::max(most_decode, s.books[book].DecodeSteps());
  }
  if (group_book >= books) return "damaged Vorbis residue";
  const Book& g = s.books[group_book];
  r.class_dim = g.dim;
  r.partvals = 1;
  for (int64_t d = 0; d < g.dim && r.classifications > 1; ++d)
    if ((r.partvals *= r.classifications) > g.entries) return "damaged Vorbis residue";
  r.phrase_decode = g.DecodeSteps();
  // Each value of a stage: added in, and its share of the codeword that
  // carries it.
  r.value_steps = r.stage_books ? 2 + (most_decode + least_dim - 1) / least_dim : 0;
  return nullptr;
}

const char* ReadMapping(Bits& in, const Setup& s, int channels, Mapping& m) {
  const int64_t has_submaps = in.Read(1);
  if (has_submaps < 0) return "damaged Vorbis mapping";
  m.submaps = has_submaps ? static_cast<int>(in.Read(4)) + 1 : 1;
  const int64_t coupled = in.Read(1);
  if (m.submaps <= 0 || coupled < 0) return "damaged Vorbis mapping";
  if (coupled) {
    m.couplings = static_cast<int>(in.Read(8)) + 1;
    if (m.couplings <= 0) return "damaged Vorbis mapping";
    for (int i = 0; i < m.couplings; ++i) {
      const int64_t magnitude = in.Read(ILog(channels - 1)), angle = in.Read(ILog(channels - 1));
      if (magnitude < 0 || angle < 0 || magnitude == angle || magnitude >= channels || angle >= channels)
        return "damaged Vorbis mapping";
    }
  }
  if (in.Read(2) != 0) return "damaged Vorbis mapping";
  if (m.submaps > 1)
    for (int c = 0; c < channels; ++c) {
      m.chmux[c] = static_cast<int>(in.Read(4));
      if (m.chmux[c] < 0 || m.chmux[c] >= m.submaps) return "damaged Vorbis mapping";
    }
  for (int i = 0; i < m.submaps; ++i) {
    in.Read(8);  // time, unused
    m.floor[i] = static_cast<int>(in.Read(8));
    m.residue[i] = static_cast<int>(in.Read(8));
    if (m.floor[i] < 0 || m.floor[i] >= static_cast<int>(s.floors.size()) || m.residue[i] < 0 ||
        m.residue[i] >= static_cast<int>(s.residues.size()))
      return "damaged Vorbis mapping";
  }
  return nullptr;
}

// The most work a packet of mapping m in a block of n samples takes, and
// the most of the arena it asks for.
void CostPacket(const Setup& s, const Mapping& m, int channels, int64_t n, int64_t& steps, int64_t& arena) {
  const int64_t half = n / 2;
  steps = 0;
  arena = ArenaBlock(8 * channels) + channels * ArenaBlock(4 * n);
  for (int c = 0; c < channels; ++c) {
    const Floor& f = s.floors[m.floor[m.chmux[c]]];
    if (f.type == 0) {
      // Its coefficients, then the curve: a product over the order for
      // each of the block's bands.
      steps += (f.order + 1) * f.most_decode + std::min(half, f.barkmap) * (2 * f.order + 40) + 4 * half;
      arena += ArenaBlock(4 * (f.order + f.most_dim + 1));
    } else {
      steps += f.posts * (f.most_decode + 20) + 4 * half;
      arena += ArenaBlock(4 * f.posts);
    }
  }
  for (int i = 0; i < m.submaps; ++i) {
    const Residue& r = s.residues[m.residue[i]];
    const int64_t span = r.type == 2 ? half * channels : half;
    const int64_t values = std::max<int64_t>(0, std::min(r.end, span) - r.begin);
    const int64_t partitions = values / r.grouping;
    const int64_t words = (partitions + r.class_dim - 1) / r.class_dim;
    const int64_t copies = r.type == 2 ? 1 : channels;
    steps += copies * (words * r.phrase_decode + r.stages * partitions * r.grouping * r.value_steps);
    arena += copies * ArenaBlock(8 * words);
  }
  steps += 3 * m.couplings * half;
  // The inverse transform, the window and the output's conversion.
  steps += channels * half * (2 * ILog(n) + 8);
}

// What the decoder takes for s, as the file's comment explains.
void Cost(const Setup& s, int channels, int rate, int short_block, int long_block, VorbisSetup& out) {
  const int64_t block[2] = {int64_t{1} << short_block, int64_t{1} << long_block};
  int64_t read = 0, building = 0;
  out.held_bytes = Chunk(kSetupInfo) + Chunk(kPrivateState) + Chunk(kBook * static_cast<int64_t>(s.books.size()));
  for (const Book& b : s.books) {
    read += Chunk(kStaticBook) + Chunk(b.entries) + (b.values ? Chunk(8 * b.values) : 0);
    const int64_t u = b.used;
    const int64_t table = u == 1 && b.longest == 1 ? 2 : int64_t{1} << std::clamp(ILog(u) - 4, 5, 8);
    if (u > 0)
      out.held_bytes += 2 * Chunk(4 * u) + Chunk(u) + Chunk(4 * table) + (b.values ? Chunk(4 * u * b.dim) : 0);
    building = std::max(building, Chunk(4 * u) + (8 * u >= 1024 ? Chunk(8 * u) : 0));
    out.stack_bytes = std::max(out.stack_bytes, 12 * u + (8 * u < 1024 ? 8 * u : 0));
    out.open_steps += kStepsPerEntry * b.entries + kStepsPerCodeBit * b.code_bits +
                      kStepsPerSortStep * u * std::max(1, ILog(u)) +
                      kStepsPerValue * (b.values + (b.values ? u * b.dim : 0)) +
                      (b.lookup == 1 ? kStepsPerLookupDim * b.dim : 0);
    out.most_entries = std::max(out.most_entries, b.entries);
    out.most_used = std::max(out.most_used, u);
    out.all_entries += b.entries;
    if (b.values) {
      out.most_dim = std::max(out.most_dim, b.dim);
      out.most_values = std::max(out.most_values, b.values);
      out.all_unpacked += u * b.dim;
    }
  }
  for (const Floor& f : s.floors) {
    if (f.type == 0) {
      // Its map of the spectrum to its bands, for each block size.
      out.held_bytes += Chunk(kFloor0Info) + Chunk(kFloor0Look) + Chunk(16) + Chunk(4 * (block[0] / 2 + 1)) +
                        Chunk(4 * (block[1] / 2 + 1));
      out.most_order = std::max<int>(out.most_order, static_cast<int>(f.order));
      ++out.floor0s;
    } else {
      out.held_bytes += Chunk(kFloor1Info) + Chunk(kFloor1Look);
      out.most_posts = std::max<int>(out.most_posts, static_cast<int>(f.posts));
    }
  }
  out.held_bytes += Chunk(8 * static_cast<int64_t>(s.floors.size()));
  for (const Residue& r : s.residues) {
    out.held_bytes += Chunk(kResidueInfo) + Chunk(kResidueLook) + Chunk(8 * r.classifications) +
                      r.classifications * Chunk(8 * r.stages) + Chunk(8 * r.partvals) +
                      r.partvals * Chunk(4 * r.class_dim);
    out.open_steps += r.partvals * (kStepsPerWord + kStepsPerWordPlace * r.class_dim) + kStepsPerClassDim * r.class_dim;
    out.most_partvals = std::max(out.most_partvals, r.partvals);
    out.all_partvals += r.partvals;
    out.most_classifications = std::max<int>(out.most_classifications, static_cast<int>(r.classifications));
    out.most_stages = std::max<int>(out.most_stages, static_cast<int>(r.stages));
    out.most_grouping = std::max(out.most_grouping, r.grouping);
    out.residue0s += r.type == 0;
  }
  out.held_bytes += Chunk(8 * static_cast<int64_t>(s.residues.size()));
  for (const Mapping& m : s.mappings) {
    out.held_bytes += Chunk(kMappingInfo);
    out.most_submaps = std::max(out.most_submaps, m.submaps);
    out.most_couplings = std::max(out.most_couplings, m.couplings);
  }
  out.held_bytes += static_cast<int64_t>(s.mode_block.size()) * Chunk(kMode);
  // The transforms of both block sizes and a long block's output a channel.
  for (int64_t n : block) {
    out.held_bytes += Chunk(8) + Chunk(32) + Chunk(4 * (n + n / 4)) + Chunk(n);
    out.open_steps += 40 * n;
  }
  out.held_bytes += 2 * Chunk(8 * channels) + channels * Chunk(4 * block[1]);
  // The arena that packets are decoded into: it grows to the most a packet
  // asks for, and holds twice that while it grows.
  int64_t arena = 0;
  for (size_t i = 0; i < s.mode_block.size(); ++i) {
    const int w = s.mode_block[i];
    int64_t steps = 0, bytes = 0;
    CostPacket(s, s.mappings[s.mode_mapping[i]], channels, block[w], steps, bytes);
    arena = std::max(arena, bytes);
    // A packet gives a quarter of its block and of the block before it.
    const int64_t frames = (block[0] + block[w]) / 4;
    out.sample_steps = std::max(out.sample_steps, (steps + frames - 1) / frames);
  }
  out.held_bytes += 2 * arena;
  out.second_steps = out.sample_steps * rate;
  out.open_bytes = read + building;
  // Freeing the books as read and the classification words at the end.
  out.open_steps += static_cast<int64_t>(s.books.size()) * 200;
}

}  // namespace

const char* CheckVorbisSetup(const std::vector<uint8_t>& packet, int channels, int rate, int short_block,
                             int long_block, VorbisSetup& out) {
  out = VorbisSetup{};
  if (channels < 1 || channels > 2 || rate < 1 || short_block < 6 || short_block > long_block || long_block > 13)
    return "damaged Vorbis header";
  Bits in(packet);
  if (in.Read(8) != 5) return "damaged Vorbis setup header";
  for (int i = 0; i < 6; ++i) in.Read(8);  // "vorbis"
  Setup s;

  s.books.resize(static_cast<size_t>(in.Read(8) + 1));
  for (Book& b : s.books)
    if (const char* why = ReadBook(in, b)) return why;
  out.books_end = in.At();

  const int64_t times = in.Read(6) + 1;
  for (int64_t i = 0; i < times; ++i)
    if (in.Read(16) != 0) return "damaged Vorbis setup header";

  const int64_t floors = in.Read(6) + 1;
  for (int64_t i = 0; i < floors; ++i) {
    Floor f;
    f.type = static_cast<int>(in.Read(16));
    const char* why = f.type == 0 ? ReadFloor0(in, s, f) : f.type == 1 ? ReadFloor1(in, s, f) : "damaged Vorbis floor";
    if (why) return why;
    s.floors.push_back(f);
  }
  out.floors_end = in.At();

  const int64_t residues = in.Read(6) + 1;
  for (int64_t i = 0; i < residues; ++i) {
    Residue r;
    r.type = static_cast<int>(in.Read(16));
    if (r.type < 0 || r.type > 2) return "damaged Vorbis residue";
    if (const char* why = ReadResidue(in, s, r)) return why;
    s.residues.push_back(r);
  }
  out.residues_end = in.At();

  const int64_t mappings = in.Read(6) + 1;
  for (int64_t i = 0; i < mappings; ++i) {
    Mapping m;
    if (in.Read(16) != 0) return "damaged Vorbis mapping";
    if (const char* why = ReadMapping(in, s, channels, m)) return why;
    s.mappings.push_back(m);
  }

  const int64_t modes = in.Read(6) + 1;
  for (int64_t i = 0; i < modes; ++i) {
    const int64_t block = in.Read(1), window = in.Read(16), transform = in.Read(16), mapping = in.Read(8);
    if (window != 0 || transform != 0 || mapping < 0 || mapping >= mappings) return "damaged Vorbis mode";
    s.mode_block.push_back(static_cast<int>(block));
    s.mode_mapping.push_back(static_cast<int>(mapping));
  }
  if (in.Read(1) != 1) return "damaged Vorbis setup header";
  out.books = static_cast<int>(s.books.size());
  out.floors = static_cast<int>(s.floors.size());
  out.residues = static_cast<int>(s.residues.size());
  out.mappings = static_cast<int>(s.mappings.size());
  out.modes = static_cast<int>(s.mode_block.size());
  Cost(s, channels, rate, short_block, long_block, out);
  if (out.open_steps > kMaxVorbisOpenSteps) return "a Vorbis setup header that would take too long to set up";
  if (out.second_steps > kMaxVorbisSecondSteps) return "a Vorbis setup header that would take too long to decode";
  return nullptr;
}

}  // namespace kit
