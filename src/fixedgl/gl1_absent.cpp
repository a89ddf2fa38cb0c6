// gl1_absent.cpp - the fixed-function record in a build that has no OpenGL
// 1.x to forward to (the web build: WebGL 1 is ES 2.0, so the layer draws
// there). Every call ends the process with the reason, so drawing before the
// layer has started can never pass silently as a picture.
// Not here: the layer (es2_layer.cpp).
// Depends on fault.h and call_list.h.
#include "fixedgl/fault.h"
#include "fixedgl/fixed_function.h"

namespace fixedgl {
namespace {

template <class Result>
Result absent() {
  fatal("This build has no OpenGL 1.x; it draws through the OpenGL ES 2.0 layer.");
  return Result();
}

// Every call has the list's signature and looks at none of its arguments.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-parameter"
#define FIXEDGL_CALL(result, name, member, parameters, arguments) \
  result member parameters { return absent<result>(); }
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
#pragma clang diagnostic pop

}  // namespace

bool gl1Built() { return false; }

const Calls fixedFunctionCalls = {
#define FIXEDGL_CALL(result, name, member, parameters, arguments) .member = &member,
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
};

}  // namespace fixedgl
