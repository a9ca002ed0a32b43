// The map events: named records, one a line, turned into the numbers of
// event.dat.
#include <map>
#include <string>

#include "world_sources.h"

namespace world {

namespace {

// The record types of event.dat.
enum : int {
  // Type numbers stored in values[3]; the reach and record checks match these same numbers as
  // literals.
  kPerson = 0,
  kWarp = 1,
  kBuilding = 2,
  kStoryPerson = 3,
  kDoor = 4,
  kHeal = 5,
  kSign = 6,
  kWarpPair = 7,
  kStepEvent = 8,
  kOneWayWarp = 9,
  kTile = 10,
};

constexpr int kLastTalkText = 87;  // talk texts 88..99 are empty
constexpr int kLastTalkId = 22;
constexpr int kLastStepId = 22;
// Shops name goods as 1..12 in the source, and they are stored 0-based.
constexpr int kHelperKinds = 12;

// Each "NUMBER NAME" line maps the name to a character number 0..23. A repeated name keeps the
// last number, and lines with fewer than two words are skipped.
std::map<std::string, int> ReadCharacterNames(const std::string& path) {
  std::map<std::string, int> names;
  for (const Line& line : ReadTable(path)) {
    if (line.words.size() < 2) continue;
    names[line.words[1]] = ToInt(line, line.words[0], 0, 23, "character number");
  }
  return names;
}

class RecordReader {
 public:
  RecordReader(World& world, const std::map<std::string, int>& characters)
      : world_(world), characters_(characters) {}

  // Called once per table line, in order; a "map M" line sets the map for every record after it
  // until the next one.
  void Read(const Line& line) {
    if (line.words.empty()) Fail(line, "a record begins with its kind");
    const std::string& kind = line.words[0];
    if (kind == "map") {
      Expect(line, 2, "map M");
      map_ = ToInt(line, line.words[1], 0, kMaps - 1, "map");
      return;
    }
    if (map_ < 0) Fail(line, "a record before the first 'map' line");
    // A record needs exactly KIND X Y as words; everything else must be name=value options, which
    // ReadTable has already split off.
    if (line.words.size() != 3) Fail(line, "a record is KIND X Y followed by name=value options");
    const int x = ToInt(line, line.words[1], 0, kSize - 1, "x");
    const int y = ToInt(line, line.words[2], 0, kSize - 1, "y");
    // Landings and stages are kept as places and never become event records.
    if (kind == "landing" || kind == "stage") {
      NoOptions(line);
      (kind == "landing" ? world_.landings : world_.stages).push_back({map_, x, y, line.file, line.number});
      return;
    }
    // values starts as map, x, y, and Push appends the type and its numbers. Example: "story 40 50
    // sprite=3 face=down talk=5" on map 2 gives 2, 40, 50, 3, 3, 2, 5, with talk at index 6.
    EventRecord r{{map_, x, y}, line.file, line.number, kind, -1};
    if (kind == "person") {
      Allow(line, {"sprite", "face", "text"});
      Push(r, kPerson, {Sprite(line), Facing(line), Text(line)});
    } else if (kind == "story") {
      Allow(line, {"sprite", "face", "talk"});
      Push(r, kStoryPerson, {Sprite(line), Facing(line), ToInt(line, Option(line, "talk"), 1, kLastTalkId, "talk id")});
    } else if (kind == "sign") {
      Allow(line, {"text"});
      Push(r, kSign, {Text(line)});
    } else if (kind == "heal") {
      NoOptions(line);
      Push(r, kHeal, {});
    } else if (kind == "door") {
      NoOptions(line);
      Push(r, kDoor, {});
    } else if (kind == "warp" || kind == "pair" || kind == "oneway") {
      Allow(line, {"to"});
      const Place to = Target(line);
      Push(r, kind == "warp" ? kWarp : kind == "pair" ? kWarpPair : kOneWayWarp, {to.map, to.x, to.y});
    } else if (kind == "house" || kind == "widehouse") {
      Allow(line, {"inside"});
      const std::pair<int, int> inside = CellPair(line, "inside", 0, kSize - 1);
      Push(r, kBuilding, {kind == "house" ? 0 : 1, inside.first, inside.second});
      // Houses are 4 columns wide and widehouses 5, matching their stamps.
      Inside(line, x, y, kind == "house" ? 4 : 5);
    } else if (kind == "closed" || kind == "inn") {
      NoOptions(line);
      Push(r, kBuilding, {kind == "closed" ? 2 : 3});
      Inside(line, x, y, 4);
    } else if (kind == "shop") {
      Allow(line, {"sells"});
      const std::pair<int, int> sells = CellPair(line, "sells", 1, kHelperKinds);
      // sells=3,7 is stored as 2 and 6.
      Push(r, kBuilding, {4, sells.first - 1, sells.second - 1});
      Inside(line, x, y, 4);
    } else if (kind == "step") {
      Allow(line, {"id", "over"});
      Push(r, kStepEvent, {ToInt(line, Option(line, "id"), 0, kLastStepId, "step-event id")});
      // Push copied r into the list, so the over tile must be set on the stored record,
      // events.back(), not on r.
      if (line.options.count("over")) world_.events.back().over_tile = world_.tiles.Value(line, Option(line, "over"));
    } else if (kind == "tile") {
      Allow(line, {"tile"});
      Push(r, kTile, {world_.tiles.Value(line, Option(line, "tile"))});
    } else {
      Fail(line, "unknown record '" + kind + "'");
    }
  }

 private:
  // r is copied into world.events, so the caller's r is not the stored record.
  void Push(EventRecord& r, int type, std::initializer_list<int> values) {
    r.values.push_back(type);
    r.values.insert(r.values.end(), values);
    world_.events.push_back(r);
  }
  static void Expect(const Line& line, size_t words, const char* form) {
    if (line.words.size() != words || !line.options.empty()) Fail(line, std::string("expected '") + form + "'");
  }
  static void NoOptions(const Line& line) {
    if (!line.options.empty()) Fail(line, "'" + line.words[0] + "' takes no options");
  }
  // Rejects unknown option names only; a required option that is absent fails later, in Option.
  static void Allow(const Line& line, std::initializer_list<const char*> names) {
    for (const auto& [name, value] : line.options) {
      bool known = false;
      for (const char* n : names) known = known || name == n;
      if (!known) Fail(line, "'" + line.words[0] + "' has no option '" + name + "'");
    }
  }
  // The stamp reaches width-1 columns left of x and 3 rows above y: x = 2 with width 4 gives -1
  // and fails.
  static void Inside(const Line& line, int x, int y, int width) {
    if (x - (width - 1) < 0 || y - 3 < 0) Fail(line, "the building reaches past the map's edge");
  }
  // A name from the character table wins; otherwise the text must be all digits and in 0..23.
  int Sprite(const Line& line) const {
    const std::string& s = Option(line, "sprite");
    auto it = characters_.find(s);
    if (it != characters_.end()) return it->second;
    if (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos) return ToInt(line, s, 0, 23, "sprite");
    Fail(line, "unknown sprite '" + s + "' (see art/characters.txt)");
  }
  // Returns 0 for up, 1 for right, 2 for down and 3 for left.
  static int Facing(const Line& line) {
    static const char* const kNames[4] = {"up", "right", "down", "left"};
    const std::string& f = Option(line, "face");
    for (int d = 0; d < 4; d++) {
      if (f == kNames[d]) return d;
    }
    Fail(line, "facing '" + f + "' is not up, right, down or left");
  }
  static int Text(const Line& line) { return ToInt(line, Option(line, "text"), 0, kLastTalkText, "talk text"); }
  // Splits at the first comma: "3,7" gives 3 and 7, while "3,7,9" fails because "7,9" is not a
  // number.
  static std::pair<int, int> CellPair(const Line& line, const std::string& name, int low, int high) {
    const std::string& v = Option(line, name);
    const size_t comma = v.find(',');
    if (comma == std::string::npos) Fail(line, "'" + name + "=' takes two numbers, A,B");
    return {ToInt(line, v.substr(0, comma), low, high, name), ToInt(line, v.substr(comma + 1), low, high, name)};
  }
  // Parses "M:X,Y", for example "1:27,33". The cell part goes to CellPair through a temporary line
  // that holds just that text as its 'to' option, so fault messages keep this line's file and
  // number.
  static Place Target(const Line& line) {
    const std::string& v = Option(line, "to");
    const size_t colon = v.find(':');
    if (colon == std::string::npos) Fail(line, "'to=' is M:X,Y");
    const std::pair<int, int> cell = CellPair(Line{line.file, line.number, {}, {{"to", v.substr(colon + 1)}}}, "to", 0, kSize - 1);
    return {ToInt(line, v.substr(0, colon), 0, kMaps - 1, "map"), cell.first, cell.second, line.file, line.number};
  }

  World& world_;
  const std::map<std::string, int>& characters_;
  // -1 until the first map line, which the check in Read relies on.
  int map_ = -1;
};

}  // namespace

// Character names are read first because Sprite looks them up while records are read.
void ReadEvents(const std::string& path, const std::string& characters_path, World& world) {
  const std::map<std::string, int> characters = ReadCharacterNames(characters_path);
  RecordReader reader(world, characters);
  for (const Line& line : ReadTable(path)) reader.Read(line);
}

}  // namespace world
