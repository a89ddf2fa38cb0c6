// sheet.cpp - sheetTimes, composeSheet, writeSheet.
#include "sheet.h"

#include "frame_run.h"
#include "label.h"
#include "palette.h"
#include "progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace capture {

namespace {

// Builds a contact sheet from one demo run. The timeline plan gives the wanted times, the frame
// callback collects a scaled thumbnail for each, and composeSheet lays them out with labels before
// the picture is written in reduced colours. The number of cells collected so far doubles as the
// index of the next wanted time, so cells must be added in the order of the times.
constexpr uint8_t Background = 24;  // grey of the sheet behind the cells
constexpr int LabelBaseline = 13;   // pixels below the top of the label strip
constexpr int LabelIndent = 2;      // pixels from the cell's left edge

struct SheetJob {
  std::vector<int64_t> times;
  std::vector<SheetCell> cells;
  ProgressBar* progress = nullptr;
};

bool onSheetFrame(const FrameInfo& frame, void* context) {
  SheetJob& job = *static_cast<SheetJob*>(context);
  const size_t next = job.cells.size();
  // A frame fills at most one cell; if it has passed two wanted times, the second is answered by
  // the following frame.
  if (next < job.times.size() && frame.drawMs >= job.times[next]) {
    SheetCell cell;
    cell.thumbnail = scaledDown(grabFrame(), ThumbWidth, ThumbHeight);
    cell.segment = frame.segment;
    cell.drawMs = frame.drawMs;
    job.cells.push_back(std::move(cell));
  }
  job.progress->update(frame.index + 1);
  return job.cells.size() < job.times.size();
}

int64_t wantedFrom(void* context) {
  const SheetJob& job = *static_cast<const SheetJob*>(context);
  return job.cells.size() < job.times.size() ? job.times[job.cells.size()] : -1;
}

}  // namespace

std::vector<int64_t> sheetTimes(const playback::TimelinePlan& plan) {
  std::vector<int64_t> times;
  for (int k = 0; k < SheetRows; ++k) {
    const int64_t begin = plan.segmentStartMs[k];
    // The last segment has no successor and ends at the plan's end. A segment from 0 to 12000 ms
    // gives 2000, 6000 and 10000.
    const int64_t end = k + 1 < SheetRows ? plan.segmentStartMs[k + 1] : plan.endMs;
    for (const int sixths : {1, 3, 5}) times.push_back(begin + (end - begin) * sixths / 6);
  }
  return times;
}

bool composeSheet(const std::vector<SheetCell>& cells, Picture& sheet, std::string& error) {
  // Also catches a demo that ended before its last wanted time, which leaves too few cells.
  if (cells.size() != size_t(SheetRows * SheetColumns)) {
    error = "the sheet needs " + std::to_string(SheetRows * SheetColumns) + " frames, got " +
            std::to_string(cells.size());
    return false;
  }
  const int cellHeight = LabelHeight + ThumbHeight;
  sheet = blankPicture(SheetGap + SheetColumns * (ThumbWidth + SheetGap),
                       SheetGap + SheetRows * (cellHeight + SheetGap), Background, Background, Background);
  for (size_t i = 0; i < cells.size(); ++i) {
    const SheetCell& cell = cells[i];
    if (cell.thumbnail.width != ThumbWidth || cell.thumbnail.height != ThumbHeight) {
      error = "a thumbnail is not " + std::to_string(ThumbWidth) + "x" + std::to_string(ThumbHeight);
      return false;
    }
    // Cells run left to right, then down. Cell 4 is column 1, row 1: left is 4 + 270 = 274, top is
    // 4 + 222 = 226.
    const int left = SheetGap + int(i % SheetColumns) * (ThumbWidth + SheetGap);
    const int top = SheetGap + int(i / SheetColumns) * (cellHeight + SheetGap);
    char text[64];
    std::snprintf(text, sizeof text, "segment %d   %.1f s", cell.segment, double(cell.drawMs) / 1000.0);
    if (!drawLabel(sheet, left + LabelIndent, top + LabelBaseline, text, LabelStyle{}, error)) return false;
    // Copied after the label is drawn, so the thumbnail covers whatever the text put below its
    // strip.
    for (int y = 0; y < ThumbHeight; ++y)
      std::copy_n(cell.thumbnail.pixel(0, y), size_t(ThumbWidth) * 3,
                  sheet.pixel(left, top + LabelHeight + y));
  }
  return true;
}

int writeSheet(const Options& options) {
  SheetJob job;
  const playback::TimelinePlan plan = playback::planTimeline(options.fps);
  job.times = sheetTimes(plan);
  // Frames up to the last wanted time, as forecast.
  ProgressBar progress("sheet", job.times.back() * options.fps / 1000 + 1);
  job.progress = &progress;
  FrameRun run = frameRunOf(options, &job);
  run.onFrame = onSheetFrame;
  run.wantedFromMs = wantedFrom;
  RunRecord record;
  if (const int failed = runDemo(run, record)) return failed;
  // Replaces the forecast with the real count and ends the bar's line before other messages
  // follow.
  progress.finish(record.framesShown);
  Picture sheet;
  std::string error;
  // The order matters: the file is written only from a sheet that was composed in full, and either
  // failure leaves its reason in error.
  if (!composeSheet(job.cells, sheet, error) || !writePalettePng(options.sheetPath, sheet, error)) {
    std::fprintf(stderr, "capture: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "capture: wrote %s (%dx%d)\n", options.sheetPath.c_str(), sheet.width, sheet.height);
  return 0;
}

}  // namespace capture
