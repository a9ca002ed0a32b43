// The one budget of asset memory; see asset_budget.h. Pictures and sounds
// load on the main thread; only the feeder and the mixer run besides, and
// they book nothing.
#include "kit/asset_budget.h"

#include <cstdio>

namespace kit {
namespace {

int64_t booked = 0;

}  // namespace

bool BookAssetBytes(int64_t bytes) {
  if (bytes < 0 || bytes > kAssetBudgetBytes - booked) return false;
  booked += bytes;
  return true;
}

void ReturnAssetBytes(int64_t bytes) { booked -= bytes; }

int64_t AssetBytesLeft() { return kAssetBudgetBytes - booked; }

const char* NoAssetBytesLeft() {
  static char why[96];
  std::snprintf(why, sizeof why, "it would take more than the %.1f MB left for pictures and sounds",
                static_cast<double>(AssetBytesLeft()) / (1 << 20));
  return why;
}

}  // namespace kit
