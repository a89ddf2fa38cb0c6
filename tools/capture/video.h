// video.h - the demo as an MP4 file: H.264 (yuv420p) picture at the fixed
// frame step, AAC sound with the music as the demo played it, playable by
// common players and ready for streaming (index at the front).
//
// Two passes of ffmpeg: while the demo runs, its frames go raw through a
// pipe to an H.264 encoder writing a picture-only file; once it has ended
// (and the closing fade's volumes are known) the music is cut and shaped
// (music_track.h) and muxed in. Everything is written to temporary files
// beside the target, and only a finished file is renamed to the target: a
// failure leaves no half-written file looking complete.
// Not here: the demo run (frame_run.h).
// Depends on frame_run.h, picture.h, child_process.h, music_track.h,
// progress.h, timeline_plan.h.
#pragma once

#include "options.h"

namespace capture {

// Renders options.fromMs .. options.toMs (the whole demo by default) to
// options.videoPath. Returns the exit code: 0 done, 1 after a failure said
// on standard error (ffmpeg missing or failing, a file not writable).
int writeVideo(const Options& options);

}  // namespace capture
