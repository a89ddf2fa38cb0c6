// The 3DS structure walk opens its file through the platform's checked
// opening, so on either system a file named outside ASCII is walked as the
// reader reads it, and what is not a regular file is never opened.
#include "geometry/check_3ds.h"

#include "platform/platform.h"
#include "support/fixture_writers.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace testsupport;

bool writeFile(const std::string& path, const Bytes& bytes) {
  std::FILE* file = platform::openForWriting(path.c_str());
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

TEST(Check3dsNames, FilesNamedOutsideAsciiAreWalked) {
  const std::string folder = platform::utf8FromPath(scratchFolder("check_3ds_names")) + "/Дмитрий 東京 😀";
  ASSERT_TRUE(std::filesystem::create_directory(platform::pathFromUtf8(folder)));
  const Object3ds square{"Square",
                         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                         {{0, 1, 2}, {1, 3, 2}},
                         {{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
  const Bytes whole = toolFile3ds(toolObject3ds(square));
  const std::string sound = folder + "/пол.3ds";
  const std::string cut = folder + "/стена.3ds";
  ASSERT_TRUE(writeFile(sound, whole));
  ASSERT_TRUE(writeFile(cut, whole.substr(0, whole.size() / 2)));

  const geometry::Check3ds walked = geometry::check3dsFile(sound.c_str());
  EXPECT_TRUE(walked.opened);
  EXPECT_TRUE(walked.sound());
  EXPECT_EQ(walked.fileBytes, int64_t(whole.size()));

  const geometry::Check3ds damaged = geometry::check3dsFile(cut.c_str());
  EXPECT_TRUE(damaged.opened);
  EXPECT_TRUE(damaged.cutShort());
  EXPECT_EQ(damaged.fileBytes, int64_t(whole.size() / 2));

  for (const std::string& notAFile : {folder, folder + "/нет.3ds"}) {
    SCOPED_TRACE(notAFile);
    EXPECT_FALSE(geometry::check3dsFile(notAFile.c_str()).opened);
  }
}

}  // namespace
