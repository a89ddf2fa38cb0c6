// check_texture_list.cpp - the texture list part of the content check:
// texture.dat read line by line as the texture library reads it, each line's
// bitmap checked (check_bitmap.cpp), and the ids the timeline draws by held
// against the lines there are.
//
// Errors: a list the program cannot open, lines it reads otherwise than
// written (too long, the last without a line end), more lines than the table
// holds, and ids the timeline draws that have no line. Warning: a line that
// names the bitmap of an earlier line, which a line given twice by mistake
// does, shifting the ids of every line after it.
// Not here: the bitmaps themselves (check_bitmap.cpp), the scenes' ids
// (check_scene.cpp).
// Depends on the texture library's list reading, the driver's card ids and
// check_parts.h.
#include "checking/check_parts.h"

#include "display/render_state.h"
#include "display/textures.h"
#include "driver/content.h"
#include "driver/timeline.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace checking {
namespace {

using platform::TextFile;

// The cards and sprites the timeline draws by texture id, with what they are.
struct TimelineTexture {
  int id;
  const char* use;
};
constexpr TimelineTexture TimelineTextures[] = {
    {driver::CloudTextureId, "the sprite of the particle clouds and spot-light glows"},
    {driver::FadeCard, "the fade card at each segment start"},
    {driver::TitleCard, "the title card of segment 1"},
    {driver::LandscapeCard, "the overlay card of segment 2"},
    {driver::BackgroundCard, "the background card of segment 4"},
    {driver::FrontCard, "the front card of segment 4"},
    {driver::GlowCard, "the overlay card of segments 6 and 7"},
    {driver::ClosingCard, "the closing card of segment 8"},
};

}  // namespace

void checkTextureList(ContentReport& report) {
  const char* listPath = display::TextureListPath;
  const std::string found = display::textureListFile();  // as the texture library finds it
  const FileState state = fileState(found);
  TextFile list;
  if (state == FileState::NotRegular || !list.open(found.c_str())) {
    report.problems.push_back(
        {listPath, 0, false,
         std::string(fileStateText(state == FileState::Regular ? FileState::Unreadable : state)) +
             ": the program stops at start-up (\"Unable to open texture.dat\")"});
    return;
  }
  struct Listed {
    int32_t line;       // line of the file the piece starts on
    std::string piece;  // as the program reads it, line end included
    bool overlong;      // part of a line longer than one read takes
  };
  std::vector<Listed> lines;
  char buffer[display::TextureLineChars + 1];
  int32_t fileLine = 1;
  bool continuing = false;  // the previous piece was a full buffer without a line end
  // One piece past the limit tells that the list is too long; reading on
  // would only keep more of a file that may be endless.
  while (lines.size() <= std::size_t(display::MaxTextures)) {
    buffer[0] = '\0';
    const bool counted = display::readTextureListLine(list, buffer);
    const std::size_t length = std::strlen(buffer);
    const bool ended = length > 0 && buffer[length - 1] == '\n';
    if (!counted) {
      if (length > 0)
        report.problems.push_back(
            {listPath, fileLine, false, "the last line has no line end: the program does not read it"});
      break;
    }
    const bool full = !ended;  // a read that filled the buffer
    if (full && !continuing)
      report.problems.push_back(
          {listPath, fileLine, false,
           "line longer than " + std::to_string(display::TextureLineChars - 1) +
               " characters: the program reads it in pieces, each as a line of its own"});
    lines.push_back({fileLine, buffer, full || continuing});
    continuing = full;
    if (ended) ++fileLine;
  }
  report.textureLines = int(lines.size());
  if (report.textureLines > display::MaxTextures)
    report.problems.push_back({listPath, lines[display::MaxTextures].line, false,
                               "more than " + std::to_string(display::MaxTextures) +
                                   " lines: the program refuses the list at start-up (\"texture.dat names "
                                   "more than 100 textures\")",
                               display::MaxTextures});
  std::map<std::string, std::size_t> firstNaming;  // a mapped bitmap path, and the first id naming it
  for (std::size_t id = 0; id < lines.size(); ++id) {
    const Listed& entry = lines[id];
    if (entry.overlong) continue;  // reported once above
    std::string path = entry.piece;
    if (!path.empty()) path.pop_back();  // the line end, as the program drops it
    checkBitmap(report, entry.line, int32_t(id), path);
    // A list the program refuses has no ids to shift.
    if (path.empty() || report.textureLines > display::MaxTextures) continue;
    const auto named = firstNaming.emplace(platform::mapPath(path.c_str()), id);
    if (named.second) continue;
    const Listed& first = lines[named.first->second];
    report.problems.push_back(
        {listPath, entry.line, true,
         named.first->first + " is named again, as on line " + std::to_string(first.line) + " (texture id " +
             std::to_string(named.first->second) +
             "): a line given twice by mistake gives every line after it an id one higher than the scenes "
             "and cards expect",
         int32_t(id)});
  }
}

void checkTimelineTextures(ContentReport& report) {
  if (report.textureLines < 0) return;  // the list itself is already reported
  for (const TimelineTexture& texture : TimelineTextures)
    if (texture.id >= report.textureLines)
      report.problems.push_back({display::TextureListPath, 0, false,
                                 "texture id " + std::to_string(texture.id) + " (" + texture.use +
                                     ") has no line: the show draws nothing there"});
}

}  // namespace checking
