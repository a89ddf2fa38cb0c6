// es2_programs.h - the layer's shader programs: one per variant of the
// fixed-function state that changes what a vertex or fragment computes
// (lighting and each light's kind, texturing, sphere-map generation per
// coordinate, fog), written in GLSL ES 1.00 when first needed and kept.
// Values that only change numbers (matrices, colours, positions, fog range)
// are uniforms: changing them never makes a program.
// Not here: when uniforms are sent (es2_layer.cpp).
// Depends on es2_api.h.
#pragma once

#include "fixedgl/es2_api.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixedgl::es2 {

constexpr int MaxLights = 8;  // GL_MAX_LIGHTS of GL 1.x

// Each light's part of a variant.
enum LightBits : uint32_t {
  LightOn = 1,          // enabled
  LightPositional = 2,  // w != 0: the direction is taken per vertex
  LightSpot = 4,        // cut-off below 180 degrees
};

// What a program computes; a plain key.
struct Variant {
  bool lighting = false;
  bool texture = false;             // texturing on and the bound texture complete
  bool genS = false, genT = false;  // sphere map for s, t (with texture only)
  bool fog = false;                 // linear fog
  uint32_t lights[MaxLights] = {};  // LightBits, with lighting only
  uint32_t key() const;
};

// The attribute locations every program binds.
enum Attribute : GLuint {
  PositionAttribute = 0,
  NormalAttribute = 1,
  TexCoordAttribute = 2,
  ColourAttribute = 3
};

struct LightUniforms {
  GLint ambient = -1, diffuse = -1, position = -1, spotDirection = -1, spotCos = -1, spotExponent = -1;
};

struct Program {
  uint32_t key = 0;
  GLuint id = 0;
  GLint mvp = -1, modelview = -1, normalMatrix = -1, sceneColour = -1;
  LightUniforms lights[MaxLights];
  GLint fog = -1, fogColour = -1, sampler = -1;
  // The state generations last sent (0: never).
  uint64_t matricesSent = 0, lightsSent = 0, fogSent = 0;
  // The matrices it holds (sent only when they differ).
  float sentMvp[16] = {}, sentModelview[16] = {}, sentNormal[9] = {};
};

// The attributes a variant's vertex stage reads (bits 1 << Attribute): the
// position always, the normal for lighting or a sphere map, the texture
// coordinate for a texture not generated in both coordinates, the colour
// without lighting.
uint32_t attributesRead(const Variant& variant);

// The GLSL of a variant.
std::string vertexSource(const Variant& variant);
std::string fragmentSource(const Variant& variant);

// Compiles and links a program from two sources with the attribute
// locations bound; 0 with the compiler's or linker's words in error.
GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string& error);

// A program made for variant (uniform locations looked up); false with the
// reason when it does not compile or link.
bool makeProgram(const Variant& variant, Program& program, std::string& error);

// The program drawing glDrawPixels' rectangle: a texture, positions in
// normalised device coordinates.
struct PixelProgram {
  GLuint id = 0;
  GLint sampler = -1;
};
bool makePixelProgram(PixelProgram& program, std::string& error);

}  // namespace fixedgl::es2
