// The Japanese lines written in the story's source files, for tests that
// check every line fits the message window.
#pragma once

#include <string>
#include <vector>

struct SourceLine {
  std::string file;
  std::string text;  // as the string literal says it, with its line breaks
  // The Speaker enumerator written right before the literal, as in
  // {kHero, "..."} or Say(S::kThief, "..."): "kHero", "kThief", ...; empty
  // for a literal that no speaker's colour names.
  std::string speaker;
};

// Every string literal holding non-ASCII letters in events/<prefix>*.cpp.
std::vector<SourceLine> StoryLinesInSources(const std::string& prefix);
