// preview_support.cpp - scratchFolder, contentCopy, writeText.
#include "preview_support.h"

#include "support/scratch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace previewtest {

namespace fs = std::filesystem;

// Gives tests a disposable copy of the generated content to edit, leaving the build's own files
// untouched; a failed copy throws filesystem_error.
fs::path scratchFolder(const std::string& name) { return testsupport::scratchFolder(name); }

fs::path generatedContent() {
  const char* bin = std::getenv("TALV_BIN_DIR");
  // With the variable unset the path is empty, so names joined to it resolve against the working
  // directory.
  return bin ? fs::path(bin) : fs::path();
}

fs::path contentCopy(const std::string& name) {
  const fs::path from = generatedContent();
  const fs::path to = scratchFolder(name);
  fs::copy_file(from / "texture.dat", to / "texture.dat");
  fs::copy(from / "textures", to / "textures", fs::copy_options::recursive);
  fs::create_directories(to / "data");
  // Entries may be files or folders; recursive brings a folder's contents too.
  for (const auto& entry : fs::directory_iterator(from / "data"))
    fs::copy(entry.path(), to / "data" / entry.path().filename(), fs::copy_options::recursive);
  return to;
}

void writeText(const fs::path& path, const std::string& text) {
  // The temporary stream closes when this statement ends, so the text is flushed before returning;
  // binary keeps line endings as given.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace previewtest
