// The demo content: the seeded clouds, the scene files' order and roll
// settings, and a missing file.
// Needs: posix
#include "driver/content.h"

#include "platform/doubles/doubles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace driver;
namespace fs = std::filesystem;

namespace {

// Runs start-up's content step inside a fresh folder holding the given
// data/ files, and puts the working directory back afterwards.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = fs::temp_directory_path() / ("talv-content-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    fs::current_path(folder);
  }
  void TearDown() override {
    releaseDemoContent();
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder / "data" / name) << text;
  }
  fs::path previous, folder;
};

}  // namespace

TEST_F(ContentTest, CloudsAreSeededFromTheClassicGenerator) {
  platform::doubles::BoxRecorder boxes;  // no scene files here
  display::FailureLog shown;
  ASSERT_FALSE(prepareDemoContent(shown));
  const DemoContent& c = *demoContent();

  // Cloud 1: three large lights, then the first seeded speck from 41, 18467, 6334.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c.cloud1.particles[i].life, 5.0f);
    EXPECT_EQ(c.cloud1.particles[i].position.y, -10.0f);
    EXPECT_EQ(c.cloud1.particles[i].position.x, 0.0f);
  }
  const auto& speck = c.cloud1.particles[3];
  EXPECT_EQ(speck.position.x, 0.2f);
  EXPECT_EQ(speck.position.y, -5.9f);
  EXPECT_EQ(speck.position.z, -1.1f);
  EXPECT_EQ(speck.life, 0.2f);
  int active = 0;
  for (const auto& p : c.cloud1.particles) active += p.active;
  EXPECT_EQ(active, 300);  // the last three specks found the pool full
  EXPECT_EQ(c.cloud1.particles[299].life, 0.2f);

  for (const auto& p : c.cloud2.particles) {
    EXPECT_EQ(p.life, 0.1f);
    EXPECT_GE(p.position.y, 1.0f);
    EXPECT_LT(p.position.y, 21.0f);
    EXPECT_EQ(p.red + p.green + p.blue, 3.0f);  // constructed white
  }
  for (const auto& p : c.cloud3.particles) {
    EXPECT_EQ(p.red, 0.5f);
    EXPECT_EQ(p.green, 1.0f);
    EXPECT_EQ(p.blue, 0.5f);
    EXPECT_GE(p.position.x, -40.0f);
    EXPECT_LT(p.position.x, 40.0f);
  }
  EXPECT_EQ(c.cloud1.textureId, 1);
  EXPECT_EQ(c.cloud3.spin.x + c.cloud3.spin.y + c.cloud3.spin.z, 0.0f);

  // Preparing again gives the same clouds.
  const float x = c.cloud2.particles[123].position.x;
  ASSERT_FALSE(prepareDemoContent(shown));
  EXPECT_EQ(demoContent()->cloud2.particles[123].position.x, x);
}

TEST_F(ContentTest, ScenesLoadInOrderWithTheirRoll) {
  // Every file but scene2.dat adds one omni light, so the loads are visible;
  // scene.dat also ends without EOF, whose warning must name entry 2.
  const char* present[] = {"scene.dat", "scene3.dat", "scene4.dat", "scene5.dat", "scene7.dat", "scene8.dat"};
  for (const char* name : present)
    write(name, std::string("OMNI=1,2,3,1\n") + (name == present[0] ? "" : "EOF\n"));
  platform::doubles::BoxRecorder boxes;
  display::FailureLog shown;
  ASSERT_FALSE(prepareDemoContent(shown));
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "no valid attrib found (line 2)");
  EXPECT_EQ(boxes.boxes()[1].text, "scenefile not found");  // scene2.dat, once
  EXPECT_EQ(boxes.boxes()[1].caption, "scenefile error");

  const DemoContent& c = *demoContent();
  struct Expect {
    const scene::Scene* scene;
    int lights;
    bool roll;
    int32_t amplitude;
  } expected[] = {{&c.scene1, 1, true, 15}, {&c.scene2, 0, true, 40}, {&c.scene3, 1, true, 20},
                  {&c.scene4, 1, false, 0}, {&c.scene5, 1, true, 10}, {&c.scene7, 1, true, 20},
                  {&c.scene8, 1, false, 0}};
  for (const Expect& e : expected) {
    EXPECT_EQ(e.scene->omniLightCount, e.lights);
    EXPECT_EQ(e.scene->rollEnabled, e.roll);
    if (e.roll) {
      EXPECT_EQ(e.scene->rollAmplitude, e.amplitude);
    }
  }

  releaseDemoContent();
  EXPECT_EQ(demoContent()->scene3.omniLightCount, 0);
}
