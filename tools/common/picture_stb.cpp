// picture_stb.cpp - the PNG writer and reader on Windows, through the stb
// headers (stb_image_write, stb_image): the cross compilers have no libpng.
//
// stb writes RGB and RGBA only, so a palette picture is written as the RGB
// it shows; what a viewer sees is the same. This file is the one place the
// stb implementations are compiled. Paths are UTF-8, opened through the
// platform.
// Depends on Debian's libstb-dev headers and the platform's file calls.
#include "common/picture.h"

#include "platform/platform.h"
#include "platform/text_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace common {

namespace {

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The pixels as stb takes them (3 or 4 bytes a pixel); empty when they
// describe nothing that can be written.
std::vector<uint8_t> stbPixels(const PngPixels& pixels, int& channels) {
  std::vector<uint8_t> out;
  if (pixels.width <= 0 || pixels.height <= 0 || !pixels.pixels) return out;
  const size_t count = size_t(pixels.width) * size_t(pixels.height);
  switch (pixels.layout) {
    case PngLayout::Rgb:
      channels = 3;
      out.assign(pixels.pixels, pixels.pixels + count * 3);
      break;
    case PngLayout::Rgba:
      channels = 4;
      out.assign(pixels.pixels, pixels.pixels + count * 4);
      break;
    case PngLayout::Palette:
      if (!pixels.palette || pixels.paletteSize < 1 || pixels.paletteSize > MaxPngPaletteSize) return out;
      channels = 3;
      out.resize(count * 3);
      for (size_t i = 0; i < count; ++i) {
        const int index = pixels.pixels[i] < pixels.paletteSize ? pixels.pixels[i] : 0;
        for (int c = 0; c < 3; ++c) out[i * 3 + size_t(c)] = pixels.palette[index * 3 + c];
      }
      break;
  }
  return out;
}

struct Sink {
  std::FILE* file;
  bool failed;
};

void writeToFile(void* context, void* data, int size) {
  auto* sink = static_cast<Sink*>(context);
  if (!sink->failed && std::fwrite(data, 1, size_t(size), sink->file) != size_t(size)) sink->failed = true;
}

bool encode(std::FILE* file, const PngPixels& pixels) {
  int channels = 0;
  const std::vector<uint8_t> data = stbPixels(pixels, channels);
  if (data.empty()) return false;
  Sink sink{file, false};
  const int written = stbi_write_png_to_func(writeToFile, &sink, pixels.width, pixels.height, channels,
                                             data.data(), pixels.width * channels);
  return written != 0 && !sink.failed && std::fflush(file) == 0;
}

}  // namespace

bool writePng(const std::string& path, const PngPixels& pixels, std::string& error) {
  int channels = 0;
  if (stbPixels(pixels, channels).empty()) {
    error = "no picture to write to " + path;
    return false;
  }
  std::unique_ptr<std::FILE, Closer> file(platform::openForWriting(path.c_str()));
  if (!file) {
    error = "cannot write " + path + ": cannot open the file";
    return false;
  }
  const bool written = encode(file.get(), pixels);
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed) {
    std::error_code ignored;
    std::filesystem::remove(platform::pathFromUtf8(path), ignored);
    error = "cannot write " + path + ": the file could not be written whole";
    return false;
  }
  return true;
}

bool writePng(std::FILE* file, const PngPixels& pixels, std::string& error) {
  int channels = 0;
  if (!file || stbPixels(pixels, channels).empty()) {
    error = "no picture to write";
    return false;
  }
  if (!encode(file, pixels)) {
    error = "the file could not be written whole";
    return false;
  }
  return true;
}

bool readPng(const std::string& path, Picture& picture, std::string& error) {
  std::unique_ptr<std::FILE, Closer> file(platform::openContentFile(path.c_str()).release());
  if (!file) {
    error = "cannot read " + path + ": cannot open the file";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  int width = 0, height = 0, channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
  if (!rgba) {
    error = "cannot read " + path + ": " + stbi_failure_reason();
    return false;
  }
  // Alpha dropped over black, as the libpng reader composes it.
  Picture read;
  read.width = width;
  read.height = height;
  read.rgb.resize(size_t(width) * size_t(height) * 3);
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
    for (int c = 0; c < 3; ++c)
      read.rgb[i * 3 + size_t(c)] = uint8_t((rgba[i * 4 + size_t(c)] * rgba[i * 4 + 3] + 127) / 255);
  stbi_image_free(rgba);
  picture = std::move(read);
  return true;
}

}  // namespace common
