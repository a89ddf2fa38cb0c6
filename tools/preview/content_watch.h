// content_watch.h - notices when a file of the content folder changes: the
// texture list, everything under data/, and the bitmaps the list names.
//
// A look costs a few file status reads and one bounded read of the texture
// list; the preview looks about once a second. A pipe or device in a
// file's place is looked at, never opened. Paths are relative to the current directory (the content folder).
// Not here: what is done about a change (session.h reloads).
// Depends on std::filesystem, the texture list reader and platform's
// checked opening and mapPath.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace preview {

struct FileStamp {
  int64_t modified = -1;  // last write time, the file system's ticks; -1 when missing
  int64_t size = -1;      // bytes; -1 when missing
  bool operator==(const FileStamp&) const = default;
};

struct ContentWatch {
  std::map<std::string, FileStamp> files;  // by path; the last look's stamps
};

// The stamps of the content's files now.
std::map<std::string, FileStamp> contentStamps();

// Looks again; true when anything differs from the last look (a file
// changed, came or went). The first look only takes the stamps.
bool contentChanged(ContentWatch& watch);

}  // namespace preview
