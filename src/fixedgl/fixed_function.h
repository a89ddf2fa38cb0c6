// fixed_function.h - the two records an implementation hands the dispatch:
// the system's OpenGL 1.x calls, and the ES 2.0 layer's start and calls.
// Not here: the choice between them (calls.h).
// Depends on calls.h.
#pragma once

#include "fixedgl/calls.h"

#include <string>

namespace fixedgl {

extern const Calls fixedFunctionCalls;  // fixed_function.cpp

// The layer (es2_layer.cpp; es2_absent.cpp where a build has none). start
// runs in a fresh ES 2.0 context: false with the reason when it cannot draw.
bool startEs2Layer(Lookup lookup, std::string& error);
extern const Calls es2LayerCalls;

}  // namespace fixedgl
