// The generator's writing into a folder that may hold someone's work: what
// it last wrote and left untouched is renewed, what is the same is left as
// it is, and anything else in the way (an edit, a file of an older run or
// of the author, a pipe, a link, a folder) stops the run before anything is
// written, unless forced. Most cases use a small set of three files; the
// last runs the contentgen program itself.
#include "manifest.h"
#include "support/fixture_writers.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using manifest::Outcome;
using manifest::Result;
using manifest::Standing;

// The set the writer below makes, and how often it was asked to.
std::map<std::string, std::string> theSet;
int setsMade = 0;

bool writeTheSet(const std::string& folder, std::string& error) {
  ++setsMade;
  for (const auto& [path, bytes] : theSet) {
    const fs::path file = fs::path(folder) / path;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
      error = "cannot write " + file.string();
      return false;
    }
  }
  return true;
}

bool failToWrite(const std::string& folder, std::string& error) {
  std::ofstream(fs::path(folder) / "half.dat") << "half";
  error = "the painter ran out of paint";
  return false;
}

const std::map<std::string, std::string> FirstSet = {
    {"texture.dat", "textures/a.bmp\n"},
    {"textures/a.bmp", "BM first picture"},
    {"data/scene.dat", "LIGHTS=ON\nEOF\n"},
};

void write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file under the folder, relative, with its bytes (links and pipes as
// a mark of their own, so a change to them shows too).
std::map<std::string, std::string> contents(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(folder).generic_string();
    if (it->is_symlink()) {
      found[name] = "link to " + fs::read_symlink(it->path()).string();
      it.disable_recursion_pending();
    } else if (it->is_fifo()) {
      found[name] = "pipe";
    } else if (it->is_directory()) {
      found[name + "/"] = "";
    } else {
      found[name] = testsupport::readFileBytes(it->path());
    }
  }
  return found;
}

Standing standingOf(const Outcome& outcome, const std::string& path) {
  for (const auto& file : outcome.files)
    if (file.path == path) return file.standing;
  ADD_FAILURE() << path << " is not in the outcome";
  return Standing::New;
}

ino_t inodeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_ino;
}

// A folder the first set was written into.
fs::path filledFolder(const std::string& name) {
  const fs::path folder = testsupport::scratchFolder(name);
  theSet = FirstSet;
  const Outcome outcome = manifest::writeSetInto(folder.string(), writeTheSet, false);
  EXPECT_EQ(outcome.result, Result::Written) << outcome.error;
  return folder;
}

TEST(ContentManifest, AnEmptyFolderGetsTheSetAndItsManifestAndNothingElse) {
  const fs::path folder = testsupport::scratchFolder("empty");
  theSet = FirstSet;
  const Outcome outcome = manifest::writeSetInto((folder / "made/here").string(), writeTheSet, false);
  ASSERT_EQ(outcome.result, Result::Written) << outcome.error;
  ASSERT_EQ(outcome.files.size(), 3u);
  for (const auto& file : outcome.files) EXPECT_EQ(file.standing, Standing::New) << file.path;
  EXPECT_TRUE(outcome.warnings.empty());

  const auto found = contents(folder / "made/here");
  // The set, two folders and the manifest: the scratch folder is gone.
  EXPECT_EQ(found.size(), 6u);
  for (const auto& [path, bytes] : FirstSet) EXPECT_EQ(found.at(path), bytes) << path;
  const std::string listing = found.at(manifest::ManifestName);
  // CRC-32 of "LIGHTS=ON\nEOF\n" (as zlib and `crc32` make it), its size, its path.
  EXPECT_NE(listing.find("\n" + std::string("112c2ae2 14 data/scene.dat\n")), std::string::npos) << listing;
  EXPECT_NE(listing.find(" 15 texture.dat\n"), std::string::npos) << listing;
}

TEST(ContentManifest, ANewRunRenewsItsOwnFilesAndLeavesTheSameOnesAlone) {
  const fs::path folder = filledFolder("renew");
  write(folder / "data/mine.3ds", "the author's own mesh");
  const ino_t unchanged = inodeOf(folder / "textures/a.bmp");
  theSet["texture.dat"] = "textures/a.bmp\ntextures/b.bmp\n";
  theSet["textures/b.bmp"] = "BM second picture";

  const Outcome outcome = manifest::writeSetInto(folder.string(), writeTheSet, false);
  ASSERT_EQ(outcome.result, Result::Written) << outcome.error;
  EXPECT_EQ(standingOf(outcome, "texture.dat"), Standing::Ours);
  EXPECT_EQ(standingOf(outcome, "textures/b.bmp"), Standing::New);
  EXPECT_EQ(standingOf(outcome, "textures/a.bmp"), Standing::Same);
  EXPECT_EQ(testsupport::readFileBytes(folder / "texture.dat"), theSet["texture.dat"]);
  // A file that is already right is not written again (a watcher sees no change).
  EXPECT_EQ(inodeOf(folder / "textures/a.bmp"), unchanged);
  // A file outside the set is not the generator's business.
  EXPECT_EQ(testsupport::readFileBytes(folder / "data/mine.3ds"), "the author's own mesh");

  // The renewed manifest vouches for the new bytes: a third run renews again.
  theSet["texture.dat"] = "textures/b.bmp\n";
  EXPECT_EQ(manifest::writeSetInto(folder.string(), writeTheSet, false).result, Result::Written);
  EXPECT_EQ(testsupport::readFileBytes(folder / "texture.dat"), "textures/b.bmp\n");
}

TEST(ContentManifest, AnythingElseInTheWayStopsTheRunBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    bool keepManifest;  // false: a folder from a generator without one
    void (*spoil)(const fs::path& folder);
    const char* path;  // where the trouble is
    Standing standing;
    bool setMade;  // false: found from the manifest before the set is made
  };
  const Case cases[] = {
      {"an edit", true, [](const fs::path& f) { write(f / "data/scene.dat", "LIGHTS=OFF\nEOF\n"); },
       "data/scene.dat", Standing::Changed, false},
      {"an edit without a manifest", false,
       [](const fs::path& f) { write(f / "data/scene.dat", "LIGHTS=OFF\nEOF\n"); }, "data/scene.dat",
       Standing::Unknown, true},
      {"an author's file where the set puts a new one", true,
       [](const fs::path& f) { write(f / "textures/b.bmp", "BM the author's"); }, "textures/b.bmp",
       Standing::Unknown, true},
      {"a pipe", true,
       [](const fs::path& f) {
         fs::remove(f / "texture.dat");
         mkfifo((f / "texture.dat").c_str(), 0600);
       },
       "texture.dat", Standing::NotPlain, false},
      {"a link to a file the same as the new one", false,
       [](const fs::path& f) {
         write(f / "elsewhere.dat", "LIGHTS=ON\nEOF\n");
         fs::remove(f / "data/scene.dat");
         fs::create_symlink("../elsewhere.dat", f / "data/scene.dat");
       },
       "data/scene.dat", Standing::NotPlain, true},
      {"a folder", false,
       [](const fs::path& f) {
         fs::remove(f / "texture.dat");
         fs::create_directories(f / "texture.dat/inside");
       },
       "texture.dat", Standing::NotPlain, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = filledFolder("stop");
    if (!c.keepManifest) fs::remove(folder / manifest::ManifestName);
    c.spoil(folder);
    const auto before = contents(folder);
    // The next set changes two files and adds one.
    theSet = FirstSet;
    theSet["textures/a.bmp"] = "BM another picture";
    theSet["textures/b.bmp"] = "BM second picture";
    theSet["texture.dat"] = "textures/a.bmp\ntextures/b.bmp\n";
    setsMade = 0;

    const Outcome outcome = manifest::writeSetInto(folder.string(), writeTheSet, false);
    EXPECT_EQ(outcome.result, Result::Stopped) << outcome.error;
    EXPECT_EQ(standingOf(outcome, c.path), c.standing);
    // With a manifest the trouble is the only conflict; without one, every
    // file the new set changes is unknown as well.
    for (const auto& file : outcome.files) {
      if (file.path == c.path) continue;
      const bool changes = FirstSet.count(file.path) && FirstSet.at(file.path) != theSet[file.path];
      EXPECT_EQ(manifest::isConflict(file.standing), !c.keepManifest && changes) << file.path;
    }
    EXPECT_EQ(setsMade, c.setMade ? 1 : 0);
    EXPECT_EQ(contents(folder), before);  // nothing written, no scratch folder left
  }
}

TEST(ContentManifest, AnOlderFolderIsTakenOverWhereItHoldsWhatTheGeneratorWrites) {
  const fs::path folder = filledFolder("older");
  fs::remove(folder / manifest::ManifestName);
  const Outcome outcome = manifest::writeSetInto(folder.string(), writeTheSet, false);
  ASSERT_EQ(outcome.result, Result::Written) << outcome.error;
  for (const auto& file : outcome.files) EXPECT_EQ(file.standing, Standing::Same) << file.path;
  EXPECT_TRUE(fs::is_regular_file(folder / manifest::ManifestName));
}

TEST(ContentManifest, ForceReplacesWhatIsInTheWayButNeverRemovesAFolder) {
  const fs::path folder = filledFolder("force");
  write(folder / "data/scene.dat", "LIGHTS=OFF\nEOF\n");
  fs::create_symlink("/dev/zero", folder / "textures/b.bmp");
  theSet["textures/b.bmp"] = "BM second picture";
  const Outcome outcome = manifest::writeSetInto(folder.string(), writeTheSet, true);
  ASSERT_EQ(outcome.result, Result::Written) << outcome.error;
  EXPECT_EQ(standingOf(outcome, "data/scene.dat"), Standing::Changed);
  EXPECT_EQ(standingOf(outcome, "textures/b.bmp"), Standing::NotPlain);
  EXPECT_EQ(testsupport::readFileBytes(folder / "data/scene.dat"), "LIGHTS=ON\nEOF\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "textures/b.bmp")));
  EXPECT_EQ(testsupport::readFileBytes(folder / "textures/b.bmp"), "BM second picture");

  // A folder where a file belongs: refused, and nothing else written.
  fs::remove(folder / "texture.dat");
  fs::create_directories(folder / "texture.dat");
  theSet["data/scene.dat"] = "FOG=ON\nEOF\n";
  const Outcome refused = manifest::writeSetInto(folder.string(), writeTheSet, true);
  EXPECT_EQ(refused.result, Result::Failed);
  EXPECT_NE(refused.error.find("texture.dat is a folder"), std::string::npos) << refused.error;
  EXPECT_EQ(testsupport::readFileBytes(folder / "data/scene.dat"), "LIGHTS=ON\nEOF\n");
}

TEST(ContentManifest, AManifestThatCannotBeTrustedVouchesForNothing) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& manifestPath);
    const char* warning;
  };
  const Case cases[] = {
      {"garbled lines",
       [](const fs::path& m) {
         std::string text = testsupport::readFileBytes(m);
         for (char& c : text) {
           if (c == ' ') c = '\t';
         }
         write(m, text + "0000000g 1 x\nffffffff 1 ../outside\n");
       },
       "not a line of the form CRC SIZE PATH"},
      {"a pipe",
       [](const fs::path& m) {
         fs::remove(m);
         mkfifo(m.c_str(), 0600);
       },
       "not a plain file"},
      {"endless",
       [](const fs::path& m) {
         fs::remove(m);
         fs::create_symlink("/dev/zero", m);
       },
       "not a plain file"},
      {"too long", [](const fs::path& m) { write(m, std::string(manifest::MaxManifestBytes + 1, '#')); },
       "longer than a manifest can be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = filledFolder("untrusted");
    c.spoil(folder / manifest::ManifestName);
    // A file the generator wrote and then changes now counts as unknown.
    theSet["texture.dat"] = "textures/a.bmp\n\n";
    const Outcome outcome = manifest::writeSetInto(folder.string(), writeTheSet, false);
    EXPECT_EQ(outcome.result, Result::Stopped);
    EXPECT_EQ(standingOf(outcome, "texture.dat"), Standing::Unknown);
    ASSERT_FALSE(outcome.warnings.empty());
    EXPECT_NE(outcome.warnings[0].find(c.warning), std::string::npos) << outcome.warnings[0];
    EXPECT_EQ(testsupport::readFileBytes(folder / "texture.dat"), FirstSet.at("texture.dat"));
  }
}

TEST(ContentManifest, AFileWhereTheSetNeedsAFolderIsNamedAndNothingIsWritten) {
  const fs::path folder = filledFolder("file_for_folder");
  fs::remove_all(folder / "textures");
  write(folder / "textures", "not a folder");
  theSet["data/scene.dat"] = "FOG=ON\nEOF\n";
  const auto before = contents(folder);
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "forced" : "not forced");
    const Outcome outcome = manifest::writeSetInto(folder.string(), writeTheSet, force);
    EXPECT_EQ(outcome.result, Result::Failed);
    EXPECT_NE(outcome.error.find((folder / "textures").string() + ": a file is in the way"),
              std::string::npos)
        << outcome.error;
    EXPECT_EQ(contents(folder), before);
  }
}

TEST(ContentManifest, AWriterThatFailsLeavesTheFolderAsItWas) {
  const fs::path folder = filledFolder("failing");
  const auto before = contents(folder);
  const Outcome outcome = manifest::writeSetInto(folder.string(), failToWrite, false);
  EXPECT_EQ(outcome.result, Result::Failed);
  EXPECT_EQ(outcome.error, "the painter ran out of paint");
  EXPECT_EQ(contents(folder), before);
}

// The program as an author meets it: an edited file of a generated folder
// is listed, kept, and ends the run with exit code 1; --if-safe keeps it
// too but ends with 0, as the build needs.
TEST(ContentManifest, TheCommandKeepsAnEditedFileAndNamesIt) {
  const char* bin = std::getenv("TALV_BIN_DIR");
  if (!bin) GTEST_SKIP() << "TALV_BIN_DIR is not set";
  const fs::path folder = filledFolder("command");
  write(folder / "texture.dat", "textures/mine.bmp\n");
  const std::size_t filesBefore = contents(folder).size();
  for (const std::string option : {"", "--if-safe "}) {
    SCOPED_TRACE(option);
    const fs::path err = folder.parent_path() / "command.err";
    const int status = std::system((std::string(bin) + "/contentgen " + option + "'" + folder.string() +
                                    "' >/dev/null 2>'" + err.string() + "'")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), option.empty() ? 1 : 0);
    const std::string said = testsupport::readFileBytes(err);
    EXPECT_NE(said.find("  texture.dat: changed since contentgen wrote it\n"), std::string::npos) << said;
    EXPECT_NE(said.find(option.empty() ? "nothing written" : "as it is (not regenerated)"), std::string::npos)
        << said;
    // The edit is kept and nothing of the set was added.
    EXPECT_EQ(testsupport::readFileBytes(folder / "texture.dat"), "textures/mine.bmp\n");
    EXPECT_EQ(contents(folder).size(), filesBefore);
  }
}

}  // namespace
