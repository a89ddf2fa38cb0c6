// outside_subset.cpp - drawing code that calls GL outside the subset: it must
// not compile (the suite checks the compiler's words), while the same code
// within the subset does (-DWITHIN_THE_SUBSET).
#include "fixedgl/gl.h"

void drawWithALineWidth() {
  glBegin(GL_TRIANGLES);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glEnd();
#ifndef WITHIN_THE_SUBSET
  glLineWidth(2.0f);
#endif
}
