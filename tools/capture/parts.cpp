// parts.cpp - partsReport, printParts.
#include "parts.h"

#include "platform/platform.h"
#include "playback/timeline_plan.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace capture {

std::string partsReport(const Options& options) {
  const playback::TimelinePlan plan = playback::planTimeline(options.fps);
  // The ordered kind keeps the keys in the order they are added below; the plain json type would
  // sort them by name.
  nlohmann::ordered_json report;
  report["fps"] = options.fps;
  report["parts_ms"] = nlohmann::ordered_json::array();
  for (const int64_t ms : plan.segmentStartMs) report["parts_ms"].push_back(ms);
  report["length_ms"] = plan.endMs;
  return report.dump() + "\n";
}

int printParts(const Options& options) {
  const std::string report = partsReport(options);
  if (options.jsonPath.empty())
    return std::fputs(report.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
  std::FILE* file = platform::openForWriting(options.jsonPath.c_str());
  // The && keeps fputs from being called with a null file when opening failed.
  const bool written = file && std::fputs(report.c_str(), file) >= 0;
  // Closed before `written` is looked at, so the file is released on both paths. Buffered text may
  // reach the disk only now, so a failing close counts as a failure.
  if (file && std::fclose(file) != 0) return 1;
  if (!written) {
    std::fprintf(stderr, "capture: cannot write %s\n", options.jsonPath.c_str());
    return 1;
  }
  std::fprintf(stderr, "capture: wrote %s\n", options.jsonPath.c_str());
  return 0;
}

}  // namespace capture
