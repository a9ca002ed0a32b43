// One budget for the memory that pictures and sounds take, for the whole
// process: the pixels (and colour-key runs) every image holds, the samples
// and rings the sounds and the music hold, and, while a picture loads, all
// that its decoding takes besides. Without them the game takes about 29 MB
// at the title (33 MB in a window drawn by SDL's software renderer); with
// the budget spent to its last byte the whole program stays under 90 MB.
// The game's own pictures and sounds take about 8 MB of it, which leaves
// room for the biggest picture the loader takes (48 MB to decode).
#pragma once

#include <cstdint>

namespace kit {

constexpr int64_t kAssetBudgetBytes = int64_t{56} << 20;

// Books bytes when that many are left, else books nothing and gives false.
bool BookAssetBytes(int64_t bytes);
void ReturnAssetBytes(int64_t bytes);
int64_t AssetBytesLeft();
// The one line's reason when a booking fails, for the log.
const char* NoAssetBytesLeft();

}  // namespace kit
