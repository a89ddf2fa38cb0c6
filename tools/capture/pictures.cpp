// pictures.cpp - timeStamp, writePictures.
#include "pictures.h"

#include "frame_run.h"
#include "picture.h"
#include "platform/platform.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace capture {

namespace {

// Writes frames of a demo run as PNG files, either at requested times or over a range.
// writePictures hands a PictureJob to the run as its context; the frame callbacks pick frames by
// drawing time, save them and return false once nothing more is wanted or a save fails. The job
// carries the progress and the first error back, and writePictures turns them into a message and
// an exit code after the run.
struct PictureJob {
  const Options* options = nullptr;
  size_t nextShot = 0;      // Shots: index of the first time not yet written
  int64_t written = 0;      // pictures written
  std::string first, last;  // names of the first and the last picture written
  std::string error;        // the first failure; the run stops at it
};

bool save(PictureJob& job, const Picture& picture, const std::string& name) {
  const std::string path =
      platform::utf8FromPath(platform::pathFromUtf8(job.options->pngDir) / platform::pathFromUtf8(name));
  if (writePng(path, picture, job.error)) {
    job.written += 1;
    if (job.first.empty()) job.first = name;
    job.last = name;
    return true;
  }
  return false;
}

bool onShotFrame(const FrameInfo& frame, void* context) {
  PictureJob& job = *static_cast<PictureJob*>(context);
  const std::vector<int64_t>& wanted = job.options->shotsMs;
  // The buffer is read once, and not at all for frames before the next wanted time. With shots at
  // 1000 and 1005 ms, a frame at 1016 ms is written twice, under both requested times.
  if (job.nextShot < wanted.size() && frame.drawMs >= wanted[job.nextShot]) {
    const Picture picture = grabSurface(frame.width, frame.height);
    // One frame may answer several requested times.
    while (job.nextShot < wanted.size() && frame.drawMs >= wanted[job.nextShot]) {
      if (!save(job, picture, "shot-" + timeStamp(wanted[job.nextShot]) + ".png")) return false;
      // Advances after a successful save, so after a failure nextShot still points at the shot
      // that was not written.
      job.nextShot += 1;
    }
  }
  return job.nextShot < wanted.size();
}

bool onRangeFrame(const FrameInfo& frame, void* context) {
  PictureJob& job = *static_cast<PictureJob*>(context);
  const Options& options = *job.options;
  if (frame.drawMs >= options.fromMs && (options.toMs < 0 || frame.drawMs <= options.toMs)) {
    if (!save(job, grabSurface(frame.width, frame.height), "frame-" + timeStamp(frame.drawMs) + ".png"))
      return false;
  }
  // Looks ahead to the next drawing time, so the run ends with the last frame in range and not one
  // later. With toMs 1000, a frame at 983 followed by one at 1000 goes on; at 1000 with 1016 next
  // it stops.
  return options.toMs < 0 || frame.nextDrawMs <= options.toMs;
}

// Shots move this time forward as they are written, with -1 once none is left; a range keeps its
// start throughout.
int64_t wantedFrom(void* context) {
  const PictureJob& job = *static_cast<const PictureJob*>(context);
  const Options& options = *job.options;
  if (options.mode == Mode::Range) return options.fromMs;
  return job.nextShot < options.shotsMs.size() ? options.shotsMs[job.nextShot] : -1;
}

}  // namespace

std::string timeStamp(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%04" PRId64 ".%03" PRId64, ms / 1000, ms % 1000);
  return text;
}

int writePictures(const Options& options) {
  std::error_code failure;
  std::filesystem::create_directories(platform::pathFromUtf8(options.pngDir), failure);
  // An existing folder is no error to create_directories, so the error code is tested and not its
  // return value.
  if (failure || !platform::isFolder(options.pngDir.c_str())) {
    std::fprintf(stderr, "capture: cannot make the folder %s\n", options.pngDir.c_str());
    return 1;
  }
  PictureJob job;
  job.options = &options;
  FrameRun run = frameRunOf(options, &job);
  run.onFrame = options.mode == Mode::Shots ? onShotFrame : onRangeFrame;
  run.wantedFromMs = wantedFrom;
  RunRecord record;
  if (const int failed = runDemo(run, record)) return failed;
  // Must come before the check for missing shots: a failed save also leaves nextShot short, and
  // would be reported as the demo ending early.
  if (!job.error.empty()) {
    std::fprintf(stderr, "capture: %s\n", job.error.c_str());
    return 1;
  }
  if (options.mode == Mode::Shots && job.nextShot < options.shotsMs.size()) {
    std::fprintf(stderr, "capture: the demo ended at %s s, before the shot at %s s\n",
                 timeStamp(record.lastDrawMs).c_str(), timeStamp(options.shotsMs[job.nextShot]).c_str());
    return 1;
  }
  if (job.written == 0) {
    std::fprintf(stderr, "capture: no frame of the demo is drawn in that range (it ends at %s s)\n",
                 timeStamp(record.lastDrawMs).c_str());
    return 1;
  }
  if (job.written == 1)
    std::fprintf(stderr, "capture: wrote 1 picture into %s (%s)\n", options.pngDir.c_str(),
                 job.first.c_str());
  else
    std::fprintf(stderr, "capture: wrote %" PRId64 " pictures into %s (%s to %s)\n", job.written,
                 options.pngDir.c_str(), job.first.c_str(), job.last.c_str());
  return 0;
}

}  // namespace capture
