// manifest.h - writing a generated file set into a folder without losing
// anyone's edits: the generator's files are made in a scratch folder inside
// the output folder, compared with what is there, and moved in only where
// that overwrites nothing but the generator's own untouched output.
//
// The output folder keeps a manifest, ManifestName, one line per file the
// generator last wrote there: its CRC-32 (8 hex digits), its size in bytes
// and its path relative to the folder ('/' between names). A file whose
// bytes still match its line is the generator's and may be replaced; a file
// identical to the new one is left as it is; any other file in the way is a
// conflict, and nothing at all is written unless the caller forces it.
// Files of the folder that the set does not contain are never touched.
// Not here: what the set holds (the writer handed in), the messages.
// Depends on zlib (crc32) and std::filesystem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace manifest {

constexpr const char* ManifestName = ".contentgen-manifest";
constexpr uint64_t MaxManifestBytes = 1 << 20;  // a longer manifest is not ours

// Writes the whole set into `folder` (which exists and is empty). False,
// with a reason, at the first failure.
using WriteSet = bool (*)(const std::string& folder, std::string& error);

// How a file of the set stands against what is in the output folder.
enum class Standing {
  New,       // nothing there yet
  Same,      // there already, byte for byte (by size and CRC-32)
  Ours,      // there as the generator last wrote it: replaced
  Changed,   // listed in the manifest but different now: a conflict
  Unknown,   // not listed, and different from the new file: a conflict
  NotPlain,  // a folder, link, pipe or device in its place: a conflict
};

struct FileStanding {
  std::string path;  // relative to the output folder, '/' between names
  Standing standing = Standing::New;
};

enum class Result {
  Written,  // every file of the set is in place, the manifest renewed
  Stopped,  // conflicts: nothing was written (see `files`)
  Failed,   // a file could not be read or written (see `error`)
};

struct Outcome {
  Result result = Result::Failed;
  std::vector<FileStanding> files;    // the set's files, sorted; when Stopped early, the conflicts only
  std::vector<std::string> warnings;  // about the manifest itself (unreadable, bad lines)
  std::string error;                  // why, when Failed
};

// True for the standings that stop a write that is not forced.
bool isConflict(Standing standing);

// Writes the set made by `writeSet` into outDir (made if missing). Unless
// `force`, a changed file listed in the manifest stops the run before the
// set is made, and any conflict stops it before anything is moved. With
// `force` conflicts are replaced too, except folders (never removed: Failed).
Outcome writeSetInto(const std::string& outDir, WriteSet writeSet, bool force);

}  // namespace manifest
