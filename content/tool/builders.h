// The jobs of the content tool, one per kind of file in data/. Each reads
// its sources under the content directory and writes into the data
// directory.
#pragma once

#include <string>

struct Paths {
  std::string content;  // the content source directory
  std::string data;     // the output directory
  std::string Source(const std::string& rel) const { return content + "/" + rel; }
  std::string Out(const std::string& name) const { return data + "/" + name; }
};

void BuildTileSheets(const Paths& paths);     // map00.bmp .. map08.bmp
void BuildCharacters(const Paths& paths);     // char1.bmp, char2.bmp
void BuildEnemies(const Paths& paths);        // enemy0.bmp .. enemy3.bmp
void BuildHelperIcons(const Paths& paths);    // helper.bmp
void BuildInterface(const Paths& paths);      // status1.bmp .. status8.bmp
void BuildEffects(const Paths& paths);        // effect00.bmp .. effect04.bmp
void BuildPictures(const Paths& paths);       // title.bmp, data070.dat, data071.dat
void BuildSoundEffects(const Paths& paths);   // snd00.wav .. snd18.wav
void BuildThemes(const Paths& paths);         // data800.dat .. data806.dat
