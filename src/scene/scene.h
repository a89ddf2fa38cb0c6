// scene.h - a scene: its meshes, magnets, omni and spot lights, camera,
// render switches and frame counter, with every operation that works on it.
//
// A Scene is a plain value: its lists hold their records themselves, so a
// copy (the compiler's) shares nothing with its original and carries every
// field. Nothing is ever removed. The lists grow by one element per append
// and keep file order; each count field always equals the size of its list. The operations are defined with
// their concerns: scene.cpp (records, adders, camera), magnets.cpp (the magnets), loader.cpp (scene files),
// mesh_files.cpp (the mesh readers and the dump, which live in geometry/ and work on the mesh list),
// render.cpp (the frame), billboard.cpp (camera-facing quads). The vortex is the meshes' own
// (geometry/mesh_vortex.cpp).
// Depends on geometry/mesh.h and failure/failure.h.
#pragma once

#include "failure/failure.h"
#include "geometry/mesh.h"
#include "geometry/vector.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace scene {

using geometry::Mesh;
using geometry::Vector;

struct Camera {
  Vector position;  // eye point (x, y, z used)
  Vector target;    // point looked at (x, y, z used); the up direction is always (0, 1, 0)

  // Multiplies the look-at transform onto the current GL matrix (gluLookAt).
  void apply() const;
};

struct SpotLight {
  Vector position;          // x, y, z; w: GL position w (0 = directional) and glow half-size
  Vector direction;         // spot axis, normalised in place each time the light is drawn
  float cutoff = 50.0f;     // GL spot cutoff, degrees
  float exponent = 100.0f;  // GL spot exponent
  float ambient[4] = {0.5f, 0.5f, 0.5f, 0.5f};  // RGBA
  float diffuse[4] = {0.5f, 0.5f, 0.5f, 0.5f};  // RGBA
  int32_t textureId = 1;                        // texture of the glow quad
  int32_t glLight = 0;                          // GL_LIGHT0 + glLight

  void render();                      // sets the GL light and draws the glow
  void drawGlow() const;              // camera-facing quad, half-size position.w, current colour
  void drawGlowNoDepthWrite() const;  // the same with depth writes turned off (left off)
};

struct OmniLight {
  Vector position;  // x, y, z, w: the GL light position (w = 0 makes a directional light)
  float ambient[4] = {0.5f, 0.5f, 0.5f, 0.5f};  // RGBA
  float diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};  // RGBA, alpha 1 unlike the spot light
  int32_t textureId = 1;                        // bound when the light is drawn; no quad is drawn with it
  int32_t glLight = 0;                          // GL_LIGHT0 + glLight

  void render() const;
};

// Highest vortex ring a vertex can be given (geometry/mesh.h).
using geometry::VortexRingLimit;

// An attractor: x, y, z its position in mesh vertex space, w its strength
// (positive pushes vertices away, negative pulls them in); length stays 0.
using Magnet = Vector;

struct Scene {
  geometry::MeshList meshes;          // file order
  std::vector<Magnet> magnets;        // file order
  std::vector<OmniLight> omniLights;  // file order
  std::vector<SpotLight> spotLights;  // file order
  Camera camera;
  int32_t frameCounter = 0;      // frames begun; drives the roll
  int32_t rollAmplitude = 0;     // degrees; meaningful only while rollEnabled
  int32_t meshCount = 0;         // == meshes.size()
  int32_t magnetCount = 0;       // == magnets.size()
  int32_t lightCounter = 0;      // GL light index the next light of either kind gets
  int32_t spotLightCount = 0;    // == spotLights.size()
  int32_t omniLightCount = 0;    // == omniLights.size()
  bool fogEnabled = false;       // "FOG"
  bool lightingEnabled = false;  // "LIGHTS"
  bool rollEnabled = false;      // set by the demo driver after loading
  bool clearDepth = true;        // depth buffer cleared at the start of each frame

  // Records (scene.cpp).
  void addSpotLight(float x, float y, float z, float w);
  void addOmniLight(float x, float y, float z, float w);
  void addMagnet(float x, float y, float z, float strength);

  // Files: scene description (loader.cpp), mesh readers and dump (mesh_files.cpp).
  // Everything the readers meet goes to the log (shown as met when the log
  // shows), and a failure that ends the show (a mesh file the readers
  // refuse) is given back: the load stops there, the mesh count following
  // the list. Kind None when nothing ends the show. Ending the process is
  // the caller's.
  display::Failure load(const char* path, display::FailureLog& log);
  display::Failure import3ds(const char* path, float scale, display::FailureLog& log);
  display::Failure importLwo(const char* path, display::FailureLog& log);
  void dumpMeshes(const char* path) const;
  void dumpMeshes(std::FILE* out) const;  // the same text to an open stream

  // Deformers (magnets.cpp).
  void applyMagnets(Vector& position) const;
  void restoreRestPositions();

  // One frame (render.cpp).
  void render();
  void beginFrame();
  void endFrame();
};

}  // namespace scene
