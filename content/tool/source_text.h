// The readable source format shared by every table under content/: one
// record a line, tokens split by blanks, "name=value" options, colours as
// "#rrggbb", and comments from any other token that starts with '#'.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "image.h"

struct SourceLine {
  int number = 0;
  std::vector<std::string> words;                 // tokens without '='
  std::map<std::string, std::string> options;     // name=value tokens

  const std::string& Word(size_t i) const;
  int Int(size_t i) const;
  double Num(size_t i) const;
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  double Opt(const std::string& name, double fallback) const;
  std::string OptText(const std::string& name, const std::string& fallback) const;
  Color OptColor(const std::string& name, Color fallback) const;
};

struct SourceFile {
  std::string path;
  std::vector<SourceLine> lines;
  std::vector<std::string> raw;  // every line as written, for grid blocks
};

SourceFile ReadSource(const std::string& path);
// Splits one piece of text into words and options like a line of a source.
SourceLine ParseTokens(const std::string& text, int number);
std::string ReadWholeFile(const std::string& path);
[[noreturn]] void SourceError(const SourceFile& file, int line, const std::string& what);
