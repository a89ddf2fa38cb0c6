// The preview's command line, parsed, and the program's exit codes for bad
// arguments and content folders it cannot read.
#include "options.h"
#include "preview_support.h"
#include "support/fixture_writers.h"
#include "session.h"

#include "driver/segments.h"
#include "playback/show_player.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace preview;
namespace fs = std::filesystem;

namespace {

// Checks the preview's command line at two levels. The PreviewOptions tests call parseOptions
// directly and compare the filled Options, the start frame worked out from them and the error
// text. The PreviewProgram tests go through runPreviewProgram, which starts the built program from
// a shell and hands back its exit code and both output streams in an Outcome. Together they pin
// the exit codes: 0 for help, 2 for bad arguments, 1 for a folder that cannot be used.
struct Outcome {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out, err;
};

fs::path scratch(const std::string& name) { return previewtest::scratchFolder(name); }

// Runs build/bin/preview headless with the arguments. Every case here ends
// before a window would open, so nothing waits on a viewer.
Outcome runPreviewProgram(const std::vector<std::string>& args) {
  const fs::path folder = scratch("run");
  // The cd comes first so that the relative out.txt and err.txt land in the scratch folder.
  // TALV_BIN_DIR must be set and name the folder holding the program.
  std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                        std::string(std::getenv("TALV_BIN_DIR")) + "/preview'";
  // Single quotes carry spaces and empty strings through the shell whole, so an argument must not
  // contain a single quote itself.
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " >out.txt 2>err.txt </dev/null";
  // Waits for the program to end, so both files are complete when read. Each run overwrites the
  // last one's, which is why they are read before returning.
  const int status = std::system(command.c_str());
  Outcome outcome;
  if (status != -1 && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.out = testsupport::readFileBytes(folder / "out.txt");
  outcome.err = testsupport::readFileBytes(folder / "err.txt");
  return outcome;
}

}  // namespace

TEST(PreviewOptions, TakesEachFormAndTheStartFrameFollows) {
  Options o;
  std::string error;
  ASSERT_TRUE(parseOptions({"--from", "103.5", "--loop", "--content", "x", "--png", "shots", "--fullscreen"},
                           o, error))
      << error;
  EXPECT_DOUBLE_EQ(o.fromSeconds, 103.5);
  // 0 stands for no segment given; real ones run from 1 to 8.
  EXPECT_EQ(o.segment, 0);
  EXPECT_TRUE(o.loop && o.fullscreen);
  EXPECT_EQ(o.contentDir, "x");
  EXPECT_EQ(o.shotDir, "shots");
  EXPECT_EQ(startFrameFor(o.fromSeconds, o.segment, 60), playback::frameAtOrAfter(103500, 60));

  // The same Options is reused on purpose: the earlier --from and --loop must not linger, or the
  // start would still be 103.5 s and loop still set.
  ASSERT_TRUE(parseOptions({"--segment", "5"}, o, error)) << error;
  EXPECT_EQ(o.segment, 5);
  EXPECT_FALSE(o.loop);
  EXPECT_EQ(startFrameFor(o.fromSeconds, o.segment, 60), playback::segmentFirstFrame(5, 60));

  // The ends of the range are in it.
  ASSERT_TRUE(parseOptions({"--from", "0"}, o, error));
  EXPECT_EQ(startFrameFor(o.fromSeconds, o.segment, 60), 0);
  char end[32];
  std::snprintf(end, sizeof end, "%.3f", driver::showSeconds());
  EXPECT_TRUE(parseOptions({"--from", end}, o, error)) << error;
  // One millisecond past the end is already refused. The expected message spells out 211.133, so a
  // change to the show's length needs that text changed too.
  std::snprintf(end, sizeof end, "%.3f", driver::showSeconds() + 0.001);
  EXPECT_FALSE(parseOptions({"--from", end}, o, error));
  EXPECT_EQ(error, "--from: \"" + std::string(end) + "\" is not a time in seconds from 0 to 211.133");
  EXPECT_TRUE(parseOptions({"--segment", "1"}, o, error));
  EXPECT_TRUE(parseOptions({"--segment", "8"}, o, error));
  // No arguments at all is valid and clears the segment 8 parsed just before, so the show starts
  // at frame 0.
  ASSERT_TRUE(parseOptions({}, o, error));
  EXPECT_EQ(startFrameFor(o.fromSeconds, o.segment, 60), 0);
  EXPECT_EQ(o.shotDir, "");  // the folder started in
  EXPECT_EQ(o.gl, fixedgl::Api::Gl1);
  ASSERT_TRUE(parseOptions({"--gl", "es2", "--segment", "3"}, o, error)) << error;
  EXPECT_EQ(o.gl, fixedgl::Api::Es2);
  EXPECT_EQ(o.segment, 3);
}

TEST(PreviewOptions, RefusesWhatItDoesNotKnowWithAReason) {
  // Several times here, such as "nan", "inf", "0x10", "1e2" and "+5", are ones strtod would
  // accept, so the parser has to be stricter than that. "--from 10" and "--segment 2" are each
  // fine alone and refused only as a pair.
  const std::vector<std::vector<std::string>> bad = {
      {"--from"},
      {"--from", "-1"},
      {"--from", "500"},
      {"--from", "abc"},
      {"--from", "nan"},
      {"--from", "inf"},
      {"--from", "0x10"},
      {"--from", "1e2"},
      {"--from", "+5"},
      {"--from", ""},
      {"--segment", "0"},
      {"--segment", "9"},
      {"--segment", "2.5"},
      {"--segment", "-3"},
      {"--segment", " 3"},
      {"--segment"},
      {"--from", "10", "--segment", "2"},
      {"--content"},
      {"--content", ""},
      {"--bogus"},
      {"103"},
      {"--png"},
      {"--png", ""},
      {"--gl"},
      {"--gl", "both"},
      {"--gl", "es3"},
  };
  for (const auto& args : bad) {
    // Fresh for each case, so a non-empty error can only come from this call.
    Options o;
    std::string error;
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    EXPECT_FALSE(parseOptions(args, o, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(PreviewProgram, BadArgumentsGetTheUsageAndExitTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--segment", "9"}, {"--from", "5", "--segment", "1"}, {"--what"}}) {
    SCOPED_TRACE(args[0]);
    const Outcome o = runPreviewProgram(args);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("usage: preview"), std::string::npos) << o.err;
  }
  // Help that was asked for goes to standard output with exit code 0, while the usage after a
  // mistake goes to standard error.
  const Outcome help = runPreviewProgram({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: preview"), std::string::npos);
  EXPECT_NE(help.out.find("Page Down"), std::string::npos);
}

TEST(PreviewProgram, AContentFolderItCannotReadIsAClearErrorAndExitOne) {
  const fs::path empty = scratch("empty");
  const fs::path listOnly = scratch("list-only");
  // A texture list alone does not count as content. The temporary stream closes at the end of the
  // statement, so the text is on disk before the program runs.
  std::ofstream(listOnly / "texture.dat") << "textures/rock.bmp\n";
  // A plain file where a folder is expected gets the same words as a missing path.
  const fs::path notFolder = scratch("file") / "plain.txt";
  std::ofstream(notFolder) << "x";
  const struct {
    fs::path folder;
    const char* said;
  } cases[] = {
      {empty / "missing", "does not exist"},
      {notFolder, "does not exist"},
      {empty, "holds no content"},
      {listOnly, "holds no content"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const Outcome o = runPreviewProgram({"--content", c.folder.string()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    // The arguments were well formed, so the usage would only hide the real reason.
    EXPECT_EQ(o.err.find("usage"), std::string::npos);
  }
  // A folder for the PNGs that is not there is said before a window opens.
  const Outcome o = runPreviewProgram({"--png", (empty / "missing").string()});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("the folder for PNGs " + (empty / "missing").string() + " does not exist"),
            std::string::npos)
      << o.err;
}
