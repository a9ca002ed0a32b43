/*
 * Collects story text from the event sources. It reads each .cpp file in the events directory
 * whose name starts with the prefix, in full. It keeps every double-quoted literal holding a byte
 * of 0x80 or above, with its file name, the unescaped text and the Speaker enumerator written
 * before it. Literals without such bytes are dropped.
 */
#include "tests/support/story_sources.h"

#include <dirent.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// Colons count as name characters, so qualified names such as S::kName are taken whole.
bool NamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == ':'; }

// The Speaker enumerator of a literal that opens at src[quote]: the name
// before the comma ahead of it, when that name is a Speaker's (kName, with or
// without S:: or Speaker::).
std::string SpeakerBefore(const std::string& src, size_t quote) {
  // Walks back over spaces, requires a comma, then takes the name before it. For example,
  // "Speaker::kHero," gives "kHero"; anything not shaped like kX gives "".
  size_t i = quote;
  while (i > 0 && std::isspace(static_cast<unsigned char>(src[i - 1])) != 0) i--;
  if (i == 0 || src[i - 1] != ',') return "";
  i--;
  while (i > 0 && std::isspace(static_cast<unsigned char>(src[i - 1])) != 0) i--;
  const size_t end = i;
  while (i > 0 && NamePart(src[i - 1])) i--;
  std::string name = src.substr(i, end - i);
  const size_t colons = name.rfind("::");
  if (colons != std::string::npos) name = name.substr(colons + 2);
  const bool speaker = name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1])) != 0;
  return speaker ? name : "";
}

}  // namespace

std::vector<SourceLine> StoryLinesInSources(const std::string& prefix) {
  std::vector<SourceLine> lines;
  const std::string dir = std::string(SULVANETH_SOURCE_DIR) + "/events/";
  DIR* d = opendir(dir.c_str());
  // A directory that will not open yields an empty list.
  if (d == nullptr) return lines;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.rfind(prefix, 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".cpp") continue;
    std::ifstream in(dir + name);
    std::stringstream all;
    all << in.rdbuf();
    const std::string src = all.str();
    for (size_t i = 0; i < src.size(); i++) {
      if (src[i] != '"') continue;
      const std::string speaker = SpeakerBefore(src, i);
      std::string text;
      bool wide = false;
      for (i++; i < src.size() && src[i] != '"'; i++) {
        if (src[i] == '\\' && i + 1 < src.size()) {
          // \n becomes a newline, and any other escaped character is kept as itself, so \" does
          // not end the literal.
          text += src[i + 1] == 'n' ? '\n' : src[i + 1];
          i++;
          continue;
        }
        wide = wide || static_cast<unsigned char>(src[i]) >= 0x80;
        text += src[i];
      }
      if (wide) lines.push_back({name, text, speaker});
    }
  }
  closedir(d);
  return lines;
}
