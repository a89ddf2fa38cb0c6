// textures.h - the content set's textures: their ids, their files, the
// texture list that names them, and the painters that make them.
//
// Id i is line i of texture.dat (the texture library's rule). The timeline
// names some ids (the sprite, the cards); the scene files name the rest
// (mesh textures and sphere maps). Cards are drawn additively over the whole
// view, so overlays are black where they show nothing. Cards drawn at depth
// -20 show only the middle CardVisibleAt20 of the texture in each direction.
// Not here: the scene files that use the mesh textures (scenes.h).
// Depends on assets/image.h and assets/text.h.
#pragma once

#include "assets/image.h"

#include <string>
#include <vector>

namespace assets {

enum TextureId : int {
  TexSnow = 0,           // wind-ridged snow with sparkle, tiling: the valley floor
  TexDot = 1,            // soft round dot, cold white: particles, snow sparkle, light glows
  TexIceMap = 2,         // sphere map: ice under the night sky (aurora in the reflection)
  TexFade = 3,           // the segment-start fade card
  TexTitle = 4,          // the title card
  TexPanels = 5,         // frosted steel panels with lantern lamps, tiling
  TexLandscapeCard = 6,  // overlay of the landscape segment: aurora and the stronghold's skyline
  TexGold = 7,           // sphere map: lantern gold
  TexBackground = 8,     // background picture behind the vortex segment
  TexFrontCard = 9,      // front card of the vortex segment
  TexIce = 10,           // clear blue ice with cracks, tiling: columns and ice shapes
  TexGlowGrid = 11,      // bright lines on black, for blended meshes
  TexFrameCard = 12,     // overlay of the magnet and rising segments: aurora over the top
  TexClosing = 13,       // the closing card, over the valley's sky
  TexStar = 14,          // four-pointed star sprite, for flare meshes
  TexWellFloor = 15,     // frozen floor with rings of frost runes, for a disc
  TexLantern = 16,       // soft round dot, lantern gold: lantern flares
  TexSkyDisc = 17,       // night sky round its centre (u round, v out), for a backdrop disc
  TexIceWall = 18,       // ice blocks with lit lantern niches, tiling: walls seen from inside
  TexIceGrid = 19,       // glowing grid on a deep blue ice floor, drawn opaque
  TextureCount = 20,
};

// Fraction of a card's texture (centred) that a card at depth -20 shows.
constexpr double CardVisibleAt20 = 0.63;

struct TextureEntry {
  int id;            // line of texture.dat
  const char* file;  // path relative to the content folder, as listed
  int size;          // width and height in pixels (a power of two)
};

// Every texture in id order (entry i has id i).
const std::vector<TextureEntry>& textureList();

// Paints the texture with this id. False, with a reason, when text cannot
// be rendered or the id is unknown.
bool paintTexture(int id, Image& image, std::string& error);

// Paints every texture, saves it under outDir and writes outDir/texture.dat.
// outDir/textures must exist. False, with a reason, at the first failure.
bool writeTextures(const std::string& outDir, std::string& error);

}  // namespace assets
