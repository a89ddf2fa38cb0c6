// calls.h - the dispatch record behind gl.h and the start-up choice of what
// fills it: the system's OpenGL 1.x entry points, or the layer that draws
// the same subset with OpenGL ES 2.0 shaders.
//
// One record of plain function pointers, filled when a context of the chosen
// kind has been made current: the drawing code pays one indirect call per GL
// call whichever kind runs, and nothing asks which kind at each call.
// Not here: the calls' declarations for drawing code (gl.h), the layer's
// workings (es2_layer.cpp).
// Depends on types.h and call_list.h.
#pragma once

#include "fixedgl/types.h"

#include <cstdint>
#include <string>

namespace fixedgl {

struct Calls {
#define FIXEDGL_CALL(result, name, member, parameters, arguments) result(*member) parameters;
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
};

// The record the drawing code calls through; the fixed-function one until
// a context is started.
extern Calls active;

enum class Api {
  Gl1,  // OpenGL 1.x fixed function: the system's own calls
  Es2,  // OpenGL ES 2.0 (WebGL 1): the layer's shaders
};

// "gl1" or "es2" to an Api; false for anything else (and for null).
bool parseApi(const char* name, Api& api);
const char* apiName(Api api);  // "gl1", "es2"

// The kind of context the platform makes from now on (default Gl1). Chosen
// before the window opens: the program from TALV_GL, the tools from --gl.
void choose(Api api);
Api chosen();

// True when this build has the ES 2.0 layer (not the Windows build).
bool es2Built();
// True when this build has OpenGL 1.x to forward to (not the web build,
// whose WebGL 1 is ES 2.0).
bool gl1Built();
// The kind a program draws with unless told otherwise: GL 1.x where the
// build has it, else the layer.
Api defaultApi();

// The address of a GL call in the current context, null when it lacks it.
using Lookup = void* (*)(const char* name);

// A fresh context of kind api is current: fills the record with that kind's
// calls. For Es2 the layer starts over in the new context (its state at GL's
// initial values, its shaders compiled, its buffers made); false with the
// reason when a call is missing or a shader does not compile or link. The
// record is then left as it was.
bool startContext(Api api, Lookup lookup, std::string& error);

// A context of kind api that was started before is current again: the
// record switches back to its calls, the layer's state as it was left.
void resumeContext(Api api);

// The kind whose calls fill the record now.
Api running();

// What the layer was asked that it does not do (a value outside the
// subset, e.g. a glGetIntegerv of state the program never reads): each
// distinct request is written to standard error once and counted here, so a
// test can insist on none. Always 0 on the fixed-function kind.
int layerFaults();
void clearLayerFaults();

// What the layer has done in its current context, for tests and the
// bench: the programs it has built (one per state variant used, two of
// them at start), the draw calls it has made, the bytes it has handed to
// ES 2.0 (vertices, uniforms, constant attributes, images) and the vertex
// buffers it keeps from frame to frame.
struct LayerCounts {
  int programs = 0;
  long draws = 0;
  int64_t bytesSent = 0;
  int storedBuffers = 0;
};
LayerCounts layerCounts();

// Called when the layer cannot go on mid-run (a shader variant first needed
// after start-up fails to compile): the program installs one that shows a
// box and ends. Without one, the message goes to standard error and the
// process ends.
using FatalHandler = void (*)(const char* message);
void setFatalHandler(FatalHandler handler);

}  // namespace fixedgl
