// Every picture, sound effect and theme the game draws and plays, loaded once
// at start-up into fixed handle tables that live for the whole run. A file
// that failed to load leaves -1, which draws and plays nothing.
#pragma once

#include "kit/kit.h"

extern ImageHandle tile_images[10][88];
extern ImageHandle char_frames[288];
extern ImageHandle enemy_images[4][30];
extern ImageHandle icons[17];
extern ImageHandle name_plates[4];
extern ImageHandle digit_images[10];
extern ImageHandle img_panel_band;
extern ImageHandle img_panel_bottom;
extern ImageHandle img_panel_gauge_left;
extern ImageHandle img_panel_gauge_right;
extern ImageHandle img_message_frame;
extern ImageHandle img_choice_frame;
extern SoundHandle sounds[19];
extern SoundHandle music[4];

// Tile counts and layout of the nine map tile sheets.
struct TileSheet {
  const char* file;
  int count;
  int across;
  int down;
};
extern const TileSheet tile_sheets[9];

// The image sheets, in loading order: tiles, enemies, helper icons,
// characters, name plates, digits.
void LoadImageSheets();
void LoadSoundEffects();
// The panel pictures, the window frames and the battle's effect pictures.
void LoadSingleImages();
void LoadThemes();
// Every one of them, in start-up's order: the one loading that start-up,
// the test fixtures and the benches share.
void LoadAssets();
