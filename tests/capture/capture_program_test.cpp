// capture_program_test.cpp - the capture program as a user runs it: repeatable
// PNG frames that show the demo, the range of frames, and the refusals.
#include "capture_support.h"
#include "driver/segments.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using capturetest::brightnessOf;
using capturetest::filesIn;
using capturetest::runCapture;
using capturetest::scratchFolder;

capture::Picture loaded(const std::string& path) {
  capture::Picture picture;
  std::string error;
  EXPECT_TRUE(capture::readPng(path, picture, error)) << error;
  return picture;
}

TEST(CaptureProgram, ShotsAreTheSamePixelsEveryRunAndShowTheScene) {
  const std::vector<std::string> names = {"shot-0000.500.png", "shot-0003.000.png"};
  std::vector<std::string> folders;
  for (const char* name : {"first", "second"}) {
    folders.push_back(scratchFolder(name));
    const auto outcome = runCapture({"--fps", "10", "--shots", "3,0.5", "--png", folders.back()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    ASSERT_EQ(filesIn(folders.back()), names);
    // One line says what was written and where.
    EXPECT_NE(outcome.err.find("capture: wrote 2 pictures into " + folders.back() +
                               " (shot-0000.500.png to shot-0003.000.png)\n"),
              std::string::npos)
        << outcome.err;
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const capture::Picture first = loaded(folders[0] + "/" + name);
    const capture::Picture second = loaded(folders[1] + "/" + name);
    EXPECT_EQ(first.width, 800);
    EXPECT_EQ(first.height, 600);
    EXPECT_TRUE(first.rgb == second.rgb);
    // Segment 1's scene, lit: neither a black nor a blown-out picture.
    const auto light = brightnessOf(first);
    EXPECT_GT(light.mean, 4.0);
    EXPECT_LT(light.mean, 230.0);
    EXPECT_GT(light.spread, 8.0);
  }
}

TEST(CaptureProgram, ShotIsTheFirstFrameDrawnAtOrAfterItsTime) {
  // At 10 frames a second the frames are drawn at 0.0, 0.1, 0.2 s, ...: a shot
  // at 0.25 s is the frame drawn at 0.3 s, the same as a shot at exactly 0.3 s.
  const std::string shots = scratchFolder("between");
  const std::string range = scratchFolder("exact");
  ASSERT_EQ(runCapture({"--fps", "10", "--shots", "0.25", "--png", shots}).exitCode, 0);
  ASSERT_EQ(runCapture({"--fps", "10", "--from", "0.2", "--to", "0.3", "--png", range}).exitCode, 0);
  ASSERT_EQ(filesIn(range), (std::vector<std::string>{"frame-0000.200.png", "frame-0000.300.png"}));
  const capture::Picture shot = loaded(shots + "/shot-0000.250.png");
  EXPECT_TRUE(shot.rgb == loaded(range + "/frame-0000.300.png").rgb);
  EXPECT_FALSE(shot.rgb == loaded(range + "/frame-0000.200.png").rgb);
}

TEST(CaptureProgram, RangeWritesEveryFrameNamedInTimeOrder) {
  const std::string folder = scratchFolder("range");
  const auto outcome = runCapture({"--fps", "30", "--from", "1", "--to", "1.1", "--png", folder});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // Frames at 30 per second are drawn at round(i * 1000 / 30) ms.
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"frame-0001.000.png", "frame-0001.033.png",
                                                       "frame-0001.067.png", "frame-0001.100.png"}));
}

TEST(CaptureProgram, PartsAreEachPartsFirstFrameAndTheShowsLengthAtTheStep) {
  for (const int fps : {60, 7}) {
    SCOPED_TRACE(fps);
    const auto outcome = runCapture({"--fps", std::to_string(fps), "--parts"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const nlohmann::json report = nlohmann::json::parse(outcome.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << outcome.out;
    EXPECT_EQ(report["fps"], fps);
    ASSERT_EQ(report["parts_ms"].size(), size_t(driver::SegmentCount));
    // A part starts at the first frame drawn at or after the one before it
    // ends: within one step past its end mark (tenths of a second).
    const double stepMs = 1000.0 / fps;
    EXPECT_EQ(report["parts_ms"][0], 0);
    for (int k = 1; k < driver::SegmentCount; ++k) {
      const double mark = driver::Segments[k - 1].endMark * 100.0;
      const double at = report["parts_ms"][k];
      EXPECT_GE(at, mark - 1) << "part " << k + 1;
      EXPECT_LT(at, mark + stepMs + 1) << "part " << k + 1;
    }
    // The show ends where the music's fade does, at the first frame past it.
    const double length = report["length_ms"];
    EXPECT_GE(length, driver::showSeconds() * 1000.0 - 1);
    EXPECT_LT(length, driver::showSeconds() * 1000.0 + stepMs + 1);
  }
}

TEST(CaptureProgram, BadArgumentsAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{}, "nothing to do"},
      {{"--bogus"}, "unknown argument \"--bogus\""},
      {{"--fps", "0", "--shots", "1", "--png", "d"}, "--fps: \"0\""},
      {{"--fps", "12x", "--shots", "1", "--png", "d"}, "--fps: \"12x\""},
      {{"--fps"}, "--fps needs a value"},
      {{"--shots", "1,-2", "--png", "d"}, "--shots: \"-2\""},
      {{"--shots", "nan", "--png", "d"}, "--shots: \"nan\""},
      {{"--shots", "1,,2", "--png", "d"}, "--shots: \"\""},
      {{"--shots", "231", "--png", "d"}, "--shots: \"231\""},
      {{"--shots", "1"}, "--shots needs --png DIR"},
      {{"--from", "1e2", "--png", "d"}, "--from: \"1e2\""},
      {{"--from", "3", "--to", "2", "--png", "d"}, "--to comes before --from"},
      {{"--shots", "1", "--png", "d", "--video", "a.mp4"}, "choose one of"},
      {{"--sheet", "a.png", "--from", "2"}, "--from and --to do not go with"},
      {{"--look", "--to", "20"}, "--from and --to do not go with"},
      {{"--look", "--bench"}, "choose one of"},
      {{"--parts", "--sheet", "a.png"}, "choose one of"},
      {{"--parts", "--from", "2"}, "--from and --to do not go with"},
      {{"--video", "a.mp4", "--png", "d"}, "--png goes with"},
      {{"--sheet", "a.png", "--json", "b.json"}, "--json goes with --bench and --parts only"},
      {{"--sheet", "a.png", "--size", "800"}, "--size: \"800\""},
      {{"--sheet", "a.png", "--size", "0x600"}, "--size: \"0x600\""},
      {{"--sheet", "a.png", "--size", "16385x10"}, "--size: \"16385x10\""},
      {{"--sheet", "a.png", "--size", "-8x6"}, "--size: \"-8x6\""},
  };
  for (const Case& c : cases) {
    const auto outcome = runCapture(c.args);
    SCOPED_TRACE(c.says);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.err.find("capture: " + c.says), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("usage: capture"), std::string::npos);
  }
}

TEST(CaptureProgram, AnySizeKeepsThePicture4By3AndCentred) {
  // The same frame at the window's size and on a wide frame of twice its
  // height: the wide one is the picture at double size with black bars.
  const std::string window = scratchFolder("window");
  const std::string wide = scratchFolder("wide");
  ASSERT_EQ(runCapture({"--fps", "10", "--shots", "3", "--png", window}).exitCode, 0);
  const auto outcome = runCapture({"--fps", "10", "--shots", "3", "--size", "2000x1200", "--png", wide});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const capture::Picture small = loaded(window + "/shot-0003.000.png");
  const capture::Picture large = loaded(wide + "/shot-0003.000.png");
  ASSERT_EQ(large.width, 2000);
  ASSERT_EQ(large.height, 1200);
  // 1600 x 1200 of picture from x 200 on; black columns beside it.
  for (int y = 0; y < 1200; y += 7)
    for (int x : {0, 199, 1800, 1999}) {
      const uint8_t* p = large.pixel(x, y);
      ASSERT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
    }
  // Sharper, not different: averaged 2 x 2 it is near the window's frame.
  double difference = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      for (int c = 0; c < 3; ++c) {
        const double mean =
            (large.pixel(200 + 2 * x, 2 * y)[c] + large.pixel(201 + 2 * x, 2 * y)[c] +
             large.pixel(200 + 2 * x, 2 * y + 1)[c] + large.pixel(201 + 2 * x, 2 * y + 1)[c]) /
            4.0;
        difference += std::abs(mean - small.pixel(x, y)[c]);
      }
  EXPECT_LT(difference / (800.0 * 600 * 3), 12.0);
  EXPECT_GT(capturetest::brightnessOf(large).spread, 8.0);
}

TEST(CaptureProgram, HelpAndMissingContentAreAnswered) {
  const auto help = runCapture({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: capture"), std::string::npos);

  const auto nowhere = runCapture({"--content", "/nonexistent/talv", "--shots", "1", "--png", "d"});
  EXPECT_EQ(nowhere.exitCode, 1);
  EXPECT_NE(nowhere.err.find("the content folder /nonexistent/talv does not exist"), std::string::npos);

  // A folder without the content: the demo's own start-up boxes, on standard error.
  const std::string empty = scratchFolder("empty");
  const std::string out = scratchFolder("out");
  const auto bare = runCapture({"--content", empty, "--shots", "1", "--png", out});
  EXPECT_EQ(bare.exitCode, 1);
  EXPECT_NE(bare.err.find("Unable to open texture.dat"), std::string::npos) << bare.err;
  EXPECT_NE(bare.err.find("ERROR: Initialization Failed."), std::string::npos) << bare.err;
  EXPECT_TRUE(filesIn(out).empty());
}

}  // namespace
