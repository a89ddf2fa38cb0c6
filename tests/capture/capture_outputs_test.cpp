// capture_outputs_test.cpp - the capture program's video and benchmark over a
// second or two of the demo: what they write, and what a failing encoder leaves.
#include "capture_support.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using capturetest::commandOutput;
using capturetest::filesIn;
using capturetest::runCapture;
using capturetest::scratchFolder;

// Each command -v succeeds only if the shell finds that program, and && joins the two, so the
// status is 0 only when both are there. ffprobe counts as well because the video test reads the
// finished file back with it.
bool haveFfmpeg() {
  return std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0;
}

TEST(CaptureVideo, ShortVideoHasThePictureAndTheMusic) {
  if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string folder = scratchFolder("video");
  const std::string video = folder + "/clip.mp4";
  // Both ends of the range are drawn: at 10 frames a second, 1.0, 1.1 .. 2.0 s make 11 frames, the
  // count expected from the progress line and from the video stream.
  const auto outcome = runCapture({"--fps", "10", "--from", "1", "--to", "2", "--video", video});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"clip.mp4"});  // no temporary left
  EXPECT_NE(outcome.err.find("11/11 frames"), std::string::npos) << outcome.err;
  const std::string streams = commandOutput(
      "ffprobe -v error -show_entries stream=codec_name,pix_fmt,width,height,nb_frames "
      "-of compact=nokey=0 '" +
      video + "'");
  // The fields stand in the order ffprobe prints them, not the order asked for above, since the
  // search needs them as one unbroken run.
  EXPECT_NE(streams.find("codec_name=h264|width=800|height=600|pix_fmt=yuv420p"), std::string::npos)
      << streams;
  EXPECT_NE(streams.find("nb_frames=11"), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_name=aac"), std::string::npos) << streams;
  // The music is there, at full volume this early in the demo.
  const std::string loudness = commandOutput("ffmpeg -hide_banner -nostdin -i '" + video +
                                             "' -af volumedetect -f null - 2>&1 | grep max_volume");
  // The label is 12 characters long, so at + 12 is where the number starts; std::stod stops at the
  // unit behind it. The assertion has to come first, as npos + 12 would wrap round to a wrong
  // offset.
  const size_t at = loudness.find("max_volume: ");
  ASSERT_NE(at, std::string::npos) << loudness;
  EXPECT_GT(std::stod(loudness.substr(at + 12)), -40.0) << loudness;
}

// Needs no installed ffmpeg, so it never skips: the second argument of runCapture decides which
// encoder a run finds. All three runs aim at the same folder, while the fake encoder and the bare
// content have their own, so anything in it was left by a run.
TEST(CaptureVideo, MissingOrFailingEncoderLeavesNoFile) {
  const std::string folder = scratchFolder("novideo");
  const std::string video = folder + "/clip.mp4";
  const auto missing = runCapture({"--fps", "10", "--to", "0.5", "--video", video}, "/nonexistent");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("capture: ffmpeg is not installed"), std::string::npos) << missing.err;
  EXPECT_TRUE(filesIn(folder).empty());

  // An encoder that takes nothing and fails.
  const std::string tools = scratchFolder("fakebin");
  {
    // The inner block closes the stream, so the script is complete and no longer open for writing
    // when it is run.
    std::ofstream fake(tools + "/ffmpeg");
    fake << "#!/bin/sh\nexit 3\n";
  }
  // A file made by ofstream has no execute permission, and without it the script could not be
  // started as a program.
  std::filesystem::permissions(tools + "/ffmpeg", std::filesystem::perms::owner_all);
  const auto failing = runCapture({"--fps", "10", "--to", "0.5", "--video", video}, tools);
  EXPECT_EQ(failing.exitCode, 1);
  EXPECT_NE(failing.err.find("capture: ffmpeg"), std::string::npos) << failing.err;
  EXPECT_TRUE(filesIn(folder).empty());

  // Content without its music: refused before anything starts.
  const std::string bare = scratchFolder("bare");
  const auto silent = runCapture({"--content", bare, "--video", video}, tools);
  EXPECT_EQ(silent.exitCode, 1);
  EXPECT_NE(silent.err.find("capture: the music " + bare + "/data/matrix2.voc is missing"), std::string::npos)
      << silent.err;
  EXPECT_TRUE(filesIn(folder).empty());
}

TEST(CaptureBenchmark, ReportCountsTheFramesOfEachSegment) {
  const std::string folder = scratchFolder("bench");
  const std::string report = folder + "/bench.json";
  const auto outcome = runCapture({"--bench", "--fps", "10", "--to", "0.5", "--json", report});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string json = testsupport::readFileBytes(report);
  // Frames drawn at 0.0 .. 0.5 s: six of segment 1, none of the others.
  EXPECT_NE(json.find("\"floor\": {\"frames\": 300,"), std::string::npos) << json;
  // The comma after the count makes the match exact: 6 would not pass for 60.
  EXPECT_NE(json.find("{\"segment\": 1, \"frames\": 6,"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"segment\": 2, \"frames\": 0,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"content_loading\": "), std::string::npos);
  EXPECT_EQ(json.find("\"peak_memory_mib\": 0.0"), std::string::npos);  // something was measured
  EXPECT_NE(outcome.out.find("segment 1        6"), std::string::npos) << outcome.out;
}

}  // namespace
