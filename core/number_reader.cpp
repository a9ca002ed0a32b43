#include "core/number_reader.h"

#include <cerrno>
#include <cstdio>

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
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text_.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    SetLoadError("%s: cannot be read", path);
    return false;
  }
  return true;
}

void NumberReader::SkipSpace() {
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (c == '\n') {
      line_++;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') {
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
  while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') {
    v = v * 10 + (text_[i] - '0');
    if (v > 2147483648LL) break;
    i++;
  }
  const bool ends_well = i < text_.size() ? (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\n' ||
                                             text_[i] == '\r' || text_[i] == '\f' || text_[i] == '\v')
                                          : true;
  if (i == digits || !ends_well || v > (negative ? 2147483648LL : 2147483647LL)) {
    size_t end = at_;
    while (end < text_.size() && end - at_ < 20 && text_[end] != '\n' && text_[end] != ' ') end++;
    SetLoadError("%s: line %d: \"%s\" is not a number", path_.c_str(), line_,
                 text_.substr(at_, end - at_).c_str());
    return false;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  at_ = i;
  return true;
}
