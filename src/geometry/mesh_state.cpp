// mesh_state.cpp - the GL steps of drawing one mesh, members of Mesh: its
// render state (with the vortex step) and its rotation.
//
// Called by the scene render for each visible mesh, in that order. Nothing set
// here is undone after the mesh: blending with the depth test off, face
// culling and texture generation stay until another mesh changes them or the
// scene's frame end resets them. Needs a current GL context.
// Depends on GL, geometry/mesh.h and display/textures.h (the texture binding).
#include "geometry/mesh.h"

#include "display/textures.h"

#include "fixedgl/gl.h"

namespace geometry {

void Mesh::applyState() {
  if (vortex) shiftVortexHistory();
  if (mappingMode == TextureMapping || mappingMode == FlarePoints) {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
  }
  if (mappingMode == EnvironmentMapping) {
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
  }
  if (blend) {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
  }
  if (cullFace) {
    glCullFace(cullBack ? GL_BACK : GL_FRONT);
    glEnable(GL_CULL_FACE);
  }
  if (vortex) twistVertices();
  display::bindTexture(textureId);  // every mode, flares included
}

void Mesh::applyRotation() const {
  glRotatef(rotation.x, 1.0f, 0.0f, 0.0f);
  glRotatef(rotation.y, 0.0f, 1.0f, 0.0f);
  glRotatef(rotation.z, 0.0f, 0.0f, 1.0f);
}

}  // namespace geometry
