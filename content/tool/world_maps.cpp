// The map grids: a legend of characters for tile names, then 256 rows of
// 256 characters, one a cell.
#include <map>
#include <string>

#include "world_sources.h"

namespace world {

namespace {

using Legend = std::map<char, int>;

// "C NAME": the character C stands for the named tile.
void ReadLegendLine(const std::string& path, int number, const std::string& text, const Tiles& tiles,
                    Legend& legend) {
  // Has no words; it only carries the file and line number for Fail.
  const Line line{path, number, {}, {}};
  // Needs at least one name character after the space, and the legend character may not be a space
  // or '#'.
  if (text.size() < 3 || text[1] != ' ' || text[0] == ' ' || text[0] == '#') {
    Fail(line, "a legend line is a character, a space and a tile name");
  }
  // The name stops at a space, tab or '#', so "~ water # sea" yields "water".
  const size_t end = text.find_first_of(" \t#", 2);
  const std::string name = text.substr(2, end == std::string::npos ? std::string::npos : end - 2);
  // A character defined again takes the later tile; map legends are read after the shared one, so
  // they override it.
  legend[text[0]] = tiles.Value(line, name);
}

bool IsCommentOrBlank(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos || text[first] == '#';
}

}  // namespace

// The shared legend is read first, then the map's own file: optional legend lines, a line that is
// exactly "grid", and 256 rows of 256 characters.
std::vector<int> ReadMapGrid(const std::string& path, const std::string& shared_legend, const Tiles& tiles) {
  Legend legend;
  const std::vector<std::string> shared = ReadLines(shared_legend);
  for (size_t i = 0; i < shared.size(); i++) {
    if (!IsCommentOrBlank(shared[i])) ReadLegendLine(shared_legend, static_cast<int>(i + 1), shared[i], tiles, legend);
  }

  const std::vector<std::string> lines = ReadLines(path);
  size_t i = 0;
  bool in_legend = false;
  for (; i < lines.size(); i++) {
    const std::string& text = lines[i];
    if (text == "grid") break;
    if (text == "legend") {
      in_legend = true;
    } else if (!IsCommentOrBlank(text)) {
      // Any line other than a comment or blank fails if it comes before 'legend'.
      if (!in_legend) Fail(path, static_cast<int>(i + 1), "expected 'legend' or 'grid'");
      ReadLegendLine(path, static_cast<int>(i + 1), text, tiles, legend);
    }
  }
  // i reaches the end only when no line is exactly "grid".
  if (i == lines.size()) Fail(path, static_cast<int>(lines.size()), "the map has no 'grid' line");

  std::vector<int> cells(kSize * kSize);
  const size_t first_row = i + 1;
  for (int y = 0; y < kSize; y++) {
    const size_t at = first_row + y;
    const int number = static_cast<int>(at + 1);
    if (at >= lines.size()) {
      Fail(path, static_cast<int>(lines.size()),
           "the grid has " + std::to_string(y) + " rows; it needs 256");
    }
    const std::string& row = lines[at];
    // Rows are compared by bytes with no trimming, so trailing spaces count as cells.
    if (row.size() != kSize) {
      Fail(path, number, "row y = " + std::to_string(y) + " has " + std::to_string(row.size()) +
                             " cells; it needs 256");
    }
    for (int x = 0; x < kSize; x++) {
      auto it = legend.find(row[x]);
      if (it == legend.end()) {
        Fail(path, number, std::string("cell (") + std::to_string(x) + ", " + std::to_string(y) +
                               "): character '" + row[x] + "' is not in the legend");
      }
      cells[y * kSize + x] = it->second;
    }
  }
  // Only truly empty lines may follow the grid; a comment or a line of spaces counts as text here.
  for (size_t at = first_row + kSize; at < lines.size(); at++) {
    if (!lines[at].empty()) Fail(path, static_cast<int>(at + 1), "text after the 256 rows of the grid");
  }
  return cells;
}

}  // namespace world
