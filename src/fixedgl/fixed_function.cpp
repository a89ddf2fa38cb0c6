// fixed_function.cpp - the record of the system's own OpenGL 1.x and GLU
// calls: each field a one-line forward to the entry point of the same name.
// Not here: the ES 2.0 layer (es2_layer.cpp), the choice (calls.cpp).
// Depends on <GL/gl.h>, <GL/glu.h> and call_list.h.
#include "fixedgl/fixed_function.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace fixedgl {
namespace {

#define FIXEDGL_CALL(result, name, member, parameters, arguments) \
  result member parameters { return ::name arguments; }
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL

}  // namespace

bool gl1Built() { return true; }

const Calls fixedFunctionCalls = {
#define FIXEDGL_CALL(result, name, member, parameters, arguments) .member = &member,
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
};

}  // namespace fixedgl
