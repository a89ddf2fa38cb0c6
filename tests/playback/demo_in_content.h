// demo_in_content.h - the fixture the players' tests start from: the demo
// started in the generated content (the build's bin folder, where the
// program finds it), windowed, with its boxes and its audio library's calls
// recorded; shut down and the working folder given back after each test.
// A test's own fixture adds its timer and player on top.
// Depends on the driver's entry and the platform's doubles.
#pragma once

#include "display/window.h"
#include "driver/entry.h"
#include "platform/doubles/doubles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

class DemoInContent : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    const char* bin = std::getenv("TALV_BIN_DIR");
    ASSERT_TRUE(bin && std::filesystem::exists(std::filesystem::path(bin) / "texture.dat"))
        << "no generated content";
    std::filesystem::current_path(bin);
    display::DisplayWindow.fullscreen = false;
    ASSERT_EQ(driver::startDemo(), 0);
  }
  void TearDown() override {
    driver::shutDownDemo();
    display::DisplayWindow.fullscreen = true;
    std::filesystem::current_path(previous);
  }
  std::filesystem::path previous;
  platform::doubles::BoxRecorder boxes;    // made before the start-up, which may show one
  platform::doubles::AudioRecorder audio;  // the audio library's calls
};
