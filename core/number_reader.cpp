/*
 * Open reads a whole file into memory, and Next then hands out signed 32-bit numbers one at a
 * time. It skips whitespace and counts newlines so every error names its line. Bad text is
 * described by ReportNotANumber without copying raw bytes.
 */
#include "core/number_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/load_error.h"

bool NumberReader::Open(const char* path) {
  path_ = path;
  text_.clear();
  at_ = 0;
  line_ = 1;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    SetLoadError("%s: cannot be opened (%s)", path, std::strerror(errno));
    return false;
  }
  char buf[65536];
  size_t n;
  // Cleared so that a read fault with no errno of its own reports EIO.
  errno = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text_.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  const int fault = errno;
  std::fclose(f);
  if (failed) {
    SetLoadError("%s: cannot be read (%s)", path, std::strerror(fault != 0 ? fault : EIO));
    return false;
  }
  return true;
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A byte of a damaged file as it may be shown: printable ASCII as it is,
// anything else (and the quote and backslash) as \xNN, so that no raw
// byte of the file reaches the terminal or the message box.
bool ShowsAsItIs(unsigned char c) { return c > ' ' && c < 0x7f && c != '"' && c != '\\'; }

}  // namespace

void NumberReader::SkipSpace() {
  while (at_ < text_.size()) {
    const char c = text_[at_];
    // Newlines are counted only here, so line_ is the line of the next token.
    if (c == '\n') {
      line_++;
    } else if (!IsSpace(c)) {
      return;
    }
    at_++;
  }
}

bool NumberReader::AtEnd() {
  SkipSpace();
  return at_ >= text_.size();
}

bool NumberReader::Next(int32_t& value) {
  SkipSpace();
  if (at_ >= text_.size()) {
    SetLoadError("%s: line %d: the file ends where a number should follow", path_.c_str(), line_);
    return false;
  }
  size_t i = at_;
  bool negative = false;
  if (text_[i] == '-' || text_[i] == '+') {
    negative = text_[i] == '-';
    i++;
  }
  const size_t digits = i;
  int64_t v = 0;
  // Accumulates in 64 bits and stops once past 2147483648. The unread digit then fails the end
  // check, so the value cannot overflow.
  while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') {
    v = v * 10 + (text_[i] - '0');
    if (v > 2147483648LL) break;
    i++;
  }
  const bool ends_well = i >= text_.size() || IsSpace(text_[i]);
  // Rejects a lone sign, text glued to the number, and values outside the int32 range. -2147483648
  // passes because the negative limit is one higher.
  if (i == digits || !ends_well || v > (negative ? 2147483648LL : 2147483647LL)) {
    ReportNotANumber();
    return false;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  // The position moves only on success, so the error report still sees the start of the bad token.
  at_ = i;
  return true;
}

void NumberReader::ReportNotANumber() {
  size_t line_start = at_;
  while (line_start > 0 && text_[line_start - 1] != '\n') line_start--;
  char shown[20 * 4 + 1];
  size_t n = 0;
  size_t odd = text_.size();  // the first byte that is not shown as it is
  // Shows at most 20 bytes of the token, each growing to at most four characters, which fits the
  // 81-byte buffer.
  for (size_t k = at_; k < text_.size() && k - at_ < 20 && !IsSpace(text_[k]); k++) {
    const unsigned char c = static_cast<unsigned char>(text_[k]);
    if (ShowsAsItIs(c)) {
      shown[n++] = static_cast<char>(c);
    } else {
      n += static_cast<size_t>(std::snprintf(shown + n, sizeof shown - n, "\\x%02X", c));
      if (odd == text_.size()) odd = k;
    }
  }
  shown[n] = '\0';
  if (odd == text_.size()) {
    SetLoadError("%s: line %d: \"%s\" is not a number", path_.c_str(), line_, shown);
  } else {
    SetLoadError("%s: line %d: \"%s\" is not a number (byte 0x%02X at column %d)", path_.c_str(), line_,
                 shown, static_cast<unsigned char>(text_[odd]), static_cast<int>(odd - line_start) + 1);
  }
}
