// progress.cpp - progressLine, ProgressBar.
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace capture {

namespace {

// Formats and prints progress on standard error. ProgressBar decides when a line is due, by
// elapsed time on a terminal and by tenths of the total elsewhere, and progressLine builds the
// text from the counts and the seconds since construction. finish prints regardless of either
// limit, so the last state is shown.
constexpr int BarWidth = 30;                           // characters between the brackets
constexpr std::chrono::milliseconds RedrawEvery{250};  // on a terminal

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string progressLine(int64_t done, int64_t total, double seconds, int barWidth) {
  total = std::max<int64_t>(total, 1);
  done = std::clamp<int64_t>(done, 0, total);  // a forecast total may be passed
  const size_t width = size_t(std::max(barWidth, 0));
  // Rounds down, so the bar is full only when done reaches total: 100 of 240 at width 30 fills 12.
  const size_t filled = size_t(done) * width / size_t(total);
  std::string line;
  line.reserve(width + 100);
  line.push_back('[');
  line.append(filled, '#');
  line.append(width - filled, '.');
  line.append("] ");
  const double rate = seconds > 0.0 ? double(done) / seconds : 0.0;
  char text[96];
  if (rate > 0.0) {
    // Assumes the average rate so far holds: 120 frames left at 58.1 a second is 2.07 s, shown as
    // 0:02.
    const int64_t left = int64_t(double(total - done) / rate + 0.5);
    std::snprintf(text, sizeof text,
                  "%" PRId64 "/%" PRId64 " frames  %.1f fps  %" PRId64 ":%02" PRId64 " left", done, total,
                  rate, left / 60, left % 60);
  } else {
    std::snprintf(text, sizeof text, "%" PRId64 "/%" PRId64 " frames", done, total);
  }
  return line + text;
}

ProgressBar::ProgressBar(const char* label, int64_t total)
    : label(label),
      total(std::max<int64_t>(total, 1)),
      terminal(isatty(STDERR_FILENO) == 1),
      start(std::chrono::steady_clock::now()),
      lastDrawn(start) {}

void ProgressBar::update(int64_t done) {
  const auto now = std::chrono::steady_clock::now();
  if (terminal) {
    if (now - lastDrawn < RedrawEvery) return;
    lastDrawn = now;
    std::fprintf(stderr, "\r%s %s", label, progressLine(done, total, secondsSince(start), BarWidth).c_str());
    std::fflush(stderr);
    return;
  }
  // Capped at 10 when the forecast is passed. Tenth 0 prints nothing, since lastTenth starts at 0;
  // 25 of 240 gives the first line.
  const int tenth = int(std::min<int64_t>(done, total) * 10 / total);
  if (tenth <= lastTenth) return;
  lastTenth = tenth;
  std::fprintf(stderr, "%s %s\n", label, progressLine(done, total, secondsSince(start), BarWidth).c_str());
}

void ProgressBar::finish(int64_t done) {
  total = std::max<int64_t>(done, 1);  // the forecast gives way to the count
  std::fprintf(stderr, "%s%s %s\n", terminal ? "\r" : "", label,
               progressLine(done, total, secondsSince(start), BarWidth).c_str());
}

}  // namespace capture
