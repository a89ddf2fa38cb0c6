// fuzz_bitmap - the bitmap decoder on any bytes: it never reads outside them,
// and never makes an image larger than the bytes can fill (24 bytes of RGB
// a byte of 1-bit pixels at the most), which is what keeps a header that
// claims more than its file holds from costing more than the file.
#include "formats/bitmap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<formats::RgbImage> image = formats::decodeBitmap(data, size);
  if (image) {
    const size_t pixels = size_t(image->width) * size_t(image->height);
    if (image->width <= 0 || image->height <= 0 || image->bytes.size() != pixels * 3 ||
        image->bytes.size() > 24 * size)
      std::abort();
  }
  return 0;
}
