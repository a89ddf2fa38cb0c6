// check_parts.h - what the parts of the content check share: the files'
// state, the quiet failure log, the scene watch that the scene and mesh
// parts fill, and each part's entry, which content_check.cpp calls in the
// program's order.
//
// Each part reports into the ContentReport it is given, in the order of its
// file's lines. Not here: the order of the parts and what the check gives
// back afterwards (content_check.cpp).
// Depends on checking/content_check.h, failure/failure.h and scene/loader.h.
#pragma once

#include "checking/content_check.h"
#include "failure/failure.h"
#include "scene/loader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scene {
struct Scene;
}

namespace checking {

// ---- Files (file_state.cpp, the check's only system calls) ----------------

enum class FileState { Regular, Missing, NotRegular, Unreadable, Unreachable };

// What is at path: a readable regular file, nothing, something else (a
// device, pipe or folder, never to be opened: it might never end), or a
// regular file that cannot be read.
FileState fileState(const std::string& path);
// The size of a regular file at path in bytes; 0 for anything else.
int64_t fileBytes(const std::string& path);
// "missing", "not a regular file", "not readable", "readable", and for
// what lies behind a folder that cannot be entered or a looping link
// "cannot be read (...)".
const char* fileStateText(FileState state);
// The state after a name: " is missing", " cannot be read (...)".
std::string fileStateWords(FileState state);

// ---- Ranges of the authoring guide ----------------------------------------

// Units from the origin beyond which nothing of a scene is ever seen: the
// show's cameras stay within 25 units of the origin and GL draws nothing
// beyond 100 units from the camera. A place beyond this is damage (a
// flipped exponent, a scale meant for another model), not a design.
constexpr double SceneReach = 1000.0;
// SCALEVALUE magnitudes a model can be meant with.
constexpr double SmallestScale = 0.001;
constexpr double LargestScale = 1000.0;
// A spot light's glow half-size: 0 (no glow) up to a square that covers the
// whole view from any place in the scene a camera looks at.
constexpr double LargestGlow = 50.0;
// The share of a mesh's faces with no area (corners on one line) from which
// it is reported: they draw nothing, and that many are no modelling choice.
constexpr double FlatFaceShare = 0.5;

// ---- Small helpers ----------------------------------------------------------

// A log the readers report into without showing anything.
inline display::FailureLog quietLog() {
  display::FailureLog log;
  log.show = false;
  return log;
}

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A number as messages give it ("%g").
std::string shortNumber(double value);

// A file name as a message shows it: quoted when it is empty or a blank
// starts or ends it, so that the blank can be seen (formatProblem escapes
// what else does not show).
inline std::string shownName(const std::string& name) {
  const bool edge = name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '\t' ||
                    name.back() == '\t';
  return edge ? quoted(name) : name;
}

// ---- Scene files and their meshes -------------------------------------------

// A FILENAME entry and the meshes its import added.
struct MeshFileEntry {
  int32_t line;
  std::string path;       // mapped
  std::size_t firstMesh;  // meshes of the scene before its import
  bool refused;           // the 3DS reader refused it; a placeholder mesh stands in
  bool broken;            // its chunk structure is at fault (reported with the entry)
};

// One scene file's load as the check watches it.
struct SceneWatch {
  std::string path;  // the scene file, mapped
  ContentReport* report = nullptr;
  std::vector<MeshFileEntry> meshFiles;
  int lights = 0;
  int32_t limitLine = 0;       // the line of the process's last entry, when it fell in this file
  int32_t stopLine = 0;        // the line of the unrecognised keyword that ended the load; 0 none
  std::string lastEntry;       // the entry before, as written ("KEYWORD=VALUE"; "" for one without '=')
  int32_t lastLine = 0;        // its line
  bool cameraMisread = false;  // a camera line did not give its numbers (reported as read)
  int32_t cameraLine = 0;      // the last CAMERAPOSITION or CAMERATARGET line; 0 none
  int32_t fogLine = 0;         // the last FOG line; 0 none

  void problem(int32_t line, bool warning, const std::string& message) {
    report->problems.push_back({path, line, warning, message});
  }
};

// ---- The parts ----------------------------------------------------------------

// texture.dat, line by line with the bitmap each names (check_texture_list.cpp);
// sets report.textureLines.
void checkTextureList(ContentReport& report);
// The cards and sprites the timeline draws by id, against the list's lines.
void checkTimelineTextures(ContentReport& report);

// One bitmap of the list (check_bitmap.cpp): `listed` as its line names it.
void checkBitmap(ContentReport& report, int32_t line, int32_t id, const std::string& listed);

// The values of a scene that cannot be meant (check_scene_ranges.cpp),
// judged apart from how each was read: per entry, the numbers the loader
// stored (a scale, a light's place or a glow's size far outside the scene);
// after the load, what the file left (a camera on its target, fog where the
// show forbids it). The ranges are the authoring guide's.
void checkEntryRanges(SceneWatch& watch, const scene::SceneEntry& entry);
void checkSceneRanges(SceneWatch& watch, const scene::Scene& scene);

// One scene file loaded as the program loads it (check_scene.cpp), with its
// meshes, its tally and what the timeline moves in it.
void checkScene(ContentReport& report, const char* programPath);

// A FILENAME entry's mesh file tried with the 3DS reader (check_mesh.cpp);
// false, reported, when the program would end on it. A file the reader takes
// is walked by its chunks too, and every place where the reader reads it
// otherwise than written is an error; `broken` tells whether there was one.
bool tryMeshFile(SceneWatch& watch, const scene::SceneEntry& entry, const std::string& path, bool& broken);
// What the reader made of each mesh file of the loaded scene: objects lost,
// several objects, meshes that draw nothing or lost their mapping.
void checkMeshes(SceneWatch& watch, const scene::Scene& scene);

// The music file (check_music.cpp).
void checkMusic(ContentReport& report);

}  // namespace checking
