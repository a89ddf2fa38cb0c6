// session.cpp - the live player's start, steps, keys, reload and end.
#include "session.h"

#include "audio/audio.h"
#include "common/picture.h"

#include "display/hidden_frames.h"
#include "display/render_state.h"
#include "display/textures.h"
#include "display/window.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "checking/content_check.h"
#include "driver/entry.h"
#include "driver/segments.h"
#include "effects/random.h"
#include "platform/platform.h"
#include "playback/silent_audio.h"
#include "platform/text_file.h"
#include "scene/loader.h"

#include "fixedgl/gl.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

namespace preview {

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr char PreviewCaption[] = "talvenhold preview";  // the title before the first frame
// The show's volume outside its closing fade.
constexpr int FullVolume = int(driver::FullVolume);
constexpr double RateWindowSeconds = 1.0;  // the frame rate is counted over this much wall time
constexpr char ShotPrefix[] = "talvenhold-";
constexpr int ShotTries = 10000;  // numbered names tried before giving up

// ---- What the readers report ------------------------------------------------

std::vector<std::string> troubles;  // what the readers reported since the last clear, placed

// A log the readers report into without showing a box.
display::FailureLog quietLog() {
  display::FailureLog log;
  log.show = false;
  return log;
}

// "FILE:LINE: text", "FILE: text", or "CAPTION: text" for a failure tied to
// no file.
std::string troubleOf(const display::Failure& failure) {
  std::string text = failure.text;
  while (!text.empty() && text.back() == '\n') text.pop_back();  // a printed line's end
  // The scene loader's own "(line N)" counts the entries of every load in
  // the process: with the file's line in front it only confuses.
  const size_t at = text.rfind(" (line ");
  if (failure.kind == display::FailureKind::SceneKeywordUnknown && at != std::string::npos) text.erase(at);
  if (failure.file.empty()) return failure.caption.empty() ? text : failure.caption + ": " + text;
  return failure.file + (failure.line > 0 ? ":" + std::to_string(failure.line) : "") + ": " + text;
}

void addTroubles(const std::vector<display::Failure>& failures) {
  for (const display::Failure& failure : failures) troubles.push_back(troubleOf(failure));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& t : lines) text += (text.empty() ? "" : "; ") + t;
  return text;
}

std::string joinedTroubles() { return joined(troubles); }

// The content check of the folder: its errors, each as contentcheck prints
// it. Its warnings (what plays, at a cost) go to standard error only.
std::vector<std::string> checkErrors(const std::string& folder) {
  const checking::ContentReport report = checking::checkContent(folder);
  platform::releaseFreedMemory();  // the check read every scene and let go of it
  std::vector<std::string> errors;
  for (const checking::ContentProblem& problem : report.problems) {
    if (!problem.warning)
      errors.push_back(checking::formatProblem(problem));
    else
      std::fprintf(stderr, "preview: %s\n", checking::formatProblem(problem).c_str());
  }
  return errors;
}

// The title carries the first error; standard error gets them all. Each is
// shown escaped: a window system refuses a title that is not UTF-8.
void setProblems(Session& s, std::vector<std::string> lines) {
  for (std::string& line : lines) line = checking::escapedText(line);
  s.problems = std::move(lines);
  s.problem.clear();
  if (s.problems.empty()) return;
  s.problem = s.problems.front();
  if (s.problems.size() > 1) s.problem += " (and " + std::to_string(s.problems.size() - 1) + " more)";
}

void sayProblems(const Session& s, const char* lead) {
  std::fprintf(stderr, "preview: %s\n", lead);
  for (const std::string& line : s.problems) std::fprintf(stderr, "  %s\n", line.c_str());
}

// The content built from its files, or null when a read ended it (what
// ended it is the last of troubles).
std::unique_ptr<driver::DemoContent> buildContent() {
  display::FailureLog log = quietLog();
  std::unique_ptr<driver::DemoContent> built;
  try {
    built = driver::buildDemoContent(log);
  } catch (const std::exception& failure) {
    troubles.push_back(std::string("the content cannot be built: ") + failure.what());
  }
  addTroubles(log.failures);
  return built;
}

// ---- Sound ---------------------------------------------------------------

// In place of the audio library where there is no output or no music file:
// everything succeeds and nothing is heard; positions are unknown.
std::unique_ptr<playback::SilentAudio> silence;

// Starts the music and the show clock; without sound where the music
// cannot play (said on standard error). False when even that fails.
bool startMusicOrQuiet(void*) {
  troubles.clear();
  display::FailureLog log = quietLog();
  display::Failure failure = driver::startMusic(log);
  if (!failure) return true;
  if (failure.kind == display::FailureKind::AudioVersion)
    troubles.push_back("the audio library is not the expected version");
  else
    troubles.push_back(troubleOf(failure));
  std::fprintf(stderr, "preview: playing without sound (%s)\n", joinedTroubles().c_str());
  silence = std::make_unique<playback::SilentAudio>(nullptr, false);
  failure = driver::startMusic(log);
  if (failure) troubles.push_back(troubleOf(failure));
  return !failure;
}

// ---- The picture on screen -----------------------------------------------

// The picture's rectangle: the viewport, as far as it lies in the window's
// real drawable. A viewport laid out for a size the display announced but
// did not give has nothing beyond the drawable to read.
void pictureRect(GLint rect[4]) {
  glGetIntegerv(GL_VIEWPORT, rect);
  int width = 0, height = 0;
  drawableSize(display::DisplayWindow.window, &width, &height);
  if (width <= 0 || height <= 0) return;  // no window to ask: the viewport as it is
  rect[2] = std::max(0, std::min(rect[0] + rect[2], GLint(width)) - std::max(rect[0], 0));
  rect[3] = std::max(0, std::min(rect[1] + rect[3], GLint(height)) - std::max(rect[1], 0));
  rect[0] = std::max(rect[0], 0);
  rect[1] = std::max(rect[1], 0);
}

void keepStill(Still& still) {
  GLint viewport[4] = {0, 0, 0, 0};
  pictureRect(viewport);
  still.width = std::max(0, int(viewport[2]));
  still.height = std::max(0, int(viewport[3]));
  still.rgb.resize(size_t(still.width) * size_t(still.height) * 3);
  if (still.rgb.empty()) return;
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(viewport[0], viewport[1], still.width, still.height, GL_RGB, GL_UNSIGNED_BYTE,
               still.rgb.data());
  glPopClientAttrib();
  const size_t row = size_t(still.width) * 3;  // GL's rows come bottom first: turn them upright
  for (int top = 0, bottom = still.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(&still.rgb[size_t(top) * row], &still.rgb[size_t(top) * row] + row,
                     &still.rgb[size_t(bottom) * row]);
}

bool stillFitsViewport(const Still& still) {
  GLint viewport[4] = {0, 0, 0, 0};
  pictureRect(viewport);
  return !still.rgb.empty() && still.width == viewport[2] && still.height == viewport[3];
}

// Puts the kept frame back into the picture's rectangle. Every GL setting a
// later frame relies on is as it was afterwards; the depth buffer is not
// touched.
void drawStill(const Still& still) {
  glClear(GL_COLOR_BUFFER_BIT);
  if (still.rgb.empty()) return;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_FOG, GL_LIGHTING, GL_TEXTURE_2D, GL_TEXTURE_GEN_S,
                     GL_TEXTURE_GEN_T, GL_SCISSOR_TEST, GL_CULL_FACE, GL_ALPHA_TEST})
    glDisable(cap);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glRasterPos2f(-1.0f, 1.0f);  // the viewport's upper left corner
  glPixelZoom(1.0f, -1.0f);    // the rows downward, top row first
  glDrawPixels(still.width, still.height, GL_RGB, GL_UNSIGNED_BYTE, still.rgb.data());
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}

// ---- Frames and the music ----------------------------------------------------

int64_t lastFrame(const Session& s) {
  return std::max<int64_t>(0, s.segmentStarts[driver::SegmentCount] - 1);
}

int segmentOf(const Session& s, int64_t frame) {
  int segment = 1;
  for (int k = 2; k <= driver::SegmentCount; ++k)
    if (s.segmentStarts[k - 1] <= frame) segment = k;
  return segment;
}

double showSecondsOf(const Session& s, int64_t frame) {
  return double(playback::frameMs(frame, s.fps)) / 1000.0;
}

// The music at the frame on screen.
void placeMusic(Session& s) {
  if (driver::musicStream == 0 || s.shown < 0) return;
  const double wanted = showSecondsOf(s, s.shown);
  audioChannelSetPosition(driver::musicStream, wanted);
  const double landed = audioChannelGetPosition(driver::musicStream);
  s.musicShortfall = landed >= 0.0 ? std::max(0.0, wanted - landed) : 0.0;
  s.lastResync = s.shown;
}

void countRate(Session& s) {
  const auto now = std::chrono::steady_clock::now();
  ++s.rateFrames;
  const double elapsed = std::chrono::duration<double>(now - s.rateStart).count();
  if (elapsed >= RateWindowSeconds) {
    s.measuredFps = int(std::lround(double(s.rateFrames) / elapsed));
    s.rateFrames = 0;
    s.rateStart = now;
  }
}

// Draws the player's next frame and keeps it; at the end of the show stops
// there, paused.
bool showNext(Session& s) {
  if (!playback::playFrame(s.player)) {
    s.atEnd = true;
    s.paused = true;
    return false;
  }
  s.shown = s.player.frame - 1;
  s.shownSegment = s.player.position.segment;
  keepStill(s.still);
  return true;
}

void seekAndShow(Session& s, int64_t frame) {
  frame = std::clamp<int64_t>(frame, 0, lastFrame(s));
  // Full volume outside the closing fade; frames of the fade set their own.
  if (driver::musicStream != 0) audioSetVolume(FullVolume);
  playback::seekFrame(s.player, frame);
  s.atEnd = false;
  if (showNext(s)) placeMusic(s);
}

void keepMusicInStep(Session& s) {
  if (driver::musicStream == 0) return;
  if (s.paused != s.musicHeld) {
    audioChannelPause(driver::musicStream, s.paused);
    s.musicHeld = s.paused;
  }
  if (s.paused || s.shown < 0) return;
  if (s.lastResync >= 0 && s.shown >= s.lastResync && s.shown - s.lastResync < ResyncGapFrames) return;
  const double at = audioChannelGetPosition(driver::musicStream);
  if (at < 0.0) return;  // the stream cannot tell, or has played to its end
  if (std::fabs(at + s.musicShortfall - showSecondsOf(s, s.shown)) > MusicDriftSeconds) {
    placeMusic(s);
    ++s.musicResyncs;
  }
}

void updateTitle(Session& s) {
  std::string title = titleOf(s);
  if (title == s.title) return;
  s.title = std::move(title);
  setWindowText(display::DisplayWindow.window, s.title.c_str());
}

std::string timeText(const Session& s, int64_t frame) {
  const int64_t tenths = playback::frameMs(frame, s.fps) / 100;  // toward zero, like the demo's clock
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

void writeShot(Session& s) {
  if (s.still.rgb.empty() || s.shown < 0) return;
  const fs::path folder = platform::pathFromUtf8(s.shotDir.empty() ? s.previousDir : s.shotDir);
  const std::string base =
      platform::utf8FromPath(folder / platform::pathFromUtf8(ShotPrefix + timeText(s, s.shown) + "s"));
  std::string path = base + ".png";
  std::FILE* file = platform::createNewFile(path.c_str());
  for (int n = 2; !file && errno == EEXIST && n < ShotTries; ++n) {
    path = base + "-" + std::to_string(n) + ".png";
    file = platform::createNewFile(path.c_str());
  }
  if (!file) {
    std::fprintf(stderr, "preview: cannot write a PNG in %s: %s\n", platform::utf8FromPath(folder).c_str(),
                 errno == EEXIST ? "every name is taken" : std::strerror(errno));
    return;
  }
  std::string error;
  const bool written = common::writePng(file, s.still, error);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "preview: cannot write %s: %s\n", path.c_str(),
                 written ? std::strerror(errno) : error.c_str());
    std::error_code ignored;
    fs::remove(platform::pathFromUtf8(path), ignored);  // our own unfinished file
    return;
  }
  s.shots.push_back(path);
  std::fprintf(stderr, "preview: wrote %s\n", path.c_str());
}

void toggleFullscreen(Session& s) {
  if (setWindowFullscreen(display::DisplayWindow.window, !s.fullscreen))
    s.fullscreen = !s.fullscreen;
  else
    std::fprintf(stderr,
                 "preview: the display did not switch %s full screen (a display without a "
                 "window manager cannot); the window stays as it was\n",
                 s.fullscreen ? "out of" : "to");
}

void takeMessages(Session& s) {
  Message message;
  while (!s.quit && peekMessage(message)) {
    switch (message.message) {
      case WM_QUIT: s.quit = true; break;
      case WM_KEYDOWN: pressKey(s, uint8_t(message.wParam)); break;
      case WM_KEYUP: break;
      // The window procedure's: WM_SIZE sets the viewport, WM_CLOSE and
      // Alt+F4 post the quit message.
      default: dispatchMessage(message); break;
    }
  }
}

}  // namespace

int64_t startFrameFor(double seconds, int segment, int fps) {
  if (segment >= 1) return playback::segmentFirstFrame(segment, fps);
  return playback::frameAtOrAfter(std::llround(seconds * 1000.0), fps);
}

int startSession(Session& s, const Settings& settings, std::string& error) {
  s.fps = settings.fps;
  s.contentDir = settings.contentDir;
  s.shotDir = settings.shotDir;
  s.loop = settings.loop;
  std::error_code failure;
  s.previousDir = platform::currentFolder();
  const fs::path contentFolder = platform::pathFromUtf8(s.contentDir);
  if (!fs::is_directory(contentFolder, failure)) {
    error = "the content folder " + s.contentDir + " does not exist";
    return 1;
  }
  if (!fs::is_regular_file(contentFolder / display::TextureListPath, failure) ||
      !fs::is_directory(contentFolder / "data", failure)) {
    error = "the content folder " + s.contentDir + " holds no content (texture.dat and data/)";
    return 1;
  }
  if (!s.shotDir.empty() && !fs::is_directory(platform::pathFromUtf8(s.shotDir), failure)) {
    error = "the folder for PNGs " + s.shotDir + " does not exist";
    return 1;
  }
  if (!platform::enterFolder(s.contentDir.c_str()) || !platform::TextFile().open(display::TextureListPath)) {
    error = "the content folder " + s.contentDir + " cannot be read";
    platform::enterFolder(s.previousDir.c_str());
    return 1;
  }

  const std::vector<std::string> checked = checkErrors(s.contentDir);
  troubles.clear();
  scene::SceneLineCounter = 1;  // as at the program's start
  std::unique_ptr<driver::DemoContent> content = buildContent();
  if (!content) {
    error = "cannot read the content: " + joined(checked.empty() ? troubles : checked);
    endSession(s);
    return 1;
  }
  // What is wrong with a content that still loads: shown like a failed
  // reload's trouble, and the show goes on. The loaders' own words only
  // where the check saw nothing.
  const std::vector<std::string> startProblems = checked.empty() ? troubles : checked;
  driver::swapDemoContent(std::move(content));

  display::DisplayWindow.fullscreen = false;     // windowed, then full screen on the desktop's mode
  display::WindowInput = display::InputState{};  // no quit taken, no Escape waiting, no key down
  s.timer = std::make_unique<playback::StepTimer>(s.fps);
  troubles.clear();
  driver::StartSettings how;
  how.title = PreviewCaption;
  how.contentReady = true;
  how.musicStart = startMusicOrQuiet;
  how.readerBoxes = false;
  const driver::StartOutcome started = driver::startShow(how);
  if (started.failed != driver::StartStep::None) {
    // What the readers said; the program's box for the step adds nothing.
    // The window shows its own boxes.
    addTroubles(started.reported);
    error = started.failed == driver::StartStep::Window        ? "cannot open the window"
            : started.failed == driver::StartStep::RenderState ? "cannot read the textures: "
                                                               : "cannot start the show clock: ";
    error += joinedTroubles();
    endSession(s);
    return 1;
  }
  s.player = playback::startPlayer(*s.timer, s.fps);
  for (int k = 1; k <= driver::SegmentCount; ++k)
    s.segmentStarts[k - 1] = playback::segmentFirstFrame(k, s.fps);
  s.segmentStarts[driver::SegmentCount] = playback::showFrames(s.fps);
  // Held until the first frame is on screen and the music is placed there.
  audioChannelPause(driver::musicStream, true);
  s.musicHeld = true;
  if (settings.fullscreen) toggleFullscreen(s);
  if (!startProblems.empty()) {
    setProblems(s, startProblems);
    sayProblems(s, "the content has errors; playing it as the program would:");
  }
  contentChanged(s.watch);
  s.rateStart = std::chrono::steady_clock::now();
  s.pendingSeek = std::clamp<int64_t>(settings.startFrame, 0, lastFrame(s));
  return 0;
}

bool stepSession(Session& s) {
  takeMessages(s);
  if (s.quit) return false;
  bool drawn = false;
  if (s.pendingSeek >= 0) {
    const int64_t frame = s.pendingSeek;
    s.pendingSeek = -1;
    seekAndShow(s, frame);
    drawn = !s.atEnd;
  } else if (!s.atEnd && (!s.paused || s.stepOne)) {
    s.stepOne = false;
    // The end of a looped segment: back to its start.
    if (s.loop && s.shown >= 0 && s.player.frame >= s.segmentStarts[s.shownSegment]) {
      seekAndShow(s, s.segmentStarts[s.shownSegment - 1]);
      drawn = !s.atEnd;
    } else {
      drawn = showNext(s);
    }
  }
  s.stepOne = false;
  if (!drawn) {
    if (!stillFitsViewport(s.still) && s.shown >= 0) {
      // The window changed size while the frame stood still: draw it anew.
      const bool paused = s.paused, atEnd = s.atEnd;
      seekAndShow(s, s.shown);
      s.paused = paused;
      s.atEnd = atEnd;
    } else {
      drawStill(s.still);
    }
  }
  keepMusicInStep(s);
  countRate(s);
  updateTitle(s);
  swapBuffers(display::DisplayWindow.deviceContext);
  return true;
}

void pressKey(Session& s, uint8_t key) {
  // Presses that come together add up: two Rights go 10 s on.
  const int64_t from = s.pendingSeek >= 0 ? s.pendingSeek : std::max<int64_t>(s.shown, 0);
  const int64_t fromMs = playback::frameMs(from, s.fps);
  const int segment = segmentOf(s, from);
  switch (key) {
    case VK_SPACE:
      if (s.atEnd) {  // play again: the looped segment, or the show
        s.pendingSeek = s.loop ? s.segmentStarts[s.shownSegment - 1] : 0;
        s.paused = false;
      } else {
        s.paused = !s.paused;
      }
      break;
    case VK_RIGHT: s.pendingSeek = playback::frameAtOrAfter(fromMs + SeekStepMs, s.fps); break;
    case VK_LEFT:
      s.pendingSeek = playback::frameAtOrAfter(std::max<int64_t>(0, fromMs - SeekStepMs), s.fps);
      break;
    case VK_NEXT:
      if (segment < driver::SegmentCount) s.pendingSeek = s.segmentStarts[segment];
      break;
    case VK_PRIOR: s.pendingSeek = s.segmentStarts[std::max(1, segment - 1) - 1]; break;
    case VK_HOME: s.pendingSeek = 0; break;
    case VK_OEM_PERIOD:
    case VK_DECIMAL:
      if (s.paused) s.stepOne = true;
      break;
    case 'L': s.loop = !s.loop; break;
    case 'R': reloadContent(s); break;
    case 'F': toggleFullscreen(s); break;
    case 'S': writeShot(s); break;
    case 'Q':
    case VK_ESCAPE: s.quit = true; break;
    default: break;
  }
  if (s.pendingSeek >= 0) s.pendingSeek = std::clamp<int64_t>(s.pendingSeek, 0, lastFrame(s));
}

bool reloadContent(Session& s) {
  // This look at the files is the one the next change is measured from.
  s.watch.files = contentStamps();
  troubles.clear();
  // A build starts the generator afresh and may set GL's fog end: the show
  // playing now must not notice if the new content is not taken.
  const uint32_t random = effects::randomState();
  GLfloat fogEnd = 1.0f;
  glGetFloatv(GL_FOG_END, &fogEnd);
  // The entries are counted as at a start, so the files load as they will
  // when the program starts with them.
  const int32_t counter = scene::SceneLineCounter;
  // The check first: everything the program refuses at start-up, the music
  // included, and everything it reads otherwise than written, in the words
  // contentcheck uses. Content it finds errors in is not built.
  std::vector<std::string> errors = checkErrors(s.contentDir);
  std::unique_ptr<driver::DemoContent> fresh;
  bool good = errors.empty();
  if (good) {
    scene::SceneLineCounter = 1;
    fresh = buildContent();
    good = fresh && troubles.empty();
    if (good) {
      display::FailureLog log = quietLog();
      good = display::reloadTextureList(log) && troubles.empty();
      addTroubles(log.failures);
    }
    // Changed since the check: the loaders' own words, placed.
    if (!good)
      errors = troubles.empty() ? std::vector<std::string>{"the content could not be read"} : troubles;
  }
  effects::resetRandom(random);
  glFogf(GL_FOG_END, fogEnd);
  if (!good) {
    scene::SceneLineCounter = counter;
    setProblems(s, std::move(errors));
    sayProblems(s, "reload not taken, the last good content goes on:");
    updateTitle(s);
    return false;
  }
  std::unique_ptr<driver::DemoContent> old = driver::swapDemoContent(std::move(fresh));
  playback::replaceContent(s.player);  // the checkpoints' copies of the old content go too
  old.reset();
  // The old content was freed in many pieces that the allocator keeps for
  // later use; a big content would leave the preview at its peak size.
  platform::releaseFreedMemory();
  setProblems(s, {});
  ++s.reloads;
  std::fprintf(stderr, "preview: reloaded the content\n");
  // Back to the same moment, with the new content's state from the start.
  if (s.pendingSeek < 0) s.pendingSeek = std::max<int64_t>(s.shown, 0);
  return true;
}

bool reloadIfChanged(Session& s) { return contentChanged(s.watch) && reloadContent(s); }

std::string titleOf(const Session& s) {
  const int64_t frame = s.shown >= 0 ? s.shown : std::max<int64_t>(s.pendingSeek, 0);
  std::string title = timeText(s, frame) + " s \u00b7 segment " + std::to_string(s.shownSegment);
  if (s.measuredFps > 0) title += " \u00b7 " + std::to_string(s.measuredFps) + " fps";
  if (s.atEnd) title += " \u00b7 end";
  if (s.paused) title += " \u00b7 paused";
  if (s.loop) title += " \u00b7 loop";
  if (!s.problem.empty()) title += " \u00b7 " + s.problem;
  return title;
}

void endSession(Session& s) {
  if (display::framesHidden) display::hideFrames(false);
  if (s.timer) {  // the show started: music, content and window to release
    if (driver::musicStream != 0 || silence) driver::stopMusic();
    driver::musicStream = 0;
    display::closeDisplayWindow();
  }
  driver::releaseDemoContent();
  driver::swapDemoContent(nullptr);
  silence.reset();  // the audio library it stood in for comes back
  s.player = playback::ShowPlayer{};
  s.timer.reset();
  if (!s.previousDir.empty()) platform::enterFolder(s.previousDir.c_str());
}

int runPreview(const Settings& settings) {
  Session session;
  std::string error;
  if (startSession(session, settings, error) != 0) {
    std::fprintf(stderr, "preview: %s\n", error.c_str());
    return 1;
  }
  constexpr auto LookEvery = std::chrono::seconds(1);
  auto lastLook = std::chrono::steady_clock::now();
  while (stepSession(session)) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook >= LookEvery) {
      lastLook = now;
      reloadIfChanged(session);
    }
  }
  endSession(session);
  return 0;
}

}  // namespace preview
