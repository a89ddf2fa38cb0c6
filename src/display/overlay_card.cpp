// overlay_card.cpp - drawOverlayCard.
#include "display/overlay_card.h"

#include "display/textures.h"

#include "fixedgl/gl.h"

namespace display {
namespace {

constexpr float CardHalfWidth = 13.3f;
constexpr float CardHalfHeight = 10.0f;
constexpr float CardZ = 10.0f;  // in front of the translation by depth

}  // namespace

void drawOverlayCard(int32_t textureId, float depth) {
  glLoadIdentity();  // the matrix mode is always the modelview one here
  glPushMatrix();
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glLoadIdentity();
  bindTexture(textureId);
  glTranslatef(0.0f, 0.0f, depth);
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(-CardHalfWidth, -CardHalfHeight, CardZ);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(CardHalfWidth, -CardHalfHeight, CardZ);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(CardHalfWidth, CardHalfHeight, CardZ);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(-CardHalfWidth, CardHalfHeight, CardZ);
  glEnd();
  glPopMatrix();
  glDisable(GL_BLEND);
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace display
