/*
 * Turns each line of a source file into words and name=value options, skipping lines with neither,
 * and keeps every raw line for grid blocks. The SourceLine accessors read words by position and
 * options by name, converting the text on each call. SourceError reports problems as "path:line:
 * message" exceptions.
 */
#include "source_text.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
bool IsColorToken(const std::string& t) {
  // Accepts exactly '#' followed by six hex digits.
  if (t.size() != 7 || t[0] != '#') return false;
  for (size_t i = 1; i < 7; i++)
    if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}
}  // namespace

const std::string& SourceLine::Word(size_t i) const {
  static const std::string empty;
  // An index out of range gives an empty string, so Int and Num then throw from stoi and stod.
  return i < words.size() ? words[i] : empty;
}

int SourceLine::Int(size_t i) const { return std::stoi(Word(i)); }
double SourceLine::Num(size_t i) const { return std::stod(Word(i)); }

double SourceLine::Opt(const std::string& name, double fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : std::stod(it->second);
}

std::string SourceLine::OptText(const std::string& name, const std::string& fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : it->second;
}

Color SourceLine::OptColor(const std::string& name, Color fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : ParseColor(it->second);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::stringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

SourceLine ParseTokens(const std::string& text, int number) {
  std::istringstream words(text);
  SourceLine line;
  line.number = number;
  std::string token;
  while (words >> token) {
    // A '#' token that is not a colour ends the line as a comment. A colour such as #a0b0c0 stays
    // a word.
    if (token[0] == '#' && !IsColorToken(token)) break;
    const size_t eq = token.find('=');
    // A token starting with '=' is kept as a word, and a repeated option name keeps its last
    // value.
    if (eq != std::string::npos && eq > 0)
      line.options[token.substr(0, eq)] = token.substr(eq + 1);
    else
      line.words.push_back(token);
  }
  return line;
}

SourceFile ReadSource(const std::string& path) {
  SourceFile out;
  out.path = path;
  std::istringstream in(ReadWholeFile(path));
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    // Numbers count every line from 1, blank and comment lines included, so they match the file in
    // error messages.
    number++;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    out.raw.push_back(text);
    SourceLine line = ParseTokens(text, number);
    if (!line.words.empty() || !line.options.empty()) out.lines.push_back(line);
  }
  return out;
}

void SourceError(const SourceFile& file, int line, const std::string& what) {
  throw std::runtime_error(file.path + ":" + std::to_string(line) + ": " + what);
}
