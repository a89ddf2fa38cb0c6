// render_fixture.h - what the frame render tests share: the program's
// projection and fixed state in the shared test context, small meshes built
// in code, a small test texture, and pixel and matrix probes.
#pragma once

#include "scene/scene.h"
#include "support/gl_context.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace rendertest {

using geometry::Mesh;
using geometry::Vector;
using geometry::Vertex;
using testsupport::GlHeight;
using testsupport::GlWidth;

inline Vector vec(float x, float y, float z, float w = 0.0f) {
  Vector v;
  v.set(x, y, z, w);
  return v;
}

// A mesh of the given corners (rest = current position, normal +z) and faces.
inline Mesh makeMesh(const std::vector<Vector>& corners, const std::vector<std::array<int32_t, 3>>& faces) {
  Mesh mesh;
  for (const Vector& p : corners) {
    Vertex v;
    v.position = v.restPosition = p;
    v.normal = vec(0, 0, 1);
    mesh.vertices.push_back(v);
  }
  for (const auto& f : faces) {
    geometry::Face face;
    face.a = f[0], face.b = f[1], face.c = f[2];
    mesh.faces.push_back(face);
  }
  mesh.vertexCount = int32_t(mesh.vertices.size());
  mesh.faceCount = int32_t(mesh.faces.size());
  return mesh;
}

// A square in the plane z, centre (x, y), half-size h, counter-clockwise seen from +z.
inline Mesh makeSquare(float x, float y, float z, float h) {
  return makeMesh({vec(x - h, y - h, z), vec(x + h, y - h, z), vec(x + h, y + h, z), vec(x - h, y + h, z)},
                  {{0, 1, 2}, {0, 2, 3}});
}

// Appends the mesh to the scene; the scene's own copy.
inline Mesh& addMesh(scene::Scene& scene, Mesh mesh) {
  scene.meshes.push_back(std::move(mesh));
  scene.meshCount = int32_t(scene.meshes.size());
  return scene.meshes.back();
}

struct Box {
  int x0 = GlWidth, y0 = GlHeight, x1 = -1, y1 = -1;  // inclusive pixel bounds
  long lit = 0;                                       // pixels not black
};

inline Box litBox() {
  const std::vector<uint8_t> rgba = testsupport::readFrame();
  Box box;
  for (int y = 0; y < GlHeight; ++y)
    for (int x = 0; x < GlWidth; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * GlWidth + x) * 4];
      if (p[0] + p[1] + p[2] == 0) continue;
      ++box.lit;
      box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
      box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
    }
  return box;
}

// A 2 x 2 texture, nearest filtering: (s, t) = (0, 0) red, (1, 0) green,
// (0, 1) blue, (1, 1) yellow.
inline GLuint makeQuadrantTexture() {
  const uint8_t texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return name;
}

inline std::array<uint8_t, 3> rgbAt(int x, int y) {
  const auto p = testsupport::readPixel(x, y);
  return {p[0], p[1], p[2]};
}

// The program's projection and fixed state (sphere-map generation mode,
// additive blend, less-or-equal depth test), a camera at (0, 0, 10) looking
// at the origin, and a black frame. Lights the tests enable are switched off
// again afterwards, since the context is shared.
class RenderTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    glMatrixMode(GL_PROJECTION);
    gluPerspective(65.0, 800.0 / 600.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    scene.camera.position = vec(0, 0, 10);
    scene.camera.target = vec(0, 0, 0);
  }
  void TearDown() override {
    for (int i = 0; i < 8; ++i) glDisable(GLenum(GL_LIGHT0 + i));
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthFunc(GL_LESS);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  // Window x, y of a world point seen by the test camera.
  static std::array<double, 2> project(double x, double y, double z) {
    double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    double projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double wx, wy, wz;
    gluProject(x, y, z, view, projection, viewport, &wx, &wy, &wz);
    return {wx, wy};
  }

  // Renders one frame on a cleared colour buffer and waits for it.
  static void renderFrame(scene::Scene& s) {
    glClear(GL_COLOR_BUFFER_BIT);
    s.render();
    glFinish();
  }
  void renderFrame() { renderFrame(scene); }

  scene::Scene scene;
};

}  // namespace rendertest
