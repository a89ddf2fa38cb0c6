// Start-up and shutdown in-process (boxes, their order, exit codes), and the
// real program started in a temporary directory.
// Needs: offscreen-windows
#include "../platform/bmp_files.h"
#include "../platform/wav_files.h"
#include "audio/audio.h"
#include "display/render_state.h"
#include "display/textures.h"
#include "display/window.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "driver/entry.h"
#include "driver/run_state.h"
#include "driver/runner.h"
#include "platform/doubles/doubles.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace driver;
using namespace platform;
using namespace platform::doubles;
namespace fs = std::filesystem;

namespace {

constexpr char Question[] =
    "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?";

// A fresh current directory, optionally with a texture list and its bitmap.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    char pattern[] = "/tmp/talv_entry_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(dir);
  }
  static void writeTextures() {
    testbmp::writeBmp("white.bmp", {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}}, 2,
                      2);
    std::ofstream("texture.dat") << "white.bmp\n";
  }
  fs::path previous, dir;
};

// In-process start-up with recorded boxes and audio.
class StartUp : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    display::DisplayWindow.fullscreen = true;
    resetRun();
  }
  void TearDown() override {
    if (display::DisplayWindow.window) display::closeDisplayWindow();
    for (uint32_t& name : display::TextureTable) name = 0;
    display::DisplayWindow.fullscreen = true;
    resetRun();
    InTempDir::TearDown();
  }
  // The boxes of start-up as "caption: text". The content reports its own
  // scene file problems; those are its business, not start-up's.
  std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes())
      if (box.caption != "scenefile error") texts.push_back(box.caption + ": " + box.text);
    return texts;
  }
  BoxRecorder boxes;
  AudioRecorder audio;
  ManualTimer timer{1000};
  ProcessEndTrap trap;
};

std::string fallback() { return std::string("Tavu GL: ") + Question; }

}  // namespace

TEST_F(StartUp, StartsRunsAndShutsDownInOrder) {
  writeTextures();
  ASSERT_EQ(startDemo(), 0);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{fallback()});
  EXPECT_TRUE(glContextCurrent());
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));  // the render state is set
  EXPECT_NE(display::TextureTable[0], 0u);
  EXPECT_EQ(audio.names(),
            (std::vector<std::string>{"getVersion", "init", "start", "streamCreateFile", "streamPlay"}));
  // One frame, then the last message is a key release: still a success.
  FrameHook previous = setFrameHook([](int) { return false; });
  postMessage({display::DisplayWindow.window, WM_KEYUP, 'A', 0});
  runTimeline();
  setFrameHook(previous);
  EXPECT_EQ(display::WindowInput.exitCode, 'A');
  EXPECT_EQ(shutDownDemo(), 0);
  const auto names = audio.names();
  EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
            (std::vector<std::string>{"streamFree", "free"}));
  EXPECT_EQ(display::DisplayWindow.window, nullptr);
  EXPECT_FALSE(glContextCurrent());
  EXPECT_EQ(boxTexts().size(), 1u);
}

TEST_F(StartUp, TheTimedStartTimesTheContentAndTheTextures) {
  writeTextures();
  StartUpTimes times;
  ASSERT_EQ(startDemo(&times), 0);
  EXPECT_GT(times.contentMs, 0.0);
  EXPECT_GT(times.texturesMs, 0.0);
  EXPECT_NE(display::TextureTable[0], 0u);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{fallback()});
  EXPECT_EQ(shutDownDemo(), 0);
}

TEST_F(StartUp, QuitMessageGivesItsCode) {
  writeTextures();
  ASSERT_EQ(startDemo(), 0);
  postMessage({display::DisplayWindow.window, WM_CLOSE, 0, 0});
  runTimeline();
  EXPECT_TRUE(display::WindowInput.quitRequested);
  EXPECT_EQ(shutDownDemo(), 0);
}

TEST_F(StartUp, FailuresShowTheirBoxesInOrderAndGiveCode1) {
  struct Case {
    const char* name;
    bool textures;
    int answer;  // to the windowed-fallback question
    uint32_t version;
    std::vector<std::string> boxes;
    unsigned lastFlags;  // of the last box
    bool windowStays;    // the version failure leaves the window to the process end
  };
  const Case cases[] = {
      {"declined fallback",
       true,
       IDNO,
       AudioInterfaceVersion,
       {fallback(), "ERROR: Program Will Now Close."},
       MB_OK | MB_ICONSTOP,
       false},
      {"no texture list",
       false,
       IDYES,
       AudioInterfaceVersion,
       {fallback(), "multimedia error: Unable to open texture.dat", "ERROR: Initialization Failed."},
       MB_OK | MB_ICONEXCLAMATION,
       false},
      {"wrong audio version",
       true,
       IDYES,
       0x60000,
       {fallback(), "Incorrect BASS.DLL: BASS version 0.7 was not loaded"},
       MB_OK,
       true},
  };
  // The bench's timed start-up takes the same steps and shows the same boxes.
  for (const bool timed : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (timed ? ", timed" : ""));
      StartUpTimes times;
      fs::remove("texture.dat");
      if (c.textures) writeTextures();
      boxes.boxes().clear();
      boxes.questionAnswers().push_back(c.answer);
      audio.version = c.version;
      display::DisplayWindow.fullscreen = true;  // the fallback of the case before switched it off
      EXPECT_EQ(startDemo(timed ? &times : nullptr), 1);
      EXPECT_EQ(boxTexts(), c.boxes);
      EXPECT_EQ(display::DisplayWindow.window != nullptr, c.windowStays);
      ASSERT_FALSE(boxes.boxes().empty());
      EXPECT_EQ(boxes.boxes().back().flags, c.lastFlags);
      EXPECT_NE(boxes.boxes().back().caption, "scenefile error");
      EXPECT_EQ(audio.calls().empty(), c.version == AudioInterfaceVersion);  // audio comes last
      audio.calls().clear();
      BoxRecorder quiet;  // cleaning up after a case shows nothing of interest
      display::closeDisplayWindow();
    }
}

TEST_F(StartUp, AToolTakesTheFailingStepAsAValueAndTheProgramsBoxStaysUnshown) {
  display::DisplayWindow.fullscreen = false;  // no question
  StartSettings how;
  how.title = "a tool";
  StartOutcome outcome = startShow(how);  // no texture list
  EXPECT_EQ(outcome.failed, StartStep::RenderState);
  EXPECT_STREQ(outcome.text, "Initialization Failed.");
  EXPECT_STREQ(outcome.caption, "ERROR");
  EXPECT_EQ(outcome.flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"multimedia error: Unable to open texture.dat"});
  EXPECT_EQ(display::DisplayWindow.window, nullptr);  // closed, as the program closes it

  writeTextures();
  audio.version = 0x60000;
  outcome = startShow(how);
  EXPECT_EQ(outcome.failed, StartStep::Music);
  EXPECT_STREQ(outcome.text, AudioVersionText);
  EXPECT_STREQ(outcome.caption, AudioVersionCaption);
  EXPECT_EQ(outcome.flags, unsigned(MB_OK));
  EXPECT_EQ(boxTexts().size(), 1u);                   // still only the reader's own
  EXPECT_NE(display::DisplayWindow.window, nullptr);  // kept, as the program keeps it
  display::closeDisplayWindow();

  // The tool's music start stands in for the program's; the content it
  // built is not built again.
  int musicStarts = 0;
  how.context = &musicStarts;
  how.musicStart = [](void* count) { return ++*static_cast<int*>(count) > 0; };
  how.contentReady = true;
  audio.calls().clear();
  const size_t boxesBefore = boxes.boxes().size();
  outcome = startShow(how);
  EXPECT_EQ(outcome.failed, StartStep::None);
  EXPECT_EQ(outcome.text, nullptr);
  EXPECT_EQ(musicStarts, 1);
  EXPECT_TRUE(audio.calls().empty());
  EXPECT_EQ(boxes.boxes().size(), boxesBefore);  // no scene file read again
}

// Each step that stops start-up, with its readers quiet: the reader's
// failure comes back as the outcome's cause (file, kind, box), nothing is
// shown and the process goes on.
TEST_F(StartUp, WithQuietReadersTheCauseOfAStopIsAValueAndNothingIsShown) {
  display::DisplayWindow.fullscreen = false;  // no question
  StartSettings how;
  how.readerBoxes = false;
  struct Case {
    const char* name;
    bool textures;
    const char* scene;  // data/scene.dat; null: none
    bool playSucceeds;
    StartStep step;
    display::FailureKind kind;
    std::string file;
    const char* box;
    const char* stepText;  // the step's own box, or null
  };
  const Case cases[] = {
      {"a refused mesh file", true, "LIGHTS=ON\nFILENAME=data\\gone.3ds\nEOF\n", true, StartStep::Content,
       display::FailureKind::MeshFileUnreadable, "data/gone.3ds", "cannot open 3ds-file", nullptr},
      {"no texture list", false, nullptr, true, StartStep::RenderState,
       display::FailureKind::TextureListUnreadable, "texture.dat", "Unable to open texture.dat",
       "Initialization Failed."},
      {"music that does not play", true, nullptr, false, StartStep::Music,
       display::FailureKind::MusicUnplayable, "data/matrix2.voc", "Can't play stream", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("data");
    fs::remove("texture.dat");
    if (c.textures) writeTextures();
    if (c.scene) {
      fs::create_directory("data");
      std::ofstream("data/scene.dat") << c.scene;
    }
    audio.playSucceeds = c.playSucceeds;
    audio.calls().clear();
    boxes.boxes().clear();
    StartOutcome outcome;
    ASSERT_NO_THROW(outcome = startShow(how));
    EXPECT_EQ(outcome.failed, c.step);
    EXPECT_EQ(outcome.cause.kind, c.kind);
    EXPECT_EQ(outcome.cause.file, c.file);
    EXPECT_EQ(outcome.cause.text, c.box);
    EXPECT_TRUE(outcome.cause.endsShow);
    ASSERT_FALSE(outcome.reported.empty());
    EXPECT_EQ(outcome.reported.back().text, c.box);
    if (c.stepText)
      EXPECT_STREQ(outcome.text, c.stepText);
    else
      EXPECT_EQ(outcome.text, nullptr);
    EXPECT_TRUE(boxes.boxes().empty());  // not even the scene files' warnings
    if (c.step == StartStep::Music) {
      EXPECT_EQ(audio.names().back(), "free");
    }
    BoxRecorder quiet;
    display::closeDisplayWindow();
  }
}

// The program's start on a mesh file the reader refuses: the reader's box,
// then the process ends with code 1 before any window opens.
TEST_F(StartUp, ARefusedMeshFileShowsItsBoxAndEndsTheProcessWithCode1) {
  writeTextures();
  fs::create_directory("data");
  std::ofstream("data/scene.dat") << "FILENAME=data\\gone.3ds\nEOF\n";
  try {
    startDemo();
    FAIL() << "the process did not end";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"multimedia error: cannot open 3ds-file"});
  EXPECT_EQ(display::DisplayWindow.window, nullptr);
  EXPECT_TRUE(audio.calls().empty());
}

TEST_F(StartUp, AudioFailureEndsTheProcessWithCode1AndTheWindowOpen) {
  writeTextures();
  audio.playSucceeds = false;
  try {
    startDemo();
    FAIL() << "the process did not end";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{fallback(), "BASS ERROR: Can't play stream"}));
  EXPECT_EQ(audio.names().back(), "free");
  EXPECT_NE(display::DisplayWindow.window, nullptr);
}

namespace {

// What had happened when the process was ended: the boxes shown and the
// audio calls made by then, taken by the process-end handler itself.
struct AtTheEnd {
  BoxRecorder* boxes = nullptr;
  AudioRecorder* audio = nullptr;
  std::vector<std::string> shown;  // "caption: text", in order
  std::vector<std::string> calls;
  bool windowOpen = false;
  int ends = 0;
};
AtTheEnd atTheEnd;

// The boxes of a start without scene files: each of the seven warns, then `rest`.
std::vector<std::string> withMissingScenes(const std::vector<std::string>& rest) {
  std::vector<std::string> boxes(SceneFileCount, "scenefile error: scenefile not found");
  boxes.insert(boxes.end(), rest.begin(), rest.end());
  return boxes;
}

[[noreturn]] void takeStockAndEnd(int exitCode) {
  ++atTheEnd.ends;
  atTheEnd.shown.clear();
  for (const auto& box : atTheEnd.boxes->boxes()) atTheEnd.shown.push_back(box.caption + ": " + box.text);
  atTheEnd.calls = atTheEnd.audio->names();
  atTheEnd.windowOpen = display::DisplayWindow.window != nullptr;
  throw ProcessEnded{exitCode};
}

}  // namespace

// The failures that end the process at once, as the end sees them: every box
// the readers showed, in the order they met their failures (the scene
// file's warning before the refused mesh, the fallback question before the
// audio's), the audio library freed, and nothing shown after the end.
TEST_F(StartUp, TheProcessEndsOnceAfterEveryBoxInTheOrderTheReadersMetThem) {
  struct Case {
    const char* name;
    const char* scene;   // data/scene.dat; null: none
    const char* scene2;  // data/scene2.dat; null: none
    bool playSucceeds;
    std::vector<std::string> shown;
    std::vector<std::string> calls;  // the audio calls made by the end
    bool windowOpen;
  };
  const Case cases[] = {
      {"a refused mesh file after a scene file's warning",
       "OMNI=1,2,3,1\n",
       "FILENAME=data\\gone.3ds\nEOF\n",
       true,
       {"scenefile error: no valid attrib found (line 2)", "multimedia error: cannot open 3ds-file"},
       {},
       false},
      {"music that does not play",
       nullptr,
       nullptr,
       false,
       withMissingScenes({fallback(), "BASS ERROR: Can't play stream"}),
       {"getVersion", "init", "start", "streamCreateFile", "streamPlay", "free"},
       true},
  };
  writeTextures();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("data");
    fs::create_directory("data");
    if (c.scene) std::ofstream("data/scene.dat") << c.scene;
    if (c.scene2) std::ofstream("data/scene2.dat") << c.scene2;
    audio.playSucceeds = c.playSucceeds;
    audio.calls().clear();
    boxes.boxes().clear();
    display::DisplayWindow.fullscreen = true;
    atTheEnd = AtTheEnd{};
    atTheEnd.boxes = &boxes;
    atTheEnd.audio = &audio;
    const ProcessEndHandler previous = setProcessEndHandler(takeStockAndEnd);
    int exitCode = -1;
    try {
      startDemo();
    } catch (const ProcessEnded& ended) {
      exitCode = ended.exitCode;
    }
    setProcessEndHandler(previous);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(atTheEnd.ends, 1);
    EXPECT_EQ(atTheEnd.shown, c.shown);
    EXPECT_EQ(atTheEnd.calls, c.calls);
    EXPECT_EQ(atTheEnd.windowOpen, c.windowOpen);
    EXPECT_EQ(boxes.boxes().size(), atTheEnd.shown.size());  // nothing shown after the end
    BoxRecorder quiet;
    display::closeDisplayWindow();
  }
}

// ---- The real program -----------------------------------------------------

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string errors;  // standard error
};

// The program beside this test program (both land in the build's bin
// folder), unless TALV_BIN_DIR names another folder.
std::string builtProgram() {
  const char* bin = std::getenv("TALV_BIN_DIR");
  const fs::path folder = bin ? fs::path(bin) : fs::read_symlink("/proc/self/exe").parent_path();
  return (folder / "talvenhold").string();
}

// The program reads the content beside itself: a copy of it placed in
// `folder` (the current directory unless given) sees that folder's content.
std::string placedProgram;
void placeProgram(const fs::path& folder = ".") {
  fs::create_directories(folder);
  fs::copy_file(builtProgram(), folder / "talvenhold", fs::copy_options::overwrite_existing);
  placedProgram = fs::absolute(folder / "talvenhold").string();
}

// Starts the placed program (placing it here first if it was not) in the
// current directory with the given environment settings, standard error to
// a file; returns its process id.
pid_t start(const std::vector<std::string>& environment) {
  if (placedProgram.empty() || !fs::exists(placedProgram)) placeProgram();
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    if (!freopen("errors.txt", "w", stderr)) _exit(126);
    const std::string path = placedProgram;
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

std::string readErrors() { return testsupport::readFileBytes("errors.txt"); }

// Waits for the program to end; one that has not ended after a minute is
// killed and reported with exit code -1.
ProgramRun finish(pid_t pid) {
  ProgramRun run;
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 600 && ended == 0; ++i) {
    ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (ended == pid && WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  run.errors = readErrors();
  return run;
}

const std::vector<std::string> Headless = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

}  // namespace

TEST_F(InTempDir, ProgramReadsTheContentBesideItselfFromAnyFolder) {
  // Textures beside the program in bin/, none in the folder it is started
  // from: it gets past the texture list and fails on the missing music.
  placeProgram("bin");
  fs::current_path("bin");
  writeTextures();
  fs::current_path(dir);
  const ProgramRun run = finish(start(Headless));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors.find("Unable to open texture.dat"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("BASS ERROR: Can't play stream\n"), std::string::npos) << run.errors;
}

TEST_F(InTempDir, ProgramTakesTheGlKindFromTheEnvironmentAndRefusesAnUnknownOne) {
  // Through the layer the start gets as far as on GL 1.x: to the texture list.
  std::vector<std::string> layer = Headless;
  layer.push_back("TALV_GL=es2");
  ProgramRun run = finish(start(layer));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("multimedia error: Unable to open texture.dat\n"), std::string::npos)
      << run.errors;
  std::vector<std::string> unknown = Headless;
  unknown.push_back("TALV_GL=gles");
  run = finish(start(unknown));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "ERROR: TALV_GL names gl1 or es2.\n");
}

TEST_F(InTempDir, ProgramThroughTheLayerStopsWithABoxWhenNoES2ContextCanBeHad) {
  // Mesa offering OpenGL ES 1.1 at most: no fallback to GL 1.x, a box.
  std::vector<std::string> layer = Headless;
  layer.push_back("TALV_GL=es2");
  layer.push_back("MESA_GLES_VERSION_OVERRIDE=1.1");
  const ProgramRun run = finish(start(layer));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("ERROR: Can't Create An OpenGL ES 2.0 Rendering Context.\n"), std::string::npos)
      << run.errors;
  EXPECT_EQ(run.errors.find("texture.dat"), std::string::npos) << run.errors;
}

TEST_F(InTempDir, ProgramWithoutTextureListFailsWithItsMessages) {
  const ProgramRun run = finish(start(Headless));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("multimedia error: Unable to open texture.dat\nERROR: Initialization Failed.\n"),
            std::string::npos)
      << run.errors;
}

TEST_F(InTempDir, ProgramWithoutMusicFailsToPlayTheStream) {
  writeTextures();
  const ProgramRun run = finish(start(Headless));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("BASS ERROR: Can't play stream\n"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("Initialization Failed."), std::string::npos);
}

TEST_F(InTempDir, ProgramWithoutVideoCannotRegisterItsWindowClass) {
  const ProgramRun run = finish(start({"SDL_VIDEODRIVER=no-such-driver", "SDL_AUDIODRIVER=dummy"}));
  EXPECT_EQ(run.exitCode, 1);
  const std::string last = "ERROR: Failed To Register The Window Class.\n";
  ASSERT_GE(run.errors.size(), last.size()) << run.errors;
  EXPECT_EQ(run.errors.substr(run.errors.size() - last.size()), last);
  EXPECT_EQ(run.errors.find("Tavu GL"), std::string::npos);
}

TEST_F(InTempDir, InterruptEndsARunningProgramLikeClosingTheWindow) {
  writeTextures();
  fs::create_directory("data");
  testwav::writeSquareWav("data/matrix2.voc", 1000, 1000, 2);
  const pid_t pid = start(Headless);
  // Once the fallback question has been answered the window is being
  // opened and SDL's signal handling is in place.
  bool asked = false;
  for (int i = 0; i < 500 && !asked; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    asked = readErrors().find("Tavu GL:") != std::string::npos;
  }
  ASSERT_TRUE(asked);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGINT);
  const ProgramRun run = finish(pid);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors.substr(run.errors.find("Tavu GL:")), fallback() + "\n") << run.errors;
}
