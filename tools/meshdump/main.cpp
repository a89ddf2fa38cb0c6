// meshdump - reads a 3DS, LWOB or scene description file into a fresh scene
// and writes the scene's meshes as the mesh text dump, for content authors
// checking what the readers make of a file.
//
//   meshdump [--scale S] INPUT [OUTPUT]
//
// INPUT ending in .3ds (any case) goes through the 3DS reader with scale S
// (1.0 unless given); .lwo through the LWOB reader, as it leaves the mesh (no
// normals); anything else is loaded as a scene file, whose paths are taken
// relative to the working directory. The dump goes to OUTPUT, or to standard
// output when OUTPUT is absent or "-". Message boxes become "CAPTION: text"
// lines on standard error. Every 3DS file read (INPUT, or a scene file's
// FILENAME lines) is also walked by its chunks, and what is wrong with it is
// told on standard error as "meshdump: PATH: what", after the reader's box
// when the reader refuses the file (and then only the first thing wrong). Exit codes: 0 done (also when a 3DS
// file read was damaged: the dump shows what the reader made of it), 1 the file was missing or refused by its
// reader or the output could not be written, 2 bad arguments. Depends on the scene and geometry subsystems
// and the platform layer.
#include "geometry/check_3ds.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "scene/loader.h"
#include "scene/scene.h"
#include "../version.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "usage: meshdump [--scale S] INPUT [OUTPUT]\n"
    "  INPUT   a .3ds file, a .lwo file (LWOB), or a scene description file\n"
    "  OUTPUT  where the mesh dump goes; standard output when absent or \"-\"\n"
    "  --scale S  scale for a .3ds INPUT (default 1.0)\n"
    "  --help     this text\n"
    "  --version  the version\n";

int usageError(const char* problem) {
  std::fprintf(stderr, "meshdump: %s\n%s", problem, Usage);
  return ExitUsage;
}

bool endsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
  return true;
}

bool parseScale(const char* text, float& scale) {
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value)) return false;
  scale = value;
  return true;
}

bool isReadableFile(const std::string& path) {
  const platform::FileInfo info = platform::fileInfo(path.c_str());
  return info.kind == platform::FileKind::Regular && info.readable;
}

// What the walk found in one 3DS file the reader took up.
struct MeshFileNote {
  std::string path;  // as given
  geometry::Check3ds check;
};

// Every 3DS file of a read (INPUT, or the scene file's FILENAME lines), walked
// as the reader is about to read it, in reading order; the last is the one
// a refusal concerns.
struct MeshFileNotes {
  std::vector<MeshFileNote> files;
};

void note3dsFile(MeshFileNotes& notes, const std::string& path) {
  notes.files.push_back({path, geometry::check3dsFile(path.c_str())});
}

bool noteSceneEntry(const scene::SceneEntry& entry, void* notes) {
  if (entry.code == scene::KeywordFilename)
    note3dsFile(*static_cast<MeshFileNotes*>(notes), platform::mapPath(entry.value));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::versionAsked(argc, argv, "meshdump")) return 0;
  float scale = 1.0f;
  bool scaleGiven = false;
  const char* input = nullptr;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (std::strcmp(arg, "--scale") == 0) {
      if (i + 1 >= argc) return usageError("--scale needs a number");
      if (!parseScale(argv[++i], scale)) return usageError("--scale needs a finite number");
      scaleGiven = true;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return usageError((std::string("unknown option ") + arg).c_str());
    } else if (!input) {
      input = arg;
    } else if (!output) {
      output = arg;
    } else {
      return usageError("too many arguments");
    }
  }
  if (!input) return usageError("no INPUT given");

  const std::string path = input;
  const bool is3ds = endsWith(path, ".3ds");
  const bool isLwo = endsWith(path, ".lwo");
  if (scaleGiven && !is3ds) return usageError("--scale applies to a .3ds INPUT only");

  platform::useConsoleBoxes();
  display::FailureLog shown;  // the readers' boxes as they meet them, as in the program
  MeshFileNotes notes;
  scene::Scene scene;
  display::Failure failure;
  bool readable = true;
  if (is3ds) {
    note3dsFile(notes, input);
    failure = scene.import3ds(input, scale, shown);
  } else if (isLwo) {
    failure = scene.importLwo(input, shown);
  } else {
    // The loader reports a missing file in its box and goes on with an empty
    // scene; for the tool that is a failure, not an empty dump.
    readable = isReadableFile(platform::mapPath(input));
    scene::setSceneLoadObserver({.entry = noteSceneEntry, .context = &notes});
    failure = scene.load(input, shown);
    scene::setSceneLoadObserver({});
  }
  if (failure.endsShow) {
    // The reader has shown its box; which 3DS file and why follows it.
    if (!notes.files.empty())
      std::fprintf(stderr, "meshdump: %s: %s\n", notes.files.back().path.c_str(),
                   geometry::first3dsProblem(notes.files.back().check).c_str());
    return ExitFailed;
  }
  if (!readable) return ExitFailed;
  for (const MeshFileNote& file : notes.files) {
    for (const std::string& fault : file.check.faults)
      std::fprintf(stderr, "meshdump: %s: %s\n", file.path.c_str(), fault.c_str());
    if (file.check.ignoredBytes > 0)
      std::fprintf(stderr, "meshdump: %s: the %lld bytes after its last chunk are ignored\n",
                   file.path.c_str(), (long long)file.check.ignoredBytes);
  }

  const bool toStdout = !output || std::strcmp(output, "-") == 0;
  std::FILE* out = toStdout ? stdout : std::fopen(output, "w");
  if (!out) {
    std::fprintf(stderr, "meshdump: cannot open %s for writing\n", output);
    return ExitFailed;
  }
  scene.dumpMeshes(out);
  const bool written = std::ferror(out) == 0 && (toStdout ? std::fflush(out) : std::fclose(out)) == 0;
  if (!written) {
    std::fprintf(stderr, "meshdump: writing %s failed\n", toStdout ? "standard output" : output);
    return ExitFailed;
  }
  return 0;
}
