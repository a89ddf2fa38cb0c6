// package_test.cpp - the Debian packages as a user gets them: built from
// this build with CPack, unpacked into a scratch root, and checked for their
// files, control fields, links, icon sizes, tools under their installed
// names, the desktop entry and metainfo against their validators, the man
// pages through man, and lintian.
//
// Not here: installing with apt (that needs the machine's package database).
// Depends on cpack, dpkg-deb, desktop-file-validate, appstreamcli, man and
// lintian on PATH (scripts/install-deps.sh), the build's CPackConfig.cmake
// and its content in TALV_BIN_DIR.
#include "support/fixture_writers.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The same string is expected in the .deb file names, the Version fields, the tools' dependency on
// the program, the --version output, the metainfo release and the man pages, so a stale version in
// one of them fails a test.
const std::string Version = TALV_VERSION;
// Bare names. For preview the packages hold usr/lib/talvenhold/preview, the link
// usr/bin/talvenhold-preview and the page talvenhold-preview.1.gz, so a name added here is
// expected in all three places.
const std::vector<std::string> Tools = {"preview", "contentcheck", "capture", "meshdump", "contentgen"};
constexpr std::array<int, 9> IconSizes = {16, 24, 32, 48, 64, 128, 192, 256, 512};
constexpr const char* AppId = "org.example.talvenhold";

struct Outcome {
  int status = -1;     // the command's exit code; -1 when it did not exit
  std::string output;  // standard output and standard error together
};

// The command goes through the shell, so paths need quoted(). The appended 2>&1 binds to the last
// command of a pipeline, and the status is that command's too.
Outcome run(const std::string& command) {
  Outcome result;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.output.append(buffer.data(), got);
  // The pipe is read to its end first; closing it earlier could stop a command that is still
  // writing.
  const int status = pclose(pipe);
  // A command the shell cannot find still counts as an exit, with status 127; -1 is left for a
  // pipe that did not open or close and for a shell ended by a signal.
  if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// For the shell; the scratch and build paths hold no quote of their own.
std::string quoted(const fs::path& path) {
  std::string text(1, '\'');
  text += path.string();
  text += '\'';
  return text;
}

// The two packages, built and unpacked once for every case.
struct Packages {
  // Set as the very last step, so the other members are complete when it is true.
  bool built = false;
  std::string log;   // cpack's and dpkg-deb's output, shown when the build fails
  fs::path program;  // talvenhold_<version>_amd64.deb
  fs::path tools;    // talvenhold-tools_<version>_amd64.deb
  fs::path root;     // both unpacked, as they would be installed
  std::set<std::string> programFiles, toolsFiles;  // "usr/...", from the packages' listings
};

// Files, links and folders all come back as plain names without tar's decoration: "./usr/games/"
// becomes "usr/games", and the root entry "./" becomes empty and is dropped. A link is listed by
// its own name, with nothing from behind it.
std::set<std::string> listing(const fs::path& deb) {
  std::set<std::string> paths;
  std::istringstream lines(run("dpkg-deb --fsys-tarfile " + quoted(deb) + " | tar -t").output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("./", 0) == 0) line.erase(0, 2);
    if (!line.empty() && line.back() == '/') line.pop_back();
    if (!line.empty()) paths.insert(line);
  }
  return paths;
}

const Packages& packages() {
  // The static's initializer runs on the first call, so whichever test comes first pays for cpack
  // and the rest share the result, a failed one included.
  static const Packages made = [] {
    Packages p;
    const fs::path folder = testsupport::scratchFolder("packages");
    // -B sends the packages to the scratch folder, where the names below are looked for.
    const Outcome cpack = run("cpack --config " + quoted(TALV_CPACK_CONFIG) + " -B " + quoted(folder));
    p.log = cpack.output;
    p.program = folder / ("talvenhold_" + Version + "_amd64.deb");
    p.tools = folder / ("talvenhold-tools_" + Version + "_amd64.deb");
    p.root = folder / "root";
    // Both names are checked as well as the status, because cpack can succeed and still write
    // packages under another version or architecture.
    if (cpack.status != 0 || !fs::exists(p.program) || !fs::exists(p.tools)) return p;
    // Both go into one root because they depend on each other there: the tools find their content
    // through links that the program's package brings.
    for (const fs::path& deb : {p.program, p.tools}) {
      const Outcome unpack = run("dpkg-deb -x " + quoted(deb) + " " + quoted(p.root));
      p.log += unpack.output;
      if (unpack.status != 0) return p;
    }
    p.programFiles = listing(p.program);
    p.toolsFiles = listing(p.tools);
    p.built = true;
    return p;
  }();
  return made;
}

// A macro and not a function, because ASSERT_TRUE returns from the function it stands in; inside a
// helper it would leave the helper and the test would run on without packages. It comes first in
// each test.
#define REQUIRE_PACKAGES() ASSERT_TRUE(packages().built) << "cpack or dpkg-deb failed:\n" << packages().log

// Asked for a single field, dpkg-deb prints the bare value and a newline, which is cut off here. A
// field the package lacks gives an empty string.
std::string field(const fs::path& deb, const std::string& name) {
  std::string value = run("dpkg-deb -f " + quoted(deb) + " " + name).output;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool isExecutableFile(const fs::path& path) {
  struct stat info;
  // stat follows links, so this judges the file a link leads to. The owner's execute bit is the
  // one tested.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

TEST(Packages, ControlFieldsCarryTheVersionAndTheLinkedLibraries) {
  REQUIRE_PACKAGES();
  const Packages& p = packages();
  EXPECT_EQ(field(p.program, "Package"), "talvenhold");
  EXPECT_EQ(field(p.tools, "Package"), "talvenhold-tools");
  for (const fs::path& deb : {p.program, p.tools}) {
    EXPECT_EQ(field(deb, "Version"), Version) << deb;
    EXPECT_EQ(field(deb, "Architecture"), "amd64") << deb;
  }
  // Worked out from the binaries: a hand-written list would miss these.
  const std::string programDepends = field(p.program, "Depends");
  // libgl1 and libegl1 are opened by SDL at run time, so they are named by hand.
  for (const char* library : {"libsdl2-2.0-0", "libglu1", "libstdc++6", "libgl1,", "libegl1"}) {
    // A plain substring search. The comma in "libgl1," makes it match the bare package name
    // followed by another entry, not a longer name that merely begins with libgl1.
    EXPECT_NE(programDepends.find(library), std::string::npos) << library << " in " << programDepends;
  }
  EXPECT_EQ(programDepends.find("mixer"), std::string::npos) << "the music is decoded by the program itself";
  EXPECT_EQ(programDepends.find("libpng"), std::string::npos) << "the program links no PNG library";
  const std::string toolsDepends = field(p.tools, "Depends");
  // The exact "(= version)" keeps the tools from being installed beside a program of another
  // version, whose content and folder they share.
  for (const std::string& need : {"talvenhold (= " + Version + ")", std::string("libpng16-16"),
                                  std::string("libsndfile1"), std::string("fonts-dejavu-extra")}) {
    EXPECT_NE(toolsDepends.find(need), std::string::npos) << need << " in " << toolsDepends;
  }
}

TEST(Packages, HoldTheirFilesInTheRightPackage) {
  REQUIRE_PACKAGES();
  const Packages& p = packages();
  // texture.dat, textures and data appear under usr/lib as links; the content itself is listed
  // under usr/share.
  std::vector<std::string> program = {
      "usr/lib/talvenhold/talvenhold",
      "usr/lib/talvenhold/texture.dat",
      "usr/lib/talvenhold/textures",
      "usr/lib/talvenhold/data",
      "usr/games/talvenhold",
      "usr/share/talvenhold/texture.dat",
      "usr/share/talvenhold/data/matrix2.voc",
      "usr/share/applications/" + std::string(AppId) + ".desktop",
      "usr/share/metainfo/" + std::string(AppId) + ".metainfo.xml",
      "usr/share/man/man6/talvenhold.6.gz",
      "usr/share/doc/talvenhold/copyright",
      "usr/share/doc/talvenhold/changelog.gz",
  };
  for (int size : IconSizes) {
    const std::string edge = std::to_string(size);
    program.push_back("usr/share/icons/hicolor/" + edge + "x" + edge + "/apps/talvenhold.png");
  }
  std::vector<std::string> tools = {"usr/share/doc/talvenhold-tools/copyright",
                                    "usr/share/doc/talvenhold-tools/changelog.gz"};
  for (const std::string& tool : Tools) {
    tools.push_back("usr/lib/talvenhold/" + tool);
    tools.push_back("usr/bin/talvenhold-" + tool);
    tools.push_back("usr/share/man/man1/talvenhold-" + tool + ".1.gz");
  }
  // Checked in both directions, since dpkg refuses to install a package that would overwrite
  // another package's file. Shared folders such as usr/share are fine and are not in these lists.
  for (const std::string& path : program) {
    EXPECT_TRUE(p.programFiles.count(path)) << path << " missing from talvenhold";
    EXPECT_FALSE(p.toolsFiles.count(path)) << path << " also in talvenhold-tools";
  }
  for (const std::string& path : tools) {
    EXPECT_TRUE(p.toolsFiles.count(path)) << path << " missing from talvenhold-tools";
    EXPECT_FALSE(p.programFiles.count(path)) << path << " also in talvenhold";
  }
  // Nothing but /usr, and no build paths or test programs slipped in.
  for (const std::set<std::string>* files : {&p.programFiles, &p.toolsFiles}) {
    for (const std::string& path : *files) {
      // The bare "usr" is the folder's own entry after listing() took its slash off. The slash in
      // the prefix keeps out a sibling such as "usr2".
      EXPECT_TRUE(path == "usr" || path.rfind("usr/", 0) == 0) << path;
      EXPECT_EQ(path.find("_tests"), std::string::npos) << path;
    }
  }
}

TEST(Packages, CommandsAndContentLinksLeadToTheRealFiles) {
  REQUIRE_PACKAGES();
  const fs::path& root = packages().root;
  const fs::path privateDir = root / "usr/lib/talvenhold";
  struct Link {
    std::string path;  // in the package
    fs::path target;   // what it must lead to
  };
  std::vector<Link> links = {
      {"usr/games/talvenhold", privateDir / "talvenhold"},
      {"usr/lib/talvenhold/texture.dat", root / "usr/share/talvenhold/texture.dat"},
      {"usr/lib/talvenhold/textures", root / "usr/share/talvenhold/textures"},
      {"usr/lib/talvenhold/data", root / "usr/share/talvenhold/data"},
  };
  for (const std::string& tool : Tools) links.push_back({"usr/bin/talvenhold-" + tool, privateDir / tool});
  for (const Link& link : links) {
    const fs::path path = root / link.path;
    // An assertion, because read_symlink below throws on a path that is not a link.
    ASSERT_TRUE(fs::is_symlink(path)) << link.path;
    // An absolute link would lead out of the scratch root into the running machine's own /usr.
    EXPECT_TRUE(fs::read_symlink(path).is_relative()) << link.path << " -> " << fs::read_symlink(path);
    std::error_code failure;
    // Compares the files themselves after following links, not the path text. With the error code
    // a dangling link gives false instead of an exception.
    EXPECT_TRUE(fs::equivalent(path, link.target, failure)) << link.path << " -> " << fs::read_symlink(path);
  }
  EXPECT_TRUE(isExecutableFile(privateDir / "talvenhold"));
  for (const std::string& tool : Tools) EXPECT_TRUE(isExecutableFile(privateDir / tool)) << tool;
}

TEST(Packages, ContentIsTheGeneratedSetFileForFile) {
  REQUIRE_PACKAGES();
  const fs::path built = std::getenv("TALV_BIN_DIR");
  const fs::path shipped = packages().root / "usr/share/talvenhold";
  std::set<std::string> builtFiles, shippedFiles;
  for (const fs::path& top : {built, shipped}) {
    // Each tree fills its own set with names relative to its top, such as "data/matrix2.voc", so
    // the two can be compared directly.
    std::set<std::string>& files = top == built ? builtFiles : shippedFiles;
    if (fs::exists(top / "texture.dat")) files.insert("texture.dat");
    for (const char* sub : {"textures", "data"}) {
      for (const auto& entry : fs::recursive_directory_iterator(top / sub)) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), top).string());
      }
    }
  }
  EXPECT_EQ(shippedFiles, builtFiles);
  // Two empty sets would also be equal; this makes sure there was content to compare.
  EXPECT_GT(shippedFiles.size(), 20u);
  for (const std::string& file : shippedFiles) {
    if (builtFiles.count(file)) {
      // EXPECT_TRUE on the comparison keeps a mismatch from printing both files' binary contents;
      // the name is enough.
      EXPECT_TRUE(testsupport::readFileBytes(shipped / file) == testsupport::readFileBytes(built / file)) << file;
    }
  }
}

TEST(Packages, ToolsRunUnderTheirInstalledNamesAndFindTheContent) {
  REQUIRE_PACKAGES();
  const fs::path bin = packages().root / "usr/bin";
  for (const std::string& tool : Tools) {
    const Outcome version = run(quoted(bin / ("talvenhold-" + tool)) + " --version");
    EXPECT_EQ(version.status, 0) << tool;
    // The output is the bare tool name although the tool was started as talvenhold-something.
    // Standard error is in it too, so a stray warning fails the comparison.
    EXPECT_EQ(version.output, tool + " (talvenhold) " + Version + "\n") << tool;
  }
  // Started through its link with no folder, the checker reads its own real
  // folder, whose content links lead into usr/share: the program's layout.
  const Outcome check = run(quoted(bin / "talvenhold-contentcheck"));
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("contentcheck: 0 errors"), std::string::npos) << check.output;
}

TEST(Packages, IconsAreRgbaPngsOfTheirNamedSizes) {
  REQUIRE_PACKAGES();
  for (int size : IconSizes) {
    const std::string edge = std::to_string(size);
    const fs::path path =
        packages().root / ("usr/share/icons/hicolor/" + edge + "x" + edge + "/apps/talvenhold.png");
    const std::string png = testsupport::readFileBytes(path);
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // 33 together, so the fixed offsets below lie inside the string.
    ASSERT_GT(png.size(), 33u) << path;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << path;
    // Big-endian, as PNG stores numbers: bytes 0, 0, 1, 0 give 256. The uint8_t casts matter where
    // char is signed: the byte 0x80 of size 128 would otherwise spread its sign over the upper
    // bits.
    auto be32 = [&](size_t at) {
      return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
             (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    // The IHDR data starts at 16, after the signature, the chunk's length and its type. Width and
    // height take 4 bytes each, the bit depth is at 24 and the colour type at 25.
    EXPECT_EQ(be32(16), uint32_t(size)) << path;  // IHDR width
    EXPECT_EQ(be32(20), uint32_t(size)) << path;  // IHDR height
    EXPECT_EQ(int(uint8_t(png[25])), 6) << path;  // colour type: RGB with alpha
  }
}

TEST(Packages, DesktopEntryPassesItsValidatorAndStartsTheProgram) {
  REQUIRE_PACKAGES();
  const fs::path entry = packages().root / ("usr/share/applications/" + std::string(AppId) + ".desktop");
  const Outcome validate = run("desktop-file-validate " + quoted(entry));
  EXPECT_EQ(validate.status, 0) << validate.output;
  // The validator can print warnings or hints and still exit 0, so silence is required as well.
  EXPECT_EQ(validate.output, "");
  std::string exec, icon;
  std::istringstream lines(testsupport::readFileBytes(entry));
  for (std::string line; std::getline(lines, line);) {
    // Matched at the start of the line, so a TryExec= line is not taken for Exec=.
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    if (line.rfind("Icon=", 0) == 0) icon = line.substr(5);
  }
  ASSERT_FALSE(exec.empty());
  ASSERT_EQ(exec[0], '/') << exec;
  std::error_code failure;
  // The leading slash is dropped because joining an absolute path would replace the root. The
  // whole value is used as the path, so an Exec line with arguments would fail here.
  EXPECT_TRUE(fs::equivalent(packages().root / exec.substr(1),
                             packages().root / "usr/lib/talvenhold/talvenhold", failure))
      << exec;
  EXPECT_EQ(icon, "talvenhold");
}

TEST(Packages, MetainfoPassesItsValidator) {
  REQUIRE_PACKAGES();
  const fs::path metainfo = packages().root / ("usr/share/metainfo/" + std::string(AppId) + ".metainfo.xml");
  // --no-net keeps the result independent of a connection: the addresses in the file are not
  // fetched.
  const Outcome validate = run("appstreamcli validate --no-net --pedantic " + quoted(metainfo));
  EXPECT_EQ(validate.status, 0) << validate.output;
  const std::string xml = testsupport::readFileBytes(metainfo);
  EXPECT_NE(xml.find("<release version=\"" + Version + "\""), std::string::npos);
  EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + std::string(AppId) + ".desktop<"),
            std::string::npos);
  // Searches the whole file, so an @ in ordinary text would fail too.
  EXPECT_EQ(xml.find('@'), std::string::npos) << "a placeholder was left unfilled";
}

TEST(Packages, EveryCommandHasAManPageThatRenders) {
  REQUIRE_PACKAGES();
  const fs::path root = packages().root;
  std::vector<std::pair<std::string, fs::path>> pages = {
      {"talvenhold", root / "usr/share/man/man6/talvenhold.6.gz"}};
  for (const std::string& tool : Tools) {
    pages.push_back({"talvenhold-" + tool, root / ("usr/share/man/man1/talvenhold-" + tool + ".1.gz")});
  }
  for (const auto& [name, page] : pages) {
    // Written beside the page in the unpacked tree. The file lists are not disturbed, as they were
    // read from the packages themselves.
    const fs::path errors = page.string() + ".warnings";
    // The parentheses keep the inner redirection apart from the 2>&1 that run() appends. Without
    // them the later one would win, the warnings would land in the output and the file checked
    // below would stay empty.
    const Outcome render =
        run("(MANWIDTH=80 man --warnings -l " + quoted(page) + " 2>" + quoted(errors) + ")");
    EXPECT_EQ(render.status, 0) << name;
    // The NAME section's one line, "name - summary", is what whatis and
    // apropos index.
    std::istringstream lines(render.output);
    std::string line, nameLine;
    while (std::getline(lines, line) && line != "NAME") {
    }
    // Skips blank lines after the heading and leaves line at the first one with text.
    while (std::getline(lines, line) && line.find_first_not_of(' ') == std::string::npos) {
    }
    for (char c : line) {  // without the justification's extra spaces
      // A space is kept only after a character that is not a space, which drops the indent and
      // shrinks runs: "     talvenhold  -  a   b" becomes "talvenhold - a b".
      if (c != ' ' || (!nameLine.empty() && nameLine.back() != ' ')) nameLine += c;
    }
    EXPECT_EQ(nameLine.rfind(name + " - ", 0), 0u) << name << ":\n" << render.output;
    EXPECT_NE(render.output.find(Version), std::string::npos) << name;
    EXPECT_EQ(testsupport::readFileBytes(errors), "") << name;
  }
}

TEST(Packages, LintianFindsNoErrorsOrWarnings) {
  REQUIRE_PACKAGES();
  const Outcome lint = run("lintian " + quoted(packages().program) + " " + quoted(packages().tools));
  ASSERT_NE(lint.status, -1) << lint.output;
  std::istringstream lines(lint.output);
  for (std::string line; std::getline(lines, line);) {
    // One failure for each error or warning, showing lintian's own line; lines with other prefixes
    // pass.
    EXPECT_FALSE(line.rfind("E:", 0) == 0 || line.rfind("W:", 0) == 0) << line;
  }
  // lintian exits 0 when it found nothing at or above its failure level.
  EXPECT_EQ(lint.status, 0) << lint.output;
}

}  // namespace
