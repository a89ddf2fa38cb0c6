// template_headless_gl.cpp - the template port's headless GL context of the
// tests and benchmarks (port.h: systemOpenHeadlessGl, systemBindHeadlessGl,
// systemReleaseHeadlessGl), in the doubles library, never the program.
// A port makes a hidden 800 x 600 double-buffered window with a GL 1.x
// compatibility context (16-bit depth, 8-bit RGB, no alpha or stencil; see
// doubles/headless_gl.h), binds and releases it, and gives the reason in
// words when it cannot. The template has none, and says so.
// Depends on nothing.
#include "platform/port.h"

namespace platform {

bool systemOpenHeadlessGl(std::string& error) {
  error = "the template port has no GL context";
  return false;
}

bool systemBindHeadlessGl(std::string& error) {
  error = "the template port has no GL context";
  return false;
}

void systemReleaseHeadlessGl() {}

}  // namespace platform
