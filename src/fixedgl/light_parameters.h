// light_parameters.h - a light's parameters as glGetLightfv gives them, for
// the records that keep lights on the CPU: the layer's (es2_state.h) and
// the hidden frames' (hidden_calls.h), which name the fields alike.
// Not here: setting them (each record's glLightfv, which transforms
// positions and directions to eye coordinates as GL does).
// Depends on fixedgl/gl.h.
#pragma once

#include "fixedgl/gl.h"

#include <cstring>

namespace fixedgl {

// Copies parameter `pname` of `light` into values (4 floats for the colours
// and the position, 3 for the spot direction, 1 for the rest); false, and
// nothing written, for a parameter GL's glGetLightfv does not give.
template <typename Light>
bool copyLightParameter(const Light& light, GLenum pname, GLfloat* values) {
  switch (pname) {
    case GL_AMBIENT: std::memcpy(values, light.ambient, sizeof light.ambient); return true;
    case GL_DIFFUSE: std::memcpy(values, light.diffuse, sizeof light.diffuse); return true;
    case GL_SPECULAR: std::memcpy(values, light.specular, sizeof light.specular); return true;
    case GL_POSITION: std::memcpy(values, light.position, sizeof light.position); return true;
    case GL_SPOT_DIRECTION: std::memcpy(values, light.spotDirection, sizeof light.spotDirection); return true;
    case GL_SPOT_EXPONENT: values[0] = light.spotExponent; return true;
    case GL_SPOT_CUTOFF: values[0] = light.spotCutoff; return true;
    default: return false;
  }
}

}  // namespace fixedgl
