// The painters that tile recipes name. A recipe layer is a painter name
// with options; layers are painted in order onto one 32 x 32 tile.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "image.h"
#include "source_text.h"

constexpr int kTile = 32;

using TilePainter = void (*)(Image& tile, const SourceLine& layer, uint32_t seed);

// Ground, water and nature: grass, water, shores, trees, rocks, mountains...
void AddNaturePainters(std::map<std::string, TilePainter>& painters);
// Masonry, floors, roofs, doors and windows.
void AddBuildingPainters(std::map<std::string, TilePainter>& painters);
// Things that stand on a floor: furniture, chests, stairs, signs, magic.
void AddObjectPainters(std::map<std::string, TilePainter>& painters);

// Shared helpers for painters.
Color Opt(const SourceLine& layer, const char* name, Color fallback);
// A soft drop shadow ellipse under an object (darkens what is there).
void GroundShadow(Image& tile, double cx, double cy, double rx, double ry, double strength = 0.6);
// Darkens or lightens the pixels already in the tile.
void Tint(Image& tile, int x, int y, int w, int h, double factor);
