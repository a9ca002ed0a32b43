/*
 * Loads every picture and sound into global handle arrays, with -1 marking an empty image handle.
 * LoadAssets runs the steps in a fixed order. The sheet loader clears the icons and fills 0..11
 * from the helper sheet, then the single-image step writes the five effect pictures into icons
 * 12..16, so running the sheet loader afterwards would wipe them. Tile sheets, enemies,
 * characters, name plates and digits are cut from larger images, while the panel frames and
 * effects are whole files.
 */
#include "core/assets.h"

#include <cstdio>

#include "core/state.h"

// Nine sheets are used, and each row holds up to 88 tiles, the largest sheet's count.
ImageHandle tile_images[10][88];
// Two sheets of 144 frames each.
ImageHandle char_frames[288];
ImageHandle enemy_images[4][30];
// Twelve helper icons followed by five effect pictures.
ImageHandle icons[17];
ImageHandle name_plates[4];
ImageHandle digit_images[10];
ImageHandle img_panel_band = -1;
ImageHandle img_panel_bottom = -1;
ImageHandle img_panel_gauge_left = -1;
ImageHandle img_panel_gauge_right = -1;
ImageHandle img_message_frame = -1;
ImageHandle img_choice_frame = -1;
SoundHandle sounds[19];
SoundHandle music[4];

// File, tile count, tiles across and tiles down for each sheet; the counts match the tile counts
// the world builder checks tile values against.
const TileSheet tile_sheets[9] = {
    {"./data/map00.bmp", 72, 8, 9}, {"./data/map01.bmp", 36, 6, 6},
    {"./data/map02.bmp", 32, 8, 4}, {"./data/map03.bmp", 25, 5, 5},
    {"./data/map04.bmp", 40, 8, 5}, {"./data/map05.bmp", 40, 8, 5},
    {"./data/map06.bmp", 88, 8, 11}, {"./data/map07.bmp", 42, 6, 7},
    {"./data/map08.bmp", 30, 6, 5},
};

// Sets every handle in a fixed-size array to -1.
template <typename T, size_t N>
static void MarkEmpty(T (&handles)[N]) {
  for (T& h : handles) h = -1;
}

void LoadImageSheets() {
  // Every row is cleared, including the tenth, which no sheet fills.
  for (auto& row : tile_images) MarkEmpty(row);
  for (int s = 0; s < 9; s++) {
    const TileSheet& t = tile_sheets[s];
    LoadImageTiles(t.file, t.count, t.across, t.down, 32, 32, tile_images[s]);
  }
  char name[32];
  for (int r = 0; r < 4; r++) {
    MarkEmpty(enemy_images[r]);
    std::snprintf(name, sizeof name, "./data/enemy%d.bmp", r);
    LoadImageTiles(name, 30, 6, 5, 96, 96, enemy_images[r]);
  }
  MarkEmpty(icons);
  LoadImageTiles("./data/helper.bmp", 12, 12, 1, 32, 32, icons);
  MarkEmpty(char_frames);
  LoadImageTiles("./data/char1.bmp", 144, 18, 8, 32, 48, char_frames);
  // The second sheet fills frames 144..287.
  LoadImageTiles("./data/char2.bmp", 144, 18, 8, 32, 48, char_frames + 144);
  MarkEmpty(name_plates);
  LoadImageTiles("./data/status5.bmp", 4, 1, 4, 124, 16, name_plates);
  MarkEmpty(digit_images);
  LoadImageTiles("./data/status8.bmp", 10, 10, 1, 8, 14, digit_images);
}

void LoadSoundEffects() {
  char name[32];
  for (int i = 0; i < 19; i++) {
    // Builds the names snd00.wav through snd18.wav.
    std::snprintf(name, sizeof name, "./data/snd%02d.wav", i);
    sounds[i] = LoadSoundFile(name);
  }
}

void LoadSingleImages() {
  img_panel_band = LoadImageFile("./data/status1.bmp");
  img_panel_bottom = LoadImageFile("./data/status2.bmp");
  img_panel_gauge_left = LoadImageFile("./data/status6.bmp");
  img_panel_gauge_right = LoadImageFile("./data/status7.bmp");
  img_message_frame = LoadImageFile("./data/status3.bmp");
  img_choice_frame = LoadImageFile("./data/status4.bmp");
  char name[32];
  for (int i = 0; i < 5; i++) {
    std::snprintf(name, sizeof name, "./data/effect%02d.bmp", i);
    icons[12 + i] = LoadImageFile(name);
  }
}

void LoadThemes() {
  // Themes are loaded with the sound loader and stored by the MUSIC_ slot constants.
  music[MUSIC_FIELD] = LoadSoundFile("./data/data801.dat");
  music[MUSIC_FIELD_ALT] = LoadSoundFile("./data/data803.dat");
  music[MUSIC_TOWN] = LoadSoundFile("./data/data802.dat");
  music[MUSIC_BATTLE] = LoadSoundFile("./data/data800.dat");
}

void LoadAssets() {
  LoadImageSheets();
  LoadSoundEffects();
  LoadSingleImages();
  LoadThemes();
}
