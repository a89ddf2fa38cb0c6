// The meshdump tool, run as a program on fixture files: each input kind, the
// output choices, and the exit codes for refused files and bad arguments.
// Needs: programs
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace testsupport;

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// The build's bin directory: TALV_BIN_DIR, or else the one this test
// program was built into (tools and tests share it).
std::string binDirectory() {
  if (const char* bin = std::getenv("TALV_BIN_DIR")) return bin;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// Runs meshdump with args (already quoted) in the fixture directory.
ToolRun meshdump(const std::string& args) {
  const std::string dir = tempDirectory();
  const std::string command = "cd '" + dir + "' && '" + binDirectory() + "/meshdump' " + args + " >'" + dir +
                              "/out.txt' 2>'" + dir + "/err.txt'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileBytes(dir + "/out.txt"),
          readFileBytes(dir + "/err.txt")};
}

const Object3ds Triangle{"Tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {}};

TEST(MeshdumpTool, DumpsEachKindOfInput) {
  writeTempFile("tri.3DS", toolFile3ds(toolObject3ds(Triangle)));
  const ToolRun scaled = meshdump("--scale 2 tri.3DS");
  EXPECT_EQ(scaled.exitCode, 0) << scaled.err;
  EXPECT_EQ(scaled.out.rfind("number of objects        : 3\n", 0), 0u);  // box, camera, light
  EXPECT_NE(scaled.out.find("x: 2.000000 y: 0.000000 z: 0.000000\n"), std::string::npos);
  EXPECT_NE(scaled.out.find("nx: 0.000000 ny: 0.000000 nz: 1.000000\n"), std::string::npos);

  writeTempFile("tri.lwo", toolFileLwo({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
  const ToolRun lwo = meshdump("tri.lwo dump.txt");
  EXPECT_EQ(lwo.exitCode, 0) << lwo.err;
  EXPECT_EQ(lwo.out, "");
  const std::string dumped = readFileBytes(tempDirectory() + "/dump.txt");
  EXPECT_NE(dumped.find("x: 0.000000 y: -1.000000 z: 0.000000\n"), std::string::npos);
  EXPECT_EQ(dumped.find("nz: 1"), std::string::npos);  // no normals computed

  // A scene file names its meshes relative to the working directory.
  writeTempFile("scene.txt", "SCALEVALUE=3\nFILENAME=tri.3DS\nEOF\n");
  const ToolRun sceneRun = meshdump("scene.txt -");
  EXPECT_EQ(sceneRun.exitCode, 0) << sceneRun.err;
  EXPECT_NE(sceneRun.out.find("x: 3.000000"), std::string::npos);
  EXPECT_EQ(sceneRun.err, "");
}

TEST(MeshdumpTool, RefusedFilesAndBadArguments) {
  writeTempFile("bad.3ds", "not a 3ds file");
  writeTempFile("bad.lwo", fileLwo(Bytes(), "ILBM"));
  writeTempFile("ok.3ds", file3ds(Bytes()));
  struct Case {
    const char* args;
    int exitCode;
    const char* errHas;  // text standard error must contain
  } cases[] = {
      {"bad.3ds", 1, "multimedia error: 3dsfile fucked up\n"},
      {"missing.3ds", 1, "multimedia error: cannot open 3ds-file\n"},
      {"bad.lwo", 1, ""},
      {"missing.dat", 1, "scenefile error: scenefile not found\n"},
      {"ok.3ds no/such/dir/out.txt", 1, "cannot open no/such/dir/out.txt"},
      {"", 2, "usage: meshdump [--scale S] INPUT [OUTPUT]"},
      {"--scale", 2, "usage:"},
      {"--scale x ok.3ds", 2, "usage:"},
      {"--scale 2 scene.txt", 2, "usage:"},
      {"--frobnicate ok.3ds", 2, "unknown option --frobnicate"},
      {"ok.3ds a b", 2, "too many arguments"},
  };
  for (const Case& c : cases) {
    const ToolRun run = meshdump(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << c.args << ": " << run.err;
  }
  const ToolRun lwo = meshdump("bad.lwo");
  EXPECT_EQ(lwo.out, "[LWO_ERROR]: This is not an lightwave object file\n");

  const ToolRun help = meshdump("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: meshdump", 0), 0u);
}

// The reader's box says only that the file is bad; the tool adds a line of
// its own with the file and what is wrong. A damaged file the reader reads
// on is dumped as read, with what is wrong with it.
TEST(MeshdumpTool, SaysWhatIsWrongWithA3dsFile) {
  writeTempFile("bad.3ds", "not a 3ds file");
  writeTempFile("empty.3ds", "");
  writeTempFile("scene-bad.txt", "FILENAME=bad.3ds\nEOF\n");
  const Bytes whole = file3ds(chunk3ds(0x3D3D, toolObject3ds(Triangle)));
  writeTempFile("cut.3ds", whole.substr(0, whole.size() - 10));
  writeTempFile("whole.3ds", whole);
  const std::string notMain = "not a 3DS file (it does not start with the main chunk, 4D 4D)";
  const struct {
    const char* args;
    int exitCode;
    std::string err;  // standard error, from its start
  } cases[] = {
      {"bad.3ds", 1, "multimedia error: 3dsfile fucked up\nmeshdump: bad.3ds: " + notMain + "\n"},
      {"empty.3ds", 1, "multimedia error: 3dsfile fucked up\nmeshdump: empty.3ds: empty (0 bytes)\n"},
      {"missing.3ds", 1, "multimedia error: cannot open 3ds-file\nmeshdump: missing.3ds: cannot be opened"},
      {"scene-bad.txt", 1, "multimedia error: 3dsfile fucked up\nmeshdump: bad.3ds: " + notMain + "\n"},
      {"cut.3ds", 0,
       "meshdump: cut.3ds: cut short: its chunks claim " + std::to_string(whole.size()) +
           " bytes, the file has " + std::to_string(whole.size() - 10) + "; "},
      {"whole.3ds", 0, ""},
  };
  for (const auto& c : cases) {
    const ToolRun run = meshdump(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args << ": " << run.err;
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.args;
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "") << c.args;
    }
  }
  EXPECT_EQ(meshdump("cut.3ds").out.rfind("number of objects        : 1\n", 0), 0u);  // dumped as read
}

}  // namespace
