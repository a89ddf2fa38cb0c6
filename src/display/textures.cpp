// textures.cpp - the texture table and its guarded lookup.
#include "display/textures.h"

#include "fixedgl/gl.h"

namespace display {

uint32_t TextureTable[MaxTextures] = {};

uint32_t textureName(int32_t textureId) {
  if (textureId < 0 || textureId >= MaxTextures) return 0;
  return TextureTable[textureId];
}

void bindTexture(int32_t textureId) { glBindTexture(GL_TEXTURE_2D, textureName(textureId)); }

}  // namespace display
