// Bytes read in order from a picture file through a buffer, for the
// header looks, the PNG chunk walk and the BMP reader, so that a byte costs
// a few instructions and not a call into SDL. Not for game code.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kit {

class ByteReader {
 public:
  explicit ByteReader(SDL_RWops* rw) : rw_(rw) {}
  // One byte into b; false when the file ends first.
  bool Byte(uint8_t& b) {
    if (at_ == end_ && !Fill()) return false;
    b = buf_[at_++];
    return true;
  }
  // n bytes into out; false when the file ends first.
  bool Read(uint8_t* out, size_t n) {
    while (n > 0) {
      if (at_ == end_ && !Fill()) return false;
      const size_t take = std::min(n, end_ - at_);
      std::memcpy(out, buf_ + at_, take);
      at_ += take;
      out += take;
      n -= take;
    }
    return true;
  }
  // Passes over n bytes, unread where they lie beyond the buffer.
  bool Skip(int64_t n) {
    const int64_t here = static_cast<int64_t>(end_ - at_);
    if (n <= here) {
      at_ += static_cast<size_t>(n);
      return true;
    }
    at_ = end_ = 0;
    return SDL_RWseek(rw_, n - here, RW_SEEK_CUR) >= 0;
  }
  // On from offset bytes into the file.
  bool SeekTo(int64_t offset) {
    at_ = end_ = 0;
    return SDL_RWseek(rw_, offset, RW_SEEK_SET) == offset;
  }

 private:
  bool Fill() {
    at_ = 0;
    end_ = SDL_RWread(rw_, buf_, 1, sizeof buf_);
    return end_ > 0;
  }
  SDL_RWops* rw_;
  uint8_t buf_[16 << 10];
  size_t at_ = 0, end_ = 0;
};

}  // namespace kit
