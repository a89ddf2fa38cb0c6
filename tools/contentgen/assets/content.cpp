// content.cpp - folders, then textures, then scenes.
#include "assets/content.h"

#include "assets/scenes.h"
#include "assets/textures.h"

#include <filesystem>
#include <system_error>

namespace assets {

bool writeAssets(const std::string& outDir, std::string& error) {
  if (outDir.empty()) {
    error = "no output folder given";
    return false;
  }
  for (const char* sub : {"textures", "data"}) {
    std::error_code code;
    // Making the subfolder also makes outDir when it is missing, and a folder that already exists
    // is no error, so the generator can run again over its own output.
    const std::filesystem::path path = std::filesystem::path(outDir) / sub;
    std::filesystem::create_directories(path, code);
    if (code || !std::filesystem::is_directory(path)) {
      error = "cannot make the folder " + path.string() +
              (code ? ": " + code.message() : std::string(": a file is in the way"));
      return false;
    }
  }
  // The && stops at a failed texture, leaving its reason in error and no scene begun.
  return writeTextures(outDir, error) && writeScenes(outDir, error);
}

}  // namespace assets
