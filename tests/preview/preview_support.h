// preview_support.h - scratch folders for the preview's tests, removed when
// the test program is done, and a copy of the generated content to edit.
#pragma once

#include <filesystem>
#include <string>

namespace previewtest {

// A fresh empty folder under this test program's scratch root.
std::filesystem::path scratchFolder(const std::string& name);

// A copy of the generated content (texture.dat, textures/, data/ with the
// music, which the content check tries) in a fresh scratch folder.
std::filesystem::path contentCopy(const std::string& name);

// The generated content's folder (the build's bin folder).
std::filesystem::path generatedContent();

// A whole file written as text (testsupport::readFileBytes reads it back).
void writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace previewtest
