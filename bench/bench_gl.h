// bench_gl.h - the GL context the drawing benchmarks share: the platform
// doubles' headless one (platform/doubles/headless_gl.h: 800 x 600 like the
// demo's window, SDL's offscreen driver unless the caller chose another),
// made on first use and current from then on.
// Depends on platform/doubles/headless_gl.h.
#pragma once

#include "platform/doubles/headless_gl.h"

#include <string>

namespace benchgl {

constexpr int ViewWidth = platform::HeadlessGlWidth;  // the demo's window
constexpr int ViewHeight = platform::HeadlessGlHeight;

struct BenchGl {
  std::string error;  // empty when the context is current

  BenchGl() { platform::makeHeadlessGlCurrent(error); }
  BenchGl(const BenchGl&) = delete;
  BenchGl& operator=(const BenchGl&) = delete;
};

inline BenchGl& benchGl() {
  static BenchGl gl;
  return gl;
}

}  // namespace benchgl
