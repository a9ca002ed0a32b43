// content_tool CONTENT_DIR DATA_DIR
// Builds every picture, sound effect and theme of the game's data/ from the
// editable sources. The same sources always give the same bytes.
#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>

#include "builders.h"
#include "world.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: content_tool CONTENT_DIR DATA_DIR\n";
    return 2;
  }
  const Paths paths{argv[1], argv[2]};
  struct Job {
    const char* name;
    void (*run)(const Paths&);
  };
  const Job jobs[] = {
      {"tile sheets", BuildTileSheets}, {"characters", BuildCharacters},  {"enemies", BuildEnemies},
      {"helper icons", BuildHelperIcons}, {"interface", BuildInterface}, {"effects", BuildEffects},
      {"pictures", BuildPictures},        {"sound effects", BuildSoundEffects}, {"themes", BuildThemes},
      {"world", BuildWorld},
  };
  try {
    std::filesystem::create_directories(paths.data);
    for (const Job& job : jobs) {
      const auto start = std::chrono::steady_clock::now();
      job.run(paths);
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      std::cout << "content_tool: " << job.name << " (" << ms.count() << " ms)\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "content_tool: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
