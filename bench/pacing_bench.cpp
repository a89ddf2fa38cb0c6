// Frame pacing of the live program, headless: the real start-up, timeline
// and swaps on SDL's offscreen driver (which never waits for a display), the
// real millisecond timer and audio on SDL's dummy driver.
//
// BM_PacedShow plays the show for 20 s of wall time and counts the frames
// presented: about 60 a second where the machine keeps up, never more in
// any one second (max_per_second), and the process's CPU time over it.
// BM_IdleWait swaps empty frames for 5 s: what the pacer's wait costs when
// a frame takes no time to draw (cpu_percent of one core).
// Needs the generated content beside this program (the build's bin folder).
// Depends on the driver, the display and the platform layer.
#include <benchmark/benchmark.h>

#include "display/window.h"
#include "driver/entry.h"
#include "driver/runner.h"
#include "platform/platform.h"

#include <GL/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double ShowSeconds = 20.0;
constexpr double IdleSeconds = 5.0;

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Count {
  Clock::time_point start;
  int64_t frames = 0;
  size_t maxPerSecond = 0;
  std::deque<Clock::time_point> lastSecond;  // presents in the trailing second
} count;

bool countFrame(int) {
  const Clock::time_point now = Clock::now();
  count.frames += 1;
  count.lastSecond.push_back(now);
  while (now - count.lastSecond.front() >= std::chrono::seconds(1)) count.lastSecond.pop_front();
  count.maxPerSecond = std::max(count.maxPerSecond, count.lastSecond.size());
  return std::chrono::duration<double>(now - count.start).count() < ShowSeconds;
}

// In the content folder beside this program, headless, windowed.
bool startHeadless(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::useConsoleBoxes();
  display::DisplayWindow.fullscreen = false;
  std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe").parent_path());
  if (driver::startDemo() != 0) {
    state.SkipWithError("the demo did not start (is the content generated?)");
    return false;
  }
  return true;
}

void BM_PacedShow(benchmark::State& state) {
  for (auto _ : state) {
    if (!startHeadless(state)) return;
    platform::setSwapPacing(platform::DefaultSwapPace);
    count = Count{};
    count.start = Clock::now();
    const double cpuBefore = cpuSeconds();
    const driver::FrameHook previous = driver::setFrameHook(countFrame);
    driver::runTimeline();
    driver::setFrameHook(previous);
    const double wall = std::chrono::duration<double>(Clock::now() - count.start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    driver::shutDownDemo();
    state.counters["frames"] = double(count.frames);
    state.counters["per_second"] = double(count.frames) / wall;
    state.counters["max_per_second"] = double(count.maxPerSecond);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
}
BENCHMARK(BM_PacedShow)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleWait(benchmark::State& state) {
  for (auto _ : state) {
    if (!startHeadless(state)) return;
    platform::setSwapPacing(platform::DefaultSwapPace);
    const Clock::time_point start = Clock::now();
    const double cpuBefore = cpuSeconds();
    int64_t frames = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < IdleSeconds) {
      glClear(GL_COLOR_BUFFER_BIT);
      platform::swapBuffers(display::DisplayWindow.deviceContext);
      ++frames;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    driver::shutDownDemo();
    state.counters["per_second"] = double(frames) / wall;
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
}
BENCHMARK(BM_IdleWait)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
