// video.cpp - writeVideo.
#include "video.h"

#include "child_process.h"
#include "driver/clock.h"
#include "frame_run.h"
#include "music_track.h"
#include "picture.h"
#include "platform/text_file.h"
#include "progress.h"
#include "playback/step_timer.h"
#include "playback/timeline_plan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace capture {

namespace {

namespace fs = std::filesystem;

// Runs the demo once with onVideoFrame as its frame callback, which pipes the frames inside the
// wanted time range to a running encoder and tallies them in a VideoJob. writeVideo then ends the
// encoder, checks the tally, has the music shaped to it and muxes sound and picture together. The
// sound has to wait for the run, because its start, its length and the recorded volumes are known
// only afterwards.
constexpr char EncoderProgram[] = "ffmpeg";

// Shared between writeVideo and the callbacks through an untyped context pointer. options and
// progress are borrowed and must be set before the run starts; error stays empty unless
// onVideoFrame gave up.
struct VideoJob {
  const Options* options = nullptr;
  ChildProcess encoder;
  ProgressBar* progress = nullptr;
  int64_t frames = 0;         // frames sent to the encoder
  int64_t firstMs = -1;       // drawing time of the first of them
  int width = 0, height = 0;  // of the first frame; every frame must match
  std::string error;
};

// False is returned both after an error and once the range is done, so writeVideo tells the two
// apart by job.error.
bool onVideoFrame(const FrameInfo& frame, void* context) {
  VideoJob& job = *static_cast<VideoJob*>(context);
  const Options& options = *job.options;
  // Both ends are inclusive and a negative toMs means no end: with 1000 to 2000, the frame drawn
  // at 2000 is still sent.
  if (frame.drawMs >= options.fromMs && (options.toMs < 0 || frame.drawMs <= options.toMs)) {
    const Picture picture = grabSurface(frame.width, frame.height);
    if (job.frames == 0) {
      job.progress->start = std::chrono::steady_clock::now();  // rates from the first frame on
      job.firstMs = frame.drawMs;
      job.width = picture.width;
      job.height = picture.height;
    }
    // Raw video carries no frame boundaries, so one frame of another size would shift all the
    // pixels after it. The first frame can fail here only by being empty.
    if (picture.width != job.width || picture.height != job.height || picture.rgb.empty()) {
      job.error = "the frame size changed during the run";
      return false;
    }
    if (!feedProcess(job.encoder, picture.rgb.data(), picture.rgb.size())) {
      job.error = "ffmpeg stopped taking frames";
      return false;
    }
    job.frames += 1;
    job.progress->update(job.frames);
  }
  // Looks one frame ahead: with toMs 1000, a frame whose successor is drawn at 1020 is the last.
  return options.toMs < 0 || frame.nextDrawMs <= options.toMs;
}

// Removes the temporary files whatever way the export ends.
struct TemporaryFiles {
  // Errors are ignored because some paths may not exist: an early failure made fewer files, and
  // after the final rename the finished one is gone from its old name.
  std::vector<std::string> paths;
  ~TemporaryFiles() {
    std::error_code ignored;
    for (const std::string& path : paths) fs::remove(path, ignored);
  }
};

int failed(const std::string& why) {
  std::fprintf(stderr, "capture: %s\n", why.c_str());
  return 1;
}

int64_t wantedFrom(void* context) { return static_cast<const VideoJob*>(context)->options->fromMs; }

// Applies the same inclusive test as onVideoFrame to the planned steps, to give the progress bar
// its total. The end is capped one millisecond before the plan's: without toMs and with endMs
// 5000, last is 4999.
int64_t expectedFrames(const Options& options) {
  const playback::TimelinePlan plan = playback::planTimeline(options.fps);
  const int64_t last = options.toMs < 0 ? plan.endMs - 1 : std::min(options.toMs, plan.endMs - 1);
  int64_t count = 0;
  for (int64_t i = 0; i < plan.framesShown; ++i) {
    const int64_t ms = playback::stepMilliseconds(i, options.fps);
    if (ms >= options.fromMs && ms <= last) ++count;
  }
  return count;
}

}  // namespace

int writeVideo(const Options& options) {
  const std::string ffmpeg = findProgram(EncoderProgram);
  if (ffmpeg.empty())
    return failed("ffmpeg is not installed (Debian package ffmpeg; make video installs it)");

  const fs::path target(options.videoPath);
  std::error_code failure;
  if (!target.parent_path().empty() && !fs::is_directory(target.parent_path(), failure))
    return failed("the folder " + target.parent_path().string() + " does not exist");
  // A missing music file would end the process inside the demo's start-up,
  // with the encoder half-way: it is looked for first.
  const fs::path music = fs::path(options.contentDir) / platform::mapPath(driver::MusicPath);
  if (!fs::is_regular_file(music, failure)) return failed("the music " + music.string() + " is missing");
  TemporaryFiles temporary;
  const std::string picturePath = options.videoPath + ".picture.part";
  const std::string soundPath = options.videoPath + ".sound.part";
  const std::string finishedPath = options.videoPath + ".part";
  temporary.paths = {picturePath, soundPath, finishedPath};

  const std::string fps = std::to_string(options.fps);
  const std::vector<std::string> encode = {
      ffmpeg,
      "-hide_banner",
      "-loglevel",
      "error",
      "-y",
      "-f",
      "rawvideo",
      "-pix_fmt",
      "rgb24",
      "-video_size",
      std::to_string(options.width) + "x" + std::to_string(options.height),
      "-framerate",
      fps,
      "-i",
      "-",
      "-c:v",
      "libx264",
      // The encoder shares the machine with the drawing; on two cores
      // veryfast kept the export at about the show's length. ultrafast with
      // the tools that pay for themselves put back (arithmetic coding,
      // B-frames, the deblocking filter) takes half its time for the same
      // fidelity to the drawn frames, in files about 1.8 times as large.
      "-preset",
      "ultrafast",
      "-x264-params",
      "cabac=1:bframes=3:b-adapt=0:deblock=0,0",
      "-crf",
      "18",
      "-pix_fmt",
      "yuv420p",
      "-f",
      "matroska",
      picturePath};
  VideoJob job;
  job.options = &options;
  std::string error;
  if (!startProcess(ffmpeg, encode, true, job.encoder, error)) return failed(error);

  ProgressBar progress("video", expectedFrames(options));
  job.progress = &progress;
  FrameRun run = frameRunOf(options, &job);
  run.onFrame = onVideoFrame;
  run.wantedFromMs = wantedFrom;
  RunRecord record;
  const int started = runDemo(run, record);
  const int encoded = finishProcess(job.encoder);
  if (started) return started;
  progress.finish(job.frames);
  if (!job.error.empty()) return failed(job.error);
  if (job.frames == 0) return failed("no frame of the demo is drawn in that range");
  if (job.width != options.width || job.height != options.height)
    return failed("the demo drew " + std::to_string(job.width) + "x" + std::to_string(job.height) +
                  " frames, not " + std::to_string(options.width) + "x" + std::to_string(options.height));
  if (encoded != 0) return failed("ffmpeg failed to encode the frames");

  // The sound runs exactly as long as the picture.
  const int64_t durationMs = job.frames * 1000 / options.fps;
  if (!writeShapedMusic(record.musicPath, job.firstMs, durationMs, record.volumes, soundPath, error))
    return failed(error);
  const std::vector<std::string> mux = {
      ffmpeg, "-hide_banner", "-loglevel", "error",      "-y",   "-i",   picturePath, "-i",  soundPath,
      "-map", "0:v:0",        "-map",      "1:a:0",      "-c:v", "copy", "-c:a",      "aac", "-b:a",
      "192k", "-shortest",    "-movflags", "+faststart", "-f",   "mp4",  finishedPath};
  ChildProcess muxer;
  if (!startProcess(ffmpeg, mux, false, muxer, error)) return failed(error);
  if (finishProcess(muxer) != 0) return failed("ffmpeg failed to mux the music in");
  fs::rename(finishedPath, options.videoPath, failure);
  if (failure) return failed("cannot rename " + finishedPath + " to " + options.videoPath);
  std::fprintf(stderr, "capture: wrote %s (%lld frames, %.1f s)\n", options.videoPath.c_str(),
               static_cast<long long>(job.frames), double(durationMs) / 1000.0);
  return 0;
}

}  // namespace capture
