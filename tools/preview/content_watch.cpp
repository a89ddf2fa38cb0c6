// content_watch.cpp - contentStamps and contentChanged.
#include "content_watch.h"

#include "display/render_state.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <filesystem>

namespace preview {

namespace fs = std::filesystem;

namespace {

constexpr char DataFolder[] = "data";
constexpr int ListLinesWatched = 101;  // texture.dat names at most 100 bitmaps; one more is an error too

FileStamp stampOf(const std::string& path) {
  FileStamp stamp;
  std::error_code failure;
  const fs::path name = platform::pathFromUtf8(path);
  const auto modified = fs::last_write_time(name, failure);
  if (failure) return stamp;
  const auto size = fs::file_size(name, failure);
  if (failure) return FileStamp{};
  stamp.modified = int64_t(modified.time_since_epoch().count());
  stamp.size = int64_t(size);
  return stamp;
}

// A relative path's name in UTF-8 with '/' between its parts, whatever the
// system's separator.
std::string genericName(const fs::path& path) {
  std::string name;
  for (const fs::path& part : path) {
    if (!name.empty()) name += '/';
    name += platform::utf8FromPath(part);
  }
  return name;
}

}  // namespace

std::map<std::string, FileStamp> contentStamps() {
  std::map<std::string, FileStamp> stamps;
  stamps[display::TextureListPath] = stampOf(display::TextureListPath);
  std::error_code failure;
  for (fs::recursive_directory_iterator it(DataFolder, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (it->is_regular_file(failure))
      stamps[genericName(it->path())] = stampOf(platform::utf8FromPath(it->path()));
  }
  // The bitmaps may live anywhere the list says. Read as the program reads
  // it (and opened the same checked way): a pipe or device in its place is
  // not waited on, and no line or count runs on without end.
  platform::TextFile list;
  if (!list.open(display::TextureListPath)) return stamps;
  char line[display::TextureLineChars + 1];
  for (int i = 0; i < ListLinesWatched && display::readTextureListLine(list, line); ++i) {
    std::string listed = line;
    if (!listed.empty() && listed.back() == '\n') listed.pop_back();
    if (listed.empty()) continue;
    const std::string path = platform::mapPath(listed.c_str());
    if (!stamps.count(path)) stamps[path] = stampOf(path);
  }
  return stamps;
}

bool contentChanged(ContentWatch& watch) {
  std::map<std::string, FileStamp> now = contentStamps();
  const bool first = watch.files.empty();
  const bool changed = !first && now != watch.files;
  watch.files = std::move(now);
  return changed;
}

}  // namespace preview
