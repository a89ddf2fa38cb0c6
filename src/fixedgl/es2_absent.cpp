// es2_absent.cpp - the ES 2.0 layer's place in a build that has none (the
// Windows build: WGL makes OpenGL 1.x contexts only). Choosing it fails
// at start-up with this reason; its record is the fixed-function one.
#include "fixedgl/fixed_function.h"

namespace fixedgl {

bool es2Built() { return false; }

bool startEs2Layer(Lookup, std::string& error) {
  error = "This build draws with OpenGL 1.x only; it has no OpenGL ES 2.0 layer.";
  return false;
}

LayerCounts layerCounts() { return {}; }

const Calls es2LayerCalls = fixedFunctionCalls;

}  // namespace fixedgl
