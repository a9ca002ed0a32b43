// The Japanese lines written in the story's source files, for tests that
// check every line fits the message window.
#pragma once

#include <string>
#include <vector>

struct SourceLine {
  std::string file;
  std::string text;  // as the string literal says it, with its line breaks
};

// Every string literal holding non-ASCII letters in events/<prefix>*.cpp.
std::vector<SourceLine> StoryLinesInSources(const std::string& prefix);
