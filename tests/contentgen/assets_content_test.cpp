// The generated content set as the demo meets it: the same bytes on every
// run, a texture list whose bitmaps the demo's reader takes, cards that add
// light where they should, and scene files that load without a warning and
// hold what the segments move.
#include "assets/scenes.h"
#include "assets/textures.h"
#include "assets_test_support.h"
#include "support/scratch.h"
#include "platform/doubles/doubles.h"
#include "platform/platform.h"
#include "scene/loader.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using assetstest::generatedContent;
using assetstest::readFile;

std::string contentOrFail() {
  std::string error;
  const std::string& folder = generatedContent(&error);
  EXPECT_FALSE(folder.empty()) << error;
  return folder;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The files in load order, as the demo names them.
const char* const SceneFiles[] = {"data/scene.dat",  "data/scene2.dat", "data/scene3.dat", "data/scene4.dat",
                                  "data/scene5.dat", "data/scene7.dat", "data/scene8.dat"};

TEST(Content, IsTheSameByteForByteOnEveryRun) {
  const std::string first = contentOrFail();
  const std::string second = testsupport::tempDirectory() + "/content_again";
  std::string error;
  ASSERT_TRUE(assets::writeAssets(second, error)) << error;

  std::map<std::string, std::string> a, b;
  for (const auto& [root, files] : {std::pair{first, &a}, std::pair{second, &b}}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) {
        (*files)[fs::relative(entry.path(), root).string()] = readFile(entry.path().string());
      }
    }
  }
  ASSERT_EQ(a.size(), b.size());
  EXPECT_GT(a.size(), 30u);
  for (const auto& [name, bytes] : a) {
    ASSERT_TRUE(b.count(name)) << name;
    EXPECT_TRUE(bytes == b[name]) << name << " differs";
  }
}

TEST(Content, RefusesAnOutputFolderItCannotMake) {
  const std::string blocker = testsupport::writeTempFile("not_a_folder", "x");
  std::string error;
  EXPECT_FALSE(assets::writeAssets(blocker + "/content", error));
  EXPECT_NE(error.find("not_a_folder"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(assets::writeAssets("", error));
  EXPECT_FALSE(error.empty());
}

// The command itself: usage errors and unwritable folders end with their
// own exit codes before anything is written.
TEST(Content, TheCommandReportsMisuseAndFailureByExitCode) {
  const char* bin = std::getenv("TALV_BIN_DIR");
  if (!bin) GTEST_SKIP() << "TALV_BIN_DIR is not set";
  const std::string tool = std::string(bin) + "/contentgen";
  const std::string blocker = testsupport::writeTempFile("blocks_output", "x");
  const struct {
    std::string arguments;
    int exitCode;
  } cases[] = {{"", 2},       {"''", 2}, {"one two", 2}, {blocker + "/content", 1},
               {"--help", 0}, {"-h", 0}, {"--out", 2}};
  const std::filesystem::path folder = testsupport::scratchFolder("contentgen_usage");
  for (const auto& c : cases) {
    const int status = std::system(
        ("cd " + folder.string() + " && " + tool + " " + c.arguments + " > /dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.arguments;
  }
  // An option never became a folder of content.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// ---- Textures -------------------------------------------------------------

struct Picture {
  platform::RgbImage image;
  // Mean of all bytes, 0 .. 255, and the share of pixels brighter than 40.
  double mean() const {
    double sum = 0;
    for (uint8_t b : image.bytes) sum += b;
    return sum / double(image.bytes.size());
  }
  double litShare() const { return litShareOfRows(0.0, 1.0); }
  // The same over a band of rows, given as fractions of the height from the
  // picture's top (the reader's rows run from the bottom).
  double litShareOfRows(double top, double bottom) const {
    const int h = image.height, w = image.width;
    size_t lit = 0, all = 0;
    for (int row = int(top * h); row < int(bottom * h); ++row) {
      const size_t at = size_t(h - 1 - row) * size_t(w) * 3;
      for (size_t i = at; i < at + size_t(w) * 3; i += 3, ++all) {
        if (std::max({image.bytes[i], image.bytes[i + 1], image.bytes[i + 2]}) > 40) ++lit;
      }
    }
    return all ? double(lit) / double(all) : 0.0;
  }
};

std::vector<Picture> loadTextures(const std::string& folder) {
  const std::string list = readFile(folder + "/texture.dat");
  std::vector<Picture> pictures;
  assetstest::InFolder inside(folder);
  for (const std::string& path : splitLines(list)) {
    auto image = platform::readBitmap(path.c_str());
    EXPECT_TRUE(image.has_value()) << path;
    pictures.push_back({image ? *image : platform::RgbImage{}});
  }
  return pictures;
}

TEST(ContentTextures, TheListNamesEveryIdAndEveryBitmapLoads) {
  const std::string folder = contentOrFail();
  const std::string list = readFile(folder + "/texture.dat");
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back(), '\n');  // a last line without LF would not count
  EXPECT_EQ(list.find('\r'), std::string::npos);
  const auto lines = splitLines(list);
  EXPECT_EQ(int(lines.size()), assets::TextureCount);
  EXPECT_LE(lines.size(), 100u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 98u) << line;

  // The ids the timeline and the particle systems name.
  for (int id : {1, 3, 4, 6, 8, 9, 12, 13}) EXPECT_LT(id, int(lines.size()));

  const auto pictures = loadTextures(folder);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto& image = pictures[i].image;
    const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    EXPECT_TRUE(powerOfTwo(image.width) && powerOfTwo(image.height)) << "id " << i;
  }
}

TEST(ContentTextures, CardsAddLightOnlyWhereTheyShowSomething) {
  const auto pictures = loadTextures(contentOrFail());
  ASSERT_EQ(int(pictures.size()), assets::TextureCount);
  // Text cards: mostly black, but not empty.
  for (int id : {assets::TexTitle, assets::TexFrontCard}) {
    SCOPED_TRACE(id);
    EXPECT_LT(pictures[id].litShare(), 0.05);
    EXPECT_GT(pictures[id].litShare(), 0.0005);
  }
  // The landscape's cards paint the sky over the upper part of the view,
  // where the fogged land runs out, with a haze below the skyline that fades
  // out, and leave the near ground to the scene: lit above, black at the
  // foot (the closing card's text sits just above its foot).
  const struct {
    int id;
    double foot;  // from here down the card adds (nearly) nothing
  } skyCards[] = {{assets::TexLandscapeCard, 0.8}, {assets::TexClosing, 0.9}};
  for (const auto& card : skyCards) {
    SCOPED_TRACE(card.id);
    EXPECT_GT(pictures[card.id].litShareOfRows(0.0, 0.3), 0.5);
    EXPECT_LT(pictures[card.id].litShareOfRows(card.foot, 1.0), 0.05);
    EXPECT_LT(pictures[card.id].mean(), 60.0);
  }
  // The frame card (seen through its middle 63 % at depth -20) adds an
  // aurora across the top of that and stars: lit mostly at the top, and no
  // glare over the scene.
  const Picture& frame = pictures[assets::TexFrameCard];
  EXPECT_GT(frame.litShareOfRows(0.2, 0.4), 0.2);
  EXPECT_GT(frame.litShareOfRows(0.2, 0.4), 2.0 * frame.litShareOfRows(0.6, 0.8));
  EXPECT_LT(frame.mean(), 60.0);
  // The fade card flashes the whole view without turning it white.
  EXPECT_GT(pictures[assets::TexFade].litShare(), 0.99);
  EXPECT_GT(pictures[assets::TexFade].mean(), 90.0);
  EXPECT_LT(pictures[assets::TexFade].mean(), 220.0);
  // The background picture shows something everywhere but is no glare.
  EXPECT_GT(pictures[assets::TexBackground].mean(), 20.0);
  EXPECT_LT(pictures[assets::TexBackground].mean(), 120.0);
  // Sprites are black along every edge, so their quads leave no border.
  for (int id : {assets::TexDot, assets::TexStar}) {
    const auto& image = pictures[id].image;
    int edgeMax = 0;
    for (int i = 0; i < image.width; ++i) {
      for (int row : {0, image.height - 1}) {
        for (int c = 0; c < 3; ++c) {
          edgeMax = std::max<int>(edgeMax, image.bytes[(size_t(row) * image.width + i) * 3 + c]);
          edgeMax = std::max<int>(edgeMax, image.bytes[(size_t(i) * image.width + row) * 3 + c]);
        }
      }
    }
    EXPECT_LE(edgeMax, 2) << "id " << id;
  }
}

TEST(ContentTextures, TheTitleReadsTheRightWayUp) {
  // The reader gives rows bottom first. The title's large line sits just
  // above the middle of the picture, its small subtitle below it: most ink
  // is in the top half of the picture.
  const auto pictures = loadTextures(contentOrFail());
  const auto& image = pictures.at(assets::TexTitle).image;
  double top = 0, bottom = 0;
  for (int row = 0; row < image.height; ++row) {
    double ink = 0;
    for (int x = 0; x < image.width * 3; ++x) ink += image.bytes[size_t(row) * image.width * 3 + x];
    (row >= image.height / 2 ? top : bottom) += ink;
  }
  EXPECT_GT(top, 2.0 * bottom);
}

// ---- Scene files ----------------------------------------------------------

const std::set<std::string> Keywords = {
    "FILENAME", "SCALEVALUE", "LIGHTS",         "FOG",          "SHADING",   "VORTEX",   "CULLFACE",
    "OMNI",     "SPOT",       "CAMERAPOSITION", "CAMERATARGET", "TEXTUREID", "MAGNETIC", "ADDMAGNET",
    "BLEND",    "CULLBACK",   "FOGVALUE"};

TEST(ContentScenes, FilesAreInTheLoaderFormatAndUseEveryKeyword) {
  const std::string folder = contentOrFail();
  std::set<std::string> used, shadings, cullBack;
  size_t entries = 0;
  for (const char* file : SceneFiles) {
    SCOPED_TRACE(file);
    const std::string text = readFile(folder + "/" + file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 4), "EOF\n");
    const auto lines = splitLines(text);
    entries += lines.size();
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string& line = lines[i];
      const size_t eq = line.find('=');
      ASSERT_NE(eq, std::string::npos) << line;
      const std::string keyword = line.substr(0, eq), value = line.substr(eq + 1);
      EXPECT_TRUE(Keywords.count(keyword)) << line;
      EXPECT_EQ(line.find(' '), std::string::npos) << line;
      EXPECT_FALSE(value.empty()) << line;
      EXPECT_LE(value.size(), 99u) << line;
      used.insert(keyword);
      if (keyword == "SHADING") shadings.insert(value);
      if (keyword == "CULLBACK") cullBack.insert(value);
      if (keyword == "FILENAME") {
        EXPECT_EQ(value.rfind("data\\", 0), 0u) << line;
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + platform::mapPath(value.c_str()))) << line;
      }
    }
  }
  EXPECT_EQ(used, Keywords);
  EXPECT_EQ(shadings, (std::set<std::string>{"TEXTUREMAPPING", "ENVMAPPING", "FLARE"}));
  EXPECT_EQ(cullBack, (std::set<std::string>{"ON", "OFF"}));
  // The loader stops at the 256th entry of the whole process.
  EXPECT_LT(entries, 200u);
}

struct LoadedScenes {
  std::vector<std::unique_ptr<scene::Scene>> scenes;  // in SceneFiles order
  std::vector<platform::doubles::RecordedBox> boxes;
};

LoadedScenes loadAll(const std::string& folder) {
  LoadedScenes out;
  platform::doubles::BoxRecorder recorder;
  assetstest::InFolder inside(folder);
  scene::SceneLineCounter = 1;  // as at the start of the demo
  for (const char* file : SceneFiles) {
    out.scenes.push_back(std::make_unique<scene::Scene>());
    const std::string windowsPath = [&] {
      std::string p = file;
      std::replace(p.begin(), p.end(), '/', '\\');
      return p;
    }();
    display::FailureLog shown;  // a failure that would end the show is shown as a box too
    out.scenes.back()->load(windowsPath.c_str(), shown);
  }
  out.boxes = recorder.boxes();
  return out;
}

TEST(ContentScenes, EverySceneLoadsWithoutAWarningAndHoldsWhatTheSegmentsMove) {
  const LoadedScenes loaded = loadAll(contentOrFail());
  for (const auto& box : loaded.boxes) ADD_FAILURE() << box.caption << ": " << box.text;
  ASSERT_EQ(loaded.scenes.size(), 7u);
  const scene::Scene& scene1 = *loaded.scenes[0];
  const scene::Scene& scene2 = *loaded.scenes[1];
  const scene::Scene& scene3 = *loaded.scenes[2];
  const scene::Scene& scene4 = *loaded.scenes[3];
  const scene::Scene& scene5 = *loaded.scenes[4];
  const scene::Scene& scene7 = *loaded.scenes[5];
  const scene::Scene& scene8 = *loaded.scenes[6];

  ASSERT_GE(scene4.meshCount, 2);
  ASSERT_GE(scene4.magnetCount, 1);
  EXPECT_TRUE(scene4.meshes[0].magnetic);
  EXPECT_FALSE(scene4.fogEnabled);  // the fog end is still 1 in the first segment

  ASSERT_GE(scene5.meshCount, 1);
  EXPECT_TRUE(scene5.meshes[0].vortex);
  EXPECT_FALSE(scene5.fogEnabled);  // its mesh flies beyond the fog's reach

  ASSERT_GE(scene2.meshCount, 3);
  ASSERT_GE(scene2.magnetCount, 2);
  EXPECT_TRUE(scene2.meshes[1].magnetic);
  EXPECT_TRUE(scene2.meshes[2].magnetic);

  ASSERT_GE(scene8.meshCount, 2);
  EXPECT_TRUE(scene8.meshes[1].vortex);

  for (const scene::Scene* s : {&scene1, &scene2, &scene3, &scene4, &scene5, &scene7, &scene8}) {
    EXPECT_GT(s->spotLightCount + s->omniLightCount, 0);
    EXPECT_LE(s->spotLightCount + s->omniLightCount, 8) << "GL has eight lights (GL_LIGHT0 + 7)";
    EXPECT_TRUE(s->lightingEnabled);
    // Triangles drawn a frame: faces, and two per flare point.
    int triangles = 0;
    bool blended = false;
    for (const geometry::Mesh& mesh : s->meshes) {
      EXPECT_GT(mesh.vertexCount, 0);
      EXPECT_TRUE(mesh.textureId >= 0 && mesh.textureId < assets::TextureCount);
      if (mesh.mappingMode == geometry::FlarePoints) {
        triangles += 2 * mesh.vertexCount;
        EXPECT_TRUE(mesh.blend) << "flare quads are drawn additively";
      } else {
        triangles += mesh.faceCount;
        EXPECT_FALSE(blended) << "an opaque mesh after a blended one loses its depth test";
      }
      blended = blended || mesh.blend;
    }
    EXPECT_LE(triangles, 8000);
  }
}

// The camera paths of the segments (t in tenths of a second) against the
// static geometry of their scenes: the camera keeps clear of every vertex.
struct CameraPath {
  int scene;                                   // index into SceneFiles
  double from, to;                             // t range of the segment
  std::function<geometry::Vector(double)> at;  // eye position at t
  std::vector<int> staticMeshes;               // meshes that stay where the file put them
  double clearance;                            // model units
};

TEST(ContentScenes, CamerasKeepClearOfTheGeometry) {
  const LoadedScenes loaded = loadAll(contentOrFail());
  const auto v = [](double x, double y, double z) {
    geometry::Vector p;
    p.x = float(x), p.y = float(y), p.z = float(z);
    return p;
  };
  using std::cos;
  using std::sin;
  const std::vector<CameraPath> paths = {
      // Mesh 1 of the title turns about the z axis the camera sits on.
      {3, 0, 260, [&](double) { return v(0, 0, 18); }, {0, 1}, 6.0},
      {2,
       260,
       543,
       [&](double t) { return v(15 * sin(0.02 * t), 2 * sin(0.03 * t) + 10, 18 * sin(-0.03 * t)); },
       {0, 1, 2, 3},
       4.0},
      {0,
       543,
       817,
       [&](double t) { return v(8 * sin(0.09 * t), 10, 9 * cos(0.075 * t)); },
       {0, 1, 2, 3},
       4.0},
      {5,
       955,
       1090,
       [&](double t) { return v(10 * sin(0.09 * t + 600), 2 * sin(0.018 * t), 8 * cos(333 - 0.02 * t)); },
       {0, 1, 2},
       1.5},
      {1,
       1090,
       1363,
       [&](double t) { return v(10 * sin(0.08 * t + 30), -10, 10 * cos(0.045 * t)); },
       {0, 1, 2},
       1.0},
      {6, 1363, 1778, [&](double t) { return v(10 * sin(0.07 * t), 2, 8 * cos(-0.04 * t)); }, {0, 2}, 5.0},
      {2,
       1778,
       2300,
       [&](double t) { return v(15 * sin(0.02 * t), 2 * sin(0.03 * t) + 10, 18 * sin(-0.03 * t)); },
       {0, 1, 2, 3},
       4.0},
  };
  for (const CameraPath& path : paths) {
    SCOPED_TRACE(SceneFiles[path.scene]);
    const scene::Scene& s = *loaded.scenes[path.scene];
    double nearest = 1e9;
    for (double t = path.from; t < path.to; t += 0.5) {
      const geometry::Vector eye = path.at(t);
      for (int m : path.staticMeshes) {
        ASSERT_LT(m, s.meshCount);
        for (const geometry::Vertex& vertex : s.meshes[m].vertices) {
          const double dx = double(vertex.restPosition.x) - eye.x;
          const double dy = double(vertex.restPosition.y) - eye.y;
          const double dz = double(vertex.restPosition.z) - eye.z;
          nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
      }
    }
    EXPECT_GE(nearest, path.clearance);
  }

  // Meshes that spin about the origin or ride up and down the y axis: their
  // reach from that pivot stays short of the camera.
  const auto reach = [](const geometry::Mesh& mesh) {
    double r = 0;
    for (const geometry::Vertex& p : mesh.vertices) {
      r = std::max(r, std::sqrt(double(p.restPosition.x) * p.restPosition.x +
                                double(p.restPosition.y) * p.restPosition.y +
                                double(p.restPosition.z) * p.restPosition.z));
    }
    return r;
  };
  // Segment 6: the camera is 10 or more from the origin; magnets of
  // strength 5 push a vertex out by at most 2.5.
  const scene::Scene& scene2 = *loaded.scenes[1];
  EXPECT_LT(reach(scene2.meshes[1]) + 2.5, 9.5);
  EXPECT_LT(reach(scene2.meshes[2]) + 2.5, 9.5);
  // Segment 7: the mesh rides at y = 20 .. 40, the camera at y = 2.
  EXPECT_LT(reach(loaded.scenes[6]->meshes[1]), 16.0);
}

}  // namespace
