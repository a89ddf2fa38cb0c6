// A preview session driven the way a viewer drives it: key messages posted
// to its window, one step at a time, on the generated content (or a scratch
// copy to edit), with the audio recorded. Ten frames a second: a sixth of
// the frames of the real step, the same rules.
#include "preview_support.h"
#include "support/fixture_writers.h"
#include "session.h"

#include "common/picture.h"

#include "display/textures.h"
#include "display/window.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "checking/content_check.h"
#include "fixedgl/calls.h"
#include "platform/doubles/doubles.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <regex>
#include <set>

using namespace preview;
using previewtest::contentCopy;
using testsupport::readFileBytes;
using previewtest::writeText;
namespace fs = std::filesystem;
using platform::doubles::AudioCall;

namespace {

constexpr int Fps = 10;

int64_t frameAt(double seconds) { return playback::frameAtOrAfter(std::llround(seconds * 1000), Fps); }
int64_t segmentStart(int k) { return playback::segmentFirstFrame(k, Fps); }

class PreviewSession : public ::testing::Test {
 protected:
  void TearDown() override {
    if (started) endSession(session);
    fixedgl::choose(fixedgl::Api::Gl1);  // a test that chose the layer leaves the next on GL 1.x
  }

  // Starts on `content` (the generated set by default) at `frame`, and
  // shows that first frame. Screenshots go to `shots` (default: the folder
  // started in).
  void start(int64_t frame, fs::path content = {}, bool loop = false, fs::path shots = {}) {
    Settings settings;
    settings.fps = Fps;
    settings.contentDir = (content.empty() ? previewtest::generatedContent() : content).string();
    settings.shotDir = shots.string();
    settings.startFrame = frame;
    settings.loop = loop;
    std::string error;
    ASSERT_EQ(startSession(session, settings, error), 0) << error;
    started = true;
    step();
  }

  void press(uint8_t key) {
    platform::postMessage({display::DisplayWindow.window, platform::WM_KEYDOWN, key, 0});
    platform::postMessage({display::DisplayWindow.window, platform::WM_KEYUP, key, 0});
  }
  void step(int times = 1) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(stepSession(session));
  }
  // Presses a key and lets the session act on it.
  void act(uint8_t key) {
    press(key);
    step();
  }
  // Pauses, presses S and reads back the one picture it saved.
  common::Picture pauseAndSave() {
    act(platform::VK_SPACE);
    act('S');
    common::Picture saved;
    std::string error;
    EXPECT_EQ(session.shots.size(), 1u);
    if (session.shots.size() == 1) {
      EXPECT_TRUE(common::readPng(session.shots[0], saved, error)) << error;
    }
    return saved;
  }

  // The calls of one name made since `from`.
  std::vector<AudioCall> callsSince(size_t from, const std::string& name) {
    std::vector<AudioCall> found;
    for (size_t i = from; i < audio.calls().size(); ++i)
      if (audio.calls()[i].name == name) found.push_back(audio.calls()[i]);
    return found;
  }

  platform::doubles::AudioRecorder audio;
  Session session;
  bool started = false;
};

}  // namespace

TEST_F(PreviewSession, PauseHoldsTheShowClockAndTheMusicAndResumeGoesOnFromThere) {
  start(frameAt(30.0));
  ASSERT_EQ(session.shown, frameAt(30.0));
  // The music was placed at the first frame and let go.
  ASSERT_FALSE(audio.calls().empty());
  EXPECT_DOUBLE_EQ(audio.position, 30.0);
  EXPECT_FALSE(audio.paused);
  step(2);
  EXPECT_EQ(session.shown, frameAt(30.0) + 2);

  act(platform::VK_SPACE);
  const int64_t held = session.shown;
  const float clock = driver::DemoClock.time;
  const int64_t readings = session.timer->readings();
  const size_t callsAtPause = audio.calls().size();
  step(5);
  EXPECT_TRUE(session.paused);
  EXPECT_EQ(session.shown, held);
  EXPECT_EQ(driver::DemoClock.time, clock);
  EXPECT_EQ(session.timer->readings(), readings);
  EXPECT_TRUE(audio.paused);
  EXPECT_TRUE(callsSince(callsAtPause, "channelSetPosition").empty());  // the music stays put
  EXPECT_NE(session.title.find(" \u00b7 paused"), std::string::npos) << session.title;

  act(platform::VK_SPACE);
  EXPECT_FALSE(session.paused);
  EXPECT_FALSE(audio.paused);
  EXPECT_EQ(session.shown, held + 1);
  EXPECT_GT(driver::DemoClock.time, clock);
  EXPECT_EQ(session.title.find("paused"), std::string::npos) << session.title;
}

TEST_F(PreviewSession, APauseLeavesTheFramesAfterItAsTheyWouldBe) {
  // The valley under its drifting dust: every frame moves the cloud, and
  // the frames lean on the lights and fog the ones before left.
  const int64_t from = frameAt(40.0);
  start(from);
  step(5);
  const std::vector<uint8_t> straight = session.still.rgb;
  ASSERT_EQ(session.shown, from + 5);

  session.pendingSeek = from;  // the same five frames again, held twice on the way
  step();
  act(platform::VK_SPACE);
  step(3);
  act(platform::VK_SPACE);
  act(platform::VK_SPACE);
  step(2);
  act(platform::VK_SPACE);
  step(3);
  ASSERT_EQ(session.shown, from + 5);
  EXPECT_TRUE(session.still.rgb == straight);
}

TEST_F(PreviewSession, SeeksLandOnTheFrameForTheWantedTimeAndTheMusicFollows) {
  start(frameAt(60.0));
  const struct {
    uint8_t key;
    int64_t frame;  // expected after the press
  } presses[] = {
      {platform::VK_RIGHT, frameAt(65.0)},
      {platform::VK_RIGHT, frameAt(70.0)},
      {platform::VK_LEFT, frameAt(65.0)},
      {platform::VK_HOME, 0},
      {platform::VK_RIGHT, frameAt(5.0)},
      {platform::VK_LEFT, 0},
      {platform::VK_LEFT, 0},  // nothing before the start
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.frame);
    act(p.key);
    EXPECT_EQ(session.shown, p.frame);
    // The frame drawn is the one for that time: the clock now reads the next.
    EXPECT_FLOAT_EQ(driver::DemoClock.time, float(playback::frameMs(p.frame + 1, Fps) * 0.01));
    EXPECT_DOUBLE_EQ(audio.position, playback::frameMs(p.frame, Fps) / 1000.0);
  }
  // Two presses before a step go twice as far.
  press(platform::VK_RIGHT);
  press(platform::VK_RIGHT);
  step();
  EXPECT_EQ(session.shown, frameAt(10.0));
  // Past the end: the last frame, where the show stops.
  session.pendingSeek = playback::showFrames(Fps) - 2;
  step();
  act(platform::VK_RIGHT);
  EXPECT_EQ(session.shown, playback::showFrames(Fps) - 1);
}

TEST_F(PreviewSession, SegmentJumpsLandAtSegmentStarts) {
  start(frameAt(30.0));  // segment 2
  ASSERT_EQ(session.shownSegment, 2);
  const struct {
    uint8_t key;
    int segment;
  } presses[] = {
      {platform::VK_NEXT, 3},  {platform::VK_NEXT, 4},  {platform::VK_PRIOR, 3},
      {platform::VK_PRIOR, 2}, {platform::VK_PRIOR, 1}, {platform::VK_PRIOR, 1},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.segment);
    act(p.key);
    EXPECT_EQ(session.shown, segmentStart(p.segment));
    EXPECT_EQ(session.shownSegment, p.segment);
    EXPECT_NE(session.title.find(" s \u00b7 segment " + std::to_string(p.segment)), std::string::npos)
        << session.title;
  }
  session.pendingSeek = segmentStart(8) + 3;
  step();
  act(platform::VK_NEXT);  // there is no segment after the last
  EXPECT_EQ(session.shown, segmentStart(8) + 4);
  act(platform::VK_PRIOR);
  EXPECT_EQ(session.shown, segmentStart(7));
}

TEST_F(PreviewSession, LoopReturnsToTheSegmentStart) {
  start(segmentStart(3) - 3);  // the last frames of segment 2
  act('L');
  EXPECT_TRUE(session.loop);
  EXPECT_NE(session.title.find(" \u00b7 loop"), std::string::npos);
  std::vector<int64_t> seen;
  for (int i = 0; i < 4; ++i) {
    step();
    seen.push_back(session.shown);
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{segmentStart(3) - 1, segmentStart(2), segmentStart(2) + 1,
                                        segmentStart(2) + 2}));
  EXPECT_EQ(session.shownSegment, 2);
  act('L');  // off: on into segment 3
  session.pendingSeek = segmentStart(3) - 1;
  step(2);
  EXPECT_EQ(session.shown, segmentStart(3));
}

TEST_F(PreviewSession, TheLastSegmentLoopsAndTheShowStopsOnItsLastFrame) {
  const int64_t last = playback::showFrames(Fps) - 1;
  start(last - 1, {}, /*loop=*/true);
  step();
  EXPECT_EQ(session.shown, last);
  step();
  EXPECT_EQ(session.shown, segmentStart(8));

  act('L');
  session.pendingSeek = last - 1;
  step(4);
  EXPECT_EQ(session.shown, last);
  EXPECT_TRUE(session.atEnd);
  EXPECT_TRUE(session.paused);
  EXPECT_TRUE(audio.paused);
  EXPECT_NE(session.title.find("paused"), std::string::npos);
  // Space plays again from the start.
  act(platform::VK_SPACE);
  EXPECT_EQ(session.shown, 0);
  EXPECT_FALSE(session.paused);
}

TEST_F(PreviewSession, TheMusicIsPutBackWhenItDriftsAndFollowsTheFade) {
  start(segmentStart(8) + 50);
  // A stream that keeps time with the show is left alone.
  for (int i = 0; i < 2 * ResyncGapFrames; ++i) {
    audio.position = playback::frameMs(session.shown + 1, Fps) / 1000.0;
    step();
  }
  EXPECT_EQ(session.musicResyncs, 0);
  // The closing fade sets the volume every frame.
  ASSERT_FALSE(audio.volumes().empty());
  EXPECT_LT(audio.volumes().back(), 100);
  audio.position = 3.0;  // the stream went astray
  step();
  EXPECT_DOUBLE_EQ(audio.position, playback::frameMs(session.shown, Fps) / 1000.0);
  EXPECT_EQ(session.musicResyncs, 1);
  audio.position = 3.0;  // once more at once: left until the gap has passed
  step();
  EXPECT_DOUBLE_EQ(audio.position, 3.0);
  EXPECT_EQ(session.musicResyncs, 1);
  // Back out of the fade: full volume again.
  act(platform::VK_PRIOR);
  EXPECT_EQ(audio.volumes().back(), 100);
  EXPECT_DOUBLE_EQ(audio.position, playback::frameMs(segmentStart(7), Fps) / 1000.0);
}

TEST_F(PreviewSession, DotStepsOneFrameOnlyWhilePaused) {
  start(frameAt(12.0));
  act('.');  // playing: just the next frame
  EXPECT_EQ(session.shown, frameAt(12.0) + 1);
  act(platform::VK_SPACE);
  const int64_t held = session.shown;
  act(platform::VK_OEM_PERIOD);
  EXPECT_EQ(session.shown, held + 1);
  step(3);
  EXPECT_EQ(session.shown, held + 1);
  act(platform::VK_OEM_PERIOD);
  EXPECT_EQ(session.shown, held + 2);
  EXPECT_TRUE(session.paused);
}

TEST_F(PreviewSession, TheTitleShowsTimeAndSegment) {
  start(frameAt(103.4));
  EXPECT_EQ(session.title.substr(0, session.title.find(" \u00b7 ", 14)), "103.4 s \u00b7 segment 5");
  EXPECT_STREQ(platform::windowText(display::DisplayWindow.window), session.title.c_str());
  act(platform::VK_SPACE);
  act('L');
  EXPECT_TRUE(std::regex_match(
      session.title, std::regex("103\\.4 s \u00b7 segment 5( \u00b7 [0-9]+ fps)? \u00b7 paused \u00b7 loop")))
      << session.title;
}

TEST_F(PreviewSession, TheSavedPictureIsTheFrameCaptureDrawsUprightAndWhole) {
  // The kept frame is read from GL (rows bottom first), redrawn while paused
  // and saved; capture reads the same frame its own way. Picture for picture
  // they agree, so the saved one is neither upside down nor shifted.
  const fs::path shots = previewtest::scratchFolder("shots-upright");
  start(frameAt(31.5), {}, false, shots);
  const common::Picture saved = pauseAndSave();
  ASSERT_GT(saved.width, 0);

  const fs::path captured = previewtest::scratchFolder("capture-upright");
  char seconds[32];  // half a frame before the shown one: capture takes the next frame
  std::snprintf(seconds, sizeof seconds, "%.4f", (double(session.shown) - 0.5) / Fps);
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                              (previewtest::generatedContent() / "capture").string() + "' --fps " +
                              std::to_string(Fps) + " --shots " + seconds + " --png '" + captured.string() +
                              "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(captured)) pictures.push_back(entry.path());
  ASSERT_EQ(pictures.size(), 1u);
  common::Picture reference;
  std::string error;
  ASSERT_TRUE(common::readPng(pictures[0].string(), reference, error)) << error;
  ASSERT_EQ(saved.width, reference.width);
  ASSERT_EQ(saved.height, reference.height);
  EXPECT_TRUE(saved.rgb == reference.rgb);
}

TEST_F(PreviewSession, ThroughTheLayerThePausedFrameIsRedrawnAndSavedAsCaptureDrawsIt) {
  // The same as above through the layer over ES 2.0: the kept frame read
  // back through it, redrawn as pixels while paused (twice, the frame shown
  // again each time) and saved, against capture --gl es2.
  fixedgl::choose(fixedgl::Api::Es2);
  const fs::path shots = previewtest::scratchFolder("shots-layer");
  start(frameAt(70.25), {}, false, shots);
  act(platform::VK_SPACE);
  step(2);
  act('S');
  fixedgl::choose(fixedgl::Api::Gl1);
  ASSERT_EQ(session.shots.size(), 1u);
  common::Picture saved;
  std::string error;
  ASSERT_TRUE(common::readPng(session.shots[0], saved, error)) << error;
  EXPECT_EQ(fixedgl::running(), fixedgl::Api::Es2);

  const fs::path captured = previewtest::scratchFolder("capture-layer");
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.4f", (double(session.shown) - 0.5) / Fps);
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                              (previewtest::generatedContent() / "capture").string() + "' --gl es2 --fps " +
                              std::to_string(Fps) + " --shots " + seconds + " --png '" + captured.string() +
                              "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(captured)) pictures.push_back(entry.path());
  ASSERT_EQ(pictures.size(), 1u);
  common::Picture reference;
  ASSERT_TRUE(common::readPng(pictures[0].string(), reference, error)) << error;
  ASSERT_EQ(saved.width, reference.width);
  ASSERT_EQ(saved.height, reference.height);
  EXPECT_TRUE(saved.rgb == reference.rgb);
}

TEST_F(PreviewSession, QEscapeAndClosingTheWindowQuit) {
  start(frameAt(20.0));
  for (const uint32_t way : {uint32_t('Q'), uint32_t(platform::VK_ESCAPE), platform::WM_CLOSE}) {
    SCOPED_TRACE(way);
    session.quit = false;
    const int segment = session.shownSegment;
    if (way == platform::WM_CLOSE)
      platform::postMessage({display::DisplayWindow.window, platform::WM_CLOSE, 0, 0});
    else
      press(uint8_t(way));
    EXPECT_FALSE(stepSession(session));
    EXPECT_EQ(session.shownSegment, segment);  // Escape leaves no segment here
  }
}

TEST_F(PreviewSession, SWritesThePictureOutsideTheContentWithoutOverwriting) {
  const fs::path content = contentCopy("shots");
  const fs::path shots = previewtest::scratchFolder("shots-out");
  // A file of the first name is there already: it is kept as it was.
  writeText(shots / "talvenhold-50.0s.png", "the author's own");
  start(frameAt(50.0), content, false, shots);
  act(platform::VK_SPACE);
  act('S');
  act('S');
  ASSERT_EQ(session.shots.size(), 2u);
  EXPECT_NE(session.shots[0], session.shots[1]);
  EXPECT_EQ(readFileBytes(shots / "talvenhold-50.0s.png"), "the author's own");
  for (const auto& entry : fs::recursive_directory_iterator(content))
    EXPECT_NE(entry.path().extension(), ".png") << entry.path();
  for (const std::string& shot : session.shots) {
    EXPECT_EQ(fs::path(shot).parent_path(), shots);
    common::Picture picture;
    std::string error;
    ASSERT_TRUE(common::readPng(shot, picture, error)) << error;
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 600);
    // The shown frame as kept.
    EXPECT_EQ(picture.rgb, session.still.rgb);
  }
  EXPECT_EQ(fs::path(session.shots[0]).filename(), "talvenhold-50.0s-2.png");
  EXPECT_EQ(fs::path(session.shots[1]).filename(), "talvenhold-50.0s-3.png");
}

TEST_F(PreviewSession, WithoutAFolderGivenSSavesWhereThePreviewWasStarted) {
  const fs::path content = contentCopy("shots-default");
  const fs::path here = previewtest::scratchFolder("started-here");
  const fs::path before = fs::current_path();
  fs::current_path(here);
  start(frameAt(20.0), content);
  fs::current_path(before);  // the session went into the content and comes back to `here` at the end
  act('S');
  ASSERT_EQ(session.shots.size(), 1u);
  EXPECT_EQ(fs::path(session.shots[0]).parent_path(), here);
  EXPECT_TRUE(fs::exists(session.shots[0]));
}

// A display that does not carry out a full-screen request (the offscreen
// driver here, X11 without a window manager for a viewer) announces the
// screen's size while the window keeps its own: the picture stays laid out
// for the window, the request changes nothing, and a screenshot is exactly
// the picture shown.
TEST_F(PreviewSession, AFullScreenTheDisplayDoesNotCarryOutChangesNothing) {
  const fs::path shots = previewtest::scratchFolder("shots-fullscreen");
  start(frameAt(40.0), {}, false, shots);
  int width = 0, height = 0;
  platform::drawableSize(display::DisplayWindow.window, &width, &height);
  ASSERT_EQ(width, 800);
  ASSERT_EQ(height, 600);
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    act('F');
    step(2);
    EXPECT_FALSE(session.fullscreen);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    platform::drawableSize(display::DisplayWindow.window, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
  }
  const common::Picture picture = pauseAndSave();
  ASSERT_EQ(picture.width, 800);
  ASSERT_EQ(picture.height, 600);
  // The frame on screen, row for row: the top row of the window's picture
  // first (GL's rows come bottom first).
  ASSERT_EQ(session.still.width, 800);
  ASSERT_EQ(session.still.height, 600);
  std::vector<uint8_t> screen(size_t(800) * 600 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, screen.data());
  for (int y = 0; y < 600; ++y)
    ASSERT_EQ(0, std::memcmp(picture.pixel(0, y), &screen[size_t(599 - y) * 800 * 3], 800 * 3))
        << "row " << y;
}

// ---- Reload ------------------------------------------------------------------

namespace {

// Replaces the first line starting with `key` in a text file.
void replaceLine(const fs::path& path, const std::string& key, const std::string& line) {
  std::string text = readFileBytes(path);
  const size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos) << key;
  const size_t end = text.find('\n', at);
  text.replace(at, end - at, line);
  writeText(path, text);
}

// The texture names in use, and every texture object among the first names.
std::set<uint32_t> tableNames() {
  std::set<uint32_t> names;
  for (uint32_t name : display::TextureTable)
    if (name != 0) names.insert(name);
  return names;
}
std::set<uint32_t> liveTextures(uint32_t upTo) {
  std::set<uint32_t> live;
  for (uint32_t name = 1; name <= upTo; ++name)
    if (glIsTexture(name)) live.insert(name);
  return live;
}

// The content check's errors for a folder, as contentcheck prints them.
std::vector<std::string> checkedErrors(const fs::path& folder) {
  std::vector<std::string> errors;
  for (const checking::ContentProblem& problem : checking::checkContent(folder.string()).problems)
    if (!problem.warning) errors.push_back(checking::formatProblem(problem));
  return errors;
}

// The line of a text file that starts with `key`, from 1; 0 when none does.
int lineOf(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
}

// The first frame's copy of the content: what a reload makes the show start from.
const driver::DemoContent& startingContent(const Session& s) {
  return *s.player.checkpoints.front().state.content;
}

}  // namespace

TEST_F(PreviewSession, AChangedSceneFileIsPickedUpAndTheShowReturnsToTheSameMoment) {
  const fs::path content = contentCopy("reload");
  start(frameAt(125.0), content);  // segment 6 shows scene 2
  step(3);
  const int64_t at = session.shown;
  EXPECT_FLOAT_EQ(startingContent(session).scene2.camera.position.y, -10.0f);

  replaceLine(content / "data" / "scene2.dat", "CAMERAPOSITION=", "CAMERAPOSITION=0,-14,10,0");
  act('R');
  EXPECT_EQ(session.reloads, 1);
  EXPECT_TRUE(session.problem.empty()) << session.problem;
  EXPECT_EQ(session.shown, at);
  EXPECT_FLOAT_EQ(startingContent(session).scene2.camera.position.y, -14.0f);

  // Without a key: the next look at the folder finds the change.
  EXPECT_FALSE(reloadIfChanged(session));  // nothing new since the reload
  replaceLine(content / "data" / "scene2.dat", "CAMERAPOSITION=", "CAMERAPOSITION=0,-12,10,0");
  fs::last_write_time(content / "data" / "scene2.dat",
                      fs::last_write_time(content / "data" / "scene2.dat") + std::chrono::seconds(2));
  EXPECT_TRUE(reloadIfChanged(session));
  step();
  EXPECT_EQ(session.shown, at);
  EXPECT_FLOAT_EQ(startingContent(session).scene2.camera.position.y, -12.0f);
  EXPECT_EQ(session.reloads, 2);
}

TEST_F(PreviewSession, ABrokenFileKeepsTheLastGoodContentAndSaysWhere) {
  const fs::path content = contentCopy("broken");
  start(frameAt(70.0), content);
  const driver::DemoContent* good = driver::demoContent();
  const std::string scene3 = readFileBytes(content / "data" / "scene3.dat");

  // An entry the loader does not know, on line 3.
  {
    std::string text = scene3;
    size_t second = text.find('\n', text.find('\n') + 1);
    text.insert(second + 1, "CAMERAPOSITON=1,2,3,0\n");
    writeText(content / "data" / "scene3.dat", text);
  }
  act('R');
  EXPECT_EQ(session.reloads, 0);
  EXPECT_EQ(driver::demoContent(), good);
  // In contentcheck's words, not the program's box text.
  EXPECT_EQ(session.problem.find("no valid attrib found"), std::string::npos) << session.problem;
  EXPECT_NE(session.problem.find("data/scene3.dat:3: unrecognised keyword \"CAMERAPOSITON\""),
            std::string::npos)
      << session.problem;
  EXPECT_EQ(session.problems, checkedErrors(content));
  EXPECT_NE(session.title.find("data/scene3.dat:3:"), std::string::npos) << session.title;
  const int64_t before = session.shown;
  step(3);  // and the show goes on
  EXPECT_EQ(session.shown, before + 3);

  // A mesh the scene names is gone: the 3DS reader would end the program.
  writeText(content / "data" / "scene3.dat", scene3);
  const std::string meshLine = scene3.substr(scene3.find("FILENAME=data\\") + 14);
  const std::string mesh = meshLine.substr(0, meshLine.find_first_of("\r\n"));
  int line = 1;
  for (size_t i = 0; i < scene3.find("FILENAME="); ++i) line += scene3[i] == '\n';
  fs::rename(content / "data" / mesh, content / "data" / (mesh + ".away"));
  act('R');
  EXPECT_EQ(driver::demoContent(), good);
  // The line and the file it names.
  EXPECT_NE(
      session.problem.find("data/scene3.dat:" + std::to_string(line) + ": data/" + mesh + " is missing"),
      std::string::npos)
      << session.problem;
  EXPECT_EQ(session.problems, checkedErrors(content));
  step();
  fs::rename(content / "data" / (mesh + ".away"), content / "data" / mesh);

  // A value the program reads otherwise than written: an OMNI line with
  // three of its four numbers plays with the previous line's fourth.
  {
    std::string text = scene3;
    const size_t at = text.find("OMNI=");
    const size_t end = text.find_first_of("\r\n", at);
    text.replace(at, end - at, "OMNI=1,2,3");
    writeText(content / "data" / "scene3.dat", text);
  }
  act('R');
  EXPECT_EQ(driver::demoContent(), good);
  EXPECT_NE(
      session.problem.find("data/scene3.dat:" + std::to_string(lineOf(scene3, "OMNI=")) + ": OMNI value"),
      std::string::npos)
      << session.problem;
  EXPECT_EQ(session.problems, checkedErrors(content));
  writeText(content / "data" / "scene3.dat", scene3);

  // Put right: the next reload takes, and the trouble is gone from the title.
  act('R');
  EXPECT_EQ(session.reloads, 1);
  EXPECT_TRUE(session.problem.empty());
  step();
  EXPECT_EQ(session.title.find("scene3"), std::string::npos) << session.title;
}

TEST_F(PreviewSession, ReloadsLeaveNoTextureBehind) {
  const fs::path content = contentCopy("textures");
  start(frameAt(10.0), content);
  const std::set<uint32_t> first = tableNames();
  ASSERT_FALSE(first.empty());
  const uint32_t range = *first.rbegin() + 4 * uint32_t(first.size());
  ASSERT_EQ(liveTextures(range), first);

  act('R');
  ASSERT_EQ(session.reloads, 1);
  const std::set<uint32_t> second = tableNames();
  EXPECT_EQ(second.size(), first.size());
  EXPECT_EQ(liveTextures(range), second);  // the old ones deleted, only the new ones live

  // A bitmap the list names cannot be read: the textures made before it
  // are deleted again and the table stays.
  const std::string list = readFileBytes(content / "texture.dat");
  const std::string secondLine =
      list.substr(list.find('\n') + 1, list.find('\n', list.find('\n') + 1) - list.find('\n') - 1);
  fs::remove(content / secondLine);
  act('R');
  EXPECT_EQ(session.reloads, 1);
  EXPECT_NE(session.problem.find("texture.dat:2 (texture id 1): " + secondLine + " is missing"),
            std::string::npos)
      << session.problem;
  EXPECT_EQ(tableNames(), second);
  EXPECT_EQ(liveTextures(range), second);
}

// A trouble whose text holds bytes that are not UTF-8 (a damaged keyword)
// is shown escaped, and the title goes on following the show.
TEST_F(PreviewSession, ATroubleThatIsNotUtf8IsShownEscapedAndTheTitleMovesOn) {
  const fs::path content = contentCopy("not_utf8");
  start(frameAt(70.0), content);
  const std::string scene3 = readFileBytes(content / "data" / "scene3.dat");
  writeText(content / "data" / "scene3.dat", "CAMERA\xFF\x01POSITION=1,2,3,0\n" + scene3);
  act('R');
  EXPECT_EQ(session.reloads, 0);
  EXPECT_NE(session.problem.find("data/scene3.dat:1: unrecognised keyword \"CAMERA\\xFF\\x01POSITION\""),
            std::string::npos)
      << session.problem;
  EXPECT_EQ(session.problems, checkedErrors(content));
  step(3);
  EXPECT_NE(session.title.find("CAMERA\\xFF\\x01POSITION"), std::string::npos) << session.title;
  EXPECT_STREQ(platform::windowText(display::DisplayWindow.window), session.title.c_str());
  const std::string earlier = session.title;
  step(30);
  EXPECT_NE(session.title, earlier);
  EXPECT_STREQ(platform::windowText(display::DisplayWindow.window), session.title.c_str());
}

TEST_F(PreviewSession, AStartOnABrokenSceneShowsTheTroubleAndAMissingMeshRefusesToStart) {
  const fs::path content = contentCopy("start");
  const std::string scene5 = readFileBytes(content / "data" / "scene5.dat");
  writeText(content / "data" / "scene5.dat", "NOSUCHKEY=1\n" + scene5);
  start(frameAt(100.0), content);
  EXPECT_NE(session.problem.find("data/scene5.dat:1: unrecognised keyword \"NOSUCHKEY\""), std::string::npos)
      << session.problem;
  EXPECT_EQ(session.shownSegment, 5);
  endSession(session);
  started = false;

  writeText(content / "data" / "scene5.dat", scene5);
  const std::string meshLine = scene5.substr(scene5.find("FILENAME=data\\") + 14);
  fs::remove(content / "data" / meshLine.substr(0, meshLine.find_first_of("\r\n")));
  Session refused;
  Settings settings;
  settings.fps = Fps;
  settings.contentDir = content.string();
  std::string error;
  EXPECT_EQ(startSession(refused, settings, error), 1);
  EXPECT_NE(error.find("cannot read the content: data/scene"), std::string::npos) << error;
  EXPECT_NE(error.find(".dat:"), std::string::npos) << error;
  EXPECT_EQ(driver::demoContent(), nullptr);
}

// ---- Special files in the content's place --------------------------------------

namespace {

// Runs `look` with a watchdog: false when it had not returned after a while.
// A look that waits on the pipe at `pipe` is let go by a writer that opens
// and closes it, so the test ends either way.
bool returnsInTime(const std::function<void()>& look, const fs::path& pipe) {
  auto done = std::async(std::launch::async, look);
  if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return true;
  const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) close(fd);
  done.wait();
  return false;
}

}  // namespace

TEST_F(PreviewSession, APipeOrADeviceInTheTextureListsPlaceIsNeitherWaitedOnNorReadWithoutEnd) {
  const fs::path content = contentCopy("special");
  start(frameAt(10.0), content);
  const driver::DemoContent* good = driver::demoContent();
  const fs::path list = content / "texture.dat";
  const std::string kept = readFileBytes(list);
  struct Special {
    const char* what;
    std::function<void()> make;
  };
  const Special specials[] = {
      {"a pipe", [&] { ASSERT_EQ(mkfifo(list.c_str(), 0644), 0); }},
      {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", list); }},
  };
  for (const Special& special : specials) {
    SCOPED_TRACE(special.what);
    fs::remove(list);
    special.make();
    // The look at the folder that the preview makes every second.
    ASSERT_TRUE(returnsInTime([&] { contentStamps(); }, list)) << "the look at the folder waited";
    EXPECT_FALSE(reloadContent(session));
    EXPECT_EQ(driver::demoContent(), good);
    EXPECT_NE(session.problem.find("texture.dat: not a regular file"), std::string::npos) << session.problem;
    step();
  }
  fs::remove(list);
  writeText(list, kept);
  EXPECT_TRUE(reloadContent(session)) << session.problem;
  EXPECT_EQ(session.reloads, 1);
}

// The program ends at start-up when it cannot stream its music: a reload
// that breaks the music is not taken.
TEST_F(PreviewSession, AReloadThatBreaksTheMusicIsNotTaken) {
  const fs::path content = contentCopy("music");
  start(frameAt(30.0), content);
  const driver::DemoContent* good = driver::demoContent();
  const fs::path music = content / "data" / "matrix2.voc";
  const fs::path kept = content / "matrix2.voc.kept";
  fs::rename(music, kept);
  struct Breakage {
    const char* what;
    std::function<void()> make;
  };
  const Breakage breakages[] = {
      {"a folder", [&] { fs::create_directory(music); }},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(music.c_str(), 0644), 0); }},
      {"a link loop", [&] { fs::create_symlink("matrix2.voc", music); }},
  };
  for (const Breakage& breakage : breakages) {
    SCOPED_TRACE(breakage.what);
    breakage.make();
    EXPECT_FALSE(reloadContent(session));
    EXPECT_EQ(session.reloads, 0);
    EXPECT_EQ(driver::demoContent(), good);
    EXPECT_NE(session.problem.find("data/matrix2.voc: "), std::string::npos) << session.problem;
    EXPECT_NE(session.problem.find("the program ends at start-up"), std::string::npos) << session.problem;
    EXPECT_EQ(session.problems, checkedErrors(content));
    step();
    fs::remove(music);
  }
  fs::rename(kept, music);
  EXPECT_TRUE(reloadContent(session)) << session.problem;
  EXPECT_EQ(session.reloads, 1);
}
