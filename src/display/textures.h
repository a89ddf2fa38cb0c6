// textures.h - the texture table: GL texture names by texture id.
//
// Id i is the bitmap on line i of texture.dat. Every texture reference in
// the program is such an id; binding goes through bindTexture so that an id
// outside the table, or one never filled, binds no texture (0) instead of
// reading outside it. Filled once by the texture library (render_state.cpp).
// Depends on GL.
#pragma once

#include <cstdint>

namespace display {

constexpr int MaxTextures = 100;

// GL texture names by id; 0 where nothing was built.
extern uint32_t TextureTable[MaxTextures];

// The GL texture name for an id, 0 for an id outside 0 .. 99.
uint32_t textureName(int32_t textureId);

// glBindTexture (GL_TEXTURE_2D, textureName (textureId)).
void bindTexture(int32_t textureId);

}  // namespace display
