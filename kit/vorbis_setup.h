// The setup header of an Ogg Vorbis stream, read whole before libvorbis
// sees it: its codebooks, time placeholders, floors, residues, mappings and
// modes are checked as the decoder checks them, and what the decoder will
// make of them is counted: the memory it holds while it lives, what more it
// takes while it opens, the stack its codebook set-up takes, and its work
// at opening and for each sample it decodes. A few bytes of header can ask
// for millions of table entries, and the decoder's set-up cannot be
// interrupted, so a header that asks for more than the game allows is
// refused here. Kept free of SDL headers so kit tests may include it too.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// What the decoder makes of a setup header, and the largest of each of the
// header's quantities (for the tests and the survey of real encoders).
struct VorbisSetup {
  int books = 0, floors = 0, residues = 0, mappings = 0, modes = 0;
  int64_t most_entries = 0;     // entries of one codebook
  int64_t most_used = 0;        // entries with a codeword, of one codebook
  int64_t all_entries = 0;      // entries of all the codebooks
  int64_t most_dim = 0;         // values an entry, of a codebook with a lookup
  int64_t most_values = 0;      // lookup values as stored, of one codebook
  int64_t all_unpacked = 0;     // values the decoder unpacks: used entries times dim, of all
  int64_t most_partvals = 0;    // classifications ^ the classbook's dim, of one residue
  int64_t all_partvals = 0;     // of all the residues
  int most_classifications = 0; // of one residue
  int most_stages = 0;          // cascade stages of one residue
  int64_t most_grouping = 0;    // values a partition, of one residue
  int most_posts = 0;           // floor 1 posts, the two ends included
  int most_order = 0;           // floor 0 order
  int most_submaps = 0;
  int most_couplings = 0;
  int floor0s = 0, residue0s = 0;  // floors of type 0, residues of type 0

  int64_t held_bytes = 0;    // heap the decoder holds from its opening until it goes
  int64_t open_bytes = 0;    // heap it takes besides while it opens
  int64_t stack_bytes = 0;   // stack of the deepest step of its opening
  int64_t open_steps = 0;    // its work at opening, in steps of about a nanosecond
  int64_t sample_steps = 0;  // its most work for a sample frame decoded, in the same steps
  int64_t second_steps = 0;  // and for a second of sound

  // Where the codebooks, the floors and the residues end, in bits from the
  // packet's first: for tools that add to a header.
  int64_t books_end = 0, floors_end = 0, residues_end = 0;
};

// The bounds on what the decoder may be asked for. Real encoders' files
// (oggenc and ffmpeg at every quality, 8 to 96 kHz) stay far below each: at
// most 6,561 entries a book, 1.2 M steps of set-up and 46 M steps a second.
// A book's entries bound the stack of its set-up (12 bytes each, at most
// 786 KB); its heap is booked in the asset budget.
constexpr int64_t kMaxVorbisBookEntries = 1 << 16;      // entries of one codebook
constexpr int64_t kMaxVorbisOpenSteps = 40'000'000;     // about 40 ms of the decoder's set-up
constexpr int64_t kMaxVorbisSecondSteps = 100'000'000;  // about 0.1 s to decode a second of sound

// Reads and checks packet, the setup header of a stream of `channels`
// channels at `rate` frames a second, whose blocks are 2^short_block and
// 2^long_block samples. Returns
// nullptr when the decoder may be given it (out then says what it will
// take), else why not, for the log.
const char* CheckVorbisSetup(const std::vector<uint8_t>& packet, int channels, int rate, int short_block,
                             int long_block, VorbisSetup& out);

}  // namespace kit
