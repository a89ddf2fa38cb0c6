// content.h - the whole generated content set except the music: folders,
// textures with texture.dat, scene files with their meshes.
//
// Layout under the output folder (the folder the demo runs in):
//   texture.dat, textures/*.bmp, data/scene*.dat, data/*.3ds
// The music (data/matrix2.voc) is the generator's main program's concern.
// Everything written is the same, byte for byte, on every run.
// Depends on assets/textures.h and assets/scenes.h.
#pragma once

#include <string>

namespace assets {

// Creates outDir, outDir/textures and outDir/data as needed and writes
// every texture, scene and mesh. False, with a reason, at the first failure.
bool writeAssets(const std::string& outDir, std::string& error);

}  // namespace assets
