// overlay_card.h - the full-view textured card of title cards and fades.
//
// A 26.6 x 20 quad (the window's 4:3 shape) at eye-space z = depth + 10,
// drawn with blending on and depth test and lighting off; with the 65-degree
// projection it covers the whole view at depths -20 and -25. Afterwards the
// modelview matrix is the identity, blending is off and lighting and depth
// testing are on, whatever they were before. Texture generation is not
// touched: cards are drawn only while it is off.
// Depends on the texture table and GL.
#pragma once

#include <cstdint>

namespace display {

// Draws one card with the current colour (modulated by the texture).
void drawOverlayCard(int32_t textureId, float depth);

}  // namespace display
