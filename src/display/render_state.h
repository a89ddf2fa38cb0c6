// render_state.h - the fixed GL state and the texture library.
//
// initRenderState runs once, right after the window opened: it builds every
// texture named by texture.dat (ids in TextureTable, textures.h) and sets
// the state the rest of the program assumes: smooth shading, sphere-map
// texture generation, depth test less-or-equal, additive blending
// (source alpha, one), linear black fog starting at -10. Fog itself is
// switched on by scenes and its end set by the timeline.
// Not here: overlay cards (overlay_card.h).
// Depends on the platform layer (boxes, text files, the bitmap reader), failure.h, GL and GLU.
#pragma once

#include "failure/failure.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <optional>
#include <string>

namespace display {

// Information boxes of the loader stay hidden while this is on; error
// boxes are always shown.
extern bool suppressTextureMessages;

extern const float fogColour[4];  // RGBA (0, 0, 0, 1)

constexpr char TextureListPath[] = "texture.dat";  // relative to the current directory
constexpr int TextureLineChars = 98;               // characters one read takes at most

// Builds the texture library, then sets the fixed state. False when the
// library failed (no state is set then): the failure, the log's last, has
// gone to the log (shown when the log shows).
bool initRenderState(FailureLog& log);

// One mipmapped texture per line of texture.dat; false at the first file
// that cannot be read (textures already built stay), its failure reported to
// the log. The failure's line is the line of texture.dat naming the bitmap
// (0 for the list as a whole).
bool loadTextureList(FailureLog& log);

// One read of the texture list as the library makes it: at most
// TextureLineChars characters, stopping after a newline. True when the read
// gave a line (it ended with a newline, or filled the buffer); false at the
// end of the file, also when that cut short an unfinished last line. The
// bitmap path of a line is the line without its last character.
bool readTextureListLine(platform::TextFile& file, char (&buffer)[TextureLineChars + 1]);

// The texture list's path as the library opens it: TextureListPath found
// the way Windows finds names (mapPath), so TEXTURE.DAT is the list too.
std::string textureListFile();

// The library built anew, for a tool that reloads the content: the new
// textures are built aside (with the same boxes), and only when every one
// of them could be built do they replace the old ones, which are deleted.
// Otherwise whatever was made is deleted and TextureTable stays as it was.
// GL state other than the texture binding is not touched.
bool reloadTextureList(FailureLog& log);

// The bitmap at path, or nothing for a null path, a file that cannot be
// opened for reading, or one the bitmap reader refuses.
std::optional<platform::RgbImage> loadBitmap(const char* path);

}  // namespace display
