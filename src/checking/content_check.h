// content_check.h - reads a content folder the way the program does and
// lists everything in it that would stop, interrupt or change the show.
//
// The check goes through the program's own readers: the texture list reading
// and bitmap reader of the texture library (each bitmap's header read once by
// the readers' own parse), the scene loader (observed entry by entry, telling
// how it converted each value, so nothing is parsed a second time) with its
// 3DS reader, and the audio library's stream creation. It opens no window and
// no GL context, shows no box (the readers hand what the program would show
// back as failure records) and never ends the process (a mesh file the 3DS
// reader refuses is reported, and the scene file is read on). Whether a file
// is there is left to the program's own readers, so they find names as the
// program finds them; only what exists and is not a regular file (a device,
// pipe or folder, which might never end) is reported without opening it.
//
// Errors are what the program would refuse, stop at, interrupt the show for
// with a box, or silently leave out or read otherwise than written: among
// these, numbers with trailing text or not finite, bitmaps whose header does
// not fit their pixels, 3DS files whose chunk structure the reader does not
// follow as written (geometry/check_3ds.h walks it), and meshes that lost
// their vertices, faces or mapping coordinates, or a whole object, to a
// damaged chunk id. Warnings are what plays as written at a cost the author
// may not intend: rescaled textures, scenes over the triangle budget, 3DS
// files with several objects or none, a texture list naming one bitmap on
// two lines (a repeated line shifts the ids after it).
// Each concern has a file of its own (check_parts.h lists them).
// Not here: the command line (tools/contentcheck). Used by the tools
// (contentcheck, preview), never by the program.
// Depends on the scene loader, the texture library, the content and timeline
// tables of the driver, the readers' failure records and the platform's audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace checking {

// Largest texture side accepted. GL's own limit differs between machines and
// needs a context; every GPU since the Direct3D 10 generation, and Mesa's
// software renderers, offer at least this, so the verdict is the same on
// every machine the check runs on.
constexpr int TextureSideLimit = 8192;

// Triangles a scene may draw a frame (a camera-facing quad counts as two)
// and still hold 60 frames a second in software on a small machine. Measured
// with bench/triangles_bench.cpp on two shared 2.1 GHz cores with Mesa's
// llvmpipe: a lit, textured scene over most of the view takes 14.7 ms a frame
// at 20,000 triangles and 22.6 ms at 40,000; the 16.7 ms of a 60 Hz frame run
// out near 25,000, and the cards and particle clouds of a segment need the
// rest (docs/authoring.md gives the whole table).
constexpr int64_t TriangleBudget = 20000;

// GL lights every implementation offers (GL_MAX_LIGHTS is at least 8).
constexpr int GlLightLimit = 8;

struct ContentProblem {
  std::string path;        // file it concerns, relative to the content folder, '/' separated
  int32_t line = 0;        // line of that file, from 1; 0 when no line applies
  bool warning = false;    // false: an error
  std::string message;     // one line, no line end
  int32_t textureId = -1;  // texture.dat: the texture id its line gives; -1 when none applies
};

// What was counted in one scene file.
struct SceneTally {
  std::string path;       // e.g. "data/scene3.dat"
  int64_t triangles = 0;  // drawn a frame: faces, plus two per flare vertex and spot glow
  int meshes = 0;
  int lights = 0;  // omni and spot
  int magnets = 0;
};

struct ContentReport {
  std::vector<ContentProblem> problems;  // texture list, scenes, cards, music, budgets, in that order
  int textureLines = -1;                 // lines of texture.dat the program reads; -1 unread
  std::vector<SceneTally> scenes;        // the seven scene files in load order
  int errors() const;
  int warnings() const;
};

// Checks the content folder `folder`. Works in it as the program does
// (relative paths), and gives back the working directory, the audio backend,
// the loader's process-wide entry count and its warning switch as they were.
ContentReport checkContent(const std::string& folder);

// Text as a message may show it: bytes that are not UTF-8, control bytes
// and the characters that show as nothing or as a blank (a byte-order mark,
// zero-width and no-break spaces, a soft hyphen) are written as \xNN or
// \uNNNN, so a name that looks right and is not can be seen. Everything
// else, backslashes included, stays as it is; escaped text is left alone.
std::string escapedText(const std::string& text);

// "PATH:LINE: message", "PATH: message", with "warning: " before the
// message of a warning; a texture.dat line with a texture id reads
// "texture.dat:LINE (texture id ID): message". Escaped (escapedText).
std::string formatProblem(const ContentProblem& problem);

}  // namespace checking
