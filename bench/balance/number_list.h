// The balance programs' lists of numbers on the command line: "1,2,3".
#pragma once

#include <cstdlib>
#include <vector>

inline std::vector<int> ParseList(const char* s) {
  std::vector<int> v;
  while (*s != '\0') {
    char* end = nullptr;
    v.push_back(static_cast<int>(std::strtol(s, &end, 10)));
    if (end == s) break;
    s = *end == ',' ? end + 1 : end;
  }
  return v;
}
