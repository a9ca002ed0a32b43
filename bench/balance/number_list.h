// The balance programs' numbers on the command line: one number, or a list
// "1,2,3" in which "1-10" stands for 1 to 10. Anything else in them is an
// error (false), never a 0.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <vector>

inline bool ParseInt(const char* s, int* out) {
  if (s == nullptr || *s == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || errno != 0 || n < -1000000000L || n > 1000000000L) return false;
  *out = static_cast<int>(n);
  return true;
}

inline bool ParseDouble(const char* s, double* out) {
  if (s == nullptr || *s == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(s, &end);
  if (end == s || *end != '\0' || errno != 0 || !(d == d)) return false;
  *out = d;
  return true;
}

inline bool ParseList(const char* s, std::vector<int>* out) {
  std::vector<int> v;
  if (s == nullptr || *s == '\0') return false;
  while (true) {
    char* end = nullptr;
    errno = 0;
    const long first = std::strtol(s, &end, 10);
    if (end == s || errno != 0 || first < 0 || first > 1000000000L) return false;
    long last = first;
    if (*end == '-') {
      const char* from = end + 1;
      last = std::strtol(from, &end, 10);
      if (end == from || errno != 0 || last < first || last - first > 100000) return false;
    }
    for (long n = first; n <= last; n++) v.push_back(static_cast<int>(n));
    if (*end == '\0') break;
    if (*end != ',') return false;
    s = end + 1;
  }
  *out = v;
  return true;
}
