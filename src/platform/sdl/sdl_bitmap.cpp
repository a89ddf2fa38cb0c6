// sdl_bitmap.cpp - the bitmap reader: a Windows bitmap file as 24-bit RGB
// rows, bottom row first, the form the texture library uploads.
//
// SDL's BMP reader does the file format (1, 4, 8, 16, 24 and 32 bits, the
// core and info header forms, bottom-up and top-down rows); this file refuses
// first, by the portable header parse (bitmap_header.h), the sides no
// system's reader takes, then converts SDL's surface to tightly packed RGB
// and orders the rows. Not here: opening checks and messages (the texture
// library). Depends on SDL2 (its surface functions need no SDL_Init) and
// bitmap_header.h.
#include "platform/bitmap_header.h"
#include "platform/platform.h"
#include "platform/port.h"
#include "platform/text_file.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Whether the header, parsed as every system parses it, announces sides a
// reader takes, so that a hostile size is never allocated; the file is left
// at its start for SDL. A header too short to tell is SDL's to refuse.
bool withinSideLimit(std::FILE* file) {
  uint8_t bytes[BitmapSidesBytes];
  const size_t got = std::fread(bytes, 1, sizeof bytes, file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  const std::optional<BitmapHeader> header = parseBitmapHeader(bytes, got, 0);
  return !header || (header->width <= BitmapSideLimit && header->height <= BitmapSideLimit);
}

}  // namespace

std::optional<RgbImage> readBitmap(const char* path) {
  // Opened the content's checked way: a regular file only, never waiting.
  ContentFile file = openContentFile(path);
  if (!file || !withinSideLimit(file.get())) return std::nullopt;
  SDL_RWops* stream = SDL_RWFromFP(file.get(), SDL_TRUE);
  if (!stream) return std::nullopt;
  file.release();  // the stream closes it now
  Surface loaded(SDL_LoadBMP_RW(stream, 1));
  if (!loaded || loaded->w <= 0 || loaded->h <= 0) return std::nullopt;
  // RGB24 is byte-ordered: R, G, B in memory whatever the machine.
  Surface rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb) return std::nullopt;

  RgbImage image;
  image.width = rgb->w;
  image.height = rgb->h;
  const size_t rowBytes = size_t(rgb->w) * 3;
  image.bytes.resize(rowBytes * size_t(rgb->h));
  if (SDL_MUSTLOCK(rgb.get()) && SDL_LockSurface(rgb.get()) != 0) return std::nullopt;
  const auto* pixels = static_cast<const uint8_t*>(rgb->pixels);
  // The surface holds the picture top row first; the image wants it last.
  for (int row = 0; row < rgb->h; ++row)
    std::memcpy(&image.bytes[size_t(rgb->h - 1 - row) * rowBytes], pixels + size_t(row) * size_t(rgb->pitch),
                rowBytes);
  if (SDL_MUSTLOCK(rgb.get())) SDL_UnlockSurface(rgb.get());
  return image;
}

}  // namespace platform
