// Pictures: loading any format SDL_image knows (by content) into RGB565, the
// table of image handles, and cutting sheets into tiles.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <vector>

#include "kit/kit_internal.h"

namespace kit {
namespace {

// Handles start here so that 0 and -1 are never valid and an image handle is
// not mistaken for a sound handle.
constexpr ImageHandle kFirstImage = 0x10000;

std::vector<Image> images;

ImageHandle AddImage(const Image& img) {
  images.push_back(img);
  return kFirstImage + static_cast<ImageHandle>(images.size() - 1);
}

// 8-bit channels to RGB565 by truncation, as PackColor does, so a picture's
// pixel and PackColor of the same colour agree.
uint16_t To565(uint32_t argb) {
  return static_cast<uint16_t>((((argb >> 19) & 31) << 11) | (((argb >> 10) & 63) << 5) |
                               ((argb >> 3) & 31));
}

}  // namespace

bool LoadPicture(const char* file, Picture& out) {
  if (!file) return false;
  SDL_RWops* rw = SDL_RWFromFile(file, "rb");
  if (!rw) return false;
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return false;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return false;
  const int w = argb->w, h = argb->h;
  out.w = w;
  out.h = h;
  out.pixels = std::make_shared<uint16_t[]>(static_cast<size_t>(w) * h);
  SDL_LockSurface(argb);
  for (int y = 0; y < h; ++y) {
    const auto* src =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    uint16_t* dst = out.pixels.get() + static_cast<size_t>(y) * w;
    // A see-through pixel (alpha below half, or a colour key) becomes black,
    // which transparency 1 leaves out.
    for (int x = 0; x < w; ++x) dst[x] = (src[x] >> 24) < 128 ? 0 : To565(src[x]);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}

const Image* FindImage(ImageHandle handle) {
  const int64_t slot = static_cast<int64_t>(handle) - kFirstImage;
  if (slot < 0 || slot >= static_cast<int64_t>(images.size())) return nullptr;
  const Image& img = images[slot];
  return img.sheet ? &img : nullptr;
}

void ReleaseImages() {
  images.clear();
  images.shrink_to_fit();
}

}  // namespace kit

using namespace kit;

ImageHandle LoadImageFile(const char* file) {
  Picture pic;
  if (!LoadPicture(file, pic)) return -1;
  return AddImage({pic.pixels, pic.pixels.get(), pic.w, pic.w, pic.h});
}

int LoadImageTiles(const char* file, int count, int across, int down, int w, int h,
                   ImageHandle* handles) {
  (void)down;  // rows follow from count and across
  if (!handles || count <= 0) return -1;
  for (int i = 0; i < count; ++i) handles[i] = -1;
  Picture pic;
  if (across <= 0 || w <= 0 || h <= 0 || !LoadPicture(file, pic)) return -1;
  for (int i = 0; i < count; ++i) {
    const int x = (i % across) * w, y = (i / across) * h;
    if (x + w > pic.w || y + h > pic.h) continue;  // a tile off the picture stays -1
    handles[i] = AddImage({pic.pixels, pic.pixels.get() + static_cast<size_t>(y) * pic.w + x,
                           pic.w, w, h});
  }
  return 0;
}

void DrawImageFile(int x, int y, const char* file, int transparency) {
  Picture pic;
  if (!LoadPicture(file, pic)) return;
  const Image img{pic.pixels, pic.pixels.get(), pic.w, pic.w, pic.h};
  BlitPart(img, x, y, 0, 0, pic.w, pic.h, transparency != 0, false);
}
