#include "tests/support/story_sources.h"

#include <dirent.h>

#include <fstream>
#include <sstream>

std::vector<SourceLine> StoryLinesInSources(const std::string& prefix) {
  std::vector<SourceLine> lines;
  const std::string dir = std::string(SULVANETH_SOURCE_DIR) + "/events/";
  DIR* d = opendir(dir.c_str());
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
      std::string text;
      bool wide = false;
      for (i++; i < src.size() && src[i] != '"'; i++) {
        if (src[i] == '\\' && i + 1 < src.size()) {
          text += src[i + 1] == 'n' ? '\n' : src[i + 1];
          i++;
          continue;
        }
        wide = wide || static_cast<unsigned char>(src[i]) >= 0x80;
        text += src[i];
      }
      if (wide) lines.push_back({name, text});
    }
  }
  closedir(d);
  return lines;
}
