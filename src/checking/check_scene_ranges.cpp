// check_scene_ranges.cpp - the scene values that read well and cannot be
// meant: a SCALEVALUE of 0, below 0 or far beyond a model's, a light or
// glow placed far outside the scene, a glow larger than the view, a camera
// placed on its target, fog in the scene whose segment the fog blacks out.
//
// A pass of its own over what the loader stored, apart from how each entry
// was read (check_scene.cpp): it sees the numbers of an entry once they are
// stored, and the scene once the file is loaded. The ranges are named in
// check_parts.h and given in the authoring guide.
// Not here: values that do not read as written (check_scene.cpp), meshes
// far outside the scene (check_mesh.cpp).
// Depends on check_parts.h, the loader's entries, the scene records and the
// segments table (which scene segment 1 shows).
#include "checking/check_parts.h"

#include "driver/content.h"
#include "driver/segments.h"
#include "platform/platform.h"
#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace checking {
namespace {

// The scene segment 1 shows. Its fog ends 1 unit from the camera (GL's
// default: the program sets a fog end first for segment 2), so fog there
// turns the whole picture black.
const char* const FoglessScene = driver::Segments[0].scene;

// The scenes whose own camera the show uses (timeline.cpp): segment 4 keeps
// scene5.dat's, segments 2 and 8 show scene3.dat's for their first frame.
// The others' cameras are moved by the program from the first frame on.
const char* const FileCameraScenes[] = {driver::SceneFilePaths[4], driver::SceneFilePaths[2]};

bool usesFileCamera(const std::string& path) {
  for (const char* scene : FileCameraScenes)
    if (platform::mapPath(scene) == path) return true;
  return false;
}

double distance(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

bool allFinite(const float* numbers, int count) {
  return std::all_of(numbers, numbers + count, [](float n) { return std::isfinite(n); });
}

std::string place(double x, double y, double z) {
  return std::string("(") + shortNumber(x) + ", " + shortNumber(y) + ", " + shortNumber(z) + ")";
}

// A light or glow at `n` beyond the scene's reach: the problem, "" when it is within.
std::string farPlace(const char* what, const float* n) {
  const double d = distance(n[0], n[1], n[2]);
  if (d <= SceneReach) return "";
  return std::string(what) + " at " + place(n[0], n[1], n[2]) + " lies " + shortNumber(d) +
         " units from the origin, far outside the scene (nothing beyond " + shortNumber(SceneReach) +
         " units is ever seen)";
}

void checkScale(SceneWatch& watch, const scene::SceneEntry& entry) {
  const double scale = entry.read.numbers[0];
  const std::string what = std::string("SCALEVALUE ") + shortNumber(scale);
  if (scale == 0.0)
    watch.problem(entry.line, false,
                  what + ": the meshes after it shrink to a point and vanish from the picture");
  else if (std::fabs(scale) < SmallestScale || std::fabs(scale) > LargestScale)
    watch.problem(entry.line, false,
                  what + " is outside " + shortNumber(SmallestScale) + " to " + shortNumber(LargestScale) +
                      ": the meshes after it " +
                      (std::fabs(scale) < SmallestScale ? "shrink to a dot" : "fill all space") +
                      " and vanish from the picture");
  if (scale < 0.0)
    watch.problem(entry.line, true,
                  what +
                      " is below 0: the meshes after it are mirrored through the origin and turned inside "
                      "out (CULLFACE then hides the side meant to be seen)");
}

}  // namespace

void checkEntryRanges(SceneWatch& watch, const scene::SceneEntry& entry) {
  using namespace scene;
  const float* n = entry.read.numbers;
  switch (entry.code) {
    case KeywordScaleValue:
      if (entry.read.fields == 1 && std::isfinite(n[0])) checkScale(watch, entry);
      return;
    case KeywordFog: watch.fogLine = entry.line; return;
    case KeywordCameraPosition:
    case KeywordCameraTarget:
      watch.cameraLine = entry.line;
      watch.cameraMisread = watch.cameraMisread || entry.read.fields < 4 || !allFinite(n, 3);
      return;
    case KeywordOmni:
    case KeywordSpot: {
      if (entry.read.fields < 4 || !allFinite(n, 4)) return;  // reported as read
      const bool spot = entry.code == KeywordSpot;
      // A light with w = 0 shines from a direction: its x, y, z are no place.
      if (spot || n[3] != 0.0f) {
        const std::string far = farPlace(spot ? "the spot light" : "the light", n);
        if (!far.empty())
          watch.problem(
              entry.line, false,
              far + (spot ? ": its glow is never seen" : ": it lights the scene as from no place in it"));
      }
      if (spot && (n[3] < 0.0f || n[3] > LargestGlow))
        watch.problem(entry.line, false,
                      std::string("SPOT glow half-size ") + shortNumber(n[3]) + " is outside 0 to " +
                          shortNumber(LargestGlow) + ": " +
                          (n[3] < 0.0f ? "a size below 0 is no size"
                                       : "the glow covers the whole view wherever the camera sees it"));
      return;
    }
    default: return;
  }
}

void checkSceneRanges(SceneWatch& watch, const scene::Scene& scene) {
  const geometry::Vector& eye = scene.camera.position;
  const geometry::Vector& target = scene.camera.target;
  // A camera line that did not read as written is reported as such; where
  // the camera then stands follows from it.
  if (watch.cameraLine > 0 && !watch.cameraMisread && usesFileCamera(watch.path) && eye.x == target.x &&
      eye.y == target.y && eye.z == target.z)
    watch.problem(
        watch.cameraLine, false,
        "the camera is placed on its target " + place(target.x, target.y, target.z) +
            ": it looks in no direction, and the picture is lost where the show keeps this file's camera");
  if (scene.fogEnabled && watch.path == platform::mapPath(FoglessScene))
    watch.problem(watch.fogLine, false,
                  "FOG=ON in the scene of segment 1, where the fog ends 1 unit from the camera: the whole "
                  "segment is black (keep FOG=OFF here)");
}

}  // namespace checking
