// render.cpp - one frame of a scene: frame start, camera and roll, each mesh
// with its render state, deformers, rotation and triangles or flares, then
// the lights with their glows, then the frame end.
//
// The per-mesh state is never undone between meshes: blending with the depth
// test off, face culling and texture generation stay as the last mesh left
// them, so every mesh after a blend mesh is drawn blended, and every mesh
// after a culling mesh is culled the same way. The GL lights are set after
// the meshes (meshes are lit by the previous frame's light parameters) and
// are never disabled here. The frame end resets culling, fog, blending,
// texture generation and lighting to off, the depth test to on and the colour
// to white; later drawing in the frame relies on that.
//
// Clearing the colour buffer and swapping are the frame loop's work. Needs a
// current context whose projection and fixed state (texture generation mode,
// blend function, depth function) are set.
// Depends on GL, scene/scene.h, scene/billboard.h, display/textures.h, the
// meshes' own drawing steps (geometry/mesh_state.cpp), the magnets
// (magnets.cpp) and Camera::apply (scene.cpp).
#include "scene/scene.h"

#include "display/hidden_frames.h"
#include "display/textures.h"
#include "geometry/vector.h"
#include "scene/billboard.h"

#include "fixedgl/gl.h"

#include <cmath>

namespace scene {
namespace {

using geometry::f32;

// The roll advances once per frame, not with the clock: one full swing takes
// 200 pi frames.
constexpr double RollRate = 0.01;  // radians of the swing per frame

// Draws one visible mesh; the caller has pushed the matrix.
void drawMesh(Scene& scene, Mesh& mesh) {
  mesh.applyState();
  if (mesh.magnetic)
    for (geometry::Vertex& vertex : mesh.vertices) scene.applyMagnets(vertex.position);
  mesh.applyRotation();

  if (mesh.mappingMode == geometry::FlarePoints) {
    // The mesh position is not added: flares sit at the vertex positions.
    for (const geometry::Vertex& vertex : mesh.vertices) drawFlarePoint(vertex.position, 1.0f);
    return;
  }
  if (display::framesHidden) return;  // a seek's frame: triangles change nothing it keeps
  glBegin(GL_TRIANGLES);
  for (const geometry::Face& face : mesh.faces) {
    if (!mesh.faceInRange(face)) continue;  // a bad index draws nothing, reads nothing
    for (int32_t index : {face.a, face.b, face.c}) {
      const geometry::Vertex& vertex = mesh.vertices[std::size_t(index)];
      emitLitVertex(mesh.position + vertex.position, vertex.normal, vertex);
    }
  }
  glEnd();
}

// The shared light set-up of both kinds: colours and position to GL light L.
void setLight(GLenum light, const float ambient[4], const float diffuse[4], const Vector& p) {
  const float position[4] = {p.x, p.y, p.z, p.w};
  glLightfv(light, GL_AMBIENT, ambient);
  glLightfv(light, GL_DIFFUSE, diffuse);
  glLightfv(light, GL_POSITION, position);
}

// The state around a light's glow quad: its texture bound, blending on,
// lighting off.
void beginGlowState(int32_t textureId) {
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  display::bindTexture(textureId);
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
}

void endGlowState() {
  glDisable(GL_BLEND);
  glEnable(GL_LIGHTING);
}

}  // namespace

void Scene::render() {
  beginFrame();
  camera.apply();
  if (rollEnabled) {
    const float angle = f32(std::sin(double(frameCounter) * RollRate) * rollAmplitude);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
  }
  for (Mesh& mesh : meshes) {
    glPushMatrix();
    if (mesh.visible) drawMesh(*this, mesh);
    glPopMatrix();
  }
  for (const OmniLight& light : omniLights) light.render();
  for (SpotLight& light : spotLights) light.render();
  endFrame();
}

void Scene::beginFrame() {
  ++frameCounter;
  if (clearDepth) glClear(GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (lightingEnabled)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  if (fogEnabled) glEnable(GL_FOG);  // endFrame always turns it off
}

void Scene::endFrame() {
  if (magnetCount > 0) restoreRestPositions();
  glDisable(GL_CULL_FACE);
  glDisable(GL_FOG);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 1.0f);
}

void Scene::restoreRestPositions() {
  // Positions only: length, w and the (vortex-turned) normals stay.
  for (Mesh& mesh : meshes) {
    if (!mesh.magnetic) continue;
    for (geometry::Vertex& vertex : mesh.vertices) {
      vertex.position.x = vertex.restPosition.x;
      vertex.position.y = vertex.restPosition.y;
      vertex.position.z = vertex.restPosition.z;
    }
  }
}

void OmniLight::render() const {
  const GLenum light = GLenum(GL_LIGHT0 + glLight);
  setLight(light, ambient, diffuse, position);
  glEnable(light);
  // An omni light shows no glow: the state around the quad is set up and
  // taken down with nothing drawn in between. Scenes that want a visible
  // glow use a spot light.
  beginGlowState(textureId);
  endGlowState();
}

void SpotLight::render() {
  const GLenum light = GLenum(GL_LIGHT0 + glLight);
  direction.normalize();
  setLight(light, ambient, diffuse, position);
  const float axis[3] = {direction.x, direction.y, direction.z};
  glLightf(light, GL_SPOT_CUTOFF, cutoff);
  glLightf(light, GL_SPOT_EXPONENT, exponent);
  glLightfv(light, GL_SPOT_DIRECTION, axis);
  glEnable(light);
  beginGlowState(textureId);
  drawGlow();
  endGlowState();
}

}  // namespace scene
