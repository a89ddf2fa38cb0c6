// es2_pixels.cpp - the layer's pixel path: the pixel store and its stack
// (glPixelStorei, glPushClientAttrib), reading the frame back
// (glReadPixels), and a picture drawn at the raster position (glRasterPos2f,
// glPixelZoom, glDrawPixels) as a textured rectangle by a program of its
// own.
// Not here: the texture images GLU builds (es2_layer.cpp), the rectangle's
// shaders (es2_programs.cpp).
// Depends on es2_state.h.
#include "fixedgl/es2_state.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace fixedgl::es2 {

// Runs once per context, before any drawPixels. The filters and wrap modes belong to the texture
// object, so drawPixels only has to bind it and load an image. On return the pixel program is in
// use and pixelTexture is bound.
bool pixelsStarted(std::string& error) {
  if (!makePixelProgram(layer->pixelProgram, error)) {
    error = "The OpenGL ES 2.0 shaders did not build: " + error;
    return false;
  }
  gl.genTextures(1, &layer->pixelTexture);
  gl.bindTexture(GL_TEXTURE_2D, layer->pixelTexture);
  // Nearest filtering without mipmaps makes the texture usable with level 0 alone. Clamping
  // matters too: ES 2.0 takes sizes that are not powers of two only with clamped wrap modes, and
  // pictures come in any size.
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, NEAREST);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, NEAREST);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, CLAMP_TO_EDGE);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, CLAMP_TO_EDGE);
  return true;
}

void pixelStorei(GLenum pname, GLint value) {
  if (pname != GL_PACK_ALIGNMENT && pname != GL_UNPACK_ALIGNMENT) {
    fault("glPixelStorei of " + hex(pname));
    return;
  }
  if (value != 1 && value != 2 && value != 4 && value != 8) return;  // GL refuses it
  GLint& alignment = pname == GL_PACK_ALIGNMENT ? layer->pixels.pack : layer->pixels.unpack;
  // layer->pixels mirrors what ES holds, so an unchanged value needs no call.
  if (alignment == value) return;
  alignment = value;
  gl.pixelStorei(pname, value);
}

void pushClientAttrib(GLbitfield mask) {
  if (mask != GL_CLIENT_PIXEL_STORE_BIT) {
    fault("glPushClientAttrib of other groups than the pixel store");
    return;
  }
  if (layer->clientDepth >= ClientStackDepth) {
    fault("a client attribute stack deeper than 16");
    return;
  }
  // clientDepth is the index of the first free slot. The push copies the store and leaves the
  // current alignments in force.
  layer->clientStack[layer->clientDepth++] = layer->pixels;
}

void popClientAttrib() {
  if (layer->clientDepth == 0) {
    fault("glPopClientAttrib of an empty stack");
    return;
  }
  // Both alignments are sent again without comparing, which brings ES back in step with the
  // restored copy.
  layer->pixels = layer->clientStack[--layer->clientDepth];
  gl.pixelStorei(GL_PACK_ALIGNMENT, layer->pixels.pack);
  gl.pixelStorei(GL_UNPACK_ALIGNMENT, layer->pixels.unpack);
}

void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
  if (type != GL_UNSIGNED_BYTE || (format != GL_RGB && format != Rgba)) {
    fault("glReadPixels other than of RGB or RGBA bytes");
    return;
  }
  if (width <= 0 || height <= 0) return;
  // Vertices still waiting must be drawn first, or the frame read back would lack them.
  changing();
  // ES 2.0 reads RGBA bytes whatever the buffer; rows of 4-byte pixels are
  // aligned to 4 whatever the pack alignment.
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  gl.pixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.readPixels(x, y, width, height, Rgba, GL_UNSIGNED_BYTE, rgba.data());
  gl.pixelStorei(GL_PACK_ALIGNMENT, layer->pixels.pack);
  const size_t channels = format == GL_RGB ? 3 : 4;
  // Rows in the caller's buffer are padded to the pack alignment: 5 RGB pixels take 15 bytes, so
  // the stride is 16 with alignment 4 and 15 with alignment 1. Padding bytes are left unwritten.
  const size_t row = size_t(width) * channels, a = size_t(layer->pixels.pack);
  const size_t stride = (row + a - 1) / a * a;
  uint8_t* out = static_cast<uint8_t*>(pixels);
  for (GLsizei r = 0; r < height; ++r)
    for (GLsizei c = 0; c < width; ++c)
      for (size_t k = 0; k < channels; ++k)
        out[stride * size_t(r) + size_t(c) * channels + k] =
            rgba[(size_t(r) * size_t(width) + size_t(c)) * 4 + k];
}

// The matrices and viewport are applied here, so changing them later does not move the raster
// position. A point outside the clip volume only clears rasterValid, and drawPixels then draws
// nothing.
void rasterPos2f(GLfloat x, GLfloat y) {
  FixedState& s = layer->s;
  const float object[4] = {x, y, 0.0f, 1.0f};
  float eye[4], clip[4];
  transform(layer->modelview.top(), object, eye);
  transform(layer->projection.top(), eye, clip);
  const float w = clip[3];
  // Testing w > 0 also guards the divisions below.
  s.rasterValid = w > 0.0f && std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w;
  if (!s.rasterValid) return;
  // With a viewport of 0, 0, 640, 480, clip coordinates (0.5, 0, 0, 1) give window x 480, y 240
  // and depth 0.5.
  const double nx = double(clip[0]) / w, ny = double(clip[1]) / w, nz = double(clip[2]) / w;
  s.raster[0] = float(s.viewport[0] + (nx + 1.0) * 0.5 * s.viewport[2]);
  s.raster[1] = float(s.viewport[1] + (ny + 1.0) * 0.5 * s.viewport[3]);
  s.raster[2] = float((nz + 1.0) * 0.5);
}

// No changing() is needed, since gathered vertices do not depend on the zoom.
void pixelZoom(GLfloat x, GLfloat y) {
  layer->s.zoomX = x;
  layer->s.zoomY = y;
}

void drawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
  if (format != GL_RGB || type != GL_UNSIGNED_BYTE) {
    fault("glDrawPixels other than of RGB bytes");
    return;
  }
  FixedState& s = layer->s;
  if (width <= 0 || height <= 0 || !s.rasterValid) return;
  // Texturing that is enabled with an incomplete texture counts as off, so it does not stop the
  // picture.
  if ((s.texture2d && layer->complete.count(s.texture)) || s.fog) {
    fault("glDrawPixels with texturing or fog on");
    return;
  }
  changing();
  gl.bindTexture(GL_TEXTURE_2D, layer->pixelTexture);
  gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  // Counts the bytes with row padding: 5 by 2 pixels at alignment 4 add 32, not 30.
  const size_t row = size_t(width) * 3, a = size_t(layer->pixels.unpack);
  layer->sent += int64_t((row + a - 1) / a * a * size_t(height));
  // The rectangle in window pixels, then in normalised device coordinates.
  const double x0 = s.raster[0], y0 = s.raster[1];
  // A negative zoom puts the far corner left of or below the raster position, which mirrors the
  // picture.
  const double x1 = x0 + double(width) * s.zoomX, y1 = y0 + double(height) * s.zoomY;
  // These undo rasterPos2f's viewport mapping, because the pixel program applies no matrix: in a
  // viewport 640 wide from 0, x 480 becomes 0.5 again.
  auto nx = [&s](double x) { return float((x - s.viewport[0]) / s.viewport[2] * 2.0 - 1.0); };
  auto ny = [&s](double y) { return float((y - s.viewport[1]) / s.viewport[3] * 2.0 - 1.0); };
  const float z = float(double(s.raster[2]) * 2.0 - 1.0);
  // The picture's first row has t = 0 and lies at y0, so with a positive zoom rows run upwards.
  const Vertex corners[4] = {{{nx(x0), ny(y0), z}, {0, 0, 1}, {0, 0}, {1, 1, 1, 1}},
                             {{nx(x1), ny(y0), z}, {0, 0, 1}, {1, 0}, {1, 1, 1, 1}},
                             {{nx(x1), ny(y1), z}, {0, 0, 1}, {1, 1}, {1, 1, 1, 1}},
                             {{nx(x0), ny(y1), z}, {0, 0, 1}, {0, 1}, {1, 1, 1, 1}}};
  Vertex triangles[6];
  int i = 0;
  for (int k : {0, 1, 2, 0, 2, 3}) triangles[i++] = corners[k];
  gl.useProgram(layer->pixelProgram.id);
  // The layer's last program is no longer the one in use, so the next draw must not take it as
  // current.
  layer->current = nullptr;
  constexpr uint32_t reads = (1u << PositionAttribute) | (1u << TexCoordAttribute);
  drawBatch(layer->batches, triangles, 6, reads, layer->sent);
  ++layer->draws;
  // Puts back the texture that the state records as bound.
  gl.bindTexture(GL_TEXTURE_2D, s.texture);
}

}  // namespace fixedgl::es2
