// capture_parts_test.cpp - the capture tool's pieces called directly: the
// command line, the frame step, the timeline forecast, the shaped music, the
// silent audio backend under the demo clock, the sheet, the statistics and
// the look figures.
#include "audio/audio.h"
#include "bench.h"
#include "capture_support.h"
#include "frame_run.h"
#include "picture.h"
#include "driver/clock.h"
#include "driver/segments.h"
#include "look.h"
#include "music_track.h"
#include "options.h"
#include "palette.h"
#include "platform/platform.h"
#include "progress.h"
#include "sheet.h"
#include "platform/wav_files.h"
#include "playback/silent_audio.h"
#include "playback/show_player.h"
#include "playback/step_timer.h"
#include "playback/timeline_plan.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace capture;
using Json = nlohmann::ordered_json;  // the reports' fields in their order

TEST(CaptureOptions, ModesAndValuesAreRead) {
  Options options;
  std::string error;
  ASSERT_TRUE(parseOptions({"--shots", "3,0.5,3,12.3456", "--png", "d"}, options, error)) << error;
  EXPECT_EQ(options.mode, Mode::Shots);
  EXPECT_EQ(options.fps, DefaultFps);
  EXPECT_EQ(options.shotsMs, (std::vector<int64_t>{500, 3000, 12346}));  // sorted, once each

  ASSERT_TRUE(parseOptions({"--fps", "144", "--from", "2", "--png", "d"}, options, error));
  EXPECT_EQ(options.mode, Mode::Range);
  EXPECT_EQ(options.fps, 144);
  EXPECT_EQ(options.fromMs, 2000);
  EXPECT_EQ(options.toMs, -1);  // to the end

  ASSERT_TRUE(parseOptions({"--video", "a.mp4", "--to", "230"}, options, error));
  EXPECT_EQ(options.mode, Mode::Video);
  EXPECT_EQ(options.toMs, MaxTimeMs);
  ASSERT_TRUE(parseOptions({"--bench", "--json", "b.json"}, options, error));
  EXPECT_EQ(options.mode, Mode::Bench);
  EXPECT_EQ(options.width, 800);
  EXPECT_EQ(options.height, 600);
  ASSERT_TRUE(parseOptions({"--sheet", "s.png", "--size", "1920x1080"}, options, error)) << error;
  EXPECT_EQ(options.width, 1920);
  EXPECT_EQ(options.height, 1080);
  ASSERT_TRUE(parseOptions({"--look", "--fps", "30"}, options, error)) << error;
  EXPECT_EQ(options.mode, Mode::Look);
  ASSERT_TRUE(parseOptions({"--sheet", "s.png", "--help"}, options, error));
  EXPECT_EQ(options.mode, Mode::Help);

  // The GL kind: fixed function unless told; both only for the bench.
  ASSERT_TRUE(parseOptions({"--shots", "1", "--png", "d"}, options, error)) << error;
  EXPECT_EQ(options.gl, fixedgl::Api::Gl1);
  ASSERT_TRUE(parseOptions({"--gl", "es2", "--shots", "1", "--png", "d"}, options, error)) << error;
  EXPECT_EQ(options.gl, fixedgl::Api::Es2);
  EXPECT_FALSE(options.bothGl);
  ASSERT_TRUE(parseOptions({"--bench", "--gl", "both"}, options, error)) << error;
  EXPECT_TRUE(options.bothGl);
  EXPECT_FALSE(parseOptions({"--gl", "both", "--shots", "1", "--png", "d"}, options, error));
  EXPECT_EQ(error, "--gl both goes with --bench only");
  EXPECT_FALSE(parseOptions({"--gl", "gles", "--bench"}, options, error));
  EXPECT_EQ(error, "--gl: \"gles\" is not gl1, es2 or both");
}

TEST(CaptureStep, FrameTimesAreRoundedFromTheIndexWithoutDrift) {
  struct Case {
    int fps;
    int64_t index, ms;
  };
  for (const Case& c : std::vector<Case>{{60, 0, 0},
                                         {60, 1, 17},
                                         {60, 2, 33},
                                         {60, 3, 50},
                                         {60, 60, 1000},
                                         {60, 12661, 211017},
                                         {144, 1, 7},
                                         {144, 144, 1000},
                                         {7, 1, 143},
                                         {7, 7000, 1000000},
                                         {1000, 5, 5}})
    EXPECT_EQ(playback::stepMilliseconds(c.index, c.fps), c.ms) << c.fps << " fps, frame " << c.index;

  playback::StepTimer timer(60);
  std::vector<uint32_t> readings;
  for (int i = 0; i < 4; ++i) readings.push_back(platform::readMilliseconds());
  EXPECT_EQ(readings, (std::vector<uint32_t>{0, 17, 33, 50}));
  EXPECT_EQ(timer.lastReading(), 50);
  EXPECT_EQ(timer.readings(), 4);
}

TEST(CaptureStep, TimelineForecastFollowsTheEndMarksAndTheFade) {
  // At 10 fps frame i is drawn at i tenths exactly: each segment starts at its
  // predecessor's end mark, and the fade from 1778 is below 0 first at 2112.
  const playback::TimelinePlan plan = playback::planTimeline(10);
  const int64_t starts[] = {0, 26000, 54300, 81700, 95500, 109000, 136300, 177800};
  for (int k = 0; k < driver::SegmentCount; ++k) EXPECT_EQ(plan.segmentStartMs[k], starts[k]);
  EXPECT_EQ(plan.endMs, 211200);
  EXPECT_EQ(plan.framesShown, 2112);
  // At 60 fps the frame drawn at 211133 ms still has a volume just above 0.
  EXPECT_EQ(playback::planTimeline(60).endMs, 211150);
  // The show's length: the fade runs out 333.3 tenths after the fading
  // segment's mark. A run at a fixed step ends at its first frame past that,
  // its fading segment having started at its first frame on or past the mark.
  EXPECT_NEAR(driver::showSeconds(), 211.1333, 0.0001);
  for (const int fps : {10, 24, 60, 144}) {
    const double end = double(playback::planTimeline(fps).endMs) / 1000.0;
    EXPECT_GE(end, driver::showSeconds()) << fps;
    EXPECT_LT(end, driver::showSeconds() + 2.0 / fps + 0.1) << fps;
  }
}

TEST(CaptureMusic, VolumesScaleTheSamplesFromTheFrameThatSetThem) {
  // 1000 frames a second: sample frame n plays at n ms.
  std::vector<int16_t> samples = {10000, -10001, 10000, -10001, 10000, 10000, 10000, 32767};
  const std::vector<playback::VolumeChange> volumes = {{5, 57}, {8, 0}, {9, 100}};
  shapeByVolume(samples.data(), 4, 2, 1000, 3, volumes);  // frames 3 .. 6
  // Frames 3 and 4 before the first change; 5 and 6 at 57 % (toward zero, as
  // the live output scales).
  EXPECT_EQ(samples, (std::vector<int16_t>{10000, -10001, 10000, -10001, 5700, 5700, 5700, 18677}));
}

TEST(CaptureMusic, TrackIsCutShapedAndPaddedToTheVideoLength) {
  const std::string folder = capturetest::scratchFolder("music");
  const std::string musicPath = folder + "/music.wav";
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* music = sf_open(musicPath.c_str(), SFM_WRITE, &info);
  ASSERT_NE(music, nullptr);
  const std::vector<int16_t> second(8000 * 2, 1000);  // one second at a steady level
  ASSERT_EQ(sf_writef_short(music, second.data(), 8000), 8000);
  sf_close(music);

  std::string error;
  const std::string trackPath = folder + "/track.wav";
  ASSERT_TRUE(writeShapedMusic(musicPath, 250, 1000, {{500, 50}}, trackPath, error)) << error;
  SF_INFO trackInfo{};
  SNDFILE* track = sf_open(trackPath.c_str(), SFM_READ, &trackInfo);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(trackInfo.frames, 8000);
  EXPECT_EQ(trackInfo.channels, 2);
  std::vector<int16_t> read(size_t(trackInfo.frames) * 2);
  EXPECT_EQ(sf_readf_short(track, read.data(), trackInfo.frames), trackInfo.frames);
  sf_close(track);
  struct Probe {
    size_t frame;
    int16_t value;
  };
  // 250 .. 499 ms full, 500 .. 999 ms at half, past the music's end silent.
  for (const Probe& p :
       std::vector<Probe>{{0, 1000}, {1999, 1000}, {2000, 500}, {5999, 500}, {6000, 0}, {7999, 0}})
    EXPECT_EQ(read[p.frame * 2 + 1], p.value) << "frame " << p.frame;

  EXPECT_FALSE(writeShapedMusic(folder + "/none.ogg", 0, 1000, {}, trackPath, error));
  EXPECT_NE(error.find("cannot read the music"), std::string::npos);
}

// A run that wants one frame: everything before it runs hidden but for the
// last few, and the frame is the one a run that draws every frame shows.
struct WantedFrame {
  int64_t atMs = 0;
  bool seek = false;  // ask for it (frames before it may run hidden)
  Picture picture;
  int64_t hiddenFrames = 0;
  static int64_t wanted(void* context) {
    const WantedFrame& w = *static_cast<WantedFrame*>(context);
    return w.seek && w.picture.rgb.empty() ? w.atMs : -1;
  }
  static bool onFrame(const FrameInfo& frame, void* context) {
    WantedFrame& w = *static_cast<WantedFrame*>(context);
    w.hiddenFrames += frame.hidden ? 1 : 0;
    if (frame.drawMs < w.atMs) return true;
    w.picture = grabSurface(frame.width, frame.height);
    return false;
  }
};

TEST(CaptureSeek, FramesBeforeTheWantedOneRunHiddenAndChangeNothingInIt) {
  struct Case {
    int64_t atMs;
    fixedgl::Api gl;
  };
  // Segment 2 at 32 s: its dust cloud and the roll of its scene have moved
  // with every frame since they started. Segment 7 at 150 s through the
  // layer: the lights the earlier scenes left on were set in hidden frames.
  for (const Case& c : {Case{32000, fixedgl::Api::Gl1}, Case{150000, fixedgl::Api::Es2}}) {
    SCOPED_TRACE(c.atMs);
    WantedFrame everyFrame, seeking;
    everyFrame.atMs = seeking.atMs = c.atMs;
    seeking.seek = true;
    const int64_t frames = c.atMs / 100 + 1;  // at 10 frames a second
    for (WantedFrame* w : {&everyFrame, &seeking}) {
      FrameRun run;
      run.fps = 10;
      run.gl = c.gl;
      run.contentDir = std::getenv("TALV_BIN_DIR");
      run.context = w;
      run.onFrame = WantedFrame::onFrame;
      run.wantedFromMs = WantedFrame::wanted;
      RunRecord record;
      ASSERT_EQ(runDemo(run, record), 0);
      ASSERT_EQ(record.framesShown, frames);
    }
    EXPECT_EQ(everyFrame.hiddenFrames, 0);
    EXPECT_EQ(seeking.hiddenFrames, frames - 1 - playback::WarmUpFrames);
    ASSERT_FALSE(seeking.picture.rgb.empty());
    EXPECT_TRUE(seeking.picture.rgb == everyFrame.picture.rgb);
  }
}

TEST(CaptureMusic, SilentAudioRecordsTheDemoFadeAtTheFrameTime) {
  // The demo clock over the silent output: start, step to segment 8's fade.
  const std::string folder = capturetest::scratchFolder("silent");
  std::filesystem::create_directories(folder + "/data");
  testwav::writeSquareWav(folder + "/data/matrix2.voc", 1000, 1000, 1);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    playback::StepTimer timer(10);
    playback::SilentAudio audio(&timer);
    display::FailureLog shown;
    ASSERT_FALSE(driver::startMusic(shown));
    EXPECT_EQ(audio.musicPath(), folder + "/data/matrix2.voc");
    for (int frame = 0; frame < 3; ++frame) driver::sampleClock();  // to 300 ms
    // The music is played by the step timer's clock, not by the wall's.
    EXPECT_DOUBLE_EQ(platform::audioChannelGetPosition(driver::musicStream), 0.3);
    EXPECT_EQ(timer.readings(), 4);            // reading its position took no reading of the timer
    EXPECT_FALSE(driver::stepMusicFade(-30));  // 100 - (3 + 30) * 0.3 = 90.1
    driver::sampleClock();
    EXPECT_TRUE(driver::stepMusicFade(-330));  // -0.2: over, and passed as 0
    EXPECT_TRUE(driver::stepMusicFade(-400));  // -3 after a stall: refused, not kept
    ASSERT_EQ(audio.volumes().size(), 2u);
    EXPECT_EQ(audio.volumes()[0].atMs, 300);
    EXPECT_EQ(audio.volumes()[0].volume, 90);
    EXPECT_EQ(audio.volumes()[1].atMs, 400);
    EXPECT_EQ(audio.volumes()[1].volume, 0);
    driver::stopMusic();
  }
  std::filesystem::current_path(previous);
}

TEST(CaptureSheet, CellsAreScaledPlacedAndLabelled) {
  // Averaging: a half-white, half-black picture becomes one of each.
  Picture halves = blankPicture(6, 3, 0, 0, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) halves.pixel(x, y)[0] = halves.pixel(x, y)[1] = halves.pixel(x, y)[2] = 255;
  const Picture two = scaledDown(halves, 2, 1);
  EXPECT_EQ(two.rgb, (std::vector<uint8_t>{255, 255, 255, 0, 0, 0}));

  std::vector<SheetCell> cells;
  for (int i = 0; i < SheetRows * SheetColumns; ++i)
    cells.push_back({blankPicture(ThumbWidth, ThumbHeight, uint8_t(i * 10), 0, 200), i / SheetColumns + 1,
                     int64_t(i) * 1000});
  Picture sheet;
  std::string error;
  ASSERT_TRUE(composeSheet(cells, sheet, error)) << error;
  EXPECT_EQ(sheet.width, SheetGap + SheetColumns * (ThumbWidth + SheetGap));
  EXPECT_EQ(sheet.height, SheetGap + SheetRows * (LabelHeight + ThumbHeight + SheetGap));
  for (int i : {0, 4, 23}) {
    const int left = SheetGap + (i % SheetColumns) * (ThumbWidth + SheetGap);
    const int top = SheetGap + (i / SheetColumns) * (LabelHeight + ThumbHeight + SheetGap);
    const uint8_t* middle = sheet.pixel(left + ThumbWidth / 2, top + LabelHeight + ThumbHeight / 2);
    EXPECT_EQ(middle[0], uint8_t(i * 10));
    EXPECT_EQ(middle[2], 200);
    int lit = 0;  // text pixels in the label strip
    for (int y = top; y < top + LabelHeight; ++y)
      for (int x = left; x < left + ThumbWidth; ++x) lit += sheet.pixel(x, y)[0] > 128;
    EXPECT_GT(lit, 40) << "cell " << i;
  }
  cells.pop_back();
  EXPECT_FALSE(composeSheet(cells, sheet, error));
  EXPECT_NE(error.find("needs 24 frames, got 23"), std::string::npos);

  // The wanted times: three in each segment, inside it, ascending.
  const playback::TimelinePlan plan = playback::planTimeline(10);
  const std::vector<int64_t> times = sheetTimes(plan);
  ASSERT_EQ(times.size(), 24u);
  EXPECT_EQ(times[0], 26000 / 6);
  EXPECT_EQ(times[23], 177800 + (211200 - 177800) * 5 / 6);
  for (size_t i = 0; i < times.size(); ++i) {
    const int k = int(i) / SheetColumns;
    EXPECT_GT(times[i], plan.segmentStartMs[k]);
    EXPECT_LT(times[i], k + 1 < SheetRows ? plan.segmentStartMs[k + 1] : plan.endMs);
  }
}

TEST(CaptureSheet, PaletteKeepsFewColoursExactlyAndNearsMany) {
  const std::string folder = capturetest::scratchFolder("palette");
  // Four colours survive unchanged through the palette file.
  Picture few = blankPicture(8, 4, 10, 20, 30);
  few.pixel(1, 1)[0] = 250;
  few.pixel(7, 3)[2] = 0;
  few.pixel(4, 0)[1] = 128;
  std::string error;
  ASSERT_TRUE(writePalettePng(folder + "/few.png", few, error)) << error;
  Picture read;
  ASSERT_TRUE(readPng(folder + "/few.png", read, error)) << error;
  EXPECT_EQ(read.rgb, few.rgb);

  // A smooth field of 65536 colours: at most 256 kept, each pixel near its own.
  Picture many = blankPicture(256, 256, 0, 0, 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      many.pixel(x, y)[0] = uint8_t(x);
      many.pixel(x, y)[1] = uint8_t(y);
      many.pixel(x, y)[2] = uint8_t((x + y) / 2);
    }
  const PalettePicture reduced = reduceColours(many, MaxPaletteColours);
  EXPECT_EQ(reduced.colours.size(), size_t(MaxPaletteColours));
  ASSERT_EQ(reduced.indices.size(), size_t(256 * 256));
  int worst = 0;
  for (size_t i = 0; i < reduced.indices.size(); ++i)
    for (int c = 0; c < 3; ++c)
      worst = std::max(worst, std::abs(int(many.rgb[i * 3 + size_t(c)]) -
                                       int(reduced.colours[reduced.indices[i]][size_t(c)])));
  EXPECT_LE(worst, 24);
  EXPECT_FALSE(writePalettePng(folder + "/none.png", Picture{}, error));
}

TEST(CaptureBench, StatisticsAndReport) {
  struct Case {
    std::vector<double> times;
    double median, p95, p99, max;
    int64_t over;  // frames over 16.7 ms
  };
  std::vector<double> twenty, hundredOne;
  for (int i = 20; i >= 1; --i) twenty.push_back(i);
  // 101 frames of 1 .. 101 ms: the 99th percentile is the 100th of them.
  for (int i = 1; i <= 101; ++i) hundredOne.push_back(i);
  for (const Case& c : std::vector<Case>{{{}, 0, 0, 0, 0, 0},
                                         {{5}, 5, 5, 5, 5, 0},
                                         {{4, 1, 3, 2}, 2.5, 4, 4, 4, 0},
                                         {{16.6, 16.7, 16.66}, 16.66, 16.7, 16.7, 16.7, 1},
                                         {twenty, 10.5, 19, 20, 20, 4},
                                         {hundredOne, 51, 96, 100, 101, 85}}) {
    const FrameStats stats = statsOf(c.times);
    EXPECT_EQ(stats.frames, int64_t(c.times.size()));
    EXPECT_DOUBLE_EQ(stats.medianMs, c.median);
    EXPECT_DOUBLE_EQ(stats.p95Ms, c.p95);
    EXPECT_DOUBLE_EQ(stats.p99Ms, c.p99);
    EXPECT_DOUBLE_EQ(stats.maxMs, c.max);
    EXPECT_EQ(stats.overBudget, c.over);
  }
  // The slowest frames, slowest first; of equal times the earlier first; at
  // most five; fewer when the segment has fewer.
  const std::vector<SlowFrame> slowest =
      slowestOf({{1.0, 9}, {1.5, 20}, {2.0, 3}, {2.5, 20}, {3.0, 7}, {3.5, 12}, {4.0, 8}});
  ASSERT_EQ(slowest.size(), size_t(SlowestListed));
  const double expected[][2] = {{1.5, 20}, {2.5, 20}, {3.5, 12}, {1.0, 9}, {4.0, 8}};
  for (size_t i = 0; i < slowest.size(); ++i) {
    EXPECT_EQ(slowest[i].atS, expected[i][0]) << i;
    EXPECT_EQ(slowest[i].ms, expected[i][1]) << i;
  }
  EXPECT_EQ(slowestOf({{0.5, 4}}).size(), 1u);
  EXPECT_TRUE(slowestOf({}).empty());

  BenchReport report;
  report.floor = statsOf({2, 2, 2});
  report.segments[7] = statsOf({6, 6, 8});
  report.slowest[7] = {{200.25, 8}, {199.5, 6}};
  report.sent[7] = {5.5, 1234.0};
  report.startUp = {120.0, 340.0};
  // Fields in the order written, each figure to the table's places.
  const Json json = Json::parse(benchJson(report));
  const Json& eighth = json["segments"][7];
  EXPECT_EQ(eighth.dump(),
            "{\"segment\":8,\"frames\":3,\"median_ms\":6.0,\"p95_ms\":8.0,\"p99_ms\":8.0,"
            "\"max_ms\":8.0,\"over_budget\":0,\"fps\":166.7,\"median_to_floor\":3.0,"
            "\"sent\":{\"draws_per_frame\":5.5,\"bytes_per_frame\":1234.0},"
            "\"slowest\":[{\"at_s\":200.25,\"ms\":8.0},{\"at_s\":199.5,\"ms\":6.0}]}");
  EXPECT_EQ(json["segments"][0]["frames"], 0);
  EXPECT_EQ(json["segments"].size(), size_t(driver::SegmentCount));
  EXPECT_NE(benchTable(report).find("segment 8   200.25 s: 8.0  199.50 s: 6.0\n"), std::string::npos)
      << benchTable(report);
  EXPECT_EQ(json["startup_ms"].dump(), "{\"content_loading\":120.0,\"texture_building\":340.0}");
  std::vector<std::string> fields;
  for (const auto& field : json.items()) fields.push_back(field.key());
  EXPECT_EQ(fields, (std::vector<std::string>{"gl", "fps_step", "startup_ms", "peak_memory_mib", "floor",
                                              "segments", "draws"}));
  EXPECT_EQ(json["fps_step"], 60);
  EXPECT_EQ(json["gl"], "gl1");
  EXPECT_EQ(json["draws"][7].dump(), "{\"segment\":8,\"parts\":[]}");
  EXPECT_DOUBLE_EQ(json["floor"]["median_to_floor"].get<double>(), 1.0);
  EXPECT_NE(benchTable(report).find("segment 8        3       6.00    8.00   166.7      3.0    8.00"
                                    "    8.00          0\n"),
            std::string::npos)
      << benchTable(report);
  // What the layer sent is the layer's alone: fixed function's table has no figures for it.
  report.gl = fixedgl::Api::Es2;
  EXPECT_NE(benchTable(report).find("segment 8        3       6.00    8.00   166.7      3.0    8.00"
                                    "    8.00          0          5.5         1234\n"),
            std::string::npos)
      << benchTable(report);
}

TEST(CaptureBench, TheLayerIsComparedSegmentBySegment) {
  BenchReport fixedFunction, layer;
  layer.gl = fixedgl::Api::Es2;
  for (int k = 0; k < driver::SegmentCount; ++k) {
    fixedFunction.segments[k] = statsOf({4, 5, 10});
    layer.segments[k] = statsOf({4, 5, 10});
  }
  layer.segments[1] = statsOf({4, 6.5, 10});    // median 1.3 times
  layer.segments[2] = statsOf({4, 5, 12.5});    // p99 1.25 times
  layer.segments[3] = statsOf({10, 11, 11.5});  // within the ratios but...
  fixedFunction.segments[3] = statsOf({10, 11, 11.5});
  layer.segments[4] = statsOf({11, 12, 13});  // ... p99 over 12 ms
  fixedFunction.segments[4] = statsOf({11, 12, 13});
  const std::string table = comparisonTable(fixedFunction, layer);
  EXPECT_NE(table.find("segment 1         5.00        5.00   1.00     10.00     10.00   1.00  yes"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("segment 2         5.00        6.50   1.30     10.00     10.00   1.00  no"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("segment 3         5.00        5.00   1.00     10.00     12.50   1.25  no"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("segment 4        11.00       11.00   1.00     11.50     11.50   1.00  yes"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("segment 5        12.00       12.00   1.00     13.00     13.00   1.00  no"),
            std::string::npos)
      << table;
  const Json json = Json::parse(comparisonJson(fixedFunction, layer));
  EXPECT_EQ(json["gl1"]["gl"], "gl1");
  EXPECT_EQ(json["es2"]["gl"], "es2");
  EXPECT_EQ(json["comparison"][1].dump(),
            "{\"segment\":2,\"median_ratio\":1.3,\"p99_ratio\":1.0,\"es2_p99_ms\":10.0}");
  EXPECT_EQ(json["comparison"].size(), size_t(driver::SegmentCount));
  EXPECT_NE(benchTable(layer).find("(the layer over OpenGL ES 2.0)"), std::string::npos);
}

TEST(CaptureLook, FiguresOfKnownPictures) {
  // Two halves of a 4 x 2 picture: left columns colour a, right columns b.
  const auto halves = [](std::array<uint8_t, 3> a, std::array<uint8_t, 3> b) {
    Picture p = blankPicture(4, 2, 0, 0, 0);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 3; ++c) p.pixel(x, y)[c] = x < 2 ? a[size_t(c)] : b[size_t(c)];
    return p;
  };
  struct Case {
    const char* what;
    Picture picture;
    double luma, contrast, colourfulness;
  };
  const std::vector<Case> cases = {
      {"grey", blankPicture(3, 3, 100, 100, 100), 100.0, 0.0, 0.0},
      {"black and white", halves({0, 0, 0}, {255, 255, 255}), 127.5, 127.5, 0.0},
      // Red: rg = 255, yb = 127.5 everywhere; no spread, only the mean term.
      {"red", blankPicture(2, 2, 255, 0, 0), 0.299 * 255, 0.0,
       0.3 * std::sqrt(255.0 * 255.0 + 127.5 * 127.5)},
      // Red and green: rg swings by +-255 around 0, yb stays 127.5.
      {"red and green", halves({255, 0, 0}, {0, 255, 0}), (0.299 + 0.587) * 255 / 2,
       (0.587 - 0.299) * 255 / 2, 255.0 + 0.3 * 127.5},
      {"empty", Picture{}, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LookFigures f = measureLook(c.picture);
    EXPECT_NEAR(f.luma, c.luma, 1e-9);
    EXPECT_NEAR(meanLuma(c.picture), c.luma, 1e-9);
    EXPECT_NEAR(f.contrast, c.contrast, 1e-6);
    EXPECT_NEAR(f.colourfulness, c.colourfulness, 1e-6);
  }
  // A picture whose bytes do not match its size is not read past its end.
  Picture broken = blankPicture(4, 4, 9, 9, 9);
  broken.rgb.resize(10);
  EXPECT_EQ(measureLook(broken).luma, 0.0);
}

TEST(CaptureLook, TimesAndTargets) {
  const playback::TimelinePlan plan = playback::planTimeline(60);
  const std::vector<int64_t> times = lookTimes(plan);
  ASSERT_EQ(times.size(), size_t(driver::SegmentCount * LookFramesPerSegment));
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  // Segment 1 runs from 0 to its end mark at 26 s: a quarter, half, three quarters.
  const int64_t end1 = plan.segmentStartMs[1];
  EXPECT_EQ(times[0], end1 / 4);
  EXPECT_EQ(times[1], end1 / 2);
  EXPECT_EQ(times[2], end1 * 3 / 4);
  EXPECT_LT(times.back(), plan.endMs);

  LookReport report;
  for (SegmentLook& s : report.segments) {
    s.average = {TargetLuma, TargetContrast, TargetColourfulness};
    s.darkestLuma = DarkFrameLuma;
  }
  EXPECT_TRUE(meetsTargets(report));
  EXPECT_NE(lookTable(report).find("all targets met"), std::string::npos);
  report.segments[6].average.colourfulness = TargetColourfulness - 0.5;
  report.segments[2].darkestLuma = DarkFrameLuma - 1.0;
  EXPECT_FALSE(meetsTargets(report));
  const std::string table = lookTable(report);
  EXPECT_NE(table.find("segment 7 colourfulness"), std::string::npos) << table;
  EXPECT_NE(table.find("segment 3 dark frame"), std::string::npos) << table;
}

TEST(CaptureProgress, LineShowsFramesRateAndTimeLeft) {
  EXPECT_EQ(progressLine(50, 100, 10.0, 10), "[#####.....] 50/100 frames  5.0 fps  0:10 left");
  EXPECT_EQ(progressLine(0, 100, 0.0, 4), "[....] 0/100 frames");
  EXPECT_EQ(progressLine(130, 100, 10.0, 4), "[####] 100/100 frames  10.0 fps  0:00 left");
}

}  // namespace
