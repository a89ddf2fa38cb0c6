// sheet.h - the contact sheet: three frames of each of the eight segments in
// one picture, a row per segment, each labelled with its segment and time.
//
// The times are a sixth, a half and five sixths of the way through each
// segment as the timeline plan forecasts it (past the fade card at its
// start); each cell is the first frame drawn at or after its time, scaled
// down by averaging.
// Not here: the demo run (frame_run.h), text drawing (label.h).
// Depends on frame_run.h, picture.h, label.h, palette.h, timeline_plan.h.
#pragma once

#include "options.h"
#include "picture.h"
#include "playback/timeline_plan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

constexpr int SheetColumns = 3;  // frames per segment
constexpr int SheetRows = driver::SegmentCount;
constexpr int ThumbWidth = 266;  // pixels, 800 x 600 scaled by 1/3
constexpr int ThumbHeight = 200;
constexpr int SheetGap = 4;      // pixels between and around cells
constexpr int LabelHeight = 18;  // pixels above each thumbnail

struct SheetCell {
  Picture thumbnail;   // ThumbWidth x ThumbHeight
  int segment = 1;     // 1 .. 8
  int64_t drawMs = 0;  // drawing time of the frame
};

// The 24 wanted times, ms, ascending: row by row, column by column.
std::vector<int64_t> sheetTimes(const playback::TimelinePlan& plan);

// The sheet from SheetRows x SheetColumns cells in row order. False with a
// reason when the cells are not that many or a label cannot be drawn.
bool composeSheet(const std::vector<SheetCell>& cells, Picture& sheet, std::string& error);

// Runs the demo and writes the sheet to options.sheetPath, in 256 colours
// (palette.h). Exit code 0 or 1.
int writeSheet(const Options& options);

}  // namespace capture
