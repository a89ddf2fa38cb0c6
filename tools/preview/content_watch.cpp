// content_watch.cpp - contentStamps and contentChanged.
#include "content_watch.h"

#include "display/render_state.h"
#include "platform/text_file.h"

#include <filesystem>
#include <fstream>

namespace preview {

namespace fs = std::filesystem;

namespace {

constexpr char DataFolder[] = "data";
constexpr int ListLinesWatched = 100;  // texture.dat names at most this many bitmaps

FileStamp stampOf(const std::string& path) {
  FileStamp stamp;
  std::error_code failure;
  const auto modified = fs::last_write_time(path, failure);
  if (failure) return stamp;
  const auto size = fs::file_size(path, failure);
  if (failure) return FileStamp{};
  stamp.modified = int64_t(modified.time_since_epoch().count());
  stamp.size = int64_t(size);
  return stamp;
}

}  // namespace

std::map<std::string, FileStamp> contentStamps() {
  std::map<std::string, FileStamp> stamps;
  stamps[display::TextureListPath] = stampOf(display::TextureListPath);
  std::error_code failure;
  for (fs::recursive_directory_iterator it(DataFolder, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (it->is_regular_file(failure)) stamps[it->path().generic_string()] = stampOf(it->path().string());
  }
  // The bitmaps may live anywhere the list says.
  std::ifstream list(display::TextureListPath);
  std::string line;
  for (int i = 0; i < ListLinesWatched && std::getline(list, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string path = platform::mapPath(line.c_str());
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
