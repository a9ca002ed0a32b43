// Reads the decimal numbers of a data or save file, keeping the line of each
// for error messages. The whole file is read at once; numbers are separated by
// any whitespace.
#pragma once

#include <cstdint>
#include <string>

class NumberReader {
 public:
  // False when the file cannot be opened; the error says so.
  bool Open(const char* path);
  // The next number. False at the end of the file or at text that is not a
  // number, with the error naming the line.
  bool Next(int32_t& value);
  // Whether anything but whitespace is left.
  bool AtEnd();
  int line() const { return line_; }
  const char* path() const { return path_.c_str(); }

 private:
  void SkipSpace();
  // Names the line, the text that is not a number, and its first byte that
  // is not printable with its column; never copies a raw byte.
  void ReportNotANumber();
  std::string path_;
  std::string text_;
  size_t at_ = 0;
  int line_ = 1;
};
