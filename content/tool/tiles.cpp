// Builds the nine tile sheets from art/tiles.txt. A sheet begins with
//   sheet FILE across=N count=N
// and each tile is a line "INDEX painter options + painter options ...".
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "bmp_writer.h"
#include "builders.h"
#include "noise.h"
#include "tile_painters.h"

namespace {

// Splits a recipe into layer texts at each standalone "+" word, keeping a trailing space after
// every word, so "grass a=1 + rock" gives "grass a=1 " and "rock ". A word starting with '#' ends
// the recipe unless it is exactly seven characters long, in which case it stays in the layer. Two
// "+" in a row push an empty layer.
std::vector<std::string> SplitLayers(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  std::istringstream words(text);
  std::string w;
  while (words >> w) {
    if (w[0] == '#' && !(w.size() == 7)) break;
    if (w == "+") {
      out.push_back(current);
      current.clear();
    } else {
      current += w + " ";
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

// recipes and lines are both keyed by tile index; lines keeps the source line number so layer
// errors can point back to the recipe.
struct Sheet {
  std::string file;
  int across = 8, count = 0;
  std::map<int, std::string> recipes;
  std::map<int, int> lines;
};

}  // namespace

void BuildTileSheets(const Paths& paths) {
  std::map<std::string, TilePainter> painters;
  AddNaturePainters(painters);
  AddBuildingPainters(painters);
  AddObjectPainters(painters);

  const SourceFile src = ReadSource(paths.Source("art/tiles.txt"));
  std::vector<Sheet> sheets;
  for (const SourceLine& line : src.lines) {
    if (line.Word(0) == "sheet") {
      Sheet s;
      s.file = line.Word(1);
      s.across = static_cast<int>(line.Opt("across", 8));
      s.count = static_cast<int>(line.Opt("count", 0));
      sheets.push_back(s);
      continue;
    }
    if (sheets.empty()) SourceError(src, line.number, "tile before any sheet");
    const std::string& raw = src.raw[line.number - 1];
    // The recipe text starts just after the index word in the raw line, so options keep their
    // original spelling.
    const size_t start = raw.find(line.Word(0)) + line.Word(0).size();
    const int index = line.Int(0);
    // A repeated index replaces the earlier recipe and its line number.
    sheets.back().recipes[index] = raw.substr(start);
    sheets.back().lines[index] = line.number;
  }

  uint32_t sheet_no = 0;
  for (const Sheet& s : sheets) {
    // Rows are rounded up, so count=10 with across=8 gives 2 rows and six cells that keep the fill
    // colour.
    const int down = (s.count + s.across - 1) / s.across;
    Image sheet(s.across * kTile, down * kTile, Color{255, 0, 255});
    for (int i = 0; i < s.count; i++) {
      auto it = s.recipes.find(i);
      // Every index from 0 to count-1 needs a recipe; recipes at count or above are never painted.
      if (it == s.recipes.end()) SourceError(src, 0, s.file + ": no recipe for tile " + std::to_string(i));
      Image tile(kTile, kTile, Color{0, 0, 0});
      int layer_no = 0;
      for (const std::string& layer_text : SplitLayers(it->second)) {
        const SourceLine layer = ParseTokens(layer_text, s.lines.at(i));
        auto p = painters.find(layer.Word(0));
        if (p == painters.end()) SourceError(src, layer.number, "unknown painter '" + layer.Word(0) + "'");
        const uint32_t seed = Hash(sheet_no, i, layer_no, static_cast<uint32_t>(layer.Opt("seed", 0)));
        p->second(tile, layer, layer.Has("seed") ? Hash(static_cast<uint32_t>(layer.Opt("seed", 0)), 77) : seed);
        layer_no++;
      }
      // Tile 10 with across=8 lands at x=64, y=32.
      sheet.Blit(tile, (i % s.across) * kTile, (i / s.across) * kTile);
    }
    WriteBmp(paths.Out(s.file), sheet, false);
    sheet_no++;
  }
}
