// One budget for the memory that pictures and sounds take, for the whole
// process: the pixels (and colour-key runs) every image holds, the samples
// and rings the sounds and the music hold, and, while a picture loads, all
// that its decoding takes besides. The game without them stays under
// 30 MB at rest (no window; a window on the CPU adds about 4 MB); with the
// budget spent to its last byte the whole program stays under 100 MB.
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
