// failure.h - what went wrong in a reader, as a value: the failure record
// that the texture library, the mesh readers, the scene loader and the music
// start hand back, and the log they write it to as they meet it.
//
// A failure carries the file and line it concerns, its kind, and what the
// program shows for it (the box's text, caption and flags, or the text the
// LWO reader prints). In the program the log shows each box at the moment
// its failure is met, so the boxes come in the order and at the moment they
// always did; a tool gives the readers a quiet log and takes the records.
// Whether a failure ends the show is said by the record; ending the process
// is left to the caller (the program's wrappers end it, a tool goes on).
// Not here: the window's own boxes (window.h), which stay the window's.
// A library of its own just above the platform, so that every layer with a
// reader that fails (the texture library, the mesh and file readers) uses it
// without linking the layers between. Depends on the platform's boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace display {

enum class FailureKind {
  None,
  TextureListUnreadable,  // texture.dat cannot be opened
  TextureListTooLong,     // texture.dat names more textures than the table holds
  BitmapUnreadable,       // a bitmap of the list cannot be read or made a texture
  SceneFileUnreadable,    // a scene file cannot be opened
  SceneKeywordUnknown,    // an entry's keyword (or SHADING value) is not one the loader knows
  MeshFileUnreadable,     // a 3DS or LWO file cannot be opened
  MeshFileNot3ds,         // a 3DS file does not start with the main chunk
  LwoNotIff,              // an LWO file does not start with "FORM"
  LwoNotLightwave,        // its form is not "LWOB"
  LwoNotTriangles,        // a polygon has other than three corners
  LwoDetailedPolygons,    // a polygon has detail polygons
  AudioStart,             // the audio output cannot be initialised
  MusicUnplayable,        // the music stream does not play (missing, unreadable, undecodable)
  AudioVersion,           // the audio library is not the expected version
};

struct Failure {
  FailureKind kind = FailureKind::None;  // None: nothing went wrong
  std::string file;                      // the file it concerns, as opened ('/' separated); "" when none
  int32_t line = 0;                      // line of that file, from 1; 0 when no line applies
  std::string text;       // the box's text (the LWO reader's: the line it prints, line end included)
  std::string caption;    // the box's caption; "" when the program prints the text instead
  unsigned flags = 0;     // the box's MB_* buttons | icon
  bool endsShow = false;  // the program ends (exit code 1) once it has been shown

  explicit operator bool() const { return kind != FailureKind::None; }
};

// Where a reader puts its failures as it meets them.
struct FailureLog {
  bool show = true;               // true: the program's way, each shown as it is met
  std::vector<Failure> failures;  // everything met, in order
};

// Shows what the program shows for the failure: its box, or for a failure
// without a caption its text on standard output.
void showFailure(const Failure& failure);

// Adds the failure to the log, showing it first when the log shows; returns
// the failure as logged.
const Failure& reportFailure(FailureLog& log, Failure failure);

}  // namespace display
